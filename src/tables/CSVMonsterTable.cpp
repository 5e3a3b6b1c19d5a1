/*
 * Turns raw rows into monster stat records and serves them by row position, not by the id column.
 * A reload drops the old records first.
 */
#include "tables/CSVMonsterTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

MonsterInfo::MonsterInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    // The reads below take cells from left to right, so their order must match the column order.
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    atk = r.ReadFloat();
    def = r.ReadFloat();
    hp = r.ReadFloat();
    gained_gold = r.ReadFloat();
}

void CSVMonsterTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVMonsterTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_MonsterInfo.clear();
    TableCells::BuildRecords(rows, list_MonsterInfo, "CSVMonsterTable");
}

const MonsterInfo* CSVMonsterTable::ReturnMonsterInfo(int32_t idx) const {
    return TableCells::At(list_MonsterInfo, idx, "CSVMonsterTable");
}

}  // namespace Tavrin
