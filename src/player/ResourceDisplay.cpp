#include "player/ResourceDisplay.h"

#include "engine/World.h"
#include "ui/GameUIManager.h"

namespace Tavrin::ResourceDisplay {

namespace {
// The counters are set at start-up too, while the game screen (and the HUD under it) is still hidden.
GameUIManager* Hud() {
    if (GameUIManager* ui = GameUIManager::Instance()) return ui;
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    auto all = w->FindObjectsOfType<GameUIManager>(/*includeInactive=*/true);
    return all.empty() ? nullptr : all.front();
}
}  // namespace

void SetGold(int32_t v) {
    if (GameUIManager* ui = Hud()) ui->SetGoldUI(v);
}
void SetCash(int32_t v) {
    if (GameUIManager* ui = Hud()) ui->SetCashUI(v);
}
void SetManaStone(int32_t v) {
    if (GameUIManager* ui = Hud()) ui->SetManaStoneUI(v);
}
void SetCharacterCount(int32_t now, int32_t max) {
    if (GameUIManager* ui = Hud()) ui->SetCharacterCountUI(now, max);
}

}  // namespace Tavrin::ResourceDisplay
