/*
 * Turns a popup layout into objects: the popup, its blocker, a framed window with a title, and the
 * buttons. Everything is placed in screen coordinates around x = 360, with y growing downwards.
 */
#include "scene/PopupWindow.h"

#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;

// Depth 3 puts buttons above the frame, ribbon and title, which use 0 to 2.
ZuvFramework::NGUI::NGUIButtonExtension* AddButton(Transform* parent, const ButtonLayout& b) {
    auto* btn = Button(parent, b.name, b.x, b.y, b.w, b.h, b.skin, b.icon, b.iconSize, 3);
    if (b.caption) Caption(btn, *b.caption, b.w - 24, b.h - 20, 0, b.captionSize);
    if (b.onClick) btn->AddEvent(b.onClick);
    btn->status_sfx_key = b.sfx;
    return btn;
}

BuiltWindow BuildWindow(Transform* parent, const WindowLayout& l,
                        const std::function<ZuvFramework::UI::UIPopupBase*(Object*)>& make) {
    BuiltWindow out;
    out.popup = Obj(l.name, parent, false);
    AddPanel(out.popup, l.depth);
    ZuvFramework::UI::UIPopupBase* popup = make(out.popup);
    if (l.blocker) Blocker(out.popup->transform());
    Object* win = ObjAt("Window", out.popup->transform(), 360, l.cy);
    out.window = win->transform();
    // With the default layout this is 640 - 300 = 340, so the ribbon's centre lands at 350.
    const float top = l.cy - l.h / 2;
    Sprite(out.window, "Back", "UI/Skin/popup_bg", 360, l.cy, l.w, l.h, true, 0);
    Sprite(out.window, "Ribbon", "UI/Skin/ribbon", 360, top + 10, 400, 68, true, 1);
    out.title = Text(out.window, "Title", 360, top + 8, 360, 46, 30, Color::white(), true, 2);
    out.title->multiLine = false;
    // Without a title the label still exists and is returned, ready for the popup to fill.
    if (l.title) BindText(out.title, *l.title);
    if (l.closeButton) {
        ButtonLayout close;
        close.name = "CloseButton";
        close.x = 360 + l.w / 2 - 30;
        close.y = top + 10;
        close.w = close.h = 64;
        close.skin = "UI/Skin/round_button";
        close.icon = "UI/Icon/Close";
        close.iconSize = 40;
        close.sfx = SoundType::ButtonCancel;
        close.onClick = [popup] { popup->ClosePopup(); };
        // The close button is not added to out.buttons, so indexes there match l.buttons.
        AddButton(out.window, close);
    }
    for (const ButtonLayout& b : l.buttons) out.buttons.push_back(AddButton(out.window, b));
    return out;
}

}  // namespace Tavrin::scene
