#pragma once
// Grids that line up their children, and anchors that stick an object to a side of a widget or the screen.
#include "engine/Object.h"
#include "widgets/Widget.h"

namespace widgets {

class Grid : public engine::Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    enum class Sorting { None, Alphabetic };
    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    float cellWidth = 100, cellHeight = 100;
    int maxPerLine = 0;  // 0: one line
    bool hideInactive = true;
    // Where the block of cells sits relative to the grid's position.
    Pivot pivot = Pivot::TopLeft;
    bool repositionNow = false;

    // Lays out the children (shown ones only when hideInactive), ordered by object name when
    // sorting is Alphabetic, which also reorders them among their siblings.
    void Reposition();

protected:
    void Start() override;
    void LateUpdate() override;
};

class Anchor : public engine::Component {
public:
    enum class Side { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    Side side = Side::Center;
    // The widget anchored to; the whole screen when null.
    Widget* container = nullptr;
    engine::Vector2 pixelOffset{};
    bool runOnlyOnce = false;

    void Apply();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    bool done_ = false;
};

}  // namespace widgets
