#pragma once
// The raid list and the HUD's raid button.
namespace engine {
class Transform;
}

namespace Tavrin::scene {

// Builds the raid list popup under the popups root of `game`, its row template, and shows the
// HUD's raid button. Call after the HUD and the presentation managers exist.
void BuildRaidList(engine::Transform* game);

}  // namespace Tavrin::scene
