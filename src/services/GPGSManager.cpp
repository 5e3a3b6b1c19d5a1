/*
 * Forwards sign-in, score, achievement and view requests to the LocalGameServices instance, and
 * builds the links for the contact mail and the help page. is_logined and google_id hold a copy of
 * the services' sign-in state: Awake loads it, SignIn and SignOut change it, and the show and
 * report methods do nothing while is_logined is false. Overloads that take an enum look up the id
 * string and pass it to the string overload. The two OnClick handlers build an address first and
 * open it if it is not empty.
 */
#include "services/GPGSManager.h"

#include <regex>

#include "engine/Device.h"
#include "engine/Log.h"
#include "tables/ValueData.h"

namespace Tavrin {

namespace {
LocalGameServices& Services() {
    return *LocalGameServices::Instance();
}

// The enum value is the index into the id list. A negative value would become a huge size_t, so
// one comparison covers both ends: with three boards, 2 gives the third id and 3 gives null. The
// pointer stays valid because the list is static.
const std::string* BoardId(GPGSIdBoardType board) {
    const auto& ids = ServiceIds::Boards();
    const auto i = static_cast<size_t>(board);
    return i < ids.size() ? &ids[i] : nullptr;
}
}  // namespace

// The local profile stays signed in across restarts until the player signs out.
void GPGSManager::Awake() {
    is_logined = Services().IsSignedIn();
    google_id = is_logined ? LocalGameServices::LocalPlayerId() : std::string();
}

void GPGSManager::SignIn() {
    if (is_logined) {
        SignOut();
        return;
    }
    std::optional<std::string> id = Services().Authenticate();
    if (!id) return;  // refused: nothing changes
    is_logined = true;
    google_id = *id;
    // Both callbacks run after the fields are set. ReportScore and ReportAchievement drop calls
    // while is_logined is false, so a handler that reports earlier results needs the flag to be
    // true already.
    if (onSignedIn) onSignedIn();
    if (onSignInChanged) onSignInChanged();
}

// Signing out really signs out, so the next press signs in again.
void GPGSManager::SignOut() {
    if (!is_logined) return;
    Services().SignOut();
    // The state is cleared before the callback, so a handler that reads IsLogined or Google_ID
    // sees the signed-out values.
    is_logined = false;
    google_id.clear();
    if (onSignInChanged) onSignInChanged();
}

void GPGSManager::ShowAchievement() {
    if (is_logined && Services().showAchievements) Services().showAchievements();
}

void GPGSManager::ShowLeaderboard() {
    if (is_logined && Services().showAllLeaderboards) Services().showAllLeaderboards();
}

void GPGSManager::ShowLeaderboard(GPGSIdBoardType board) {
    if (const std::string* id = BoardId(board); id && is_logined)
        ShowLeaderboard(*id, LeaderboardTimeSpanType::AllTime);
}

void GPGSManager::ShowLeaderboard(const std::string& id, LeaderboardTimeSpanType span) {
    if (is_logined && Services().showLeaderboard) Services().showLeaderboard(id, span);
}

void GPGSManager::ReportScore(GPGSIdBoardType board, int64_t score,
                              const std::function<void(bool)>& callback) {
    if (const std::string* id = BoardId(board); id && is_logined) ReportScore(*id, score, callback);
}

void GPGSManager::ReportScore(const std::string& id, int64_t score,
                              const std::function<void(bool)>& callback) {
    // While signed out the score is dropped and the callback is not called. Otherwise the callback
    // runs before this method returns, with the result of PostScore.
    if (!is_logined) return;
    const bool ok = Services().PostScore(id, score);
    if (callback) callback(ok);
}

void GPGSManager::ReportAchievement(GPGSIdAchievementType achievement, float score) {
    const auto& ids = ServiceIds::Achievements();
    const auto i = static_cast<size_t>(achievement);
    if (is_logined && i < ids.size()) ReportAchievement(ids[i], score);
}

// The score is ignored: a report of a known id unlocks the achievement whatever its value.
void GPGSManager::ReportAchievement(const std::string& id, float) {
    if (is_logined) Services().UnlockAchievement(id);
}

// ---------------- contact mail and help page ----------------

std::string EscapeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: as a negative char, 0xC3 would make c >> 4 a negative index into
    // hex. Here it gives 12 and 3, so "%C3"; a line break (10) gives "%0A".
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~' || c == '*') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string EmailSender::MailtoAddress() {
    const std::string& to = GameValueData().contact_mail;
    // Only a plain address goes into the link; anything else could add headers or recipients.
    static const std::regex plain(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})");
    // regex_match must cover the whole text, so a good address followed by "?cc=" is refused, not
    // cut short.
    if (!std::regex_match(to, plain)) return {};
    const std::string subject = EscapeURL("Bugs / Contact Us");
    // The device texts are escaped together with the labels, so an "&" in a model name becomes
    // "%26" and cannot start another mail field.
    const std::string body =
        EscapeURL("\n\n\n\n________Device Model : " + engine::Device::DeviceModel() +
                  "\n\nDevice OS : " + engine::Device::OperatingSystemDescription() + "\n\n________");
    return "mailto:" + to + "?subject=" + subject + "&body=" + body;
}

void EmailSender::OnClick() {
    std::string url = MailtoAddress();
    if (url.empty()) {
        engine::Log::Warning("contact address \"{}\" is not a mail address; nothing opened",
                             GameValueData().contact_mail);
        return;
    }
    engine::Device::OpenURL(url);
}

std::string Gameplay::HelpAddress() {
    const std::string& url = GameValueData().help_url;
    return url.rfind("https://", 0) == 0 && engine::Device::IsOpenableURL(url) ? url : std::string();
}

void Gameplay::OnClick() {
    std::string url = HelpAddress();
    if (url.empty()) {
        engine::Log::Warning("help page \"{}\" is not an https address; nothing opened",
                             GameValueData().help_url);
        return;
    }
    engine::Device::OpenURL(url);
}

}  // namespace Tavrin
