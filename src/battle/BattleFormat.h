#pragma once
// Number texts of the battle: health "N0" (thousands grouped, no decimals) and the result's clock.
#include <cstdint>
#include <string>

namespace Tavrin::BattleFormat {

// Nearest whole number (halves to even), grouped by thousands with commas: 12345.6 -> "12,346".
std::string N0(float value);
// Whole minutes and the whole seconds of the rest, two digits each: 89.6 -> "01:29".
std::string MinutesSeconds(float seconds);

}  // namespace Tavrin::BattleFormat
