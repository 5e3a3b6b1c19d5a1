#pragma once
// The table holder pattern in one call:
//
//   void CSVMonsterTable::LoadTableData() {
//       ZuvFramework::LoadTableRows<MonsterInfo>(StatusCSVDataKey::CSVMonsterTable,
//                                                [&](MonsterInfo&& r) {
//                                                list_MonsterInfo.push_back(std::move(r)); });
//   }
//
// Each row becomes a Record built from the row (Record(DataTableBase)); the first row whose cells do not
// convert stops the load with a logged error, keeping the records before it.
#include <cstddef>
#include <utility>

#include "framework/data/ReadCSVData.h"
#include "framework/data/RecordReader.h"
#include "framework/data/TableHealth.h"

namespace ZuvFramework {

void ReportRecordError(StatusCSVDataKey key, size_t recordIndex, const RecordError& e);

// Returns the number of records handed to the sink.
template <class Record, class Sink>
int LoadTableRows(StatusCSVDataKey key, Sink&& sink) {
    std::vector<DataTableBase> rows = ReadCSVData::Instance()->LoadCSVData(key);
    TableHealth::NoteLoadStart(std::string(EnumName(key)));
    int loaded = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        try {
            sink(Record(std::move(rows[i])));
        } catch (const RecordError& e) {
            ReportRecordError(key, i, e);
            break;
        }
        ++loaded;
    }
    return loaded;
}

}  // namespace ZuvFramework
