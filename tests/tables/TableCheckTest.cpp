// The content checker: the shipped content passes, and each check fails, naming the spot, on a copy
// of the content with one small fault put in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/TableCheck.h"

namespace fs = std::filesystem;
using Tavrin::TableCheck::Problem;

namespace {

// Binary mode hands over every byte as stored, so a carriage return survives reading on any
// platform. A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. Binary mode keeps line ends exactly as given, which the carriage return
// case depends on.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs the checker with this root alone. Nothing stands behind it, so a file deleted from a copy
// is really missing instead of being found among the shipped assets.
std::vector<Problem> Check(const fs::path& root) {
    Tavrin::TableCheck::Options o;
    o.roots = {root.string()};
    return Tavrin::TableCheck::Run(o);
}

// One formatted problem per line, used as failure output and also searched by tests that expect
// text of the form file:row:column: message.
std::string All(const std::vector<Problem>& ps) {
    std::string out;
    for (const auto& p : ps) out += Tavrin::TableCheck::Format(p) + "\n";
    return out;
}

// A fresh copy of the shipped data files for one case.
fs::path CopyOfShipped(const std::string& name) {
    // The name gives each case its own folder, so cases do not disturb one another. Clearing it
    // first matters because a run that stopped early can leave an edited copy behind.
    fs::path root = fs::path(testing::TempDir()) / ("tablecheck_" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    // The faults are put into this copy, so the shipped files themselves stay unchanged.
    fs::copy(fs::path(TAVRIN_DEFAULT_ASSET_DIR) / "_Data", root / "_Data", fs::copy_options::recursive);
    return root;
}

// One fault: on line `line` of `file` (1-based), replace the first (or last) `find` by `replace`;
// an empty `find` replaces the whole line. The checker must then report `message` at that spot.
struct Fault {
    // Serves as the folder suffix and as the test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    const char* file;
    int line;
    const char* find;
    const char* replace;
    bool last;
    // expected problem
    const char* inFile;
    int row, column;
    const char* message;
};

// Edits one line and writes the file back with every other byte unchanged. If the line or the text
// to find is not there, the file is left as it was and the test is marked as failed, so a case
// that no longer fits the shipped data cannot pass by accident.
void Apply(const fs::path& root, const Fault& f) {
    const fs::path p = root / f.file;
    const std::string text = Read(p);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at the line feed only and keeps the piece after the last one, even when it is empty.
    // "a\nb\n" becomes "a", "b" and "", and the join below then restores the final line feed
    // without adding another.
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_LE(static_cast<size_t>(f.line), lines.size()) << f.file;
    std::string& l = lines[static_cast<size_t>(f.line - 1)];
    // When the replacement is empty too, the line stays as a blank one, so the lines after it keep
    // their numbers.
    if (std::string(f.find).empty()) {
        l = f.replace;
    } else {
        // Searching from the end reaches the last language column when the same text, such as {0},
        // stands in several cells of the row.
        size_t at = f.last ? l.rfind(f.find) : l.find(f.find);
        ASSERT_NE(at, std::string::npos) << "'" << f.find << "' is not on " << f.file << ":" << f.line << ": " << l;
        l.replace(at, std::string(f.find).size(), f.replace);
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    Write(p, out);
}

const Fault kFaults[] = {
    {"carriage_return", "_Data/CSV/CSVShopTable.csv", 2, "Jewel,10", "Jewel,10\r", false,
     "CSVShopTable.csv", 2, 5, "carriage return"},
    {"padded_enum_name", "_Data/CSV/CSVCharacterResourceTable.csv", 3, "Archer", "Archer ", false,
     "CSVCharacterResourceTable.csv", 3, 5, "'Archer ' is not a StatusJob name; the game reads it as None"},
    {"row_order_of_kinds", "_Data/CSV/CSVCharacterTable.csv", 2, "Normal", "Upgraded", false,
     "CSVCharacterTable.csv", 3, 2, "rows go Normal, then Upgradable, then Upgraded"},
    {"missing_upgraded_form", "_Data/CSV/CSVCharacterTable.csv", 56, "", "", false,
     "CSVCharacterTable.csv", 0, 2, "5 Upgradable rows but 4 Upgraded forms"},
    {"status_rows_per_kind", "_Data/CSV/CSVCharacterStatusTable.csv", 51, "", "", false,
     "CSVCharacterStatusTable.csv", 0, 0, "49 status rows for 50 normal hero kinds"},
    {"floor_count", "_Data/CSV/CSVDungeonTable.csv", 751, "", "", false,
     "CSVDungeonTable.csv", 0, 0, "749 rows where the game needs 750"},
    {"monster_row_count", "_Data/CSV/CSVMonsterTable.csv", 752, "", "", false,
     "CSVMonsterTable.csv", 0, 0, "750 monster rows; the game needs at least 751"},
    {"hero_without_look", "_Data/CSV/CSVCharacterTable.csv", 2, ",1001,", ",9999,", false,
     "CSVCharacterTable.csv", 2, 3, "char_id 9999 has no look"},
    {"hero_without_name", "_Data/CSV/CSVCharacterNameTable.csv", 2, "1,1001,", "1,7777,", false,
     "CSVCharacterTable.csv", 2, 3, "char_id 1001 has no name"},
    {"floor_monster_without_look", "_Data/CSV/CSVDungeonTable.csv", 2, ",2001,", ",2999,", false,
     "CSVDungeonTable.csv", 2, 4, "monster res_id 2999 has no look"},
    {"bullet_row_missing", "_Data/CSV/CSVCharacterResourceTable.csv", 3, "HeroSlinger01,2,", "HeroSlinger01,999,",
     false, "CSVCharacterResourceTable.csv", 3, 4, "bullet_id 999 fires bullet row 998"},
    {"status_table_id", "_Data/CSV/CSVBossDungeonTable.csv", 2, ",30,", ",99999,", false,
     "CSVBossDungeonTable.csv", 2, 7, "status_table_id 99999 is not a monster row"},
    {"spawner_without_layout", "_Data/CSV/CSVDungeonTable.csv", 2, "MapMeadow01,0,", "MapMeadow01,77,", false,
     "CSVDungeonTable.csv", 2, 3, "spawner 77 has no layout file"},
    {"spawner_slot_type", "_Data/Json/Spawners/MonsterSpawner0.json", 7, "\"A\"", "\"D\"", false,
     "MonsterSpawner0.json", 1, 1, "point 0 has type 'D'"},
    {"name_without_separator", "_Data/CSV/CSVCharacterNameTable.csv", 3, "Rookie_Slinger", "RookieSlinger", false,
     "CSVCharacterNameTable.csv", 3, 4, "has no '_' between style and name; the game stops loading the table here"},
    {"short_rate_array", "_Data/CSV/CSVDungeonTable.csv", 2, "1.6_1_1.4", "1.6_1", false,
     "CSVDungeonTable.csv", 2, 5, "2 stat rates; attack and health rates need at least 3 entries"},
    {"quest_steps_ascend", "_Data/CSV/CSVQuestTable.csv", 2, "10_30_60", "10_60_30", false,
     "CSVQuestTable.csv", 2, 4, "step 2 (30) is not above step 1 (60)"},
    {"quest_rewards_per_step", "_Data/CSV/CSVQuestTable.csv", 2, "20_30_40_60_80", "20_30_40_60", false,
     "CSVQuestTable.csv", 2, 6, "4 reward amounts for 5 steps"},
    {"quest_kind_order", "_Data/CSV/CSVQuestTable.csv", 3, "KillMonster", "BattleCount", false,
     "CSVQuestTable.csv", 3, 3, "row 1 must be the kind KillMonster"},
    {"artifact_type_order", "_Data/CSV/CSVArtifactTable.csv", 2, "Normal_Attack", "Normal_Health", false,
     "CSVArtifactTable.csv", 2, 2, "row 0 must be Normal_Attack"},
    {"game_text_order", "_Data/CSV/CSVGameTextTable.csv", 2, "GAME_START", "DUNGEON_STAGE", false,
     "CSVGameTextTable.csv", 2, 2, "row 0 must be GAME_START"},
    {"placeholder_lost_in_a_language", "_Data/CSV/CSVGameTextTable.csv", 52, "{0}", "0", true,
     "CSVGameTextTable.csv", 52, 14, "SPA text has placeholders none where the USA text has {0}"},
    {"placeholder_the_game_fills", "_Data/CSV/CSVGameTextTable.csv", 52, "",
     "50,FORMAT_GOTO_LOBBY,곧 마을로,Back to town,もうすぐ町へ,Скоро в город,Bald zurück,जल्द गाँव,กลับเมือง,"
     "Regreso,Về làng,返回城鎮,Retour,Vuelta",
     false, "CSVGameTextTable.csv", 52, 4, "needs the placeholder {0}"},
    {"text_not_in_its_script", "_Data/CSV/CSVGameTextTable.csv", 2, "터치하여 시작", "Touch to start", false,
     "CSVGameTextTable.csv", 2, 3, "KOR text 'Touch to start' holds no letter of its script"},
    {"comma_inside_a_text", "_Data/CSV/CSVGameTextTable.csv", 2, "Tap to start", "Tap, to start", false,
     "CSVGameTextTable.csv", 2, 15, "15 cells where the table has 14 (a comma inside a text?)"},
    {"path_list_order", "_Data/Json/JsonCSVDataPath.json", 3, "CSVCharacterTable", "CSVShopTable", false,
     "JsonCSVDataPath.json", 1, 1, "entry 0 is '_Data/CSV/CSVShopTable' but position 0 is the table CSVCharacterTable"},
    {"unknown_tuning_value", "_Data/Json/ValueData.json", 26, "prob_chest_cash", "prob_chest_kash", false,
     "ValueData.json", 1, 1, "'prob_chest_kash' is not a tuning value"},
    {"shop_pack_order", "_Data/CSV/CSVShopTable.csv", 2, "1,Gold,", "1,Jewel,", false,
     "CSVShopTable.csv", 2, 2, "row 0 shows the icon Tavrin_Store_Gold01, so it sells Gold"},
    {"cell_does_not_convert", "_Data/CSV/CSVMonsterTable.csv", 2, "1,6,", "1,six,", false,
     "CSVMonsterTable.csv", 2, 2, "'six' is not a number; the game stops loading the table here (0 of"},
    {"raid_names_per_raid", "_Data/CSV/CSVBossDungeonNameTable.csv", 17, "", "", false,
     "CSVBossDungeonNameTable.csv", 0, 0, "15 raid names for 16 raids"},
    {"look_1094", "_Data/CSV/CSVCharacterResourceTable.csv", 82, "1094,1094,", "1094,1095,", false,
     "CSVCharacterResourceTable.csv", 0, 2, "no look has res_id 1094"},
    {"more_bosses_than_points", "_Data/CSV/CSVBossDungeonTable.csv", 4, "1083_1083", "1083_1083_1083_1083_1083",
     false, "CSVBossDungeonTable.csv", 4, 5, "5 bosses stand on spawn points 0..4, but spawner 7 has 4 points"},
};

// The baseline for the other tests: a problem in the shipped files would also break those that put
// a fixture in front of them and expect an exact number of problems.
TEST(TableCheck, ShippedContentPasses) {
    const auto problems = Check(TAVRIN_DEFAULT_ASSET_DIR);
    EXPECT_TRUE(problems.empty()) << All(problems);
}

class TableCheckFault : public ::testing::TestWithParam<Fault> {};

TEST_P(TableCheckFault, IsReportedAtItsSpot) {
    const Fault& f = GetParam();
    const fs::path root = CopyOfShipped(f.name);
    Apply(root, f);
    // A failed ASSERT inside Apply returns from Apply alone, so without this line the test would
    // go on and check a copy that holds no fault.
    if (HasFatalFailure()) return;
    const auto problems = Check(root);
    // One match is enough, since a single fault may trip several checks. Only the file name is
    // compared because the folder is temporary, and the message is matched by a part of it, so its
    // remaining words can change.
    bool found = false;
    for (const auto& p : problems) {
        const std::string file = fs::path(p.file).filename().string();
        if (file == f.inFile && p.row == f.row && p.column == f.column &&
            p.message.find(f.message) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "expected " << f.inFile << ":" << f.row << ":" << f.column << ": " << f.message
                       << "\ngot:\n"
                       << All(problems);
    // An EXPECT that fails does not end the test, so the copy is removed after a mismatch as well.
    fs::remove_all(root);
}

// Each row becomes a test of its own, named after the case, so one can be run or can fail
// separately.
INSTANTIATE_TEST_SUITE_P(EachCheck, TableCheckFault, ::testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Behaviour files: each fixture folder under tests/data/tables/bossai/ holds one faulty
// BossAI_<id>.json that stands in front of the shipped files; the checker reports exactly that fault.
struct BossAIFault {
    // Folder name under the fixture directory, also used as the test's name.
    const char* fixture;
    const char* file;
    // A part of the expected message; the steps it mentions are counted from 0.
    const char* message;
};

// Raid 3 carries the faults that concern the steps themselves. The other files are needed where
// the raid matters: 4 is a Defence raid, 1, 10 and 15 have intros that rely on triggers or a first
// child, and 17 lies past the 16 rows of the raid table, so a new raid row would change that case.
// An action can fail as a name ('Sumon') or as a number (21).
const BossAIFault kBossAIFaults[] = {
    {"unknown_action", "BossAI_3.json", "step 0: e_StatusAIType 'Sumon' is not a known StatusAIType name"},
    {"unknown_timing", "BossAI_3.json", "step 0: e_StatusAICheckTiming 'AtTime' is not a known"},
    {"action_number_out_of_range", "BossAI_3.json", "step 0: e_StatusAIType 21 is not a StatusAIType value"},
    {"unknown_step_field", "BossAI_3.json", "step 0: 'timing_vlaue' is not a field of a step"},
    {"short_skill_array", "BossAI_3.json", "arr_skill_value holds 2 values; Summon needs 4"},
    {"missing_user_value", "BossAI_3.json",
     "arr_user_value holds 0 values; Summon keeps its count in element 0"},
    {"timer_not_above_zero", "BossAI_3.json", "step 0 (Time Rush): timing_value 0 must be above zero"},
    {"grown_on_a_timer", "BossAI_3.json", "step 0 (Time Grown): Grown on a timer"},
    {"never_fires", "BossAI_3.json", "step 0 (AtPlayerDead Grown): this timing is never sorted into a list"},
    {"health_rate_out_of_range", "BossAI_3.json", "check_value 1.5 is not a health rate"},
    {"death_step_without_count", "BossAI_3.json", "step 0 (AtDead Rebirth): a death step fires while"},
    {"summon_unknown_look", "BossAI_3.json", "arr_skill_value[1] = 9999 is no look's res_id"},
    {"summon_amount", "BossAI_3.json", "summons 40 monsters; a step calls 1 to 12"},
    {"set_status_kind", "BossAI_3.json", "arr_skill_value[0] = 99 is not a combat status kind (0 to 13)"},
    {"heal_rate", "BossAI_3.json", "heals 5 of the maximum health"},
    {"teleport_home_in_a_normal_raid", "BossAI_3.json", "only a Boss raid has the spawner's Boss point"},
    {"steps_in_a_defence_raid", "BossAI_4.json", "raid 4 is a Defence raid: it places no boss"},
    {"raid_id_differs_from_file", "BossAI_2.json", "'raid_id' must be 2, the number in its file name"},
    {"intro_trigger_missing", "BossAI_1.json",
     "the intro of raid 1 fires 1 user-triggered step(s) but the file has 0"},
    {"intro_second_trigger_missing", "BossAI_10.json",
     "the intro of raid 10 fires 2 user-triggered step(s) but the file has 1"},
    {"intro_child_missing", "BossAI_15.json",
     "the intro of raid 15 shows the behaviour object's first child"},
    {"no_raid_row", "BossAI_17.json", "raid 17 has no row in the raid table (16 raids)"},
};

class TableCheckBossAI : public ::testing::TestWithParam<BossAIFault> {};

TEST_P(TableCheckBossAI, FixtureFaultIsTheOnlyProblem) {
    const BossAIFault& f = GetParam();
    const fs::path fixture = fs::path(TAVRIN_TEST_DATA_DIR) / "tables/bossai" / f.fixture;
    Tavrin::TableCheck::Options o;
    // Order matters: the fixture comes first so that its one file wins, and the shipped assets
    // supply everything else.
    o.roots = {fixture.string(), TAVRIN_DEFAULT_ASSET_DIR};
    const auto problems = Tavrin::TableCheck::Run(o);
    // Stricter than the table faults above: a second problem fails the test. ASSERT stops here
    // because the lines below read element 0, which an empty list does not have.
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    // Compares the full path, which shows that the problem was found in the fixture's file and not
    // in a shipped one of the same name.
    EXPECT_EQ(fs::path(problems[0].file), fixture / "_Data/Json/BossAI" / f.file);
    EXPECT_NE(problems[0].message.find(f.message), std::string::npos) << All(problems);
}

INSTANTIATE_TEST_SUITE_P(EachFault, TableCheckBossAI, ::testing::ValuesIn(kBossAIFaults),
                         [](const testing::TestParamInfo<BossAIFault>& info) {
                             return std::string(info.param.fixture);
                         });

TEST(TableCheck, EveryRaidRowNeedsItsBehaviourFile) {
    const fs::path root = CopyOfShipped("bossai_missing");
    fs::remove(root / "_Data/Json/BossAI/BossAI_5.json");
    // An empty array is valid JSON, so this reaches the check on the kind of value rather than a
    // parse error.
    Write(root / "_Data/Json/BossAI/BossAI_6.json", "[]");
    const auto problems = Check(root);
    const std::string all = All(problems);
    EXPECT_EQ(problems.size(), 2u) << all;
    // A missing file has no position and is reported at 0:0, whereas one of the wrong shape gets
    // 1:1. The search starts at the file name because the formatted line begins with the temporary
    // folder.
    EXPECT_NE(all.find("BossAI_5.json:0:0: raid 5 has no behaviour file"), std::string::npos) << all;
    EXPECT_NE(all.find("BossAI_6.json:1:1: a behaviour file is a JSON object"), std::string::npos) << all;
    fs::remove_all(root);
}

TEST(TableCheck, ARootInFrontOverridesFilesAndMissingFilesAreNamed) {
    // A small fixture folder before the shipped assets: its files win, the others come from behind.
    const fs::path front = fs::path(testing::TempDir()) / "tablecheck_front";
    fs::remove_all(front);
    fs::create_directories(front / "_Data/CSV");
    // The single row is well formed, so the number of rows is the only thing left to report: 1
    // where 9 are needed, the header not counted.
    Write(front / "_Data/CSV/CSVShopTable.csv", "id,shop_item,purchase_amount,price_type,price\n1,Gold,100,Jewel,1\n");
    Tavrin::TableCheck::Options o;
    o.roots = {front.string(), TAVRIN_DEFAULT_ASSET_DIR};
    const auto problems = Tavrin::TableCheck::Run(o);
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    // The path must lie in the front folder, which proves that this table was read from there and
    // not from the shipped assets.
    EXPECT_EQ(fs::path(problems[0].file), front / "_Data/CSV/CSVShopTable.csv");
    EXPECT_NE(problems[0].message.find("1 rows where the game needs 9"), std::string::npos);

    const fs::path empty = fs::path(testing::TempDir()) / "tablecheck_empty";
    fs::create_directories(empty);
    const auto nothing = Check(empty);
    // Guards the access to element 0 below.
    ASSERT_FALSE(nothing.empty());
    // The missing path list has to be the first problem reported, not just one among several.
    EXPECT_NE(nothing[0].message.find("path list is missing"), std::string::npos);
    fs::remove_all(front);
}

TEST(TableCheck, ManifestMustHoldEveryLooksFrames) {
    const fs::path dir = fs::path(testing::TempDir()) / "tablecheck_manifest";
    fs::create_directories(dir);
    const fs::path manifest = dir / "manifest.json";
    // One frame for one look: HeroSquire01 counts as present, while every other look and effect
    // sprite is absent from this manifest.
    Write(manifest, R"({"sprites": {"Character/Front/Idle/HeroSquire01_Front_Idle_ani001": [0, 0, 0, 8, 8]}})");
    Tavrin::TableCheck::Options o;
    o.roots = {TAVRIN_DEFAULT_ASSET_DIR};
    // The other tests leave this option at its default; setting it has the sprite names compared
    // with the manifest.
    o.manifest = manifest.string();
    const auto problems = Tavrin::TableCheck::Run(o);
    const std::string all = All(problems);
    // The quotes are part of the search, since messages write a look's name between them.
    EXPECT_EQ(all.find("'HeroSquire01'"), std::string::npos);
    EXPECT_NE(all.find("CSVCharacterResourceTable.csv:3:3: look 'HeroSlinger01' has no sprite frames"), std::string::npos)
        << all;
    // The sprites named in behaviour files are compared too, not just the looks in the resource
    // table.
    EXPECT_NE(all.find("BossAI_15.json:1:1: first_child sprite 'Effect/DemonAura01' is not in the manifest"),
              std::string::npos)
        << all;
    fs::remove_all(dir);
}

TEST(TableCheck, ToolPrintsOneLinePerProblemAndFails) {
    const fs::path tool = fs::path(TAVRIN_BINARY_DIR) / "tools/tablecheck/tablecheck";
    // The tool is a separate program, so a build without it skips this test instead of failing it.
    if (!fs::exists(tool)) GTEST_SKIP() << "tablecheck is not built";
    const fs::path root = CopyOfShipped("tool");
    // Element 0 is the carriage return case, and the text expected at the end belongs to it.
    Apply(root, kFaults[0]);
    // Only standard output is compared, so whatever the tool writes to standard error is dropped
    // to keep it out of the test log.
    const std::string cmd = tool.string() + " --assets " + root.string() + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    // The size does not limit a line: fgets returns a longer one in pieces and the loop joins
    // them. Reading to the end before pclose lets the tool finish writing.
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    // This is a wait status and not the plain exit code, so the test asks only that it is not
    // zero.
    const int status = pclose(pipe);
    EXPECT_NE(status, 0);
    // Equality rather than a search, so an extra line or a summary on standard output would fail
    // the test. The path is printed in full, starting from the folder given to --assets.
    EXPECT_EQ(out, (root / "_Data/CSV/CSVShopTable.csv").string() +
                       ":2:5: carriage return: the game keeps it in the cell (write the file with LF line ends)\n");
    fs::remove_all(root);
}

}  // namespace
