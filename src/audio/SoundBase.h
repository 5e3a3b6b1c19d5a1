/*
 * Declares the music and effect players as three layers. The core class holds the audio source,
 * the clip table and playback by integer key; a template over it adds per-type lookup of the
 * player in the current world; the two concrete players choose their clip list and accept typed
 * keys, which they cast to the integer index. The order of the key enums therefore has to match
 * the order of the JSON lists.
 */
#pragma once
// Music and effect players reading their clip lists from JSON text assets.
#include <string>
#include <vector>

#include "audio/SoundTypes.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/World.h"

namespace ZuvFramework::Sound {

// One entry of the clip table. A null clip marks a key whose path was empty or could not be used.
struct AudioClipDataBase {
    const engine::AudioClip* clip = nullptr;
    float volume = 1.f;
};

// One resource path and one volume per key.
struct AudioClipDataPath {
    // The index is the sound key. list_volume may be shorter; Awake then uses 1 for the missing
    // volumes.
    std::vector<std::string> list_path;
    std::vector<float> list_volume;
    void Add();
    void Insert(int i);
    void RemoveAt(int i);
    // Parses {"list_path":[...],"list_volume":[...]}; false (logged) when malformed.
    bool FromJson(const std::string& text);
};

// Shared, non-generic part of the players.
class SoundPlayerCore : public engine::Component {
public:
    // Decides which list Awake loads, so it must be set before Awake runs; the concrete players
    // set it in their constructors.
    StatusSoundType status_sound_type = StatusSoundType::BGM;
    std::vector<AudioClipDataBase> list_audio_clip_datas;
    engine::AudioSource* AsThis();

    float Volume();
    void Volume(float v);
    bool IsMute();
    void IsMute(bool m);
    bool IsLoop();
    void IsLoop(bool l);

    virtual void Play(int key);
    virtual void PlayDelayed(int key, float delay);
    virtual void PlayOneShot(int key);
    virtual void PlayOneShotDelayed(int key, float delay);
    virtual void SetPause();
    virtual void Pause();
    virtual void UnPause();
    virtual void Stop();

    // Resource path of the clip list for a player type.
    static const char* ClipListPath(StatusSoundType t);

protected:
    void Awake() override;
    engine::Routine WaitPlayOneShot(int key, float delay);
    const AudioClipDataBase* Entry(int key) const;

private:
    // Null until Awake. Before that the getters give 0 or false, and the setters and play calls do
    // nothing.
    engine::AudioSource* as_this = nullptr;
    // Routines of delayed one-shots, kept so that Stop can cancel them.
    std::vector<engine::RoutineHandle> pending_;
};

// T is the derived player itself, so each player type gets its own _instance.
template <class T>
class SoundBase : public SoundPlayerCore {
public:
    // Searches the world again when the remembered player is gone or belongs to another world than
    // the current one. Null when there is no world or it holds no such player; a failed search is
    // repeated at the next call.
    static T* Instance() {
        engine::World* w = engine::World::Current();
        if (!_instance || _instance->gameObject()->world() != w)
            _instance.Reset(w ? w->template FindObjectOfType<T>() : nullptr);
        return _instance.get();
    }

private:
    static inline engine::Ref<T> _instance;
};

// The typed overloads would hide the integer ones of the base class; the using declarations keep
// both callable.
class BGMSoundPlayer : public SoundBase<BGMSoundPlayer> {
public:
    BGMSoundPlayer() { status_sound_type = StatusSoundType::BGM; }
    void Play(StatusBGMKey key) { SoundPlayerCore::Play(static_cast<int>(key)); }
    void PlayDelayed(StatusBGMKey key, float delay) {
        SoundPlayerCore::PlayDelayed(static_cast<int>(key), delay);
    }
    void PlayOneShot(StatusBGMKey key) { SoundPlayerCore::PlayOneShot(static_cast<int>(key)); }
    void PlayOneShotDelayed(StatusBGMKey key, float delay) {
        SoundPlayerCore::PlayOneShotDelayed(static_cast<int>(key), delay);
    }
    using SoundPlayerCore::Play;
    using SoundPlayerCore::PlayDelayed;
    using SoundPlayerCore::PlayOneShot;
    using SoundPlayerCore::PlayOneShotDelayed;
};

// Besides keys it can play a clip passed in directly, without going through the table.
class SFXSoundPlayer : public SoundBase<SFXSoundPlayer> {
public:
    SFXSoundPlayer() { status_sound_type = StatusSoundType::SFX; }
    void Play(StatusSFXKey key) { SoundPlayerCore::Play(static_cast<int>(key)); }
    void PlayDelayed(StatusSFXKey key, float delay) {
        SoundPlayerCore::PlayDelayed(static_cast<int>(key), delay);
    }
    void PlayOneShot(StatusSFXKey key) { SoundPlayerCore::PlayOneShot(static_cast<int>(key)); }
    void PlayOneShotDelayed(StatusSFXKey key, float delay) {
        SoundPlayerCore::PlayOneShotDelayed(static_cast<int>(key), delay);
    }
    void PlayOneShot(const engine::AudioClip* clip);
    void PlayOneShot(const engine::AudioClip* clip, float volume);
    using SoundPlayerCore::Play;
    using SoundPlayerCore::PlayDelayed;
    using SoundPlayerCore::PlayOneShot;
    using SoundPlayerCore::PlayOneShotDelayed;
};

}  // namespace ZuvFramework::Sound
