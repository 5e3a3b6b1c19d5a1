#pragma once
// Artifacts and equipment; row i is the artifact whose type is i.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class ArtifactInfo : public ZuvFramework::DataTableBase {
public:
    ArtifactInfo() = default;
    explicit ArtifactInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    StatusArtifactType e_StatusArtifactType = StatusArtifactType::Normal_Attack;
    StatusArtifactItemType e_StatusItemType = StatusArtifactItemType::Artifact;
    StatusArtifactStatusType e_StatusArtifactStatusType = StatusArtifactStatusType::Count;
    std::string res_name;
    float first_value = 0;
    float upgrade_value = 0;
    int32_t max_grade = 0;
    StatusPriceType e_StatusPriceType = StatusPriceType::Gold;
    int32_t upgrade_price = 0;
};

class CSVArtifactTable : public TableHolder<CSVArtifactTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVArtifactTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<ArtifactInfo>& List_ArtifactInfo() const { return list_ArtifactInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_ArtifactInfo.size()); }

    // first_value + upgrade_value * the player's level of that artifact (0 beyond the table, logged).
    float ReturnArtifactValue(StatusArtifactType type) const;
    float ReturnArtifactValueNextLevel(StatusArtifactType type) const;
    int32_t ReturnPriceByLevel(int32_t idx, int32_t level) const;
    // Some row of that item type is not owned yet.
    bool IsExistNotGainedArtifact(StatusArtifactItemType item_type) const;
    // One not-owned row of that item type, uniformly at random; null (logged) when there is none.
    const ArtifactInfo* ReturnNotGainedArtifact(StatusArtifactItemType item_type) const;

private:
    float ValueAtLevel(StatusArtifactType type, int32_t extraLevels, const char* what) const;
    std::vector<ArtifactInfo> list_ArtifactInfo;
};

}  // namespace Tavrin
