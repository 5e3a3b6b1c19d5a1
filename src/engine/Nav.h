#pragma once
// Navigation on the ground plane (x–z): a walkable mesh of the battle ground, walking agents that steer
// around each other, and standing obstacles that cut holes in the mesh while they stand. Built on Recast,
// DetourTileCache and DetourCrowd; only this layer sees them.
//
// Everything moves with the fixed step (after physics), so a run is the same for the same script whatever
// the frame rate. Settings written on a component are read at the next fixed step.
#include <vector>

#include "engine/Object.h"

namespace engine {

struct NavMeshBuildSettings {
    float cellSize = 0.05f;      // ground resolution; holes and edges are exact to about one cell
    int tileCells = 48;          // tile edge in cells; a carve rebuilds only the tiles it touches
    float agentRadius = 0.2f;    // the mesh keeps this far from the ground's border and from obstacles
    float maxAgentRadius = 1.f;  // largest agent radius the crowd handles
    int maxAgents = 512;
    int maxObstacles = 512;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMesh {
public:
    // Builds the walkable mesh of a world from a simple polygon on the x–z plane (x, z pairs as Vector2),
    // replacing any earlier mesh. Agents and obstacles already enabled join the new mesh at the next step.
    static bool Build(World& world, const std::vector<Vector2>& groundXZ, const NavMeshBuildSettings& s = {});
    static bool BuildRect(World& world, float minX, float minZ, float maxX, float maxZ,
                          const NavMeshBuildSettings& s = {});
    static void Clear(World& world);
    static bool IsBuilt(const World& world);
    // Nearest walkable point within maxDistance (on x–z) of a point of the current world.
    static bool SamplePosition(Vector3 p, Vector3& onMesh, float maxDistance);
    // Walkable, with every carve applied: true once the obstacles' holes match the components.
    static bool UpToDate(const World& world);
};

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;
    float speed = 3.5f;          // world units per second
    float acceleration = 8.f;    // world units per second²
    float angularSpeed = 120.f;  // degrees per second, with updateRotation
    float stoppingDistance = 0;  // stops once this close to the destination along the path
    float radius = 0.5f;         // scaled by the object's largest x/z scale
    float height = 2.f;
    bool isStopped = false;      // keeps the path but does not move
    bool separation = true;      // keeps its distance from the other walkers around it
    bool updateRotation = true;  // turns the object about y to face where it walks

    // A new destination (projected onto the mesh at the next step). False while the agent is disabled.
    bool SetDestination(Vector3 target);
    // Forgets the path; the agent stands where it is.
    void ResetPath();
    // Moves the agent to a point without walking; false if no mesh is near the point.
    bool Warp(Vector3 position);

    Vector3 destination() const;
    Vector3 velocity() const;
    void velocity(Vector3 v);
    // Distance left along the path (0 once arrived or without a path).
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    bool isOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavWorld;
    float WorldRadius() const;
    int index_ = -1;  // crowd slot, -1 until the next step places it
    bool registered_ = false;
    bool hasDestination_ = false;  // a destination is wanted
    bool requested_ = false;       // the wanted destination was handed to the crowd
    bool arrived_ = false;
    bool pending_ = false;  // the crowd is still searching the path
    bool warp_ = false;
    bool velocitySet_ = false;
    Vector3 destination_{};
    Vector3 requestedAt_{};
    Vector3 target_{};  // the destination as projected onto the mesh
    Vector3 warpTo_{};
    Vector3 velocity_{};
    Vector3 written_{};  // where the last step left the transform
    float remaining_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    bool stoppedApplied_ = false;
};

class NavMeshObstacle : public Component {
public:
    ~NavMeshObstacle() override;
    enum class Shape { Capsule, Box };
    Shape shape = Shape::Capsule;
    Vector3 center{};       // local offset
    float radius = 0.5f;    // Capsule; scaled by the object's largest x/z scale
    Vector3 size{1, 1, 1};  // Box, local size (x and z used)
    // Cuts a hole in the mesh while enabled; without carving the obstacle does nothing.
    bool carving = false;
    // A carved obstacle that moves further than this is carved again at its new place.
    float carvingMoveThreshold = 0.1f;

    bool IsCarved() const { return ref_ != 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavWorld;
    unsigned int ref_ = 0;  // tile-cache obstacle, 0 when not carved
    bool registered_ = false;
    Vector3 carvedAt_{};
    Vector3 carvedExtent_{};
};

}  // namespace engine
