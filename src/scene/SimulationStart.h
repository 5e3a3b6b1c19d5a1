#pragma once
// A headless game started for the balancing simulator (tools/balance, its test and benchmark): a new
// player with both tutorials done, past the title, at home.
#include <cstdint>
#include <memory>

#include "engine/WallClock.h"

namespace engine {
class Engine;
}

namespace Tavrin::scene {

// Player record in memory, the virtual wall clock at `start`, the random source seeded with `seed`.
// Null when the game does not reach its home screen.
std::unique_ptr<engine::Engine> MakeHomeForSimulation(uint64_t seed, engine::DateTime start);

}  // namespace Tavrin::scene
