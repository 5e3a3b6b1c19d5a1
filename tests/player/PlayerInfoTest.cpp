/*
 * Fixes the stored text of a player record and the way such text is read back. PlayerInfoToText
 * writes compact JSON in a set key order. PlayerInfoFromText either refuses a text and leaves the
 * target as it was, or accepts it and repairs it field by field, noting what it met in an optional
 * report. A shape carries the table sizes that lists and hero indexes are fitted to; with a null
 * shape they stay as read. The quest reward lists, which are part of the record, are also tested
 * on their own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "player/PlayerInfo.h"

using namespace Tavrin;

namespace {

// The counts 3, 2, 4, 6 and 1 all differ, so a list cut by the wrong table's count is noticed. The
// per-quest lists have six entries and the artifact list four, matching their counts.
PlayerRecordShape SmallShape() {
    PlayerRecordShape s;
    s.character_count = 3;
    s.special_count = 2;
    s.artifact_count = 4;
    s.quest_count = 6;
    s.mission_count = 1;
    s.quest_reward_steps = {2, 3, 1, 1, 2, 1};
    s.quest_last_step_count = {10, 20, 5, 5, 8, 3};
    s.artifact_item_type = {0, 1, 0, 1};
    return s;
}

}  // namespace

// Compares the whole text, so a renamed, added or moved key fails here. Records already stored use
// these names, odd spellings included, and a key that no longer matches would read as missing and
// fall back to its default.
TEST(PlayerInfo, NewRecordStoredFormIsExact) {
    const std::string expected =
        R"({"is_tutorial":false,"is_battle_tutorial":false,"is_get_first_play_reward":false,"gold":20000,)"
        R"("jewel":5,"mana_stone":500,"leaving_gold":0,"highest_player_level":0,)"
        R"("highest_special_player_level":0,"cleared_dungeon_level":0,"cleared_boss_dungeon_level":0,)"
        R"("open_locker_level":0,"combine_score":0,"total_score":0,"is_first_clear":false,)"
        R"("list_player_level_info":[],"list_player_upgraded_level_info":[],)"
        R"("list_player_transcendence_level_info":[],"list_player_grade_info":[],)"
        R"("list_player_rebirth_info":[],"list_player_gain_count":[],"list_special_player_level_info":[],)"
        R"("list_special_player_transcendence_level_info":[],"list_special_player_grade_info":[],)"
        R"("list_special_player_rebirth_info":[],"list_special_player_gain_count":[],)"
        R"("list_artifact_amount":[],"list_artifact_level":[],"list_possesion_player_idx":[],)"
        R"("list_possesion_player_is_special":[],"list_saved_character_id":[0,0,0,0,0],)"
        R"("list_saved_character_is_special":[false,false,false,false,false],"list_progress_of_quest":[],)"
        R"("com_QuestGetRewardInfo":{"list_quest_reward_0":[],"list_quest_reward_1":[],)"
        R"("list_quest_reward_2":[],"list_quest_reward_3":[],"list_quest_reward_4":[true,false]},)"
        R"("list_is_get_reward_mission":[],"list_get_reward_mission_count":[],)"
        R"("saved_creatable_character_count":0})";
    PlayerInfo info;
    // One reward list is filled to show how flags look inside the nested object; the others show
    // the empty form.
    info.com_QuestGetRewardInfo.list_quest_reward_4 = {true, false};
    EXPECT_EQ(PlayerInfoToText(info), expected);
}

TEST(PlayerInfo, GrownRecordSurvivesTheRoundTrip) {
    PlayerRecordShape shape = SmallShape();
    PlayerInfo info;
    info.is_tutorial = true;
    info.gold = 123456;
    info.jewel = 7;
    // Needed for the 15 saved heroes below: five slots to start with and five more per level. At a
    // lower level the list would be cut and the records would differ.
    info.open_locker_level = 2;
    info.list_player_level_info = {1, 2, 3};
    info.list_special_player_gain_count = {0, 9};
    info.list_artifact_level = {4, 0, 1, 2};
    // Each index has to fit its own table, as heroes outside are dropped: 0 and 2 are normal kinds
    // out of three, 1 is a special kind out of two.
    info.list_possesion_player_idx = {0, 2, 1};
    info.list_possesion_player_is_special = {false, false, true};
    info.list_saved_character_id = std::vector<int32_t>(15, 3);
    info.list_saved_character_is_special = std::vector<bool>(15, true);
    info.list_progress_of_quest = {1, 2, 3, 4, 5, 6};
    info.com_QuestGetRewardInfo.list_quest_reward_1 = {true, false, true};
    info.saved_creatable_character_count = 11;

    PlayerInfo back;
    ASSERT_TRUE(PlayerInfoFromText(PlayerInfoToText(info), &shape, back));
    // Lists not filled above must come back empty, so reading with a shape cuts long lists but
    // doesn't pad short ones.
    EXPECT_EQ(back, info);
}

TEST(PlayerInfo, UnreadableTextsAreRefusedAndLeaveTheTargetAlone) {
    PlayerInfo grown;
    grown.gold = 999;
    const std::string good = PlayerInfoToText(grown);
    // Covers empty and cut-off texts down to a single missing brace, valid JSON that isn't an
    // object, trailing characters, and the two limits. The brackets reach kMaxRecordDepth by
    // themselves, so the object around them takes the text one level too deep.
    for (const std::string& text : {std::string(""), std::string("{\"gold\":"), good.substr(0, good.size() / 2),
                                    good.substr(0, good.size() - 1), std::string("[]"), std::string("42"),
                                    std::string("null"), good + "x", std::string("\x01\x02garbage"),
                                    // nested past the limit, even under a key that is skipped
                                    "{\"unknown\":" + std::string(kMaxRecordDepth, '[') + std::string(kMaxRecordDepth, ']') + "}",
                                    // a readable record padded past the size limit
                                    good.substr(0, good.size() - 1) + std::string(kMaxRecordText, ' ') + "}"}) {
        PlayerInfo out;
        // Differs from both the 999 in the text and the default of 20000, so a partial read or a
        // reset of the target would show.
        out.gold = 1;
        EXPECT_FALSE(PlayerInfoFromText(text, nullptr, out)) << text;
        EXPECT_EQ(out.gold, 1) << text;
    }
}

TEST(PlayerInfo, DamagedFieldsReadAsNewRecordDefaults) {
    struct Case {
        const char* text;
        int32_t gold;
        bool tutorial;
        std::vector<int32_t> levels;  // list_player_level_info after reading (before sizing)
    };
    // A missing or wrongly typed field takes its default, and 1 is not accepted as true. Numbers
    // are cut to whole ones and clamped, so 12.9 gives 12, -5 gives 0 and 1e12 the 32-bit maximum.
    // A bad entry in a list becomes 0 and keeps its place, because the position says which hero it
    // belongs to.
    const Case cases[] = {
        {R"({})", 20000, false, {}},                                                   // everything missing
        {R"({"is_tutorial":true})", 20000, true, {}},                                 // one field only
        {R"({"gold":"lots","is_tutorial":1,"list_player_level_info":{"a":1}})", 20000, false, {}},  // wrong types
        {R"({"gold":null,"list_player_level_info":"1,2"})", 20000, false, {}},
        {R"({"gold":-5,"list_player_level_info":[-3,2,"x"]})", 0, false, {0, 2, 0}},  // negative / bad entries
        {R"({"gold":1e12,"list_player_level_info":[99999999999]})", std::numeric_limits<int32_t>::max(), false,
         {std::numeric_limits<int32_t>::max()}},                                       // saturates
        {R"({"gold":12.9,"list_player_level_info":[[1,2],{"a":1},3]})", 12, false, {0, 0, 3}},
        {R"({"gold":7,"unknown":{"deep":[[[[1]]]]},"list_player_level_info":[1]})", 7, false, {1}},
    };
    for (const Case& c : cases) {
        PlayerInfo out;
        ASSERT_TRUE(PlayerInfoFromText(c.text, nullptr, out)) << c.text;
        EXPECT_EQ(out.gold, c.gold) << c.text;
        EXPECT_EQ(out.is_tutorial, c.tutorial) << c.text;
        EXPECT_EQ(out.list_player_level_info, c.levels) << c.text;
        // Fields the text doesn't mention keep their defaults, whatever is wrong with the others.
        EXPECT_EQ(out.jewel, 5) << c.text;
        EXPECT_EQ(out.list_saved_character_id, std::vector<int32_t>(5, 0)) << c.text;
    }
}

TEST(PlayerInfo, ReportNamesMissingAndWrongKeys) {
    PlayerInfo out;
    PlayerInfoReadReport report;
    ASSERT_TRUE(PlayerInfoFromText(R"({"gold":"x","jewel":3})", nullptr, out, &report));
    // A key that is present with the wrong type is listed as wrong and not as missing as well.
    EXPECT_EQ(report.wrong, std::vector<std::string>{"gold"});
    // The record has 37 top-level keys and the text names two of them. The reward object is among
    // the 35 and also has its own flag.
    EXPECT_EQ(report.missing.size(), 35u);
    EXPECT_TRUE(report.reward_info_missing);
}

TEST(PlayerInfo, TamperedListsAreCutToWhatTheTablesHold) {
    PlayerRecordShape shape = SmallShape();
    std::string huge = "[";
    // Every entry is the same, so the checks below can compare with a short list of sevens.
    for (int n = 0; n < 200000; ++n) huge += (n ? ",7" : "7");
    huge += "]";
    std::string hugeBools = "[";
    for (int n = 0; n < 50000; ++n) hugeBools += (n ? ",true" : "true");
    hugeBools += "]";
    const std::string text = R"({"list_player_level_info":)" + huge + R"(,"list_artifact_amount":)" + huge +
                             R"(,"list_saved_character_id":)" + huge + R"(,"list_possesion_player_idx":)" + huge +
                             R"(,"open_locker_level":2147483647,"com_QuestGetRewardInfo":{"list_quest_reward_1":)" +
                             hugeBools + "}}";
    PlayerInfo out;
    ASSERT_TRUE(PlayerInfoFromText(text, &shape, out));
    EXPECT_EQ(out.list_player_level_info, std::vector<int32_t>(3, 7));
    EXPECT_EQ(out.list_artifact_amount, std::vector<int32_t>(4, 7));
    // The locker level in the text is far too high and is brought down to kMaxLockerLevel first,
    // so the slots it would allow can't exceed kMaxLockerSlots.
    EXPECT_EQ(out.list_saved_character_id.size(), static_cast<size_t>(kMaxLockerSlots));
    // The text has no flag list at all; it is still made as long as the id list, because the two
    // are read by the same index.
    EXPECT_EQ(out.list_saved_character_is_special.size(), out.list_saved_character_id.size());
    EXPECT_EQ(out.open_locker_level, kMaxLockerLevel);
    // Reward lists are cut to the number of steps of their own quest, three for quest 1.
    EXPECT_EQ(out.com_QuestGetRewardInfo.list_quest_reward_1, std::vector<bool>(3, true));
    // Hero 7 is not in a three-row table: no field hero survives.
    EXPECT_TRUE(out.list_possesion_player_idx.empty());
}

TEST(PlayerInfo, FieldHeroesOutsideTheTablesAreDropped) {
    PlayerRecordShape shape = SmallShape();
    PlayerInfo out;
    ASSERT_TRUE(PlayerInfoFromText(
        R"({"list_possesion_player_idx":[0,-1,2,3,1,1],"list_possesion_player_is_special":[false,false,false,false,true]})",
        &shape, out));
    // index 3 is past the three normal kinds; the last hero had no flag and reads as normal.
    EXPECT_EQ(out.list_possesion_player_idx, (std::vector<int32_t>{0, 2, 1, 1}));
    // A dropped hero takes its flag with it, or all later heroes would change kind. Positions 1
    // and 3 go, which leaves the flags false, false, true, and the last hero gets the false it
    // lacked.
    EXPECT_EQ(out.list_possesion_player_is_special, (std::vector<bool>{false, false, true, false}));
}

TEST(PlayerInfo, AmountsOutside32BitsAreReportedAsRepaired) {
    struct Case {
        const char* text;
        const char* repaired;  // the key the report names, or null for none
    };
    // The first row is the largest amount that fits and must pass unreported. 4294967296 is 2 to
    // the power of 32 and would turn into 0 if just cut to 32 bits. A bad entry is reported under
    // the key of its list.
    const Case cases[] = {
        {R"({"gold":2147483647})", nullptr},
        {R"({"gold":2147483648})", "gold"},
        {R"({"gold":1e12})", "gold"},
        {R"({"gold":-5})", "gold"},
        {R"({"list_player_level_info":[1,4294967296]})", "list_player_level_info"},
    };
    for (const Case& c : cases) {
        PlayerInfo out;
        PlayerInfoReadReport report;
        ASSERT_TRUE(PlayerInfoFromText(c.text, nullptr, out, &report)) << c.text;
        // Compares the whole list of keys, so a second name or a repeated one fails too.
        if (c.repaired) EXPECT_EQ(report.repaired, std::vector<std::string>{c.repaired}) << c.text;
        else EXPECT_TRUE(report.repaired.empty()) << c.text;
    }
}

TEST(PlayerInfo, ADamagedTableDoesNotCutWhatIsRead) {
    PlayerRecordShape shape = SmallShape();
    shape.character_count = 1;  // the character table stopped after its first row
    // Marks the count as unreliable. Cutting to one row would throw away the levels of all other
    // heroes, and the loss would become permanent at the next save.
    shape.character_whole = false;
    PlayerInfo out;
    ASSERT_TRUE(PlayerInfoFromText(
        R"({"list_player_level_info":[1,2,3,4,5,6],"list_special_player_level_info":[1,2,3],)"
        R"("list_possesion_player_idx":[0,5,1],"list_possesion_player_is_special":[false,false,true]})",
        &shape, out));
    EXPECT_EQ(out.list_player_level_info, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // The special table is still whole with a count of 2, so the third entry goes; the exemption
    // holds for each table separately.
    EXPECT_EQ(out.list_special_player_level_info, (std::vector<int32_t>{1, 2})) << "the whole table still cuts";
    EXPECT_EQ(out.list_possesion_player_idx, (std::vector<int32_t>{0, 5, 1})) << "heroes are kept, not dropped";
}

TEST(QuestGetRewardInfo, ListByIndexFallsBackToTheFirst) {
    QuestGetRewardInfo q;
    q.ResetAllRewardInfo(SmallShape());
    EXPECT_EQ(q.ReturnListByQuestIDX(1).size(), 3u);
    // Compares addresses: the call returns the record's own list, so a change made through the
    // result reaches the record.
    EXPECT_EQ(&q.ReturnListByQuestIDX(7), &q.list_quest_reward_0);
    EXPECT_EQ(&q.ReturnListByQuestIDX(-1), &q.list_quest_reward_0);
    q.list_quest_reward_0[1] = true;
    // A reset follows the same fallback as a lookup, so index 9 clears list 0 and sizes it to the
    // two steps of quest 0.
    q.ResetRewardInfo(9, SmallShape());
    EXPECT_EQ(q.list_quest_reward_0, std::vector<bool>(2, false));
}

TEST(PlayerInfo, StoredTextIsTheCompactJsonOfTheRecord) {
    PlayerInfo info;
    // Writing doesn't clamp: negative numbers go out as they are, although reading would raise
    // them to 0. The two extremes also test the longest numbers a field can produce.
    info.gold = std::numeric_limits<int32_t>::min();
    info.jewel = std::numeric_limits<int32_t>::max();
    info.list_artifact_level = {0, -7, 123456789};
    info.list_possesion_player_is_special = {true, false, true};
    info.com_QuestGetRewardInfo.list_quest_reward_2 = {false, true};
    const std::string text = PlayerInfoToText(info);
    // Ties the text to the JSON form in both directions: same characters when dumped, and same
    // content when parsed. The ordered type keeps the keys in sequence, so their order is compared
    // as well.
    EXPECT_EQ(text, PlayerInfoToJson(info).dump());
    EXPECT_EQ(nlohmann::ordered_json::parse(text), PlayerInfoToJson(info));
}
