// A save file that cannot be trusted is set aside, never written over: the real game, headless, over a
// file store damaged in the ways a disk or a copy damages it. The old files stay beside the new store
// and the player is told under which name.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Prefs.h"
#include "player/PlayerNotices.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Sql(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(h);
}

std::string Value(const fs::path& db, const std::string& key) {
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

class DamagedStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrin_store_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "seed.json") << R"({"is_tutorial":true,"gold":424242})";
        std::ofstream(dir / "home.txt") << "wait 6\ntap 360 900\nframes 30\n";
    }
    void TearDown() override { fs::remove_all(dir); }

public:
    Json Start(const std::string& extra = "") {
        const fs::path dump = dir / "dump.json";
        fs::remove(dump);
        const std::string cmd = std::string("'") + TAVRIN_BINARY_DIR +
                                "/tavrin' --headless --lang 1 --seed 7 --now '2024-05-01 09:00:00' --prefs '" +
                                db().string() + "' --script '" + (dir / "home.txt").string() + "' --dump-state '" +
                                dump.string() + "' " + extra + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dump);
        return in ? Json::parse(in, nullptr, false) : Json();
    }
    fs::path db() const { return dir / "prefs.db"; }
    // The main files set aside (their -wal/-shm beside them).
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (const std::string n = e.path().filename().string();
                n.rfind("prefs.db.damaged-", 0) == 0 && !n.ends_with("-wal") && !n.ends_with("-shm"))
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

TEST_F(DamagedStore, UntrustedFileIsKeptBesideTheNewStoreAndThePlayerIsTold) {
    struct Case {
        const char* name;
        std::function<void(DamagedStore&)> damage;
        // Set aside at open, before anything is written: byte for byte. Otherwise (found unreadable while
        // reading the record) the file was in use; its rows are what must be kept.
        bool atOpen = true;
    };
    const Case cases[] = {
        {"truncated to one byte", [](DamagedStore& t) { fs::resize_file(t.db(), 1); }},
        {"prefs table dropped", [](DamagedStore& t) { Sql(t.db(), "DROP TABLE prefs"); }},
        {"record and previous copy unreadable",
         [](DamagedStore& t) {
             Sql(t.db(), "UPDATE prefs SET value = '{\"gold\":4242' WHERE key LIKE 'Data_Player_FrameWork_Zuv%'");
         },
         false},
        {"journal from another database",
         [](DamagedStore& t) {
             // Another store, copied while it was open: its journal holds its last commits.
             const fs::path other = t.dir / "other";
             fs::create_directories(other);
             auto s = engine::OpenPrefStore((other / "prefs.db").string());
             s->Set("Data_Player_FrameWork_Zuv", R"({"is_tutorial":true,"gold":1})");
             fs::copy_file(other / "prefs.db-wal", t.dir / "prefs.db-wal", fs::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db", 0) == 0 || e.path().filename() == "other")
                fs::remove_all(e.path());
        Json first = Start("--record '" + (dir / "seed.json").string() + "'");
        ASSERT_EQ(first["gold"], 424242);
        c.damage(*this);
        const std::string damagedBytes = Read(db());

        Json next = Start();
        EXPECT_EQ(next["phase"], "Home");
        const std::vector<fs::path> aside = Aside();
        ASSERT_FALSE(aside.empty()) << "the old file stays beside the new store";
        if (c.atOpen) EXPECT_EQ(Read(aside.front()), damagedBytes);
        else EXPECT_EQ(Value(aside.front(), "Data_Player_FrameWork_Zuv"), "{\"gold\":4242");
        EXPECT_EQ(next["gold"], 20000) << "a new record, never the damaged or a foreign one";
        const std::string notice = Tavrin::PlayerNotices::SaveFileSetAside(1, aside.front().filename().string());
        int shown = 0;
        for (const Json& a : next["alerts"]) shown += a == notice;
        EXPECT_EQ(shown, 1) << next["alerts"].dump();

        // The new store is a sound one: the next start reads it without setting anything aside.
        Json again = Start();
        EXPECT_EQ(Aside().size(), aside.size());
        EXPECT_EQ(again["gold"], 20000);
    }
}

}  // namespace
