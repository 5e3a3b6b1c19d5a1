/*
 * Keeps the sign-in flag, the best score per board and the unlock time per achievement in the
 * preference store, each under its own key prefix. PostScore and UnlockAchievement check the id
 * against ServiceIds, then read the stored entry through Best or UnlockedAt before they write, so
 * a better score or an earlier unlock survives. Without a store, reads find nothing and writes are
 * refused or skipped. These two do not look at the sign-in flag; GPGSManager checks its own copy
 * before calling them.
 */
#include "services/LocalGameServices.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/WallClock.h"

namespace Tavrin {

namespace {
constexpr const char* kSignedInKey = "Services_SignedIn";
std::string BoardKey(const std::string& id) {
    return "Services_Board_" + id;
}
std::string AchievementKey(const std::string& id) {
    return "Services_Achievement_" + id;
}

bool Known(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Account names are kept to a plain set of characters: the id is shown and stored.
std::string Clean(const std::string& s) {
    std::string out;
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-' || c == '.')
            out += c;
    // Shorter names pass unchanged. The kept characters are single bytes, so the cut at 32 cannot
    // split one: "my pc#1" becomes "mypc1".
    return out.substr(0, 32);
}
}  // namespace

const std::vector<std::string>& ServiceIds::Boards() {
    // The order must follow GPGSIdBoardType, whose values index this list. The ids are also part
    // of the store keys, so a renamed id no longer finds its saved score.
    static const std::vector<std::string> ids = {"board_total_score", "board_combine_score",
                                                 "board_dungeon_floor"};
    return ids;
}

const std::vector<std::string>& ServiceIds::Achievements() {
    static const std::vector<std::string> ids = {"ach_first_play", "ach_first_special_hero", "ach_all_heroes",
                                                 "ach_all_raids", "ach_first_max_artifact"};
    return ids;
}

std::string LocalGameServices::LocalPlayerId() {
    const std::string name = Clean(engine::Device::UserName());
    return name.empty() ? "player" : name;
}

bool LocalGameServices::IsSignedIn() const {
    return engine::Prefs::HasStore() && engine::Prefs::Store().GetInt(kSignedInKey, 0) == 1;
}

std::optional<std::string> LocalGameServices::Authenticate() {
    if (!engine::Prefs::HasStore()) return std::nullopt;
    engine::Prefs::Store().SetInt(kSignedInKey, 1);
    return LocalPlayerId();
}

void LocalGameServices::SignOut() {
    if (engine::Prefs::HasStore()) engine::Prefs::Store().SetInt(kSignedInKey, 0);
}

bool LocalGameServices::PostScore(const std::string& board_id, int64_t score) {
    if (!Known(ServiceIds::Boards(), board_id) || !engine::Prefs::HasStore()) return false;
    std::optional<BoardEntry> best = Best(board_id);
    // True means the score was accepted, not that it is a new best. With 500 stored, posting 400
    // or 500 keeps the old entry and date; 501 replaces both.
    if (best && best->score >= score) return true;  // the best stays
    nlohmann::json j = {{"score", score}, {"date", engine::WallClock::Now().ToString()}};
    engine::Prefs::Store().SetString(BoardKey(board_id), j.dump());
    return true;
}

std::optional<BoardEntry> LocalGameServices::Best(const std::string& board_id) const {
    if (!engine::Prefs::HasStore()) return std::nullopt;
    auto text = engine::Prefs::Store().Get(BoardKey(board_id));
    if (!text) return std::nullopt;
    // With exceptions turned off, broken text parses to a discarded value, which is not an object
    // and so ends in the warning below. PostScore then sees no best score and overwrites the
    // entry.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("score") || !j["score"].is_number_integer()) {
        engine::Log::Warning("leaderboard {}: stored entry unreadable, ignored", board_id);
        return std::nullopt;
    }
    BoardEntry e;
    e.score = j["score"].get<int64_t>();
    if (j.contains("date") && j["date"].is_string()) e.date = j["date"].get<std::string>();
    return e;
}

bool LocalGameServices::InSpan(const BoardEntry& e, LeaderboardTimeSpanType span) {
    if (span == LeaderboardTimeSpanType::AllTime) return true;
    auto when = engine::DateTime::Parse(e.date);
    if (!when) return false;
    // The spans are rolling, not calendar days: a score from 23:00 still counts as Daily at 22:59
    // the next day, and drops out at exactly 86400 seconds. A date in the future has a negative
    // age and is outside.
    const double age = engine::WallClock::Now().seconds - when->seconds;
    return age >= 0 && age < (span == LeaderboardTimeSpanType::Daily ? 86400.0 : 7 * 86400.0);
}

bool LocalGameServices::UnlockAchievement(const std::string& id) {
    if (!Known(ServiceIds::Achievements(), id) || !engine::Prefs::HasStore()) return false;
    // A repeated unlock keeps the first time and still returns true.
    if (!UnlockedAt(id))
        engine::Prefs::Store().SetString(AchievementKey(id), engine::WallClock::Now().ToString());
    return true;
}

std::optional<std::string> LocalGameServices::UnlockedAt(const std::string& id) const {
    if (!engine::Prefs::HasStore()) return std::nullopt;
    auto v = engine::Prefs::Store().Get(AchievementKey(id));
    if (!v || v->empty()) return std::nullopt;
    return *v;
}

}  // namespace Tavrin
