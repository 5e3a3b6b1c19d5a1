#pragma once
// Loads every table at creation: the table holders are its children and answer "LoadTableData".
#include "framework/core/Singleton.h"

namespace Tavrin {
struct ValueData;
}

namespace ZuvFramework {

class CSVDataManager : public SingletoneMonoClass<CSVDataManager> {
public:
    // The game's tuning values, set when the scene is built.
    Tavrin::ValueData* m_ValueData = nullptr;

protected:
    void Awake() override;
};

}  // namespace ZuvFramework
