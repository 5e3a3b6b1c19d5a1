/*
 * Loads the hero price rows, groups them by type, and answers which row stands for a kind and what
 * a level costs. LoadRows fills one owning list and then four pointer groups over it. Two index
 * schemes are in use: ReturnNormalCharacter counts within the Normal and Upgradable rows, while
 * the price methods count over the whole list, so the two agree just as long as no upgraded row
 * stands before the one wanted.
 */
#include "tables/CSVCharacterTable.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

CharacterTable::CharacterTable(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    e_StatusPlayerCharacterType = r.ReadEnum<StatusPlayerCharacterType>();
    char_id = r.ReadInt();
    price = r.ReadInt();
    after_upgrade_price = r.ReadInt();
    trans_price = r.ReadInt();
    after_upgrade_trans_price = r.ReadInt();
}

void CSVCharacterTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVCharacterTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_CharacterTable.clear();
    list_all_of_normal_CharacterTable.clear();
    list_normal_CharacterTable.clear();
    list_upgradable_CharacterTable.clear();
    list_upgraded_CharacterTable.clear();
    TableCells::BuildRecords(rows, list_CharacterTable, "CSVCharacterTable");
    // The groups point into the finished list, so they are filled once it no longer grows.
    for (const CharacterTable& row : list_CharacterTable) {
        switch (row.e_StatusPlayerCharacterType) {
            case StatusPlayerCharacterType::Normal:
                list_all_of_normal_CharacterTable.push_back(&row);
                list_normal_CharacterTable.push_back(&row);
                break;
            case StatusPlayerCharacterType::Upgradable:
                list_all_of_normal_CharacterTable.push_back(&row);
                list_upgradable_CharacterTable.push_back(&row);
                break;
            // A type other than Normal and Upgradable lands here and stays out of ReturnLength.
            default:
                list_upgraded_CharacterTable.push_back(&row);
                break;
        }
    }
}

int32_t CSVCharacterTable::ReturnLength() const {
    return static_cast<int32_t>(list_all_of_normal_CharacterTable.size());
}

const CharacterTable* CSVCharacterTable::ReturnNormalCharacter(int32_t idx) const {
    const CharacterTable* row =
        TableCells::At(list_all_of_normal_CharacterTable, idx, "ReturnNormalCharacter");
    if (!row) return nullptr;
    if (row->e_StatusPlayerCharacterType == StatusPlayerCharacterType::Upgradable &&
        TableContext::UpgradedLevel(idx) != 0) {
        // This needs the Normal rows ahead of the Upgradable ones, and the upgraded rows in the
        // same order as the Upgradable ones. With 5 Normal rows, idx 6 is the second Upgradable
        // row and gives 6 - 5 = 1, the second upgraded form. Both sides are signed 64-bit, so a
        // negative difference stays negative instead of wrapping through the unsigned size.
        const int64_t upgradedIdx = int64_t(idx) - int64_t(list_normal_CharacterTable.size());
        return TableCells::At(list_upgraded_CharacterTable, upgradedIdx,
                              "ReturnNormalCharacter (upgraded form)");
    }
    return row;
}

namespace {
// The price grows by one step per level: step 100 costs 100 at level 0 and 100 + 4 * 100 = 500 at
// level 4. The Sat helpers replace plain int arithmetic, where overflow is undefined.
int32_t Scaled(int32_t step, int32_t level) {
    return engine::Mathf::SatAdd(step, engine::Mathf::SatMul(level, step));
}
}  // namespace

int32_t CSVCharacterTable::ReturnPriceByLevel(int32_t upgrade_level, int32_t idx, int32_t level) const {
    const CharacterTable* row =
        TableCells::At(list_CharacterTable, idx, "CSVCharacterTable.ReturnPriceByLevel");
    if (!row) return 0;
    // Any non-zero upgrade_level selects the upgraded price column of the same row.
    return Scaled(upgrade_level != 0 ? row->after_upgrade_price : row->price, level);
}

int32_t CSVCharacterTable::ReturnTransPriceByLevel(int32_t upgrade_level, int32_t idx, int32_t level) const {
    const CharacterTable* row =
        TableCells::At(list_CharacterTable, idx, "CSVCharacterTable.ReturnTransPriceByLevel");
    if (!row) return 0;
    return Scaled(upgrade_level != 0 ? row->after_upgrade_trans_price : row->trans_price, level);
}

int32_t CSVCharacterTable::ReturnIDByCharID(int32_t char_id) const {
    for (const CharacterTable& row : list_CharacterTable)
        if (row.char_id == char_id) return row.id;
    engine::Log::Error("CSVCharacterTable.ReturnIDByCharID: no row has char_id {}", char_id);
    // A row whose id is 0 gives the same result, so only the log marks a miss.
    return 0;
}

}  // namespace Tavrin
