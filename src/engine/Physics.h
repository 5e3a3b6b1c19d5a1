#pragma once
// Physics on the ground plane (x–z): sphere and box colliders on layers, trigger contacts, rigid-body
// velocity, ray and overlap queries. Built on Box2D; only this layer sees it.
//
// Colliders live in Box2D's broadphase tree; contacts are found, and shapes tested exactly, only for
// colliders that moved or changed, so a step costs what moves and what touches. The tree follows the
// transforms at every fixed step and, for queries, at the first query after a step or in a new frame;
// code that moves colliders and queries them again in the same frame calls Physics::SyncTransforms().
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // need not be normalised
};

class Rigidbody;

// A collider's footprint on the ground plane, in world units: a circle (radius in hx) or an axis-aligned
// box (half extents hx, hz) around (x, z).
struct GroundShape {
    bool box = false;
    float x = 0, z = 0, hx = 0, hz = 0;
    bool operator==(const GroundShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    Vector3 center{};  // local offset, scaled with the object
    Rigidbody* attachedRigidbody() const;
    // World-space footprint now (from the transform, not from the last physics step).
    virtual GroundShape WorldShape() const = 0;
    bool ContainsPoint(float x, float z) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    int proxy_ = -1;  // in the broadphase tree
    bool registered_ = false;
    bool dirty_ = false;       // moved, resized or refiltered since its contacts were last found
    bool refiltered_ = false;  // trigger flag or layer changed since then
    size_t slot_ = 0;          // place in the world's collider list
    uint32_t seen_ = 0;        // stamp of the last contact search that met it
    GroundShape synced_{};     // the footprint the tree holds
    bool syncedTrigger_ = false;
    int syncedLayer_ = 0;
    std::vector<Collider*> touching_;  // colliders in contact with this one (either side a trigger)
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest x/z scale of the object
    float WorldRadius() const;
    GroundShape WorldShape() const override;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // local size, x and z used; rotation is not applied
    GroundShape WorldShape() const override;
};

class Rigidbody : public Component {
public:
    Vector3 velocity{};
    bool isKinematic = true;  // kinematic bodies follow their transform; others move by velocity
    void MovePosition(Vector3 p);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    bool registered_ = false;
    size_t slot_ = 0;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    float distance = 0;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics {
public:
    static constexpr int kAllLayers = ~0;
    // A ray that points mostly down (a top-down camera ray) hits every collider whose footprint contains
    // the ground point, nearest to the camera (highest y) first; any other ray is cast along the plane.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e9f, int layerMask = kAllLayers,
                        bool queryTriggers = true);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e9f,
                                              int layerMask = kAllLayers, bool queryTriggers = true,
                                              size_t maxHits = 64);
    // Colliders whose footprint meets a circle (or an axis-aligned box given by half extents on x and z).
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                                bool queryTriggers = true);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, int layerMask = kAllLayers,
                                             bool queryTriggers = true);
    // The same into a caller's list (cleared first); returns the count.
    static size_t OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                        int layerMask = kAllLayers, bool queryTriggers = true);
    static size_t OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                                     int layerMask = kAllLayers, bool queryTriggers = true);
    // Copies every collider's transform into Box2D now.
    static void SyncTransforms();
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Makes sure the current world steps physics (idempotent).
    static void Attach(World& world);
};

}  // namespace engine
