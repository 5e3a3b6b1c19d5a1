#pragma once
// The normal hero kinds: level-upgrade prices and the one-time upgraded forms.
#include <cstdint>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class CharacterTable : public ZuvFramework::DataTableBase {
public:
    CharacterTable() = default;
    explicit CharacterTable(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    StatusPlayerCharacterType e_StatusPlayerCharacterType = StatusPlayerCharacterType::Normal;
    int32_t char_id = 0;
    int32_t price = 0;
    int32_t after_upgrade_price = 0;
    int32_t trans_price = 0;
    int32_t after_upgrade_trans_price = 0;
};

class CSVCharacterTable : public TableHolder<CSVCharacterTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVCharacterTable;

    void LoadTableData();
    // The load itself, from rows already split (tests and the content checker use it directly).
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<CharacterTable>& List_CharacterTable() const { return list_CharacterTable; }
    const std::vector<const CharacterTable*>& List_all_of_normal_CharacterTable() const {
        return list_all_of_normal_CharacterTable;
    }
    const std::vector<const CharacterTable*>& List_normal_CharacterTable() const {
        return list_normal_CharacterTable;
    }
    const std::vector<const CharacterTable*>& List_upgradable_CharacterTable() const {
        return list_upgradable_CharacterTable;
    }
    const std::vector<const CharacterTable*>& List_upgraded_CharacterTable() const {
        return list_upgraded_CharacterTable;
    }

    // Number of normal hero kinds (Normal and Upgradable rows).
    int32_t ReturnLength() const;
    // The row that now stands for normal hero kind idx: its upgraded form once the player changed it.
    const CharacterTable* ReturnNormalCharacter(int32_t idx) const;
    int32_t ReturnPriceByLevel(int32_t upgrade_level, int32_t idx, int32_t level) const;
    int32_t ReturnTransPriceByLevel(int32_t upgrade_level, int32_t idx, int32_t level) const;
    int32_t ReturnIDByCharID(int32_t char_id) const;

    int32_t character_length = 0;  // kept for the record layout; nothing reads it

private:
    std::vector<CharacterTable> list_CharacterTable;
    std::vector<const CharacterTable*> list_all_of_normal_CharacterTable;
    std::vector<const CharacterTable*> list_normal_CharacterTable;
    std::vector<const CharacterTable*> list_upgradable_CharacterTable;
    std::vector<const CharacterTable*> list_upgraded_CharacterTable;
};

}  // namespace Tavrin
