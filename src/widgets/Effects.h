#pragma once
// Drop shadows and outlines under a widget: the widget drawn again in one colour at offsets.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace widgets {

class Shadow : public engine::Component {
public:
    engine::Color effectColor{0, 0, 0, 0.5f};
    // In UI units, x right, y up (a shadow falls right and down by default).
    engine::Vector2 effectDistance{2, -2};
    // The effect fades with the widget's own alpha.
    bool useGraphicAlpha = true;

    // Where copies are drawn, relative to the widget.
    virtual std::vector<engine::Vector2> Offsets() const { return {effectDistance}; }
};

// Four copies, one towards each corner.
class Outline : public Shadow {
public:
    std::vector<engine::Vector2> Offsets() const override;
};

}  // namespace widgets
