#pragma once
// Spending at home: the flying pickups, the hero upgrade, equipment, artifact and shop panels, the
// artifact draw and the mail box, with their driver controls and dump keys.
namespace engine {
class Transform;
}

namespace Tavrin::scene {

// game: the game screen root (after the HUD, its popups and the presentation are built).
void BuildEconomy(engine::Transform* game);

// The pickup templates and their dump key (PickupsBuild.cpp).
void BuildPickups();

}  // namespace Tavrin::scene
