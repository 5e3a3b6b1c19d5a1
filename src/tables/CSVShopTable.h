/*
 * Declares the shop record and the holder that owns the records in file order, with loading split
 * so that rows can come from the table source or from a caller.
 */
#pragma once
// The shop packs, in the order of the shop icons.
#include <cstdint>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class ShopInfo : public ZuvFramework::DataTableBase {
public:
    ShopInfo() = default;
    explicit ShopInfo(const ZuvFramework::DataTableBase& row);

    // Start position for the reader in the row constructor; zero makes it begin at the first cell.
    int32_t data_count = 0;
    int32_t id = 0;
    StatusShopItem e_StatusShopItem = static_cast<StatusShopItem>(0);
    int32_t purchase_amount = 0;
    StatusPriceType e_StatusPriceType = StatusPriceType::Gold;
    int32_t price = 0;
};

class CSVShopTable : public TableHolder<CSVShopTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey = ZuvFramework::StatusCSVDataKey::CSVShopTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    // Refers to the live list, so elements taken from it do not survive the next LoadRows.
    const std::vector<ShopInfo>& List_ShopInfo() const { return list_ShopInfo; }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_ShopInfo.size()); }

private:
    std::vector<ShopInfo> list_ShopInfo;
};

}  // namespace Tavrin
