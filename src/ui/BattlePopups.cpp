/*
 * Runs the popups around a dungeon fight. DungeonPopup builds its rows once and sets them up again
 * on each opening; a row's click starts the fight at its first floor and closes the list.
 * GameResultPopup takes its data in SetPopup, which also pays out the reward, then OnOpenPopup
 * starts a one-second countdown that goes home unless the exit button does so first. SetPopup has
 * to come before OnOpenPopup, since it resets the counter the countdown uses. BattleExitPopup
 * hands the yes or no answer to a stored callback.
 */
#include "ui/BattlePopups.h"

#include <cmath>

#include "battle/BattleFormat.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVDungeonTable.h"
#include "tables/CSVMonsterTable.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

// ---- dungeon list ----

void DungeonPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    auto* prefabs = GamePrefabManager::Instance();
    // The flag is set only when both the prefabs and the grid are there, so an opening without
    // them leaves the rows to be built by a later one.
    if (!is_created && prefabs && grid_panel) {
        is_created = true;
        for (int32_t i = 0; i < kRows; ++i) {
            UIDungeonPanel* row = prefabs->ReturnUIDungeonPanel(grid_panel->transform());
            if (!row) break;
            char name[32];
            std::snprintf(name, sizeof name, "DungeonRow_%d", i);
            row->gameObject()->name = name;
            list_UIDungeonPanel.push_back(row);
        }
        // Goes over the rows really made, which can be fewer than kRows when the prefab manager
        // returned null.
        for (size_t i = 0; i < list_UIDungeonPanel.size(); ++i)
            list_UIDungeonPanel[i]->Setup(this, static_cast<int32_t>(i));
        grid_panel->Reposition();
        return;
    }
    for (size_t i = 0; i < list_UIDungeonPanel.size(); ++i)
        list_UIDungeonPanel[i]->Setup(this, static_cast<int32_t>(i));
}

// Row i covers ten floors. Row 2 reads dungeon entry 20, is labelled 21-30 and averages the attack
// of monsters 20 and 30. Everything but the row's index is fetched anew, so repeated calls are
// fine.
void UIDungeonPanel::Setup(DungeonPopup* popup, int32_t i) {
    com_DungeonPopup = popup;
    my_idx = i;
    auto* dungeon = CSVDungeonTable::Instance();
    const auto* rows = dungeon ? &dungeon->List_DungeonInfo() : nullptr;
    const size_t at = static_cast<size_t>(i) * 10;  // a negative row lands past the end
    my_DungeonInfo = rows && at < rows->size() ? &(*rows)[at] : nullptr;
    auto* res = CSVCharacterResourcesTable::Instance();
    auto* cat = CharacterSpriteManager::Instance();
    auto picture = [&](widgets::UI2DSprite* pic, int32_t res_id) {
        if (!pic) return;
        // The sprite stays null when a table, the catalogue or the resource name is missing, and
        // that null is still set, so a reused row does not keep an older picture.
        const engine::Sprite* s = nullptr;
        if (res && cat) {
            const std::string name = res->ReturnResNameByResID(res_id);
            if (!name.empty()) s = cat->ReturnUICharacter(name);
        }
        pic->SetPicture(s);
        pic->useMask = false;  // the whole picture
    };
    if (my_DungeonInfo) {
        picture(ui2ds_monster_0, my_DungeonInfo->monster_id_0);
        picture(ui2ds_monster_1, my_DungeonInfo->monster_id_1);
    }
    if (lb_floor)
        lb_floor->SetText(
            roster::FormatText("{0}-{1} {2}", {std::to_string(10 * i + 1), std::to_string(10 * i + 10),
                                               roster::GameText(StatusGameTextType::FLOOR)}));
    if (lb_atk) {
        auto* monsters = CSVMonsterTable::Instance();
        const MonsterInfo* a = monsters ? monsters->ReturnMonsterInfo(10 * i) : nullptr;
        const MonsterInfo* b = monsters ? monsters->ReturnMonsterInfo(10 * i + 10) : nullptr;
        const float sum = (a ? a->atk : 0.f) + (b ? b->atk : 0.f);
        // A missing monster counts as 0 in the mean. In the default rounding mode halves go to the
        // even number: a sum of 25 gives 12.5 and shows 12, while 27 gives 13.5 and shows 14.
        const long long mean = static_cast<long long>(std::nearbyint(static_cast<double>(sum * 0.5f)));
        lb_atk->SetText(roster::FormatText(
            "{1}: {0}", {std::to_string(mean), roster::GameText(StatusGameTextType::ATTACK)}));
    }
    is_enterable = true;
    if (obj_lock) obj_lock->SetActive(false);
    if (uispr_enterable)
        uispr_enterable->SetSpriteName(is_enterable ? "UI/Dungeon/ui_dungeon_enterable"
                                                    : "UI/Dungeon/ui_dungeon_not_enterable");
    is_inited = true;
}

void UIDungeonPanel::OnClickEnter() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Checked before anything changes: a refused click shows the alert and leaves the list open.
    if (!gm->Is_battle_able()) {
        gm->CreateAlertTextObjectUI(StatusAlertType::Normal,
                                    roster::GameText(StatusGameTextType::FIELD_CHARACTER_EMPTY));
        return;
    }
    gm->EnterBattleStatus();
    // Floors are passed counted from 0, so row 2 starts at 20, which its label shows as 21.
    gm->BattleStart(10 * my_idx);
    if (com_DungeonPopup) com_DungeonPopup->ClosePopup();
}

// ---- result ----

void GameResultPopup::SetPopup(std::shared_ptr<GameResultInfo> info) {
    // A null result is replaced by a default one, so the code below can read it without further
    // checks.
    my_GameResultInfo = info ? std::move(info) : std::make_shared<GameResultInfo>();
    const GameResultInfo& r = *my_GameResultInfo;
    if (obj_clear) obj_clear->SetActive(r.is_clear);
    if (obj_failed) obj_failed->SetActive(!r.is_clear);
    for (widgets::TweenScale* t : r.is_clear ? arr_twsca_clear : arr_twsca_failed) {
        if (!t) continue;
        // Rewound first because the popup is reused; a tween left at its end by an earlier result
        // would have nothing to play.
        t->ResetToBeginning();
        t->SetEnabled(true);
        t->PlayForward();
        if (auto* a = t->gameObject()->GetComponent<widgets::TweenAlpha>()) {
            a->ResetToBeginning();
            a->SetEnabled(true);
            a->PlayForward();
        }
    }
    // Restarted here and not in OnOpenPopup, so each new result gets the full ten seconds.
    now_time = 10;
    auto set = [this](size_t i, const std::string& s) {
        if (arr_lb_result[i]) arr_lb_result[i]->SetText(s);
    };
    set(0, std::to_string(r.floor) + "F");
    set(1, std::to_string(r.gold));
    set(2, std::to_string(r.mana_stone));
    set(3, std::to_string(r.cash));
    set(4, BattleFormat::MinutesSeconds(r.battle_time));
    // The payout belongs to SetPopup, so calling it twice with the same rewarded result pays
    // twice.
    if (!(r.is_clear && r.is_get_reward)) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // This order matches `kinds` and arr_t_icon_position, with cash before mana stone; the labels
    // above have them the other way round.
    const int32_t totals[3] = {r.gold, r.cash, r.mana_stone};
    const StatusDropItemType kinds[3] = {StatusDropItemType::Gold, StatusDropItemType::Cash,
                                         StatusDropItemType::ManaStone};
    for (int k = 0; k < 3; ++k) {
        engine::Transform* at = arr_t_icon_position[static_cast<size_t>(k)];
        const engine::Vector3 p = at ? at->position() : transform()->position();
        // A share of zero or less would break the division below, so 10 stands in. With 10, a
        // total of 255 gives 25 by whole division, and the full 255 is passed beside it.
        const int32_t per = splited_amount > 0 ? splited_amount : 10;
        gm->CreateDropItemUI(kinds[k], p, totals[k], totals[k] / per, per);
    }
}

void GameResultPopup::RefreshExitText() {
    if (lb_exit)
        lb_exit->SetText(roster::GameText(StatusGameTextType::FORMAT_GOTO_LOBBY, {std::to_string(now_time)}));
}

void GameResultPopup::OnOpenPopup() {
    UIPopupBaseWith::OnOpenPopup();
    RefreshExitText();
    // Ends a countdown left from an earlier opening; two running together would both lower
    // now_time and halve the wait.
    engine::StopRoutine(crt_count_);
    crt_count_ = engine::StartRoutine(*this, CountDown());
}

void GameResultPopup::OnClosePopup() {
    engine::StopRoutine(crt_count_);
}

// Starting from 10, it waits ten times, shows 9 down to 0, and then leaves. The test follows the
// wait, so even a counter already at 0 takes one second.
engine::Routine GameResultPopup::CountDown() {
    while (true) {
        co_await engine::WaitForSeconds(1.f);
        --now_time;
        RefreshExitText();
        if (now_time <= 0) break;
    }
    if (GameManager* gm = GameManager::Instance()) gm->BackToHome();
    ClosePopup();
}

void GameResultPopup::OnClickExitButton() {
    // Stopped first, so the countdown cannot call BackToHome a second time after the button has
    // done it.
    engine::StopRoutine(crt_count_);
    if (GameManager* gm = GameManager::Instance()) gm->BackToHome();
    ClosePopup();
}

// ---- leaving a fight ----

void BattleExitPopup::OnClickConfirmYes() {
    // The callback is copied before closing, so it no longer depends on the popup's member, and it
    // runs after ClosePopup, which lets it open another popup.
    auto cb = ua_confirm;
    ClosePopup();
    if (cb) cb(true);
}

void BattleExitPopup::OnClickConfirmNo() {
    auto cb = ua_confirm;
    ClosePopup();
    if (cb) cb(false);
}

}  // namespace Tavrin
