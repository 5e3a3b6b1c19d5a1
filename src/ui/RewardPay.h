#pragma once
// Rewards of quests, missions and the leaving coin fly as pickups from a point of the screen layer:
// the amount is owned and saved at once; the pickups only move the shown counter.
#include <cstdint>

#include "engine/Math.h"
#include "tables/TableEnums.h"

namespace Tavrin {

// `amount` of the currency as `count` pickups of `per_object` each from `from` (UI position).
void PayReward(StatusPriceType currency, int32_t amount, int32_t count, int32_t per_object,
               engine::Vector3 from);

}  // namespace Tavrin
