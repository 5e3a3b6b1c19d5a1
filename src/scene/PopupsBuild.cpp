// Layouts of the exit question, the alert notice and the fade.
#include <cmath>

#include "scene/HudWidgets.h"
#include "ui/PopupManager.h"
#include "ui/Popups.h"
#include "widgets/Tween.h"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;
using ZuvFramework::UI::PopupAnimator;
using ZuvFramework::UI::PopupAnimatorCallback;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using ZuvFramework::UI::StatusPopupAnimation;
using T = StatusGameTextType;

namespace {

// "Open" pops the window in (scale and fade), "Close" shrinks it out; each tells the popup when it ends.
void AddOpenClose(Object* popup, Transform* window, widgets::Panel* panel) {
    auto* an = popup->AddComponent<PopupAnimator>();
    auto open = std::make_shared<PopupAnimatorCallback>();
    open->status_popup_animation = StatusPopupAnimation::Open;
    auto close = std::make_shared<PopupAnimatorCallback>();
    close->status_popup_animation = StatusPopupAnimation::Close;
    engine::Ref<Object> w(window->gameObject());
    PopupAnimator::State o;
    o.length = 0.18f;
    o.sample = [w, panel](float t) {
        if (!w) return;
        float u = t - 1, s = 1 + 2.2f * u * u * u + 1.2f * u * u;  // slight overshoot
        w->transform()->SetLocalScale({0.7f + 0.3f * s, 0.7f + 0.3f * s, 1});
        panel->alpha = std::min(1.f, t * 2.5f);
    };
    o.behaviours = {open};
    PopupAnimator::State c;
    c.length = 0.12f;
    c.sample = [w, panel](float t) {
        if (!w) return;
        w->transform()->SetLocalScale({1 - 0.2f * t, 1 - 0.2f * t, 1});
        panel->alpha = 1 - t;
    };
    c.behaviours = {close};
    an->AddState("Open", o);
    an->AddState("Close", c);
}

void BuildExitPopup(Transform* parent, PopupManager* pm) {
    Object* o = Obj("ExitPopup", parent, false);
    auto* panel = AddPanel(o, 60);
    auto* popup = o->AddComponent<ExitPopup>();
    Blocker(o->transform());
    Object* win = ObjAt("Window", o->transform(), 360, 640);
    Transform* w = win->transform();
    Sprite(w, "Back", "UI/Skin/popup_bg", 360, 640, 600, 420, true, 0);
    Sprite(w, "Ribbon", "UI/Skin/ribbon", 360, 450, 380, 68, true, 1);
    auto* title = Text(w, "Title", 360, 448, 340, 46, 32, Color::white(), true, 2);
    title->multiLine = false;
    BindText(title, T::CONFIRM_GAME_EXIT);
    auto* body = Text(w, "Question", 360, 585, 520, 120, 32, {0.25f, 0.17f, 0.1f, 1}, false, 2);
    BindText(body, T::ASK_GAME_EXIT);
    // Wide buttons: some languages need the room ("Смотреть", "Beenden").
    auto* quit = Button(w, "ConfirmButton", 240, 745, 230, 84, "UI/Skin/button_red");
    Caption(quit, T::DO_GAME_EXIT, 200, 44, 0, 30);
    quit->AddEvent([popup] { popup->OnClickConfirmExit(); });
    quit->status_sfx_key = SoundType::ButtonConfirm;
    auto* store = Button(w, "StoreButton", 480, 745, 230, 84, "UI/Skin/button_yellow", "UI/Icon/Star", 40);
    store->transform()->Find("Icon")->SetPosition(widgets::ScreenToUI({397, 745}));
    auto* cap = Caption(store, T::WATCH, 160, 44, 0, 30);
    cap->transform()->SetPosition(widgets::ScreenToUI({500, 745}));
    store->AddEvent([popup] { popup->OnClickGoHero(); });
    // The store button is shown only when the store link is one we will open.
    if (ExitPopup::StoreLink().empty()) store->gameObject()->SetActive(false);
    auto* close = Button(w, "CloseButton", 630, 450, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    AddOpenClose(o, w, panel);
    pm->SetPopup(StatusPopup::ExitPopoup, popup);
}

void BuildAlertPopup(Transform* parent, PopupManager* pm) {
    Object* o = Obj("AlertPopup", parent, false);
    AddPanel(o, 70);
    auto* popup = o->AddComponent<AlertPopup>();
    popup->auto_close_time = 2;
    // In the upper third: a notice about what another popup shows (a hero that joined) must not cover
    // that popup's picture in the middle of the screen.
    Sprite(o->transform(), "Back", "UI/Skin/popup_bg", 360, 320, 620, 180, true, 0);
    popup->lb_text = Text(o->transform(), "Text", 360, 320, 560, 140, 30, {0.25f, 0.17f, 0.1f, 1}, false, 1);
    // Fades in, holds, fades out; ends with the popup's own two seconds.
    auto* tw = o->AddComponent<widgets::TweenAlpha>();
    tw->from = 0;
    tw->to = 1;
    tw->duration = 2.f;
    tw->ignoreTimeScale = true;  // a notice reads the same whatever the game speed
    tw->curve = [](float t) { return t < 0.1f ? t / 0.1f : t > 0.8f ? std::max(0.f, (1 - t) / 0.2f) : 1.f; };
    tw->onFinished.Add([popup] { popup->OnEndTween(); });
    tw->SetEnabled(false);
    popup->twalp_popup = tw;
    pm->SetPopup(StatusPopup::AlertPopup, popup);
}

void BuildFadePopup(Transform* parent, PopupManager* pm) {
    Object* o = Obj("FadePopup", parent, false);
    AddPanel(o, 80);
    auto* popup = o->AddComponent<FadePopup>();
    Rect(o->transform(), "Black", 360, 640, 720, 1280, Color::black(), 0)
        ->gameObject()
        ->AddComponent<widgets::BoxCollider>();
    auto* tw = o->AddComponent<widgets::TweenAlpha>();
    tw->from = 0;
    tw->to = 1;
    tw->duration = 0.8f;
    tw->ignoreTimeScale = false;
    tw->curve = [](float t) { return 1 - std::fabs(2 * t - 1); };  // dark at the middle
    tw->onFinished.Add([popup] { popup->OnEndTwinEvent(); });
    tw->SetEnabled(false);
    popup->ta_this = tw;
    pm->SetPopup(StatusPopup::FadePopup, popup);
}

}  // namespace

void BuildPopups(Transform* parent, PopupManager* pm) {
    Object* root = Obj("Popups", parent);
    AddPanel(root, 50);
    BuildExitPopup(root->transform(), pm);
    BuildAlertPopup(root->transform(), pm);
    BuildFadePopup(root->transform(), pm);
}

}  // namespace Tavrin::scene
