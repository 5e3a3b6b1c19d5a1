#pragma once
// Scene objects, their transforms and components.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Object;
class Component;
class World;
class Collider;

namespace detail {
// The value of a one-argument message as the handler's type: the exact type, any arithmetic type for
// an arithmetic parameter, a C string for a std::string; nothing when it does not fit.
template <class A>
std::optional<A> MessageValue(const std::any& v) {
    if constexpr (std::is_same_v<A, std::any>) {
        return v;
    } else {
        if (const A* p = std::any_cast<A>(&v)) return *p;
        if constexpr (std::is_arithmetic_v<A>) {
            if (auto* p = std::any_cast<int>(&v)) return static_cast<A>(*p);
            if (auto* p = std::any_cast<float>(&v)) return static_cast<A>(*p);
            if (auto* p = std::any_cast<double>(&v)) return static_cast<A>(*p);
            if (auto* p = std::any_cast<int64_t>(&v)) return static_cast<A>(*p);
            if (auto* p = std::any_cast<uint32_t>(&v)) return static_cast<A>(*p);
            if (auto* p = std::any_cast<uint64_t>(&v)) return static_cast<A>(*p);
        }
        if constexpr (std::is_same_v<A, std::string>) {
            if (auto* p = std::any_cast<const char*>(&v)) return std::string(*p ? *p : "");
        }
        return std::nullopt;
    }
}

// One per concrete component class: a dense id (the world keeps one list per id) and, per queried type,
// whether this class is one (found once with dynamic_cast, then read from here).
struct ComponentType {
    uint32_t id = 0;
    const char* name = "";
    std::vector<int8_t> isA;  // by query id: -1 not known yet, 0 no, 1 yes
};
ComponentType* NewComponentType(const char* name);
ComponentType* ComponentTypeById(uint32_t id);
uint32_t ComponentTypeCount();
uint32_t NewQueryId();
template <class T>
ComponentType* TypeOf() {
    static ComponentType* const t = NewComponentType(typeid(T).name());
    return t;
}
template <class T>
uint32_t QueryId() {
    static const uint32_t id = NewQueryId();
    return id;
}
// The per-frame phases a component class takes part in (it overrides the hook).
inline constexpr uint8_t kPhaseUpdate = 1, kPhaseLateUpdate = 2, kPhaseFixedUpdate = 4;
// What `ct` says about being a T: -1 unknown.
template <class T>
int KnownIsA(const ComponentType* ct) {
    const uint32_t q = QueryId<T>();
    return q < ct->isA.size() ? ct->isA[q] : -1;
}
}  // namespace detail

class Transform {
public:
    explicit Transform(Object* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object* gameObject() const { return owner_; }
    Object& object() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 d) { SetPosition(position() + d); }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(Kids().size()); }
    Transform* GetChild(int i) const { return Kids().at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return Kids(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Finds a descendant by a '/'-separated path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* t) const;
    Transform* root();

private:
    friend class Object;
    friend class World;
    // Children in order. A child that leaves only clears its slot; the list closes up on the next
    // read, so many children leaving one parent in a frame (pooling, destruction) cost one pass.
    const std::vector<Transform*>& Kids() const {
        if (staleChildren_) Tidy();
        return children_;
    }
    void Tidy() const;
    void AddChild(Transform* c);
    void DropChild(Transform* c);
    Object* owner_;
    Transform* parent_ = nullptr;
    mutable std::vector<Transform*> children_;
    mutable uint32_t staleChildren_ = 0;
    uint32_t slot_ = 0;  // index in the parent's list
    Vector3 localPosition_{};
    Vector3 localScale_{1, 1, 1};
    Quaternion localRotation_{};
};

// Base of every behaviour attached to an object.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object* gameObject() const { return object_; }
    Object& object() const { return *object_; }
    Transform* transform() const;
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Active object and enabled component.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Named message handlers (SendMessage / BroadcastMessage / Invoke by name). A handler without a
    // parameter also hears messages sent with a value; a handler with one
    // (RegisterMessage<float>("TakeDamage", [this](float d) { ... })) needs a value that fits its type
    // (see detail::MessageValue) and is skipped with a warning otherwise. One handler per name.
    void RegisterMessage(const std::string& name, std::function<void()> fn);
    template <class A>
    void RegisterMessage(const std::string& name, std::function<void(A)> fn);
    bool HandleMessage(const std::string& name);
    bool HandleMessage(const std::string& name, const std::any& value);
    bool HasMessage(const std::string& name) const;

    // Named delayed and repeating calls on scaled time, run via the registered message of that name
    // unless a function is given. Stopped when the object is deactivated or destroyed.
    void Invoke(const std::string& name, float delay);
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float period);
    void InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Trigger contacts, delivered to the components of a trigger collider's object (physics step).
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    const AliveToken& Token() const { return token_; }
    bool Awoken() const { return awoken_; }
    bool Started() const { return started_; }
    // Destroyed, or its teardown (OnDisable/OnDestroy on destruction) has begun: takes no new routines
    // or named calls.
    bool IsDestroying() const { return dying_ || destroyed_; }
    const char* TypeName() const;

protected:
    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class World;
    template <class T>
    friend T* ComponentCast(Component* c);
    // Phases T's class overrides. A hook not overridden names Component's own (reachable here); one
    // overridden, or hidden from us, counts as taking part.
    template <class T>
    static constexpr uint8_t PhasesOf() {
        uint8_t m = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
            m |= detail::kPhaseUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
            m |= detail::kPhaseLateUpdate;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
                      })
            m |= detail::kPhaseFixedUpdate;
        return m;
    }
    Object* object_ = nullptr;
    detail::ComponentType* type_ = nullptr;
    uint64_t seq_ = 0;  // creation order within the world
    uint8_t phases_ = detail::kPhaseUpdate | detail::kPhaseLateUpdate | detail::kPhaseFixedUpdate;
    bool dying_ = false;
    bool startQueued_ = false;
    int invokeCount_ = 0;
    std::vector<uint64_t> routineIds_;  // its running routines
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    struct Message {
        std::string name;
        std::function<void()> fn;
        // Set for a handler with a parameter: runs it when the value fits, else returns false.
        std::function<bool(const std::any&)> withValue;
    };
    void StoreMessage(const std::string& name, std::function<void()> fn,
                      std::function<bool(const std::any&)> withValue);
    std::vector<Message> messages_;
    AliveToken token_;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    // Creates an object in the current world, optionally under a parent (local position zero).
    static Object* Create(std::string name, Transform* parent = nullptr);
    // Destroys the object and its subtree at the end of this frame, or after a delay in scaled seconds.
    static void Destroy(Object* obj, float delay = 0.f);
    static void Destroy(Component* c);

    std::string name;
    int layer = 0;
    std::string tag;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    World* world() const { return world_; }
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent (kept up to date on SetActive and SetParent).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the handler of that name on every component of this object (Send) or of its subtree
    // (Broadcast). Returns whether any handler ran.
    bool SendMessage(const std::string& msg);
    bool BroadcastMessage(const std::string& msg, bool includeInactive = true);
    // The same with one value (damage, an event's data). A bool value must be wrapped in std::any
    // for Broadcast, where a plain bool is the includeInactive flag.
    bool SendMessage(const std::string& msg, const std::any& value);
    template <class V>
    requires(!std::is_same_v<std::decay_t<V>, bool>) bool BroadcastMessage(const std::string& msg, V&& value,
                                                                           bool includeInactive = true) {
        const std::any v(std::forward<V>(value));
        return BroadcastAny(msg, &v, includeInactive);
    }

    // Templates: an object with a builder is a template; Instantiate builds a fresh copy of it.
    using Builder = std::function<Object*(Transform* parent)>;
    void SetBuilder(Builder b) { builder_ = std::move(b); }
    bool IsTemplate() const { return static_cast<bool>(builder_); }
    static Object* Instantiate(const Object& tmpl, Transform* parent);

    const AliveToken& Token() const { return token_; }
    // Which life of a pooled object this is. NextGeneration starts a new one for the object, its
    // components and its subtree: Handles taken before read as null from then on.
    uint32_t generation() const { return token_.Generation(); }
    void NextGeneration();
    // Path of names from the root, joined by '/'.
    std::string Path() const;

private:
    friend class World;
    friend class Component;
    friend class Transform;
    explicit Object(World* w, std::string n);
    Component* AttachComponent(std::unique_ptr<Component> c, detail::ComponentType* type, uint8_t phases);
    // Recomputes activeInHierarchy for the subtree after a change at this object; runs enable or
    // disable hooks of what changed.
    void RefreshActive();
    void CollectActiveChange(std::vector<Ref<Object>>& changed);
    void PropagateActivation(bool nowActive, std::vector<Ref<Object>>& changed);
    bool BroadcastAny(const std::string& msg, const std::any* value, bool includeInactive);

    World* world_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dying_ = false;  // teardown begun
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    Builder builder_;
    AliveToken token_;
};

// ---- template definitions ----

// c as a T, or null. The answer per component class is found once with dynamic_cast and kept.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        detail::ComponentType* ct = c->type_;
        if (!ct) return dynamic_cast<T*>(c);
        const uint32_t q = detail::QueryId<T>();
        if (q >= ct->isA.size()) ct->isA.resize(q + 1, -1);
        if (ct->isA[q] < 0) ct->isA[q] = dynamic_cast<T*>(c) ? 1 : 0;
        if (!ct->isA[q]) return nullptr;
        if constexpr (requires { static_cast<T*>(c); })
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
}

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AttachComponent(std::move(c), detail::TypeOf<T>(), Component::PhasesOf<T>()));
}

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.Kids())
        if (auto* t = ch->owner_->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::function<void(const Object*)> walk = [&](const Object* o) {
        if (!includeInactive && !o->activeInHierarchy()) return;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
        for (Transform* ch : o->transform_.Kids()) walk(ch->owner_);
    };
    walk(this);
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (auto* c = t->owner_->GetComponent<T>()) return c;
    return nullptr;
}

template <class A>
void Component::RegisterMessage(const std::string& name, std::function<void(A)> fn) {
    using V = std::decay_t<A>;
    StoreMessage(name, nullptr, [fn = std::move(fn)](const std::any& v) {
        std::optional<V> arg = detail::MessageValue<V>(v);
        if (!arg) return false;
        fn(*arg);
        return true;
    });
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

}  // namespace engine
