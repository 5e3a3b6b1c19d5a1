/*
 * Turns the battle's numbers into display text, with zero standing in for values that are not
 * finite.
 */
#include "battle/BattleFormat.h"

#include <cmath>
#include <cstdio>

namespace Tavrin::BattleFormat {

std::string N0(float value) {
    if (!std::isfinite(value)) return "0";
    const double r = std::nearbyint(static_cast<double>(value));
    const bool negative = r < 0;
    const std::string digits = std::to_string(static_cast<long long>(std::fabs(r)));
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // A comma goes in when the digits still to come are a multiple of three: in 12346 that is
        // after the 2, with three left.
        if ((n - 1 - i) % 3 == 0 && i + 1 < n) out += ',';
    }
    return negative && out != "0" ? "-" + out : out;
}

std::string MinutesSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Minutes never roll over into hours, so 3725 seconds gives "62:05".
    const long long minutes = static_cast<long long>(seconds / 60.f);
    const long long rest = static_cast<long long>(seconds - static_cast<float>(minutes) * 60.f);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, rest);
    return buf;
}

}  // namespace Tavrin::BattleFormat
