#pragma once
// The sprite catalogues, the template manager, the field camera and the field background.
namespace engine {
class Transform;
}

namespace Tavrin::scene {

// game: the game screen root; the background shows only while it is active.
void BuildPresentation(engine::Transform* game);

}  // namespace Tavrin::scene
