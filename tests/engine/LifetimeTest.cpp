// What the world keeps must never outlive its target: teardown order, refused routines and calls,
// hooks that change their own list, worlds that end out of order, fixed-step time, and the lists the
// frame walks (per type, per phase, cached activity). The asan preset runs these for use-after-free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.f / 60.f;

// Silences the log for a scope, also when a failed assertion leaves the test early. The destructor
// turns quiet mode off without restoring an earlier setting, so these should not be nested.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
};

// Starts work from its teardown hooks, as a careless component would.
struct LateStarter : Component {
    // Routine steps add 1 and the delayed call adds 100, so a wrong total shows which of them got
    // through.
    int* ran;
    // Selects the one hook that starts work, so each hook is tested separately.
    bool fromDisable;
    LateStarter(int* r, bool disable) : ran(r), fromDisable(disable) {}
    // The first increment stands before any wait, because an accepted routine runs to its first
    // wait at once. A refusal that came only at the next frame would already show.
    Routine Bump() {
        ++*ran;
        co_await NextFrame();
        ++*ran;
    }
    void StartWork() {
        StartRoutine(*this, Bump());
        Invoke("Later", 0.f, [this] { *ran += 100; });
    }
    void OnDisable() override {
        if (fromDisable) StartWork();
    }
    void OnDestroy() override {
        if (!fromDisable) StartWork();
    }
};
}  // namespace

TEST(Lifetime, RoutinesAndCallsStartedFromTeardownNeverRun) {
    QuietLog quiet;
    for (bool fromDisable : {true, false}) {
        World w;
        int ran = 0;
        Object* o = Object::Create("O");
        o->AddComponent<LateStarter>(&ran, fromDisable);
        w.Tick(kFrame);
        Object::Destroy(o);
        // Five frames are more than the next-frame wait and the zero delay need, so work that was
        // merely postponed would show up.
        for (int i = 0; i < 5; ++i) w.Tick(kFrame);
        EXPECT_EQ(ran, 0) << (fromDisable ? "OnDisable" : "OnDestroy");
        EXPECT_EQ(w.RunningRoutineCount(), 0u);
    }
}

TEST(Lifetime, AComponentDestroyedWithItsObjectInOneFrameIsTornDownOnce) {
    std::vector<std::string> log;
    struct Hooks : Component {
        std::vector<std::string>* log;
        std::string tag;
        // A local struct cannot use the variables of the test around it, so the list is passed in
        // as a pointer.
        Hooks(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
        void OnDisable() override { log->push_back(tag + ".OnDisable"); }
        void OnDestroy() override { log->push_back(tag + ".OnDestroy"); }
    };
    // Either order of the two requests within the frame.
    for (bool componentFirst : {true, false}) {
        log.clear();
        World w;
        Object* o = Object::Create("O");
        auto* a = o->AddComponent<Hooks>(&log, "a");
        o->AddComponent<Hooks>(&log, "b");
        w.Tick(kFrame);
        if (componentFirst) Object::Destroy(a);
        Object::Destroy(o);
        if (!componentFirst) Object::Destroy(a);
        w.Tick(kFrame);
        // A second tick gives a repeated teardown the chance to show itself.
        w.Tick(kFrame);
        // The order follows how the components were added, not which request came first, and each
        // hook appears once.
        EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
        EXPECT_EQ(w.ObjectCount(), 0u);
    }
}

TEST(Lifetime, DestroyingManyChildrenKeepsTheSurvivorsInOrder) {
    World w;
    Object* parent = Object::Create("P");
    std::vector<Object*> kids;
    for (int i = 0; i < 10; ++i) kids.push_back(Object::Create(std::to_string(i), parent->transform()));
    Object* other = Object::Create("Other");
    // Removes 0, 3, 6 and 9, which takes out the first child, the last and two in between. Six
    // children and the parent remain, hence 7 objects.
    for (int i = 0; i < 10; i += 3) Object::Destroy(kids[static_cast<size_t>(i)]);
    // This one has no parent, so the list of roots has to shrink as well.
    Object::Destroy(other);
    w.Tick(kFrame);
    std::vector<std::string> names;
    for (Transform* t : parent->transform()->children()) names.push_back(t->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "4", "5", "7", "8"}));
    ASSERT_EQ(w.Roots().size(), 1u);
    EXPECT_EQ(w.Roots()[0], parent);
    EXPECT_EQ(w.ObjectCount(), 7u);
}

TEST(Lifetime, ChildrenLeavingInBulkKeepTheOrderOfTheRest) {
    World w;
    Object* p = Object::Create("P");
    Object* q = Object::Create("Q");
    std::vector<Object*> kids;
    for (int i = 0; i < 10; ++i) kids.push_back(Object::Create(std::to_string(i), p->transform()));
    // Joins the children's names through childCount and GetChild, so the index access is tested
    // along with the order. The names are single digits, so each character stands for one child.
    auto names = [](Object* o) {
        std::string out;
        for (int i = 0; i < o->transform()->childCount(); ++i) out += o->transform()->GetChild(i)->gameObject()->name;
        return out;
    };
    // Moves two children out and destroys a third without a look at the list in between, so
    // several gaps have to be closed together.
    kids[2]->transform()->SetParent(q->transform());
    kids[5]->transform()->SetParent(q->transform());
    Object::Destroy(kids[7]);
    w.Tick(kFrame);
    EXPECT_EQ(names(p), "0134689");
    EXPECT_EQ(names(q), "25");
    // In 0, 1, 3, 4, 6, 8, 9 the child named 8 stands at index 5, counted from zero.
    EXPECT_EQ(kids[8]->transform()->GetSiblingIndex(), 5);
    // Taking 9 away leaves 013468, and moving 8 to the front gives 801346.
    kids[9]->transform()->SetParent(q->transform());
    kids[8]->transform()->SetSiblingIndex(0);
    EXPECT_EQ(names(p), "801346");
    // 0 goes to the end, giving 813460, and then 1 leaves to become a root, giving 83460.
    kids[0]->transform()->SetAsLastSibling();
    kids[1]->transform()->SetParent(nullptr);
    EXPECT_EQ(names(p), "83460");
    EXPECT_EQ(p->transform()->Find("6"), kids[6]->transform());
    EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 4);
    // The path starts at a root, with a slash between parent and child.
    EXPECT_EQ(w.Find("P/4"), kids[4]);
}

TEST(Lifetime, WhatTeardownHooksMakeUnderTheDyingObjectGoesWithIt) {
    struct Spawner : Component {
        // The child is made while its parent is already being torn down, so the same teardown must
        // still pick it up or it would be left without a parent.
        void OnDestroy() override { Object::Create("Effect", transform()); }
    };
    World w;
    Object* o = Object::Create("O");
    o->AddComponent<Spawner>();
    Object::Destroy(o);
    w.Tick(kFrame);
    EXPECT_EQ(w.ObjectCount(), 0u);
    EXPECT_TRUE(w.Roots().empty());
}

TEST(Lifetime, HooksMayRemoveThemselvesOrAddOthersWhileTheyRun) {
    World w;
    std::vector<std::string> ran;
    // Declared before the hook is added, because the lambda reads it by reference when it runs; by
    // then it holds the returned id.
    int self = 0;
    self = w.AddPostLateHook([&](float) {
        ran.push_back("self");
        w.RemoveHook(self);
    });
    w.AddPostLateHook([&](float) {
        ran.push_back("next");
        // The size is 2 only in the first pass. The list is cleared before the second, so the 64
        // hooks are added once. That many additions during the walk make it likely that a growing
        // list has to move its storage.
        if (ran.size() == 2)
            for (int i = 0; i < 64; ++i) w.AddPostLateHook([&](float) { ran.push_back("added"); });
    });
    w.Tick(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "next"}));  // the next hook kept its turn
    ran.clear();
    w.Tick(kFrame);
    // The 64 added hooks and the one named next make 65.
    ASSERT_EQ(ran.size(), 65u);  // the removed one is gone, the added ones run from this pass
    EXPECT_EQ(ran.front(), "next");
}

TEST(Lifetime, AnEventKeepsItsHandlersThroughANestedInvoke) {
    Event<int> e;
    std::vector<std::string> ran;
    // The handler needs its own id to remove itself, so the variable exists before Add assigns it.
    Event<int>::Id first = 0;
    first = e.Add([&](int depth) {
        ran.push_back("first");
        e.Remove(first);
        if (depth == 0) e.Invoke(1);  // the nested call drops nothing the outer call has still to run
    });
    e.Add([&](int depth) { ran.push_back("second@" + std::to_string(depth)); });
    e.Invoke(0);
    // The outer call runs the first handler, which removes itself and invokes again with 1. Only
    // the second handler is left for that nested call, giving second@1; then the outer call goes
    // on to second@0.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second@1", "second@0"}));
    ran.clear();
    e.Invoke(0);
    EXPECT_EQ(ran, std::vector<std::string>{"second@0"});
}

TEST(Lifetime, AHookWithAnOwnerEndsWithIt) {
    World w;
    Object* o = Object::Create("O");
    // A plain component is enough, since it serves only as the owner of the two hooks.
    auto* c = o->AddComponent<Component>();
    int fixed = 0, post = 0;
    w.AddFixedStepHook([&](float) { ++fixed; }, c);
    w.AddPostLateHook([&](float) { ++post; }, c);
    // 0.02 s is the length of one fixed step, so each of these ticks brings one step.
    w.Tick(0.02f);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(post, 1);
    Object::Destroy(o);
    w.Tick(0.02f);  // destroyed before the post hooks of this frame
    w.Tick(0.02f);
    // The owner is still alive during the fixed step of the tick after the request, which makes 2.
    // It is gone before that tick's post hooks, so the other count stays at 1, and the last tick
    // changes neither.
    EXPECT_EQ(fixed, 2);
    EXPECT_EQ(post, 1);
}

TEST(Lifetime, WorldsEndingOutOfOrderLeaveALivingWorldCurrent) {
    auto first = std::make_unique<World>();
    // Applies to the current world, which is still the first one; the second starts with a scale
    // of its own.
    Time::SetTimeScale(0.5f);
    auto second = std::make_unique<World>();
    EXPECT_EQ(World::Current(), second.get());
    EXPECT_EQ(Time::timeScale(), 1.f);  // its own clock
    first->Tick(0.1f);
    EXPECT_EQ(World::Current(), second.get());  // ticking another world gives the current one back
    // 0.1 s at half speed is 0.05 s, and the other world's clock has not moved.
    EXPECT_NEAR(first->clock().time, 0.05, 1e-6);
    EXPECT_EQ(second->clock().time, 0.0);
    // When the current world ends, the one still alive takes over, and its time scale is visible
    // again.
    second.reset();
    EXPECT_EQ(World::Current(), first.get());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    Object* o = Object::Create("InFirst");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->world(), first.get());
    auto third = std::make_unique<World>();
    // Ending a world that is not current must leave the current one as it is.
    first.reset();  // the older one ends first
    EXPECT_EQ(World::Current(), third.get());
    third.reset();
    EXPECT_EQ(World::Current(), nullptr);
}

namespace {
struct Stepper : Component {
    std::vector<float> deltas;
    std::vector<double> times;
    // Time is read from inside the step, because its values there differ from those of the
    // surrounding frame.
    void FixedUpdate() override {
        deltas.push_back(Time::deltaTime());
        times.push_back(Time::timeAsDouble());
    }
};
}  // namespace

TEST(Lifetime, FixedStepsSeeTheFixedStepAndTheirOwnTime) {
    struct Case {
        float scale;
        float frame;
        size_t steps;  // over the second frame
    };
    // Scaled time is cut into steps of 0.02 s and the remainder carries over. In the first case
    // 0.05 s gives two steps with 0.01 s left, so the second frame has 0.06 s and gives three. The
    // others have no remainder: 0.5 * 0.08 = 0.04 s gives two, and 2 * 0.05 = 0.1 s gives five.
    for (const Case& c : {Case{1.f, 0.05f, 3}, Case{0.5f, 0.08f, 2}, Case{2.f, 0.05f, 5}}) {
        World w;
        Time::SetTimeScale(c.scale);
        auto* s = Object::Create("S")->AddComponent<Stepper>();
        std::vector<float> hookDeltas;
        w.AddFixedStepHook([&](float) { hookDeltas.push_back(Time::deltaTime()); });
        w.Tick(c.frame);  // starts the component
        // Drops what the first frame recorded, so the counts below cover the second one alone.
        s->deltas.clear();
        s->times.clear();
        hookDeltas.clear();
        const double before = w.clock().fixedTime;
        w.Tick(c.frame);
        ASSERT_EQ(s->times.size(), c.steps) << c.scale;
        for (size_t i = 0; i < c.steps; ++i) {
            EXPECT_FLOAT_EQ(s->deltas[i], 0.02f) << c.scale;
            EXPECT_FLOAT_EQ(hookDeltas[i], 0.02f) << c.scale;
            // The fixed clock advances before the step reads it, so the first step already sees
            // 0.02 s more than the saved time.
            EXPECT_NEAR(s->times[i], before + 0.02 * static_cast<double>(i + 1), 1e-6) << c.scale;
        }
        // Fixed time may reach the frame's clock but not pass it; the small margin allows for
        // rounding.
        EXPECT_LE(s->times.back(), w.clock().time + 1e-9);
        EXPECT_NEAR(Time::deltaTime(), c.frame * c.scale, 1e-6);  // outside the steps, the frame's
    }
}

namespace {
int g_updates = 0, g_lates = 0;
// Overrides nothing, so it adds to neither counter.
struct Plain : Component {};
struct PublicUpdate : Component {
    void Update() override { ++g_updates; }
};
// The override is protected here, yet a virtual call through the base class still reaches it.
struct HiddenUpdate : Component {
protected:
    void Update() override { ++g_updates; }
};
// Declares no Update of its own; the inherited one must be found too.
struct InheritsHidden : HiddenUpdate {};
struct LateOnly : Component {
protected:
    void LateUpdate() override { ++g_lates; }
};
}  // namespace

TEST(Lifetime, UpdatesReachEveryClassThatOverridesThemHoweverDeclared) {
    World w;
    Object* o = Object::Create("O");
    o->AddComponent<Plain>();
    o->AddComponent<PublicUpdate>();
    o->AddComponent<HiddenUpdate>();
    o->AddComponent<InheritsHidden>();
    o->AddComponent<LateOnly>();
    g_updates = g_lates = 0;
    w.Tick(kFrame);
    w.Tick(kFrame);
    // Three of the classes have an Update and there are two ticks, which makes 6. LateUpdate
    // exists in one class, which makes 2.
    EXPECT_EQ(g_updates, 6);
    EXPECT_EQ(g_lates, 2);
}

TEST(Lifetime, ActivityFollowsParentsThroughMovesAndToggles) {
    std::vector<std::string> log;
    struct Watch : Component {
        std::vector<std::string>* log;
        explicit Watch(std::vector<std::string>* l) : log(l) {}
        void OnEnable() override { log->push_back(name() + "+"); }
        void OnDisable() override { log->push_back(name() + "-"); }
    };
    World w;
    Object* off = Object::Create("Off");
    // Switched off before it has children, so the one born under it gets no OnEnable when its
    // component is added.
    off->SetActive(false);
    Object* on = Object::Create("On");
    Object* a = Object::Create("a", on->transform());
    Object* b = Object::Create("b", a->transform());
    Object* born = Object::Create("born", off->transform());
    a->AddComponent<Watch>(&log);
    b->AddComponent<Watch>(&log);
    born->AddComponent<Watch>(&log);
    EXPECT_FALSE(born->activeInHierarchy());
    // Moving under an inactive parent disables the whole subtree, a first and then b.
    a->transform()->SetParent(off->transform());
    EXPECT_FALSE(b->activeInHierarchy());
    // b is already inactive through its parents, so only its own flag changes and no hook runs.
    b->SetActive(false);
    off->SetActive(true);  // a and born wake; b stays off by itself
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(b->activeInHierarchy());
    // The parents are active by now, so this alone wakes b.
    b->SetActive(true);
    // a is active before and after the move, so nothing is logged. From here on, switching off the
    // old parent reaches only born.
    a->transform()->SetParent(nullptr);
    off->SetActive(false);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(born->activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+", "a-", "b-", "born+", "a+", "b+", "born-"}));
}

namespace {
struct Unit : Component {};
struct Archer : Unit {};
struct Knight : Unit {};
struct Ghost : Unit {};  // first looked for while none exists
struct Mage : Unit {};   // first met by a query while none is alive
}  // namespace

TEST(Lifetime, FindObjectsOfTypeKeepsCreationOrderAcrossClasses) {
    World w;
    // Asked before any exists, so an answer of none that was remembered would hide the one created
    // below.
    EXPECT_EQ(w.FindObjectOfType<Ghost>(), nullptr);
    EXPECT_TRUE(w.FindObjectsOfType<Unit>().empty());
    auto* k1 = Object::Create("k1")->AddComponent<Knight>();
    auto* a1 = Object::Create("a1")->AddComponent<Archer>();
    auto* g1 = Object::Create("g1")->AddComponent<Ghost>();
    auto* k2 = Object::Create("k2")->AddComponent<Knight>();
    // Not a Unit, so it must stay out of the Unit results; it counts only in the search for
    // Component.
    Object::Create("plain")->AddComponent<Component>();
    EXPECT_EQ(w.FindObjectsOfType<Unit>(), (std::vector<Unit*>{k1, a1, g1, k2}));
    EXPECT_EQ(w.FindObjectOfType<Ghost>(), g1);
    EXPECT_EQ(w.FindObjectOfType<Unit>(), k1);
    // Inactive objects are left out unless the search is given true, so the first match moves on
    // to a1.
    k1->gameObject()->SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Unit>(), a1);
    EXPECT_EQ(w.FindObjectsOfType<Knight>(), std::vector<Knight*>{k2});
    EXPECT_EQ(w.FindObjectsOfType<Knight>(true), (std::vector<Knight*>{k1, k2}));
    Object::Destroy(g1->gameObject());
    // Destroys the component alone, whereas the line above destroys a whole object. Both must
    // disappear from the searches.
    Object::Destroy(a1);
    w.Tick(kFrame);
    EXPECT_EQ(w.FindObjectOfType<Ghost>(), nullptr);
    EXPECT_EQ(w.FindObjectsOfType<Unit>(true), (std::vector<Unit*>{k1, k2}));
    EXPECT_EQ(w.FindObjectOfType<Archer>(), nullptr);
    auto* g2 = Object::Create("g2")->AddComponent<Ghost>();  // a class seen again after it was gone
    EXPECT_EQ(w.FindObjectOfType<Ghost>(), g2);
    EXPECT_EQ(k2->GetComponent<Unit>(), k2);
    EXPECT_EQ(k2->GetComponent<Archer>(), nullptr);
    EXPECT_EQ(w.FindObjectsOfType<Component>().size(), 3u);  // k2, plain, g2

    Object::Destroy(Object::Create("m1")->AddComponent<Mage>()->gameObject());
    w.Tick(kFrame);
    EXPECT_EQ(w.FindObjectsOfType<Unit>(true).size(), 3u);  // k1, k2, g2: nothing to ask the mage class yet
    auto* m2 = Object::Create("m2")->AddComponent<Mage>();
    EXPECT_EQ(w.FindObjectsOfType<Unit>(true), (std::vector<Unit*>{k1, k2, g2, m2}));
}

namespace {
struct Timers : Component {
    std::vector<std::string> log;
    // The tag is taken by value, because the routine goes on after the call that made it has
    // returned. The flag chooses a wait that ignores the time scale.
    Routine After(std::string tag, float s, bool real) {
        if (real)
            co_await WaitForSecondsRealtime(s);
        else
            co_await WaitForSeconds(s);
        log.push_back(tag);
    }
    Routine Parent() {
        log.push_back("parent");
        // Awaiting a routine starts it and holds the parent until it has finished.
        co_await Child();
        log.push_back("parent-after");
    }
    Routine Child() {
        co_await WaitForSeconds(0.1f);
        log.push_back("child");
    }
};
}  // namespace

TEST(Lifetime, TimedRoutinesResumeWhenDueInStartOrder) {
    World w;
    auto* t = Object::Create("T")->AddComponent<Timers>();
    // At half speed the scaled waits take twice as long in real time, while the realtime wait is
    // unaffected.
    Time::SetTimeScale(0.5f);
    StartRoutine(*t, t->After("scaled 0.2", 0.2f, false));  // 0.4 s of real time
    StartRoutine(*t, t->After("real 0.3", 0.3f, true));
    StartRoutine(*t, t->After("scaled 0.1", 0.1f, false));  // 0.2 s
    // This would be due before the others, after 0.1 s of real time, so a failed stop would put it
    // at the head of the log.
    RoutineHandle stopped = StartRoutine(*t, t->After("stopped", 0.05f, false));
    // Falls due in the same tick as the earlier wait of 0.1, so the order of starting decides
    // between them.
    StartRoutine(*t, t->After("same frame 0.1", 0.1f, false));
    StopRoutine(stopped);
    std::vector<size_t> counts;
    for (int i = 0; i < 5; ++i) {
        w.Tick(0.1f);
        counts.push_back(t->log.size());
    }
    EXPECT_EQ(t->log, (std::vector<std::string>{"scaled 0.1", "same frame 0.1", "real 0.3", "scaled 0.2"}));
    // Running totals after each tick of 0.1 s: nothing at 0.1, both short scaled waits at 0.2, the
    // realtime one at 0.3, the long scaled one at 0.4, and nothing new at 0.5.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 2, 3, 4, 4}));
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST(Lifetime, AnAwaitedChildResumesItsParentAndStopsWithIt) {
    World w;
    auto* t = Object::Create("T")->AddComponent<Timers>();
    StartRoutine(*t, t->Parent());
    // The parent has already run up to its await, so it and the waiting child both count.
    EXPECT_EQ(w.RunningRoutineCount(), 2u);
    for (int i = 0; i < 10; ++i) w.Tick(0.05f);
    EXPECT_EQ(t->log, (std::vector<std::string>{"parent", "child", "parent-after"}));
    EXPECT_EQ(w.RunningRoutineCount(), 0u);

    t->log.clear();
    RoutineHandle h = StartRoutine(*t, t->Parent());
    StopRoutine(h);
    EXPECT_EQ(w.RunningRoutineCount(), 0u);  // the child stopped with its parent
    for (int i = 0; i < 10; ++i) w.Tick(0.05f);
    // This entry was written at once when the routine started, before the stop. Neither the
    // child's entry nor the parent's second one may follow.
    EXPECT_EQ(t->log, std::vector<std::string>{"parent"});
}
