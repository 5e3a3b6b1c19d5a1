// The intro -> title -> game flow on the real scene, headless and in-process.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "framework/store/LocalData.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "support/ErrorLogGuard.h"
#include "widgets/Label.h"

namespace {

// Every test gets its own game, memory store and fixed clock, then drives it a frame at a time:
// input is queued, Frame() runs, and the outcome is read from the automation dump or from the live
// title scene.
class StartFlow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        errors.emplace();
        // The store and the clock are set before the game is made, so its start works on them and
        // not on what an earlier test left behind.
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
        game = Tavrin::scene::MakeHeadlessGame();
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override {
        // The game goes first, so that errors logged while it is torn down are already in when the
        // guard is asked.
        game.reset();
        errors->Check();
    }

    std::string Dumped(const char* key) { return engine::Automation::Dump()[key].get<std::string>(); }
    // Runs frames until the condition holds; false if it never does within the limit.
    bool RunUntil(const std::function<bool()>& cond, int limit = 1200) {
        // Testing before each frame means a condition that already holds costs no frame; the test
        // after the loop covers the last frame run.
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            game->Frame();
        }
        return cond();
    }
    // Press and release are queued for separate frames, so the tap spans two frames and time moves
    // on by both.
    void Tap(float x, float y) {
        engine::Input::QueuePointerDown(0, {x, y});
        game->Frame();
        engine::Input::QueuePointerUp(0, {x, y});
        game->Frame();
    }
    Tavrin::TitleScene* Title() { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); }

    std::unique_ptr<engine::Engine> game;
    std::optional<testsupport::ErrorLogGuard> errors;
};

}  // namespace

TEST_F(StartFlow, TapCountsOnlyAfterTheTitleAnimationEnds) {
    EXPECT_EQ(Dumped("screen"), "Intro");
    EXPECT_EQ(Dumped("phase"), "Title");
    ASSERT_TRUE(RunUntil([&] { return Dumped("screen") == "Title"; })) << "the intro logo never ended";

    // The animation is still running, so this tap must be swallowed; the one after the flag turns
    // true is what leads to the game.
    Tap(360, 640);
    EXPECT_EQ(Dumped("screen"), "Title");
    EXPECT_EQ(Dumped("phase"), "Title");
    ASSERT_NE(Title(), nullptr);
    EXPECT_FALSE(Title()->end_title_animation);

    ASSERT_TRUE(RunUntil([&] { return Title()->end_title_animation; })) << "the title animation never ended";
    Tap(100, 1200);
    EXPECT_EQ(Dumped("screen"), "Game");
    EXPECT_EQ(Dumped("phase"), "Home");
}

TEST_F(StartFlow, TitleShowsTheBuildVersion) {
    ASSERT_TRUE(RunUntil([&] { return Dumped("screen") == "Title"; }));
    ASSERT_NE(Title()->lb_version, nullptr);
    EXPECT_EQ(Title()->lb_version->text(), std::string("v") + TAVRIN_VERSION);
}

TEST_F(StartFlow, TouchRestartsTheIdleWatch) {
    // Title() gives null while no title scene exists, as during the intro, so it is tested before
    // its flag is read.
    ASSERT_TRUE(RunUntil([&] { return Title() && Title()->end_title_animation; }));
    Tap(360, 640);
    auto* gm = Tavrin::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->Is_leaving());
    // At most 660 frames without input are allowed here, not the default 1200.
    ASSERT_TRUE(RunUntil([&] { return gm->Is_leaving(); }, 11 * 60)) << "idle watch never fired";
    Tap(360, 640);
    EXPECT_FALSE(gm->Is_leaving());
}

TEST_F(StartFlow, RestartBeginsAgainFromTheStoredPreferences) {
    ASSERT_TRUE(RunUntil([&] { return Title() && Title()->end_title_animation; }));
    Tap(360, 640);
    ASSERT_EQ(Dumped("screen"), "Game");
    auto* data = ZuvFramework::LocalData::Instance();
    data->SaveStringData(ZuvFramework::StatusLocalDataKey::Data_Language, "3");

    // No new store is set around the restart, so the "3" saved above can only be found again if it
    // reached the store already in place.
    game->Restart();
    EXPECT_EQ(Dumped("screen"), "Intro");
    EXPECT_EQ(Dumped("phase"), "Title");
    // A fresh store reader that found what the previous run wrote.
    auto* again = ZuvFramework::LocalData::Instance();
    EXPECT_EQ(again->LoadStringData(ZuvFramework::StatusLocalDataKey::Data_Language), "3");
    const auto& keys = again->list_data_key();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Data_Language_FrameWork_Zuv"), keys.end());
    ASSERT_TRUE(RunUntil([&] { return Dumped("screen") == "Title"; }));
}
