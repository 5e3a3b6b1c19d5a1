/*
 * Loads one record of raid names per row and returns the name for the current language, or an
 * empty string for a missing row.
 */
#include "tables/CSVBossDungeonNameTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

BossDungeonNameInfo::BossDungeonNameInfo(const ZuvFramework::DataTableBase& row)
    : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    // The cells after the id are all names, and their position is the language index.
    list_dungeon_name = r.ReadRest();
    // This must follow the last read, because the reader works on my_data. clear alone may keep
    // the memory; shrink_to_fit asks for its release.
    my_data.clear();
    my_data.shrink_to_fit();
}

void CSVBossDungeonNameTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVBossDungeonNameTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_BossDungeonNameInfo.clear();
    TableCells::BuildRecords(rows, list_BossDungeonNameInfo, "CSVBossDungeonNameTable");
}

std::string CSVBossDungeonNameTable::ReturnBossDungeonName(int32_t idx) const {
    const auto* row = TableCells::At(list_BossDungeonNameInfo, idx, "ReturnBossDungeonName");
    if (!row) return {};
    return TableCells::TextAt(row->list_dungeon_name, TableContext::CurrentLanguage(),
                              "ReturnBossDungeonName");
}

}  // namespace Tavrin
