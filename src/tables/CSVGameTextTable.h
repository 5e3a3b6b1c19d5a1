#pragma once
// Every interface text in every language; row i is the text whose StatusGameTextType is i.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class GameTextTable : public ZuvFramework::DataTableBase {
public:
    GameTextTable() = default;
    explicit GameTextTable(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    StatusGameTextType e_StatusGameText = StatusGameTextType::GAME_START;
    std::vector<std::string> list_texts;  // one per language; "\n" written as backslash-n in the file
};

class CSVGameTextTable : public TableHolder<CSVGameTextTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVGameTextTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<GameTextTable>& List_text_info() const { return list_text_info; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_text_info.size()); }
    // The text at the row position of text_type, in the current language (empty, logged, if missing).
    std::string ReturnTextData(StatusGameTextType text_type) const;
    std::string ReturnTextData(StatusGameTextType text_type, int32_t language) const;

private:
    std::vector<GameTextTable> list_text_info;
};

// Replaces every backslash-n pair by a line feed.
std::string UnescapeLineBreaks(const std::string& text);

}  // namespace Tavrin
