/*
 * Empty definitions that satisfy the linker and add nothing to the atlas.
 */
#include "generate.h"
namespace artgen {
void addProps(Atlas&, const Tables&) {}
void addUiSkin(Atlas&) {}
void addBackdrops(Atlas&, const Tables&) {}
}
