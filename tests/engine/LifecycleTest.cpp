/*
 * Drives a World with Tick and checks the order of hooks, routines, repeated calls, destruction
 * and transform arithmetic. Each test makes its own World, and Object::Create places objects in
 * the current one without being told which. Tick takes the frame's length in seconds, so time
 * moves only as far as a test asks. Probe writes to the shared g_log, which the tests that read it
 * clear first; Waiter and Gate supply routine bodies for StartRoutine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

struct Waiter : Component {
    std::vector<double> stamps;
    // The number of stamps tells how far the body got: one before any wait, two after half a
    // second of scaled time, three a frame later.
    Routine Run() {
        stamps.push_back(Time::timeAsDouble());
        co_await WaitForSeconds(0.5f);
        stamps.push_back(Time::timeAsDouble());
        co_await NextFrame();
        stamps.push_back(Time::timeAsDouble());
    }
};
}  // namespace

TEST(Lifecycle, CreationHooksRunBeforeAnyStartHook) {
    g_log.clear();
    World w;
    w.BeginBuild();
    Object* a = Object::Create("A");
    a->AddComponent<Probe>("a");
    Object* b = Object::Create("B", a->transform());
    b->AddComponent<Probe>("b");
    w.EndBuild();
    w.Tick(1 / 60.f);
    // Awake and OnEnable come as a pair for each component, parent before child. Both Start hooks
    // then run before the first Update.
    std::vector<std::string> expect{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                    "a.Start", "b.Start",    "a.Update", "b.Update"};
    EXPECT_EQ(g_log, expect);
}

TEST(Lifecycle, DeactivationDisablesSubtreeAndStopsRoutines) {
    g_log.clear();
    World w;
    Object* root = Object::Create("Root");
    Object* child = Object::Create("Child", root->transform());
    child->AddComponent<Probe>("c");
    auto* waiter = child->AddComponent<Waiter>();
    StartRoutine(*waiter, waiter->Run());
    w.Tick(0.1f);
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // Only the parent was switched off, so the child's own flag stays true although it is inactive
    // in the hierarchy.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_log.back(), "c.OnDisable");
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
    // 60 ticks of 0.1 s go far beyond the half second wait, so a routine that was still alive
    // would have added a stamp.
    for (int i = 0; i < 60; ++i) w.Tick(0.1f);
    EXPECT_EQ(waiter->stamps.size(), 1u);
    root->SetActive(true);
    EXPECT_EQ(g_log.back(), "c.OnEnable");
}

TEST(Lifecycle, WaitForSecondsUsesScaledTime) {
    World w;
    Object* o = Object::Create("O");
    auto* waiter = o->AddComponent<Waiter>();
    StartRoutine(*waiter, waiter->Run());
    ASSERT_EQ(waiter->stamps.size(), 1u);  // ran to its first wait at once
    // At half speed a frame adds 1/120 s, so the wait takes 60 frames; 59 of them give only about
    // 0.492 s.
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 59; ++i) w.Tick(1 / 60.f);
    EXPECT_EQ(waiter->stamps.size(), 1u);  // 59 frames at half speed < 0.5 s
    w.Tick(1 / 60.f);  // reaches 0.5 s
    ASSERT_EQ(waiter->stamps.size(), 2u);
    w.Tick(1 / 60.f);
    EXPECT_EQ(waiter->stamps.size(), 3u);
}

TEST(Lifecycle, InvokeRepeatingAndCancel) {
    World w;
    Object* o = Object::Create("O");
    auto* p = o->AddComponent<Probe>("p");
    int calls = 0;
    // The repeated call refers to its function by name, so the name is registered first.
    p->RegisterMessage("Tick", [&] { ++calls; });
    p->InvokeRepeating("Tick", 0.1f, 0.2f);
    for (int i = 0; i < 60; ++i) w.Tick(1 / 60.f);  // 1 s: at 0.1, 0.3, 0.5, 0.7, 0.9
    EXPECT_EQ(calls, 5);
    p->CancelInvoke("Tick");
    for (int i = 0; i < 60; ++i) w.Tick(1 / 60.f);
    EXPECT_EQ(calls, 5);
}

TEST(Lifecycle, DestroyNullsRefsAndRunsHooks) {
    g_log.clear();
    World w;
    Object* o = Object::Create("O");
    auto* p = o->AddComponent<Probe>("p");
    // One handle to the component and one to its object: destroying the object must empty both.
    Ref<Probe> ref(p);
    Ref<Object> oref(o);
    w.Tick(0.01f);
    Object::Destroy(o);
    EXPECT_TRUE(ref);  // destruction happens at the end of the frame
    w.Tick(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(oref);
    EXPECT_EQ(g_log.back(), "p.OnDestroy");
    EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
}

TEST(Transform, HierarchyWithScale) {
    World w;
    Object* parent = Object::Create("P");
    parent->transform()->SetLocalScale({0.001f, 0.001f, 0.001f});
    parent->transform()->SetLocalPosition({1, 0, 2});
    Object* child = Object::Create("C", parent->transform());
    child->transform()->SetLocalPosition({1000, 0, -2000});
    Vector3 p = child->transform()->position();
    // The parent's scale applies before its position: 1000 * 0.001 + 1 = 2 for x, and -2000 *
    // 0.001 + 2 = 0 for z.
    EXPECT_NEAR(p.x, 2.f, 1e-4);
    EXPECT_NEAR(p.z, 0.f, 1e-4);
    child->transform()->SetPosition({3, 0, 3});
    // Setting a world position works backwards through the parent: (3 - 1) / 0.001 = 2000.
    EXPECT_NEAR(child->transform()->localPosition().x, 2000.f, 1e-2);
    // The true argument keeps the world placement, so the parent's scale of 0.001 moves into the
    // child's own local scale.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().x, 3.f, 1e-4);
    EXPECT_NEAR(child->transform()->localScale().x, 0.001f, 1e-6);
}

namespace {
struct Gate : Component {
    bool open = false;
    int passed = 0;
    // Counts once when the gate opens and once more when it closes.
    Routine ByThis() {
        co_await WaitUntil([this] { return open; });
        ++passed;
        co_await WaitWhile([this] { return open; });
        ++passed;
    }
    Routine ByOwnedHandle(Ref<Object> watched) {
        // The handle is captured by value and turns empty when the object is destroyed, which
        // makes the condition true.
        std::function<bool()> gone = [watched] { return !watched; };
        co_await WaitUntil(gone);
        ++passed;
    }
};
}  // namespace

TEST(Lifecycle, WaitUntilAndWaitWhileResumeWhenTheirConditionTurns) {
    World w;
    auto* g = Object::Create("G")->AddComponent<Gate>();
    Object* watched = Object::Create("Watched");
    StartRoutine(*g, g->ByThis());
    StartRoutine(*g, g->ByOwnedHandle(Ref<Object>(watched)));
    w.Tick(0.1f);
    EXPECT_EQ(g->passed, 0);
    g->open = true;
    w.Tick(0.1f);
    EXPECT_EQ(g->passed, 1);
    g->open = false;
    Object::Destroy(watched);
    w.Tick(0.1f);  // destroyed at the end of this frame
    w.Tick(0.1f);
    // One from the opening, one from the closing and one from the destroyed object. The last needs
    // the second tick, because the object still exists while the routines of the first are
    // checked.
    EXPECT_EQ(g->passed, 3);
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
}
