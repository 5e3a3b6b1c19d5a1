#pragma once
// The dungeon floors: row i is floor i + 1, with its map, spawner, three monster slots and chest.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class DungeonInfo : public ZuvFramework::DataTableBase {
public:
    DungeonInfo() = default;
    // Drops its cells once the fields are read.
    explicit DungeonInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    std::string map_res_name;
    int32_t mapspawner_id = 0;
    int32_t monster_id_0 = 0;
    std::vector<float> arr_monster_value_0;  // [0] attack rate, [2] health rate
    int32_t monster_id_1 = 0;
    std::vector<float> arr_monster_value_1;
    int32_t monster_id_2 = 0;
    std::vector<float> arr_monster_value_2;
    int32_t chest_gold_reward = 0;
    int32_t chest_cash_reward = 0;
    int32_t chest_manastone_reward = 0;
};

class CSVDungeonTable : public TableHolder<CSVDungeonTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVDungeonTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<DungeonInfo>& List_DungeonInfo() const { return list_DungeonInfo; }
    // Number of floors; the first non-zero count is kept.
    int32_t ReturnLength();
    // Slot 2 or 1 as named, anything else slot 0.
    int32_t ReturnMonsterIDByIndex(int32_t floor, int32_t slot) const;
    const std::vector<float>& ReturnMonsterValueRateByIndex(int32_t floor, int32_t slot) const;

    int32_t data_count = 0;

private:
    std::vector<DungeonInfo> list_DungeonInfo;
};

}  // namespace Tavrin
