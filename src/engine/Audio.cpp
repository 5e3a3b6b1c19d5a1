/*
 * Plays sounds through SDL_mixer while its device is open, and keeps time by the real-time clock
 * either way, so that a source reports the same playing state in silence. Clips are cached by file
 * path, and sources point into that cache. The device opens directly or on a worker thread; in the
 * second case PollDevice must be called to collect the result, and it then fills in the samples of
 * clips loaded meanwhile. The mixer calls of clips and sources are guarded by one flag that says
 * whether the device is open.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace engine {
namespace {
bool g_mixer = false;
std::map<std::string, std::unique_ptr<AudioClip>>& Clips() {
    static std::map<std::string, std::unique_ptr<AudioClip>> m;
    return m;
}

// Length of a PCM WAV from its header; 0 when it is not one.
float WavLength(const std::string& path) {
    // Walks the RIFF chunks until "data", adding nothing up on the way: length is data bytes
    // divided by byte rate. For 16-bit stereo at 44100 Hz the rate is 176400 bytes a second, so
    // 352800 data bytes give 2 seconds. With no "fmt " chunk before the data the rate stays 0 and
    // so does the result.
    std::ifstream f(path, std::ios::binary);
    if (!f) return 0;
    char riff[12];
    if (!f.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return 0;
    uint32_t byteRate = 0, dataSize = 0;
    while (f) {
        char id[4];
        uint32_t size = 0;
        if (!f.read(id, 4) || !f.read(reinterpret_cast<char*>(&size), 4)) break;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            std::vector<char> fmt(size);
            if (!f.read(fmt.data(), size) || size < 12) return 0;
            // The byte rate follows the format tag (2 bytes), channel count (2) and sample rate
            // (4), hence offset 8 and the minimum of 12 bytes.
            std::memcpy(&byteRate, fmt.data() + 8, 4);
        } else if (std::memcmp(id, "data", 4) == 0) {
            dataSize = size;
            break;
        } else {
            // RIFF chunks are padded to an even length that their size field leaves out: a 5-byte
            // chunk takes 6 bytes.
            f.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return byteRate ? static_cast<float>(dataSize) / static_cast<float>(byteRate) : 0.f;
}
}  // namespace

namespace {
// The device opened off the main thread: probing for one can take a tenth of a second (longer when
// there is none), which the first frame must not wait for.
struct Opening {
    std::thread worker;
    // Set last by the worker, so ok and why may be read by another thread only once this is true.
    std::atomic<bool> done{false};
    bool ok = false;
    std::string why;
};
Opening& Pending() {
    static Opening o;
    return o;
}
}  // namespace

void Audio::OpenDeviceInBackground() {
    auto& o = Pending();
    // A joinable worker means an opening not yet collected by PollDevice. Assigning a new thread
    // over it would terminate the program.
    if (g_mixer || o.worker.joinable()) return;
    o.done = false;
    o.worker = std::thread([&o] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            o.why = std::string("no audio device (") + SDL_GetError() + ")";
        } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            o.why = std::string("cannot open the audio device (") + Mix_GetError() + ")";
            // Undoes the SDL_InitSubSystem above, since SDL counts these calls and CloseDevice
            // does nothing when no mixer was opened.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            Mix_AllocateChannels(64);
            o.ok = true;
        }
        o.done = true;
    });
}

bool Audio::PollDevice() {
    auto& o = Pending();
    // Returns false both while the worker runs and when no opening was started. Since done is the
    // worker's last step, the join below hardly waits.
    if (!o.worker.joinable() || !o.done) return false;
    o.worker.join();
    if (!o.ok) {
        Log::Warning("{}; the game runs silent", o.why);
        // True means finished, not audible: UsingMixer tells whether there is sound.
        return true;
    }
    g_mixer = true;
    // Clips loaded while the device was opening get their samples now.
    for (auto& [path, c] : Clips())
        if (c && !c->chunk) {
            c->chunk = Mix_LoadWAV(path.c_str());
            if (!c->chunk) Log::Warning("mixer cannot load {}: {}", path, Mix_GetError());
        }
    return true;
}

bool Audio::OpenDevice() {
    if (g_mixer) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no audio device ({}); sound is silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("cannot open the audio device ({}); sound is silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(64);
    g_mixer = true;
    return true;
}

void Audio::CloseDevice() {
    // An opening still under way is waited for and collected first, so that a device it opened is
    // closed below rather than left open.
    if (Pending().worker.joinable()) {
        Pending().worker.join();
        Pending().done = true;
        PollDevice();
    }
    if (!g_mixer) return;
    Mix_HaltChannel(-1);
    for (auto& [k, c] : Clips())
        if (c->chunk) {
            Mix_FreeChunk(static_cast<Mix_Chunk*>(c->chunk));
            c->chunk = nullptr;
        }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer = false;
}

bool Audio::UsingMixer() {
    return g_mixer;
}

const AudioClip* Audio::LoadClip(const std::string& filePath, const std::string& name) {
    auto it = Clips().find(filePath);
    // A failed load is cached as nullptr too, so asking again neither rereads the file nor logs
    // the error twice. A repeated path also keeps the name given at its first load.
    if (it != Clips().end()) return it->second.get();
    float len = WavLength(filePath);
    if (len <= 0) {
        Log::Error("audio clip {} is missing or not a PCM WAV", filePath);
        Clips()[filePath] = nullptr;
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->length = len;
    if (g_mixer) {
        clip->chunk = Mix_LoadWAV(filePath.c_str());
        if (!clip->chunk) Log::Warning("mixer cannot load {}: {}", filePath, Mix_GetError());
    }
    // Taken before the move empties the unique_ptr. The pointer stays good as the map grows,
    // because the clip itself lives on the heap.
    AudioClip* raw = clip.get();
    Clips()[filePath] = std::move(clip);
    return raw;
}

int Audio::PlayingVoices() {
    return g_mixer ? Mix_Playing(-1) : 0;
}

// ---------------- AudioSource ----------------

AudioSource::~AudioSource() {
    if (g_mixer && channel_ >= 0) Mix_HaltChannel(channel_);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// The playing state and start time are set even with no device, no samples or mute on, which is
// what isPlaying relies on. Mute is read only at the start, so clearing it later does not make a
// running clip audible.
void AudioSource::StartNow() {
    pendingStart_ = -1;
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    startedAt_ = Time::realtimeAsDouble();
    if (g_mixer && clip->chunk && !mute) {
        if (channel_ >= 0) Mix_HaltChannel(channel_);
        // Channel -1 asks for the first free one; a loop count of -1 repeats forever and 0 plays
        // once.
        channel_ = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip->chunk), loop ? -1 : 0);
        if (channel_ >= 0)
            Mix_Volume(channel_, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    }
}

void AudioSource::Play() {
    // A delayed start still waiting would otherwise restart the clip partway through.
    CancelInvoke("__audio_delayed");
    StartNow();
}

void AudioSource::PlayDelayed(float delay) {
    Stop();
    if (delay <= 0) {
        StartNow();
        return;
    }
    pendingStart_ = Time::realtimeAsDouble() + delay;
    if (gameObject() && gameObject()->activeInHierarchy())
        // Named call on game time is close enough: delays here are short and the game is not paused.
        Invoke("__audio_delayed", delay, [this] { StartNow(); });
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
    if (!c) return;
    // The later end wins: a 3 s clip begun at 10 ends at 13, and a 1 s clip begun at 11 leaves
    // that at 13.
    oneShotEnd_ = std::max(oneShotEnd_, Time::realtimeAsDouble() + c->length);
    if (g_mixer && c->chunk && !mute) {
        // The channel is not remembered, so Pause and Stop do not reach a one-shot.
        int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(c->chunk), 0);
        if (ch >= 0)
            Mix_Volume(ch, static_cast<int>(std::clamp(volume * volumeScale, 0.f, 1.f) * MIX_MAX_VOLUME));
    }
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = Time::realtimeAsDouble();
    if (g_mixer && channel_ >= 0) Mix_Pause(channel_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Moves the start forward by the time spent paused: started at 10, paused at 12 and resumed at
    // 15 gives 13, so 2 seconds still count as played.
    startedAt_ += Time::realtimeAsDouble() - pausedAt_;
    if (g_mixer && channel_ >= 0) Mix_Resume(channel_);
}

void AudioSource::Stop() {
    if (gameObject() && !gameObject()->IsDestroyed()) CancelInvoke("__audio_delayed");
    pendingStart_ = -1;
    playing_ = false;
    paused_ = false;
    if (g_mixer && channel_ >= 0) Mix_HaltChannel(channel_);
    // SDL_mixer may hand the halted channel to another sound, which a later halt or pause from
    // here must not touch.
    channel_ = -1;
}

bool AudioSource::isPlaying() const {
    // Pausing hides running one-shots as well. Past this, nothing clears playing_ when a clip runs
    // out; its end is judged from the clock, and a looping clip lasts until Stop.
    if (paused_) return false;
    double now = Time::realtimeAsDouble();
    if (oneShotEnd_ > now) return true;
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return now - startedAt_ < clip->length;
}

}  // namespace engine
