/*
 * Fills the shop list from raw rows, replacing the earlier content on each load.
 */
#include "tables/CSVShopTable.h"

#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

ShopInfo::ShopInfo(const ZuvFramework::DataTableBase& row) : DataTableBase(row.MyData()) {
    // Five cells are read in file order: id, item, amount, currency, price. Swapping two reads
    // would shift values into the wrong fields.
    ZuvFramework::RecordReader r(my_data, data_count);
    id = r.ReadInt();
    e_StatusShopItem = r.ReadEnum<StatusShopItem>();
    purchase_amount = r.ReadInt();
    e_StatusPriceType = r.ReadEnum<StatusPriceType>();
    price = r.ReadInt();
}

void CSVShopTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVShopTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_ShopInfo.clear();
    TableCells::BuildRecords(rows, list_ShopInfo, "CSVShopTable");
}

}  // namespace Tavrin
