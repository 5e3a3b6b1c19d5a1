/*
 * Keeps a set of short-lived particles moving over the x–z plane and draws each one fading and
 * shrinking with age. Update hands the scaled frame time to Simulate, which moves and expires the
 * live particles before it emits new ones, so a fresh particle is drawn at its origin and first
 * moves in the next call. Draw only reads what Simulate and Emit left behind.
 */
#include "engine/Particle.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Time.h"

namespace engine {

void ParticleSystem::maxParticles(int n) {
    maxParticles_ = std::max(1, n);
    particles_.reserve(static_cast<size_t>(maxParticles_));
}

void ParticleSystem::Awake() {
    particles_.reserve(static_cast<size_t>(maxParticles_));
    if (playOnAwake_) Play();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

// Own generator: visual noise must not draw from the game's seeded random source.
float ParticleSystem::Rand01() {
    // An xorshift step turns zero into zero again, so the state must stay nonzero; Seed swaps a 0
    // for 1.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return (rng_ & 0xffffff) / 16777215.f;
}

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    if (burst_ > 0) Emit(burst_);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Vector3 p = transform()->position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles_; ++i) {
        const float a = Rand01() * 6.2831853f;
        const float sp = startSpeed_ * (0.6f + 0.4f * Rand01());
        particles_.push_back({p.x, p.z, std::cos(a) * sp, std::sin(a) * sp, 0.f,
                              startLifetime_ * (0.75f + 0.25f * Rand01()),
                              startSize_ * (0.7f + 0.3f * Rand01())});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& q : particles_) {
        q.age += dt;
        q.vz -= gravity_ * dt;
        q.x += q.vx * dt;
        q.z += q.vz * dt;
    }
    std::erase_if(particles_, [](const Particle& q) { return q.age >= q.life; });
    if (!emitting_) {
        // A finished one-shot counts as playing until its last particle has gone.
        if (playing_ && particles_.empty()) playing_ = false;
        return;
    }
    time_ += dt;
    // Fractions of a particle carry over: at rate 20 and dt 0.016 each call adds 0.32, so the
    // fourth reaches 1.28, emits one and keeps 0.28.
    emitDebt_ += rate_ * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    if (n > 0) Emit(n);
    if (time_ >= duration_) {
        if (loop_) {
            // The overshoot is kept, so 1.05 with duration 1 goes on at 0.05. A dt that spans
            // several cycles still gives one burst.
            time_ = std::fmod(time_, duration_);
            if (burst_ > 0) Emit(burst_);
        } else {
            emitting_ = false;
            if (particles_.empty()) playing_ = false;
        }
    }
}

void ParticleSystem::Draw(Canvas& canvas, const Camera& cam) {
    const float k = cam.PixelsPerUnit();
    for (const auto& q : particles_) {
        const float t = std::clamp(q.age / q.life, 0.f, 1.f);
        const Color c = Color::Lerp(startColor_, endColor_, t);
        const float size = q.size * k * (1.f - 0.5f * t);
        const Vector3 s = cam.WorldToScreenPoint({q.x, 0, q.z});
        const Rect r{s.x - size * 0.5f, s.y - size * 0.5f, size, size};
        if (sprite_)
            canvas.DrawSprite(sprite_, r, c);
        else
            canvas.FillRect(r, c);
    }
}

}  // namespace engine
