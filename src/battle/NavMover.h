#pragma once
// How a unit walks and stands: an agent that walks to a destination, and an obstacle that the walkers
// go around while the unit stands. One component so the unit code does not care how walking is done.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace Tavrin {

class NavMover : public engine::Component {
public:
    // Template values: walking speed (world units per second), how close is "there", body radius.
    float speed = 1.6f;
    float stoppingDistance = 0.05f;
    float radius = 0.22f;

    // Agent.
    bool agentEnabled() const { return agent_enabled_; }
    void agentEnabled(bool on);
    bool isStopped() const { return stopped_; }
    void isStopped(bool v) { stopped_ = v; }
    void SetDestination(engine::Vector3 p);
    bool hasDestination() const { return has_destination_; }
    engine::Vector3 destination() const { return destination_; }
    engine::Vector3 velocity() const { return velocity_; }
    void velocity(engine::Vector3 v) { velocity_ = v; }
    void Warp(engine::Vector3 p);
    // Obstacle.
    bool obstacleEnabled() const { return obstacle_enabled_; }
    void obstacleEnabled(bool on) { obstacle_enabled_ = on; }
    bool carving = false;

    // One walking step (public so tests and the benchmark can drive it).
    void Step(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static std::vector<NavMover*>& All();
    bool agent_enabled_ = false, stopped_ = true, has_destination_ = false, obstacle_enabled_ = false;
    engine::Vector3 destination_{}, velocity_{};
};

}  // namespace Tavrin
