#pragma once
// The battlefield's templates, layouts, HUD layer and popups, and the driver's battle commands.
namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace Tavrin {
class PlayerObject;
}

namespace Tavrin::scene {

// game: the game screen root (after the HUD, popups, presentation and field are built).
void BuildBattle(engine::Transform* game);
// The hero template's battle pieces (range sensor, body, walking agent, rebirth clip).
void AddHeroBattleParts(engine::Object* root, PlayerObject* hero);
// Driver commands and dump sections of the battle (BattleDriver.cpp).
void RegisterBattleAutomation();

}  // namespace Tavrin::scene
