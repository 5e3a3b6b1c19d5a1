#pragma once
// Base monster stats: row i for floor i + 1; raids name a row by status_table_id.
#include <cstdint>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class MonsterInfo : public ZuvFramework::DataTableBase {
public:
    MonsterInfo() = default;
    explicit MonsterInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    float atk = 0;
    float def = 0;
    float hp = 0;
    float gained_gold = 0;
};

class CSVMonsterTable : public TableHolder<CSVMonsterTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVMonsterTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<MonsterInfo>& List_MonsterInfo() const { return list_MonsterInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_MonsterInfo.size()); }
    // Row idx, or null (logged) beyond the table.
    const MonsterInfo* ReturnMonsterInfo(int32_t idx) const;

private:
    std::vector<MonsterInfo> list_MonsterInfo;
};

}  // namespace Tavrin
