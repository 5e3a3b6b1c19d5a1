// Damaged game data never costs saved progress: the real game starts once with one shipped table
// damaged, then again with it repaired, over a file store; the stored record must come back exactly
// as it was, the previous good copy must never be replaced meanwhile, and the player is told once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/PlayerNotices.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Each name is used three ways: as the stem of a csv file under _Data/CSV, as text searched for in
// the log, and as the first half of a test name. It must therefore match the shipped file exactly
// and hold only letters, digits and underscores. A table left out here gets no case.
const char* const kTables[] = {
    "CSVCharacterTable",   "CSVCharacterResourceTable", "CSVSpecialCharacterTable", "CSVCharacterNameTable",
    "CSVCharacterStatusTable", "CSVDungeonTable",       "CSVMonsterTable",          "CSVBulletTable",
    "CSVBossDungeonTable", "CSVShopTable",              "CSVArtifactTable",         "CSVArtifactNameTable",
    "CSVQuestTable",       "CSVQuestNameTable",         "CSVTipTextTable",          "CSVBossDungeonNameTable",
    "CSVGameTextTable",
};

// An empty file reads like a header-only one (no rows), so it is not a case of its own.
enum class Damage { HeaderOnly, Missing, TruncatedMidRow, BadCell };
// Used only to build test names, so every kind of damage needs its own text, made of characters
// gtest accepts in a name.
const char* DamageName(Damage d) {
    switch (d) {
        case Damage::HeaderOnly: return "HeaderOnly";
        case Damage::Missing: return "Missing";
        case Damage::TruncatedMidRow: return "TruncatedMidRow";
        case Damage::BadCell: return "BadCell";
    }
    return "?";
}

// Binary mode keeps the bytes as they are, so the offsets DamageFile computes hold when the text
// is written back. A file that can't be opened reads as an empty string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// The temporary stream is closed at the end of the statement, so the text is on disk before a game
// process is started on it.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// A fatal assertion in here leaves only this function; the test is marked as failed but its body
// goes on.
void DamageFile(const fs::path& csv, Damage d) {
    const std::string text = Read(csv);
    // Offset of the newline that ends the header row. The row searches below start from it or fall
    // back to it.
    const size_t headerEnd = text.find('\n');
    ASSERT_NE(headerEnd, std::string::npos);
    switch (d) {
        case Damage::HeaderOnly: Write(csv, text.substr(0, headerEnd + 1)); break;
        case Damage::Missing: fs::remove(csv); break;
        case Damage::TruncatedMidRow: {
            // Cut inside the row that starts after the middle of the file, leaving it short of cells.
            size_t rowStart = text.find('\n', text.size() / 2);
            // When no complete row starts after the middle, the first data row is cut instead.
            // With "a,b\n1,2\n" (8 bytes) the search from 4 finds the final newline at 7, so
            // rowStart goes back to 3, the comma at 5 is the cut, and "a,b\n1" remains.
            if (rowStart == std::string::npos || rowStart + 1 >= text.size()) rowStart = headerEnd;
            const size_t rowEnd = text.find('\n', rowStart + 1);
            const size_t cut = text.find(',', rowStart + 1);
            // The comma has to belong to the chosen row, or the cut would fall in a later one. A
            // last row without a newline gives npos as rowEnd, the largest value, so the
            // comparison still holds.
            ASSERT_TRUE(cut != std::string::npos && cut < rowEnd) << csv;
            Write(csv, text.substr(0, cut));
            break;
        }
        case Damage::BadCell: {
            // The first cell (an id) of the third row is not a number.
            size_t at = headerEnd;
            // Two hops go from the end of the header to the end of the second data row. In
            // "h,k\n1,a\n2,b\n3,c\n" that is 3, 7, 11, so the cell replaced is the "3" at offset
            // 12.
            for (int row = 0; row < 2 && at != std::string::npos; ++row) at = text.find('\n', at + 1);
            ASSERT_NE(at, std::string::npos) << csv;
            const size_t comma = text.find(',', at + 1);
            // Only the id changes; the rest of the row and all other rows stay whole, so the
            // damage is one unreadable cell and not a missing row.
            Write(csv, text.substr(0, at + 1) + "x" + text.substr(comma));
            break;
        }
    }
}

// A record with something in every list; the first start sizes it to the shipped tables.
std::string SeedRecord() {
    Json r = Json::object();
    r["is_tutorial"] = true;
    r["is_battle_tutorial"] = true;
    r["gold"] = 123456;
    r["jewel"] = 77;
    r["mana_stone"] = 999;
    r["highest_player_level"] = 45;  // above every field grade, as in a real game
    r["highest_special_player_level"] = 3;
    r["cleared_dungeon_level"] = 8;
    r["open_locker_level"] = 1;
    // With mod 9 the values run 3, 1, 8, 6, 4, 2, 0, 7, 5 and repeat, so neighbouring entries
    // differ and a shifted or reset list would show. With mod 1 every entry is 0.
    auto list = [](int n, int mod) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) a.push_back((i * 7 + 3) % mod);
        return a;
    };
    for (const char* k : {"list_player_level_info", "list_player_upgraded_level_info",
                          "list_player_transcendence_level_info", "list_player_grade_info", "list_player_rebirth_info",
                          "list_player_gain_count", "list_special_player_level_info",
                          "list_special_player_transcendence_level_info", "list_special_player_grade_info",
                          "list_special_player_rebirth_info", "list_special_player_gain_count",
                          "list_artifact_amount", "list_artifact_level", "list_progress_of_quest",
                          "list_is_get_reward_mission", "list_get_reward_mission_count"})
        r[k] = list(80, 9);
    // Has to follow the loop, which has just filled the same key with mod 9 values.
    r["list_player_upgraded_level_info"] = list(80, 1);  // no evolved forms: every look stays the same
    // Pairs up by position with the flag list below: ten normal heroes, then special ones with
    // index 0 and 2. Index 1 appears twice, since a kind can be owned more than once.
    r["list_possesion_player_idx"] = Json::array({0, 1, 1, 3, 5, 8, 13, 21, 34, 44, 0, 2});
    r["list_possesion_player_is_special"] =
        Json::array({false, false, false, false, false, false, false, false, false, false, true, true});
    // Ten slots, which is what open_locker_level 1 gives; 0 marks an empty one.
    r["list_saved_character_id"] = Json::array({2, 0, 4, 0, 0, 1, 0, 0, 0, 0});
    r["list_saved_character_is_special"] = Json::array({false, false, false, false, false, true, false, false, false, false});
    Json reward = Json::object();
    // Each list is the pattern of the one before moved by one place: list 0 is true at 0, 3, 6, 9
    // and list 1 at 2, 5, 8, 11. Lists swapped by mistake would therefore not compare equal.
    for (int k = 0; k < 5; ++k) {
        Json a = Json::array();
        for (int i = 0; i < 12; ++i) a.push_back((i + k) % 3 == 0);
        reward["list_quest_reward_" + std::to_string(k)] = a;
    }
    r["com_QuestGetRewardInfo"] = reward;
    return r.dump();
}

// Reads the store from outside the game and read-only, so looking at it can't change what the next
// start finds. A database that won't open or a key with no row gives an empty string.
std::string StoredValue(const fs::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        // The statement has to go before the connection, because sqlite3_close refuses while one
        // is open. Finalizing null does nothing, so a failed prepare takes the same path.
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return out;
}

struct Case {
    const char* table;
    Damage damage;
};

// Every table with every kind of damage: 17 tables times 4 kinds make 68 cases.
std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (const char* t : kTables)
        for (Damage d : {Damage::HeaderOnly, Damage::Missing, Damage::TruncatedMidRow, Damage::BadCell})
            out.push_back({t, d});
    return out;
}

class DamagedTable : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Cases run in one process
        // share the folder, so it is cleared first.
        dir = fs::temp_directory_path() / ("tavrin_damaged_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only "bad" is ever damaged. The repaired start goes back to "good", while prefs.db is
        // shared by all starts.
        fs::copy(TAVRIN_DEFAULT_ASSET_DIR, dir / "good", fs::copy_options::recursive);
        fs::copy(TAVRIN_DEFAULT_ASSET_DIR, dir / "bad", fs::copy_options::recursive);
        Write(dir / "seed.json", SeedRecord());
        Write(dir / "home.txt", "wait 6\ntap 360 900\nframes 30\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    // One start to the home screen; the dump afterwards.
    Json Start(const char* assets, const std::string& extra = "") {
        const fs::path dump = dir / "dump.json";
        // Without this, a start that dies before writing its dump would be judged by the dump of
        // the start before.
        fs::remove(dump);
        // The seed and clock are fixed, so the records of two starts can be compared without drift
        // from chance or elapsed time.
        const std::string cmd = std::string("'") + TAVRIN_BINARY_DIR + "/tavrin' --headless --lang 1 --seed 7 --now '2024-05-01 09:00:00'" +
                                " --assets '" + (dir / assets).string() + "' --prefs '" + (dir / "prefs.db").string() +
                                "' --script '" + (dir / "home.txt").string() + "' --dump-state '" + dump.string() +
                                "' --log '" + (dir / "log.txt").string() + "' " + extra + " >/dev/null 2>&1";
        // Not a fatal assertion, because those need a void function and this one returns the dump.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dump);
        // Parsing without exceptions: broken text gives a discarded value and a missing dump gives
        // null.
        return in ? Json::parse(in, nullptr, false) : Json();
    }

    fs::path dir;
};

TEST_P(DamagedTable, RepairedStartGivesBackTheRecord) {
    const Case c = GetParam();
    const fs::path db = dir / "prefs.db";
    // The reference is the dump after this start, not the seed itself, because loading may resize
    // the seed's lists.
    Json before = Start("good", "--record '" + (dir / "seed.json").string() + "'");
    ASSERT_TRUE(before.contains("record"));
    ASSERT_EQ(before["record"]["list_possesion_player_idx"].size(), 12u) << "the seed record fits the tables";
    const std::string previousBefore = StoredValue(db, "Data_Player_FrameWork_Zuv_prev");
    // Two empty strings would also compare equal, so the later comparison means something only if
    // a previous copy exists now.
    ASSERT_FALSE(previousBefore.empty());

    DamageFile(dir / "bad" / "_Data" / "CSV" / (std::string(c.table) + ".csv"), c.damage);
    Json damaged = Start("bad");
    EXPECT_EQ(damaged["phase"], "Home");
    const std::string notice = Tavrin::PlayerNotices::DataFilesDamaged(1);
    // Counting, rather than searching, makes a repeated notice fail as well as a missing one.
    int shown = 0;
    for (const Json& a : damaged["alerts"]) shown += a == notice;
    EXPECT_EQ(shown, 1) << damaged["alerts"].dump();
    EXPECT_EQ(StoredValue(db, "Data_Player_FrameWork_Zuv_prev"), previousBefore)
        << "a run with damaged tables never replaces the previous good copy";
    // Has to be read here, as the next start is given the same log path.
    const std::string log = Read(dir / "log.txt");
    EXPECT_NE(log.find(std::string("Game data damaged: _Data/CSV/") + c.table), std::string::npos)
        << "the log names the damaged file";

    Json repaired = Start("good");
    EXPECT_EQ(repaired["record"], before["record"]);
    for (const Json& a : repaired["alerts"]) EXPECT_NE(a, notice) << "whole tables: no notice";
}

INSTANTIATE_TEST_SUITE_P(EveryShippedTable, DamagedTable, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             // Gives names such as CSVShopTable_Missing, so a single case can be
                             // picked with a filter.
                             return std::string(i.param.table) + "_" + DamageName(i.param.damage);
                         });

}  // namespace
