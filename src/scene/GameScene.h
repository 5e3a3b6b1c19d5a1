#pragma once
// Builds the one game scene: screens, managers, table holders, templates, HUD and popups.
#include <memory>

namespace engine {
class World;
class Engine;
}  // namespace engine

namespace Tavrin::scene {

struct SceneOptions {
    bool headless = false;
};

// Called between World::BeginBuild and World::EndBuild.
void BuildScene(engine::World& world, const SceneOptions& options);

// The whole game on the headless backend, not started yet (tests and benchmarks).
std::unique_ptr<engine::Engine> MakeHeadlessGame();

}  // namespace Tavrin::scene
