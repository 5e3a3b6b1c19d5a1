#pragma once
// Text helpers over the game-text table for currencies and artifact units.
#include <string>

#include "framework/core/Singleton.h"
#include "tables/TableEnums.h"

namespace Tavrin {

class TavrinTexts : public ZuvFramework::SingletoneNoneMonoClass<TavrinTexts> {
public:
    std::string artifact_status_type_percent = "%";

    // GOLD, CASH or MANA_STONE text; the empty text for anything else.
    std::string ReturnItemType(StatusShopItem shop_item) const;
    // The same, with the GOLD text for anything else.
    std::string ReturnPurchaseItemType(StatusShopItem shop_item) const;
    std::string ReturnPurchaseItemType(StatusPriceType price_type) const;
    // "%" for Percent, the STATUS_SECONDS text for Second, the STATUS_COUNT text otherwise.
    std::string ReturnArtifactStatusType(StatusArtifactStatusType status_type) const;
    void SetTexts() {}
};

}  // namespace Tavrin
