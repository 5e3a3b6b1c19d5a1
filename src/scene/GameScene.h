#pragma once
// Builds the one game scene: screens, managers, table holders, templates, HUD and popups.
namespace engine {
class World;
}

namespace Tavrin::scene {

struct SceneOptions {
    bool headless = false;
};

// Called between World::BeginBuild and World::EndBuild.
void BuildScene(engine::World& world, const SceneOptions& options);

}  // namespace Tavrin::scene
