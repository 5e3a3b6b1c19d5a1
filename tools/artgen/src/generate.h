// The generators of each sprite family; each adds its sprites to the atlas under their resource paths.
#pragma once

#include "atlas.h"
#include "tables.h"

namespace artgen {

void addUnits(Atlas& a, const Tables& t);     // Character/..., UI/Character/...
void addProps(Atlas& a, const Tables& t);     // Bullet/, Effect/, Object/, Marker/, UI/Icon, UI/Buff, UI/Shop, ...
void addUiSkin(Atlas& a);                     // UI/Skin/...
void addBackdrops(Atlas& a, const Tables& t); // Map/..., Title/..., Logo/...
// Every look's front idle frame 1 and side walk frame 1 in a labelled grid.
Image contactSheet(const Atlas& a, const Tables& t);
// Every frame of every set of one look, enlarged (for reviewing animation).
Image frameStrip(const Atlas& a, const Tables& t, const std::string& name);

}  // namespace artgen
