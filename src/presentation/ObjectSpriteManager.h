#pragma once
// The two markers over the heroes of the battle party.
#include "framework/core/Singleton.h"

namespace engine {
struct Sprite;
}

namespace Tavrin {

class ObjectSpriteManager : public ZuvFramework::SingletoneMonoClass<ObjectSpriteManager> {
public:
    const engine::Sprite* Spr_maker_normal() const { return spr_maker_normal; }
    const engine::Sprite* Spr_maker_special() const { return spr_maker_special; }

    const engine::Sprite* spr_maker_normal = nullptr;
    const engine::Sprite* spr_maker_special = nullptr;
};

}  // namespace Tavrin
