#pragma once
// The home HUD, its panels, the popups of the interface and their driver commands, built in code
// below the game screen.
namespace engine {
class Transform;
}

namespace Tavrin::scene {

void BuildHudAndPopups(engine::Transform* gameRoot);
// The driver's `press` (TouchDriver.cpp).
void RegisterTouchAutomation();

}  // namespace Tavrin::scene
