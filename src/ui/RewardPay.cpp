#include "ui/RewardPay.h"

#include "player/GameResourceManager.h"

namespace Tavrin {

void PayReward(StatusPriceType currency, int32_t amount, int32_t icons, engine::Vector3 from) {
    (void)icons;
    (void)from;
    GameResourceManager* res = GameResourceManager::Instance();
    if (!res || amount <= 0) return;
    res->AddResource(currency, amount);
}

}  // namespace Tavrin
