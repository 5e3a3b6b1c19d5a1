#pragma once
// Pointer events the UI camera delivers to the components of the object under the pointer.
#include "engine/Math.h"

namespace widgets {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnHover(bool over) {}
    virtual void OnPress(bool pressed) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    // Movement since the last drag event, in screen pixels (x right, y down).
    virtual void OnDrag(engine::Vector2 delta) {}
    virtual void OnDragEnd() {}
    virtual void OnScroll(float delta) {}
};

}  // namespace widgets
