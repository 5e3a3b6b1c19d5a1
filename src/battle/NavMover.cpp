/*
 * Passes walking and standing orders on to the agent and the obstacle, either of which may be
 * absent. Without an agent, orders to walk do nothing and the unit reads as stopped, not arrived
 * and with zero velocity.
 */
#include "battle/NavMover.h"

#include "engine/Nav.h"

namespace Tavrin {

bool NavMover::agentEnabled() const {
    return agent && agent->enabled();
}
void NavMover::agentEnabled(bool on) {
    if (agent) agent->SetEnabled(on);
}
bool NavMover::isStopped() const {
    return !agent || agent->isStopped;
}
void NavMover::isStopped(bool v) {
    if (agent) agent->isStopped = v;
}
void NavMover::SetDestination(engine::Vector3 p) {
    if (!agent || !agent->enabled()) return;
    // Walkers renew their destination every physics step; a target that has not moved keeps the path
    // already planned instead of asking the crowd for a new one.
    if (agent->hasPath() || agent->pathPending()) {
        const engine::Vector3 d = agent->destination();
        const float dx = d.x - p.x, dz = d.z - p.z;
        // Height is left out, and the distance is compared squared: 0.01 on both axes gives
        // 0.0002, under 0.0004, so the path stays. A skipped request does not move the stored
        // destination, so small steps add up until one renews it.
        if (dx * dx + dz * dz < 0.02f * 0.02f) return;
    }
    agent->SetDestination(p);
}
void NavMover::separation(bool on) {
    if (agent) agent->separation = on;
}
bool NavMover::Arrived() const {
    // A path still being planned is not there yet either, so without the pending check a unit
    // would read as arrived just after setting off.
    return agent && agent->enabled() && !agent->pathPending() && !agent->hasPath();
}
engine::Vector3 NavMover::velocity() const {
    return agent ? agent->velocity() : engine::Vector3::zero();
}
void NavMover::velocity(engine::Vector3 v) {
    if (agent && agent->enabled()) agent->velocity(v);
}
void NavMover::Warp(engine::Vector3 p) {
    if (agent) agent->Warp(p);
}
bool NavMover::obstacleEnabled() const {
    return obstacle && obstacle->enabled();
}
void NavMover::obstacleEnabled(bool on) {
    if (obstacle) obstacle->SetEnabled(on);
}
void NavMover::carving(bool on) {
    if (obstacle) obstacle->carving = on;
}

}  // namespace Tavrin
