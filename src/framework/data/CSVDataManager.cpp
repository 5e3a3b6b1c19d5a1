#include "framework/data/CSVDataManager.h"

#include "engine/Log.h"

namespace ZuvFramework {

void CSVDataManager::Awake() {
    // Reaches inactive holders too: a table must load whatever its object's state.
    if (!gameObject()->BroadcastMessage("LoadTableData", true))
        engine::Log::Warning("CSVDataManager: no table holder answered \"LoadTableData\"");
}

}  // namespace ZuvFramework
