/*
 * Runs a world of objects and components frame by frame. Tick advances the clock, runs fixed
 * steps, pre-update hooks, pending starts, updates, routines, named calls and late updates, then
 * destroys what was queued and runs the post-late hooks. The phase lists, type buckets and queues
 * hold plain pointers or ids into objects and routines owned elsewhere. Destruction therefore has
 * two stages: tearing down runs the hooks and marks things dead, and Compact later clears the
 * lists before it frees memory.
 */
#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Slack for rounding in summed frame times, so a step, wait or call due exactly now isn't put off
// by a frame.
constexpr double kEps = 1e-7;
}

// ---------------- world ----------------

World::World() {
    alive_.push_back(this);
    MakeCurrent();
}

// The world is made current first, so the hooks run during teardown read this world's clock and
// find it through World::Current.
World::~World() {
    MakeCurrent();
    building_ = false;
    // Routines first: their frames may hold references into the objects.
    auto routines = std::move(routines_);
    // Destroying a frame runs the destructors of its locals; with the table already empty, a stop
    // they ask for finds no entry.
    routines_.clear();
    for (auto& [id, e] : routines)
        if (e.h) e.h.destroy();
    invokes_.clear();
    // Tear down every object, roots last to first, then free them all.
    std::vector<Object*> roots = roots_;
    // Walks a copy, because hooks may add or remove roots.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) TearDown(*it);
    // Indexed with the size read again each time, as hooks may create more objects while this
    // runs.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->destroyed_) TearDown(objects_[i].get());
    // Hooks may have started routines on objects not yet torn down; those frames go before the
    // objects they refer to.
    auto leftover = std::move(routines_);
    for (auto& [id, e] : leftover)
        if (e.h) e.h.destroy();
    objects_.clear();
    std::erase(alive_, this);
    if (current_ == this) current_ = nullptr;
    if (!current_ && !alive_.empty()) current_ = alive_.back();
    // Time must not keep pointing at the clock inside this world, so it moves to another live
    // world's clock or to the spare.
    Time::clock_ = current_ ? &current_->clock_ : &Time::spare_;
}

void World::MakeCurrent() {
    current_ = this;
    Time::clock_ = &clock_;
}

void World::BeginBuild() {
    building_ = true;
}

void World::EndBuild() {
    // Cleared before the hooks run, so a component added by one of them is activated at once
    // instead of landing in the list just taken.
    building_ = false;
    // Creation hooks of every active component first (each followed by its enable hook, as the
    // engine would on scene load); start hooks only run with the first frame.
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    // Weak references, since one component's hook may destroy another that is still waiting here.
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (c && !c->destroyed_ && c->object_->activeInHierarchy_) ActivateComponent(c);
    }
}

// objects_ owns the new object, while roots_ lists only those without a parent. A child starts
// with its parent's active state, which decides whether components added to it wake at once.
Object* World::NewObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<Object>(new Object(this, std::move(name))));
    Object* o = objects_.back().get();
    if (parent && parent->owner_->destroyed_) {
        Log::Error("Object::Create(\"{}\"): its parent {} is destroyed; made at the root", o->name,
                   parent->owner_->name);
        parent = nullptr;
    }
    if (parent) {
        o->transform_.parent_ = parent;
        parent->AddChild(&o->transform_);
        o->activeInHierarchy_ = parent->owner_->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

void World::RemoveRoot(Object* o) {
    auto it = std::find(roots_.rbegin(), roots_.rend(), o);
    // A reverse iterator's base lies one past its element, so stepping on first makes base() point
    // at the element itself.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void World::RegisterComponent(Component* c) {
    // The sequence number records creation order, which RunStarts sorts by.
    c->seq_ = nextSeq_++;
    // A component added to a dying object is dying as well, so ActivateComponent passes it over
    // and no creation hook runs.
    c->dying_ = c->object_->dying_;
    if (c->type_) {
        const uint32_t t = c->type_->id;
        if (t >= buckets_.size()) {
            buckets_.resize(t + 1);
            bucketDirty_.resize(t + 1, false);
        }
        buckets_[t].push_back(c);
    }
    // The component goes into a list only for the phases it declares, so the passes in Tick don't
    // visit the others.
    if (c->phases_ & detail::kPhaseUpdate) updateList_.push_back(c);
    if (c->phases_ & detail::kPhaseLateUpdate) lateList_.push_back(c);
    if (c->phases_ & detail::kPhaseFixedUpdate) fixedList_.push_back(c);
    if (building_) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->object_->activeInHierarchy_) ActivateComponent(c);
}

// Runs Awake once in a component's life, OnEnable once for each enabled spell, and queues Start
// once. The flags are set before the hooks, so a nested call doesn't run them twice. Each hook may
// destroy the component, hence the checks through the weak reference afterwards.
void World::ActivateComponent(Component* c) {
    if (c->destroyed_ || c->dying_) return;
    Ref<Component> ref(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!ref || c->destroyed_ || c->dying_) return;
    }
    // Tested after Awake, which may itself have disabled the component or its object.
    if (c->enabled_ && !c->enabledCalled_ && c->object_->activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!ref || c->destroyed_) return;
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    }
}

// Routines and named calls stop even if OnEnable never ran; OnDisable runs only to match an
// earlier OnEnable.
void World::DeactivateComponent(Component* c) {
    StopAllRoutines(c);
    CancelInvoke(c, nullptr);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

// ---------------- destruction ----------------

void World::QueueDestroy(Object* o, double at) {
    // The time is on the scaled clock, so a delayed destruction waits longer in slow motion and
    // stands still at time scale 0.
    destroyQueue_.push_back({Ref<Object>(o), at});
}

void World::QueueDestroy(Component* c) {
    componentDestroyQueue_.emplace_back(c);
}

// Marks the whole subtree before its hooks run. From then on its components can't be activated and
// StartRoutine turns them away.
void World::MarkDying(Object* o) {
    o->dying_ = true;
    for (auto& c : o->components_) c->dying_ = true;
    for (Transform* t : o->transform_.Kids()) MarkDying(t->owner_);
}

// Comes after the late updates in Tick, so an object queued during Update still gets its
// LateUpdate that frame.
void World::ProcessDestroy() {
    const double now = clock_.time;
    if (!destroyQueue_.empty()) {
        // Partition in one pass: what is due now, and what still waits for its time.
        std::vector<Ref<Object>> due;
        // Waiting entries slide down over the ones taken out, in their old order; with times 1, 9,
        // 2 and now 3, only 9 stays, at index 0.
        size_t keep = 0;
        for (auto& d : destroyQueue_) {
            if (!d.obj) continue;
            if (d.at <= now + 1e-9)
                due.push_back(std::move(d.obj));
            else
                destroyQueue_[keep++] = std::move(d);
        }
        destroyQueue_.resize(keep);
        // Everything due is marked before any hook runs: none of it takes new routines or calls.
        for (auto& r : due)
            if (r && !r->destroyed_) MarkDying(r.get());
        // An object may already have gone as the child of an earlier one, in which case its
        // reference is null by now.
        for (auto& r : due)
            if (r && !r->destroyed_) TearDown(r.get());
    }
    if (!componentDestroyQueue_.empty()) {
        // The queue is taken whole, so a component queued by the hooks below waits for the next
        // call.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps)
            if (r && !r->destroyed_) r->dying_ = true;
        for (auto& r : comps)
            if (Component* c = r.get(); c && !c->destroyed_) TearDownComponent(c);
    }
    if (!doomedObjects_.empty() || !doomedComponents_.empty()) Compact();
}

// Runs the hooks and marks the subtree destroyed but frees nothing, so plain pointers in the phase
// lists stay readable until Compact drops them.
void World::TearDown(Object* o) {
    if (!o || o->destroyed_) return;
    if (!o->dying_) MarkDying(o);
    // Children first, so that a parent's destroy hook still sees a consistent (empty) subtree.
    std::vector<Ref<Object>> kids;
    kids.reserve(o->transform_.Kids().size());
    // Weak references to a snapshot of the children, as the hooks may destroy or move siblings.
    for (Transform* t : o->transform_.Kids()) kids.emplace_back(t->owner_);
    for (auto& k : kids)
        if (k) TearDown(k.get());
    const bool active = o->activeInHierarchy_;
    // Goes by index because a hook may add components to this object, and those are torn down too.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        c->dying_ = true;
        if (active) DeactivateComponent(c);
        StopAllRoutines(c);
        CancelInvoke(c, nullptr);
        // A component that never woke gets no OnDestroy, so the hook can rely on Awake having run.
        if (c->awoken_) c->OnDestroy();
        // Repeated because OnDestroy may schedule more: AddInvoke accepts calls from a dying
        // component.
        StopAllRoutines(c);
        CancelInvoke(c, nullptr);
        c->destroyed_ = true;
        // Weak references read as null from here on, though the memory lasts until Compact.
        c->token_.Kill();
    }
    // Something made under it by those hooks goes with it.
    for (size_t i = 0; i < o->transform_.Kids().size(); ++i)
        if (Object* k = o->transform_.Kids()[i]->owner_; !k->destroyed_) TearDown(k);
    o->destroyed_ = true;
    o->token_.Kill();
    doomedObjects_.push_back(o);
}

// The same steps as in TearDown for one component whose object lives on; Compact then takes it out
// of that object's list.
void World::TearDownComponent(Component* c) {
    c->dying_ = true;
    DeactivateComponent(c);
    StopAllRoutines(c);
    CancelInvoke(c, nullptr);
    if (c->awoken_) c->OnDestroy();
    StopAllRoutines(c);
    CancelInvoke(c, nullptr);
    c->destroyed_ = true;
    c->token_.Kill();
    doomedComponents_.push_back(c);
}

void World::Compact() {
    // Nothing below may run a hook: lists first, memory last.
    FreeStoppedRoutines();
    auto dead = [](const Component* c) { return c->destroyed_; };
    // Only buckets that held a dead component are scanned, so the cost follows what died and not
    // the number of types.
    std::vector<bool> touched(buckets_.size(), false);
    auto markComponent = [&](const Component* c) {
        if (c->type_) touched[c->type_->id] = true;
        updateDirty_ |= (c->phases_ & detail::kPhaseUpdate) != 0;
        lateDirty_ |= (c->phases_ & detail::kPhaseLateUpdate) != 0;
        fixedDirty_ |= (c->phases_ & detail::kPhaseFixedUpdate) != 0;
    };
    for (Object* o : doomedObjects_)
        for (auto& c : o->components_) markComponent(c.get());
    for (Component* c : doomedComponents_) markComponent(c);
    for (size_t t = 0; t < buckets_.size(); ++t)
        if (touched[t]) std::erase_if(buckets_[t], dead);
    if (updateDirty_) std::erase_if(updateList_, dead);
    if (lateDirty_) std::erase_if(lateList_, dead);
    if (fixedDirty_) std::erase_if(fixedList_, dead);
    updateDirty_ = lateDirty_ = fixedDirty_ = false;
    std::erase_if(pendingAwake_, dead);
    std::erase_if(startQueue_, dead);
    // RunInvokes walks this list by index, so while it runs nothing may be erased; it sweeps the
    // list itself at the end.
    if (!runningInvokes_) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    for (auto* list : {&fixedHooks_, &preUpdateHooks_, &postLateHooks_})
        for (auto& h : *list)
            if (h.owned && !h.owner) {
                h.removed = true;
                hooksDirty_ = true;
            }
    // While hooks are running they stay in their lists, and the outermost RunHooks erases the
    // marked ones.
    if (hooksDirty_ && hookDepth_ == 0) {
        for (auto* list : {&fixedHooks_, &preUpdateHooks_, &postLateHooks_})
            std::erase_if(*list, [](const HookEntry& h) { return h.removed; });
        hooksDirty_ = false;
    }

    // Detach the torn-down subtrees from what survives (each parent closes up once, on its next read).
    bool rootsDirty = false;
    for (Object* o : doomedObjects_) {
        // Only the top of a doomed subtree is unhooked from a surviving parent; deeper links
        // vanish with both ends.
        Transform* p = o->transform_.parent_;
        if (!p)
            rootsDirty = true;
        else if (!p->owner_->destroyed_)
            p->DropChild(&o->transform_);
    }
    if (rootsDirty) std::erase_if(roots_, [](const Object* o) { return o->destroyed_; });
    // Cleared before memory goes, so no transform about to be freed still points at one freed
    // earlier.
    for (Object* o : doomedObjects_) o->transform_.parent_ = nullptr;

    // Components destroyed on their own, from objects that live on.
    for (Component* c : doomedComponents_) {
        Object* o = c->object_;
        // Its object is doomed as well and will free it.
        if (o->destroyed_) continue;
        auto& list = o->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }),
                   list.end());
    }
    doomedComponents_.clear();
    if (!doomedObjects_.empty()) {
        doomedObjects_.clear();
        // Memory goes last, now that the lists above no longer point into it.
        std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
    }
}

// ---------------- hooks ----------------

int World::AddHook(std::deque<HookEntry>& list, Hook h, const Component* owner) {
    // The owned flag tells a hook that never had an owner, which runs until removed, from one
    // whose owner has died, which must go.
    HookEntry e{nextHookId_, std::move(h), Ref<Component>(const_cast<Component*>(owner)), owner != nullptr,
                false};
    list.push_back(std::move(e));
    return nextHookId_++;
}
// Runs after the FixedUpdate pass of each fixed step and gets the step's length.
int World::AddFixedStepHook(Hook h, const Component* owner) {
    return AddHook(fixedHooks_, std::move(h), owner);
}
// Runs once a frame, before pending starts and updates, with the scaled frame time.
int World::AddPreUpdateHook(Hook h, const Component* owner) {
    return AddHook(preUpdateHooks_, std::move(h), owner);
}
// Runs once a frame after queued destruction, so it sees the world without what was destroyed.
int World::AddPostLateHook(Hook h, const Component* owner) {
    return AddHook(postLateHooks_, std::move(h), owner);
}

// Marks first and erases only when no hooks are running, so a hook may remove itself or another in
// the middle of a run.
void World::RemoveHook(int id) {
    for (auto* list : {&fixedHooks_, &preUpdateHooks_, &postLateHooks_})
        for (auto& e : *list)
            if (e.id == id) e.removed = true;
    hooksDirty_ = true;
    if (hookDepth_ == 0) {
        for (auto* list : {&fixedHooks_, &preUpdateHooks_, &postLateHooks_})
            std::erase_if(*list, [](const HookEntry& h) { return h.removed; });
        hooksDirty_ = false;
    }
}

void World::RunHooks(std::deque<HookEntry>& list, float dt) {
    ++hookDepth_;
    // The length is fixed up front: hooks added during the run first take part in the next one.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        HookEntry& e = list[i];
        if (e.removed) continue;
        if (e.owned && !e.owner) {
            e.removed = true;
            hooksDirty_ = true;
            continue;
        }
        e.fn(dt);  // a deque keeps e in place while hooks are added
    }
    if (--hookDepth_ == 0 && hooksDirty_) {
        for (auto* l : {&fixedHooks_, &preUpdateHooks_, &postLateHooks_})
            std::erase_if(*l, [](const HookEntry& h) { return h.removed; });
        hooksDirty_ = false;
    }
}

// Only roots are matched against the first part of the path. When several share that name, the
// next is tried if the rest isn't found under one: for \"a/b\", a second \"a\" may hold the \"b\".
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

// ---------------- frame ----------------

void World::RunStarts() {
    if (startQueue_.empty()) return;
    // What is queued while these start waits for the next frame, as in a pass over a fixed list.
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    std::stable_sort(batch.begin(), batch.end(),
                     [](Component* a, Component* b) { return a->seq_ < b->seq_; });
    // Cleared for the whole batch first. A component skipped below because it is disabled can then
    // be queued again when it is next enabled.
    for (Component* c : batch) c->startQueued_ = false;
    for (Component* c : batch) {
        if (c->destroyed_ || c->started_) continue;
        if (c->enabled_ && c->awoken_ && c->object_->activeInHierarchy_) {
            // Set before the call, so enabling the component again from inside Start doesn't queue
            // a second one.
            c->started_ = true;
            c->Start();
        }
    }
}

void World::Tick(float unscaledDt) {
    World* previous = current_;
    MakeCurrent();
    if (unscaledDt < 0) unscaledDt = 0;
    ticking_ = true;
    Clock& k = clock_;
    k.unscaledDeltaTime = unscaledDt;
    // The cap applies before scaling, while unscaledTime takes the full amount: a 1 s stall at
    // scale 2 moves scaled time by 2/3 s and unscaled time by 1 s.
    k.deltaTime = std::min(unscaledDt, Time::maximumDeltaTime()) * k.timeScale;
    k.time += k.deltaTime;
    k.unscaledTime += unscaledDt;
    k.frameCount++;

    auto pass = [](std::vector<Component*>& list, auto&& fn) {
        // Components added during the pass wait for the next one. Those not started yet are
        // skipped, so no update comes before Start.
        const size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            Component* c = list[i];
            if (!c->destroyed_ && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) fn(c);
        }
    };

    // Fixed steps, as many as scaled time requires; each sees its own time and the fixed step.
    k.fixedAccumulator += k.deltaTime;
    const double fixed = k.fixedDeltaTime;
    // With 0.05 s gathered and a step of 0.02, two steps run, at time - 0.03 and time - 0.01, and
    // 0.01 carries over. A step length of zero or less runs none, which also keeps the loop from
    // going on for ever.
    while (fixed > 0 && k.fixedAccumulator + kEps >= fixed) {
        k.fixedAccumulator -= fixed;
        // The slack may leave the accumulator slightly below zero; clamping keeps the step's time
        // from passing the frame's.
        k.fixedTime = k.time - std::max(0.0, k.fixedAccumulator);
        k.inFixed = true;
        pass(fixedList_, [](Component* c) { c->FixedUpdate(); });
        RunHooks(fixedHooks_, static_cast<float>(fixed));
        k.inFixed = false;
    }

    RunHooks(preUpdateHooks_, k.deltaTime);
    // Runs just before the update pass, so a component gets Start and its first Update in the same
    // frame.
    RunStarts();
    pass(updateList_, [](Component* c) { c->Update(); });
    RunRoutines();
    RunInvokes();
    pass(lateList_, [](Component* c) { c->LateUpdate(); });
    ProcessDestroy();
    RunHooks(postLateHooks_, k.deltaTime);
    ticking_ = false;
    // The previous world may have been destroyed during this tick, so it is looked up among the
    // living before it is touched.
    if (previous && previous != this && std::find(alive_.begin(), alive_.end(), previous) != alive_.end())
        previous->MakeCurrent();
}

// ---------------- routines ----------------

void Routine::promise_type::unhandled_exception() {
    // Rethrown only to learn its type. Returning normally lets the coroutine reach its final
    // suspend point, so ResumeRoutine ends it like a finished one and the frame loop goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine failed: {}", e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
}

// Also returns routines that have stopped but are not freed yet, so callers check the stopped flag
// as well.
World::RoutineEntry* World::FindRoutine(uint64_t id) {
    auto it = routines_.find(id);
    return it == routines_.end() ? nullptr : &it->second;
}

// Takes over the coroutine frame: it ends up in the table, or is destroyed here when the owner is
// dying or inactive and an empty handle is returned.
RoutineHandle World::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (owner.IsDestroying() || (owner.object_ && owner.object_->dying_)) {
        Log::Warning("routine not started: {} is being destroyed", owner.object_ ? owner.object_->name : "?");
        h.destroy();
        return {};
    }
    if (!owner.object_ || !owner.object_->activeInHierarchy_) {
        Log::Warning("routine not started: {} is inactive", owner.object_ ? owner.object_->name : "?");
        h.destroy();
        return {};
    }
    // Ids rise with each start, which lets RunRoutines recover the starting order by sorting them.
    const uint64_t id = nextRoutineId_++;
    h.promise().id = id;
    h.promise().owner = &owner;
    RoutineEntry e;
    e.owner = &owner;
    e.h = h;
    e.frame = clock_.frameCount;
    // Entered in the table before the first resume, so the routine can already be found and
    // stopped from its own body.
    routines_.emplace(id, e);
    owner.routineIds_.push_back(id);
    ++runningRoutines_;
    // Runs at once up to its first wait.
    ResumeRoutine(id);
    return {id};
}

void World::ResumeRoutine(uint64_t id) {
    RoutineEntry* e = FindRoutine(id);
    if (!e || e->stopped) return;
    Routine::Handle h = e->h;
    // While this is above zero FreeStoppedRoutines does nothing, so a routine that stops itself
    // doesn't lose the frame it is running in.
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    e = FindRoutine(id);  // the table may have grown meanwhile
    if (!e || e->stopped) return;
    // Stamped with the current frame so that RunRoutines won't resume it a second time in the same
    // frame.
    e->frame = clock_.frameCount;
    if (h.done())
        EndRoutine(id);
    else
        Suspended(id);
}

// Files a paused routine under what it waits for; RunRoutines, or the end of the awaited child,
// picks it up from there.
void World::Suspended(uint64_t id) {
    RoutineEntry* e = FindRoutine(id);
    const RoutineWait& w = e->h.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            nextFrame_.push_back(id);
            break;
        case RoutineWait::Kind::Seconds:
            scaledWaits_.push({w.until, id});
            break;
        case RoutineWait::Kind::Realtime:
            realtimeWaits_.push({w.until, id});
            break;
        case RoutineWait::Kind::Until:
        case RoutineWait::Kind::While:
            polled_.push_back(id);
            break;
        case RoutineWait::Kind::Child: {
            RoutineEntry* child = w.child ? FindRoutine(w.child) : nullptr;
            if (child && !child->stopped)
                child->parent = id;
            else
                nextFrame_.push_back(id);  // the child ended (or never began) already
            break;
        }
    }
}

// Handles finishing and being stopped alike. It only marks the entry, since the frame may still be
// executing; FreeStoppedRoutines destroys it later. A second call for the same id returns early.
void World::EndRoutine(uint64_t id) {
    RoutineEntry* e = FindRoutine(id);
    if (!e || e->stopped) return;
    e->stopped = true;
    --runningRoutines_;
    std::erase(e->owner->routineIds_, id);
    stoppedRoutines_.push_back(id);
    const RoutineWait& w = e->h.promise().wait;
    // A timed entry can't be pulled out of the middle of its queue, so it is counted as stale and
    // skipped or swept later.
    if (!e->h.done() && (w.kind == RoutineWait::Kind::Seconds || w.kind == RoutineWait::Kind::Realtime))
        ++staleTimed_;
    const uint64_t parent = e->parent;
    const uint64_t child = (!e->h.done() && w.kind == RoutineWait::Kind::Child) ? w.child : 0;
    // The routine awaiting this one resumes with the next routine pass.
    if (RoutineEntry* p = parent ? FindRoutine(parent) : nullptr; p && !p->stopped)
        nextFrame_.push_back(parent);
    // A child awaited by this routine stops with it.
    if (child) StopRoutine(child);
}

void World::StopRoutine(uint64_t id) {
    EndRoutine(id);
}

void World::StopAllRoutines(const Component* owner) {
    if (!owner || owner->routineIds_.empty()) return;
    // A copy, because EndRoutine erases ids from the owner's list as it goes.
    const std::vector<uint64_t> ids = owner->routineIds_;
    for (uint64_t id : ids) StopRoutine(id);
}

bool World::IsRoutineRunning(uint64_t id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second.stopped;
}

void World::FreeStoppedRoutines() {
    if (resumeDepth_ > 0) return;  // a frame cannot be freed while some routine is inside it
    // Destroying a frame may stop further routines through its locals' destructors, so this
    // repeats until none are left.
    while (!stoppedRoutines_.empty()) {
        auto ids = std::move(stoppedRoutines_);
        stoppedRoutines_.clear();
        for (uint64_t id : ids) {
            auto it = routines_.find(id);
            if (it == routines_.end()) continue;
            Routine::Handle h = it->second.h;
            // Out of the table before the frame is destroyed, so code run by its destructors can't
            // reach the dying handle.
            routines_.erase(it);
            if (h) h.destroy();
        }
    }
    // Timed queues keep stopped routines until their time; sweep them when they make up most of it.
    if (staleTimed_ > 256 && staleTimed_ * 2 > scaledWaits_.size() + realtimeWaits_.size()) {
        for (TimedQueue* q : {&scaledWaits_, &realtimeWaits_}) {
            std::vector<Timed> live;
            while (!q->empty()) {
                if (RoutineEntry* e = FindRoutine(q->top().id); e && !e->stopped) live.push_back(q->top());
                q->pop();
            }
            *q = TimedQueue(std::greater<Timed>(), std::move(live));
        }
        staleTimed_ = 0;
    }
}

void World::RunRoutines() {
    const int64_t frame = clock_.frameCount;
    // Everything that may be due this pass, resumed in the order the routines were started.
    std::vector<uint64_t> due;
    // Taken out whole, so a routine that asks for the next frame during this pass lands in an
    // empty list and isn't resumed again now.
    due.swap(nextFrame_);
    std::vector<uint64_t> polled;
    polled.swap(polled_);
    const double now = clock_.time, real = clock_.unscaledTime;
    for (TimedQueue* q : {&scaledWaits_, &realtimeWaits_}) {
        const double t = q == &scaledWaits_ ? now : real;
        while (!q->empty() && q->top().at <= t + kEps) {
            const uint64_t id = q->top().id;
            q->pop();
            if (RoutineEntry* e = FindRoutine(id); e && !e->stopped)
                due.push_back(id);
            else if (staleTimed_ > 0)
                --staleTimed_;
        }
    }
    if (due.empty() && polled.empty()) return;
    const size_t firstPolled = due.size();
    due.insert(due.end(), polled.begin(), polled.end());
    std::vector<bool> isPolled(due.size(), false);
    for (size_t i = firstPolled; i < due.size(); ++i) isPolled[i] = true;
    std::vector<size_t> order(due.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions, not ids, so isPolled still matches: ids 7 and 3 with 5 polled give the
    // order 1, 2, 0, which resumes 3, 5, 7.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return due[a] < due[b]; });

    for (size_t k : order) {
        const uint64_t id = due[k];
        RoutineEntry* e = FindRoutine(id);
        // A routine resumed earlier in this pass may have stopped this one.
        if (!e || e->stopped) continue;
        const RoutineWait& w = e->h.promise().wait;
        if (e->frame >= frame) {
            // Suspended during this frame already (started in Update, say): wait for the next pass.
            if (isPolled[k])
                polled_.push_back(id);
            else if (w.kind == RoutineWait::Kind::Seconds)
                scaledWaits_.push({w.until, id});
            else if (w.kind == RoutineWait::Kind::Realtime)
                realtimeWaits_.push({w.until, id});
            else
                nextFrame_.push_back(id);
            continue;
        }
        if (isPolled[k]) {
            // An empty predicate counts as ready for both kinds, so the routine goes on instead of
            // waiting for ever.
            const bool ready =
                w.kind == RoutineWait::Kind::Until ? (!w.pred || w.pred()) : (!w.pred || !w.pred());
            e = FindRoutine(id);  // the predicate may have started or stopped routines
            if (!e || e->stopped) continue;
            if (!ready) {
                polled_.push_back(id);
                continue;
            }
        } else if (w.kind == RoutineWait::Kind::Child) {
            // Woken by its child's end; a stray wake-up while the child still runs is ignored.
            if (IsRoutineRunning(w.child)) continue;
        }
        ResumeRoutine(id);
    }
    FreeStoppedRoutines();
}

// Starts the awaited routine under the parent's owner, which runs it to its first wait. If it
// ended at once or was refused, Suspended finds nothing to wait for and the parent goes on with a
// later pass.
void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    Component* owner = parent.promise().owner;
    World* w = owner && owner->gameObject() ? owner->gameObject()->world() : World::Current();
    RoutineHandle child{};
    if (w && owner) child = w->StartRoutine(*owner, std::move(*this));
    parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0, nullptr, child.id};
}

RoutineHandle StartRoutine(Component& owner, Routine r) {
    World* w = owner.gameObject() ? owner.gameObject()->world() : World::Current();
    return w ? w->StartRoutine(owner, std::move(r)) : RoutineHandle{};
}
// Ids are counted per world, so the handle has to come from the current one. It is emptied in any
// case.
void StopRoutine(RoutineHandle& h) {
    if (h && World::Current()) World::Current()->StopRoutine(h.id);
    h = {};
}
void StopAllRoutines(Component& owner) {
    World* w = owner.gameObject() ? owner.gameObject()->world() : World::Current();
    if (w) w->StopAllRoutines(&owner);
}
bool IsRoutineRunning(RoutineHandle h) {
    return h && World::Current() && World::Current()->IsRoutineRunning(h.id);
}

detail::WaitAwaiter<RoutineWait::Kind::NextFrame> NextFrame() {
    return {RoutineWait{}};
}
// The deadline is fixed when this is called: 0.5 s asked at time 10 resumes in the first routine
// pass at 10.5 or later. Inside a fixed step it counts from that step's time.
detail::WaitAwaiter<RoutineWait::Kind::Seconds> WaitForSeconds(float s) {
    return {RoutineWait{RoutineWait::Kind::Seconds, Time::timeAsDouble() + s, nullptr, 0}};
}
// Measured on unscaled time, so it also runs out while the time scale is 0.
detail::WaitAwaiter<RoutineWait::Kind::Realtime> WaitForSecondsRealtime(float s) {
    return {RoutineWait{RoutineWait::Kind::Realtime, Time::realtimeAsDouble() + s, nullptr, 0}};
}
// The predicate is tested once in each routine pass, from the frame after the wait began.
detail::WaitAwaiter<RoutineWait::Kind::Until> WaitUntil(std::function<bool()> p) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, std::move(p), 0}};
}
detail::WaitAwaiter<RoutineWait::Kind::While> WaitWhile(std::function<bool()> p) {
    return {RoutineWait{RoutineWait::Kind::While, 0, std::move(p), 0}};
}

// ---------------- named calls ----------------

void World::AddInvoke(Component* owner, const std::string& name, float delay, float period,
                      std::function<void()> fn) {
    const double at = clock_.time + std::max(0.f, delay);
    // Tracks the earliest due time, so RunInvokes can return without scanning the list in frames
    // where nothing is due.
    if (invokes_.empty() || at < nextInvokeAt_) nextInvokeAt_ = at;
    invokes_.push_back({owner, name, at, period, std::move(fn), false});
    ++owner->invokeCount_;
}

// A null name cancels all of the owner's calls. Entries are only marked, as RunInvokes may be
// walking the list, and the owner's count spares a scan when it has none.
void World::CancelInvoke(const Component* owner, const std::string* name) {
    if (!owner || owner->invokeCount_ == 0) return;
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == owner && (!name || e.name == *name)) {
            e.cancelled = true;
            --e.owner->invokeCount_;
        }
}

bool World::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == owner && e.name == name;
    });
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    const double now = clock_.time;
    if (now + kEps < nextInvokeAt_) return;  // nothing due yet
    runningInvokes_ = true;
    // Calls added by the callbacks below wait for a later pass, even with no delay.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || invokes_[i].next > now + kEps) continue;
        Component* owner = invokes_[i].owner;
        std::string name = invokes_[i].name;
        // Owner, name and function are copied out, because the callback may add calls and so grow
        // the list under a reference.
        std::function<void()> fn = invokes_[i].fn;
        if (invokes_[i].period > 0) {
            // Counts from the due time, not from now, which keeps the rhythm. With period 0.1, due
            // at 1.0 and now 1.25, it fires once and is next due at 1.1, so it catches up by one
            // call a frame.
            invokes_[i].next += invokes_[i].period;
        } else {
            // Retired before the call, so the callback sees itself as no longer pending and can
            // schedule the same name again.
            invokes_[i].cancelled = true;
            --owner->invokeCount_;
        }
        Ref<Component> alive(owner);
        if (!alive || owner->IsDestroying()) continue;
        if (fn)
            fn();
        else if (!owner->HandleMessage(name))
            Log::Warning("Invoke: no handler \"{}\" on {}", name, owner->name());
    }
    runningInvokes_ = false;
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    // Worked out afresh, since repeats have moved on and cancelled entries are gone.
    nextInvokeAt_ = invokes_.empty() ? 0 : invokes_.front().next;
    for (const auto& e : invokes_) nextInvokeAt_ = std::min(nextInvokeAt_, e.next);
}

}  // namespace engine
