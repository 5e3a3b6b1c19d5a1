#pragma once
// Coming back to the game: draws, leaving gold, quests and missions, dictionary, settings, services.
#include "engine/Object.h"

namespace Tavrin {
class GameUIManager;
}

namespace Tavrin::scene {

// The quest manager and the game-services bridge (before the start-up sequence runs).
void BuildComebackManagers();
// The two draw buttons (in the lower-left grid) and the leaving coin.
void BuildComebackHud(engine::Transform* homeUi, engine::Transform* leftBottom, GameUIManager* ui);
void BuildComebackPopups(engine::Transform* popupsRoot);
// Driver commands and dump sections (ComebackDriver.cpp).
void RegisterComebackDriver();

}  // namespace Tavrin::scene
