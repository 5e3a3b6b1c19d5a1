/*
 * Loads the special heroes and answers look-ups by character, by grade and by level. Level queries
 * take a row position, return 0 when it is outside the table, and compute the value from the row's
 * base figure instead of reading a column per level.
 */
#include "tables/CSVSpecialCharacterTable.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

SpecialCharacterTable::SpecialCharacterTable(const ZuvFramework::DataTableBase& row)
    : CharacterTableInfo(row) {
    // The base constructor has already read the inherited columns and left data_count behind them,
    // so the second reader carries on from there.
    my_data_count = data_count;
    ZuvFramework::RecordReader r(my_data, data_count);
    char_id = r.ReadInt();
    price = r.ReadInt();
    trans_price = r.ReadInt();
    appearance_level = r.ReadInt();
    probability = r.ReadFloat();
    max_probability = r.ReadFloat();
    upgrade_probability = r.ReadFloat();
}

void CSVSpecialCharacterTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVSpecialCharacterTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_SpecialCharacterTable.clear();
    TableCells::BuildRecords(rows, list_SpecialCharacterTable, "CSVSpecialCharacterTable");
}

// Returns the id column, not a position, so the result does not fit the idx parameter of the level
// queries.
int32_t CSVSpecialCharacterTable::ReturnIDByCharID(int32_t char_id) const {
    for (const auto& row : list_SpecialCharacterTable)
        if (row.char_id == char_id) return row.id;
    engine::Log::Error("CSVSpecialCharacterTable.ReturnIDByCharID: no row has char_id {}", char_id);
    return 0;
}

// The first match in file order wins: with appearance levels 2, 5, 8 and grade 5 the result is 2,
// since 5 is not above 5.
int32_t CSVSpecialCharacterTable::ReturnIdxByGrade(int32_t grade) const {
    for (size_t i = 0; i < list_SpecialCharacterTable.size(); ++i)
        if (list_SpecialCharacterTable[i].appearance_level > grade) return static_cast<int32_t>(i);
    return -1;
}

float CSVSpecialCharacterTable::ReturnAtkByLevel(int32_t idx, int32_t level) const {
    const auto* row =
        TableCells::At(list_SpecialCharacterTable, idx, "CSVSpecialCharacterTable.ReturnAtkByLevel");
    return row ? ScaleByLevel(row->atk, level) : 0;
}

float CSVSpecialCharacterTable::ReturnHPByLevel(int32_t idx, int32_t level) const {
    const auto* row =
        TableCells::At(list_SpecialCharacterTable, idx, "CSVSpecialCharacterTable.ReturnHPByLevel");
    return row ? ScaleByLevel(row->health, level) : 0;
}

// Attack speed does not grow with the level, so that argument is ignored.
float CSVSpecialCharacterTable::ReturnAspdByLevel(int32_t idx, int32_t) const {
    const auto* row =
        TableCells::At(list_SpecialCharacterTable, idx, "CSVSpecialCharacterTable.ReturnAspdByLevel");
    return row ? row->aspd : 0;
}

int32_t CSVSpecialCharacterTable::ReturnPriceByLevel(int32_t idx, int32_t level) const {
    const auto* row =
        TableCells::At(list_SpecialCharacterTable, idx, "CSVSpecialCharacterTable.ReturnPriceByLevel");
    // Price times (level + 1), with saturating arithmetic: a base of 100 at level 3 gives 100 +
    // 300 = 400.
    return row ? engine::Mathf::SatAdd(row->price, engine::Mathf::SatMul(level, row->price)) : 0;
}

int32_t CSVSpecialCharacterTable::ReturnTransPriceByLevel(int32_t idx, int32_t level) const {
    const auto* row =
        TableCells::At(list_SpecialCharacterTable, idx, "CSVSpecialCharacterTable.ReturnTransPriceByLevel");
    return row ? engine::Mathf::SatAdd(row->trans_price, engine::Mathf::SatMul(level, row->trans_price)) : 0;
}

}  // namespace Tavrin
