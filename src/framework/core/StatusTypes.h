#pragma once
// The screen shown, the phase of play and the kind of stage: shared by the start-up classes, the
// game manager and everything that reacts to them.
#include "framework/core/EnumReflection.h"

namespace Tavrin {

TAVRIN_ENUM(StatusScene, Intro = 0, Title = 1, Game = 2)
TAVRIN_ENUM(StatusPhase, Title = 0, Home = 1, Battle = 2, BossBattle = 3)
TAVRIN_ENUM(StatusStageType, Boss = 0, Normal = 1, Defence = 2)

}  // namespace Tavrin
