#pragma once
// Quest and mission progress: one counter per quest kind, applied from every countable event of the
// game, stored in the player record and shown by the quest and mission popups.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "tables/TableEnums.h"

namespace Tavrin {

class QuestInfo;
class QuestPopup;

class AchievementInfo {
public:
    StatusAchievementType e_StatusAchievementType = StatusAchievementType::Quest;
    StatusQuestType e_StatusQuestType = StatusQuestType::BattleCount;
    const QuestInfo* my_QuestInfo = nullptr;
    int32_t progress_count = 0;
};

// What a mission row shows, worked out from its type, progress P, first step S, first reward R and
// the stored claim value C (claims taken, or for accrue missions the progress at the last claim).
struct MissionRowState {
    std::string progress_label;
    int32_t reward = 0;  // shown and paid on a claim; 0 hides the reward label
    bool button_shown = false;
    bool claimable = false;
    bool claimed_marker = false;
};
MissionRowState ComputeMissionRow(StatusAchievementType type, int32_t P, int32_t S, int32_t R, int32_t C);
// Claims a loop mission has waiting: whole steps reached minus claims taken (never negative).
int32_t LoopClaimsAvailable(int32_t P, int32_t S, int32_t C);
// The quest gauge's fill: each of the n steps is 1/n of the bar; an empty bar still shows 9.5 %.
float QuestGaugeFill(const std::vector<int32_t>& steps, int32_t P);

class GameAchievementManager : public ZuvFramework::SingletoneMonoClass<GameAchievementManager> {
public:
    QuestPopup* com_QuestPopup = nullptr;
    std::map<StatusQuestType, AchievementInfo*> dic_all_of_quest_info;
    std::map<StatusQuestType, AchievementInfo*> dic_quest_info;
    std::map<StatusQuestType, AchievementInfo*> dic_mission_info;
    int32_t now_quest_count = 0;
    int32_t now_mission_count = 0;

    int32_t Now_quest_count() const { return now_quest_count; }
    int32_t Now_mission_count() const { return now_mission_count; }

    // Start-up, after the record is read.
    void LoadAchievementData();
    void AddAchievementProgress(StatusQuestType kind);
    void AddAchievementProgress(StatusQuestType kind, int32_t amount);
    // A kind named in text ("BattleCountByJob_Warrior"); a name that is no quest kind counts toward
    // nothing (false), rather than falling back to the first kind.
    bool AddAchievementProgress(const std::string& kind_name, int32_t amount = 1);

    const AchievementInfo* Find(StatusQuestType kind) const;
    // The name of the kind's row in the selected language.
    static std::string QuestName(StatusQuestType kind);
    bool IsLoaded() const { return loaded_; }

    // A mission kind whose first step was reached (the local game services unlock achievements by it).
    std::function<void(StatusQuestType)> onMissionReached;

protected:
    void OnDestroy() override;

private:
    std::vector<std::unique_ptr<AchievementInfo>> infos_;
    bool loaded_ = false;
};

}  // namespace Tavrin
