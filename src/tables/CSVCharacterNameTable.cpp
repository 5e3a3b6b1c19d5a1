/*
 * Turns each row into a hero id and a list of names, one per language, then answers name queries
 * in the current language. ReturnNameRow finds and caches the row, CurrentName picks the language
 * entry, and the two public name methods join or select its parts. The cache holds pointers into
 * the loaded list, so a load resets both together.
 */
#include "tables/CSVCharacterNameTable.h"

#include "engine/Log.h"
#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

CharacterNameTable::CharacterNameTable(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    char_id = r.ReadInt();
    while (!r.AtEnd()) {
        // Taken before ReadText moves on, so the error names the column of the bad cell itself.
        const int32_t column = r.Cursor();
        const std::string cell = r.ReadText();
        std::vector<std::string> parts = TableCells::Split(cell);
        // A cell such as Brave_Ann gives style Brave and name Ann; a cell without a second part is
        // rejected.
        if (parts.size() < 2)
            throw ZuvFramework::RecordError(column, cell,
                                            fmt::format("name '{}' has no '_' between style and name", cell));
        list_com_NameTable.push_back({std::move(parts[0]), std::move(parts[1])});
    }
}

void CSVCharacterNameTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVCharacterNameTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_CharacterNameTable.clear();
    dic_CharacterNameTable_by_char_id.clear();
    TableCells::BuildRecords(rows, list_CharacterNameTable, "CSVCharacterNameTable");
}

const CharacterNameTable* CSVCharacterNameTable::ReturnNameRow(int32_t char_id) {
    auto it = dic_CharacterNameTable_by_char_id.find(char_id);
    if (it != dic_CharacterNameTable_by_char_id.end()) return it->second;
    const CharacterNameTable* found = nullptr;
    for (const auto& row : list_CharacterNameTable)
        if (row.char_id == char_id) {
            found = &row;
            break;
        }
    // A miss is stored as null too, so the next query for this id skips the scan, though
    // CurrentName still logs it.
    dic_CharacterNameTable_by_char_id.emplace(char_id, found);
    return found;
}

const NameTable* CSVCharacterNameTable::CurrentName(int32_t char_id, const char* what) {
    const CharacterNameTable* row = ReturnNameRow(char_id);
    if (!row) {
        engine::Log::Error("CSVCharacterNameTable.{}: no name row has char_id {}", what, char_id);
        return nullptr;
    }
    // The language number is the list position, so the name cells must keep the language order.
    return TableCells::At(row->list_com_NameTable, TableContext::CurrentLanguage(), what);
}

std::string CSVCharacterNameTable::ReturnCharacterFullName(int32_t char_id) {
    const NameTable* n = CurrentName(char_id, "ReturnCharacterFullName");
    return n ? n->style_name + " " + n->only_name : std::string();
}

std::string CSVCharacterNameTable::ReturnCharacterOnlyName(int32_t char_id) {
    const NameTable* n = CurrentName(char_id, "ReturnCharacterOnlyName");
    return n ? n->only_name : std::string();
}

}  // namespace Tavrin
