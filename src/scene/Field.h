#pragma once
// The home field: hero and merge-effect templates, the touch dispatcher and its overlay camera, the
// roster controls of the HUD, the roster popups and the driver's field commands and dumps.
namespace engine {
class Transform;
class Object;
}  // namespace engine

namespace Tavrin::scene {

// game: the game screen root (after the HUD, popups and presentation are built).
void BuildField(engine::Transform* game);

// Driver commands and dump sections of the field (FieldDriver.cpp).
void RegisterFieldAutomation();
// Popup layouts of the roster (FieldPopups.cpp), under the popups root.
void BuildRosterPopups(engine::Transform* popupsRoot);

}  // namespace Tavrin::scene
