/*
 * Keeps quest names as records with a varying number of language cells and finds one by row, then
 * by language. Both steps check their index and fall back to an empty string.
 */
#include "tables/CSVQuestNameTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

QuestNameTable::QuestNameTable(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    // Takes whatever cells remain, so an added language column needs no change here.
    list_quest_name = r.ReadRest();
}

void CSVQuestNameTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVQuestNameTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_QuestNameTable.clear();
    TableCells::BuildRecords(rows, list_QuestNameTable, "CSVQuestNameTable");
}

std::string CSVQuestNameTable::ReturnQuestName(int32_t idx, int32_t language) const {
    const auto* row = TableCells::At(list_QuestNameTable, idx, "ReturnQuestName");
    return row ? TableCells::TextAt(row->list_quest_name, language, "ReturnQuestName") : std::string();
}

}  // namespace Tavrin
