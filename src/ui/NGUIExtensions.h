#pragma once
// The game's extensions of the widget toolkit: buttons with sounds and a refused state, drag-axis
// locking between nested scroll views, sprites, toggles and a masked picture.
#include <vector>

#include "audio/SoundTypes.h"
#include "engine/Event.h"
#include "framework/core/EnumReflection.h"
#include "widgets/Button.h"
#include "widgets/ScrollView.h"
#include "widgets/Widget.h"

namespace ZuvFramework::NGUI {

TAVRIN_ENUM(StatusSoundPlayTrigger, OnClick = 0, OnMouseOver = 1, OnMouseOut = 2, OnPress = 3, OnRelease = 4,
            Custom = 5, OnEnable = 6, OnDisable = 7)

class NGUIButtonExtension : public widgets::Button {
public:
    Tavrin::SoundType status_sfx_key = Tavrin::SoundType::ButtonClick;
    StatusSoundPlayTrigger status_trigger = StatusSoundPlayTrigger::OnClick;
    bool is_follow_color = false;
    engine::Event<> ue_click_event;
    std::vector<widgets::Widget*> list_UIWidget;
    bool mIsOver = false;
    bool isSoundPlay = true;

    widgets::BoxCollider* bcol2d_this();

    void SetEvent(engine::Event<> ev) { ue_click_event = std::move(ev); }
    engine::Event<>::Id AddEvent(std::function<void()> action) {
        return ue_click_event.Add(std::move(action));
    }
    void RemoveEvent(engine::Event<>::Id id) { ue_click_event.Remove(id); }
    void RemoveAllEvents() { ue_click_event.Clear(); }
    // Accept (true) or refuse (false) touches; the look follows at once.
    void SetButtonCollider(bool active);

    void OnHover(bool over) override;
    void OnPress(bool pressed) override;
    void OnClick() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool CanPlaySound() const;
    void PlaySound();

private:
    widgets::BoxCollider* collider_ = nullptr;
};

class NGUIDragScrollViewExtension;

TAVRIN_ENUM(STATUS_DRAGSTATUS, NONE = 0, STARTSCROLL = 1, CHECKAXIS = 2)

// On a scroll container holding differently oriented scroll views: decides after a short move
// whether a drag scrolls the outer view or the one under the finger.
class NGUICheckDragAxis : public engine::Component {
public:
    STATUS_DRAGSTATUS eSTATUS_DRAGSTATUS = STATUS_DRAGSTATUS::NONE;
    widgets::ScrollView* change_UIScrollView = nullptr;
    widgets::ScrollView* origin_UIScrollView = nullptr;
    NGUIDragScrollViewExtension* com_scrolled_NGUIDragScrollViewExtension = nullptr;
    engine::Vector2 v2_origin_mouse_position{};
    float drag_check_distance = 25;

    void RegistScrollView(NGUIDragScrollViewExtension* handle, widgets::ScrollView* view);
    void EndDragState();
    // One frame of pointer state (LateUpdate feeds it from the input).
    void Process(engine::Vector2 pos, bool down, bool held, bool up);

protected:
    void Start() override;
    void LateUpdate() override;
};

class NGUIDragScrollViewExtension : public widgets::DragScrollView {
public:
    NGUICheckDragAxis* com_NGUICheckDragAxis = nullptr;
    // The scroll view this handle belongs to (its drags may be handed to the outer view meanwhile).
    widgets::ScrollView* ownScrollView() const { return own_; }

    void OnPress(bool pressed) override;

protected:
    void Start() override;

private:
    widgets::ScrollView* own_ = nullptr;
};

class NGUISpriteExtension : public widgets::UISprite {
public:
    void ResizeCollider();
};

class NGUIToggleExtension : public widgets::Toggle {
public:
    std::vector<engine::Object*> list_obj_activate, list_obj_deactivate;
    std::vector<engine::Component*> list_mono_activate, list_mono_deactivate;
    void Toggle();

protected:
    void Start() override;
};

// A picture that draws a rectangle of its texture: the mask, in texture pixels.
class ExtendUI2DSprite : public widgets::UI2DSprite {
public:
    float MaskXPos = 0, MaskYPos = 0, MaskWidth = 100, MaskHeight = 100;
    float MaskScaleX = 1, MaskScaleY = 1;

    void SetPicture(const engine::Sprite* s) override;
    void Draw(engine::Canvas& canvas, const widgets::ScreenRect& rect, float alpha) override;
};

}  // namespace ZuvFramework::NGUI
