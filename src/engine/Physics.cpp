/*
 * Tracks which colliders overlap on the x–z plane, sends trigger messages for them and answers ray
 * and overlap queries. Colliders and rigid bodies join their world's PhysicsWorld when enabled and
 * leave it when disabled or destroyed. A fixed step moves the bodies, syncs footprints into the
 * tree, refreshes the contacts of dirty colliders and then delivers the messages, in that order.
 * The static Physics calls work on the current world and read the synced footprints. The layer
 * table is shared by all worlds, and its version counter tells each of them when to filter again.
 */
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
// Goes up with each change to the table; a world whose own copy differs refilters all its
// colliders at its next sync.
uint64_t g_ignoreVersion = 0;

bool LayersTouch(int a, int b) {
    // Layers outside 0 to 31 have no bit in the table and so can't be ignored; the check also
    // keeps the shift in range.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (g_ignore[a] & (1u << b)) == 0;
}

// Smallest half extent or radius that PlaneRay gives Box2D, so a collider scaled to zero still
// makes a valid shape.
constexpr float kMinExtent = 0.001f;

// Exact footprint test; shapes that just meet at an edge count as overlapping.
bool Overlaps(const GroundShape& a, const GroundShape& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (!a.box && !b.box) {
        const float r = a.hx + b.hx;
        return dx * dx + dz * dz <= r * r;
    }
    if (a.box && b.box) return std::fabs(dx) <= a.hx + b.hx && std::fabs(dz) <= a.hz + b.hz;
    const GroundShape& box = a.box ? a : b;
    const GroundShape& circle = a.box ? b : a;
    // Distance from the circle's centre to the box on each axis, zero while the centre is within
    // the box's span. For a box with half extents 1 and a centre 1.3 and 1.4 away, this leaves 0.3
    // and 0.4, so the two meet from a radius of about 0.5.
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
    // Masking with 31 keeps the shift in range, so layer 32 would be looked up as layer 0.
    return (mask & (1 << (c->gameObject()->layer & 31))) != 0;
}
}  // namespace

// The physics of one engine world. Every collider is a proxy in Box2D's broadphase tree: the game needs
// overlaps (trigger enter, stay, exit) and queries on the ground plane, never collision response, so
// no Box2D world steps. A step re-reads every transform, and only colliders whose footprint or filter
// changed look for contacts again (tree query, then an exact circle/box test); standing pairs cost
// their stay message and nothing else.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& w) : ignoreVersion_(g_ignoreVersion) {
        // Creating this object is what ties physics to the world's fixed step.
        w.AddFixedStepHook([this](float dt) { Step(dt); });
    }

    void Register(Collider* c) {
        if (c->registered_) return;
        c->registered_ = true;
        // Sync compares the live state with these copies, so they must match what the new proxy is
        // given.
        c->synced_ = c->WorldShape();
        c->syncedTrigger_ = c->isTrigger;
        c->syncedLayer_ = c->gameObject()->layer;
        c->touching_.clear();
        c->proxy_ = tree_.CreateProxy(Box(c->synced_), c);
        c->slot_ = colliders_.size();
        colliders_.push_back(c);
        // Overlaps that already exist are found in the next step, so enabling a collider sends no
        // message by itself.
        MarkDirty(c);
    }

    void Unregister(Collider* c) {
        if (!c->registered_) return;
        // Its pairs go without an exit, as a collider that is switched off or destroyed touches nothing.
        for (Collider* o : c->touching_) {
            // Only the other side's list is edited here, because this collider's own list is being
            // walked. Either side may be the trigger, so both orders of the pair are tried;
            // RemovePair does nothing when there is none.
            std::erase(o->touching_, c);
            RemovePair(c, o);
            RemovePair(o, c);
        }
        c->touching_.clear();
        tree_.DestroyProxy(c->proxy_);
        c->proxy_ = -1;
        c->registered_ = false;
        // A queued collider must leave the dirty list too, or the next contact search would follow
        // a pointer that may be gone.
        if (c->dirty_) std::erase(dirty_, c);
        c->dirty_ = false;
        // The last collider takes the freed slot, so removal needs no search, but the list keeps
        // no fixed order. If this collider is the last one, it is written over itself and popped.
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
        // Bodies move before the sync, so this step finds contacts at their new positions.
        for (Rigidbody* rb : bodies_)
            if (!rb->isKinematic)
                rb->transform()->SetPosition(rb->transform()->position() + rb->velocity * dt);
        SyncAll();
        // Counted after SyncAll, which makes its stamp out of date: the next query, perhaps from a
        // trigger handler, syncs again and sees what has moved since.
        ++steps_;
        FindContacts();
        Deliver();
    }

    // Copies transforms into the tree: only what changed touches it.
    void SyncAll() {
        const bool refilterAll = ignoreVersion_ != g_ignoreVersion;
        ignoreVersion_ = g_ignoreVersion;
        for (Collider* c : colliders_) Sync(c, refilterAll);
        syncedFrame_ = Time::frameCount();
        syncedStep_ = steps_;
    }

    void SyncForQuery() {
        if (syncedFrame_ != Time::frameCount() || syncedStep_ != steps_) SyncAll();
    }

    void Sync(Collider* c, bool refilter) {
        const int layer = c->gameObject()->layer;
        // A changed trigger flag or layer leaves the tree alone but can change which contacts are
        // allowed, so the collider is searched again even if it stands still.
        if (refilter || c->isTrigger != c->syncedTrigger_ || layer != c->syncedLayer_) {
            c->syncedTrigger_ = c->isTrigger;
            c->syncedLayer_ = layer;
            c->refiltered_ = true;
            MarkDirty(c);
        }
        const GroundShape s = c->WorldShape();
        if (s == c->synced_) return;
        // Box2D stretches the stored box along this displacement, so a collider that keeps its
        // course needs fewer changes to the tree.
        const b2Vec2 moved(s.x - c->synced_.x, s.z - c->synced_.z);
        c->synced_ = s;
        tree_.MoveProxy(c->proxy_, Box(s), moved);
        MarkDirty(c);
    }

    void MarkDirty(Collider* c) {
        // The flag keeps a collider from being queued twice when both its filter and its footprint
        // change.
        if (c->dirty_) return;
        c->dirty_ = true;
        dirty_.push_back(c);
    }

    static b2AABB Box(const GroundShape& s) {
        // A circle has its radius in hx and leaves hz at 0, so hx serves for both axes.
        const float hz = s.box ? s.hz : s.hx;
        b2AABB box;
        box.lowerBound.Set(s.x - s.hx, s.z - hz);
        box.upperBound.Set(s.x + s.hx, s.z + hz);
        return box;
    }

    // Two colliders are in contact when their footprints meet, one of them is a trigger, they are on
    // different objects and their layers touch.
    static bool ShouldTouch(const Collider* a, const Collider* b) {
        if (a->gameObject() == b->gameObject()) return false;
        if (!a->syncedTrigger_ && !b->syncedTrigger_) return false;
        // The synced copies are compared, so a layer or flag set by a handler counts from the next
        // sync on.
        return LayersTouch(a->syncedLayer_, b->syncedLayer_);
    }

    void FindContacts() {
        // The batch is taken out and its flags cleared first, so a collider marked from here on is
        // queued for the next step.
        auto dirty = std::move(dirty_);
        dirty_.clear();
        for (Collider* c : dirty) c->dirty_ = false;
        for (Collider* c : dirty) {
            if (!c->registered_) continue;
            // Each search has its own stamp, which tells the colliders it met from the rest
            // without resetting seen_ everywhere.
            const uint32_t stamp = ++stamp_;
            struct Search {
                PhysicsWorld* self;
                Collider* c;
                uint32_t stamp;
                bool QueryCallback(int32 proxy) {
                    auto* o = static_cast<Collider*>(self->tree_.GetUserData(proxy));
                    if (o == c) return true;
                    // Stamped even when the exact test fails: SetContact below settles this pair,
                    // and the pass over old contacts can skip it.
                    o->seen_ = stamp;
                    self->SetContact(c, o, ShouldTouch(c, o) && Overlaps(c->synced_, o->synced_));
                    return true;
                }
            } search{this, c, stamp};
            tree_.Query(&search, Box(c->synced_));
            // Contacts the search did not meet have ended.
            scratch_.assign(c->touching_.begin(), c->touching_.end());
            // SetContact edits the collider's touching list, so the loop walks a copy.
            for (Collider* o : scratch_)
                if (o->seen_ != stamp) SetContact(c, o, false);
        }
        // Cleared only after all searches, because SetContact looks at the flags of both sides,
        // whichever of them is searched first.
        for (Collider* c : dirty) c->refiltered_ = false;
    }

    // Brings the touching lists and the trigger pairs in line with the result of a search, and
    // queues an enter or exit for each pair that changed. When both colliders are dirty it runs
    // once from each side; the second run finds nothing left to change.
    void SetContact(Collider* a, Collider* b, bool touching) {
        const bool had = std::find(a->touching_.begin(), a->touching_.end(), b) != a->touching_.end();
        // An unchanged contact still goes on if either side was refiltered, since its trigger flag
        // may have flipped while the two stayed together.
        if (touching == had && !a->refiltered_ && !b->refiltered_) return;
        if (touching && !had) {
            a->touching_.push_back(b);
            b->touching_.push_back(a);
        } else if (!touching && had) {
            std::erase(a->touching_, b);
            std::erase(b->touching_, a);
        }
        // A pair for each side that is a trigger; a flag change while touching adds or drops one side.
        for (int side = 0; side < 2; ++side) {
            Collider* t = side == 0 ? a : b;
            Collider* o = side == 0 ? b : a;
            // Say a is a trigger and b is not: only the pair (a, b) exists. If b becomes a trigger
            // while they overlap, (b, a) is added and queued as an enter, while AddPair finds (a,
            // b) already present and queues nothing.
            if (touching && t->syncedTrigger_) {
                if (AddPair(t, o)) enters_.push_back({t, o, true});
            } else if (RemovePair(t, o)) {
                exits_.push_back({t, o, false});
            }
        }
    }

    // ---- trigger pairs: a dense list of touching (trigger, other) pairs with an index by key ----

    struct PairKey {
        // The order counts: two overlapping triggers hold two pairs, (a, b) and (b, a), each with
        // its own messages.
        const Collider* trigger;
        const Collider* other;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            const auto a = reinterpret_cast<uintptr_t>(k.trigger), b = reinterpret_cast<uintptr_t>(k.other);
            // The two addresses are mixed unequally, so that (a, b) and (b, a) don't normally
            // share a hash.
            return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6)));
        }
    };
    struct Pair {
        Collider* trigger;
        Collider* other;
        bool fresh;  // entered in this step: no stay until the next
    };

    bool AddPair(Collider* t, Collider* o) {
        // The index stored is the place the push_back below fills, so the two must stay together.
        auto [it, added] = pairIndex_.try_emplace(PairKey{t, o}, pairs_.size());
        if (!added) return false;
        pairs_.push_back({t, o, true});
        return true;
    }

    bool RemovePair(Collider* t, Collider* o) {
        auto it = pairIndex_.find(PairKey{t, o});
        if (it == pairIndex_.end()) return false;
        const size_t i = it->second;
        pairIndex_.erase(it);
        // The last pair moves into the gap and its index entry follows: of five pairs, removing
        // place 1 moves the pair at place 4 there. If the removed pair is itself the last, this
        // must be skipped, or the assignment would put the erased key back into the index.
        if (i + 1 != pairs_.size()) {
            pairs_[i] = pairs_.back();
            pairIndex_[PairKey{pairs_[i].trigger, pairs_[i].other}] = i;
        }
        pairs_.pop_back();
        return true;
    }

    void Deliver() {
        // Stay for every pair that touched before this step (enters get their own message).
        stays_.clear();
        for (Pair& p : pairs_) {
            // A pair made in this step is passed over once; clearing the flag lets it count for
            // stay from the next step.
            if (!p.fresh) stays_.push_back(p);
            p.fresh = false;
        }
        // A handler that switches a collider off changes pairs_ through Unregister, so messages
        // are sent from separate lists that it doesn't edit.
        auto enters = std::move(enters_);
        auto exits = std::move(exits_);
        enters_.clear();
        exits_.clear();
        for (const Pair& p : enters) Send(p, 0);
        for (const Pair& p : stays_) Send(p, 1);
        for (const Pair& p : exits) Send(p, 2);
    }

    // To every component of the trigger's object. Handlers may switch either collider off: each call
    // checks that both are still in the world (their memory lives until the end of the frame).
    static void Send(const Pair& p, int kind) {
        Object* o = p.trigger->gameObject();
        const auto& comps = o->components();
        // The index is checked against the current size on each pass and no iterator is held, so a
        // handler may add components to the object.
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

    bool Wanted(const Collider* c, int mask, bool triggers) const {
        // The filter reads the live trigger flag and layer, while the footprint tested beside it
        // is the synced one.
        if (!c->isActiveAndEnabled()) return false;
        if (!triggers && c->isTrigger) return false;
        return InMask(c, mask);
    }

    // Calls accept for each collider whose stored tree box meets the given box. Box2D keeps those
    // boxes larger than the footprints, so accept has to test the exact shape itself.
    template <class Accept>
    void QueryBox(const b2AABB& box, Accept&& accept) {
        struct CB {
            const b2DynamicTree* tree;
            Accept* accept;
            bool QueryCallback(int32 proxy) {
                (*accept)(static_cast<Collider*>(tree->GetUserData(proxy)));
                // Returning true keeps the tree walk going; false would end it at the first
                // collider.
                return true;
            }
        } cb{&tree_, &accept};
        tree_.Query(&cb, box);
    }

    size_t Overlap(const GroundShape& q, int mask, bool triggers, std::vector<Collider*>& out) {
        out.clear();
        SyncForQuery();
        QueryBox(Box(q), [&](Collider* c) {
            // Matches come in tree order, not by distance.
            if (Overlaps(q, c->synced_) && Wanted(c, mask, triggers)) out.push_back(c);
        });
        return out.size();
    }

    // Doesn't sync by itself: the caller must have done so, as RaycastAll does.
    std::vector<Collider*> PointQuery(float x, float z, int mask, bool triggers) {
        std::vector<Collider*> out;
        // The tiny box only gathers candidates; Contains then tests the point itself.
        QueryBox(Box({false, x, z, 0.001f, 0.001f}), [&](Collider* c) {
            if (Contains(c->synced_, x, z) && Wanted(c, mask, triggers)) out.push_back(c);
        });
        return out;
    }

    // Casts a segment along the ground plane, with world z as Box2D's y, and returns the hits
    // sorted by distance. The height y plays no part in the test and is only copied into the hit
    // points.
    std::vector<RaycastHit> PlaneRay(b2Vec2 from, b2Vec2 to, float y, int mask, bool triggers) {
        struct CB {
            PhysicsWorld* self;
            std::vector<RaycastHit> out;
            int mask;
            bool triggers;
            float len, y;
            float RayCastCallback(const b2RayCastInput& in, int32 proxy) {
                auto* c = static_cast<Collider*>(self->tree_.GetUserData(proxy));
                // The fraction goes back unchanged, so a collider that is filtered out doesn't
                // shorten the ray for those behind it.
                if (!self->Wanted(c, mask, triggers)) return in.maxFraction;
                const GroundShape& s = c->synced_;
                // Footprints are axis-aligned, so the rotation is zero.
                b2Transform xf(b2Vec2(s.x, s.z), b2Rot(0));
                b2RayCastOutput hit;
                bool ok;
                if (s.box) {
                    b2PolygonShape box;
                    box.SetAsBox(std::max(kMinExtent, s.hx), std::max(kMinExtent, s.hz));
                    box.m_radius = 0;
                    ok = box.RayCast(&hit, in, xf, 0);
                } else {
                    b2CircleShape circle;
                    circle.m_radius = std::max(kMinExtent, s.hx);
                    ok = circle.RayCast(&hit, in, xf, 0);
                }
                // Box2D reports no hit for a shape that the ray starts inside.
                if (ok) {
                    const b2Vec2 pt = in.p1 + hit.fraction * (in.p2 - in.p1);
                    // The distance is measured on the plane: on a segment 10 long, a fraction of
                    // 0.25 gives 2.5.
                    out.push_back({c, Vector3{pt.x, y, pt.y}, hit.fraction * len});
                }
                return in.maxFraction;  // keep going: collect all
            }
        } cb{this, {}, mask, triggers, (to - from).Length(), y};
        // A ray straight up has no length on the plane, and Box2D can't cast without a direction,
        // so it hits nothing.
        if (cb.len > 0) {
            b2RayCastInput in;
            in.p1 = from;
            in.p2 = to;
            in.maxFraction = 1;
            tree_.RayCast(&cb, in);
        }
        std::sort(cb.out.begin(), cb.out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
        return cb.out;
    }

private:
    b2DynamicTree tree_;
    uint64_t ignoreVersion_;
    // The start values match no real step or frame, so the first query syncs.
    uint64_t steps_ = 0, syncedStep_ = ~0ull;
    int64_t syncedFrame_ = -1;
    uint32_t stamp_ = 0;
    std::vector<Collider*> colliders_, dirty_, scratch_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Pair> pairs_;
    std::unordered_map<PairKey, size_t, PairHash> pairIndex_;
    std::vector<Pair> enters_, stays_, exits_;
};

// ---------------- components ----------------

Collider::~Collider() {
    // Catches a collider destroyed while still registered, whose pointer would otherwise stay in
    // the tree and lists. Unregister must not call WorldShape, as the derived part of the object
    // is already gone here.
    if (registered_ && gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->FindSubsystem<PhysicsWorld>()) pw->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

bool Collider::ContainsPoint(float x, float z) const {
    // Uses the transform as it is now, so the answer can differ from a query that reads the synced
    // footprint.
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
    // Running OnDisable twice does no harm, since Unregister returns at once for a collider that
    // has already left.
    OnDisable();
}

float SphereCollider::WorldRadius() const {
    Vector3 s = transform()->lossyScale();
    // A circle can't become an ellipse, so the larger scale wins: radius 0.5 at scales 2 and 3
    // gives 1.5. Absolute values keep a mirrored object's radius positive.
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
    // The offset keeps the sign of the scale, so mirroring the object moves the box to the other
    // side, while the extents stay positive. Size is a full length, hence the half: size 1 at
    // scale 3 gives a half extent of 1.5.
    return {true, p.x + center.x * s.x, p.z + center.z * s.z, std::fabs(size.x * s.x) * 0.5f,
            std::fabs(size.z * s.z) * 0.5f};
}

void Rigidbody::MovePosition(Vector3 p) {
    // The transform changes at once, but trigger contacts follow only in the next fixed step.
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
    // Null without a current world or before it has physics; the queries then come back empty.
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
    // True for rays that fall more steeply than 45 degrees: direction (0, -2, 1) takes this path,
    // (0, -1, 2) is cast along the plane.
    if (d.y < 0 && -d.y > horiz) {
        // Top-down ray: where it meets the ground plane, nearest (highest) collider first.
        float t = -ray.origin.y / d.y;
        float gx = ray.origin.x + d.x * t, gz = ray.origin.z + d.z * t;
        for (Collider* c : pw->PointQuery(gx, gz, layerMask, queryTriggers)) {
            float y = c->transform()->position().y;
            // Distance along the ray down to the height of the collider's transform. From height
            // 10 with d.y at -0.8, a collider at height 2 is 10 away and one at height 0 is 12.5
            // away, so the higher one sorts first.
            float dist = (ray.origin.y - y) / -d.y;
            if (dist <= maxDistance) hits.push_back({c, Vector3{gx, y, gz}, dist});
        }
        std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    } else {
        // The cast ends at 10000 units even when maxDistance is left at its far larger default.
        Vector3 end = ray.origin + d * std::min(maxDistance, 1e4f);
        hits = pw->PlaneRay(b2Vec2(ray.origin.x, ray.origin.z), b2Vec2(end.x, end.z), ray.origin.y, layerMask,
                            queryTriggers);
    }
    // Cut only after sorting, so the nearest hits are the ones kept; Raycast relies on this when
    // it asks for one.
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
    // Written as a negated comparison so that NaN is turned away along with negative sizes.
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
    // Moved colliders are only marked dirty here; their enter and exit messages wait for the next
    // fixed step.
    if (PhysicsWorld* pw = Current()) pw->SyncAll();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Both rows are written to keep the table symmetric, as LayersTouch reads just one of them.
    if (ignore) {
        g_ignore[a] |= 1u << b;
        g_ignore[b] |= 1u << a;
    } else {
        g_ignore[a] &= ~(1u << b);
        g_ignore[b] &= ~(1u << a);
    }
    // Has each world refilter at its next sync; contacts between layers that are now ignored then
    // end with an exit message in the following step.
    ++g_ignoreVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !LayersTouch(a, b);
}

void Physics::Attach(World& world) {
    world.GetSubsystem<PhysicsWorld>();
}

}  // namespace engine
