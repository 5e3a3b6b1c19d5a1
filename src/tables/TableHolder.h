#pragma once
// Base of the seventeen table holders: a scene singleton that loads its table when the
// "LoadTableData" message reaches it.
#include <cstdint>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"

namespace Tavrin {

namespace TableSource {
// The rows of the table file at this position of the path list (empty, and logged, when the file
// is missing or the path list is unreadable).
std::vector<ZuvFramework::DataTableBase> Rows(ZuvFramework::StatusCSVDataKey key);
}  // namespace TableSource

template <class Self>
class TableHolder : public ZuvFramework::SingletoneMonoClass<Self> {
protected:
    // Registered at construction: the data manager sends the message from its own creation hook,
    // which may run before ours.
    TableHolder() {
        this->RegisterMessage("LoadTableData", [this] { static_cast<Self*>(this)->LoadTableData(); });
    }
};

}  // namespace Tavrin
