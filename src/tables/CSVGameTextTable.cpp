/*
 * Builds the interface-text records from raw rows and finds a text in two steps. The text type's
 * number picks the row by position, then the language number picks a string in it, so the id and
 * type columns play no part in a look-up. A position outside either list yields an empty string.
 */
#include "tables/CSVGameTextTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

std::string UnescapeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Testing i + 1 first means a backslash that ends the text is copied as it is. The extra
        // ++i below skips the 'n' already used.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

GameTextTable::GameTextTable(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    e_StatusGameText = r.ReadEnum<StatusGameTextType>();
    for (const std::string& t : r.ReadRest()) list_texts.push_back(UnescapeLineBreaks(t));
}

void CSVGameTextTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVGameTextTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_text_info.clear();
    TableCells::BuildRecords(rows, list_text_info, "CSVGameTextTable");
}

std::string CSVGameTextTable::ReturnTextData(StatusGameTextType text_type) const {
    return ReturnTextData(text_type, TableContext::CurrentLanguage());
}

std::string CSVGameTextTable::ReturnTextData(StatusGameTextType text_type, int32_t language) const {
    const GameTextTable* row =
        TableCells::At(list_text_info, static_cast<int32_t>(text_type), "ReturnTextData");
    return row ? TableCells::TextAt(row->list_texts, language, "ReturnTextData") : std::string();
}

}  // namespace Tavrin
