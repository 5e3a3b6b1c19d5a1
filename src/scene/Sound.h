#pragma once
namespace engine {
class Transform;
}
namespace Tavrin::scene {
// The sound manager, the music player (on "BGM") and the effects player.
void BuildSound(engine::Transform* parent);
}  // namespace Tavrin::scene
