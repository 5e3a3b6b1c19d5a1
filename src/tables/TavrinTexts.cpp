/*
 * Chooses display words for currencies, prices and artifact units. The public methods map an enum
 * value to a text key, and the shared Text helper looks that key up in the game-text table.
 * Nothing is cached here, so a later call asks the table again. A missing table is logged and
 * gives an empty string, which callers must be ready to show.
 */
#include "tables/TavrinTexts.h"

#include "engine/Log.h"
#include "tables/CSVGameTextTable.h"

namespace Tavrin {

namespace {
// Fetches the table instance on each call instead of holding a pointer, so the table may appear or
// go between calls.
std::string Text(StatusGameTextType t) {
    CSVGameTextTable* table = CSVGameTextTable::Instance();
    if (!table) {
        engine::Log::Error("TavrinTexts: the game-text table is not in the scene");
        return {};
    }
    return table->ReturnTextData(t);
}
}  // namespace

std::string TavrinTexts::ReturnItemType(StatusShopItem shop_item) const {
    switch (shop_item) {
        case StatusShopItem::Gold:
            return Text(StatusGameTextType::GOLD);
        case StatusShopItem::Jewel:
            return Text(StatusGameTextType::CASH);
        case StatusShopItem::ManaStone:
            return Text(StatusGameTextType::MANA_STONE);
        default:
            return {};
    }
}

std::string TavrinTexts::ReturnPurchaseItemType(StatusShopItem shop_item) const {
    switch (shop_item) {
        case StatusShopItem::Jewel:
            return Text(StatusGameTextType::CASH);
        case StatusShopItem::ManaStone:
            return Text(StatusGameTextType::MANA_STONE);
        default:
            return Text(StatusGameTextType::GOLD);
    }
}

std::string TavrinTexts::ReturnPurchaseItemType(StatusPriceType price_type) const {
    switch (price_type) {
        case StatusPriceType::ManaStone:
            return Text(StatusGameTextType::MANA_STONE);
        case StatusPriceType::Jewel:
            return Text(StatusGameTextType::CASH);
        default:
            return Text(StatusGameTextType::GOLD);
    }
}

std::string TavrinTexts::ReturnArtifactStatusType(StatusArtifactStatusType status_type) const {
    switch (status_type) {
        case StatusArtifactStatusType::Percent:
            // This unit comes from a member, so it needs no table and is unaffected by a failed
            // lookup.
            return artifact_status_type_percent;
        case StatusArtifactStatusType::Second:
            return Text(StatusGameTextType::STATUS_SECONDS);
        default:
            return Text(StatusGameTextType::STATUS_COUNT);
    }
}

}  // namespace Tavrin
