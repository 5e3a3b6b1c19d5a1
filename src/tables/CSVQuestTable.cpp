/*
 * Loads quest rows and sorts them into two views, quests and missions, which point into the one
 * owning list instead of holding copies.
 */
#include "tables/CSVQuestTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

QuestInfo::QuestInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    e_StatusAchievementType = r.ReadEnum<StatusAchievementType>();
    e_StatusQuestType = r.ReadEnum<StatusQuestType>();
    list_step_count = TableCells::ReadIntList(r);
    list_e_StatusItemType = TableCells::ReadEnumList<StatusPriceType>(r);
    list_reward_amount = TableCells::ReadIntList(r);
}

void CSVQuestTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVQuestTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_QuestInfo.clear();
    // These views hold addresses inside list_QuestInfo, so they are emptied with it and refilled
    // after BuildRecords has finished; a later push into the owner could move the records and
    // leave the pointers dangling.
    list_quest_QuestInfo.clear();
    list_mission_QuestInfo.clear();
    TableCells::BuildRecords(rows, list_QuestInfo, "CSVQuestTable");
    for (const QuestInfo& q : list_QuestInfo) {
        if (q.e_StatusAchievementType == StatusAchievementType::Quest)
            list_quest_QuestInfo.push_back(&q);
        else
            list_mission_QuestInfo.push_back(&q);
    }
}

const QuestInfo* CSVQuestTable::ReturnQuestInfo(int32_t idx) const {
    return TableCells::At(list_QuestInfo, idx, "CSVQuestTable");
}

}  // namespace Tavrin
