#pragma once
// Artifact names and descriptions: a (name, description) pair of cells per language.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class ArtifactNameInfo : public ZuvFramework::DataTableBase {
public:
    ArtifactNameInfo() = default;
    explicit ArtifactNameInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    std::vector<std::string> list_artifact_name;
    std::vector<std::string> list_artifact_description;
};

class CSVArtifactNameTable : public TableHolder<CSVArtifactNameTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVArtifactNameTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<ArtifactNameInfo>& List_ArtifactNameInfo() const { return list_ArtifactNameInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_ArtifactNameInfo.size()); }
    // Name and description of artifact row idx in the current language (empty, logged, if missing).
    std::string ReturnArtifactName(int32_t idx) const;
    std::string ReturnArtifactDescription(int32_t idx) const;

private:
    std::vector<ArtifactNameInfo> list_ArtifactNameInfo;
};

}  // namespace Tavrin
