/*
 * Adds game behaviour to toolkit widgets: button sounds on one chosen trigger, drags shared
 * between nested scroll views, and helpers for sprites, toggles and masked pictures. For a drag,
 * the handle's OnPress registers itself and its own view with the axis component. That component
 * then reads the pointer in LateUpdate and, once the finger has moved far enough, points the
 * handle at the outer or the inner view. EndDragState gives the handle its own view back.
 */
#include "ui/NGUIExtensions.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"

namespace ZuvFramework::NGUI {

using engine::Vector2;

// ---- button ----

widgets::BoxCollider* NGUIButtonExtension::bcol2d_this() {
    // Looked up on first use and kept. A button without a collider gets null, so callers have to
    // check the result.
    if (!collider_) collider_ = GetComponent<widgets::BoxCollider>();
    return collider_;
}

void NGUIButtonExtension::SetButtonCollider(bool active) {
    if (auto* c = bcol2d_this()) c->SetEnabled(active);
    SetState(active ? State::Normal : State::Disabled);
}

// Three separate switches must all be on: the component, the button state and isSoundPlay.
bool NGUIButtonExtension::CanPlaySound() const {
    return enabled() && isEnabled() && isSoundPlay;
}

void NGUIButtonExtension::PlaySound() {
    if (auto* sm = Tavrin::SoundManager::Instance()) sm->PlayOneShot(status_sfx_key);
}

void NGUIButtonExtension::OnEnable() {
    Button::OnEnable();
    if (status_trigger == StatusSoundPlayTrigger::OnEnable && CanPlaySound()) PlaySound();
    if (is_follow_color) {
        // Rebuilt on each enable, so a child added later is not coloured until the button is
        // enabled again. The button's own widget is left out because it is the source of the
        // colour.
        list_UIWidget.clear();
        widgets::Widget* own = GetComponent<widgets::Widget>();
        for (auto* w : gameObject()->GetComponentsInChildren<widgets::Widget>(true))
            if (w != own) list_UIWidget.push_back(w);
    }
}

void NGUIButtonExtension::OnDisable() {
    Button::OnDisable();
    if (status_trigger == StatusSoundPlayTrigger::OnDisable && isSoundPlay && enabled()) PlaySound();
}

void NGUIButtonExtension::LateUpdate() {
    if (!is_follow_color) return;
    engine::Color c = engine::Color::white();
    if (auto* w = GetComponent<widgets::Widget>()) c = w->color;
    for (auto* w : list_UIWidget)
        if (w) w->color = c;
    // Takes over a sprite name changed at run time as the normal look, but only in the Normal
    // state, so the look of another state is never stored as the normal one.
    if (auto* s = GetComponent<widgets::UISprite>(); s && state_ == State::Normal)
        normalSprite = s->spriteName();
}

void NGUIButtonExtension::OnHover(bool over) {
    Button::OnHover(over);
    if (status_trigger == StatusSoundPlayTrigger::OnMouseOver) {
        // Drops repeated reports of the same hover state: over, over, out, over plays the sound
        // twice, not three times. OnPress uses mIsOver the same way for the pressed state; a
        // button has one trigger, so the two uses do not meet.
        if (over == mIsOver) return;
        mIsOver = over;
    }
    if (CanPlaySound() && ((over && status_trigger == StatusSoundPlayTrigger::OnMouseOver) ||
                           (!over && status_trigger == StatusSoundPlayTrigger::OnMouseOut)))
        PlaySound();
}

void NGUIButtonExtension::OnPress(bool pressed) {
    Button::OnPress(pressed);
    if (status_trigger == StatusSoundPlayTrigger::OnPress) {
        if (pressed == mIsOver) return;
        mIsOver = pressed;
    }
    if (CanPlaySound() && ((pressed && status_trigger == StatusSoundPlayTrigger::OnPress) ||
                           (!pressed && status_trigger == StatusSoundPlayTrigger::OnRelease)))
        PlaySound();
}

void NGUIButtonExtension::OnClick() {
    if (!isEnabled()) return;
    // Listeners may destroy the button, so this reference is tested after each call out, before
    // members are used again.
    engine::Ref<NGUIButtonExtension> self(this);
    Button::OnClick();
    if (!self) return;
    // Saved and put back so that a listener that clicks another button does not lose the outer
    // value of current.
    Button* prev = current;
    current = this;
    ue_click_event.Invoke();
    current = prev;
    if (self && status_trigger == StatusSoundPlayTrigger::OnClick && CanPlaySound()) PlaySound();
}

// ---- drag axis ----

void NGUICheckDragAxis::Start() {
    if (!change_UIScrollView) change_UIScrollView = GetComponentInParent<widgets::ScrollView>();
}

void NGUICheckDragAxis::RegistScrollView(NGUIDragScrollViewExtension* handle, widgets::ScrollView* view) {
    com_scrolled_NGUIDragScrollViewExtension = handle;
    origin_UIScrollView = view;
}

void NGUICheckDragAxis::EndDragState() {
    eSTATUS_DRAGSTATUS = STATUS_DRAGSTATUS::NONE;
    if (com_scrolled_NGUIDragScrollViewExtension)
        com_scrolled_NGUIDragScrollViewExtension->scrollView = origin_UIScrollView;
    com_scrolled_NGUIDragScrollViewExtension = nullptr;
    origin_UIScrollView = nullptr;
}

void NGUICheckDragAxis::Process(Vector2 pos, bool down, bool held, bool up) {
    if (down) {
        // The start point is taken only from the idle state, so a drag in progress keeps its
        // origin.
        if (eSTATUS_DRAGSTATUS == STATUS_DRAGSTATUS::NONE) {
            eSTATUS_DRAGSTATUS = STATUS_DRAGSTATUS::STARTSCROLL;
            v2_origin_mouse_position = pos;
        }
    } else if (held && eSTATUS_DRAGSTATUS == STATUS_DRAGSTATUS::STARTSCROLL) {
        // With the default distance of 25, a move from (100, 100) to (110, 130) gives d = (-10,
        // -30), length about 31.6, so the axis is decided now, and as vertical. An exact diagonal
        // counts as horizontal.
        Vector2 d = v2_origin_mouse_position - pos;
        if (d.magnitude() > drag_check_distance) {
            eSTATUS_DRAGSTATUS = STATUS_DRAGSTATUS::CHECKAXIS;
            if (auto* h = com_scrolled_NGUIDragScrollViewExtension) {
                using M = widgets::ScrollView::Movement;
                bool vertical = std::fabs(d.x) < std::fabs(d.y);
                auto* outer = change_UIScrollView;
                // The outer view takes the drag unless it moves only along the other axis: a
                // vertical drag over a Horizontal outer view stays with the inner one.
                bool toOuter = outer && ((vertical && outer->movement != M::Horizontal) ||
                                         (!vertical && outer->movement != M::Vertical));
                h->scrollView = toOuter ? outer : origin_UIScrollView;
            }
        }
    }
    if (up && eSTATUS_DRAGSTATUS == STATUS_DRAGSTATUS::CHECKAXIS) EndDragState();
}

void NGUICheckDragAxis::LateUpdate() {
    Process(engine::Input::mousePosition(), engine::Input::GetMouseButtonDown(0),
            engine::Input::GetMouseButton(0), engine::Input::GetMouseButtonUp(0));
}

void NGUIDragScrollViewExtension::Start() {
    DragScrollView::Start();
    // Remembered apart from scrollView, which the axis component may redirect during a drag.
    own_ = scrollView;
    if (!com_NGUICheckDragAxis) com_NGUICheckDragAxis = GetComponentInParent<NGUICheckDragAxis>();
    if (!com_NGUICheckDragAxis) engine::Log::Warning("NGUICheckDragAxis Component is Null");
}

void NGUIDragScrollViewExtension::OnPress(bool pressed) {
    if (!own_) own_ = scrollView;
    auto* axis = com_NGUICheckDragAxis;
    if (pressed && axis) axis->RegistScrollView(this, own_);
    // Both views hear the press and the release; which one gets the drags is decided by the axis.
    if (own_ && isActiveAndEnabled()) own_->Press(pressed);
    widgets::ScrollView* outer = axis ? axis->change_UIScrollView : nullptr;
    // The comparison with own_ keeps one view from hearing the same press twice.
    if (outer && outer != own_ && isActiveAndEnabled()) outer->Press(pressed);
}

// ---- sprite, toggle, picture ----

void NGUISpriteExtension::ResizeCollider() {
    auto* col = GetComponent<widgets::BoxCollider>();
    const engine::Sprite* s = sprite();
    if (!col || !s) return;
    const float pixelSize = 1;  // our atlas draws one sprite pixel per UI unit; sprites carry no padding
    float rw = std::round(pixelSize * width), rh = std::round(pixelSize * height);
    // Guards the divisions below; a width or height under half a unit rounds to 0.
    if (rw <= 0 || rh <= 0) return;
    col->useWidgetRect = false;
    // For a whole-number widget width of 100 and a sprite 64 wide this is 64 / 100 * 100 = 64, so
    // the box takes the sprite's size, not the widget's.
    col->size = {s->w / rw * width, s->h / rh * height};
}

void NGUIToggleExtension::Start() {
    widgets::Toggle::Start();
    onChange.Add([this](bool) { Toggle(); });
}

void NGUIToggleExtension::Toggle() {
    if (!enabled()) return;
    // Read once, so all lists get the same value even if switching one object changes the toggle.
    bool v = value();
    for (auto* m : list_mono_activate)
        if (m) m->SetEnabled(v);
    for (auto* o : list_obj_activate)
        if (o) o->SetActive(v);
    // The deactivate lists follow the value the same way.
    for (auto* m : list_mono_deactivate)
        if (m) m->SetEnabled(v);
    for (auto* o : list_obj_deactivate)
        if (o) o->SetActive(v);
}

void ExtendUI2DSprite::SetPicture(const engine::Sprite* s) {
    if (s == picture_) return;
    picture_ = s;
    if (s) {
        MaskXPos = static_cast<float>(s->x);
        MaskYPos = static_cast<float>(s->y);
        MaskWidth = static_cast<float>(s->w);
        MaskHeight = static_cast<float>(s->h);
    }
    useMask = true;
    // Switching off and on makes the object go through its enable steps with the new picture; a
    // hidden object stays hidden.
    if (gameObject()->activeSelf()) {
        gameObject()->SetActive(false);
        gameObject()->SetActive(true);
    }
}

void ExtendUI2DSprite::Draw(engine::Canvas& canvas, const widgets::ScreenRect& rect, float alpha) {
    if (!picture_) return;
    width = std::round(MaskWidth);
    height = std::round(MaskHeight);
    // Turns texture coordinates into an offset inside the picture: a sprite at x 128 with MaskXPos
    // 140 gives 12.
    maskX = MaskXPos - picture_->x;
    maskY = MaskYPos - picture_->y;
    maskW = MaskWidth;
    maskH = MaskHeight;
    UI2DSprite::Draw(canvas, ScreenRectangle(), alpha);
}

}  // namespace ZuvFramework::NGUI
