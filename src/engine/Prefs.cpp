#include "engine/Prefs.h"

#include <sqlite3.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>


namespace engine {
namespace fs = std::filesystem;

int PrefStore::GetInt(const std::string& key, int def) const {
    auto v = Get(key);
    if (!v) return def;
    std::string_view t = *v;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int out = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return def;
    return out;
}

namespace {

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
                sqlite3_reset(upsert_);
                sqlite3_bind_text(upsert_, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(upsert_, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                Step(upsert_, "write");
            }
        });
        for (auto& [k, v] : pairs) data_[k] = v;
    }
    void DeleteKey(const std::string& key) override {
        if (!data_.count(key)) return;
        Transaction([&] {
            sqlite3_reset(remove_);
            sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            Step(remove_, "delete");
        });
        data_.erase(key);
    }
    void DeleteAll() override {
        Transaction([&] { Exec("DELETE FROM prefs", "clear"); });
        data_.clear();
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> out;
        out.reserve(data_.size());
        for (auto& [k, v] : data_) out.push_back(k);
        return out;
    }
    void Save() override {
        // Fold the log back into the main file; the commits themselves are already on disk.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

private:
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
    template <class F>
    void Transaction(F&& body) {
        sqlite3_reset(begin_);
        Step(begin_, "start a write");
        try {
            body();
            sqlite3_reset(commit_);
            Step(commit_, "commit a write");
        } catch (...) {
            sqlite3_reset(rollback_);
            sqlite3_step(rollback_);
            throw;
        }
    }

    void Close() {
        for (sqlite3_stmt* s : {upsert_, remove_, begin_, commit_, rollback_}) sqlite3_finalize(s);
        upsert_ = remove_ = begin_ = commit_ = rollback_ = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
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
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) Fail("open", rc);
        sqlite3_busy_timeout(db_, 2000);
        Exec("PRAGMA journal_mode=WAL", "switch to write-ahead logging");
        // NORMAL in WAL mode: every commit is atomic and survives a crash of the game; only a power
        // cut may roll back the very last commits.
        Exec("PRAGMA synchronous=NORMAL", "set durability");
        Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", "create the table");
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
        rollback_ = Prepare("ROLLBACK");
        upsert_ = Prepare(
            "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        remove_ = Prepare("DELETE FROM prefs WHERE key = ?1");
        // Proves up front that the file takes writes (a read-only file fails here, not mid-game).
        Transaction([] {});
        sqlite3_stmt* all = Prepare("SELECT key, value FROM prefs");
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            auto col = [&](int i) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(all, i));
                return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(all, i)));
            };
            data_[col(0)] = col(1);
        }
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
                 *rollback_ = nullptr;
    std::map<std::string, std::string> data_;
};

std::unique_ptr<PrefStore>& ProcessStore() {
    static std::unique_ptr<PrefStore> s;
    return s;
}

}  // namespace

std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path) {
    if (path == ":memory:") return MakeMemoryPrefStore();
    return std::make_unique<SqlitePrefStore>(path);
}

std::unique_ptr<PrefStore> MakeMemoryPrefStore() { return std::make_unique<MemoryPrefStore>(); }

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

PrefStore& Prefs::Store() {
    auto& s = ProcessStore();
    if (!s) s = MakeMemoryPrefStore();
    return *s;
}

void Prefs::SetStore(std::unique_ptr<PrefStore> s) { ProcessStore() = std::move(s); }

bool Prefs::HasStore() { return ProcessStore() != nullptr; }

}  // namespace engine
