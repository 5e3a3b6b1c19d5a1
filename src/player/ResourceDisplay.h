#pragma once
// Where the economy shows its amounts: the home display's counters (nothing when no HUD is built).
#include <cstdint>

namespace Tavrin::ResourceDisplay {

void SetGold(int32_t v);
void SetCash(int32_t v);
void SetManaStone(int32_t v);
void SetCharacterCount(int32_t now, int32_t max);

}  // namespace Tavrin::ResourceDisplay
