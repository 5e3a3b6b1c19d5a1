#pragma once
// The boss raids: kind, map, spawner, bosses and rewards.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class BossDungeonInfo : public ZuvFramework::DataTableBase {
public:
    BossDungeonInfo() = default;
    // Drops its cells once the fields are read.
    explicit BossDungeonInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;  // the raid uses boss behaviour template id - 1
    StatusStageType e_StatusStageType = StatusStageType::Boss;
    std::string map_res_name;
    int32_t mapspawner_id = 0;
    std::vector<int32_t> boss_id;  // looks, placed at the spawner's points in order
    std::string boss_ui_res_name;
    int32_t status_table_id = 0;
    std::vector<float> arr_boss_value;  // [0] attack rate, [2] health rate
    int32_t reward_gold = 0;
    int32_t reward_cash = 0;
    int32_t reward_mana_stone = 0;
    float scale_factor = 0;
    float ui_position_y = 0;
    int32_t chest_gold_reward = 0;
    int32_t chest_cash_reward = 0;
    int32_t chest_manastone_reward = 0;
};

class CSVBossDungeonTable : public TableHolder<CSVBossDungeonTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVBossDungeonTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<BossDungeonInfo>& List_BossDungeonInfo() const { return list_BossDungeonInfo; }
    // Number of raids; the first non-zero count is kept.
    int32_t ReturnLength();
    // Row idx, or null (logged) beyond the table.
    const BossDungeonInfo* ReturnBossDungeonInfo(int32_t idx) const;

    int32_t data_count = 0;

private:
    std::vector<BossDungeonInfo> list_BossDungeonInfo;
};

}  // namespace Tavrin
