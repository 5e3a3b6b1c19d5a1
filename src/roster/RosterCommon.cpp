/*
 * Keeps the shared plumbing of the roster code: lookups of the manager singletons, text
 * formatting, sounds and the quest report log. Text goes from the table through FormatText to the
 * caller. A quest report goes into the log first and then to the receiver, if one is set; the log
 * and the receiver are function statics shared by all callers.
 */
#include "roster/RosterCommon.h"

#include "audio/SoundManager.h"
#include "engine/Engine.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "tables/CSVGameTextTable.h"

namespace Tavrin::roster {
namespace {
QuestReceiver& Receiver() {
    static QuestReceiver r;
    return r;
}
std::vector<StatusQuestType>& Reports() {
    static std::vector<StatusQuestType> v;
    return v;
}
// A restart starts a new session: forget what the last one reported.
const int kResetHook = engine::RegisterResetHook([] { Reports().clear(); });
}  // namespace

PlayerStatusManager* Player() {
    return PlayerStatusManager::Instance();
}
PlayerInfo* Record() {
    PlayerStatusManager* p = Player();
    return p ? &p->Com_PlayerInfo() : nullptr;
}
GameResourceManager* Resources() {
    return GameResourceManager::Instance();
}
float ArtifactValue(StatusArtifactType kind) {
    return GameArtifactsStatusManager::Instance()->ReturnArtifactValue(kind);
}

// One left-to-right pass: "{0}/{1}" with "3" and "20" becomes "3/20". Inserted arguments are not
// scanned again, so braces inside them stay.
std::string FormatText(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t close = text.find('}', i + 1);
            // At least one and at most three characters may stand between the braces; "{}" and
            // "{1234}" are copied as text.
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                bool digits = true;
                size_t n = 0;
                for (size_t k = i + 1; k < close; ++k) {
                    if (text[k] < '0' || text[k] > '9')
                        digits = false;
                    else
                        n = n * 10 + static_cast<size_t>(text[k] - '0');
                }
                if (digits && n < args.size()) {
                    out += args[n];
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string GameText(StatusGameTextType key) {
    auto* t = CSVGameTextTable::Instance();
    return t ? t->ReturnTextData(key) : std::string();
}
std::string GameText(StatusGameTextType key, const std::vector<std::string>& args) {
    return FormatText(GameText(key), args);
}

void PlaySound(SoundType type) {
    if (auto* s = SoundManager::Instance()) s->PlayOneShot(type);
}

void SetQuestReceiver(QuestReceiver receiver) {
    Receiver() = std::move(receiver);
}
void ReportQuest(StatusQuestType type, int32_t amount) {
    (void)kResetHook;
    // One entry per unit, so an amount of 3 logs the type three times; zero or less logs nothing,
    // yet the receiver is still called.
    for (int32_t i = 0; i < amount; ++i) Reports().push_back(type);
    // Passing 256 drops the 128 oldest, so 257 entries become 129.
    if (Reports().size() > 256) Reports().erase(Reports().begin(), Reports().begin() + 128);
    if (Receiver()) Receiver()(type, amount);
}
const std::vector<StatusQuestType>& ReportedQuests() {
    return Reports();
}
void ClearReportedQuests() {
    Reports().clear();
}

}  // namespace Tavrin::roster
