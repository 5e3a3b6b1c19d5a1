/*
 * Mirrors effectDistance in both axes, so (2, -2) reaches all four diagonals.
 */
#include "widgets/Effects.h"

namespace widgets {

std::vector<engine::Vector2> Outline::Offsets() const {
    const float x = effectDistance.x, y = effectDistance.y;
    return {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
}

}  // namespace widgets
