#pragma once
// Small helpers shared by the roster files: the managers they talk to, game texts with numbered
// placeholders, sounds and quest reports.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/SoundTypes.h"
#include "tables/TableEnums.h"

namespace Tavrin {

class PlayerInfo;
class PlayerStatusManager;
class GameResourceManager;

namespace roster {

PlayerStatusManager* Player();
// The live record, or null before the record manager exists.
PlayerInfo* Record();
GameResourceManager* Resources();
float ArtifactValue(StatusArtifactType kind);

// "{0}", "{1}" ... replaced by the arguments in order; anything else (a stray brace, a missing
// argument) is left as written.
std::string FormatText(const std::string& text, const std::vector<std::string>& args);
std::string GameText(StatusGameTextType key);
std::string GameText(StatusGameTextType key, const std::vector<std::string>& args);

void PlaySound(SoundType type);

// Quest progress: reported here, applied by whoever sets the receiver (the quest system). The last
// reports are kept for the driver and the tests.
using QuestReceiver = std::function<void(StatusQuestType, int32_t)>;
void SetQuestReceiver(QuestReceiver receiver);
void ReportQuest(StatusQuestType type, int32_t amount = 1);
const std::vector<StatusQuestType>& ReportedQuests();
void ClearReportedQuests();

}  // namespace roster
}  // namespace Tavrin
