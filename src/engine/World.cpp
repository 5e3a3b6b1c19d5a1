#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    time_ = unscaledTime_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inFixed_ = false;
}

World::World() : previous_(current_) {
    current_ = this;
    Time::Reset();
}

World::~World() {
    // Tear down: disable and destroy every object, roots last to first.
    for (auto& e : routines_)
        if (e.h) e.h.destroy();
    routines_.clear();
    invokes_.clear();
    std::vector<Object*> roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
    objects_.clear();
    if (current_ == this) current_ = previous_;
}

void World::BeginBuild() { building_ = true; }

void World::EndBuild() {
    building_ = false;
    // Creation hooks of every active component first (each followed by its enable hook, as the
    // engine would on scene load); start hooks only run with the first frame.
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        if (!c->destroyed_ && c->object_->activeInHierarchy()) ActivateComponent(c);
    }
}

Object* World::NewObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<Object>(new Object(this, std::move(name))));
    Object* o = objects_.back().get();
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
    } else {
        roots_.push_back(o);
    }
    return o;
}

void World::RegisterComponent(Component* c) {
    components_.push_back(c);
    if (building_) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->object_->activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
    if (c->destroyed_) return;
    Ref<Component> ref(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!ref || c->destroyed_) return;
    }
    if (c->enabled_ && !c->enabledCalled_ && c->object_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void World::DeactivateComponent(Component* c) {
    StopAllRoutines(c);
    CancelInvoke(c, nullptr);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::QueueDestroy(Object* o, double at) { destroyQueue_.push_back({Ref<Object>(o), at}); }

void World::QueueDestroy(Component* c) {
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) == componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(c);
}

void World::ProcessDestroy() {
    double now = Time::timeAsDouble();
    std::vector<Ref<Object>> due;
    for (auto& d : destroyQueue_)
        if (d.obj && d.at <= now + 1e-9) due.push_back(d.obj);
    std::erase_if(destroyQueue_, [&](const PendingDestroy& d) { return !d.obj || d.at <= now + 1e-9; });
    for (auto& r : due)
        if (r) DestroyNow(r.get());

    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        Object* o = c->object_;
        DeactivateComponent(c);
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        c->token_.Kill();
        std::erase(components_, c);
        auto& list = o->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
}

void World::DestroyNow(Object* o) {
    if (!o || o->destroyed_) return;
    // Children first, so that a parent's destroy hook still sees a consistent (empty) subtree.
    std::vector<Ref<Object>> kids;
    for (Transform* t : o->transform_.children_) kids.emplace_back(t->owner_);
    for (auto& k : kids)
        if (k) DestroyNow(k.get());
    bool active = o->activeInHierarchy();
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        if (active) DeactivateComponent(c);
        StopAllRoutines(c);
        CancelInvoke(c, nullptr);
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        c->token_.Kill();
    }
    o->destroyed_ = true;
    o->token_.Kill();
    for (auto& c : o->components_) {
        std::replace(components_.begin(), components_.end(), c.get(), static_cast<Component*>(nullptr));
        std::erase(pendingAwake_, c.get());
    }
    if (o->transform_.parent_)
        std::erase(o->transform_.parent_->children_, &o->transform_);
    else
        std::erase(roots_, o);
    o->transform_.parent_ = nullptr;
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
    if (it != objects_.end()) {
        // Keep the memory until the end of the frame loop iteration is not needed: every pointer to it
        // went through a Ref or the lists just cleaned.
        objects_.erase(it);
    }
}

int World::AddFixedStepHook(Hook h) {
    fixedHooks_.push_back({nextHookId_, std::move(h)});
    return nextHookId_++;
}
int World::AddPreUpdateHook(Hook h) {
    preUpdateHooks_.push_back({nextHookId_, std::move(h)});
    return nextHookId_++;
}
int World::AddPostLateHook(Hook h) {
    postLateHooks_.push_back({nextHookId_, std::move(h)});
    return nextHookId_++;
}
void World::RemoveHook(int id) {
    for (auto* list : {&fixedHooks_, &preUpdateHooks_, &postLateHooks_})
        std::erase_if(*list, [&](const HookEntry& e) { return e.id == id; });
}

Object* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Object* r : roots_)
        if (!r->destroyed_ && r->name == head) {
            if (slash == std::string_view::npos) return r;
            Transform* t = r->transform_.Find(path.substr(slash + 1));
            if (t) return t->owner_;
        }
    return nullptr;
}

void World::Tick(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    ticking_ = true;
    Time::unscaledDeltaTime_ = unscaledDt;
    Time::deltaTime_ = std::min(unscaledDt, Time::maximumDeltaTime()) * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    Time::unscaledTime_ += unscaledDt;
    Time::frameCount_++;

    auto forEach = [&](auto&& fn) {
        size_t n = components_.size();
        for (size_t i = 0; i < n && i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c && !c->destroyed_ && c->enabled_ && c->awoken_ && c->object_->activeInHierarchy()) fn(c);
        }
    };

    // Fixed steps, as many as scaled time requires.
    fixedAccumulator_ += Time::deltaTime_;
    const double fixed = Time::fixedDeltaTime_;
    while (fixed > 0 && fixedAccumulator_ + 1e-7 >= fixed) {
        fixedAccumulator_ -= fixed;
        Time::inFixed_ = true;
        forEach([](Component* c) {
            if (c->started_) c->FixedUpdate();
        });
        for (size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i].fn(static_cast<float>(fixed));
        Time::inFixed_ = false;
    }

    for (size_t i = 0; i < preUpdateHooks_.size(); ++i) preUpdateHooks_[i].fn(Time::deltaTime_);

    // Start hooks of everything that has not started, then updates.
    forEach([](Component* c) {
        if (!c->started_) {
            c->started_ = true;
            c->Start();
        }
    });
    forEach([](Component* c) {
        if (c->started_) c->Update();
    });
    RunRoutines();
    RunInvokes();
    forEach([](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    ProcessDestroy();
    std::erase(components_, nullptr);
    for (size_t i = 0; i < postLateHooks_.size(); ++i) postLateHooks_[i].fn(Time::deltaTime_);
    ticking_ = false;
}

// ---------------- routines ----------------

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine failed: {}", e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
}

RoutineHandle World::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner.object_ || !owner.object_->activeInHierarchy()) {
        Log::Warning("routine not started: {} is inactive", owner.object_ ? owner.object_->name : "?");
        h.destroy();
        return {};
    }
    uint64_t id = nextRoutineId_++;
    h.promise().id = id;
    h.promise().owner = &owner;
    routines_.push_back({id, &owner, h, Time::frameCount(), 0, false});
    // Runs at once up to its first wait.
    ResumeRoutine(routines_.size() - 1);
    return {id};
}

void World::ResumeRoutine(size_t index) {
    Routine::Handle h = routines_[index].h;
    uint64_t id = routines_[index].id;
    h.resume();
    // The vector may have grown during resume.
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.id == id; });
    if (it == routines_.end()) return;
    it->frame = Time::frameCount();
    if (h.done()) {
        it->stopped = true;
        routinesDirty_ = true;
    }
}

void World::StopRoutine(uint64_t id) {
    for (auto& e : routines_)
        if (e.id == id && !e.stopped) {
            e.stopped = true;
            routinesDirty_ = true;
            // Children awaited by this routine stop too.
            for (auto& c : routines_)
                if (c.parent == id) StopRoutine(c.id);
        }
}

void World::StopAllRoutines(const Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner && !e.stopped) {
            e.stopped = true;
            routinesDirty_ = true;
        }
}

bool World::IsRoutineRunning(uint64_t id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineEntry& e) { return e.id == id && !e.stopped; });
}

size_t World::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.stopped; }));
}

void World::RunRoutines() {
    const int64_t frame = Time::frameCount();
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || e.frame >= frame) continue;  // started or resumed this frame already
        auto& w = e.h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame: ready = true; break;
            case RoutineWait::Kind::Seconds: ready = Time::timeAsDouble() + 1e-7 >= w.until; break;
            case RoutineWait::Kind::Realtime: ready = Time::realtimeAsDouble() + 1e-7 >= w.until; break;
            case RoutineWait::Kind::Until: ready = !w.pred || w.pred(); break;
            case RoutineWait::Kind::While: ready = !w.pred || !w.pred(); break;
            case RoutineWait::Kind::Child: ready = !IsRoutineRunning(w.child); break;
        }
        if (!ready) continue;
        // A wait for a child that finished this same pass resumes in this pass too.
        ResumeRoutine(i);
    }
    if (routinesDirty_) {
        for (auto& e : routines_)
            if (e.stopped && e.h) {
                e.h.destroy();
                e.h = {};
            }
        std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped; });
        routinesDirty_ = false;
    }
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    Component* owner = parent.promise().owner;
    World* w = World::Current();
    RoutineHandle child{};
    if (w && owner) child = w->StartRoutine(*owner, std::move(*this));
    for (auto& e : w->routines_)
        if (e.id == child.id) e.parent = parent.promise().id;
    parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0, nullptr, child.id};
}

RoutineHandle StartRoutine(Component& owner, Routine r) {
    World* w = owner.gameObject() ? owner.gameObject()->world() : World::Current();
    return w ? w->StartRoutine(owner, std::move(r)) : RoutineHandle{};
}
void StopRoutine(RoutineHandle& h) {
    if (h && World::Current()) World::Current()->StopRoutine(h.id);
    h = {};
}
void StopAllRoutines(Component& owner) {
    if (World::Current()) World::Current()->StopAllRoutines(&owner);
}
bool IsRoutineRunning(RoutineHandle h) { return h && World::Current() && World::Current()->IsRoutineRunning(h.id); }

detail::WaitAwaiter<RoutineWait::Kind::NextFrame> NextFrame() { return {RoutineWait{}}; }
detail::WaitAwaiter<RoutineWait::Kind::Seconds> WaitForSeconds(float s) {
    return {RoutineWait{RoutineWait::Kind::Seconds, Time::timeAsDouble() + s, nullptr, 0}};
}
detail::WaitAwaiter<RoutineWait::Kind::Realtime> WaitForSecondsRealtime(float s) {
    return {RoutineWait{RoutineWait::Kind::Realtime, Time::realtimeAsDouble() + s, nullptr, 0}};
}
detail::WaitAwaiter<RoutineWait::Kind::Until> WaitUntil(std::function<bool()> p) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, std::move(p), 0}};
}
detail::WaitAwaiter<RoutineWait::Kind::While> WaitWhile(std::function<bool()> p) {
    return {RoutineWait{RoutineWait::Kind::While, 0, std::move(p), 0}};
}

// ---------------- named calls ----------------

void World::AddInvoke(Component* owner, const std::string& name, float delay, float period,
                      std::function<void()> fn) {
    invokes_.push_back({owner, name, Time::timeAsDouble() + std::max(0.f, delay), period, std::move(fn), false});
}

void World::CancelInvoke(const Component* owner, const std::string* name) {
    for (auto& e : invokes_)
        if (e.owner == owner && (!name || e.name == *name)) e.cancelled = true;
}

bool World::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const InvokeEntry& e) { return !e.cancelled && e.owner == owner && e.name == name; });
}

void World::RunInvokes() {
    const double now = Time::timeAsDouble();
    size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || invokes_[i].next > now + 1e-7) continue;
        Component* owner = invokes_[i].owner;
        std::string name = invokes_[i].name;
        std::function<void()> fn = invokes_[i].fn;
        if (invokes_[i].period > 0)
            invokes_[i].next += invokes_[i].period;
        else
            invokes_[i].cancelled = true;
        Ref<Component> alive(owner);
        if (fn)
            fn();
        else if (alive && !owner->HandleMessage(name))
            Log::Warning("Invoke: no handler \"{}\" on {}", name, owner->name());
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace engine
