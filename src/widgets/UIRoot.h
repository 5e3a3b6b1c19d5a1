#pragma once
// The UI root draws every widget below it through an overlay pass, and its camera turns the pointer
// into events for the topmost touch area.
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "widgets/Widget.h"

namespace widgets {

class PointerHandler;

// One widget to draw, in drawing order.
struct DrawItem {
    Widget* widget;
    Panel* panel;
    ScreenRect rect;
    ScreenRect clip;
    float alpha;
};

class UIRoot : public engine::Component {
public:
    int overlayOrder = 100;

    // Widgets of active objects below the root, in drawing order: panels by depth (ties in tree
    // order), then widgets by depth (ties in tree order). Fully transparent or clipped-out ones are
    // left out.
    std::vector<DrawItem> CollectDrawList() const;
    void DrawAll(engine::Canvas& canvas) const;

    // The enabled touch area under a screen point that draws on top, or null. Transparency does not
    // matter: an invisible area still takes the touch.
    engine::Object* Raycast(engine::Vector2 screen) const;

    static UIRoot* Current();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int passId_ = -1;
};

// The state of the one pointer the game follows.
struct TouchState {
    engine::Ref<engine::Object> pressed;  // object the press started on
    engine::Ref<engine::Object> hovered;  // object under the pointer now
    engine::Vector2 pos{};
    engine::Vector2 pressPos{};
    engine::Vector2 totalDelta{};
    bool isDown = false;
    bool dragStarted = false;
};

class UICamera : public engine::Component {
public:
    // Movement before a press turns into a drag, and the most a tap may move and still click.
    float dragThreshold = 8;
    float clickThreshold = 40;

    struct PointerSample {
        engine::Vector2 pos;
        bool down = false;  // went down this frame
        bool held = false;
        bool up = false;  // went up this frame
        float scroll = 0;
    };
    // Processes one frame of pointer state (Update feeds it from engine::Input).
    void Process(const PointerSample& s);

    const TouchState& touch() const { return touch_; }
    // The camera of the current scene and its touch (null when there is no UI).
    static UICamera* Current();
    // True while the pointer is over a touch area of the UI (the field ignores such touches).
    bool IsOverUI() const { return touch_.hovered.get() != nullptr; }

    // Delivers an event to every handler on the object.
    static void Notify(engine::Object* obj, const std::function<void(PointerHandler&)>& fn);
    // Where a player's tap on the control lands: the centre of the part of its touch area in view.
    // False, with the reason as a predicate ("is not shown", "is covered by OTHER"), when the control
    // is not shown, takes no touches now (*refused set), lies out of view, or another touch area is
    // on top there.
    static bool TapPoint(engine::Object* obj, engine::Vector2& at, std::string* why = nullptr,
                         bool* refused = nullptr);

protected:
    void Update() override;

private:
    void SetHover(engine::Object* o);
    TouchState touch_;
    engine::Ref<engine::Object> under_;  // touch area under the pointer at the last pointer event
    bool hitKnown_ = false;
};

// Object of the scene whose path (names joined by '/') is PATH or ends with "/PATH"; the active
// one first. Null when none.
engine::Object* FindByPathSuffix(const std::string& path);

}  // namespace widgets
