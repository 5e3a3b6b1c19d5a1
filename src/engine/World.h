#pragma once
// The scene: owns every object, runs the lifecycle, the frame step, routines and named calls.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world objects are created in. One at a time; set by constructing a World.
    static World* Current() { return current_; }

    // While building, creation hooks are held back; EndBuild then runs every creation hook (and
    // enable hook) before any start hook can run.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return building_; }

    // Advances one frame by the given real duration in seconds.
    void Tick(float unscaledDt);

    // Systems that step with the fixed step (physics) or each frame around updates.
    using Hook = std::function<void(float dt)>;
    int AddFixedStepHook(Hook h);   // after FixedUpdate, with the fixed step
    int AddPreUpdateHook(Hook h);   // before Start/Update (input already read)
    int AddPostLateHook(Hook h);    // after LateUpdate and destruction
    void RemoveHook(int id);

    // First component of type T on an active object, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (c && !c->destroyed_ && c->object_->activeInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->object_->activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Object by exact path of names from a root ("Root/Child").
    Object* Find(std::string_view path) const;
    const std::vector<Object*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // Routine scheduler.
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(uint64_t id);
    void StopAllRoutines(const Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    size_t RunningRoutineCount() const;

    // Per-world services (physics, navigation...), created on first use, destroyed after the objects.
    template <class T>
    T& GetSubsystem() {
        auto& slot = subsystems_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }
    template <class T>
    T* FindSubsystem() const {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Named calls.
    void AddInvoke(Component* owner, const std::string& name, float delay, float period,
                   std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

private:
    friend class Object;
    friend class Component;
    friend class Routine;
    friend class Transform;

    Object* NewObject(std::string name, Transform* parent);
    void RegisterComponent(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void QueueDestroy(Object* o, double at);
    void QueueDestroy(Component* c);
    void ProcessDestroy();
    void DestroyNow(Object* o);
    void RunRoutines();
    void RunInvokes();
    void ResumeRoutine(size_t index);

    std::map<std::type_index, std::shared_ptr<void>> subsystems_;
    static inline World* current_ = nullptr;
    World* previous_ = nullptr;
    bool building_ = false;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingAwake_;
    struct PendingDestroy {
        Ref<Object> obj;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;

    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine::Handle h;
        int64_t frame;  // frame in which it last suspended
        uint64_t parent = 0;
        bool stopped = false;
    };
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;

    struct InvokeEntry {
        Component* owner;
        std::string name;
        double next;
        float period;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;

    struct HookEntry {
        int id;
        Hook fn;
    };
    std::vector<HookEntry> fixedHooks_, preUpdateHooks_, postLateHooks_;
    int nextHookId_ = 1;
    double fixedAccumulator_ = 0;
    bool ticking_ = false;
};

}  // namespace engine
