/*
 * Plays sounds on pooled audio sources and handles the stored music switch. A play call checks the
 * mute flag and the clip, takes a source from the pool, sets it up and starts it; for a clip that
 * does not loop, a timer on the source then hands it back through the manager's single instance.
 * Music chosen by key goes to the separate BGM player instead. The switch components write their
 * choice both to the preferences and to a shared variable, which SounOnOff reads at each update to
 * show or hide its BGM object.
 */
#include "audio/SoundManager.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "framework/core/EnumReflection.h"

namespace Tavrin {

// ---------------- SoundSource ----------------

void SoundSource::Awake() {
    dont_destroy_on_load = true;  // one scene: nothing to survive, the flag documents intent
    m_AudioSource = GetComponent<engine::AudioSource>();
    if (!m_AudioSource) m_AudioSource = gameObject()->AddComponent<engine::AudioSource>();
    // Invoke in PlayOneShot names this same message, so the handler must be registered before a
    // sound is timed.
    RegisterMessage(s_WaitForSeconds, [this] { OnWaitForSeconds(); });
}

// Init and Release are the pool's callbacks for taking and returning a source; switching the
// object on and off is all they do.
void SoundSource::Init() {
    gameObject()->SetActive(true);
}
void SoundSource::Release() {
    gameObject()->SetActive(false);
}

void SoundSource::OnWaitForSeconds() {
    if (SoundManager* m = SoundManager::Instance()) m->ReleaseToPool(this);
}

// Starts no sound, in spite of its name: it sets the timer that returns this source to the pool
// after length seconds. The caller starts the audio itself.
void SoundSource::PlayOneShot(float length) {
    Invoke(s_WaitForSeconds, length);
}

// ---------------- SoundManager ----------------

SoundManager* SoundManager::Instance() {
    // Null before the first Awake and after that manager is destroyed, so callers have to check.
    return instance_.get();
}

void SoundManager::Awake() {
    if (!instance_)
        instance_.Reset(this);
    else if (instance_.get() != this)
        engine::Object::Destroy(gameObject());
    m_Pools = std::make_unique<ZuvFramework::ObjectPool<SoundSource*>>(
        15,
        [this](uint16_t) -> SoundSource* {
            engine::Object* o = m_SoundSourcePrefab
                                    ? engine::Object::Instantiate(*m_SoundSourcePrefab, transform())
                                    : engine::Object::Create("SoundSource", transform());
            // Falls back to a bare object when the prefab could not be instantiated as one; the
            // component is added below if it is missing.
            if (!o) o = engine::Object::Create("SoundSource", transform());
            o->SetActive(true);
            auto* s = o->GetComponent<SoundSource>();
            if (!s) s = o->AddComponent<SoundSource>();
            s->Init();
            return s;
        },
        [](SoundSource* s) { s->Init(); }, [](SoundSource* s) { s->Release(); }, "SoundSource", 0);
}

void SoundManager::OnDestroy() {
    // Only the registered manager clears the pointer, so destroying a duplicate leaves the real
    // one reachable.
    if (instance_.get() == this) instance_.Reset(nullptr);
}

void SoundManager::Remember(SoundType t) {
    recent_.push_back(std::string(ZuvFramework::EnumName(t)));
    // Drops the oldest name once there are more than 32.
    if (recent_.size() > 32) recent_.erase(recent_.begin());
}

SoundSource* SoundManager::GetFromPool() {
    return m_Pools->Get();
}
void SoundManager::ReleaseToPool(SoundSource* source) {
    m_Pools->Release(source);
}

void SoundManager::PlayOneShot(SoundType type) {
    int t = static_cast<int>(type);
    if (t >= static_cast<int>(m_AudioClips.size())) return;
    // A negative type has no clip to index, so null is passed on and the overload below turns the
    // call away.
    PlayOneShot(type, t >= 0 ? m_AudioClips[static_cast<size_t>(t)] : nullptr, {0, 0, 0}, 1.f);
}

void SoundManager::PlayOneShot(SoundType type, const engine::AudioClip* clip, engine::Vector3 position,
                               float volume) {
    if (static_cast<int>(type) < 0 || m_MuteSound || !clip) return;
    SoundSource* s = GetFromPool();
    s->m_SoundType = type;
    engine::AudioSource* a = s->m_AudioSource;
    a->spatialBlend = 1.f;
    a->clip = clip;
    a->volume = volume;
    a->loop = false;
    // A volume above 1 also serves as the minimum distance: 3 gives a minDistance of 3, while 0.5
    // leaves the source's value as it is.
    if (volume > 1.f) a->minDistance = volume;
    s->transform()->SetPosition(position);
    a->Play();
    s->PlayOneShot(clip->length);
    Remember(type);
}

void SoundManager::PlaySingle(SoundType type) {
    int t = static_cast<int>(type);
    if (t < 0 || t >= static_cast<int>(m_AudioClips.size())) return;
    PlaySingle(type, m_AudioClips[static_cast<size_t>(t)], false);
}

void SoundManager::PlaySingle(SoundType type, const engine::AudioClip* clip, bool loop) {
    if (static_cast<int>(type) < 0 || m_MuteSound || !clip) return;
    SoundSource* s = GetFromPool();
    s->m_AudioSource->clip = clip;
    s->m_AudioSource->loop = loop;
    s->m_AudioSource->Play();
    // A looping clip has no end to wait for, so no return to the pool is scheduled.
    if (!loop) s->PlayOneShot(clip->length);
    Remember(type);
}

// Uses the BGM player, not the pool. The key's name is noted even when no active player is there
// to play it.
void SoundManager::PlayBGM(ZuvFramework::Sound::StatusBGMKey key, bool) {
    if (BGMPlayer && BGMPlayer->isActiveAndEnabled()) BGMPlayer->Play(key);
    recent_.push_back(std::string(ZuvFramework::EnumName(key)));
}

void SoundManager::PlayBGM(SoundType type, const engine::AudioClip* clip, engine::Vector3 position,
                           bool loop) {
    // Pooled music obeys m_MuteBGM, while the effect calls obey m_MuteSound.
    if (m_MuteBGM || static_cast<int>(type) < 0 || !clip) return;
    SoundSource* s = GetFromPool();
    s->m_SoundType = type;
    s->m_AudioSource->clip = clip;
    s->m_AudioSource->loop = loop;
    s->m_AudioSource->Play();
    s->transform()->SetPosition(position);
    if (!loop) s->PlayOneShot(clip->length);
}

void SoundManager::RandomizeSfx(const std::vector<const engine::AudioClip*>& clips) {
    if (m_MuteSound || clips.empty()) return;
    // Relies on the upper bound being exclusive: with 3 clips, i is 0, 1 or 2.
    int i = engine::Random::Range(0, static_cast<int>(clips.size()));
    const engine::AudioClip* clip = clips[static_cast<size_t>(i)];
    if (!clip) return;
    SoundSource* s = GetFromPool();
    s->m_SoundType = static_cast<SoundType>(i);
    s->m_AudioSource->pitch = engine::Random::Range(m_LowPitchRange, m_HighPictchRange);
    s->m_AudioSource->clip = clip;
    s->m_AudioSource->loop = false;
    s->m_AudioSource->Play();
    s->PlayOneShot(clip->length);
}

void SoundManager::SetMuteBGM(bool mute) {
    m_MuteBGM = mute;
    // Muting switches the player's whole object off, which is why PlayBGM by key asks
    // isActiveAndEnabled first.
    if (BGMPlayer) BGMPlayer->gameObject()->SetActive(!mute);
}
// Affects later calls only; sources already playing go on to their end.
void SoundManager::SetMuteSound(bool mute) {
    m_MuteSound = mute;
}

// ---------------- music switch ----------------

int ReadSoundChk() {
    // 0 means music on and 1 means off, as the two OnClick handlers store it. With no store or no
    // saved value, music is on.
    return engine::Prefs::HasStore() ? engine::Prefs::Store().GetInt("SoundChk", 0) : 0;
}
int ReadEffectChk() {
    return engine::Prefs::HasStore() ? engine::Prefs::Store().GetInt("EffectChk", 0) : 0;
}

// The switch as last stored in this run: SounOnOff follows a change made while it is shown.
static int g_sound_chk = -1;

static void Show(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}

void Sound_Off::Awake() {
    RegisterMessage("OnClick", [this] { OnClick(); });
    // Acts only when music was stored as off; otherwise the objects stay as the scene set them up.
    // Sound_On does the same for the opposite value.
    if (ReadSoundChk() == 1) {
        Show(BGM, false);
        Show(SSoundOn, true);
        Show(SSoundOff, false);
    }
}

void Sound_Off::OnClick() {
    engine::Prefs::Store().SetInt("SoundChk", 1);
    // Set along with the preference so that SounOnOff follows at its next Update without reading
    // the store.
    g_sound_chk = 1;
    Show(BGM, false);
    Show(SSoundOn, true);
    Show(SSoundOff, false);
}

void Sound_On::Awake() {
    RegisterMessage("OnClick", [this] { OnClick(); });
    if (ReadSoundChk() == 0) {
        Show(BGM, true);
        Show(ESoundOn, false);
        Show(ESoundOff, true);
    }
}

void Sound_On::OnClick() {
    engine::Prefs::Store().SetInt("SoundChk", 0);
    g_sound_chk = 0;
    Show(BGM, true);
    Show(ESoundOn, false);
    Show(ESoundOff, true);
}

void SounOnOff::Awake() {
    // Brings the shared value in line with the store, replacing the initial -1.
    value_ = g_sound_chk = ReadSoundChk();
}

void SounOnOff::Update() {
    if (g_sound_chk >= 0) value_ = g_sound_chk;
    // Applied at each Update, so a change made to this BGM object elsewhere lasts only until the
    // next one.
    Show(BGM, value_ == 0);
}

}  // namespace Tavrin
