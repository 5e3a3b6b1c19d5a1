/*
 * Keeps the scene tree, its world-space transforms and the active state and messages of the
 * components on it. World values are not cached: they are worked out from local ones by walking up
 * the parents at each call. A parent change or SetActive ends in RefreshActive, which first
 * settles the active flags of the whole subtree and then has the world run hooks for what changed.
 * Child lists are tidied lazily, so readers go through Kids() before they trust an index.
 * Scheduling, activation and destruction are handed to World, which shares the private state of
 * these classes.
 */
#include "engine/Object.h"

#include <algorithm>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

// ---------------- Transform ----------------

// Quaternion * Vector3 with the same operations in the same order, inlined here: it runs once per
// ancestor for every world position asked for, many times a battle frame.
static inline Vector3 Rotate(const Quaternion& q, Vector3 v) {
    // Assumes a unit quaternion. A quarter turn about z has u = (0, 0, 0.707) and w = 0.707: for v
    // = (1, 0, 0), t is (0, 1.414, 0), and the sum (1, 0, 0) + (0, 1, 0) + (-1, 0, 0) gives (0, 1,
    // 0).
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// Divides per axis, giving 0 where the divisor is practically zero, so a flattened axis yields no
// infinity or NaN: (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
static Vector3 SafeDiv(Vector3 a, Vector3 s) {
    auto d = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.f : x / y; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}

// Scale, then rotation, then offset, one level at a time up to the root. InverseTransformPoint
// undoes exactly this order, so the two must change together.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition_ + Rotate(localRotation_, Vector3::Scale(localScale_, local));
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Recurses first, so the root's transform is undone before this one's. On an axis scaled to zero
// the original coordinate is lost and comes back as 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDiv(Rotate(localRotation_.inverse(), p - localPosition_), localScale_);
}

// An object's own rotation and scale do not move its origin, so the walk starts at the parent.
Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Solves parent * local = q for local; the inverse has to stand on the left because quaternion
// products do not commute.
void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? parent_->rotation().inverse() * q : q;
}

// A plain product per axis that leaves rotation out, so under a rotated parent with uneven scale
// it only approximates the true shape.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // A cycle would make every upward walk, such as position() or root(), run forever.
    if (p && (p == this || p->IsChildOf(this))) {
        Log::Error("SetParent: {} cannot become a child of its own descendant", owner_->name);
        return;
    }
    if (p && p->owner_->destroyed_) {
        Log::Error("SetParent: {} cannot move under the destroyed {}", owner_->name, p->owner_->name);
        return;
    }
    // Taken before the links change, since all three are computed through the current parent.
    Vector3 wp = position(), ws = lossyScale();
    Quaternion wr = rotation();
    World* w = owner_->world();
    // An object is listed in exactly one place, its parent's children or the world's roots, so it
    // leaves the old list before it enters the new one.
    if (parent_) {
        parent_->DropChild(this);
    } else if (w) {
        w->RemoveRoot(owner_);
    }
    parent_ = p;
    if (p)
        p->AddChild(this);
    else if (w)
        w->roots_.push_back(owner_);
    if (worldPositionStays) {
        // These setters convert through parent_, so they need the new link in place. A world scale
        // of 2 under a parent of scale 4 becomes a local 0.5.
        SetRotation(wr);
        localScale_ = p ? SafeDiv(ws, p->lossyScale()) : ws;
        SetPosition(wp);
    }
    // Runs last, because hooks called from here may read the transform or move the object again.
    owner_->RefreshActive();
}

// Const because reads trigger it; the list and its counter are mutable. It moves entries, so it
// must not run while someone iterates over children_.
void Transform::Tidy() const {
    std::erase(children_, nullptr);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->slot_ = static_cast<uint32_t>(i);
    staleChildren_ = 0;
}

void Transform::AddChild(Transform* c) {
    c->slot_ = static_cast<uint32_t>(children_.size());
    children_.push_back(c);
}

// Leaves a null in place of the child, so the siblings' slot_ values stay correct without
// renumbering.
void Transform::DropChild(Transform* c) {
    if (c->slot_ < children_.size() && children_[c->slot_] == c) {
        children_[c->slot_] = nullptr;
        ++staleChildren_;
        return;
    }
    std::erase(children_, c);  // not where it was last filed: close up the slow way
    Tidy();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        World* w = owner_->world();
        if (!w) return 0;
        auto it = std::find(w->roots_.begin(), w->roots_.end(), owner_);
        return static_cast<int>(it - w->roots_.begin());
    }
    // Closes gaps first so that slot_ is the true position: with A gone from [A, B, C], C's slot
    // drops from 2 to 1.
    parent_->Kids();
    return static_cast<int>(slot_);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->Kids();
    auto& list = parent_->children_;
    list.erase(list.begin() + slot_);
    // Clamped after the removal, so index counts places among the other siblings. Moving A to 2 in
    // [A, B, C] leaves [B, C] and then gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    parent_->Tidy();
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    parent_->DropChild(this);
    parent_->AddChild(this);
}

// Takes the first living child that matches at each step and never backtracks: if two children are
// called "a" and only the second holds "b", "a/b" gives null. An empty path returns this
// transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->Kids())
            if (!c->owner_->IsDestroyed() && c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// ---------------- Component ----------------

Component::~Component() = default;

Transform* Component::transform() const {
    return object_->transform();
}
const std::string& Component::name() const {
    return object_->name;
}

const char* Component::TypeName() const {
    return typeid(*this).name();
}

bool Component::isActiveAndEnabled() const {
    return object_ && !destroyed_ && enabled_ && object_->activeInHierarchy_;
}

// While the world is building or the object is inactive only the flag is stored, and no hook runs
// from here.
void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!object_ || !object_->world_ || object_->world_->Building()) return;
    if (!object_->activeInHierarchy()) return;
    if (e)
        object_->world_->ActivateComponent(this);
    else if (enabledCalled_) {
        // Cleared before the hook, so an OnDisable that toggles the component again does not get a
        // second OnDisable for the same OnEnable.
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::RegisterMessage(const std::string& name, std::function<void()> fn) {
    StoreMessage(name, std::move(fn), nullptr);
}

// Overwrites both functions of an existing entry, so a name holds either a plain or a value
// handler and the latest registration wins.
void Component::StoreMessage(const std::string& name, std::function<void()> fn,
                             std::function<bool(const std::any&)> withValue) {
    for (auto& m : messages_)
        if (m.name == name) {
            m.fn = std::move(fn);
            m.withValue = std::move(withValue);
            return;
        }
    messages_.push_back({name, std::move(fn), std::move(withValue)});
}

bool Component::HandleMessage(const std::string& name) {
    for (auto& m : messages_)
        if (m.name == name) {
            if (m.fn) {
                auto fn = m.fn;  // the handler may register another under its own name
                fn();
                return true;
            }
            if (m.withValue)
                Log::Warning("message \"{}\" on {} needs a value", name, object_ ? object_->name : "?");
            return false;
        }
    return false;
}

bool Component::HandleMessage(const std::string& name, const std::any& value) {
    for (auto& m : messages_)
        if (m.name == name) {
            if (m.withValue) {
                // Copied because the handler may register messages, which can replace this
                // function or reallocate the list while it runs.
                auto fn = m.withValue;
                if (fn(value)) return true;
                Log::Warning("message \"{}\" on {}: the value does not fit the handler", name,
                             object_ ? object_->name : "?");
                return false;
            }
            if (!m.fn) return false;
            auto fn = m.fn;
            fn();
            return true;
        }
    return false;
}

bool Component::HasMessage(const std::string& name) const {
    return std::any_of(messages_.begin(), messages_.end(), [&](const Message& m) { return m.name == name; });
}

void Component::Invoke(const std::string& name, float delay) {
    InvokeRepeating(name, delay, -1.f);
}
void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    InvokeRepeating(name, delay, -1.f, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delay, float period) {
    InvokeRepeating(name, delay, period, nullptr);
}
// Needs an object that is active and not in teardown; otherwise the call is dropped with a
// warning, or silently when there is no world.
void Component::InvokeRepeating(const std::string& name, float delay, float period,
                                std::function<void()> fn) {
    if (!object_ || !object_->world_) return;
    if (IsDestroying() || object_->dying_) {
        Log::Warning("Invoke \"{}\" on {} ignored: it is being destroyed", name, object_->name);
        return;
    }
    if (!object_->activeInHierarchy_) {
        Log::Warning("Invoke \"{}\" on inactive object {} ignored", name, object_->name);
        return;
    }
    object_->world_->AddInvoke(this, name, delay, period, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    // The count lets components without pending calls skip the world's search.
    if (invokeCount_ > 0 && object_ && object_->world_) object_->world_->CancelInvoke(this, &name);
}
void Component::CancelInvoke() {
    if (invokeCount_ > 0 && object_ && object_->world_) object_->world_->CancelInvoke(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return invokeCount_ > 0 && object_ && object_->world_ && object_->world_->IsInvoking(this, name);
}

// ---------------- Object ----------------

Object::Object(World* w, std::string n) : name(std::move(n)), world_(w), transform_(this) {}

namespace detail {
namespace {
std::vector<std::unique_ptr<ComponentType>>& Types() {
    // A local static is built on first use, so types may register during static initialisation.
    // Entries are held by pointer because TypeOf keeps the address for good while the vector
    // grows.
    static std::vector<std::unique_ptr<ComponentType>> v;
    return v;
}
uint32_t g_queries = 0;
}  // namespace
ComponentType* NewComponentType(const char* name) {
    auto& v = Types();
    v.push_back(std::make_unique<ComponentType>());
    // The id is the index in this list, which ComponentTypeById relies on; entries must not be
    // removed or reordered.
    v.back()->id = static_cast<uint32_t>(v.size() - 1);
    v.back()->name = name;
    return v.back().get();
}
ComponentType* ComponentTypeById(uint32_t id) {
    return id < Types().size() ? Types()[id].get() : nullptr;
}
uint32_t ComponentTypeCount() {
    return static_cast<uint32_t>(Types().size());
}
// Numbered from 0 without gaps, since the id indexes each class's isA table.
uint32_t NewQueryId() {
    return g_queries++;
}
}  // namespace detail

Object::~Object() = default;

Object* Object::Create(std::string name, Transform* parent) {
    World* w = World::Current();
    if (!w) {
        Log::Error("Object::Create(\"{}\") without a world", name);
        return nullptr;
    }
    return w->NewObject(std::move(name), parent);
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->destroyed_ || obj->dying_ || !obj->world_) return;
    // A negative delay counts as none. At time 10 a delay of 2 queues destruction for 12.
    obj->world_->QueueDestroy(obj, obj->world_->clock_.time + std::max(0.f, delay));
}

void Object::Destroy(Component* c) {
    if (!c || c->destroyed_ || c->dying_ || !c->object_ || !c->object_->world_) return;
    c->object_->world_->QueueDestroy(c);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void Object::RefreshActive() {
    // Read before collecting overwrites it. Everything collected flips the same way as this
    // object, so one value describes the whole batch.
    const bool was = activeInHierarchy_;
    std::vector<Ref<Object>> changed;
    CollectActiveChange(changed);
    if (changed.empty()) return;
    PropagateActivation(!was, changed);
}

// Sets flags from parent to child and stops at an object whose state stays the same, as nothing
// below it can change then. A child switched off itself stays inactive when its parent is
// activated.
void Object::CollectActiveChange(std::vector<Ref<Object>>& changed) {
    const Transform* p = transform_.parent_;
    const bool now = activeSelf_ && (!p || p->owner_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.emplace_back(this);
    for (Transform* c : transform_.Kids()) c->owner_->CollectActiveChange(changed);
}

void Object::PropagateActivation(bool nowActive, std::vector<Ref<Object>>& changed) {
    if (!world_ || world_->Building()) return;
    // Hooks may change the hierarchy again: each object is visited only while it still has the state
    // this change gave it.
    for (auto& ref : changed) {
        Object* o = ref.get();
        if (!o || o->activeInHierarchy_ != nowActive) continue;
        // By index with the size read anew, because a hook may add components and invalidate
        // iterators.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (nowActive)
                world_->ActivateComponent(c);
            else
                world_->DeactivateComponent(c);
        }
    }
}

Component* Object::AttachComponent(std::unique_ptr<Component> c, detail::ComponentType* type,
                                   uint8_t phases) {
    Component* raw = c.get();
    // Filled in before registration, so the world receives a component that already knows its
    // object, class and phases.
    raw->object_ = this;
    raw->type_ = type;
    raw->phases_ = phases;
    components_.push_back(std::move(c));
    if (world_) world_->RegisterComponent(raw);
    return raw;
}

bool Object::SendMessage(const std::string& msg) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // The |= does not short-circuit, so later components still hear the message after one has
        // handled it.
        if (!c->destroyed_) any |= c->HandleMessage(msg);
    }
    return any;
}

bool Object::SendMessage(const std::string& msg, const std::any& value) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_) any |= c->HandleMessage(msg, value);
    }
    return any;
}

bool Object::BroadcastMessage(const std::string& msg, bool includeInactive) {
    return BroadcastAny(msg, nullptr, includeInactive);
}

bool Object::BroadcastAny(const std::string& msg, const std::any* value, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return false;
    bool any = value ? SendMessage(msg, *value) : SendMessage(msg);
    // A snapshot of weak references: handlers may re-parent or destroy children during the loop,
    // and those gone by their turn are skipped.
    std::vector<Ref<Object>> kids;
    for (Transform* t : transform_.Kids()) kids.emplace_back(t->owner_);
    for (auto& k : kids)
        if (k) any |= k->BroadcastAny(msg, value, includeInactive);
    return any;
}

void Object::NextGeneration() {
    token_.NextGeneration();
    for (auto& c : components_) c->token_.NextGeneration();
    for (Transform* t : transform_.Kids()) t->owner_->NextGeneration();
}

Object* Object::Instantiate(const Object& tmpl, Transform* parent) {
    if (!tmpl.builder_) {
        Log::Error("Instantiate: {} is not a template", tmpl.name);
        return nullptr;
    }
    Object* o = tmpl.builder_(parent);
    // Covers a builder that did not use the parent it was given; passing false keeps the local
    // values the builder set.
    if (o && parent && o->transform()->parent() != parent) o->transform()->SetParent(parent, false);
    return o;
}

std::string Object::Path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

}  // namespace engine
