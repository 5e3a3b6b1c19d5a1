#pragma once
// Windows as data: a list row, a panel or a popup is declared as a table of named parts (kind, place,
// size, look, game text) and built by one function, instead of a page of widget calls each.
//
//   static const layout::Part kRow[] = {
//       {layout::Kind::Sliced, "Back", "", 0, 0, 640, 146, "UI/Skin/panel_light", 0},
//       {layout::Kind::Button, "UpgradeButton", "", 230, -30, 150, 70, "UI/Skin/button_green", 3},
//       {layout::Kind::Text, "Caption", "UpgradeButton", 0, -14, 140, 26, "", 5, 20, kWhite,
//        StatusGameTextType::CHAR_NORMAL_UPGRADE},
//   };
//   layout::Built b = layout::Build(row->transform(), kRow);
//   b.Get<NGUIButtonExtension>("UpgradeButton");
//
// Places are local offsets in reference pixels from the parent part's centre (the root's for
// parent ""), x right and y down, as on the screen.
#include <map>
#include <optional>
#include <span>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "tables/TableEnums.h"
#include "widgets/Label.h"

namespace Tavrin::scene::layout {

enum class Kind {
    Node,     // an empty placement node
    Sprite,   // a simple sprite
    Sliced,   // a nine-sliced sprite
    Rect,     // a flat colour rectangle
    Text,     // a label
    Button,   // a skinned button (collider, pressed look, click sound)
    Blocker,  // a rectangle that takes the touches over what lies below
};

struct Part {
    Kind kind = Kind::Node;
    const char* name = "";
    const char* parent = "";
    float x = 0, y = 0, w = 0, h = 0;
    const char* look = "";  // sprite path, button skin
    int depth = 0;
    int font = 0;  // text size
    engine::Color color = engine::Color::white();
    std::optional<StatusGameTextType> text{};  // a game text in the selected language
    widgets::Label::Alignment align = widgets::Label::Alignment::Center;
    bool outline = false;
};

// Parts by name; a name used under several parents is found as "Parent/Name" (the bare name finds the first).
struct Built {
    std::map<std::string, engine::Object*> objects;
    engine::Object* operator[](const std::string& name) const;
    template <class T>
    T* Get(const std::string& name) const {
        engine::Object* o = (*this)[name];
        return o ? o->GetComponent<T>() : nullptr;
    }
};

Built Build(engine::Transform* root, std::span<const Part> parts);

}  // namespace Tavrin::scene::layout
