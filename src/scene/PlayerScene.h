#pragma once
// The player record and economy in the scene: their manager objects, the tap effect templates, the
// launch-time record seed, the one-time save notice and the driver's dump sections.
namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace Tavrin::scene {

struct PlayerManagers {
    engine::Object* playerStatus = nullptr;
    engine::Object* gameResource = nullptr;
};

// Call between BeginBuild and EndBuild, before the start-up sequence is created.
PlayerManagers BuildPlayerManagers(engine::Transform* parent = nullptr);

// The three tap effect templates: 0 yellow (attack), 1 blue (attack speed), 2 green (shield).
engine::Object* BuildTapParticleTemplate(int index, engine::Transform* parent);

}  // namespace Tavrin::scene
