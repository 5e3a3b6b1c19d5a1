#pragma once
// Hero names in every language: a style (title) and a name per language cell, joined by '_'.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

struct NameTable {
    std::string style_name;
    std::string only_name;
};

class CharacterNameTable : public ZuvFramework::DataTableBase {
public:
    CharacterNameTable() = default;
    explicit CharacterNameTable(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    int32_t char_id = 0;
    std::vector<NameTable> list_com_NameTable;  // one per language, from cell 3 on
};

class CSVCharacterNameTable : public TableHolder<CSVCharacterNameTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVCharacterNameTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<CharacterNameTable>& List_CharacterNameTable() const { return list_CharacterNameTable; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_CharacterNameTable.size()); }

    // "style name" in the current language; the empty text when the hero or language is unknown.
    std::string ReturnCharacterFullName(int32_t char_id);
    std::string ReturnCharacterOnlyName(int32_t char_id);
    // The row for a char_id, found once and cached (null included).
    const CharacterNameTable* ReturnNameRow(int32_t char_id);

    const std::unordered_map<int32_t, const CharacterNameTable*>& Dic_CharacterNameTable_by_char_id() const {
        return dic_CharacterNameTable_by_char_id;
    }

private:
    const NameTable* CurrentName(int32_t char_id, const char* what);

    std::vector<CharacterNameTable> list_CharacterNameTable;
    std::unordered_map<int32_t, const CharacterNameTable*> dic_CharacterNameTable_by_char_id;
};

}  // namespace Tavrin
