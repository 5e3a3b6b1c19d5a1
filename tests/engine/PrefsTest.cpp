#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrin_prefs_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Reads the table directly, the way outside tools see the stored format.
std::map<std::string, std::string> RawRows(const fs::path& db) {
    std::map<std::string, std::string> rows;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, "SELECT key, value FROM prefs", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return rows;
}
}  // namespace

TEST_F(PrefsFile, ReopenKeepsValuesAndCreatesTheFolder) {
    fs::path db = dir / "deep" / "prefs.db";
    {
        auto s = OpenPrefStore(db.string());
        s->Set("a", "1");
        s->Set("b", "two");
        s->Set("a", "3");  // replaces
        s->SetInt("n", -42);
        s->Set("gone", "x");
        s->DeleteKey("gone");
    }
    auto s = OpenPrefStore(db.string());
    EXPECT_EQ(s->GetString("a"), "3");
    EXPECT_EQ(s->GetString("b"), "two");
    EXPECT_EQ(s->GetInt("n"), -42);
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_EQ(s->Keys(), (std::vector<std::string>{"a", "b", "n"}));
    auto rows = RawRows(db);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows["b"], "two");
}

TEST_F(PrefsFile, StoresArbitraryTextExactly) {
    fs::path db = dir / "prefs.db";
    std::string weird = std::string("line1\nline2 'quoted' \"dq\" \xED\x95\x9C ") + std::string(1, '\0') + "tail";
    OpenPrefStore(db.string())->Set("k/with/slash_FrameWork_Zuv", weird);
    EXPECT_EQ(OpenPrefStore(db.string())->GetString("k/with/slash_FrameWork_Zuv"), weird);
}

TEST_F(PrefsFile, SetManyIsAllOrNothing) {
    fs::path db = dir / "prefs.db";
    auto s = OpenPrefStore(db.string());
    s->SetMany({{"x", "1"}, {"y", "2"}});
    EXPECT_EQ(s->GetString("x"), "1");
    EXPECT_EQ(s->GetString("y"), "2");

    // A trigger added from outside makes the second write of the batch fail after the first one went
    // through inside the transaction: the batch must roll back as a whole, store and reads alike.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER no_z BEFORE INSERT ON prefs WHEN NEW.key = 'z' "
                           "BEGIN SELECT RAISE(ABORT, 'no z'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(s->SetMany({{"x", "changed"}, {"z", "3"}}), PrefStoreError);
    sqlite3_exec(other, "DROP TRIGGER no_z", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(s->GetString("x"), "1");
    EXPECT_FALSE(s->HasKey("z"));
    auto rows = RawRows(db);
    EXPECT_EQ(rows["x"], "1");
    EXPECT_EQ(rows.count("z"), 0u);
    // And the store still works afterwards.
    s->SetMany({{"x", "changed"}, {"z", "3"}});
    EXPECT_EQ(RawRows(db)["z"], "3");
}

TEST_F(PrefsFile, UsesWriteAheadLogging) {
    fs::path db = dir / "prefs.db";
    auto s = OpenPrefStore(db.string());
    s->Set("a", "b");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(h);
}

TEST_F(PrefsFile, FolderThatCannotBeCreatedNamesTheFolder) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where a folder should go";
    fs::path folder = dir / "blocker" / "tavrin";
    try {
        OpenPrefStore((folder / "prefs.db").string());
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
    }
    // The file in the way is untouched.
    std::ifstream in(dir / "blocker");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "a file where a folder should go");
}

TEST_F(PrefsFile, ReadOnlyFolderNamesTheFolder) {
    // Permissions do not bind root: a suite run as root opens the store in a child that has given up
    // its privileges, as an ordinary player would run the game.
    fs::create_directories(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string path = (dir / "ro" / "prefs.db").string(), folder = (dir / "ro").string();
    auto attempt = [&]() -> int {  // 0: refused naming the folder, 1: opened, 2: refused without it
        try {
            OpenPrefStore(path);
            return 1;
        } catch (const std::runtime_error& e) {
            return std::string(e.what()).find(folder) != std::string::npos ? 0 : 2;
        }
    };
    if (geteuid() != 0) {
        EXPECT_EQ(attempt(), 0);
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
        _exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0 refused naming the folder, 1 opened, 2 refused without naming it, 3 no drop";
}

TEST_F(PrefsFile, NotADatabaseIsRefusedAndLeftAlone) {
    fs::create_directories(dir);
    fs::path db = dir / "prefs.db";
    std::string junk(4096, 'J');
    std::ofstream(db, std::ios::binary) << junk;
    EXPECT_THROW(OpenPrefStore(db.string()), PrefStoreError);
    std::ifstream in(db, std::ios::binary);
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, junk);
}

TEST(PrefsMemory, BehavesLikeTheFileStore) {
    auto s = OpenPrefStore(":memory:");
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetString("a", "def"), "def");
    s->SetMany({{"a", "1"}, {"b", "2"}});
    s->DeleteKey("a");
    EXPECT_EQ(s->Keys(), std::vector<std::string>{"b"});
    s->DeleteAll();
    EXPECT_TRUE(s->Keys().empty());
}

TEST(PrefsGetInt, ParsesDecimalOrFallsBack) {
    struct Case {
        const char* stored;
        int expect;
    } cases[] = {{"12", 12}, {" -7 ", -7}, {"+3", 3}, {"2147483647", 2147483647},
                 {"2147483648", 99}, {"1.5", 99}, {"", 99}, {"abc", 99}, {"12x", 99}};
    auto s = MakeMemoryPrefStore();
    for (auto& c : cases) {
        s->Set("k", c.stored);
        EXPECT_EQ(s->GetInt("k", 99), c.expect) << '"' << c.stored << '"';
    }
    EXPECT_EQ(s->GetInt("absent", 5), 5);
}

TEST(PrefsPath, FollowsXdgDataHome) {
    std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    bool had = getenv("XDG_DATA_HOME") != nullptr;
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(DefaultPrefsPath(), "/srv/data/tavrin/prefs.db");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DefaultPrefsPath(), "/home/someone/.local/share/tavrin/prefs.db");
    setenv("HOME", oldHome.c_str(), 1);
    if (had)
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
