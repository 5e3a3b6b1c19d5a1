#pragma once
// The game-services bridge (sign-in, leaderboards, achievements) over the local services layer, the
// contact mail and the help page.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "framework/core/Singleton.h"
#include "services/LocalGameServices.h"

namespace Tavrin {

class GPGSManager : public ZuvFramework::SingletoneMonoClass<GPGSManager> {
public:
    std::string google_id;
    bool is_logined = false;

    const std::string& Google_ID() const { return google_id; }
    bool IsLogined() const { return is_logined; }

    // Signed in: signs out. Otherwise signs the local profile in.
    void SignIn();
    void SignOut();
    void ShowAchievement();
    void ShowLeaderboard();
    void ShowLeaderboard(GPGSIdBoardType board);
    void ShowLeaderboard(const std::string& id, LeaderboardTimeSpanType span);
    void ReportScore(GPGSIdBoardType board, int64_t score, const std::function<void(bool)>& callback);
    void ReportScore(const std::string& id, int64_t score, const std::function<void(bool)>& callback);
    void ReportAchievement(GPGSIdAchievementType achievement, float score);
    void ReportAchievement(const std::string& id, float score);

    // Called when the sign-in state changes (labels of the settings screen).
    std::function<void()> onSignInChanged;
    // Called after a sign-in: what was reached while signed out is reported then.
    std::function<void()> onSignedIn;

protected:
    void Awake() override;
};

// Percent-encoding for mailto and query parts: a space becomes "%20" (never "+"), "+" becomes "%2B";
// letters, digits and "-_.~*" stay.
std::string EscapeURL(const std::string& text);

class EmailSender : public engine::Component {
public:
    // The address the contact button opens (empty when the contact address is not a plain address).
    static std::string MailtoAddress();
    void OnClick();
};

class Gameplay : public engine::Component {
public:
    // The help page (only https addresses are opened).
    static std::string HelpAddress();
    void OnClick();
};

}  // namespace Tavrin
