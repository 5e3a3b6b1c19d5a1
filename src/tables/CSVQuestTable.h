#pragma once
// Quests and missions: one row per quest kind, in kind order, the Quest rows first.
#include <cstdint>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class QuestInfo : public ZuvFramework::DataTableBase {
public:
    QuestInfo() = default;
    explicit QuestInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    StatusAchievementType e_StatusAchievementType = StatusAchievementType::Quest;
    StatusQuestType e_StatusQuestType = StatusQuestType::BattleCount;
    std::vector<int32_t> list_step_count;                // ascending; the last caps the progress
    std::vector<StatusPriceType> list_e_StatusItemType;  // reward currency of each step
    std::vector<int32_t> list_reward_amount;             // reward of each step
};

class CSVQuestTable : public TableHolder<CSVQuestTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVQuestTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<QuestInfo>& List_QuestInfo() const { return list_QuestInfo; }
    const std::vector<const QuestInfo*>& List_quest_QuestInfo() const { return list_quest_QuestInfo; }
    const std::vector<const QuestInfo*>& List_mission_QuestInfo() const { return list_mission_QuestInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_QuestInfo.size()); }
    int32_t ReturnQuestLength() const { return static_cast<int32_t>(list_quest_QuestInfo.size()); }
    int32_t ReturnMissionLength() const { return static_cast<int32_t>(list_mission_QuestInfo.size()); }
    // Row idx, or null (logged) beyond the table.
    const QuestInfo* ReturnQuestInfo(int32_t idx) const;

private:
    std::vector<QuestInfo> list_QuestInfo;
    std::vector<const QuestInfo*> list_quest_QuestInfo;
    std::vector<const QuestInfo*> list_mission_QuestInfo;
};

}  // namespace Tavrin
