#pragma once
// The key-value preference store: string keys, string values, durable. The game reaches it only
// through the framework's LocalData.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A store that cannot be opened or written. The message names the folder or file; the app turns it
// into a clear message and exit code 2 rather than carrying on without saving.
class PrefStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A store file that could not be trusted and was moved aside (never deleted, never written over).
struct SetAsideNote {
    std::string file;    // where the old file now is ("…/prefs.db.damaged-2024-05-01-090000")
    std::string reason;  // why ("fails the integrity check: …")
};

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, const std::string& value) = 0;
    // Writes all pairs in one atomic transaction: either all land or none do.
    virtual void SetMany(const std::vector<std::pair<std::string, std::string>>& pairs) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual std::vector<std::string> Keys() const = 0;
    // Flush; every write is already durable for the SQLite store.
    virtual void Save() {}
    // Moves the store's files aside (with their journal) and starts an empty store in their place.
    // The new name, or nullopt when this store has no files (memory) or the move failed (logged).
    virtual std::optional<std::string> SetAside(const std::string& reason) {
        (void)reason;
        return std::nullopt;
    }
    // The folder holding the store's file; empty for a memory store.
    virtual std::string Folder() const { return {}; }
    // Files moved aside since the last call (at open or by SetAside), for the notice to the player.
    std::vector<SetAsideNote> TakeSetAsideNotes() { return std::exchange(set_aside_, {}); }

    std::string GetString(const std::string& key, const std::string& def = "") const {
        auto v = Get(key);
        return v ? *v : def;
    }
    int GetInt(const std::string& key, int def = 0) const;
    void SetString(const std::string& key, const std::string& v) { Set(key, v); }
    void SetInt(const std::string& key, int v) { Set(key, std::to_string(v)); }

protected:
    std::vector<SetAsideNote> set_aside_;
};

// Opens (creating as needed) the SQLite store at path, or the in-memory store for ":memory:".
// Throws PrefStoreError (a std::runtime_error) naming the folder or file when it cannot be created or
// written. Writes that fail later throw the same error; nothing is half-written. A file that cannot
// be trusted (not a database, failing the integrity check, without the prefs table, or with a journal
// from another database) is moved aside first and a new store starts; see TakeSetAsideNotes.
std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path);
std::unique_ptr<PrefStore> MakeMemoryPrefStore();
// $XDG_DATA_HOME/tavrin/prefs.db (or ~/.local/share/tavrin/prefs.db).
std::string DefaultPrefsPath();

// The process-wide store the game uses (set by the app, or by tests).
class Prefs {
public:
    // Without a store set, a fresh in-memory store is made on first use.
    static PrefStore& Store();
    static void SetStore(std::unique_ptr<PrefStore> s);
    static bool HasStore();
};

}  // namespace engine
