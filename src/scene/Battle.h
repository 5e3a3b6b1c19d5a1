#pragma once
// The battlefield's templates, layouts, HUD layer and popups, and the driver's battle commands.
namespace engine {
class Animator;
class Object;
class Transform;
}  // namespace engine

namespace Tavrin {
class BossObject;
class GamePrefabManager;
class PlayerObject;
}  // namespace Tavrin

namespace Tavrin::scene {

// game: the game screen root (after the HUD, popups, presentation and field are built).
void BuildBattle(engine::Transform* game);
// The hero template's battle pieces (range sensor, body, walking agent, rebirth clip).
void AddHeroBattleParts(engine::Object* root, PlayerObject* hero);
// Bosses (BossBuild.cpp): the boss template's state animator with its clips, the heroes' clips that
// bosses play on them, and one behaviour template per raid from assets/_Data/Json/BossAI/.
void AddBossParts(engine::Object* root, BossObject* boss);
void AddHeroBossClips(engine::Animator* an, PlayerObject* hero);
void BuildBossAITemplates(engine::Transform* templates, GamePrefabManager* prefabs);
// Driver commands and dump sections of raids (BossDriver.cpp).
void RegisterBossAutomation();
// Driver commands and dump sections of the battle (BattleDriver.cpp).
void RegisterBattleAutomation();

}  // namespace Tavrin::scene
