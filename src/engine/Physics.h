#pragma once
// Physics on the ground plane (x–z): sphere and box colliders on layers, trigger contacts, rigid-body
// velocity and ray/point queries. Built on Box2D; only this layer sees it.
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // need not be normalised
};

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    Vector3 center{};  // local offset
    Rigidbody* attachedRigidbody() const;
    // World-space footprint on the ground plane.
    virtual bool ContainsPoint(float x, float z) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void* fixture_ = nullptr;  // b2Fixture*
    void* body_ = nullptr;     // b2Body*
    bool registered_ = false;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest x/z scale of the object
    float WorldRadius() const;
    bool ContainsPoint(float x, float z) const override;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // local size, x and z used
    bool ContainsPoint(float x, float z) const override;
};

class Rigidbody : public Component {
public:
    Vector3 velocity{};
    bool isKinematic = true;  // kinematic bodies follow their transform; others move by velocity
    void MovePosition(Vector3 p);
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
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                                bool queryTriggers = true);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Makes sure the current world steps physics (idempotent).
    static void Attach(World& world);
};

}  // namespace engine
