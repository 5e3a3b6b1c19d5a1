/*
 * Extends the base widgets with click sounds, flips, copying from a plain widget and colours
 * passed from one widget to another. Buttons and toggles follow the same click pattern:
 * HandleClick runs the base click, then plays the clip, and returns true only if the widget was
 * hovered and survived its handlers. The colour classes reapply their colour every frame, so a
 * colour set elsewhere on a target is overwritten as far as the chosen option covers it.
 */
#include "ui/UIWidgetBases.h"

#include <algorithm>

#include "audio/SoundBase.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace ZuvFramework::UI {

void ApplyColorOption(widgets::Widget* w, engine::Color c, StatusColorOption option) {
    if (!w) return;
    switch (option) {
        case StatusColorOption::Color:
            w->color = c;
            break;
        case StatusColorOption::ColorOnly:
            // Keeps the widget's own alpha: red at alpha 0.5 put on a widget at 0.8 gives red at
            // 0.8.
            w->color = {c.r, c.g, c.b, w->color.a};
            break;
        case StatusColorOption::AlphaOnly:
            w->color.a = c.a;
            break;
        case StatusColorOption::None:
            break;
    }
}

// 0 copies all four channels, 1 the colour alone; any other number, negatives included, copies
// only alpha.
void ApplyFollowOption(widgets::Widget* w, engine::Color c, int follow_option) {
    ApplyColorOption(w, c,
                     follow_option == 0   ? StatusColorOption::Color
                     : follow_option == 1 ? StatusColorOption::ColorOnly
                                          : StatusColorOption::AlphaOnly);
}

// ---- click sound ----

const engine::AudioClip* DefaultClickClip() {
    // The generated sound set keeps the button click with the effects player's clips.
    if (const engine::AudioClip* c = engine::Resources::LoadAudio("_Sound/Button/sfx_button")) return c;
    return engine::Resources::LoadAudio("Sound/SFX/sfx_button");
}

void PlayClickClip(const engine::AudioClip* clip) {
    if (!clip) return;
    if (auto* sfx = Sound::SFXSoundPlayer::Instance()) sfx->PlayOneShot(clip);
}

// ---- button ----

void UIButtonBase::Reset() {
    ac_click = DefaultClickClip();
}

void UIButtonBase::Start() {
    // ReplaceComponent can copy the handler to another button, so it holds a Ref instead of a bare
    // this.
    engine::Ref<UIButtonBase> self(this);
    onClick.Add([self] {
        if (UIButtonBase* b = self.get()) b->OnClickButton();
    });
}

bool UIButtonBase::HandleClick() {
    // Only a hovered button counts; in any other state the click and its sound are dropped.
    if (!interactable() || state() != State::Hover) return false;
    engine::Ref<UIButtonBase> self(this);
    Button::OnClick();
    // A click handler may have destroyed the button; ac_click must not be read then.
    if (!self) return false;
    PlayClickClip(ac_click);
    return true;
}

void UIButtonBase::OnClick() {
    HandleClick();
}

void UIButtonBase::ReplaceComponent(widgets::Button& button) {
    SetEnabledState(button.isEnabled());
    tweenTarget = button.tweenTarget;
    hoverColor = button.hoverColor;
    pressedColor = button.pressedColor;
    disabledColor = button.disabledColor;
    normalSprite = button.normalSprite;
    hoverSprite = button.hoverSprite;
    pressedSprite = button.pressedSprite;
    disabledSprite = button.disabledSprite;
    // The whole handler list is replaced, including what Start may already have added here.
    onClick = button.onClick;
    SetDefaultColor(button.defaultColor());
}

// ---- toggle ----

void UIToggleBase::Reset() {
    ac_click = DefaultClickClip();
}

bool UIToggleBase::HandleClick() {
    if (!interactable()) return false;
    // Read before the flip, whose handlers can change the state. The flip itself happens hovered
    // or not; only onClick and the sound depend on this.
    const bool highlighted = state() == State::Hover;
    engine::Ref<UIToggleBase> self(this);
    OnClickHandled();  // the toggle's own flip (and its change event)
    if (!self || !highlighted) return false;
    // Handlers can find the toggle through Toggle::current. The old value is put back even if this
    // toggle is gone, so nested clicks keep their own.
    Toggle* prev = Toggle::current;
    Toggle::current = this;
    onClick.Invoke();
    Toggle::current = prev;
    if (!self) return false;
    PlayClickClip(ac_click);
    return true;
}

void UIToggleBase::OnClick() {
    HandleClick();
}

// ---- effects ----

void EffectList::DropDead() {
    std::erase_if(list_comp_effect, [](const engine::Ref<widgets::Shadow>& r) { return !r; });
}

void EffectList::RemoveEffectComponent(int i) {
    if (i < 0 || i >= static_cast<int>(list_comp_effect.size())) return;
    if (widgets::Shadow* e = list_comp_effect[static_cast<size_t>(i)].get()) {
        // Off at once: destruction itself waits for the end of the frame.
        e->SetEnabled(false);
        engine::Object::Destroy(e);
    }
    // Later entries move down one: after removing 1, the old 2 is at 1.
    list_comp_effect.erase(list_comp_effect.begin() + i);
}

// ---- image ----

namespace {
void CopyTouchArea(engine::Object* to, const engine::Object* from) {
    auto* src = from ? from->GetComponent<widgets::BoxCollider>() : nullptr;
    auto* dst = to->GetComponent<widgets::BoxCollider>();
    // A source collider that is missing or off switches an existing one here off and never creates
    // one.
    const bool takes = src && src->enabled();
    if (takes && !dst) dst = to->AddComponent<widgets::BoxCollider>();
    if (dst) dst->SetEnabled(takes);
}
}  // namespace

void UIImageBase::ReplaceComponent(const widgets::UISprite& image) {
    if (!image.spriteName().empty())
        SetSpriteName(image.spriteName());
    else
        SetSprite(image.sprite());
    color = image.color;
    type = image.type;
    fillDirection = image.fillDirection;
    fillAmount = image.fillAmount;
    CopyTouchArea(gameObject(), image.gameObject());
}

void UIImageBase::Draw(engine::Canvas& canvas, const widgets::ScreenRect& rect, float alpha) {
    // A vertical flip is a horizontal one turned half round; both flips are the half turn alone.
    const bool ownFlip = flipX;
    if (type == Type::Simple && is_vertical_flip && sprite()) {
        // Built by hand because the passed alpha replaces color.a.
        engine::Color tint{color.r, color.g, color.b, alpha};
        canvas.DrawSprite(sprite(), {rect.x, rect.y, rect.w, rect.h}, tint, !is_horizontal_flip, 180.f);
        return;
    }
    // The two flips cancel out when both are set. flipX is changed for this draw alone and
    // restored, or it would alternate from draw to draw.
    flipX = ownFlip != is_horizontal_flip;
    UISprite::Draw(canvas, rect, alpha);
    flipX = ownFlip;
}

// ---- text ----

void UITextBase::Reset() {
    alignment = Alignment::Center;
    pivot = widgets::Pivot::Center;
    overflow = Overflow::ResizeFreely;
}

void UITextBase::ReplaceComponent(const widgets::Label& text) {
    SetText(text.text());
    bold = text.bold;
    fontSize = text.fontSize;
    supportEncoding = text.supportEncoding;
    alignment = text.alignment;
    pivot = text.pivot;
    overflow = text.overflow;
    multiLine = text.multiLine;
    minFontSize = text.minFontSize;
    outline = text.outline;
    outlineColor = text.outlineColor;
    color = text.color;
    SetSize(text.width, text.height);
    CopyTouchArea(gameObject(), text.gameObject());
}

// ---- colour keepers ----

void ColorChangeChildrenGraphics::ChangeColor(engine::Color c) {
    change_color = c;
    Apply();
}

void ColorChangeChildrenGraphics::Update() {
    // Repeated each frame so that children added or recoloured later also take the colour.
    Apply();
}

void ColorChangeChildrenGraphics::Apply() {
    for (widgets::Widget* w : gameObject()->GetComponentsInChildren<widgets::Widget>(true))
        ApplyColorOption(w, change_color, status_color_option);
}

void ImageColorChange::AddChangeTarget(widgets::Widget* w) {
    if (!w) return;
    for (auto& r : list_graphic_target)
        if (r.get() == w) return;
    list_graphic_target.emplace_back(w);
}

void ImageColorChange::RemoveChangeTarget(widgets::Widget* w) {
    std::erase_if(list_graphic_target, [w](const engine::Ref<widgets::Widget>& r) { return r.get() == w; });
}

void ImageColorChange::Update() {
    // Targets destroyed elsewhere leave empty Refs, dropped here before use.
    std::erase_if(list_graphic_target, [](const engine::Ref<widgets::Widget>& r) { return !r; });
    auto* own = GetComponent<widgets::Widget>();
    if (!own) return;
    for (auto& r : list_graphic_target) ApplyFollowOption(r.get(), own->color, status_follow_option);
}

void ImageColorFollow::LateUpdate() {
    // The reverse of ImageColorChange: this widget takes the colour of its target. LateUpdate
    // comes after the frame's Update calls, so a colour set there is followed without a frame's
    // delay.
    auto* own = GetComponent<widgets::Widget>();
    widgets::Widget* target = graphic_target.get();
    if (own && target) ApplyFollowOption(own, target->color, status_follow_option);
}

}  // namespace ZuvFramework::UI
