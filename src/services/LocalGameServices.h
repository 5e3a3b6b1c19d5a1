#pragma once
// Game services kept on this computer: the desktop has no phone game-services platform, so the
// sign-in is the local profile, and the leaderboards and achievements live in the preference store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/EnumReflection.h"
#include "framework/core/Singleton.h"

namespace Tavrin {

TAVRIN_ENUM(GPGSIdAchievementType, ACH_A = 0, ACH_B = 1, ACH_C = 2, ACH_E = 3, ACH_D = 4)
TAVRIN_ENUM(GPGSIdBoardType, LEAD_HERO_HIGHEST_SCORE = 0, LEAD_COMBINE_SCORE = 1, LEAD_DUNGEON_FLOOR = 2)
TAVRIN_ENUM(LeaderboardTimeSpanType, Daily = 0, Weekly = 1, AllTime = 2)

// The ids the services know boards and achievements by (settings of the build).
struct ServiceIds {
    static const std::vector<std::string>& Boards();        // by GPGSIdBoardType
    static const std::vector<std::string>& Achievements();  // by GPGSIdAchievementType
};

struct BoardEntry {
    int64_t score = 0;
    std::string date;  // "yyyy-MM-dd HH:mm:ss", when the best score was reported
};

class LocalGameServices : public ZuvFramework::SingletoneNoneMonoClass<LocalGameServices> {
public:
    // The local profile: the account name of this computer (never empty).
    static std::string LocalPlayerId();

    bool IsSignedIn() const;
    // Signs the local profile in; the id of the signed-in player, or nothing when refused.
    std::optional<std::string> Authenticate();
    void SignOut();

    // Keeps the best score of the board (with its date); false for an unknown board id.
    bool PostScore(const std::string& board_id, int64_t score);
    std::optional<BoardEntry> Best(const std::string& board_id) const;
    // Whether the best score falls inside the span (today, the last 7 days, always).
    static bool InSpan(const BoardEntry& e, LeaderboardTimeSpanType span);

    bool UnlockAchievement(const std::string& id);
    std::optional<std::string> UnlockedAt(const std::string& id) const;

    // Views: the scene sets how they are shown.
    std::function<void()> showAchievements;
    std::function<void(const std::string& board_id, LeaderboardTimeSpanType span)> showLeaderboard;
    std::function<void()> showAllLeaderboards;
};

}  // namespace Tavrin
