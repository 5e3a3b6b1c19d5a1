/*
 * Loads the dungeon floor rows and gives, for a floor, the monster id and value rates of one of
 * three slots. The floor argument is a zero-based row index, and both slot methods resolve the
 * slot the same way, so an id and its rates stay paired.
 */
#include "tables/CSVDungeonTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

DungeonInfo::DungeonInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    map_res_name = r.ReadText();
    mapspawner_id = r.ReadInt();
    monster_id_0 = r.ReadInt();
    arr_monster_value_0 = TableCells::ReadFloatList(r);
    monster_id_1 = r.ReadInt();
    arr_monster_value_1 = TableCells::ReadFloatList(r);
    monster_id_2 = r.ReadInt();
    arr_monster_value_2 = TableCells::ReadFloatList(r);
    chest_gold_reward = r.ReadInt();
    chest_cash_reward = r.ReadInt();
    chest_manastone_reward = r.ReadInt();
    // Has to come after the last read, since the reader works on these cells. Clearing alone may
    // keep the buffer; shrink_to_fit asks for its release.
    my_data.clear();
    my_data.shrink_to_fit();
}

void CSVDungeonTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVDungeonTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_DungeonInfo.clear();
    // Resets the count kept by ReturnLength, which would otherwise still report the previous load.
    data_count = 0;
    TableCells::BuildRecords(rows, list_DungeonInfo, "CSVDungeonTable");
}

int32_t CSVDungeonTable::ReturnLength() {
    if (data_count == 0) data_count = static_cast<int32_t>(list_DungeonInfo.size());
    return data_count;
}

int32_t CSVDungeonTable::ReturnMonsterIDByIndex(int32_t floor, int32_t slot) const {
    const DungeonInfo* row = TableCells::At(list_DungeonInfo, floor, "ReturnMonsterIDByIndex");
    if (!row) return 0;
    if (slot == 2) return row->monster_id_2;
    if (slot == 1) return row->monster_id_1;
    return row->monster_id_0;
}

const std::vector<float>& CSVDungeonTable::ReturnMonsterValueRateByIndex(int32_t floor, int32_t slot) const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<float> none;
    const DungeonInfo* row = TableCells::At(list_DungeonInfo, floor, "ReturnMonsterValueRateByIndex");
    if (!row) return none;
    if (slot == 2) return row->arr_monster_value_2;
    if (slot == 1) return row->arr_monster_value_1;
    return row->arr_monster_value_0;
}

}  // namespace Tavrin
