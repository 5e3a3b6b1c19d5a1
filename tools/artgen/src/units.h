// Draws every unit look: heroes, monsters and bosses, in every direction and behaviour.
#pragma once

#include "image.h"
#include "tables.h"

namespace artgen {

enum class Dir { Front, Side, Back };
enum class Beh { Idle, Walk, Attack, Skill, AttackFX, SkillFX };

struct Frame {
    Image img;        // full canvas, not cropped
    int pivotX = 0;   // feet position in the canvas
    int pivotY = 0;
};

int frameCount(const Look& l, Beh b);
// Pixel scale a look is drawn at in the field (bosses are bigger).
float unitScale(const Look& l);
// One frame; scale overrides unitScale when > 0 (portraits).
Frame renderUnit(const Look& l, Dir d, Beh b, int frame, float scale = 0);

}  // namespace artgen
