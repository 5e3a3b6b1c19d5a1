// Payouts until the flying pickups are in the build: the amount is paid at once, so nothing is lost.
#include "player/GameResourceManager.h"
#include "roster/GameManager.h"
#include "ui/GameUIManager.h"

namespace Tavrin {

namespace {
void Pay(StatusDropItemType kind, int32_t origin) {
    auto* res = GameResourceManager::Instance();
    if (!res || origin <= 0) return;
    switch (kind) {
        case StatusDropItemType::Gold: res->AddGoldDirectely(origin); break;
        case StatusDropItemType::Cash: res->AddCashDirectely(origin); break;
        case StatusDropItemType::ManaStone: res->AddManaStoneDirectely(origin); break;
    }
}
}  // namespace

void GameManager::CreateDropItem(StatusDropItemType kind, engine::Vector3, int32_t origin, int32_t count, int32_t per) {
    Pay(kind, count * per > origin ? count * per : origin);
}
void GameManager::CreateDropItemUI(StatusDropItemType kind, engine::Vector3, int32_t origin, int32_t, int32_t) {
    Pay(kind, origin);
}

}  // namespace Tavrin
