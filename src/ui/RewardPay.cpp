/*
 * Pays a reward by one of two routes, never both: as pickups through GameManager, or straight into
 * the resources when there is no GameManager.
 */
#include "ui/RewardPay.h"

#include "player/GameResourceManager.h"
#include "roster/GameManager.h"
#include "ui/GameUIManager.h"

namespace Tavrin {

void PayReward(StatusPriceType currency, int32_t amount, int32_t count, int32_t per_object,
               engine::Vector3 from) {
    if (amount < 0) return;
    // Any currency other than Jewel and ManaStone is dropped as gold.
    StatusDropItemType kind = StatusDropItemType::Gold;
    if (currency == StatusPriceType::Jewel)
        kind = StatusDropItemType::Cash;
    else if (currency == StatusPriceType::ManaStone)
        kind = StatusDropItemType::ManaStone;
    if (GameManager* gm = GameManager::Instance()) {
        gm->CreateDropItemUI(kind, from, amount, count, per_object);
        return;
    }
    if (GameResourceManager* res = GameResourceManager::Instance(); res && amount > 0)
        res->AddResource(currency, amount);
}

}  // namespace Tavrin
