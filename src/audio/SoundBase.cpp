/*
 * Turns a JSON list of clip paths and volumes into a table indexed by sound key, and plays entries
 * of it on one audio source per player. Awake has to run first: it finds or adds the source and
 * fills the table. After that the play calls look their key up through Entry and do nothing when
 * the key or the source is missing. Delayed one-shots run as routines whose handles are kept, so
 * that Stop can cancel sounds that have not begun.
 */
#include "audio/SoundBase.h"

#include <nlohmann/json.hpp>

#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace ZuvFramework::Sound {

void AudioClipDataPath::Add() {
    list_path.emplace_back();
    list_volume.push_back(1.f);
}

// i equal to the size appends. The volume index is held to the end of its own list, which may be
// shorter: with 4 paths and 2 volumes, Insert(3) puts the path at 3 and the volume at 2.
void AudioClipDataPath::Insert(int i) {
    if (i < 0 || i > static_cast<int>(list_path.size())) return;
    list_path.insert(list_path.begin() + i, std::string());
    list_volume.insert(list_volume.begin() + std::min<size_t>(i, list_volume.size()), 1.f);
}

// Each list is checked against its own length, since FromJson can leave them with different ones.
void AudioClipDataPath::RemoveAt(int i) {
    if (i >= 0 && i < static_cast<int>(list_path.size())) list_path.erase(list_path.begin() + i);
    if (i >= 0 && i < static_cast<int>(list_volume.size())) list_volume.erase(list_volume.begin() + i);
}

bool AudioClipDataPath::FromJson(const std::string& text) {
    // With exceptions turned off, a syntax error comes back as a discarded value. The old lists
    // are cleared only after this check, so a bad text leaves them as they were.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("clip list is not a JSON object");
        return false;
    }
    list_path.clear();
    list_volume.clear();
    // An entry of the wrong type is replaced, not skipped, because its position is the key: ["a",
    // 5, "c"] becomes "a", "", "c", and "c" keeps key 2.
    if (auto it = j.find("list_path"); it != j.end() && it->is_array())
        for (auto& p : *it) list_path.push_back(p.is_string() ? p.get<std::string>() : std::string());
    if (auto it = j.find("list_volume"); it != j.end() && it->is_array())
        for (auto& v : *it) list_volume.push_back(v.is_number() ? v.get<float>() : 1.f);
    return true;
}

const char* SoundPlayerCore::ClipListPath(StatusSoundType t) {
    return t == StatusSoundType::BGM ? "_Data/Json/JsonSoundBGMClipData" : "_Data/Json/JsonSoundSFXClipData";
}

void SoundPlayerCore::Awake() {
    as_this = GetComponent<engine::AudioSource>();
    if (!as_this) as_this = gameObject()->AddComponent<engine::AudioSource>();
    // Loaded once per type; later players reuse the text.
    static std::map<StatusSoundType, std::string> loaded;
    auto it = loaded.find(status_sound_type);
    if (it == loaded.end()) {
        auto text = engine::Resources::LoadText(ClipListPath(status_sound_type));
        // A text that could not be loaded is stored as empty, so later players of this type do not
        // try again.
        it = loaded.emplace(status_sound_type, text.value_or(std::string())).first;
    }
    AudioClipDataPath paths;
    if (it->second.empty() || !paths.FromJson(it->second)) return;
    list_audio_clip_datas.clear();
    for (size_t i = 0; i < paths.list_path.size(); ++i) {
        AudioClipDataBase d;
        // An empty path still gets an entry, with no clip, so that the keys after it do not shift.
        d.clip = paths.list_path[i].empty() ? nullptr : engine::Resources::LoadAudio(paths.list_path[i]);
        d.volume = i < paths.list_volume.size() ? paths.list_volume[i] : 1.f;
        list_audio_clip_datas.push_back(d);
    }
}

engine::AudioSource* SoundPlayerCore::AsThis() {
    return as_this;
}
float SoundPlayerCore::Volume() {
    return as_this ? as_this->volume : 0.f;
}
void SoundPlayerCore::Volume(float v) {
    if (as_this) as_this->volume = v;
}
bool SoundPlayerCore::IsMute() {
    return as_this && as_this->mute;
}
void SoundPlayerCore::IsMute(bool m) {
    if (as_this) as_this->mute = m;
}
bool SoundPlayerCore::IsLoop() {
    return as_this && as_this->loop;
}
void SoundPlayerCore::IsLoop(bool l) {
    if (as_this) as_this->loop = l;
}

// Returns a pointer into list_audio_clip_datas, valid only until that list changes.
const AudioClipDataBase* SoundPlayerCore::Entry(int key) const {
    if (key < 0 || key >= static_cast<int>(list_audio_clip_datas.size())) {
        engine::Log::Error("sound key {} outside the clip list", key);
        return nullptr;
    }
    return &list_audio_clip_datas[static_cast<size_t>(key)];
}

// Replaces the source's clip and volume. PlayOneShot instead passes both along with the call and
// leaves these fields alone.
void SoundPlayerCore::Play(int key) {
    const AudioClipDataBase* e = Entry(key);
    if (!e || !as_this) return;
    as_this->volume = e->volume;
    as_this->clip = e->clip;
    as_this->Play();
}

void SoundPlayerCore::PlayDelayed(int key, float delay) {
    const AudioClipDataBase* e = Entry(key);
    if (!e || !as_this) return;
    as_this->volume = e->volume;
    as_this->clip = e->clip;
    // The delay is cut to whole seconds: 1.9 waits 1 second, 0.9 does not wait.
    as_this->PlayDelayed(static_cast<float>(static_cast<int>(delay)));
}

void SoundPlayerCore::PlayOneShot(int key) {
    const AudioClipDataBase* e = Entry(key);
    if (!e || !as_this) return;
    as_this->PlayOneShot(e->clip, e->volume);
}

// The key is looked up after the wait, against the table as it is then.
engine::Routine SoundPlayerCore::WaitPlayOneShot(int key, float delay) {
    co_await engine::WaitForSeconds(delay);
    PlayOneShot(key);
}

void SoundPlayerCore::PlayOneShotDelayed(int key, float delay) {
    // Drops handles of finished routines first, so pending_ does not grow with each delayed sound.
    std::erase_if(pending_, [](engine::RoutineHandle h) { return !engine::IsRoutineRunning(h); });
    pending_.push_back(engine::StartRoutine(*this, WaitPlayOneShot(key, delay)));
}

// A toggle: whatever is not playing at the moment, paused or not, gets UnPause.
void SoundPlayerCore::SetPause() {
    if (as_this && as_this->isPlaying())
        Pause();
    else
        UnPause();
}
void SoundPlayerCore::Pause() {
    if (as_this) as_this->Pause();
}
void SoundPlayerCore::UnPause() {
    if (as_this) as_this->UnPause();
}
void SoundPlayerCore::Stop() {
    // Without this, a one-shot still waiting would sound after the stop.
    for (auto& h : pending_) engine::StopRoutine(h);
    pending_.clear();
    if (as_this) as_this->Stop();
}

void SFXSoundPlayer::PlayOneShot(const engine::AudioClip* clip) {
    if (AsThis()) AsThis()->PlayOneShot(clip);
}
void SFXSoundPlayer::PlayOneShot(const engine::AudioClip* clip, float volume) {
    if (AsThis()) AsThis()->PlayOneShot(clip, volume);
}

}  // namespace ZuvFramework::Sound
