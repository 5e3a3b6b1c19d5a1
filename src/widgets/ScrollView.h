#pragma once
// Scroll views: a clipped panel whose content follows drags, springs back inside its bounds and
// coasts with the momentum of the last drag. Drag handles on the items forward their drags.
#include "engine/Object.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace widgets {

class ScrollView : public engine::Component {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    Movement movement = Movement::Vertical;
    // The moved child; the scroll view's own Panel clips it.
    engine::Transform* content = nullptr;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    float momentumAmount = 35;
    float scrollWheelFactor = 40;

    bool isDragging() const { return pressed_; }
    bool canMoveHorizontally() const { return movement != Movement::Vertical; }
    bool canMoveVertically() const { return movement != Movement::Horizontal; }

    void Press(bool pressed);
    // Screen-pixel movement (y down).
    void Drag(engine::Vector2 screenDelta);
    void Scroll(float delta);
    // Content back to its starting place.
    void ResetPosition();
    // Moves content so that it lies inside the view; instant or by the spring.
    bool RestrictWithinBounds(bool instant);
    // Bounds of the content's widgets in the view's local space (min, max).
    bool ContentBounds(engine::Vector2& mn, engine::Vector2& mx) const;
    // The view rectangle in its local space.
    void ViewBounds(engine::Vector2& mn, engine::Vector2& mx) const;
    bool shouldMove() const;
    // Scrolls so that the touch area of obj (inside the content) lies within the view, as a finger
    // would; true when it moved.
    bool ScrollIntoView(const engine::Object* obj);
    // The scroll view whose content holds obj, or null.
    static ScrollView* Holding(const engine::Object* obj);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void MoveContent(engine::Vector2 uiDelta);
    engine::Vector3 startPos_{};
    bool started_ = false;
    bool pressed_ = false;
    engine::Vector2 momentum_{};
    bool springing_ = false;
};

class DragScrollView : public engine::Component, public PointerHandler {
public:
    ScrollView* scrollView = nullptr;
    void OnPress(bool pressed) override;
    void OnDrag(engine::Vector2 delta) override;
    void OnScroll(float delta) override;

protected:
    void Start() override;
};

}  // namespace widgets
