#pragma once
// Changes the field's background picture by name.
#include <string>
#include <unordered_map>

#include "framework/core/Singleton.h"
#include "presentation/SpriteAnimation.h"

namespace widgets {
class UI2DSprite;
}

namespace Tavrin {

class MapSpriteManager : public ZuvFramework::SingletoneMonoClass<MapSpriteManager> {
public:
    // Shows the first background whose name contains res_name ("StartBG" at home); nothing when none.
    void ReturnMapSprite(const std::string& res_name);

    SpriteList list_spr_map_texture;
    widgets::UI2DSprite* spr_map = nullptr;
    std::unordered_map<std::string, const engine::Sprite*> dic_map_texture;
};

}  // namespace Tavrin
