/*
 * Checks how the player record is loaded, changed, saved and repaired, without running the game
 * scene. Each test installs an in-memory store that logs its writes, then builds a Start, which
 * creates a manager and loads the record from that store. Ending one Start and building another
 * over the same store stands for a restart, so player data passes between them only through the
 * stored text. The tests compare the live record, reached through rec(), with the text read back
 * from the store. Most expected lengths and limits come from SmallShape: 4 characters, 2 specials,
 * 5 artifacts, 7 quests and 2 missions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/World.h"
#include "player/PlayerInfo.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "player/PlayerTestSupport.h"

using namespace Tavrin;
using player_test::RecordingStore;

namespace {

// One start of the game's record side over the current process store.
struct Start {
    // As a member it is built before the constructor body runs, so a world exists by the time the
    // manager object is created in it.
    engine::World world;
    PlayerStatusManager* psm = nullptr;
    explicit Start(const PlayerRecordShape& shape = player_test::SmallShape()) {
        ZuvFramework::SingletonResetters::ResetAll();  // a new process reads the registry afresh
        psm = engine::Object::Create("PlayerStatusManager")->AddComponent<PlayerStatusManager>();
        // The shape must be set before LoadPlayerData, because the load sizes the record's lists
        // to it. The score values are 3 for each monster killed and 100 as the raid factor.
        psm->SetShape(shape);
        psm->SetScoreValues(3, 100);
        psm->LoadPlayerData();
    }
    // Returns the live record, not a copy. Later operations show through the reference, and
    // writing through it changes the record without saving it.
    PlayerInfo& rec() { return psm->Com_PlayerInfo(); }
};

std::string Stored(RecordingStore* s) { return s->GetString(PlayerRecordStore::RecordKey()); }

PlayerInfo StoredRecord(RecordingStore* s) {
    PlayerInfo out;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed parse the caller still gets a record, and the test is already marked as
    // failed.
    EXPECT_TRUE(PlayerInfoFromText(Stored(s), nullptr, out));
    return out;
}

}  // namespace

TEST(PlayerStatusManager, FirstStartGivesTheNewRecordAndStoresIt) {
    RecordingStore* store = player_test::UseRecordingStore();
    Start g;
    const PlayerInfo& r = g.rec();
    EXPECT_EQ(r.gold, 20000);
    EXPECT_EQ(r.jewel, 5);
    EXPECT_EQ(r.mana_stone, 500);
    EXPECT_EQ(r.list_saved_character_id, std::vector<int32_t>(5, 0));
    EXPECT_EQ(r.list_saved_character_is_special, std::vector<bool>(5, false));
    for (const auto* l : {&r.list_player_level_info, &r.list_player_upgraded_level_info,
                          &r.list_player_transcendence_level_info, &r.list_player_grade_info,
                          &r.list_player_rebirth_info, &r.list_player_gain_count})
        EXPECT_EQ(*l, std::vector<int32_t>(4, 0));
    for (const auto* l : {&r.list_special_player_level_info, &r.list_special_player_transcendence_level_info,
                          &r.list_special_player_grade_info, &r.list_special_player_rebirth_info,
                          &r.list_special_player_gain_count})
        EXPECT_EQ(*l, std::vector<int32_t>(2, 0));
    EXPECT_EQ(r.list_progress_of_quest, std::vector<int32_t>(7, 0));
    EXPECT_EQ(r.list_is_get_reward_mission, std::vector<int32_t>(7, 0));
    // The first five entries of the shape's quest_reward_steps: each quest gets one unclaimed flag
    // for each of its reward steps.
    const std::vector<size_t> steps = {2, 3, 1, 4, 2};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r.com_QuestGetRewardInfo.ReturnListByQuestIDX(k), std::vector<bool>(steps[size_t(k)], false));
    // Equipment rows 1, 3, 4 owned once; artifacts not.
    EXPECT_EQ(r.list_artifact_amount, (std::vector<int32_t>{0, 1, 0, 1, 1}));
    EXPECT_EQ(r.list_artifact_level, std::vector<int32_t>(5, 0));
    EXPECT_EQ(g.psm->LoadOutcome(), PlayerRecordStore::Outcome::Fresh);
    EXPECT_FALSE(g.psm->HasStartupNotice());

    EXPECT_EQ(Stored(store), PlayerInfoToText(r));
    // The registry entry holds two key names joined by a slash, and both are there after the very
    // first start.
    EXPECT_EQ(store->GetString("FrameWork_Zuv"), "Data_Player_FrameWork_Zuv_prev/Data_Player_FrameWork_Zuv");
}

TEST(PlayerStatusManager, RestartKeepsEveryChange) {
    player_test::UseRecordingStore();
    // Filled by copy inside the block below, because that Start and its record are gone when the
    // second one loads.
    PlayerInfo before;
    {
        Start g;
        PlayerStatusManager& p = *g.psm;
        p.ClearTutorial();
        p.ClearBattleTutorial();
        p.GetFirstPlayReward();
        p.FirstClear();
        p.AddOpenLockerLevel();
        p.SetStageHighestLevel(12);
        p.SetSpecialStageHighestLevel(3);
        p.AddPlayerCharacterHighestLevel(1);
        p.AddSpecialPlayerCharacterHighestLevel(1);
        p.GetNormalPlayerCharacter(2);
        p.GetSpecialPlayerCharacter(1);
        p.AddPlayerCharacterLevel(3);
        p.AddSpecialPlayerCharacterLevel(0);
        p.AddTranscendenceLevel(1);
        p.AddSpecialPlayerTranscendenceLevel(1);
        p.AddUpgradeHero(0);
        p.AddCombineScore(3);
        p.AddKillMonster(4);
        p.AddClearRaid(2);
        p.SetHeroData({0, 1, 3}, {false, true, false});
        p.SetSaveCharacter({4, 0, 0, 0, 0, 2, 0, 0, 0, 0}, std::vector<bool>(10, false));
        p.GetArtifact(0);
        p.LevelUpArtifact(2);
        p.AddQuestProgressCount(1, 5);
        p.GetQuestReward(1, 2);
        p.ClearMission(StatusQuestType::KillMonster);
        p.ClearAccrueMission(StatusQuestType::CreateHeroCount, 7);
        p.SetGold(1234);
        p.SetCash(56);
        p.SetManaStone(78);
        p.SetLeavingGold(90);
        p.AddLeavingGold();
        before = g.rec();
    }
    Start again;
    // Compares whole records, so a change that was made in memory but not saved fails here,
    // whichever operation made it.
    EXPECT_EQ(again.rec(), before);
    EXPECT_EQ(before.combine_score, 8);
    // Four kills at 3 give 12. The raid call with argument 2 counts three times 100, so the total
    // is 312.
    EXPECT_EQ(before.total_score, 4 * 3 + 100 * 3);
    // The accrued mission call stores its count of 7 at index 2 of both lists.
    EXPECT_EQ(before.list_is_get_reward_mission[2], 7);
    EXPECT_EQ(before.list_get_reward_mission_count[2], 7);
    EXPECT_EQ(before.leaving_gold, 91);
    EXPECT_EQ(again.psm->LoadOutcome(), PlayerRecordStore::Outcome::Loaded);
}

TEST(PlayerStatusManager, EverySaveIsOneTransactionWithThePreviousRecordBesideIt) {
    RecordingStore* store = player_test::UseRecordingStore();
    Start g;
    const std::string before = Stored(store);
    // Taken after the start, because loading a fresh record already writes to the store.
    const size_t n = store->transactions.size();
    g.psm->SetStageHighestLevel(5);
    g.psm->SetStageHighestLevel(2);  // a smaller floor changes nothing but still saves
    ASSERT_EQ(store->transactions.size(), n + 2);
    const auto& last = store->transactions.back();
    // A map keeps one entry for each key, so a size of 3 means three different keys went out in
    // the one write: the record, its previous copy and the registry.
    std::map<std::string, std::string> written(last.begin(), last.end());
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(written.at(PlayerRecordStore::RecordKey()), Stored(store));
    EXPECT_EQ(written.count("FrameWork_Zuv"), 1u);
    EXPECT_EQ(StoredRecord(store).cleared_dungeon_level, 5);
    // The previous good record of the first of the two saves is the record from before them.
    const auto& first = store->transactions[n];
    std::map<std::string, std::string> w1(first.begin(), first.end());
    EXPECT_EQ(w1.at(PlayerRecordStore::PreviousKey()), before);
}

TEST(PlayerStatusManager, OperationsFollowTheirRules) {
    player_test::UseRecordingStore();
    Start g;
    PlayerStatusManager& p = *g.psm;
    // The amount added depends on the argument: 0 adds 2, and 3 adds 8, which makes 10.
    p.AddCombineScore(0);
    EXPECT_EQ(g.rec().combine_score, 2);
    p.AddCombineScore(3);
    EXPECT_EQ(g.rec().combine_score, 10);

    // Progress is held between zero and the quest's last step count. Quest 2 ends at 5 in the
    // small shape, so adding 1000 stops at 5 and taking 1000 away stops at 0.
    p.AddQuestProgressCount(2, 1000);
    EXPECT_EQ(g.rec().list_progress_of_quest[2], 5);
    p.AddQuestProgressCount(2, -1000);
    EXPECT_EQ(g.rec().list_progress_of_quest[2], 0);

    // A repeated or lower floor leaves the highest one in place.
    p.SetSpecialStageHighestLevel(4);
    p.SetSpecialStageHighestLevel(4);
    p.SetSpecialStageHighestLevel(1);
    EXPECT_EQ(g.rec().cleared_boss_dungeon_level, 4);

    p.AddPlayerCharacterLevel(1);
    p.AddPlayerCharacterLevel(1);
    // The upgrade puts the level, raised to 2 just above, back to 0 and raises the upgraded level
    // from 0 to 1.
    p.AddUpgradeHero(1);
    EXPECT_EQ(g.rec().list_player_level_info[1], 0);
    EXPECT_EQ(g.rec().list_player_upgraded_level_info[1], 1);

    // Both groups must be complete: the four normal characters alone are not enough, and the
    // answer turns true only with the two specials.
    EXPECT_FALSE(p.IsGainedAllOfCharacter());
    for (int i = 0; i < 4; ++i) p.GetNormalPlayerCharacter(i);
    EXPECT_FALSE(p.IsGainedAllOfCharacter());
    for (int i = 0; i < 2; ++i) p.GetSpecialPlayerCharacter(i);
    EXPECT_TRUE(p.IsGainedAllOfCharacter());

    // An index outside the tables changes nothing and does not crash.
    const PlayerInfo before = g.rec();
    p.AddPlayerCharacterLevel(99);
    p.GetArtifact(-1);
    // Quest 0 exists but has only two reward steps, so here it is the step that is out of range,
    // not the quest.
    p.GetQuestReward(0, 50);
    p.ClearAccrueMission(static_cast<StatusQuestType>(30), 1);
    EXPECT_EQ(g.rec(), before);
}

TEST(PlayerStatusManager, ScoresSaturateInsteadOfWrapping) {
    player_test::UseRecordingStore();
    Start g;
    // Three points a kill would take this far past the int32 range, so the total stops at the
    // maximum. The raid that follows adds to a total already at the limit and must leave it there.
    g.psm->AddKillMonster(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(g.rec().total_score, std::numeric_limits<int32_t>::max());
    g.psm->AddClearRaid(5);
    EXPECT_EQ(g.rec().total_score, std::numeric_limits<int32_t>::max());
    g.psm->AddCombineScore(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(g.rec().combine_score, std::numeric_limits<int32_t>::max());
}

TEST(PlayerStatusManager, StoredListsAreSizedToTheTables) {
    RecordingStore* store = player_test::UseRecordingStore();
    {
        Start g;
        g.psm->AddPlayerCharacterLevel(1);
        g.psm->AddPlayerCharacterLevel(3);
    }
    // A table row added: the list grows with zeros; entries keep their places.
    PlayerRecordShape grown = player_test::SmallShape();
    // Two more rows than the stored lists have; the levels at 1 and 3 keep their indexes.
    grown.character_count = 6;
    {
        Start g(grown);
        EXPECT_EQ(g.rec().list_player_level_info, (std::vector<int32_t>{0, 1, 0, 1, 0, 0}));
        EXPECT_EQ(g.rec().list_player_gain_count.size(), 6u);
    }
    PlayerRecordShape shrunk = player_test::SmallShape();
    // Here the shorter table is not marked as damaged, so the loaded list is simply cut to two
    // entries and the level at index 3 is gone from it.
    shrunk.character_count = 2;
    Start g(shrunk);
    EXPECT_EQ(g.rec().list_player_level_info, (std::vector<int32_t>{0, 1}));
    (void)store;
}

TEST(PlayerStatusManager, MissionListsAsLongAsTheMissionCountStay) {
    RecordingStore* store = player_test::UseRecordingStore();
    // A mission list may have either of two lengths, the mission count (2) or the quest count (7).
    // The first list below matches the mission count; the second has length 3, so it is padded
    // with zeros to 7.
    PlayerInfo seeded;
    seeded.list_is_get_reward_mission = {4, 5};        // mission count: left alone
    seeded.list_get_reward_mission_count = {1, 2, 3};  // neither: sized to all quest rows
    store->Set(PlayerRecordStore::RecordKey(), PlayerInfoToText(seeded));
    Start g;
    EXPECT_EQ(g.rec().list_is_get_reward_mission, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(g.rec().list_get_reward_mission_count, (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0}));
}

// Each damaged store starts the game; nothing crashes and the unreadable text stays in the store.
TEST(PlayerStatusManager, DamagedRecordsStartTheGame) {
    PlayerInfo good;
    // Differs from the new-record 20000, so the gold alone tells whether the previous copy or the
    // defaults were used.
    good.gold = 4321;
    good.is_tutorial = true;
    const std::string goodText = PlayerInfoToText(good);
    struct Case {
        const char* name;
        std::string record;
        bool withPrevious;
        PlayerRecordStore::Outcome outcome;
        int32_t gold;
        // Defaults to the new-record amount; only the wrong-typed case expects another value.
        int32_t jewel = 5;
    };
    // Text that does not parse, or parses to something other than an object, is unreadable: the
    // previous copy is used if there is one, else a new record. An object with bad or missing
    // fields still counts as loaded, even with a previous copy at hand. In the wrong-typed case
    // the text "4321" gives the default 20000 while the valid jewel 9 is kept. The binary case
    // passes its length of 10 because the text begins with a zero byte, which would otherwise end
    // it at once.
    const Case cases[] = {
        {"corrupted, previous kept", "{\"is_tutorial\":tr\x7fue,", true, PlayerRecordStore::Outcome::RestoredPrevious,
         4321},
        {"truncated, previous kept", goodText.substr(0, goodText.size() - 7), true,
         PlayerRecordStore::Outcome::RestoredPrevious, 4321},
        {"corrupted, nothing kept", std::string("\x00\x01not json", 10), false, PlayerRecordStore::Outcome::Unreadable, 20000},
        {"not an object", "[1,2,3]", true, PlayerRecordStore::Outcome::RestoredPrevious, 4321},
        {"wrong-typed", R"({"gold":"4321","jewel":9,"is_tutorial":"yes"})", true, PlayerRecordStore::Outcome::Loaded,
         20000, 9},
        {"missing fields", R"({"gold":777})", false, PlayerRecordStore::Outcome::Loaded, 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that no unreadable or previous copy is left over from the
        // case before.
        RecordingStore* store = player_test::UseRecordingStore();
        store->Set(PlayerRecordStore::RecordKey(), c.record);
        if (c.withPrevious) store->Set(PlayerRecordStore::PreviousKey(), goodText);
        Start g;
        EXPECT_EQ(g.psm->LoadOutcome(), c.outcome);
        EXPECT_EQ(g.rec().gold, c.gold);
        EXPECT_EQ(g.rec().list_saved_character_id.size(), 5u);
        EXPECT_EQ(g.rec().list_player_level_info.size(), 4u);
        const bool unreadable = c.outcome == PlayerRecordStore::Outcome::RestoredPrevious ||
                                c.outcome == PlayerRecordStore::Outcome::Unreadable;
        EXPECT_EQ(g.psm->HasStartupNotice(), unreadable);
        if (unreadable) {
            EXPECT_EQ(store->GetString(PlayerRecordStore::UnreadableKey()), c.record);
            // Taking the notices also clears them, which the next check relies on.
            EXPECT_FALSE(g.psm->TakeStartupNotices().empty());
            EXPECT_FALSE(g.psm->HasStartupNotice());  // told once
        } else {
            EXPECT_FALSE(store->HasKey(PlayerRecordStore::UnreadableKey()));
        }
        // The record now stored reads back as what the game holds.
        EXPECT_EQ(StoredRecord(store), g.rec());
        EXPECT_EQ(g.rec().jewel, c.jewel);
    }
}

TEST(PlayerStatusManager, ARefusedWriteLosesNothing) {
    RecordingStore* store = player_test::UseRecordingStore();
    Start g;
    const std::string stored = Stored(store);
    // The store now throws before it logs or writes anything, so the old text stays whole.
    store->refuse = true;
    g.psm->SetGold(5);  // the store refuses: logged, the game carries on
    EXPECT_EQ(Stored(store), stored);
    EXPECT_EQ(g.rec().gold, 5);
    store->refuse = false;
    // A save writes the whole record, so this one also carries the gold that the refused write
    // failed to store.
    g.psm->ClearTutorial();
    PlayerInfo back = StoredRecord(store);
    EXPECT_EQ(back.gold, 5);
    EXPECT_TRUE(back.is_tutorial);
    // The previous good record is the last one that actually landed.
    EXPECT_EQ(store->GetString(PlayerRecordStore::PreviousKey()), stored);
}

TEST(PlayerStatusManager, EntriesBeyondADamagedTableAreKeptAsideAndWrittenBack) {
    RecordingStore* store = player_test::UseRecordingStore();
    PlayerInfo grown;
    grown.is_tutorial = true;
    grown.list_player_level_info = {1, 2, 3, 4};
    grown.list_player_gain_count = {5, 6, 7, 8};
    grown.list_artifact_amount = {1, 1, 1, 1, 1};
    grown.list_possesion_player_idx = {0, 3, 1, 3, 1};
    grown.list_possesion_player_is_special = {false, false, true, false, false};
    {
        Start whole;  // sizes the record to the whole small tables
        // Replaces the whole live record, including the lists that were sized at load; the lists
        // left empty here are sized again by the next start.
        whole.rec() = grown;
        whole.psm->SavePlayerStatus();
    }
    { Start sized; }  // a normal start: every list at its table's length
    // Both copies are taken after the sizing start, since that start may itself rewrite the
    // record.
    const std::string before = Stored(store);
    const std::string previousBefore = store->GetString(PlayerRecordStore::PreviousKey());

    PlayerRecordShape damaged = player_test::SmallShape();
    damaged.character_count = 2;  // stopped at its third row
    // Marks the table as cut short, so that entries past row 2 are held back and not dropped as
    // they are for a table that really shrank.
    damaged.character_whole = false;
    damaged.damaged = {"CSVCharacterTable: stops at row 3"};
    {
        Start g(damaged);
        EXPECT_EQ(g.rec().list_player_level_info, (std::vector<int32_t>{1, 2}));
        // Hero kind 3 cannot be placed; kind 1 and the special hero can.
        EXPECT_EQ(g.rec().list_possesion_player_idx, (std::vector<int32_t>{0, 1, 1}));
        // Six hero lists lose their entries 2 and 3, which makes 12. The two field heroes of kind
        // 3, at positions 1 and 3, bring the count to 14.
        EXPECT_EQ(g.psm->HeldBackCount(), 6u * 2u + 2u) << "two entries of six hero lists, two field heroes";
        EXPECT_EQ(Stored(store), before) << "the start writes back exactly what it read";
        EXPECT_FALSE(g.psm->TakeStartupNotices().empty());

        // Level 0 goes from 1 to 2. The save puts the held-back 3 and 4 behind the two live
        // entries and returns the kind 3 heroes to their old positions, so the stored lists are
        // whole again.
        g.psm->AddPlayerCharacterLevel(0);
        PlayerInfo after = StoredRecord(store);
        EXPECT_EQ(after.list_player_level_info, (std::vector<int32_t>{2, 2, 3, 4}));
        EXPECT_EQ(after.list_possesion_player_idx, grown.list_possesion_player_idx);
        EXPECT_EQ(store->GetString(PlayerRecordStore::PreviousKey()), previousBefore)
            << "the previous good copy is never replaced while a table is damaged";
    }
    // With the whole table back, the full lists load again, the change made during the damaged
    // start is kept and nothing is held back.
    Start repaired;
    EXPECT_EQ(repaired.rec().list_player_level_info, (std::vector<int32_t>{2, 2, 3, 4}));
    EXPECT_EQ(repaired.rec().list_possesion_player_idx, grown.list_possesion_player_idx);
    EXPECT_EQ(repaired.psm->HeldBackCount(), 0u);
}
