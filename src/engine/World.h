#pragma once
// The scene: owns every object, runs the lifecycle, the frame step, routines and named calls.
//
// Lifetime: nothing the world keeps can outlive its target. Destruction is marked during the frame
// (teardown hooks run at the frame's end) and every list is compacted once afterwards, before any
// memory is freed. The update lists hold only the components whose class overrides that hook; the
// per-type lists answer FindObject(s)OfType without walking every component.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world objects are created in: the newest living world, or the one running its Tick. When
    // a world ends, the newest of those still alive becomes current again.
    static World* Current() { return current_; }

    // While building, creation hooks are held back; EndBuild then runs every creation hook (and
    // enable hook) before any start hook can run.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return building_; }

    // Advances one frame by the given real duration in seconds.
    void Tick(float unscaledDt);
    // This world's clock (what Time reads while the world is current).
    const Clock& clock() const { return clock_; }

    // Systems that step with the fixed step (physics) or each frame around updates. A hook given an
    // owner is dropped once the owner is destroyed. Hooks may add or remove hooks (their own
    // included) while they run: a hook added runs from the next pass, one removed does not run again.
    using Hook = std::function<void(float dt)>;
    int AddFixedStepHook(Hook h, const Component* owner = nullptr);  // after FixedUpdate, with the fixed step
    int AddPreUpdateHook(Hook h,
                         const Component* owner = nullptr);  // before Start/Update (input already read)
    int AddPostLateHook(Hook h, const Component* owner = nullptr);  // after LateUpdate and destruction
    void RemoveHook(int id);

    // First component of type T on an active object, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        Component* best = nullptr;
        for (uint32_t t : MatchingTypes<T>())
            for (Component* c : buckets_[t])
                if (!c->destroyed_ && c->object_->activeInHierarchy_) {
                    if (!best || c->seq_ < best->seq_) best = c;
                    break;
                }
        return best ? ComponentCast<T>(best) : nullptr;
    }
    // Every component of type T (on active objects unless includeInactive), in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Component*> found;
        int lists = 0;
        for (uint32_t t : MatchingTypes<T>()) {
            const size_t before = found.size();
            for (Component* c : buckets_[t])
                if (!c->destroyed_ && (includeInactive || c->object_->activeInHierarchy_)) found.push_back(c);
            lists += found.size() > before;
        }
        if (lists > 1)
            std::sort(found.begin(), found.end(),
                      [](Component* a, Component* b) { return a->seq_ < b->seq_; });
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(ComponentCast<T>(c));
        return out;
    }
    // Object by exact path of names from a root ("Root/Child").
    Object* Find(std::string_view path) const;
    const std::vector<Object*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // Routine scheduler. Waiting routines cost nothing until due: timed waits sit in time-ordered
    // queues, next-frame waits in a list; only WaitUntil/WaitWhile predicates are asked every frame.
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(uint64_t id);
    void StopAllRoutines(const Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    size_t RunningRoutineCount() const { return runningRoutines_; }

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
    void TearDown(Object* o);
    void TearDownComponent(Component* c);
    void MarkDying(Object* o);
    void Compact();
    void RemoveRoot(Object* o);
    void RunStarts();
    void RunRoutines();
    void RunInvokes();
    void MakeCurrent();

    // ---- per-type lists ----
    struct Query {
        std::vector<uint32_t> types;    // component classes that are a T
        uint32_t scanned = 0;           // classes looked at so far
        std::vector<uint32_t> unknown;  // classes not yet seen alive (nothing to ask yet)
    };
    // The component classes that are a T (known for the classes seen alive so far).
    template <class T>
    const std::vector<uint32_t>& MatchingTypes() const {
        const uint32_t qid = detail::QueryId<T>();
        if (qid >= queries_.size()) queries_.resize(qid + 1);
        Query& q = queries_[qid];
        auto test = [&](uint32_t t) -> int {
            if (int known = detail::KnownIsA<T>(detail::ComponentTypeById(t)); known >= 0) return known;
            for (Component* c : buckets_[t])
                if (!c->destroyed_) return ComponentCast<T>(c) ? 1 : 0;
            return -1;
        };
        for (size_t i = 0; i < q.unknown.size();) {
            const int r = test(q.unknown[i]);
            if (r < 0) {
                ++i;
                continue;
            }
            if (r) q.types.push_back(q.unknown[i]);
            q.unknown[i] = q.unknown.back();
            q.unknown.pop_back();
        }
        for (; q.scanned < buckets_.size(); ++q.scanned) {
            const int r = test(q.scanned);
            if (r < 0)
                q.unknown.push_back(q.scanned);
            else if (r)
                q.types.push_back(q.scanned);
        }
        return q.types;
    }
    std::vector<std::vector<Component*>> buckets_;  // by component class id, in creation order
    std::vector<bool> bucketDirty_;
    mutable std::vector<Query> queries_;

    std::map<std::type_index, std::shared_ptr<void>> subsystems_;
    static inline World* current_ = nullptr;
    static inline std::vector<World*> alive_;
    Clock clock_;
    bool building_ = false;
    uint64_t nextSeq_ = 1;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    // Components whose class overrides the hook, in creation order.
    std::vector<Component*> updateList_, lateList_, fixedList_;
    bool updateDirty_ = false, lateDirty_ = false, fixedDirty_ = false;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> startQueue_;
    struct PendingDestroy {
        Ref<Object> obj;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // Torn down this frame, freed at compaction.
    std::vector<Object*> doomedObjects_;
    std::vector<Component*> doomedComponents_;

    // ---- routines ----
    struct RoutineEntry {
        Component* owner = nullptr;  // stopped before the owner is freed
        Routine::Handle h;
        int64_t frame = 0;    // frame in which it last suspended
        uint64_t parent = 0;  // routine waiting for this one to end
        bool stopped = false;
    };
    struct Timed {
        double at;
        uint64_t id;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : id > o.id; }
    };
    using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;
    void ResumeRoutine(uint64_t id);
    void Suspended(uint64_t id);  // files a routine under what it now waits for
    void EndRoutine(uint64_t id);
    void FreeStoppedRoutines();
    RoutineEntry* FindRoutine(uint64_t id);
    std::unordered_map<uint64_t, RoutineEntry> routines_;
    std::vector<uint64_t> nextFrame_;  // next-frame waits, and parents whose child ended
    std::vector<uint64_t> polled_;     // WaitUntil / WaitWhile
    TimedQueue scaledWaits_, realtimeWaits_;
    size_t staleTimed_ = 0;                  // stopped routines still in a timed queue
    std::vector<uint64_t> stoppedRoutines_;  // frames to free when no routine is running
    uint64_t nextRoutineId_ = 1;
    size_t runningRoutines_ = 0;
    int resumeDepth_ = 0;

    // ---- named calls ----
    struct InvokeEntry {
        Component* owner;
        std::string name;
        double next;
        float period;  // < 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;
    double nextInvokeAt_ = 0;
    bool runningInvokes_ = false;

    // ---- hooks ----
    struct HookEntry {
        int id;
        Hook fn;
        Ref<Component> owner;
        bool owned = false;
        bool removed = false;
    };
    // Deques: adding a hook while another runs moves nothing.
    int AddHook(std::deque<HookEntry>& list, Hook h, const Component* owner);
    void RunHooks(std::deque<HookEntry>& list, float dt);
    std::deque<HookEntry> fixedHooks_, preUpdateHooks_, postLateHooks_;
    int nextHookId_ = 1;
    int hookDepth_ = 0;
    bool hooksDirty_ = false;
    bool ticking_ = false;
};

}  // namespace engine
