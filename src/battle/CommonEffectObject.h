/*
 * Declares the pooled object that shows one such effect and holds the pictures for its kinds.
 * SetUp picks the frames by kind and plays them once, and the animation's end event calls
 * EndAnimation, which pools the object.
 */
#pragma once
// One-shot frame effects (heal, summon, fallen units, slime change), and the kinds that choose them.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "framework/core/EnumReflection.h"
#include "framework/pool/PooledObjectBase.h"
#include "presentation/SpriteAnimation.h"

namespace Tavrin {

TAVRIN_ENUM(StatusCommonEffectType, None = 0, Heal = 1, Summon = 2, Dead_Hero = 3, Dead_Monster = 4,
            ChangeSlime = 5)

struct SummonEffectData {
    SpriteList list_spr_summon;
};

class CommonEffectObject : public ZuvFramework::PooledObjectBase {
public:
    SpriteAnimation* com_SpriteAnimation = nullptr;  // scene
    SpriteList list_spr_heal;
    std::vector<SummonEffectData> list_SummonEffectData;
    const engine::Sprite* spr_dead_hero = nullptr;
    SpriteList list_spr_dead_monster;
    SpriteList list_spr_slime_change;
    StatusCommonEffectType e_StatusCommonEffectType = StatusCommonEffectType::None;

    // `summon_value` matters for Summon alone, as the index into list_SummonEffectData.
    void SetUp(StatusCommonEffectType kind, bool is_front, engine::Color colour, int32_t summon_value);
    void EndAnimation();
};

}  // namespace Tavrin
