#pragma once
// Quest and mission names, one cell per language; row i names quest row i.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class QuestNameTable : public ZuvFramework::DataTableBase {
public:
    QuestNameTable() = default;
    explicit QuestNameTable(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    std::vector<std::string> list_quest_name;
};

class CSVQuestNameTable : public TableHolder<CSVQuestNameTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVQuestNameTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<QuestNameTable>& List_QuestNameTable() const { return list_QuestNameTable; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_QuestNameTable.size()); }
    // Name of row idx in a language column (empty, logged, when missing).
    std::string ReturnQuestName(int32_t idx, int32_t language) const;

private:
    std::vector<QuestNameTable> list_QuestNameTable;
};

}  // namespace Tavrin
