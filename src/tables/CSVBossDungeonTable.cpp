/*
 * Loads one record per raid row and hands the records out by index; LoadRows replaces the list, so
 * pointers from ReturnBossDungeonInfo must not be kept across a reload.
 */
#include "tables/CSVBossDungeonTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

BossDungeonInfo::BossDungeonInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    // The reads follow the column order, so a new column needs its read at the matching place,
    // before my_data is emptied.
    id = r.ReadInt();
    e_StatusStageType = r.ReadEnum<StatusStageType>();
    map_res_name = r.ReadText();
    mapspawner_id = r.ReadInt();
    boss_id = TableCells::ReadIntList(r);
    boss_ui_res_name = r.ReadText();
    status_table_id = r.ReadInt();
    arr_boss_value = TableCells::ReadFloatList(r);
    reward_gold = r.ReadInt();
    reward_cash = r.ReadInt();
    reward_mana_stone = r.ReadInt();
    scale_factor = r.ReadFloat();
    ui_position_y = r.ReadFloat();
    chest_gold_reward = r.ReadInt();
    chest_cash_reward = r.ReadInt();
    chest_manastone_reward = r.ReadInt();
    my_data.clear();
    my_data.shrink_to_fit();
}

void CSVBossDungeonTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVBossDungeonTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_BossDungeonInfo.clear();
    // Without this reset, ReturnLength would go on returning the count of the previous load.
    data_count = 0;
    TableCells::BuildRecords(rows, list_BossDungeonInfo, "CSVBossDungeonTable");
}

int32_t CSVBossDungeonTable::ReturnLength() {
    // Zero means not counted yet, so the size is taken on the first call after a load and then
    // reused; an empty table is simply counted again.
    if (data_count == 0) data_count = static_cast<int32_t>(list_BossDungeonInfo.size());
    return data_count;
}

const BossDungeonInfo* CSVBossDungeonTable::ReturnBossDungeonInfo(int32_t idx) const {
    return TableCells::At(list_BossDungeonInfo, idx, "CSVBossDungeonTable");
}

}  // namespace Tavrin
