// A store that starts refusing writes mid-game: the real scene, headless and in-process. Play never
// goes on silently: the lasting notice names the folder, every change retries, and when saves keep
// failing the game stops with exit code 2 and a message naming the folder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "player/PlayerInfo.h"
#include "player/PlayerNotices.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "player/PlayerTestSupport.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "ui/GameUIManager.h"
#include "roster/RosterTimers.h"
#include "widgets/Label.h"

using namespace Tavrin;

namespace {

class FailingStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        store = player_test::UseRecordingStore();
        store->Set(PlayerRecordStore::RecordKey(), R"({"is_tutorial":true})");
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
        PlayerStatusManager::SetStopHandler([this](const std::string& m) { stops.push_back(m); });
        game = scene::MakeHeadlessGame();
        ASSERT_TRUE(game->Start());
        EnterHome();
    }
    void TearDown() override {
        game.reset();
        PlayerStatusManager::SetStopHandler(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame();
    }
    void EnterHome() {
        auto title = [] { return engine::World::Current()->FindObjectOfType<TitleScene>(); };
        for (int i = 0; i < 1500 && !(title() && title()->end_title_animation); ++i) game->Frame();
        engine::Input::QueuePointerDown(0, {360, 900});
        game->Frame();
        engine::Input::QueuePointerUp(0, {360, 900});
        game->Frame();
        ASSERT_EQ(GameManager::Instance()->e_StatusPhase, StatusPhase::Home);
    }
    // One summon through the create button, with a charge to spend.
    void Summon() {
        GameUIManager::Instance()->com_UICreatePlayerTimeChecker->now_creatable_count = 5;
        ASSERT_EQ((*engine::Automation::FindCommand("press"))({"CreateButton"}), "");
        Frames(2);
    }
    size_t FieldHeroes() const { return GameManager::Instance()->list_PlayerObject.size(); }
    std::string Banner() const {
        engine::Object* o = engine::World::Current()->Find("UI Root/Game/HUD/AlertLayer/SaveNotice");
        if (!o || !o->activeInHierarchy()) return "";
        engine::Transform* t = o->transform()->Find("Text");
        auto* label = t ? t->gameObject()->GetComponent<widgets::Label>() : nullptr;
        return label ? label->text() : "";
    }

    player_test::RecordingStore* store = nullptr;
    std::unique_ptr<engine::Engine> game;
    std::vector<std::string> stops;
};

TEST_F(FailingStore, RefusedSavesShowALastingNoticeAndTheNextChangeRetries) {
    Summon();
    ASSERT_EQ(FieldHeroes(), 1u);
    EXPECT_EQ(Banner(), "");

    store->refuse = true;
    Summon();
    PlayerStatusManager* p = PlayerStatusManager::Instance();
    const std::string notice = PlayerNotices::SaveFailing(PlayerNotices::Language(), "/saves/test-folder");
    EXPECT_EQ(p->SaveProblem(), notice);
    EXPECT_GT(p->FailedSavesInARow(), 0);
    Frames(60);  // a second later the notice is still there
    EXPECT_EQ(Banner(), notice);
    EXPECT_TRUE(stops.empty()) << "one refused change does not stop the game yet";

    // The disk comes back: the next change saves everything, the hero made meanwhile included.
    store->refuse = false;
    Summon();
    EXPECT_EQ(p->FailedSavesInARow(), 0);
    Frames(2);
    EXPECT_EQ(Banner(), "");
    PlayerInfo stored;
    ASSERT_TRUE(PlayerInfoFromText(store->GetString(PlayerRecordStore::RecordKey()), nullptr, stored));
    EXPECT_EQ(stored.list_possesion_player_idx.size(), 3u);
    EXPECT_TRUE(stops.empty());
}

TEST_F(FailingStore, SavesThatKeepFailingStopTheGameNamingTheFolder) {
    store->refuse = true;
    Summon();
    EXPECT_TRUE(stops.empty());
    // Play goes on only while the notice has been up for less than the stop time.
    Frames(static_cast<int>(PlayerStatusManager::kStopAfterSeconds * 60) + 10);
    Summon();
    ASSERT_FALSE(stops.empty());
    EXPECT_NE(stops.front().find("/saves/test-folder"), std::string::npos) << stops.front();
}

using FailingStoreDeathTest = FailingStore;

TEST_F(FailingStoreDeathTest, TheStopExitsWithCode2) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PlayerStatusManager::SetStopHandler(nullptr);  // the game's own stop
    store->refuse = true;
    EXPECT_EXIT(
        {
            for (int i = 0; i < 2 * PlayerStatusManager::kMaxFailedSaves; ++i) Summon();
            Frames(static_cast<int>(PlayerStatusManager::kStopAfterSeconds * 60) + 10);
            Summon();
            std::exit(0);
        },
        ::testing::ExitedWithCode(2), "cannot save progress in the save folder /saves/test-folder");
}

}  // namespace
