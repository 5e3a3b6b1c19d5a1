/*
 * Keeps string preferences either in a plain map or in an SQLite database that has a map as its
 * read mirror. Opening a database inspects the existing files first, renames them out of the way
 * if they look damaged or mismatched, then creates the tables, prepares the statements and loads
 * the mirror. From then on reads touch the map alone, while a write runs in a transaction and
 * reaches the map after the commit. A failed open or write throws PrefStoreError. The process-wide
 * accessors at the end hold one store and fall back to the map-only kind when none is set.
 */
#include "engine/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <system_error>

#include "engine/Log.h"
#include "engine/WallClock.h"

namespace engine {
namespace fs = std::filesystem;

// Falls back to def unless the whole value is one integer that fits an int: " +42\t" gives 42,
// while "42x", "", and "99999999999" give def.
int PrefStore::GetInt(const std::string& key, int def) const {
    auto v = Get(key);
    if (!v) return def;
    std::string_view t = *v;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stripped by
    // hand.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int out = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // p short of the end means trailing characters were left over, as in "42x", where parsing
    // stops at the x.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return def;
    return out;
}

namespace {

// Holds everything in the map, so the contents go when the object does. A later pair with the same
// key wins in SetMany, as it does in the SQLite store.
class MemoryPrefStore final : public PrefStore {
public:
    bool HasKey(const std::string& key) const override { return data_.count(key) != 0; }
    std::optional<std::string> Get(const std::string& key) const override {
        auto it = data_.find(key);
        if (it == data_.end()) return std::nullopt;
        return it->second;
    }
    void Set(const std::string& key, const std::string& value) override { data_[key] = value; }
    void SetMany(const std::vector<std::pair<std::string, std::string>>& pairs) override {
        for (auto& [k, v] : pairs) data_[k] = v;
    }
    void DeleteKey(const std::string& key) override { data_.erase(key); }
    void DeleteAll() override { data_.clear(); }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> out;
        out.reserve(data_.size());
        for (auto& [k, v] : data_) out.push_back(k);
        return out;
    }

private:
    std::map<std::string, std::string> data_;
};

// SQLite in WAL mode. Every write is its own transaction; reads come from a mirror of the table that
// is only updated after a commit succeeded, so a failed write never shows up as stored.
class SqlitePrefStore final : public PrefStore {
public:
    explicit SqlitePrefStore(std::string path) : path_(std::move(path)) {
        try {
            Open();
        } catch (...) {
            Close();  // no destructor runs for a constructor that throws
            throw;
        }
    }
    ~SqlitePrefStore() override { Close(); }
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    bool HasKey(const std::string& key) const override { return data_.count(key) != 0; }
    std::optional<std::string> Get(const std::string& key) const override {
        auto it = data_.find(key);
        if (it == data_.end()) return std::nullopt;
        return it->second;
    }
    void Set(const std::string& key, const std::string& value) override { SetMany({{key, value}}); }
    void SetMany(const std::vector<std::pair<std::string, std::string>>& pairs) override {
        if (pairs.empty()) return;
        Transaction([&] {
            for (auto& [k, v] : pairs) {
                // A statement that has been stepped refuses new bindings until it is reset.
                // Resetting before use rather than after also clears the state left by an earlier
                // write that threw.
                sqlite3_reset(upsert_);
                sqlite3_bind_text(upsert_, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(upsert_, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                Step(upsert_, "write");
            }
        });
        // Reached only when the transaction committed, since a failure throws past it. With
        // duplicate keys the last pair wins here and in the table alike.
        for (auto& [k, v] : pairs) data_[k] = v;
    }
    void DeleteKey(const std::string& key) override {
        // The mirror knows which keys are stored, so deleting an absent key costs no transaction.
        if (!data_.count(key)) return;
        Transaction([&] {
            sqlite3_reset(remove_);
            sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            Step(remove_, "delete");
        });
        data_.erase(key);
    }
    void DeleteAll() override {
        // Clears the prefs table only; the identity row in the store table stays, so the file and
        // its journal still match.
        Transaction([&] { Exec("DELETE FROM prefs", "clear"); });
        data_.clear();
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> out;
        out.reserve(data_.size());
        for (auto& [k, v] : data_) out.push_back(k);
        return out;
    }
    // A bare file name has no parent path, so "prefs.db" gives "." rather than the empty string
    // that means a memory store.
    std::string Folder() const override {
        fs::path folder = fs::path(path_).parent_path();
        return folder.empty() ? std::string(".") : folder.string();
    }
    std::optional<std::string> SetAside(const std::string& reason) override {
        // The order matters: an open connection would go on using the renamed files, so it is
        // closed first. The mirror must be empty before OpenStore, which adds the rows it reads
        // without clearing what is there.
        Close();
        std::optional<std::string> moved = MoveAside(reason);
        data_.clear();
        OpenStore();
        return moved;
    }
    void Save() override {
        // Fold the log back into the main file; the commits themselves are already on disk.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

private:
    // Call it straight after the failing SQLite call, because sqlite3_errmsg describes the most
    // recent one on the connection. Without a connection the text comes from rc alone.
    [[noreturn]] void Fail(const std::string& what, int rc) const {
        std::string msg = "preference store " + path_ + ": cannot " + what + ": " +
                          (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        throw PrefStoreError(msg);
    }
    void Exec(const char* sql, const std::string& what) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Fail(what, rc);
    }
    void Step(sqlite3_stmt* s, const std::string& what) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(what, rc);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) Fail("prepare statements", rc);
        return s;
    }
    // Runs body between BEGIN and COMMIT and rethrows whatever fails, so callers can update the
    // mirror on the line after. BEGIN stands outside the try because there is nothing to roll back
    // if it fails. The body must not call Transaction again, as SQLite does not nest BEGIN.
    template <class F>
    void Transaction(F&& body) {
        sqlite3_reset(begin_);
        Step(begin_, "start a write");
        try {
            body();
            // Every transaction rewrites the identity row, so every journal of this store carries it.
            sqlite3_reset(touch_);
            Step(touch_, "write");
            sqlite3_reset(commit_);
            Step(commit_, "commit a write");
        } catch (...) {
            // The result is ignored: SQLite may already have rolled back by itself, and the error
            // worth reporting is the one being rethrown. Its message was built before this call
            // could replace it.
            sqlite3_reset(rollback_);
            sqlite3_step(rollback_);
            throw;
        }
    }

    // Can be called repeatedly and on a half-opened store: finalizing a null statement does
    // nothing, and the members are nulled afterwards. The statements go before the connection they
    // belong to.
    void Close() {
        for (sqlite3_stmt* s : {upsert_, remove_, begin_, commit_, rollback_, touch_}) sqlite3_finalize(s);
        upsert_ = remove_ = begin_ = commit_ = rollback_ = touch_ = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // ---- trust ----

    // The identity written into the main file alone, read without its journal: a copy of the file in
    // memory, marked as a rollback-journal database so SQLite does not look for the -wal.
    static std::optional<std::string> MainFileIdentity(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An SQLite database starts with a 100-byte header, so anything shorter cannot hold one,
        // and the two header bytes changed next are sure to exist.
        if (bytes.size() < 100) return std::nullopt;
        bytes[18] = 1;
        bytes[19] = 1;
        sqlite3* mem = nullptr;
        if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite can hand back a connection even when opening fails, and it still has to be
            // closed.
            sqlite3_close_v2(mem);
            return std::nullopt;
        }
        std::optional<std::string> id;
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        const auto n = static_cast<sqlite3_int64>(bytes.size());
        // Without a free-on-close flag the buffer still belongs to bytes, so mem has to be closed
        // before bytes goes out of scope.
        if (sqlite3_deserialize(mem, "main", data, n, n, SQLITE_DESERIALIZE_READONLY) == SQLITE_OK)
            id = ReadIdentity(mem);
        sqlite3_close_v2(mem);
        return id;
    }

    // Gives nullopt when the store table is missing or has no row. OpenStore takes that as the cue
    // to create an identity, and Distrust as nothing to compare.
    static std::optional<std::string> ReadIdentity(sqlite3* db) {
        sqlite3_stmt* q = nullptr;
        std::optional<std::string> id;
        if (sqlite3_prepare_v2(db, "SELECT id FROM store LIMIT 1", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
            id = std::string(p ? p : "");
        }
        sqlite3_finalize(q);
        return id;
    }

    // Why the existing files cannot be trusted; empty when they can (or when there are none). Looks
    // without changing anything: the connection never checkpoints, so a foreign journal is not
    // folded into the main file.
    std::string Distrust() const {
        std::error_code ec;
        const bool haveMain = fs::exists(path_, ec);
        // An empty -wal holds no changes, so it does not count as a journal.
        const bool haveWal = fs::exists(path_ + "-wal", ec) && fs::file_size(path_ + "-wal", ec) > 0;
        if (!haveMain) return haveWal ? "a journal without its database" : "";
        // A file we may not write is not damaged: the open reports it and the game stops untouched.
        if (access(path_.c_str(), R_OK | W_OK) != 0) return "";
        const auto size = fs::file_size(path_, ec);
        if (ec) return "";  // unreadable files fail the open itself with a clear message
        // This catches an empty file too: 0 bytes gives "the file is truncated (0 bytes)" and the
        // file is set aside.
        if (size < 100) return "the file is truncated (" + std::to_string(size) + " bytes)";
        {
            std::ifstream in(path_, std::ios::binary);
            char magic[16] = {};
            in.read(magic, sizeof magic);
            // The explicit length of 16 keeps the terminating zero byte in the comparison, since
            // it is part of the signature.
            if (!in || std::string(magic, 16) != std::string("SQLite format 3\0", 16))
                return "not a database";
        }
        // Taken before the database is opened, because a connection would show the file with its
        // journal applied. Both raw reads also end before that: on POSIX, closing any descriptor
        // of a file drops the locks the process holds on it.
        const std::optional<std::string> mainId = MainFileIdentity(path_);

        sqlite3* db = nullptr;
        std::string why;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            why = std::string("cannot be opened: ") + sqlite3_errmsg(db);
            sqlite3_close_v2(db);
            return why;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Waits up to two seconds for a lock held by another connection before reporting the
        // database as busy.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK) {
            why = std::string("fails the integrity check: ") + sqlite3_errmsg(db);
        } else {
            // A sound database answers with the single row "ok"; otherwise the rows describe
            // problems, and the first is enough for the reason.
            int rc = sqlite3_step(q);
            if (rc == SQLITE_ROW) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                std::string first = p ? p : "";
                if (first != "ok") why = "fails the integrity check: " + first;
            } else if (rc != SQLITE_DONE) {
                why = std::string("fails the integrity check: ") + sqlite3_errmsg(db);
            }
        }
        sqlite3_finalize(q);
        // A healthy SQLite file without this table is some other database, so it is set aside
        // rather than having tables added to it.
        if (why.empty()) {
            q = nullptr;
            bool prefs = false;
            if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                                   -1, &q, nullptr) == SQLITE_OK)
                prefs = sqlite3_step(q) == SQLITE_ROW;
            sqlite3_finalize(q);
            if (!prefs) why = "it has no prefs table";
        }
        // Pages in the journal override those in the main file, and each transaction journals the
        // identity row. A journal from elsewhere therefore shows its own id here: the file alone
        // says "ab…", the joined view "cd…". If the main file names no identity, the comparison is
        // skipped.
        if (why.empty() && mainId && haveWal) {
            const std::optional<std::string> seen = ReadIdentity(db);
            if (seen != mainId)
                why = "its journal " + fs::path(path_ + "-wal").filename().string() +
                      " belongs to another database";
        }
        sqlite3_close_v2(db);
        return why;
    }

    // Renames the file and its -wal/-shm to "<file>.damaged-<date>[-n]". The new name of the main file
    // (or of the lone journal), or nullopt when nothing could be moved.
    std::optional<std::string> MoveAside(const std::string& reason) {
        // Spaces become dashes and colons are dropped, so a stamp of "2024-05-01 09:00:00" ends up
        // as "2024-05-01-090000" in the file name.
        std::string stamp = WallClock::Now().ToString();
        for (char& c : stamp)
            if (c == ' ') c = '-';
        stamp.erase(std::remove(stamp.begin(), stamp.end(), ':'), stamp.end());
        std::error_code ec;
        std::string base = path_ + ".damaged-" + stamp;
        // A taken name gets "-1", then "-2" and so on. The journal name is tested too, so that a
        // lone journal moved earlier is not overwritten or paired with this file.
        for (int n = 1; fs::exists(base, ec) || fs::exists(base + "-wal", ec); ++n)
            base = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
        std::optional<std::string> moved;
        // The main file goes first, so if it cannot be moved the throw leaves its journal still
        // beside it. Each suffix is kept at the end of the new name, where SQLite looks for it
        // when the moved copy is opened.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const std::string from = path_ + suffix;
            if (!fs::exists(from, ec)) continue;
            fs::rename(from, base + suffix, ec);
            if (ec) {
                Log::Error("Preference store {}: cannot move {} aside: {}", path_, from, ec.message());
                if (*suffix == '\0')
                    throw PrefStoreError("preference store " + path_ + " " + reason +
                                         " and cannot be moved aside: " + ec.message());
                continue;
            }
            // The main file's new name is the one reported; a journal's name stands in only when
            // no main file was moved.
            if (!moved || *suffix == '\0') moved = base + suffix;
        }
        if (moved) {
            Log::Error("Preference store {}: {}; kept as {} and a new store started", path_, reason, *moved);
            set_aside_.push_back({*moved, reason});
        }
        return moved;
    }

    // Makes 32 hex digits, each from four random bits, 128 bits in all. With no other characters
    // possible, OpenStore can put the result straight into its SQL text.
    static std::string NewIdentity() {
        std::random_device rd;
        std::string id;
        const char* hex = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) id += hex[rd() & 15u];
        return id;
    }

    void Open() {
        fs::path file(path_);
        fs::path folder = file.parent_path();
        if (folder.empty()) folder = ".";
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            std::string msg = "cannot create the save folder " + folder.string() + ": " +
                              (ec ? ec.message() : std::string("not a directory"));
            throw PrefStoreError(msg);
        }
        if (access(folder.c_str(), W_OK | X_OK) != 0) {
            std::string msg = "cannot write to the save folder " + folder.string() + ": permission denied";
            throw PrefStoreError(msg);
        }
        // Runs before OpenStore, whose journal switch and table creation would already alter a
        // file that ought to be kept as it was found.
        const std::string why = Distrust();
        if (!why.empty()) MoveAside(why);
        OpenStore();
    }

    // Expects db_ and the statements to be null and data_ to be empty. If it throws partway, what
    // it has opened stays in the members for Close to release.
    void OpenStore() {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) Fail("open", rc);
        sqlite3_busy_timeout(db_, 2000);
        Exec("PRAGMA journal_mode=WAL", "switch to write-ahead logging");
        // NORMAL in WAL mode: every commit is atomic and survives a crash of the game; only a power
        // cut may roll back the very last commits.
        Exec("PRAGMA synchronous=NORMAL", "set durability");
        Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
             "create the table");
        // The store's identity: one row, rewritten by every transaction (see Transaction).
        Exec("CREATE TABLE IF NOT EXISTS store(id TEXT NOT NULL, writes INTEGER NOT NULL)",
             "create the table");
        // Only a store without an identity gets one; an existing id must stay, since Distrust
        // matches journals against it.
        if (!ReadIdentity(db_)) {
            const std::string sql = "INSERT INTO store(id, writes) VALUES('" + NewIdentity() + "', 0)";
            Exec(sql.c_str(), "write the store identity");
            // Into the main file at once, so the file alone names its identity from the start.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        // These are prepared after the tables exist, as preparing fails on an unknown table. The
        // trial transaction below has an empty body, yet it still writes because Transaction runs
        // touch_ itself.
        touch_ = Prepare("UPDATE store SET writes = writes + 1");
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
        rollback_ = Prepare("ROLLBACK");
        upsert_ = Prepare(
            "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
            "excluded.value");
        remove_ = Prepare("DELETE FROM prefs WHERE key = ?1");
        // Proves up front that the file takes writes (a read-only file fails here, not mid-game).
        Transaction([] {});
        sqlite3_stmt* all = Prepare("SELECT key, value FROM prefs");
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            auto col = [&](int i) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(all, i));
                // Taking the length from SQLite keeps values with embedded zero bytes whole. A
                // null pointer becomes an empty string.
                return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(all, i)));
            };
            data_[col(0)] = col(1);
        }
        // The loop ends on any result but a row, so this tells the normal end from a read error
        // that would leave the mirror incomplete.
        if (rc != SQLITE_DONE) {
            std::string err = sqlite3_errmsg(db_);
            sqlite3_finalize(all);
            throw PrefStoreError("preference store " + path_ + ": cannot read: " + err);
        }
        sqlite3_finalize(all);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *upsert_ = nullptr, *remove_ = nullptr, *begin_ = nullptr, *commit_ = nullptr,
                 *rollback_ = nullptr, *touch_ = nullptr;
    std::map<std::string, std::string> data_;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
std::unique_ptr<PrefStore>& ProcessStore() {
    static std::unique_ptr<PrefStore> s;
    return s;
}

}  // namespace

std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path) {
    if (path == ":memory:") return MakeMemoryPrefStore();
    return std::make_unique<SqlitePrefStore>(path);
}

std::unique_ptr<PrefStore> MakeMemoryPrefStore() {
    return std::make_unique<MemoryPrefStore>();
}

// With XDG_DATA_HOME=/data the result is /data/tavrin/prefs.db. If it is unset or relative, HOME
// is used, then the user's entry in the password database, and finally the current folder.
std::string DefaultPrefsPath() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "tavrin" / "prefs.db").string();
}

// The reference lasts until the next SetStore, which destroys the store it replaces.
PrefStore& Prefs::Store() {
    auto& s = ProcessStore();
    if (!s) s = MakeMemoryPrefStore();
    return *s;
}

// Passing null empties the slot: HasStore then returns false, and the next Store call makes a new
// memory store.
void Prefs::SetStore(std::unique_ptr<PrefStore> s) {
    ProcessStore() = std::move(s);
}

// Does not create a store, unlike Store, so it can be asked before deciding whether to set one.
bool Prefs::HasStore() {
    return ProcessStore() != nullptr;
}

}  // namespace engine
