#include "battle/NavMover.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace Tavrin {

std::vector<NavMover*>& NavMover::All() {
    static std::vector<NavMover*> all;
    return all;
}

void NavMover::OnEnable() { All().push_back(this); }

void NavMover::OnDisable() {
    auto& a = All();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    velocity_ = engine::Vector3::zero();
}

void NavMover::agentEnabled(bool on) {
    agent_enabled_ = on;
    if (!on) {
        has_destination_ = false;
        velocity_ = engine::Vector3::zero();
    }
}

void NavMover::SetDestination(engine::Vector3 p) {
    if (!agent_enabled_) return;
    destination_ = p;
    has_destination_ = true;
}

void NavMover::Warp(engine::Vector3 p) {
    transform()->SetPosition(p);
    has_destination_ = false;
    velocity_ = engine::Vector3::zero();
}

void NavMover::Update() { Step(engine::Time::deltaTime()); }

// Walks straight toward the destination and steers around standing units: a standing unit in the way
// pushes the walker sideways along its rim, so a crowd is passed rather than walked into.
void NavMover::Step(float dt) {
    if (!agent_enabled_ || stopped_ || !has_destination_ || dt <= 0) {
        velocity_ = engine::Vector3::zero();
        return;
    }
    engine::Vector3 pos = transform()->position();
    float dx = destination_.x - pos.x, dz = destination_.z - pos.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    if (dist <= stoppingDistance) {
        velocity_ = engine::Vector3::zero();
        return;
    }
    dx /= dist;
    dz /= dist;
    float sx = 0, sz = 0;
    for (NavMover* o : All()) {
        if (o == this) continue;
        const engine::Vector3 op = o->transform()->position();
        const float ox = op.x - pos.x, oz = op.z - pos.z;
        const float d2 = ox * ox + oz * oz;
        const float reach = radius + o->radius;
        if (d2 >= reach * reach * 2.25f || d2 < 1e-8f) continue;
        const float d = std::sqrt(d2);
        // Near the destination itself (the target) the walker may touch it.
        const float tx = destination_.x - op.x, tz = destination_.z - op.z;
        if (tx * tx + tz * tz < 1e-4f) continue;
        const float ahead = (ox * dx + oz * dz) / d;
        const float w = (1.5f * reach - d) / (1.5f * reach);
        if (o->obstacle_enabled_ && ahead > 0.f) {
            // Go round on the side the obstacle is not.
            const float side = (ox * dz - oz * dx) >= 0 ? 1.f : -1.f;
            sx += side * dz * w * 1.6f;
            sz += -side * dx * w * 1.6f;
        }
        sx -= ox / d * w;
        sz -= oz / d * w;
    }
    float mx = dx + sx, mz = dz + sz;
    const float ml = std::sqrt(mx * mx + mz * mz);
    if (ml < 1e-6f) {
        velocity_ = engine::Vector3::zero();
        return;
    }
    const float step = std::min(speed * dt, dist);
    mx = mx / ml * step;
    mz = mz / ml * step;
    transform()->SetPosition({pos.x + mx, pos.y, pos.z + mz});
    velocity_ = {mx / dt, 0, mz / dt};
}

}  // namespace Tavrin
