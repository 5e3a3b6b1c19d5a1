/*
 * Runs the engine loop on the headless platform and checks the order of building, waking, framing,
 * restarting and shutting down. The builder is called at Start and again at Restart, and its scene
 * reports each hook to g_events. That list is shared, so each test clears it before starting an
 * engine. The wall clock and the launch options are also process-wide and are put back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_events;

struct Probe : Component {
    void Awake() override { g_events.push_back("Awake"); }
    void Start() override { g_events.push_back("Start"); }
    // Logs only on a press, so ordinary frames add nothing and the last entry stays meaningful.
    void Update() override {
        if (Input::GetMouseButtonDown(0)) g_events.push_back("Down");
    }
    void OnDestroy() override { g_events.push_back("OnDestroy"); }
};

// The counter is captured as a pointer, so it must outlive the engine that keeps the builder.
Engine::SceneBuilder Builder(int* builds) {
    return [builds](World&, bool headless) {
        ++*builds;
        g_events.push_back(headless ? "Build(headless)" : "Build(window)");
        Object::Create("Probe")->AddComponent<Probe>();
        Automation::RegisterCommand("probe", "probe", [](const std::vector<std::string>&) { return std::string(); });
        // Takes a fresh random number at each dump, so equal values mean the generator stood at
        // the same point of its sequence.
        Automation::RegisterDumpSection("draw", [] { return nlohmann::ordered_json(Random::Range(0, 1000000)); });
    };
}
}  // namespace

TEST(EngineLoop, HeadlessFramesUseTheFixedStepAndMoveTheClock) {
    g_events.clear();
    int builds = 0;
    WallClock::SetNow(*DateTime::Parse("2024-01-01 00:00:00"));
    Engine e(CreatePlatform(PlatformKind::Headless), Builder(&builds));
    ASSERT_TRUE(e.Start());
    EXPECT_TRUE(e.Headless());
    // Start is absent here: that hook waits for the first frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Build(headless)", "Awake"}));
    // 120 frames of 1/60 s make 2 seconds, which the wall clock shows too, going from 00:00:00 to
    // 00:00:02.
    for (int i = 0; i < 120; ++i) e.Frame();
    EXPECT_EQ(Time::frameCount(), 120);
    EXPECT_NEAR(Time::timeAsDouble(), 2.0, 1e-4);
    EXPECT_EQ(WallClock::Now().ToString(), "2024-01-01 00:00:02");
    EXPECT_EQ(e.FramesRun(), 120);
    EXPECT_FALSE(e.FrameDrawn()) << "headless frames are drawn only on demand";
    e.Redraw();
    EXPECT_TRUE(e.FrameDrawn());
    e.SetDrawEveryFrame(true);
    e.Frame();
    EXPECT_TRUE(e.FrameDrawn());
    e.SetDrawEveryFrame(false);

    Input::QueuePointerDown(0, {10, 10});
    e.Frame();
    EXPECT_EQ(g_events.back(), "Down") << "queued input reaches the next frame's update";
    e.Shutdown();
    EXPECT_EQ(g_events.back(), "OnDestroy");
    WallClock::UseSystemClock();
}

TEST(EngineLoop, RestartRebuildsAfterResetHooksWithTheSameSeed) {
    g_events.clear();
    int builds = 0;
    LaunchOptions o;
    o.seed = 99;
    LaunchOptions::Set(o);
    int hook = RegisterResetHook([] { g_events.push_back("Reset"); });
    Engine e(CreatePlatform(PlatformKind::Headless), Builder(&builds));
    ASSERT_TRUE(e.Start());
    // Taken before any frame runs, so it can be compared with the first draw after the restart.
    auto first = Automation::Dump()["draw"];
    for (int i = 0; i < 5; ++i) e.Frame();
    Automation::RegisterCommand("stale", "stale", [](const std::vector<std::string>&) { return std::string(); });
    Input::QueuePointerDown(0, {1, 1});  // pending input must not leak into the new game

    g_events.clear();
    e.Restart();
    EXPECT_EQ(builds, 2);
    // The old scene is torn down before the reset hooks, and these finish before the new scene is
    // built.
    EXPECT_EQ(g_events, (std::vector<std::string>{"OnDestroy", "Reset", "Build(headless)", "Awake"}));
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Automation::FindCommand("stale"), nullptr);
    EXPECT_NE(Automation::FindCommand("probe"), nullptr);
    EXPECT_EQ(Automation::Dump()["draw"], first) << "the random source starts again from the seed";
    e.Frame();
    EXPECT_NE(g_events.back(), "Down");

    UnregisterResetHook(hook);
    g_events.clear();
    e.Restart();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "Reset"), 0);
    e.Shutdown();
    LaunchOptions::Set({});
}
