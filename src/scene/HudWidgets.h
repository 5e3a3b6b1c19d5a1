#pragma once
// Small builders for HUD and popup layouts. Positions are screen pixels of the 720x1280 reference
// (origin top-left, y down) and become UI positions of the created objects.
#include <string>

#include "engine/Object.h"
#include "tables/TableEnums.h"
#include "ui/NGUIExtensions.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin::scene::hud {

engine::Object* Obj(const std::string& name, engine::Transform* parent, bool active = true);
// An object placed at a screen point.
engine::Object* ObjAt(const std::string& name, engine::Transform* parent, float sx, float sy);
widgets::Panel* AddPanel(engine::Object* o, int depth);
widgets::UISprite* Sprite(engine::Transform* parent, const std::string& name, const std::string& path,
                          float sx, float sy, float w, float h, bool sliced = false, int depth = 0);
widgets::ColorRect* Rect(engine::Transform* parent, const std::string& name, float sx, float sy, float w,
                         float h, engine::Color c, int depth = 0);
widgets::Label* Text(engine::Transform* parent, const std::string& name, float sx, float sy, float w, float h,
                     int size, engine::Color c = engine::Color::white(), bool outline = true, int depth = 5);
// The label shows a game text in the selected language, relabelled when the language changes.
void BindText(widgets::Label* label, StatusGameTextType key);
// A skinned button: nine-sliced background with a pressed look, an optional icon and caption.
ZuvFramework::NGUI::NGUIButtonExtension* Button(engine::Transform* parent, const std::string& name, float sx,
                                                float sy, float w, float h, const std::string& skin,
                                                const std::string& icon = "", float iconSize = 0,
                                                int depth = 1);
// A caption inside a button (below the icon when there is one).
widgets::Label* Caption(ZuvFramework::NGUI::NGUIButtonExtension* b, StatusGameTextType key, float w, float h,
                        float dy, int size);
// A full-screen dimmer that swallows touches behind a popup.
void Blocker(engine::Transform* parent, float alpha = 0.6f);
// A tutorial pointer, made inactive: an arrow whose tip sits on the tweened point, pointing left at the
// hero beside it; the "Hand" child carries the TweenPosition (its from/to are set by the caller or the
// popup).
engine::Object* Pointer(engine::Transform* parent, const std::string& name, widgets::Tweener::Style style,
                        float duration);

}  // namespace Tavrin::scene::hud
