/*
 * Turns calls from game code and button taps into widget updates, panel switches, popups and
 * GameManager requests. Widget pointers are tested before use, so a scene that lacks one just
 * skips that update. Two pieces of state need care: now_opened_panel, which decides what a bottom
 * button does, and the blink timer, which runs by method name and flips the markers in
 * list_new_notify. The timer is cancelled, or checked with IsInvoking, before it is started, so
 * two never run together. Showing the home layer restarts it and hiding that layer stops it.
 */
#include "ui/GameUIManager.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "player/PurchaseInfo.h"
#include "roster/GameManager.h"
#include "roster/GameRayManager.h"
#include "roster/RosterCommon.h"
#include "roster/RosterTimers.h"
#include "tables/ValueData.h"
#include "ui/PopupManager.h"
#include "ui/UIAlerts.h"
#include "ui/UIBattleGage.h"
#include "ui/UILeavingCoin.h"
#include "ui/UIPanels.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

GameUIManager::GameUIManager() {
    // InvokeRepeating names its target by string, so this registered name has to equal
    // toggle_method_name or the blink timer would not reach the handler.
    RegisterMessage("ToggleNewNotify", [this] { ToggleNewNotify(); });
}

// The desktop build keeps the test button (it is hidden only on phones).
void GameUIManager::Awake() {}

// ---- display ----

void GameUIManager::SetGoldUI(int32_t n) {
    if (lb_gold) lb_gold->SetText(std::to_string(n));
}
void GameUIManager::SetCashUI(int32_t n) {
    if (lb_jewel) lb_jewel->SetText(std::to_string(n));
}
void GameUIManager::SetManaStoneUI(int32_t n) {
    if (lb_mana_stone) lb_mana_stone->SetText(std::to_string(n));
}
// Values 12 and 30 give the text 12/30; both are shown as passed, with no clamping.
void GameUIManager::SetCharacterCountUI(int32_t now, int32_t max) {
    if (lb_player_character_count) lb_player_character_count->SetText(fmt::format("{0}/{1}", now, max));
}
void GameUIManager::SetDefenceModeRemainTime(const std::string& text) {
    if (lb_remain_time) lb_remain_time->SetText(text);
}

// Hides or shows the home layer through alpha and colliders; the panel objects themselves are not
// deactivated. Hiding twice in a row adds no duplicates, because colliders still disabled from the
// first pass are skipped.
void GameUIManager::SetBaseUI(bool active) {
    // Faded out is also out of reach: the home controls must not answer taps during a battle. Only the
    // touch areas switched off here are switched on again (a control may refuse touches of its own).
    static std::vector<engine::Ref<widgets::BoxCollider>> s_switched_off;
    if (active) {
        for (auto& c : s_switched_off)
            if (c) c->SetEnabled(true);
        // Emptied after the restore, so a second show in a row cannot switch on a control that has
        // disabled itself in the meantime.
        s_switched_off.clear();
    }
    for (auto* p : arr_panel_base_ui) {
        if (!p) continue;
        p->alpha = active ? 1.f : 0.f;
        if (active) continue;
        for (auto* c : p->gameObject()->GetComponentsInChildren<widgets::BoxCollider>(true))
            if (c->enabled()) {
                c->SetEnabled(false);
                s_switched_off.emplace_back(c);
            }
    }
    // Needed in both directions: hiding must stop the blink, and showing must drop any running
    // timer before StartBlink adds one.
    CancelInvoke(toggle_method_name);
    if (active) StartBlink();
}

void GameUIManager::SetBattleUI(bool active) {
    if (obj_battle) obj_battle->SetActive(active);
}

// Rewinding first makes a repeated call start the animation over instead of carrying on from
// wherever the last one stood.
void GameUIManager::Bounce(widgets::TweenScale* t) {
    if (!t) return;
    t->ResetToBeginning();
    t->PlayForward();
}
void GameUIManager::TwinGoldIcon() {
    Bounce(twsca_gold);
}
void GameUIManager::TwinCashIcon() {
    Bounce(twsca_jewel);
}
void GameUIManager::TwinManaStoneIcon() {
    Bounce(twsca_mana_stone);
}

// Gives the position a drop flies to: the icon beside the counter when is_ui is set, otherwise the
// separate target transform for that kind. An unset target or a kind outside the three cases
// leaves t null and yields the zero vector, so callers get no sign that the target was absent.
engine::Vector3 GameUIManager::ReturnDropObjectTarget(bool is_ui, StatusDropItemType kind) const {
    const engine::Transform* t = nullptr;
    switch (kind) {
        case StatusDropItemType::Gold:
            t = is_ui ? (twsca_gold ? twsca_gold->transform() : nullptr) : t_target_drop_item_gold;
            break;
        case StatusDropItemType::Cash:
            t = is_ui ? (twsca_jewel ? twsca_jewel->transform() : nullptr) : t_target_drop_item_cash;
            break;
        case StatusDropItemType::ManaStone:
            t = is_ui ? (twsca_mana_stone ? twsca_mana_stone->transform() : nullptr)
                      : t_target_drop_item_mana_stone;
            break;
    }
    return t ? t->position() : engine::Vector3::zero();
}

void GameUIManager::SetQuestNotify(bool on) {
    if (quest_UINewObject) quest_UINewObject->ActiveNotify(on);
}
void GameUIManager::SetMissionNotify(bool on) {
    if (mission_UINewObject) mission_UINewObject->ActiveNotify(on);
}
void GameUIManager::SetNormalGachaNotify(bool on) {
    if (normal_gacha_UINewObject) normal_gacha_UINewObject->ActiveNotify(on);
}
void GameUIManager::SetPremiumGachaNotify(bool on) {
    if (premium_gacha_UINewObject) premium_gacha_UINewObject->ActiveNotify(on);
}

void GameUIManager::CheckLeavingUI(bool is_leaving) {
    if (com_UILeavingCoin) com_UILeavingCoin->LeavingGoldRate(is_leaving);
}
// Restarts the creation countdown only if it was held in its waiting state. Clearing the flag
// makes further calls do nothing, so a countdown already running is not set back.
void GameUIManager::CheckCreatePlayerCharacter() {
    UICreatePlayerTimeChecker* t = com_UICreatePlayerTimeChecker;
    if (t && t->is_wait_decrease) {
        t->is_wait_decrease = false;
        t->ResetCheckTime();
    }
}

// Runs each panel's opening hook without going through OpenPanel. Since now_opened_panel is left
// alone, IsInPanel does not count these panels as open.
void GameUIManager::PreLoadPanelDatas() {
    for (auto* p : arr_UIPanelBase)
        if (p) p->OnOpenPanel();
    OnPremiumGachaUI();
}

void GameUIManager::OnPremiumGachaUI() {
    if (obj_premium_gacha) obj_premium_gacha->SetActive(true);
    // Laid out after the button object is switched on, so the grid can take it into account.
    if (grid_leftbottom_ui) grid_leftbottom_ui->Reposition();
}

// The battle gauge arrives with the touch buffs.
void GameUIManager::AddGageValue() {
    if (com_UIBattleGage) com_UIBattleGage->AddGage(GameValueData().add_gage_value);
}
// Scales added_damage by the gauge as a percentage: a gauge of 50 with added_damage 2 gives 50 *
// 0.01 * 2 = 1. Without a gauge the added rate is 0.
float GameUIManager::ReturnDamageRate() const {
    if (!com_UIBattleGage) return 0.f;
    return com_UIBattleGage->Gage_value() * 0.01f * GameValueData().added_damage;
}

// A bottom panel and a popup both count, so closing the panel alone does not make this false while
// a popup is still up.
bool GameUIManager::IsInPanel() const {
    if (now_opened_panel != -1) return true;
    auto* pm = PopupManager::Instance();
    return pm && pm->ReturnOpenedPopop() != nullptr;
}

// ---- blinking markers ----

void GameUIManager::StartBlink() {
    // The first tick comes at once and flips this to true, so each restart begins with the markers
    // in their on state; after that they flip every half second. Callers must make sure no timer
    // is already running.
    is_toggle_state = false;
    InvokeRepeating(toggle_method_name, 0.f, 0.5f);
}

void GameUIManager::AddNewNotify(UINewObject* marker) {
    // Null and already listed markers are dropped here, so one marker is not toggled twice in a
    // tick.
    if (!marker || std::find(list_new_notify.begin(), list_new_notify.end(), marker) != list_new_notify.end())
        return;
    list_new_notify.push_back(marker);
    GameManager* gm = GameManager::Instance();
    // Outside the home phase the marker is only stored and blinking stays off; SetBaseUI(true)
    // starts it later. With no GameManager the phase cannot be tested and blinking starts.
    if (gm && gm->e_StatusPhase != StatusPhase::Home)
        CancelInvoke(toggle_method_name);
    else if (!IsInvoking(toggle_method_name))
        StartBlink();
}

void GameUIManager::RemoveNewNotify(UINewObject* marker) {
    std::erase(list_new_notify, marker);
    // Removing a marker that is not listed changes nothing, but an empty list still stops the
    // timer.
    if (list_new_notify.empty()) CancelInvoke(toggle_method_name);
}

// Puts all markers back in step by starting the cycle from its first tick.
void GameUIManager::ResetNewNotify() {
    CancelInvoke(toggle_method_name);
    StartBlink();
}

void GameUIManager::ToggleNewNotify() {
    is_toggle_state = !is_toggle_state;
    // The loop walks a copy, so a marker whose ToggleNotify adds or removes entries does not
    // invalidate the iteration.
    auto markers = list_new_notify;
    for (auto* m : markers)
        if (m) m->ToggleNotify(is_toggle_state);
}

// ---- buttons ----

// Creation, auto-combine, sorting, the dungeon entries, the artifact draw, the battle exit and the
// locker arrive with their features; their buttons stay hidden until then.
void GameUIManager::OnClickCreatePlayer() {
    if (GameManager* gm = GameManager::Instance()) gm->CreatePlayer();
}
void GameUIManager::OnClickAutoUpgrade() {
    if (GameManager* gm = GameManager::Instance()) gm->AutoUpgradePlayer();
}
void GameUIManager::OnClickSortPlayer() {
    if (GameManager* gm = GameManager::Instance()) gm->SortCharacters();
}

void GameUIManager::OnClickEnterDungeon() {
    GameManager* gm = GameManager::Instance();
    // A team that cannot fight gets an alert instead of the popup. Without a GameManager this test
    // is skipped and the popup may still open.
    if (gm && !gm->Is_battle_able()) {
        gm->CreateAlertTextObjectUI(StatusAlertType::Normal,
                                    roster::GameText(StatusGameTextType::FIELD_CHARACTER_EMPTY));
        return;
    }
    auto* pm = PopupManager::Instance();
    if (pm && pm->HasPopup(StatusPopup::DungeonInfoPopup)) pm->OpenPopup(StatusPopup::DungeonInfoPopup);
}
void GameUIManager::OnClickEnterBossDungeon() {
    GameManager* gm = GameManager::Instance();
    if (gm && !gm->Is_battle_able()) {
        gm->CreateAlertTextObjectUI(StatusAlertType::Normal,
                                    roster::GameText(StatusGameTextType::FIELD_CHARACTER_EMPTY));
        return;
    }
    auto* pm = PopupManager::Instance();
    if (pm && pm->HasPopup(StatusPopup::BossDungeonInfoPopup))
        pm->OpenPopup(StatusPopup::BossDungeonInfoPopup);
}
// The draw button is shown only once the artifact draw popup is in the scene.
void GameUIManager::OnClickArtifactGacha() {
    auto* pm = PopupManager::Instance();
    if (pm && pm->HasPopup(StatusPopup::ArtifactGachaPopup))
        pm->OpenPopup(StatusPopup::ArtifactGachaPopup, PurchaseInfo(StatusPriceType::Jewel, 150));
}

// Keeps at most one bottom panel open. From -1, tapping 2 opens panel 2; tapping 3 then closes 2
// and opens 3; tapping 3 again closes it and returns to -1. An index outside the array is ignored
// before any state changes.
void GameUIManager::OnClickBottomButton(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(arr_UIPanelBase.size())) return;
    if (n != now_opened_panel) {
        if (now_opened_panel != -1 && arr_UIPanelBase[static_cast<size_t>(now_opened_panel)])
            arr_UIPanelBase[static_cast<size_t>(now_opened_panel)]->ClosePanel();
        // Set before OpenPanel runs, so code called from there already sees the new index.
        now_opened_panel = n;
        if (obj_panel_sub) obj_panel_sub->SetActive(true);
        if (auto* p = arr_UIPanelBase[static_cast<size_t>(n)]) p->OpenPanel();
    } else {
        if (obj_panel_sub) obj_panel_sub->SetActive(false);
        if (auto* p = arr_UIPanelBase[static_cast<size_t>(n)]) p->ClosePanel();
        now_opened_panel = -1;
    }
}

// Can be called with nothing open: the range test skips ClosePanel for -1, and the state simply
// stays closed.
void GameUIManager::OnClickBackButton() {
    if (obj_panel_sub) obj_panel_sub->SetActive(false);
    if (now_opened_panel >= 0 && now_opened_panel < static_cast<int32_t>(arr_UIPanelBase.size()))
        if (auto* p = arr_UIPanelBase[static_cast<size_t>(now_opened_panel)]) p->ClosePanel();
    now_opened_panel = -1;
}

void GameUIManager::OnClickExitToHome() {
    if (GameManager* gm = GameManager::Instance()) gm->ExitToHome();
}

void GameUIManager::OnClickLocker() {
    auto* pm = PopupManager::Instance();
    if (pm && pm->HasPopup(StatusPopup::LockerPopup)) pm->OpenPopup(StatusPopup::LockerPopup);
}

// Acts only while a character is being dragged; at other times the call has no effect.
void GameUIManager::OnDragOutLocker() {
    GameRayManager* ray = GameRayManager::Instance();
    if (ray && ray->dragged_CharacterObject()) ray->OnDragToLocker();
}

}  // namespace Tavrin
