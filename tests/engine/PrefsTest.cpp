/*
 * Exercises the preference store through its public calls and often checks the result a second
 * way, by opening the same database with plain SQLite or by comparing raw bytes. The file tests
 * share a fixture that gives each one a private folder path. Helpers build a store on disk, if
 * wanted in the state a killed process leaves, and the tests then damage it, reopen it or move it
 * aside. Where a test is about reopening, the first store is destroyed beforehand, so the values
 * can only come from the disk. The last tests need no folder: they cover the in-memory store,
 * integer parsing and the default path.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Gives a test a folder path of its own, emptied before and after it runs. SetUp does not create
// the folder: a test either makes it or leaves that to OpenPrefStore.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart, and the test name
        // separates the tests within one run.
        dir = fs::temp_directory_path() /
              ("tavrin_prefs_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights come back first, because entries cannot be deleted from a folder that is
        // not writable. The error_code forms keep a missing folder from throwing out of TearDown.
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
    // Both columns are copied as C strings, so a value holding a zero byte would come back cut at
    // that byte.
    while (sqlite3_step(s) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    // The statement has to go first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(s);
    sqlite3_close(h);
    return rows;
}
}  // namespace

TEST_F(PrefsFile, ReopenKeepsValuesAndCreatesTheFolder) {
    fs::path db = dir / "deep" / "prefs.db";
    {
        // The inner scope destroys this store before the next one opens, so nothing below can be
        // answered from its memory.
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
    // Three keys are left from five names written over six calls: "a" was replaced rather than
    // added twice, and "gone" was deleted. The keys are expected in sorted order.
    EXPECT_EQ(s->Keys(), (std::vector<std::string>{"a", "b", "n"}));
    auto rows = RawRows(db);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows["b"], "two");
}

TEST_F(PrefsFile, StoresArbitraryTextExactly) {
    fs::path db = dir / "prefs.db";
    // The zero byte is appended as a separate one-character string, because building a std::string
    // from a literal stops at the first zero and would lose "tail".
    std::string weird = std::string("line1\nline2 'quoted' \"dq\" \xED\x95\x9C ") + std::string(1, '\0') + "tail";
    // The store is a temporary that is destroyed at the end of this statement, so the next line
    // reads through a newly opened one.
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
    // The trigger becomes part of the schema in the file, so it also acts on writes made through
    // the connection that the store already holds.
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER no_z BEFORE INSERT ON prefs WHEN NEW.key = 'z' "
                           "BEGIN SELECT RAISE(ABORT, 'no z'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // RAISE(ABORT) undoes only the statement that hit it and leaves the transaction open with its
    // earlier changes. So "x" returning to "1" shows that the store rolled the transaction back
    // itself.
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
    // Write-ahead mode is recorded in the database file, so a second connection that sets nothing
    // still reports it.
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
    // A path below a regular file cannot be created by any user, so this failure, unlike one based
    // on permissions, also occurs for root.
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
    // Readable and searchable by everyone but writable by no one. The rights for others matter
    // when the child below runs under a different user id.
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
        // The group has to change first: once the user id is no longer root, the process may not
        // switch its group any more.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
        // The child leaves through _exit so that it does not run the parent's exit handlers or
        // carry on with the rest of the test suite. The result of the attempt becomes its exit
        // status.
        _exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0 refused naming the folder, 1 opened, 2 refused without naming it, 3 no drop";
}

std::string Bytes(const fs::path& p) {
    // A file that cannot be opened yields an empty string, not an error.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteBytes(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary | std::ios::trunc) << b; }

// A store with one key, closed (its journal folded in), or copied while open so the copy carries a
// journal with the last commits (what a killed game leaves).
void MakeStore(const fs::path& db, const std::string& who, bool withJournal) {
    fs::create_directories(db.parent_path());
    auto s = OpenPrefStore(db.string());
    s->Set("who", who);
    if (!withJournal) return;
    // Closing the store would fold the journal into the database, so both files are copied while
    // it is open and put back after s.reset().
    fs::path copy = db.parent_path() / "live";
    fs::create_directories(copy);
    s->Set("who", who + "!");  // this commit lives only in the journal
    for (const char* suffix : {"", "-wal"}) fs::copy_file(db.string() + suffix, copy / ("prefs.db" + std::string(suffix)));
    s.reset();
    for (const char* suffix : {"", "-wal"}) {
        fs::remove(db.string() + suffix);
        fs::rename(copy / ("prefs.db" + std::string(suffix)), db.string() + suffix);
    }
    // The shared-memory index is left out on purpose: SQLite rebuilds it from the journal at the
    // next open.
    fs::remove(db.string() + "-shm");
}

// Every file in the folder whose name starts with prefs.db.damaged-.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) out.push_back(e.path());
    // A name sorts before the same name with "-wal" added, so the database file comes ahead of its
    // journal and aside[0] can be compared with the note.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(PrefsFile, UntrustedStoreIsMovedAsideWhole) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& db, const fs::path& dir)> damage;
        bool journal;  // the damaged set includes a -wal that must move with it
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& db, const fs::path&) { WriteBytes(db, std::string(4096, 'J')); }, false},
        {"truncated to 0 bytes", [](const fs::path& db, const fs::path&) { fs::resize_file(db, 0); }, false},
        {"truncated to 1 byte", [](const fs::path& db, const fs::path&) { fs::resize_file(db, 1); }, false},
        {"truncated to half", [](const fs::path& db, const fs::path&) { fs::resize_file(db, fs::file_size(db) / 2); },
         false},
        {"prefs table dropped",
         [](const fs::path& db, const fs::path&) {
             sqlite3* h = nullptr;
             sqlite3_open(db.c_str(), &h);
             // The result is still a sound SQLite file, so this case is caught only by looking for
             // the table, not by an integrity check of the pages.
             sqlite3_exec(h, "DROP TABLE prefs", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         },
         false},
        {"flipped page",
         [](const fs::path& db, const fs::path&) {
             std::string b = Bytes(db);
             ASSERT_GE(b.size(), 3u * 4096);
             // Changes bytes 4196 to 8191, which is the second 4096-byte page without its first
             // 100 bytes. The first page, with the file header, stays intact, so the file still
             // looks like a database.
             for (size_t i = 4096 + 100; i < 2 * 4096; ++i) b[i] = static_cast<char>(b[i] ^ 0x5a);
             WriteBytes(db, b);
         },
         false},
        {"journal from another database",
         [](const fs::path& db, const fs::path& dir) {
             // The second store sits in a subfolder, which AsideFiles does not descend into, so
             // its files cannot be mistaken for ones set aside.
             fs::path other = dir / "other" / "prefs.db";
             MakeStore(other, "B", true);
             fs::copy_file(other.string() + "-wal", db.string() + "-wal", fs::copy_options::overwrite_existing);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the checks for one note and for aside[0] see
        // only this case's files.
        fs::remove_all(dir);
        fs::path db = dir / "prefs.db";
        MakeStore(db, "A", c.name == std::string("journal from another database"));
        c.damage(db, dir);
        // The bytes are taken before the open, because afterwards a new store stands at this path.
        const std::string damaged = Bytes(db);
        const std::string damagedWal = fs::exists(db.string() + "-wal") ? Bytes(db.string() + "-wal") : "";

        auto s = OpenPrefStore(db.string());
        EXPECT_FALSE(s->HasKey("who")) << "the damaged store must not be read as a record";
        std::vector<SetAsideNote> notes = s->TakeSetAsideNotes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_FALSE(notes[0].reason.empty());
        std::vector<fs::path> aside = AsideFiles(dir);
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside[0].string(), notes[0].file);
        EXPECT_EQ(Bytes(aside[0]), damaged) << "the old file is kept exactly";
        if (c.journal) {
            ASSERT_TRUE(fs::exists(notes[0].file + "-wal"));
            EXPECT_EQ(Bytes(notes[0].file + "-wal"), damagedWal);
        }
        s->Set("fresh", "1");  // the new store takes writes
        s.reset();
        EXPECT_EQ(RawRows(db).count("fresh"), 1u);
    }
}

TEST_F(PrefsFile, OwnJournalAfterAKillIsApplied) {
    fs::path db = dir / "prefs.db";
    MakeStore(db, "A", true);
    auto s = OpenPrefStore(db.string());
    EXPECT_EQ(s->GetString("who"), "A!");
    EXPECT_TRUE(s->TakeSetAsideNotes().empty());
    EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST_F(PrefsFile, SetAsideKeepsTheFileAndStartsEmpty) {
    fs::path db = dir / "prefs.db";
    auto s = OpenPrefStore(db.string());
    s->Set("who", "A");
    auto moved = s->SetAside("test");
    ASSERT_TRUE(moved.has_value());
    EXPECT_FALSE(s->HasKey("who"));
    // The moved file is still a complete database that can be opened by itself. Using at() makes a
    // missing row an error, where operator[] would quietly add an empty one.
    EXPECT_EQ(RawRows(*moved).at("who"), "A");
    s->Set("who", "B");
    s.reset();
    EXPECT_EQ(RawRows(db).at("who"), "B");
}

// The store's files must not leak into programs the game starts (the browser).
TEST_F(PrefsFile, FilesAreCloseOnExec) {
    fs::path db = dir / "prefs.db";
    auto s = OpenPrefStore(db.string());
    s->Set("k", "v");
    int seen = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        // A descriptor can vanish between the listing and the lookup, so a failed readlink is
        // skipped instead of throwing.
        std::error_code ec;
        fs::path target = fs::read_symlink(e.path(), ec);
        if (ec || target.string().rfind(dir.string(), 0) != 0) continue;
        const int fd = std::stoi(e.path().filename().string());
        ++seen;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << target;
    }
    EXPECT_GE(seen, 2);  // the file and its journal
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
    // The whole text must be a decimal that fits an int, apart from spaces around it. 2147483647
    // is the largest that fits; one more gives the fallback 99, as do "12x" and the empty text.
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
    // The values are copied into strings because setenv may invalidate the pointers that getenv
    // returned. The separate flag tells a variable that was unset from one that was set but empty.
    std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    bool had = getenv("XDG_DATA_HOME") != nullptr;
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(DefaultPrefsPath(), "/srv/data/tavrin/prefs.db");
    // A relative XDG_DATA_HOME is passed over, and the path is built from HOME instead.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DefaultPrefsPath(), "/home/someone/.local/share/tavrin/prefs.db");
    setenv("HOME", oldHome.c_str(), 1);
    if (had)
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
