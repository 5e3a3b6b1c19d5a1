#pragma once
// Audio clips and sources. SDL_mixer in the window; a silent device headless (or when no audio device
// opens) that keeps the same lengths and timings, so game logic cannot tell them apart.
#include <string>

#include "engine/Object.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;       // seconds
    void* chunk = nullptr;  // Mix_Chunk* on the mixer device
};

class AudioSource : public Component {
public:
    ~AudioSource() override;
    const AudioClip* clip = nullptr;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0.f;
    float minDistance = 1.f;
    bool playOnAwake = false;

    void Play();
    // Starts after a delay in seconds (real time).
    void PlayDelayed(float delay);
    // Plays a clip once over whatever plays on this source.
    void PlayOneShot(const AudioClip* c, float volumeScale = 1.f);
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void StartNow();
    int channel_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;  // realtime at start
    double pausedAt_ = 0;
    double pendingStart_ = -1;  // realtime at which a delayed play begins
    double oneShotEnd_ = 0;
};

class Audio {
public:
    // Opens the mixer device; false (and silent device) when it cannot. Headless never calls this.
    static bool OpenDevice();
    static void CloseDevice();
    // Opens the device on a worker; the game is silent until PollDevice (once a frame) sees it open.
    static void OpenDeviceInBackground();
    // True once the opening started in the background has finished (either way).
    static bool PollDevice();
    static bool UsingMixer();
    // Loads a WAV file; the clip length comes from its header on both devices.
    static const AudioClip* LoadClip(const std::string& filePath, const std::string& name);
    static int PlayingVoices();
};

}  // namespace engine
