#pragma once
// A small particle system: emits from its object's position on the ground plane, particles fly
// outwards, fade and shrink, and are drawn as sprites (or soft squares without one).
#include <cstdint>
#include <vector>

#include "engine/SpriteRenderer.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    // Main settings (seconds, world units, particles per second).
    float duration() const { return duration_; }
    void duration(float v) { duration_ = v > 0 ? v : 0.01f; }
    bool loop() const { return loop_; }
    void loop(bool v) { loop_ = v; }
    float startLifetime() const { return startLifetime_; }
    void startLifetime(float v) { startLifetime_ = v > 0 ? v : 0.01f; }
    float startSpeed() const { return startSpeed_; }
    void startSpeed(float v) { startSpeed_ = v; }
    float startSize() const { return startSize_; }
    void startSize(float v) { startSize_ = v; }
    Color startColor() const { return startColor_; }
    void startColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }  // colour at the end of a particle's life
    void endColor(Color c) { endColor_ = c; }
    float emissionRate() const { return rate_; }
    void emissionRate(float v) { rate_ = v < 0 ? 0 : v; }
    int burstCount() const { return burst_; }  // particles emitted at once when a cycle starts
    void burstCount(int n) { burst_ = n < 0 ? 0 : n; }
    int maxParticles() const { return maxParticles_; }
    void maxParticles(int n);
    float gravity() const { return gravity_; }  // pull towards -z (down the screen), units/s^2
    void gravity(float g) { gravity_ = g; }
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool v) { playOnAwake_ = v; }
    const Sprite* sprite() const { return sprite_; }
    void sprite(const Sprite* s) { sprite_ = s; }
    void Seed(uint32_t s) { rng_ = s ? s : 1; }

    void Play();
    // Stops emitting; with clear the live particles vanish too.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    // Advances the simulation (called from Update with the scaled frame time).
    void Simulate(float dt);
    void Draw(Canvas& canvas, const Camera& cam) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        float x, z, vx, vz, age, life, size;
    };
    float Rand01();
    float duration_ = 1, startLifetime_ = 0.8f, startSpeed_ = 1.5f, startSize_ = 0.15f;
    Color startColor_{1, 1, 1, 1}, endColor_{1, 1, 1, 0};
    float rate_ = 20;
    int burst_ = 0;
    int maxParticles_ = 200;
    float gravity_ = 0;
    bool loop_ = true, playOnAwake_ = true;
    const Sprite* sprite_ = nullptr;
    bool playing_ = false, emitting_ = false;
    float time_ = 0, emitDebt_ = 0;
    uint32_t rng_ = 0x9e3779b9u;
    std::vector<Particle> particles_;
};

}  // namespace engine
