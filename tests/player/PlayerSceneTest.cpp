// The record and the economy in the real scene, headless and in-process, on the shipped tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
#include "player/GameResourceManager.h"
#include "player/PlayerInfo.h"
#include "player/PlayerNotices.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "support/ErrorLogGuard.h"
#include "tables/CSVArtifactTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVQuestTable.h"
#include "ui/GameUIManager.h"
#include "widgets/Label.h"

using nlohmann::ordered_json;
using namespace Tavrin;

namespace {

// The game is not built in SetUp: a test may first put records in the store or set launch options,
// which have to be in place before Start runs. Each test gets its own empty memory store and the
// same fixed clock, so neither records nor time carry over from one test to the next.
class PlayerScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        errors.emplace();
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
    }
    // The game goes first so that errors logged while it shuts down still reach the guard, which
    // is checked last. Launch options are process-wide, so they are put back to their defaults
    // here; a recordPath left set could seed the store of the next test.
    void TearDown() override {
        game.reset();
        engine::LaunchOptions::Set({});
        errors->Check();
    }
    void Start() {
        game = Tavrin::scene::MakeHeadlessGame();
        // A failed ASSERT only leaves this helper; the test body carries on with its next line.
        ASSERT_TRUE(game->Start());
    }
    // Tests the condition before each frame, so one that already holds costs no frames, and once
    // more after the last frame. The limit turns a state that never arrives into a false result
    // instead of an endless loop.
    bool RunUntil(const std::function<bool()>& cond, int limit = 1500) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            game->Frame();
        }
        return cond();
    }
    // Press and release are queued in separate frames, so the pointer is down for a whole frame
    // before it is let go.
    void Tap(float x, float y) {
        engine::Input::QueuePointerDown(0, {x, y});
        game->Frame();
        engine::Input::QueuePointerUp(0, {x, y});
        game->Frame();
    }
    // Through the intro and the title to the home screen.
    void EnterHome() {
        // Looked up anew on each call because the title scene may not exist yet during the intro;
        // the condition checks for null before it reads the flag.
        auto title = [] { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); };
        ASSERT_TRUE(RunUntil([&] { return title() && title()->end_title_animation; }));
        Tap(100, 1200);
        ASSERT_EQ(GameManager::Instance()->e_StatusPhase, StatusPhase::Home);
    }
    // The home display's counters (the HUD is built hidden under the game screen).
    static std::string Label(widgets::Label* GameUIManager::*label) {
        // The true argument brings in hidden objects too. A missing manager or label gives an
        // empty string, so the comparison fails in the test instead of crashing it.
        auto all = engine::World::Current()->FindObjectsOfType<GameUIManager>(true);
        return all.empty() || !(all.front()->*label) ? "" : (all.front()->*label)->text();
    }
    static std::string Stored(const std::string& key) { return engine::Prefs::Store().GetString(key); }

    std::unique_ptr<engine::Engine> game;
    std::optional<testsupport::ErrorLogGuard> errors;
};

}  // namespace

TEST_F(PlayerScene, FirstStartGivesTheNewRecordSizedToTheShippedTables) {
    Start();
    ordered_json d = engine::Automation::Dump();
    EXPECT_EQ(d["gold"], 20000);
    EXPECT_EQ(d["jewel"], 5);
    EXPECT_EQ(d["mana_stone"], 500);
    EXPECT_EQ(d["leaving_gold"], 0);
    EXPECT_EQ(d["shown"], ordered_json::parse(R"({"gold":20000,"jewel":5,"mana_stone":500})"));
    // The dump's record is the stored text, parsed, keys in the stored order.
    EXPECT_EQ(d["record"].dump(), Stored(PlayerRecordStore::RecordKey()));
    EXPECT_EQ(d["record"]["list_saved_character_id"], ordered_json::parse("[0,0,0,0,0]"));

    const PlayerInfo& r = PlayerStatusManager::Instance()->Com_PlayerInfo();
    EXPECT_EQ(static_cast<int32_t>(r.list_player_level_info.size()), CSVCharacterTable::Instance()->ReturnLength());
    EXPECT_EQ(static_cast<int32_t>(r.list_progress_of_quest.size()), CSVQuestTable::Instance()->ReturnLength());
    const auto& rows = CSVArtifactTable::Instance()->List_ArtifactInfo();
    ASSERT_EQ(r.list_artifact_amount.size(), rows.size());
    // Rows of type Item start owned once, other rows start at zero. The streamed index names the
    // row that fails.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(r.list_artifact_amount[i], rows[i].e_StatusItemType == StatusArtifactItemType::Item ? 1 : 0) << i;
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r.com_QuestGetRewardInfo.ReturnListByQuestIDX(k).size(),
                  CSVQuestTable::Instance()->ReturnQuestInfo(k)->list_reward_amount.size());
    EXPECT_EQ(GameResourceManager::Instance()->list_particle_green.size(), 25u);
    EXPECT_EQ(Label(&GameUIManager::lb_gold), "20000");
    EXPECT_EQ(Label(&GameUIManager::lb_jewel), "5");
    EXPECT_EQ(Label(&GameUIManager::lb_mana_stone), "500");
}

TEST_F(PlayerScene, ARestartKeepsTheBookedAmountsAndTheCountPlaysOut) {
    Start();
    GameResourceManager::Instance()->AddGold(100);
    GameResourceManager::Instance()->AddManaStone(-200);
    // The record takes the new amount at once, with no frame run in between, while the shown
    // amount climbs towards it over the following frames.
    EXPECT_EQ(engine::Automation::Dump()["record"]["gold"], 20100);
    game->Frame();
    EXPECT_LT(engine::Automation::Dump()["shown"]["gold"], 20100);  // still counting
    ASSERT_TRUE(RunUntil([] { return !GameResourceManager::Instance()->IsCounting(); }, 120));
    EXPECT_EQ(Label(&GameUIManager::lb_gold), "20100");
    EXPECT_EQ(Label(&GameUIManager::lb_mana_stone), "300");
    game->Restart();
    ordered_json d = engine::Automation::Dump();
    EXPECT_EQ(d["gold"], 20100);
    EXPECT_EQ(d["mana_stone"], 300);
    // After a restart the display starts at the stored 20100 and does not count up to it again.
    EXPECT_EQ(d["shown"]["gold"], 20100);
}

TEST_F(PlayerScene, AnUnreadableRecordIsKeptRestoredAndToldOnceAtHome) {
    errors->ExpectErrors();  // the unreadable record is reported
    PlayerInfo good;
    good.gold = 31337;
    good.is_tutorial = true;
    // A record cut off in mid-number cannot be parsed, so the load has to fall back to the
    // previous copy. Both keys must be written before Start, since the load happens there.
    engine::Prefs::Store().Set(PlayerRecordStore::RecordKey(), "{\"gold\":31");
    engine::Prefs::Store().Set(PlayerRecordStore::PreviousKey(), PlayerInfoToText(good));
    Start();
    EXPECT_EQ(engine::Automation::Dump()["gold"], 31337);
    EXPECT_EQ(Stored(PlayerRecordStore::UnreadableKey()), "{\"gold\":31");
    // The notice waits for the home screen, then shows once.
    const std::string notice = PlayerNotices::RestoredPreviousSave(PlayerNotices::Language());
    // Counts the matches rather than looking for one, so a notice raised twice would give 2 and
    // fail.
    auto shown = [&notice] {
        const ordered_json alerts = engine::Automation::Dump()["alerts"];
        return std::count(alerts.begin(), alerts.end(), notice);
    };
    EXPECT_EQ(shown(), 0);
    EnterHome();
    game->Frame();
    EXPECT_EQ(shown(), 1);
    for (int i = 0; i < 30; ++i) game->Frame();
    EXPECT_EQ(shown(), 1);
    // A restart reads the good record again: nothing more to tell.
    game->Restart();
    EXPECT_FALSE(PlayerStatusManager::Instance()->HasStartupNotice());
    EXPECT_EQ(engine::Automation::Dump()["gold"], 31337);
}

TEST_F(PlayerScene, RecordOptionSeedsOnlyAnEmptyStore) {
    const std::filesystem::path file = testing::TempDir() + "tavrin_seed_record.json";
    {
        // The inner scope closes the stream, which flushes the text to disk before the game opens
        // the file.
        std::ofstream out(file);
        out << R"({"gold":777,"jewel":42,"is_tutorial":true})";
    }
    engine::LaunchOptions options;
    options.headless = true;
    options.recordPath = file.string();
    engine::LaunchOptions::Set(options);
    Start();
    ordered_json d = engine::Automation::Dump();
    EXPECT_EQ(d["gold"], 777);
    EXPECT_EQ(d["jewel"], 42);
    EXPECT_EQ(d["mana_stone"], 500);  // missing from the seed: the new-record default
    EXPECT_EQ(d["record"]["is_tutorial"], true);
    // Moves the stored gold from 777 to 778, so that a second seeding would show: it would bring
    // back 777.
    GameResourceManager::Instance()->AddGoldDirectely(1);
    game->Restart();  // the store holds a record now: the seed is not applied again
    EXPECT_EQ(engine::Automation::Dump()["gold"], 778);
    std::filesystem::remove(file);
}
