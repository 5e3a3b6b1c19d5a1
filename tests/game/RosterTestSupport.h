#pragma once
// The real game, headless and in-process, brought to the home field: an in-memory store, a set wall
// clock and a seeded random source.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/PlayerObject.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "support/ErrorLogGuard.h"

namespace rostertest {

class HomeField : public ::testing::Test {
protected:
    // A record that finished the home tutorial, so the field starts empty (unless a test wants the
    // tutorial).
    virtual bool TutorialDone() const { return true; }
    // Past the battle tutorial too, so a first dungeon fight starts by itself (unless a test wants it).
    virtual bool BattleTutorialDone() const { return true; }

    void SetUp() override {
        engine::Log::SetQuiet(true);
        errors.emplace();
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
        if (TutorialDone())
            engine::Prefs::Store().SetString("Data_Player_FrameWork_Zuv",
                                             BattleTutorialDone() ? R"({"is_tutorial":true,"is_battle_tutorial":true})"
                                                                  : R"({"is_tutorial":true})");
        game = Tavrin::scene::MakeHeadlessGame();
        ASSERT_TRUE(game->Start());
        engine::Random::InitState(7);
        ASSERT_TRUE(EnterHome());
    }
    void TearDown() override {
        game.reset();
        errors->Check();
    }

    bool RunUntil(const std::function<bool()>& cond, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            game->Frame();
        }
        return cond();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame();
    }
    bool EnterHome() {
        auto title = [] { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); };
        if (!RunUntil([&] { return title() && title()->end_title_animation; })) return false;
        engine::Input::QueuePointerDown(0, {360, 640});
        game->Frame();
        engine::Input::QueuePointerUp(0, {360, 640});
        game->Frame();
        return GM() && GM()->e_StatusPhase == Tavrin::StatusPhase::Home;
    }
    // Runs a driver command as the script would.
    std::string Run(const std::string& cmd, const std::vector<std::string>& args = {}) {
        const auto* fn = engine::Automation::FindCommand(cmd);
        if (!fn) return "no command " + cmd;
        return (*fn)(args);
    }
    nlohmann::ordered_json Dump(const char* key) { return engine::Automation::Dump()[key]; }

    Tavrin::GameManager* GM() { return Tavrin::GameManager::Instance(); }
    Tavrin::PlayerInfo& Record() { return Tavrin::PlayerStatusManager::Instance()->Com_PlayerInfo(); }
    Tavrin::PlayerObject* Hero(size_t i) { return GM()->list_PlayerObject.at(i); }
    size_t Count() { return GM()->list_PlayerObject.size(); }
    Tavrin::PlayerObject* Make(int grade, bool special = false, float x = 0, float z = 0) {
        return GM()->CreatePlayer(grade, 0, special, true, false, true, {x, 0, z});
    }

    std::unique_ptr<engine::Engine> game;
    std::optional<testsupport::ErrorLogGuard> errors;
};

}  // namespace rostertest
