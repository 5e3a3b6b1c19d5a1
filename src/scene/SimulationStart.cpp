/*
 * Starts a headless game and taps through its title screen, so that the caller receives an engine
 * already in the home phase. The singletons, preferences and clock are set before the game is
 * made, because start-up loads the player record. A stage that fails returns null, which also
 * destroys the engine made so far.
 */
#include "scene/SimulationStart.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "framework/core/Singleton.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"

namespace Tavrin::scene {

std::unique_ptr<engine::Engine> MakeHomeForSimulation(uint64_t seed, engine::DateTime start) {
    // Nothing read by an earlier game (tables, texts) carries over into this one.
    ZuvFramework::SingletonResetters::ResetAll();
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::WallClock::SetNow(start);
    // A player past both tutorials: the simulator plays the game, not its lessons.
    engine::Prefs::Store().SetString("Data_Player_FrameWork_Zuv",
                                     R"({"is_tutorial":true,"is_battle_tutorial":true})");
    std::unique_ptr<engine::Engine> game = MakeHeadlessGame();
    if (!game->Start()) return nullptr;
    // Seeded after Start, so random draws made during start-up do not shift the sequence.
    engine::Random::InitState(seed);
    auto title = [] {
        engine::World* w = engine::World::Current();
        return w ? w->FindObjectOfType<TitleScene>() : nullptr;
    };
    // Gives up after 1200 frames. If the animation has still not ended, the tap below is ignored
    // and the Home check returns null.
    for (int i = 0; i < 1200 && !(title() && title()->end_title_animation); ++i) game->Frame();
    if (!title()) return nullptr;
    engine::Input::QueuePointerDown(0, {360, 640});
    // This frame lets the press be handled before the release is queued.
    game->Frame();
    engine::Input::QueuePointerUp(0, {360, 640});
    for (int i = 0; i < 30; ++i) game->Frame();
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->e_StatusPhase != StatusPhase::Home) return nullptr;
    return game;
}

}  // namespace Tavrin::scene
