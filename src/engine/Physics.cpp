#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {
uint32_t g_ignore[32] = {};  // bit b of g_ignore[a]: layers a and b never touch
uint64_t g_ignoreVersion = 0;

bool LayersTouch(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (g_ignore[a] & (1u << b)) == 0;
}

constexpr float kMinExtent = 0.001f;

bool Overlaps(const GroundShape& a, const GroundShape& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (!a.box && !b.box) {
        const float r = a.hx + b.hx;
        return dx * dx + dz * dz <= r * r;
    }
    if (a.box && b.box) return std::fabs(dx) <= a.hx + b.hx && std::fabs(dz) <= a.hz + b.hz;
    const GroundShape& box = a.box ? a : b;
    const GroundShape& circle = a.box ? b : a;
    const float ex = std::max(0.f, std::fabs(circle.x - box.x) - box.hx);
    const float ez = std::max(0.f, std::fabs(circle.z - box.z) - box.hz);
    return ex * ex + ez * ez <= circle.hx * circle.hx;
}

bool Contains(const GroundShape& s, float x, float z) {
    const float dx = x - s.x, dz = z - s.z;
    if (s.box) return std::fabs(dx) <= s.hx && std::fabs(dz) <= s.hz;
    return dx * dx + dz * dz <= s.hx * s.hx;
}

bool InMask(const Collider* c, int mask) {
    return (mask & (1 << (c->gameObject()->layer & 31))) != 0;
}
}  // namespace

// Box2D world behind one engine world. Every collider is a sensor fixture on a dynamic body that
// follows its transform: the game needs overlaps and queries, never collision response. Bodies that
// stop moving fall asleep, so a step costs what moves and what touches.
class PhysicsWorld : public b2ContactListener, public b2ContactFilter {
  public:
    explicit PhysicsWorld(World& w) : world_(w), b2_(b2Vec2(0, 0)), ignoreVersion_(g_ignoreVersion) {
        b2_.SetContactListener(this);
        b2_.SetContactFilter(this);
        w.AddFixedStepHook([this](float dt) { Step(dt); });
    }
    ~PhysicsWorld() override { quiet_ = true; }

    void Register(Collider* c) {
        if (c->registered_) return;
        GroundShape s = c->WorldShape();
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.fixedRotation = true;
        bd.gravityScale = 0;
        bd.allowSleep = true;
        bd.position.Set(s.x, s.z);
        bd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b2Body* body = b2_.CreateBody(&bd);
        c->body_ = body;
        c->registered_ = true;
        c->synced_ = s;
        c->syncedTrigger_ = c->isTrigger;
        c->syncedLayer_ = c->gameObject()->layer;
        c->pairCount_ = 0;

        b2FixtureDef fd;
        fd.isSensor = true;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        b2CircleShape circle;
        b2PolygonShape box;
        if (s.box) {
            box.SetAsBox(std::max(kMinExtent, s.hx), std::max(kMinExtent, s.hz));
            fd.shape = &box;
        } else {
            circle.m_radius = std::max(kMinExtent, s.hx);
            fd.shape = &circle;
        }
        c->fixture_ = body->CreateFixture(&fd);
        c->slot_ = colliders_.size();
        colliders_.push_back(c);
    }

    void Unregister(Collider* c) {
        if (!c->registered_) return;
        auto* body = static_cast<b2Body*>(c->body_);
        // Its pairs go without an exit, as a collider that is switched off or destroyed touches nothing.
        if (c->pairCount_ > 0)
            for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
                auto* other = reinterpret_cast<Collider*>(e->other->GetUserData().pointer);
                RemovePair(c, other);
                RemovePair(other, c);
            }
        quiet_ = true;  // destroying the body ends its contacts: nobody hears of it
        b2_.DestroyBody(body);
        quiet_ = false;
        c->body_ = nullptr;
        c->fixture_ = nullptr;
        c->registered_ = false;
        Collider* last = colliders_.back();
        colliders_[c->slot_] = last;
        last->slot_ = c->slot_;
        colliders_.pop_back();
    }

    void Register(Rigidbody* rb) {
        if (rb->registered_) return;
        rb->registered_ = true;
        rb->slot_ = bodies_.size();
        bodies_.push_back(rb);
    }

    void Unregister(Rigidbody* rb) {
        if (!rb->registered_) return;
        rb->registered_ = false;
        Rigidbody* last = bodies_.back();
        bodies_[rb->slot_] = last;
        last->slot_ = rb->slot_;
        bodies_.pop_back();
    }

    void Step(float dt) {
        for (Rigidbody* rb : bodies_)
            if (!rb->isKinematic)
                rb->transform()->SetPosition(rb->transform()->position() + rb->velocity * dt);
        SyncAll();
        // Pairs of proxies moved by the sync are looked up now, so shapes that meet in this step touch in
        // this step (Box2D itself would find them at the end of the step and report them at the next).
        const_cast<b2ContactManager&>(b2_.GetContactManager()).FindNewContacts();
        b2_.Step(dt, 1, 1);
        ++steps_;
        Deliver();
    }

    // Copies transforms into Box2D: only what changed touches it.
    void SyncAll() {
        if (ignoreVersion_ != g_ignoreVersion) {
            ignoreVersion_ = g_ignoreVersion;
            for (Collider* c : colliders_) {
                static_cast<b2Fixture*>(c->fixture_)->Refilter();
                static_cast<b2Body*>(c->body_)->SetAwake(true);
            }
        }
        for (Collider* c : colliders_) Sync(c);
        syncedFrame_ = Time::frameCount();
        syncedStep_ = steps_;
    }

    void SyncForQuery() {
        if (syncedFrame_ != Time::frameCount() || syncedStep_ != steps_) SyncAll();
    }

    void Sync(Collider* c) {
        auto* body = static_cast<b2Body*>(c->body_);
        auto* fixture = static_cast<b2Fixture*>(c->fixture_);
        const int layer = c->gameObject()->layer;
        if (c->isTrigger != c->syncedTrigger_ || layer != c->syncedLayer_) {
            c->syncedTrigger_ = c->isTrigger;
            c->syncedLayer_ = layer;
            fixture->Refilter();
            body->SetAwake(true);
        }
        const GroundShape s = c->WorldShape();
        if (s == c->synced_) return;
        if (s.hx != c->synced_.hx || s.hz != c->synced_.hz) {
            // The shape is changed in place; the contacts stay and see the new size at the next step.
            if (s.box) {
                static_cast<b2PolygonShape*>(fixture->GetShape())
                    ->SetAsBox(std::max(kMinExtent, s.hx), std::max(kMinExtent, s.hz));
            } else {
                fixture->GetShape()->m_radius = std::max(kMinExtent, s.hx);
            }
        }
        c->synced_ = s;
        body->SetTransform(b2Vec2(s.x, s.z), 0);  // also refreshes the broadphase box
        body->SetAwake(true);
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
        if (quiet_) return;
        auto* a = reinterpret_cast<Collider*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider*>(contact->GetFixtureB()->GetUserData().pointer);
        if (a && b) events_.push_back({a, b, begin});
    }

    // ---- trigger pairs: a dense list of touching (trigger, other) pairs with an index by key ----

    struct PairKey {
        const Collider* trigger;
        const Collider* other;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            const auto a = reinterpret_cast<uintptr_t>(k.trigger), b = reinterpret_cast<uintptr_t>(k.other);
            return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6)));
        }
    };
    struct Pair {
        Collider* trigger;
        Collider* other;
        bool fresh;  // entered in this step: no stay until the next
    };

    bool AddPair(Collider* t, Collider* o) {
        auto [it, added] = pairIndex_.try_emplace(PairKey{t, o}, pairs_.size());
        if (!added) return false;
        pairs_.push_back({t, o, true});
        ++t->pairCount_;
        ++o->pairCount_;
        return true;
    }

    bool RemovePair(Collider* t, Collider* o) {
        auto it = pairIndex_.find(PairKey{t, o});
        if (it == pairIndex_.end()) return false;
        const size_t i = it->second;
        pairIndex_.erase(it);
        if (i + 1 != pairs_.size()) {
            pairs_[i] = pairs_.back();
            pairIndex_[PairKey{pairs_[i].trigger, pairs_[i].other}] = i;
        }
        pairs_.pop_back();
        --t->pairCount_;
        --o->pairCount_;
        return true;
    }

    void Deliver() {
        enters_.clear();
        exits_.clear();
        stays_.clear();
        for (const Event& e : events_)
            for (int side = 0; side < 2; ++side) {
                Collider* trig = side == 0 ? e.a : e.b;
                Collider* other = side == 0 ? e.b : e.a;
                if (!trig->isTrigger) continue;
                if (e.begin) {
                    if (AddPair(trig, other)) enters_.push_back({trig, other, true});
                } else if (RemovePair(trig, other)) {
                    exits_.push_back({trig, other, false});
                }
            }
        events_.clear();
        // Stay for every pair that touched before this step (enters get their own message).
        for (Pair& p : pairs_) {
            if (!p.fresh) stays_.push_back(p);
            p.fresh = false;
        }
        for (const Pair& p : enters_) Send(p, 0);
        for (const Pair& p : stays_) Send(p, 1);
        for (const Pair& p : exits_) Send(p, 2);
    }

    // To every component of the trigger's object. Handlers may switch either collider off: each call
    // checks that both are still in the world (their memory lives until the end of the frame).
    static void Send(const Pair& p, int kind) {
        Object* o = p.trigger->gameObject();
        const auto& comps = o->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            if (!p.trigger->registered_ || !p.other->registered_) return;
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (kind == 0)
                c->OnTriggerEnter(p.other);
            else if (kind == 1)
                c->OnTriggerStay(p.other);
            else
                c->OnTriggerExit(p.other);
        }
    }

    // ---- queries ----

    template <class Accept>
    void QueryBox(float minX, float minZ, float maxX, float maxZ, int mask, bool triggers, Accept&& accept) {
        struct CB : b2QueryCallback {
            Accept* accept;
            int mask;
            bool triggers;
            bool ReportFixture(b2Fixture* f) override {
                auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
                if (!c || !c->isActiveAndEnabled()) return true;
                if (!triggers && c->isTrigger) return true;
                if (!InMask(c, mask)) return true;
                (*accept)(c);
                return true;
            }
        } cb;
        cb.accept = &accept;
        cb.mask = mask;
        cb.triggers = triggers;
        b2AABB box;
        box.lowerBound.Set(minX, minZ);
        box.upperBound.Set(maxX, maxZ);
        b2_.QueryAABB(&cb, box);
    }

    size_t Overlap(const GroundShape& q, int mask, bool triggers, std::vector<Collider*>& out) {
        out.clear();
        SyncForQuery();
        QueryBox(q.x - q.hx, q.z - q.hz, q.x + q.hx, q.z + q.hz, mask, triggers, [&](Collider* c) {
            if (Overlaps(q, c->synced_)) out.push_back(c);
        });
        return out.size();
    }

    std::vector<Collider*> PointQuery(float x, float z, int mask, bool triggers) {
        std::vector<Collider*> out;
        QueryBox(x - 0.001f, z - 0.001f, x + 0.001f, z + 0.001f, mask, triggers, [&](Collider* c) {
            if (Contains(c->synced_, x, z)) out.push_back(c);
        });
        return out;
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
                if (!InMask(c, mask)) return -1;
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

  private:
    struct Event {
        Collider* a;
        Collider* b;
        bool begin;
    };
    World& world_;
    b2World b2_;
    bool quiet_ = false;
    uint64_t ignoreVersion_;
    uint64_t steps_ = 0, syncedStep_ = ~0ull;
    int64_t syncedFrame_ = -1;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Pair> pairs_;
    std::unordered_map<PairKey, size_t, PairHash> pairIndex_;
    std::vector<Event> events_;
    std::vector<Pair> enters_, stays_, exits_;
};

// ---------------- components ----------------

Collider::~Collider() {
    if (registered_ && gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->FindSubsystem<PhysicsWorld>()) pw->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

bool Collider::ContainsPoint(float x, float z) const {
    return Contains(WorldShape(), x, z);
}

void Collider::OnEnable() {
    if (World* w = gameObject()->world()) w->GetSubsystem<PhysicsWorld>().Register(this);
}
void Collider::OnDisable() {
    if (World* w = gameObject()->world())
        if (auto* pw = w->FindSubsystem<PhysicsWorld>()) pw->Unregister(this);
}
void Collider::OnDestroy() {
    OnDisable();
}

float SphereCollider::WorldRadius() const {
    Vector3 s = transform()->lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
}

GroundShape SphereCollider::WorldShape() const {
    const Transform* t = transform();
    Vector3 p = t->position();
    Vector3 s = t->lossyScale();
    return {false, p.x + center.x * s.x, p.z + center.z * s.z, WorldRadius(), 0};
}

GroundShape BoxCollider::WorldShape() const {
    const Transform* t = transform();
    Vector3 p = t->position();
    Vector3 s = t->lossyScale();
    return {true, p.x + center.x * s.x, p.z + center.z * s.z, std::fabs(size.x * s.x) * 0.5f,
            std::fabs(size.z * s.z) * 0.5f};
}

void Rigidbody::MovePosition(Vector3 p) {
    transform()->SetPosition(p);
}

void Rigidbody::OnEnable() {
    if (World* w = gameObject()->world()) w->GetSubsystem<PhysicsWorld>().Register(this);
}
void Rigidbody::OnDisable() {
    if (World* w = gameObject()->world())
        if (auto* pw = w->FindSubsystem<PhysicsWorld>()) pw->Unregister(this);
}
void Rigidbody::OnDestroy() {
    OnDisable();
}

// ---------------- queries ----------------

static PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? w->FindSubsystem<PhysicsWorld>() : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            bool queryTriggers, size_t maxHits) {
    std::vector<RaycastHit> hits;
    PhysicsWorld* pw = Current();
    if (!pw) return hits;
    pw->SyncForQuery();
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

size_t Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& results,
                                      int layerMask, bool queryTriggers) {
    results.clear();
    PhysicsWorld* pw = Current();
    if (!pw || !(radius >= 0)) return 0;
    return pw->Overlap({false, center.x, center.z, radius, radius}, layerMask, queryTriggers, results);
}

size_t Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                                   int layerMask, bool queryTriggers) {
    results.clear();
    PhysicsWorld* pw = Current();
    if (!pw || !(halfExtents.x >= 0) || !(halfExtents.z >= 0)) return 0;
    return pw->Overlap({true, center.x, center.z, halfExtents.x, halfExtents.z}, layerMask, queryTriggers,
                       results);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              bool queryTriggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask, queryTriggers);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, int layerMask,
                                           bool queryTriggers) {
    std::vector<Collider*> out;
    OverlapBoxNonAlloc(center, halfExtents, out, layerMask, queryTriggers);
    return out;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* pw = Current()) pw->SyncAll();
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
    ++g_ignoreVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !LayersTouch(a, b);
}

void Physics::Attach(World& world) {
    world.GetSubsystem<PhysicsWorld>();
}

}  // namespace engine
