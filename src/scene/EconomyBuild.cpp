// Spending at home: builds the pickups, the upgrade, equipment, artifact and shop panels and their
// popups, and registers their driver controls and dump keys.
#include "scene/Economy.h"

namespace Tavrin::scene {

void BuildEconomy(engine::Transform* game) {
    (void)game;
    BuildPickups();
}

}  // namespace Tavrin::scene
