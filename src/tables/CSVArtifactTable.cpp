/*
 * Loads the artifact rows and works out values, prices and ownership from them together with the
 * player's levels and amounts in TableContext. Value lookups use the artifact type as the row
 * index, so rows must stand in type order; the ownership checks walk the rows and use the type
 * stored in each. LoadRows empties the list, so ArtifactInfo pointers handed out earlier must not
 * be used after a reload.
 */
#include "tables/CSVArtifactTable.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"
#include "tables/TableContext.h"

namespace Tavrin {

ArtifactInfo::ArtifactInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    // Cells are read by position, so these reads must keep the column order of the table.
    id = r.ReadInt();
    e_StatusArtifactType = r.ReadEnum<StatusArtifactType>();
    e_StatusItemType = r.ReadEnum<StatusArtifactItemType>();
    e_StatusArtifactStatusType = r.ReadEnum<StatusArtifactStatusType>();
    res_name = r.ReadText();
    first_value = r.ReadFloat();
    upgrade_value = r.ReadFloat();
    max_grade = r.ReadInt();
    e_StatusPriceType = r.ReadEnum<StatusPriceType>();
    upgrade_price = r.ReadInt();
}

void CSVArtifactTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVArtifactTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_ArtifactInfo.clear();
    TableCells::BuildRecords(rows, list_ArtifactInfo, "CSVArtifactTable");
}

float CSVArtifactTable::ValueAtLevel(StatusArtifactType type, int32_t extraLevels, const char* what) const {
    const int32_t t = static_cast<int32_t>(type);
    const ArtifactInfo* row = TableCells::At(list_ArtifactInfo, t, what);
    if (!row) return 0;
    // With first_value 10, upgrade_value 2.5 and a player level of 4, the value is 20; the
    // next-level variant passes one extra level and gets 22.5.
    const int32_t level = engine::Mathf::SatAdd(TableContext::ArtifactLevel(t), extraLevels);
    return row->first_value + row->upgrade_value * static_cast<float>(level);
}

float CSVArtifactTable::ReturnArtifactValue(StatusArtifactType type) const {
    return ValueAtLevel(type, 0, "ReturnArtifactValue");
}

float CSVArtifactTable::ReturnArtifactValueNextLevel(StatusArtifactType type) const {
    return ValueAtLevel(type, 1, "ReturnArtifactValueNextLevel");
}

int32_t CSVArtifactTable::ReturnPriceByLevel(int32_t idx, int32_t level) const {
    const ArtifactInfo* row = TableCells::At(list_ArtifactInfo, idx, "CSVArtifactTable.ReturnPriceByLevel");
    // This is upgrade_price * (level + 1): at a price of 100, level 0 costs 100 and level 3 costs
    // 400.
    return row ? engine::Mathf::SatAdd(row->upgrade_price, engine::Mathf::SatMul(level, row->upgrade_price))
               : 0;
}

bool CSVArtifactTable::IsExistNotGainedArtifact(StatusArtifactItemType item_type) const {
    for (const ArtifactInfo& row : list_ArtifactInfo)
        if (row.e_StatusItemType == item_type &&
            TableContext::ArtifactAmount(static_cast<int32_t>(row.e_StatusArtifactType)) == 0)
            return true;
    return false;
}

const ArtifactInfo* CSVArtifactTable::ReturnNotGainedArtifact(StatusArtifactItemType item_type) const {
    // The filter is the same as in IsExistNotGainedArtifact, so a caller can ask that first and
    // avoid the logged error.
    std::vector<const ArtifactInfo*> candidates;
    for (const ArtifactInfo& row : list_ArtifactInfo)
        if (row.e_StatusItemType == item_type &&
            TableContext::ArtifactAmount(static_cast<int32_t>(row.e_StatusArtifactType)) == 0)
            candidates.push_back(&row);
    if (candidates.empty()) {
        engine::Log::Error("ReturnNotGainedArtifact: every artifact of item type {} is owned",
                           static_cast<int32_t>(item_type));
        return nullptr;
    }
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
}

}  // namespace Tavrin
