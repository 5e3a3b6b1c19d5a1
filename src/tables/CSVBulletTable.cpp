/*
 * Parses bullet rows into records and hands them out by row position; LoadTableData just fetches
 * the rows stored under kKey and passes them to LoadRows.
 */
#include "tables/CSVBulletTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

BulletInfo::BulletInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    // The reader moves on with each call, so these reads must stay in column order.
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    res_name = r.ReadText();
    sequence_count = r.ReadInt();
    sequence_time = r.ReadFloat();
    e_StatusDamageType = r.ReadEnum<StatusDamageType>();
}

void CSVBulletTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVBulletTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_BulletInfo.clear();
    TableCells::BuildRecords(rows, list_BulletInfo, "CSVBulletTable");
}

const BulletInfo* CSVBulletTable::ReturnBulletInfo(int32_t idx) const {
    return TableCells::At(list_BulletInfo, idx, "CSVBulletTable");
}

}  // namespace Tavrin
