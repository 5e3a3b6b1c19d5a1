#pragma once
// Rewards of quests, missions and the leaving coin: the amount is booked (and saved) at once; the
// flying icons only move the shown counter.
#include <cstdint>

#include "engine/Math.h"
#include "tables/TableEnums.h"

namespace Tavrin {

// `icons` flying icons carry `amount` from the screen point `from` (UI position) to the counter.
void PayReward(StatusPriceType currency, int32_t amount, int32_t icons, engine::Vector3 from);

}  // namespace Tavrin
