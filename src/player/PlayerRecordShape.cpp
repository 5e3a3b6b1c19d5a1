#include "player/PlayerRecordShape.h"

namespace Tavrin {

// The table holders are read here once they are in the scene.
PlayerRecordShape PlayerRecordShape::FromTables() { return {}; }

}  // namespace Tavrin
