#pragma once
// Raid names, one cell per language; row i names raid row i.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class BossDungeonNameInfo : public ZuvFramework::DataTableBase {
public:
    BossDungeonNameInfo() = default;
    // Drops its cells once the fields are read.
    explicit BossDungeonNameInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    std::vector<std::string> list_dungeon_name;
};

class CSVBossDungeonNameTable : public TableHolder<CSVBossDungeonNameTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVBossDungeonNameTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<BossDungeonNameInfo>& List_BossDungeonNameInfo() const {
        return list_BossDungeonNameInfo;
    }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_BossDungeonNameInfo.size()); }
    // Name of raid row idx in the current language; the empty text (logged) when there is none.
    std::string ReturnBossDungeonName(int32_t idx) const;

private:
    std::vector<BossDungeonNameInfo> list_BossDungeonNameInfo;
};

}  // namespace Tavrin
