/*
 * Keeps the parsed bullet rows of one table and gives them out by position. Either load call
 * replaces the whole list, so a pointer or reference to a record must not be kept across a reload.
 */
#pragma once
// Bullets of ranged attackers, by row; a look's bullet_id n fires row n - 1.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class BulletInfo : public ZuvFramework::DataTableBase {
public:
    BulletInfo() = default;
    explicit BulletInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    // Filled from the first cell, but ReturnBulletInfo picks by list position and does not compare
    // it.
    int32_t id = 0;
    std::string res_name;
    int32_t sequence_count = 0;
    float sequence_time = 0;
    StatusDamageType e_StatusDamageType = StatusDamageType::Physical;
};

class CSVBulletTable : public TableHolder<CSVBulletTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVBulletTable;

    void LoadTableData();
    // Takes rows already split, so the list can be filled without going through the table source.
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<BulletInfo>& List_BulletInfo() const { return list_BulletInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_BulletInfo.size()); }
    // Row idx, or null (logged) beyond the table.
    const BulletInfo* ReturnBulletInfo(int32_t idx) const;

private:
    std::vector<BulletInfo> list_BulletInfo;
};

}  // namespace Tavrin
