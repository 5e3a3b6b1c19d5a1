/*
 * Loads and saves the player record as text in the local store, with a previous copy beside it to
 * fall back on. Load tries the record, then the previous copy, then asks for the store's file to
 * be set aside. It leaves in last_saved_ and pending_ what the next Save has to write along with
 * the new text, so it belongs before the first Save. Save hands everything to the store in one
 * SetMany call.
 */
#include "player/PlayerRecordStore.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "framework/store/LocalData.h"

namespace Tavrin {

using ZuvFramework::LocalData;
using ZuvFramework::StatusLocalDataKey;

namespace {
constexpr const char* kPrevious = "prev";
constexpr const char* kUnreadable = "unreadable";
}  // namespace

std::string PlayerRecordStore::RecordKey() {
    return LocalData::FullKey(StatusLocalDataKey::Data_Player);
}
std::string PlayerRecordStore::PreviousKey() {
    return LocalData::FullKey(StatusLocalDataKey::Data_Player, kPrevious);
}
std::string PlayerRecordStore::UnreadableKey() {
    return LocalData::FullKey(StatusLocalDataKey::Data_Player, kUnreadable);
}

PlayerRecordStore::LoadResult PlayerRecordStore::Load(const PlayerRecordShape& shape) {
    LoadResult r;
    LocalData& local = *LocalData::Instance();
    last_saved_.clear();
    pending_.clear();
    set_aside_file_.clear();

    std::string text = local.LoadStringData(StatusLocalDataKey::Data_Player);
    if (text.empty()) {
        r.outcome = Outcome::Fresh;
        return r;
    }
    if (PlayerInfoFromText(text, &shape, r.info, &r.report)) {
        r.outcome = Outcome::Loaded;
        // The text is kept as read, not rebuilt from r.info, so the previous copy Save makes of it
        // is exact.
        last_saved_ = text;
        if (!r.report.missing.empty() || !r.report.wrong.empty() || !r.report.repaired.empty())
            engine::Log::Warning("Player record: {} field(s) missing, {} of the wrong type, {} repaired",
                                 r.report.missing.size(), r.report.wrong.size(), r.report.repaired.size());
        return r;
    }

    // Keep the unreadable text: it goes under its own key in the same transaction as the next save.
    engine::Log::Error("Player record under {} is unreadable ({} bytes); kept under {}", RecordKey(),
                       text.size(), UnreadableKey());
    pending_.emplace_back(UnreadableKey(), std::move(text));

    const std::string previous = local.LoadStringData(StatusLocalDataKey::Data_Player, kPrevious);
    PlayerInfoReadReport report;
    PlayerInfo info;
    if (!previous.empty() && PlayerInfoFromText(previous, &shape, info, &report)) {
        engine::Log::Warning("Player record restored from the previous save under {}", PreviousKey());
        r.outcome = Outcome::RestoredPrevious;
        r.info = std::move(info);
        r.report = std::move(report);
        // The readable copy now counts as the last save, so a Save that refreshes the previous key
        // writes this text and not the unreadable one.
        last_saved_ = previous;
        return r;
    }
    engine::Log::Error("No readable previous save under {}; starting a new record", PreviousKey());
    // Neither copy reads: the file itself is kept aside whole, and the new record starts in a new one.
    if (std::optional<std::string> moved = engine::Prefs::Store().SetAside(
            "holds a player record and a previous copy that are both unreadable")) {
        // The file set aside already holds the unreadable text, so the next Save need not write
        // it.
        pending_.clear();
        set_aside_file_ = *moved;
        r.outcome = Outcome::SetAside;
        return r;
    }
    // The file was not moved, so pending_ is kept and the next Save still stores the unreadable
    // text under its own key.
    r.outcome = Outcome::Unreadable;
    r.info = PlayerInfo{};
    r.report = {};
    return r;
}

bool PlayerRecordStore::Save(const std::string& text, bool keep_previous) {
    LocalData& local = *LocalData::Instance();
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(3 + pending_.size());
    for (const auto& p : pending_) pairs.push_back(p);
    // The first save of a new record is its own previous copy.
    const bool storedPrevious = engine::Prefs::Store().HasKey(PreviousKey());
    // With keep_previous false, saving A, B, C to an empty store leaves A as the previous copy
    // after the first two saves and B after the third. With it true, an existing previous copy
    // stays as it is.
    if (!keep_previous || !storedPrevious)
        pairs.emplace_back(PreviousKey(), last_saved_.empty() ? text : last_saved_);
    pairs.emplace_back(RecordKey(), text);
    // New keys join the registry once; the registry text itself is written with the record below.
    const auto& registry = local.list_data_key();
    for (const auto& p : pairs)
        if (std::find(registry.begin(), registry.end(), p.first) == registry.end())
            local.AddLocalDataKey(p.first);
    // RegistryText() is read after the loop above so that keys just added are part of it.
    pairs.emplace_back(local.GameIdentity(), local.RegistryText());
    try {
        engine::Prefs::Store().SetMany(pairs);
    } catch (const std::exception& e) {
        // last_saved_ and pending_ stay as they were, so a later Save writes the same previous
        // copy and unreadable text again.
        engine::Log::Error("Saving the player record failed: {}", e.what());
        last_error_ = e.what();
        return false;
    }
    last_error_.clear();
    last_saved_ = text;
    pending_.clear();
    ++save_count_;
    return true;
}

// Returns true only when it wrote the text. It leaves last_saved_ alone, so Load has to follow
// before Save can treat the seed as the last save.
bool PlayerRecordStore::SeedIfEmpty(const std::string& text) {
    LocalData& local = *LocalData::Instance();
    if (!local.LoadStringData(StatusLocalDataKey::Data_Player).empty()) return false;
    local.SaveStringData(StatusLocalDataKey::Data_Player, text);
    return true;
}

}  // namespace Tavrin
