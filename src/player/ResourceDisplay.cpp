#include "player/ResourceDisplay.h"

#include "ui/GameUIManager.h"

namespace Tavrin::ResourceDisplay {

void SetGold(int32_t v) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetGoldUI(v);
}
void SetCash(int32_t v) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetCashUI(v);
}
void SetManaStone(int32_t v) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetManaStoneUI(v);
}
void SetCharacterCount(int32_t now, int32_t max) {
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetCharacterCountUI(now, max);
}

}  // namespace Tavrin::ResourceDisplay
