#pragma once
// Tips shown on the home screen. Columns 2 and 3 are languages 0 and 1; a row may carry the other
// ten languages in the columns after them, and a tip shown in those languages reads its own column.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class TipTextInfo : public ZuvFramework::DataTableBase {
public:
    TipTextInfo() = default;
    explicit TipTextInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    std::vector<std::string> list_tip_text;  // languages 0 and 1

    // The tip in a language: its own column when the row has it, else the language-1 text.
    const std::string& TextIn(int32_t language) const;
};

class CSVTipTextTable : public TableHolder<CSVTipTextTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVTipTextTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<TipTextInfo>& List_TipTextInfo() const { return list_TipTextInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_TipTextInfo.size()); }
    // Tip row `tip` in the current language (empty, logged, beyond the table).
    std::string ReturnTextData(int32_t tip) const;
    // Picks a tip other than `tip`, stores its number in `tip` and returns its text. With a single
    // tip that tip is shown again; with none the text is empty and `tip` is left alone.
    std::string ReturnRandomText(int32_t& tip) const;

private:
    std::vector<TipTextInfo> list_TipTextInfo;
};

}  // namespace Tavrin
