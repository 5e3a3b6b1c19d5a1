#pragma once
// Popups as data: each popup is one small layout (window size, title, buttons with captions and
// handlers) built by one function, so every window has the same blocker, frame, ribbon and close
// button, and the popup walk test can check them all alike.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/SoundTypes.h"
#include "engine/Object.h"
#include "scene/HudWidgets.h"
#include "tables/TableEnums.h"
#include "ui/NGUIExtensions.h"
#include "ui/PopupManager.h"

namespace Tavrin::scene {

struct ButtonLayout {
    std::string name;
    float x = 360, y = 640, w = 220, h = 80;
    std::string skin = "UI/Skin/button_green";
    std::optional<StatusGameTextType> caption;
    int captionSize = 28;
    std::function<void()> onClick;
    std::string icon;
    float iconSize = 0;
    SoundType sfx = SoundType::ButtonClick;
};

struct WindowLayout {
    std::string name;  // the popup's object (the driver's path starts here)
    int depth = 60;
    float cy = 640, w = 600, h = 600;
    std::optional<StatusGameTextType> title;  // none: the popup fills its own title
    bool blocker = true;
    bool closeButton = true;
    std::vector<ButtonLayout> buttons;
};

struct BuiltWindow {
    engine::Object* popup = nullptr;
    engine::Transform* window = nullptr;
    widgets::Label* title = nullptr;
    std::vector<ZuvFramework::NGUI::NGUIButtonExtension*> buttons;  // in layout order
};

// One button of a layout under `parent`, its caption bound to the game text.
ZuvFramework::NGUI::NGUIButtonExtension* AddButton(engine::Transform* parent, const ButtonLayout& b);

// The popup object with its frame; the component is made by `make` on the popup object first, so
// the layout's handlers may capture it.
BuiltWindow BuildWindow(engine::Transform* parent, const WindowLayout& layout,
                        const std::function<ZuvFramework::UI::UIPopupBase*(engine::Object*)>& make);

}  // namespace Tavrin::scene
