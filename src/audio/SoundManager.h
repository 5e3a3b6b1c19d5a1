#pragma once
// Sound effects from a pool of short-lived sources, and the music through the music player.
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundBase.h"
#include "audio/SoundTypes.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "framework/pool/ObjectPool.h"

namespace Tavrin {

class SoundSource : public engine::Component {
public:
    std::string s_WaitForSeconds = "OnWaitForSeconds";
    SoundType m_SoundType = SoundType::HomeBGM;
    engine::AudioSource* m_AudioSource = nullptr;
    bool dont_destroy_on_load = false;

    void Init();
    void Release();
    void OnWaitForSeconds();
    // Schedules the return to the pool after the clip's length (game time).
    void PlayOneShot(float length);

protected:
    void Awake() override;
};

class SoundManager : public engine::Component {
public:
    static SoundManager* Instance();
    static inline int s_SoundCount = 0;

    std::unique_ptr<ZuvFramework::ObjectPool<SoundSource*>> m_Pools;
    bool m_MuteSound = true;
    bool m_MuteBGM = true;
    const engine::Object* m_SoundSourcePrefab = nullptr;
    std::vector<const engine::AudioClip*> m_AudioClips;
    float m_LowPitchRange = 0.95f;
    float m_HighPictchRange = 1.05f;
    ZuvFramework::Sound::BGMSoundPlayer* BGMPlayer = nullptr;

    void PlayOneShot(SoundType type);
    void PlayOneShot(SoundType type, const engine::AudioClip* clip, engine::Vector3 position, float volume);
    void PlaySingle(SoundType type);
    void PlaySingle(SoundType type, const engine::AudioClip* clip, bool loop);
    void PlayBGM(ZuvFramework::Sound::StatusBGMKey key, bool loop = true);
    void PlayBGM(SoundType type, const engine::AudioClip* clip, engine::Vector3 position, bool loop);
    void RandomizeSfx(const std::vector<const engine::AudioClip*>& clips);
    // Music off hides the music player (it stops); effects off drops effect requests.
    void SetMuteBGM(bool mute);
    void SetMuteSound(bool mute);
    SoundSource* GetFromPool();
    void ReleaseToPool(SoundSource* source);

    // Recent requests (type names, newest last) for the driver's dump.
    const std::vector<std::string>& RecentRequests() const { return recent_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Remember(SoundType t);
    static inline engine::Ref<SoundManager> instance_;
    std::vector<std::string> recent_;
};

// The music switch ("SoundChk": 0 or absent = music on, 1 = off).
int ReadSoundChk();
// The effect switch ("EffectChk": 0 or absent = effects on, 1 = off).
int ReadEffectChk();

class Sound_Off : public engine::Component {
public:
    engine::Object* BGM = nullptr;
    engine::Object* SSoundOn = nullptr;
    engine::Object* SSoundOff = nullptr;
    void OnClick();

protected:
    void Awake() override;
};

class Sound_On : public engine::Component {
public:
    engine::Object* BGM = nullptr;
    engine::Object* ESoundOn = nullptr;
    engine::Object* ESoundOff = nullptr;
    void OnClick();

protected:
    void Awake() override;
};

class SounOnOff : public engine::Component {
public:
    engine::Object* BGM = nullptr;

protected:
    void Awake() override;
    void Update() override;

private:
    int value_ = 0;
};

}  // namespace Tavrin
