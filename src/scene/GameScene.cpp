#include "scene/GameScene.h"

#include "engine/Object.h"
#include "engine/World.h"

namespace Tavrin::scene {

void BuildScene(engine::World& world, const SceneOptions& options) {
    // Filled in by the framework: screen roots, managers and everything below them.
    (void)world;
    (void)options;
}

}  // namespace Tavrin::scene
