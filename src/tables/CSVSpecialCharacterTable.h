#pragma once
// The special heroes: their stats, prices and the merge grades that can offer them.
#include <cstdint>
#include <vector>

#include "framework/data/StatusCSVDataKey.h"
#include "tables/CSVCharacterStatusTable.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class SpecialCharacterTable : public CharacterTableInfo {
public:
    SpecialCharacterTable() = default;
    explicit SpecialCharacterTable(const ZuvFramework::DataTableBase& row);

    int32_t my_data_count = 0;  // the read cursor after the inherited columns
    int32_t char_id = 0;
    int32_t price = 0;
    int32_t trans_price = 0;
    int32_t appearance_level = 0;
    float probability = 0;
    float max_probability = 0;
    float upgrade_probability = 0;
};

class CSVSpecialCharacterTable : public TableHolder<CSVSpecialCharacterTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVSpecialCharacterTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<SpecialCharacterTable>& List_SpecialCharacterTable() const {
        return list_SpecialCharacterTable;
    }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_SpecialCharacterTable.size()); }
    int32_t ReturnIDByCharID(int32_t char_id) const;
    // Position of the first row whose appearance level lies above the grade; -1 when none does.
    int32_t ReturnIdxByGrade(int32_t grade) const;
    float ReturnAtkByLevel(int32_t idx, int32_t level) const;
    float ReturnHPByLevel(int32_t idx, int32_t level) const;
    float ReturnAspdByLevel(int32_t idx, int32_t level) const;
    int32_t ReturnPriceByLevel(int32_t idx, int32_t level) const;
    int32_t ReturnTransPriceByLevel(int32_t idx, int32_t level) const;

private:
    std::vector<SpecialCharacterTable> list_SpecialCharacterTable;
};

}  // namespace Tavrin
