/*
 * Maps a price type to its currency icon; Gold, Money and unlisted values share the gold sprite
 * through the default branch.
 */
#include "tables/TavrinGameConstants.h"

namespace Tavrin {

std::string TavrinGameConstants::ReturnSpriteResourcesName(StatusPriceType price_type) {
    switch (price_type) {
        case StatusPriceType::Jewel:
            return spr_name_jewel;
        case StatusPriceType::ManaStone:
            return spr_name_mana_stone;
        default:
            return spr_name_gold;
    }
}

}  // namespace Tavrin
