/*
 * Bridges the table holders to the CSV reader, returning the rows for a key.
 */
#include "tables/TableHolder.h"

#include "framework/data/ReadCSVData.h"

namespace Tavrin::TableSource {

std::vector<ZuvFramework::DataTableBase> Rows(ZuvFramework::StatusCSVDataKey key) {
    return ZuvFramework::ReadCSVData::Instance()->LoadCSVData(key);
}

}  // namespace Tavrin::TableSource
