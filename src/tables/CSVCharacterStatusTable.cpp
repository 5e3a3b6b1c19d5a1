/*
 * Loads the base stats of each hero kind and computes their value at a level. Row position, not
 * the id cell, selects the kind; attack and health go through ScaleByLevel, while attack speed is
 * returned as stored. A position outside the table yields 0.
 */
#include "tables/CSVCharacterStatusTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

CharacterTableInfo::CharacterTableInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    atk = r.ReadFloat();
    aspd = r.ReadFloat();
    health = r.ReadFloat();
}

void CSVCharacterStatusTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVCharacterStatusTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_CharacterTableInfo.clear();
    TableCells::BuildRecords(rows, list_CharacterTableInfo, "CSVCharacterStatusTable");
}

// The grade is used as the row index. For a row with atk 10, Attack at level 3 is 10 + 3 * 10 =
// 40.
float CSVCharacterStatusTable::ReturnStatusValue(StatusType status_type, int32_t grade, int32_t level) const {
    const CharacterTableInfo* row = TableCells::At(list_CharacterTableInfo, grade, "ReturnStatusValue");
    if (!row) return 0;
    switch (status_type) {
        // The row has one health figure, which serves both types.
        case StatusType::MaxHealth:
        case StatusType::Health:
            return ScaleByLevel(row->health, level);
        case StatusType::Attack:
            return ScaleByLevel(row->atk, level);
        case StatusType::AttackSpeed:
            return row->aspd;
        // Types not handled above give 0, the same result as a missing row.
        default:
            return 0;
    }
}

float CSVCharacterStatusTable::ReturnAtkByLevel(int32_t idx, int32_t level) const {
    const CharacterTableInfo* row =
        TableCells::At(list_CharacterTableInfo, idx, "CSVCharacterStatusTable.ReturnAtkByLevel");
    return row ? ScaleByLevel(row->atk, level) : 0;
}

float CSVCharacterStatusTable::ReturnHPByLevel(int32_t idx, int32_t level) const {
    const CharacterTableInfo* row =
        TableCells::At(list_CharacterTableInfo, idx, "CSVCharacterStatusTable.ReturnHPByLevel");
    return row ? ScaleByLevel(row->health, level) : 0;
}

// The level is left unnamed because aspd does not grow with it; the signature matches the attack
// and health getters.
float CSVCharacterStatusTable::ReturnAspdByLevel(int32_t idx, int32_t) const {
    const CharacterTableInfo* row =
        TableCells::At(list_CharacterTableInfo, idx, "CSVCharacterStatusTable.ReturnAspdByLevel");
    return row ? row->aspd : 0;
}

}  // namespace Tavrin
