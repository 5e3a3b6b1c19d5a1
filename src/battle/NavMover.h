#pragma once
// How a unit walks and stands: the navigation agent that walks it to a destination around the others,
// and the carving obstacle it becomes while it stands. One component keeps both, so unit code says
// "walk" or "stand" and never juggles the two.
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class NavMeshAgent;
class NavMeshObstacle;
}  // namespace engine

namespace Tavrin {

class NavMover : public engine::Component {
public:
    engine::NavMeshAgent* agent = nullptr;        // scene
    engine::NavMeshObstacle* obstacle = nullptr;  // scene

    bool agentEnabled() const;
    void agentEnabled(bool on);
    bool isStopped() const;
    void isStopped(bool v);
    void SetDestination(engine::Vector3 p);
    void separation(bool on);
    // Walking, but with nowhere left to go: at the destination, or the way there cannot be found.
    bool Arrived() const;
    engine::Vector3 velocity() const;
    void velocity(engine::Vector3 v);
    void Warp(engine::Vector3 p);
    bool obstacleEnabled() const;
    void obstacleEnabled(bool on);
    void carving(bool on);
};

}  // namespace Tavrin
