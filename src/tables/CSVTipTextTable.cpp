/*
 * Loads the tips and returns one by number or at random in the current language. The caller keeps
 * the number of the last tip and passes it back in, so the table itself holds no state about what
 * was shown.
 */
#include "tables/CSVTipTextTable.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

TipTextInfo::TipTextInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    // Exactly two texts go into the list; further language cells stay in my_data, where TextIn
    // looks them up.
    list_tip_text = r.ReadTexts(2);
}

const std::string& TipTextInfo::TextIn(int32_t language) const {
    if (language == 0 || language == 1) return list_tip_text[static_cast<size_t>(language)];
    // Column 2 holds language 0, so language l sits in cell l + 1.
    const int64_t cell = int64_t(language) + 1;
    // Language 5 needs cell 6, so a row of six cells falls through to the language-1 text, as a
    // negative language does.
    if (language > 1 && cell < static_cast<int64_t>(my_data.size()))
        return my_data[static_cast<size_t>(cell)];
    return list_tip_text[1];
}

void CSVTipTextTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVTipTextTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_TipTextInfo.clear();
    TableCells::BuildRecords(rows, list_TipTextInfo, "CSVTipTextTable");
}

std::string CSVTipTextTable::ReturnTextData(int32_t tip) const {
    const TipTextInfo* row = TableCells::At(list_TipTextInfo, tip, "CSVTipTextTable.ReturnTextData");
    return row ? row->TextIn(TableContext::CurrentLanguage()) : std::string();
}

std::string CSVTipTextTable::ReturnRandomText(int32_t& tip) const {
    const int32_t count = ReturnLength();
    if (count == 0) {
        engine::Log::Warning("CSVTipTextTable.ReturnRandomText: the tip table is empty");
        return {};
    }
    std::vector<int32_t> positions;
    positions.reserve(static_cast<size_t>(count));
    // A tip number outside the table, such as -1, excludes nothing, so the whole table is open to
    // the first pick.
    for (int32_t i = 0; i < count; ++i)
        if (i != tip) positions.push_back(i);
    if (positions.empty()) positions.push_back(0);  // one tip only: it is the one shown
    tip = positions[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(positions.size())))];
    return ReturnTextData(tip);
}

}  // namespace Tavrin
