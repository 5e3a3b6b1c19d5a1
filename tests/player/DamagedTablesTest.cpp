// Damaged game data never costs saved progress: the real game starts once with one shipped table
// damaged, then again with it repaired, over a file store holding real progress; the stored record must come back exactly
// as it was, the previous good copy must never be replaced meanwhile, and the player is told once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/PlayerNotices.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const char* const kTables[] = {
    "CSVCharacterTable",   "CSVCharacterResourceTable", "CSVSpecialCharacterTable", "CSVCharacterNameTable",
    "CSVCharacterStatusTable", "CSVDungeonTable",       "CSVMonsterTable",          "CSVBulletTable",
    "CSVBossDungeonTable", "CSVShopTable",              "CSVArtifactTable",         "CSVArtifactNameTable",
    "CSVQuestTable",       "CSVQuestNameTable",         "CSVTipTextTable",          "CSVBossDungeonNameTable",
    "CSVGameTextTable",
};

// An empty file reads like a header-only one (no rows), so it is not a case of its own.
enum class Damage { HeaderOnly, Missing, TruncatedMidRow, BadCell };
const char* DamageName(Damage d) {
    switch (d) {
        case Damage::HeaderOnly: return "HeaderOnly";
        case Damage::Missing: return "Missing";
        case Damage::TruncatedMidRow: return "TruncatedMidRow";
        case Damage::BadCell: return "BadCell";
    }
    return "?";
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

void DamageFile(const fs::path& csv, Damage d) {
    const std::string text = Read(csv);
    const size_t headerEnd = text.find('\n');
    ASSERT_NE(headerEnd, std::string::npos);
    switch (d) {
        case Damage::HeaderOnly: Write(csv, text.substr(0, headerEnd + 1)); break;
        case Damage::Missing: fs::remove(csv); break;
        case Damage::TruncatedMidRow: {
            // Cut inside the row that starts after the middle of the file, leaving it short of cells.
            size_t rowStart = text.find('\n', text.size() / 2);
            if (rowStart == std::string::npos || rowStart + 1 >= text.size()) rowStart = headerEnd;
            const size_t rowEnd = text.find('\n', rowStart + 1);
            const size_t cut = text.find(',', rowStart + 1);
            ASSERT_TRUE(cut != std::string::npos && cut < rowEnd) << csv;
            Write(csv, text.substr(0, cut));
            break;
        }
        case Damage::BadCell: {
            // The first cell (an id) of the third row is not a number.
            size_t at = headerEnd;
            for (int row = 0; row < 2 && at != std::string::npos; ++row) at = text.find('\n', at + 1);
            ASSERT_NE(at, std::string::npos) << csv;
            const size_t comma = text.find(',', at + 1);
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
    r["list_player_upgraded_level_info"] = list(80, 1);  // no evolved forms: every look stays the same
    r["list_possesion_player_idx"] = Json::array({0, 1, 1, 3, 5, 8, 13, 21, 34, 44, 0, 2});
    r["list_possesion_player_is_special"] =
        Json::array({false, false, false, false, false, false, false, false, false, false, true, true});
    r["list_saved_character_id"] = Json::array({2, 0, 4, 0, 0, 1, 0, 0, 0, 0});
    r["list_saved_character_is_special"] = Json::array({false, false, false, false, false, true, false, false, false, false});
    Json reward = Json::object();
    for (int k = 0; k < 5; ++k) {
        Json a = Json::array();
        for (int i = 0; i < 12; ++i) a.push_back((i + k) % 3 == 0);
        reward["list_quest_reward_" + std::to_string(k)] = a;
    }
    r["com_QuestGetRewardInfo"] = reward;
    return r.dump();
}

std::string StoredValue(const fs::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return out;
}

// One start of the real game to the home screen over prefs with assets; the dump afterwards (null
// when the run failed). Safe to call from several threads at once: each call uses its own folder.
Json Start(const fs::path& work, const fs::path& assets, const fs::path& prefs, const std::string& record = "") {
    const fs::path dump = work / "dump.json";
    const fs::path script = work / "home.txt";
    fs::remove(dump);
    Write(script, "wait 5\ntap 360 900\nframes 10\n");
    std::vector<std::string> args = {std::string(TAVRIN_BINARY_DIR) + "/tavrin", "--headless", "--lang", "1",
                                     "--seed", "7", "--now", "2024-05-01 09:00:00", "--assets", assets.string(),
                                     "--prefs", prefs.string(), "--script", script.string(), "--dump-state",
                                     dump.string(), "--log", (work / "log.txt").string()};
    if (!record.empty()) args.insert(args.end(), {"--record", record});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&io);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Json();
    std::ifstream in(dump);
    return in ? Json::parse(in, nullptr, false) : Json();
}

// Every shipped table damaged one way, each over a copy of the same stored progress. The seeded start
// runs once; the tables run side by side, each with its own folder.
class DamagedTables : public ::testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tavrin_damaged_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "before");
        fs::copy(TAVRIN_DEFAULT_ASSET_DIR, dir / "good", fs::copy_options::recursive);
        Write(dir / "seed.json", SeedRecord());
        before = Start(dir / "before", dir / "good", dir / "before" / "prefs.db", (dir / "seed.json").string());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Empty when the case holds, else what went wrong.
    std::string Check(const char* table, Damage damage) const {
        const fs::path work = dir / table;
        fs::create_directories(work);
        fs::copy(dir / "good", work / "bad", fs::copy_options::recursive);
        fs::copy_file(dir / "before" / "prefs.db", work / "prefs.db");
        const fs::path db = work / "prefs.db";
        const std::string previousBefore = StoredValue(db, "Data_Player_FrameWork_Zuv_prev");
        DamageFile(work / "bad" / "_Data" / "CSV" / (std::string(table) + ".csv"), damage);

        std::string problems;
        Json damaged = Start(work, work / "bad", db);
        if (damaged.is_null()) return "the damaged start failed";
        if (damaged["phase"] != "Home") problems += " the damaged start did not reach home;";
        const std::string notice = Tavrin::PlayerNotices::DataFilesDamaged(1);
        int shown = 0;
        for (const Json& a : damaged["alerts"]) shown += a == notice;
        if (shown != 1) problems += " the damage notice was shown " + std::to_string(shown) + " times;";
        if (StoredValue(db, "Data_Player_FrameWork_Zuv_prev") != previousBefore)
            problems += " the previous good copy was replaced;";
        if (Read(work / "log.txt").find(std::string("Game data damaged: _Data/CSV/") + table) == std::string::npos)
            problems += " the log does not name the file;";

        Json repaired = Start(work, dir / "good", db);
        if (repaired.is_null()) return problems + " the repaired start failed";
        if (repaired["record"] != before["record"])
            problems += " the record after the repaired start differs: " + repaired["record"].dump();
        for (const Json& a : repaired["alerts"])
            if (a == notice) problems += " the notice shows with whole tables;";
        return problems;
    }

    fs::path dir;
    Json before;
};

TEST_P(DamagedTables, RepairedStartGivesBackTheRecord) {
    ASSERT_TRUE(before.contains("record"));
    ASSERT_EQ(before["record"]["list_possesion_player_idx"].size(), 12u) << "the seed record fits the tables";
    ASSERT_FALSE(StoredValue(dir / "before" / "prefs.db", "Data_Player_FrameWork_Zuv_prev").empty());

    std::vector<std::string> results(std::size(kTables));
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned w = 0; w < n; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < std::size(kTables);) results[i] = Check(kTables[i], GetParam());
        });
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < std::size(kTables); ++i) EXPECT_EQ(results[i], "") << kTables[i];
}

INSTANTIATE_TEST_SUITE_P(EveryShippedTable, DamagedTables,
                         ::testing::Values(Damage::HeaderOnly, Damage::Missing, Damage::TruncatedMidRow,
                                           Damage::BadCell),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(DamageName(i.param)); });

}  // namespace
