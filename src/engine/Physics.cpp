#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
uint32_t g_ignore[32] = {};  // bit b of g_ignore[a]: layers a and b never touch

bool LayersTouch(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (g_ignore[a] & (1u << b)) == 0;
}
}  // namespace

// Box2D world behind one engine world. Every collider is a sensor fixture on a dynamic body that
// follows its transform: the game needs overlaps and queries, never collision response.
class PhysicsWorld : public b2ContactListener, public b2ContactFilter {
public:
    explicit PhysicsWorld(World& w) : world_(w), b2_(b2Vec2(0, 0)) {
        b2_.SetContactListener(this);
        b2_.SetContactFilter(this);
        hook_ = w.AddFixedStepHook([this](float dt) { Step(dt); });
    }
    ~PhysicsWorld() override = default;

    void Register(Collider* c) {
        if (c->registered_) return;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.fixedRotation = true;
        bd.gravityScale = 0;
        bd.allowSleep = false;
        Vector3 p = c->transform()->position();
        bd.position.Set(p.x, p.z);
        bd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b2Body* body = b2_.CreateBody(&bd);
        c->body_ = body;
        c->registered_ = true;
        RebuildFixture(c);
        colliders_.push_back(c);
    }

    void Unregister(Collider* c) {
        if (!c->registered_) return;
        // Destroying the body reports its contacts as ended; drop those reports with the rest.
        b2_.DestroyBody(static_cast<b2Body*>(c->body_));
        std::erase_if(pairs_, [&](const Pair& p) { return p.trigger == c || p.other == c; });
        std::erase_if(events_, [&](const Event& e) { return e.a == c || e.b == c; });
        shapeKey_.erase(c);
        c->body_ = nullptr;
        c->fixture_ = nullptr;
        c->registered_ = false;
        std::erase(colliders_, c);
    }

    void Step(float dt) {
        // Move bodies with velocity, then copy every transform into Box2D.
        for (Collider* c : colliders_) {
            if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic && rb->isActiveAndEnabled()) {
                // Several colliders may share a rigidbody: move it once per step.
                if (moved_.insert(rb).second) rb->transform()->SetPosition(rb->transform()->position() + rb->velocity * dt);
            }
        }
        moved_.clear();
        for (Collider* c : colliders_) Sync(c);
        stepping_ = true;
        b2_.Step(dt, 1, 1);
        stepping_ = false;
        Deliver();
    }

    void Sync(Collider* c) {
        auto* body = static_cast<b2Body*>(c->body_);
        Vector3 p = c->transform()->position();
        Vector3 s = c->transform()->lossyScale();
        Vector3 off = c->center;
        b2Vec2 pos(p.x + off.x * s.x, p.z + off.z * s.z);
        if (body->GetPosition() != pos) body->SetTransform(pos, 0);
        float key = ShapeKey(c);
        if (std::fabs(key - shapeKey_[c]) > 1e-6f) RebuildFixture(c);
    }

    float ShapeKey(Collider* c) {
        if (auto* s = dynamic_cast<SphereCollider*>(c)) return s->WorldRadius() + (c->isTrigger ? 1000.f : 0.f);
        if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            Vector3 sc = c->transform()->lossyScale();
            return std::fabs(b->size.x * sc.x) * 7.f + std::fabs(b->size.z * sc.z) * 13.f + (c->isTrigger ? 1000.f : 0.f);
        }
        return 0;
    }

    void RebuildFixture(Collider* c) {
        auto* body = static_cast<b2Body*>(c->body_);
        if (c->fixture_) body->DestroyFixture(static_cast<b2Fixture*>(c->fixture_));
        b2FixtureDef fd;
        fd.isSensor = true;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b2CircleShape circle;
        b2PolygonShape box;
        if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            circle.m_radius = std::max(0.001f, s->WorldRadius());
            fd.shape = &circle;
        } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            Vector3 sc = c->transform()->lossyScale();
            box.SetAsBox(std::max(0.001f, std::fabs(b->size.x * sc.x) * 0.5f),
                         std::max(0.001f, std::fabs(b->size.z * sc.z) * 0.5f));
            fd.shape = &box;
        } else {
            return;
        }
        c->fixture_ = body->CreateFixture(&fd);
        shapeKey_[c] = ShapeKey(c);
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        auto* ca = reinterpret_cast<Collider*>(a->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider*>(b->GetUserData().pointer);
        if (!ca || !cb || ca->gameObject() == cb->gameObject()) return false;
        if (!ca->isTrigger && !cb->isTrigger) return false;  // only triggers report contacts
        return LayersTouch(ca->gameObject()->layer, cb->gameObject()->layer);
    }

    void BeginContact(b2Contact* contact) override { Queue(contact, true); }
    void EndContact(b2Contact* contact) override { Queue(contact, false); }

    void Queue(b2Contact* contact, bool begin) {
        auto* a = reinterpret_cast<Collider*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider*>(contact->GetFixtureB()->GetUserData().pointer);
        if (!a || !b) return;
        events_.push_back({a, b, begin});
    }

    void Deliver() {
        // Apply begin/end events to the pair set, collecting the enters and exits of this step.
        std::vector<Pair> enters, exits;
        auto events = std::move(events_);
        events_.clear();
        for (auto& e : events) {
            for (int side = 0; side < 2; ++side) {
                Collider* trig = side == 0 ? e.a : e.b;
                Collider* other = side == 0 ? e.b : e.a;
                if (!trig->isTrigger) continue;
                Pair p{trig, other, Ref<Collider>(trig), Ref<Collider>(other)};
                auto it = std::find(pairs_.begin(), pairs_.end(), p);
                if (e.begin && it == pairs_.end()) {
                    pairs_.push_back(p);
                    enters.push_back(p);
                } else if (!e.begin && it != pairs_.end()) {
                    pairs_.erase(it);
                    exits.push_back(p);
                }
            }
        }
        auto send = [](const Pair& p, int kind) {
            if (!p.tref || !p.oref) return;
            Object* o = p.trigger->gameObject();
            std::vector<Ref<Component>> comps;
            for (auto& c : o->components()) comps.emplace_back(c.get());
            for (auto& r : comps) {
                if (!r || !r->isActiveAndEnabled() || !p.oref) continue;
                if (kind == 0)
                    r->OnTriggerEnter(p.other);
                else if (kind == 1)
                    r->OnTriggerStay(p.other);
                else
                    r->OnTriggerExit(p.other);
            }
        };
        for (auto& p : enters) send(p, 0);
        // Stay for every pair touching before this step (enters got their own message).
        auto stays = pairs_;
        for (auto& p : stays)
            if (std::find(enters.begin(), enters.end(), p) == enters.end()) send(p, 1);
        for (auto& p : exits) send(p, 2);
    }

    std::vector<Collider*> PointQuery(float x, float z, int mask, bool triggers) {
        struct CB : b2QueryCallback {
            std::vector<Collider*> out;
            float x, z;
            int mask;
            bool triggers;
            bool ReportFixture(b2Fixture* f) override {
                auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
                if (!c || !c->isActiveAndEnabled()) return true;
                if (!triggers && c->isTrigger) return true;
                if (!(mask & (1 << (c->gameObject()->layer & 31)))) return true;
                if (f->TestPoint(b2Vec2(x, z))) out.push_back(c);
                return true;
            }
        } cb;
        cb.x = x;
        cb.z = z;
        cb.mask = mask;
        cb.triggers = triggers;
        b2AABB box;
        box.lowerBound.Set(x - 0.001f, z - 0.001f);
        box.upperBound.Set(x + 0.001f, z + 0.001f);
        b2_.QueryAABB(&cb, box);
        return cb.out;
    }

    std::vector<RaycastHit> PlaneRay(b2Vec2 from, b2Vec2 to, float y, int mask, bool triggers) {
        struct CB : b2RayCastCallback {
            std::vector<RaycastHit> out;
            int mask;
            bool triggers;
            float len, y;
            float ReportFixture(b2Fixture* f, const b2Vec2& pt, const b2Vec2&, float fraction) override {
                auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
                if (!c || !c->isActiveAndEnabled()) return -1;
                if (!triggers && c->isTrigger) return -1;
                if (!(mask & (1 << (c->gameObject()->layer & 31)))) return -1;
                out.push_back({c, Vector3{pt.x, y, pt.y}, fraction * len});
                return 1;  // keep going: collect all
            }
        } cb;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.len = (to - from).Length();
        cb.y = y;
        if (cb.len > 0) b2_.RayCast(&cb, from, to);
        std::sort(cb.out.begin(), cb.out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
        return cb.out;
    }

    void SyncAll() {
        for (Collider* c : colliders_) Sync(c);
    }

private:
    struct Pair {
        Collider* trigger;
        Collider* other;
        Ref<Collider> tref, oref;
        bool operator==(const Pair& o) const { return trigger == o.trigger && other == o.other; }
    };
    struct Event {
        Collider* a;
        Collider* b;
        bool begin;
    };
    World& world_;
    b2World b2_;
    int hook_ = 0;
    bool stepping_ = false;
    std::vector<Collider*> colliders_;
    std::vector<Pair> pairs_;
    std::vector<Event> events_;
    std::map<Collider*, float> shapeKey_;
    std::set<Rigidbody*> moved_;
};

// ---------------- components ----------------

Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
    if (World* w = gameObject()->world()) w->GetSubsystem<PhysicsWorld>().Register(this);
}
void Collider::OnDisable() {
    if (World* w = gameObject()->world())
        if (auto* pw = w->FindSubsystem<PhysicsWorld>()) pw->Unregister(this);
}
void Collider::OnDestroy() { OnDisable(); }

float SphereCollider::WorldRadius() const {
    Vector3 s = transform()->lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.z));
}

bool SphereCollider::ContainsPoint(float x, float z) const {
    Vector3 p = transform()->position();
    Vector3 s = transform()->lossyScale();
    float cx = p.x + center.x * s.x, cz = p.z + center.z * s.z;
    float r = WorldRadius();
    return (x - cx) * (x - cx) + (z - cz) * (z - cz) <= r * r;
}

bool BoxCollider::ContainsPoint(float x, float z) const {
    Vector3 p = transform()->position();
    Vector3 s = transform()->lossyScale();
    float cx = p.x + center.x * s.x, cz = p.z + center.z * s.z;
    return std::fabs(x - cx) <= std::fabs(size.x * s.x) * 0.5f && std::fabs(z - cz) <= std::fabs(size.z * s.z) * 0.5f;
}

void Rigidbody::MovePosition(Vector3 p) { transform()->SetPosition(p); }

// ---------------- queries ----------------

static PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? w->FindSubsystem<PhysicsWorld>() : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, bool queryTriggers,
                                            size_t maxHits) {
    std::vector<RaycastHit> hits;
    PhysicsWorld* pw = Current();
    if (!pw) return hits;
    pw->SyncAll();  // queries see transforms moved since the last step
    Vector3 d = ray.direction.normalized();
    float horiz = std::sqrt(d.x * d.x + d.z * d.z);
    if (d.y < 0 && -d.y > horiz) {
        // Top-down ray: where it meets the ground plane, nearest (highest) collider first.
        float t = -ray.origin.y / d.y;
        float gx = ray.origin.x + d.x * t, gz = ray.origin.z + d.z * t;
        for (Collider* c : pw->PointQuery(gx, gz, layerMask, queryTriggers)) {
            float y = c->transform()->position().y;
            float dist = (ray.origin.y - y) / -d.y;
            if (dist <= maxDistance) hits.push_back({c, Vector3{gx, y, gz}, dist});
        }
        std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    } else {
        Vector3 end = ray.origin + d * std::min(maxDistance, 1e4f);
        hits = pw->PlaneRay(b2Vec2(ray.origin.x, ray.origin.z), b2Vec2(end.x, end.z), ray.origin.y, layerMask,
                            queryTriggers);
    }
    if (hits.size() > maxHits) hits.resize(maxHits);
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool queryTriggers) {
    auto hits = RaycastAll(ray, maxDistance, layerMask, queryTriggers, 1);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, bool queryTriggers) {
    std::vector<Collider*> out;
    World* w = World::Current();
    if (!w) return out;
    for (Collider* c : w->FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || (!queryTriggers && c->isTrigger)) continue;
        if (!(layerMask & (1 << (c->gameObject()->layer & 31)))) continue;
        Vector3 p = c->transform()->position();
        float r = 0;
        if (auto* s = dynamic_cast<SphereCollider*>(c)) r = s->WorldRadius();
        float dx = p.x - center.x, dz = p.z - center.z;
        if (dx * dx + dz * dz <= (radius + r) * (radius + r) || c->ContainsPoint(center.x, center.z)) out.push_back(c);
    }
    return out;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (ignore) {
        g_ignore[a] |= 1u << b;
        g_ignore[b] |= 1u << a;
    } else {
        g_ignore[a] &= ~(1u << b);
        g_ignore[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return !LayersTouch(a, b); }

void Physics::Attach(World& world) { world.GetSubsystem<PhysicsWorld>(); }

}  // namespace engine
