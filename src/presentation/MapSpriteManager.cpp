/*
 * Picks the field's background by substring match and remembers each answer by the requested name.
 */
#include "presentation/MapSpriteManager.h"

#include "engine/Render.h"
#include "widgets/Widget.h"

namespace Tavrin {

void MapSpriteManager::ReturnMapSprite(const std::string& res_name) {
    auto it = dic_map_texture.find(res_name);
    if (it == dic_map_texture.end()) {
        const engine::Sprite* found = nullptr;
        for (const engine::Sprite* s : list_spr_map_texture)
            if (s && s->name.find(res_name) != std::string::npos) {
                found = s;
                break;
            }
        // A miss is stored as null too, so the list must be filled before a name is first
        // requested.
        it = dic_map_texture.emplace(res_name, found).first;
    }
    if (spr_map) spr_map->SetPicture(it->second);
}

}  // namespace Tavrin
