/*
 * Shows quests and missions with their progress and pays out their rewards, and plays the short
 * clear notice. Both lists build their rows on the first successful opening and only refresh them
 * later; the data itself stays in the achievement manager and the player record. Quest rows have
 * several steps, each with a paid flag, and start over after the last one is paid. Mission rows
 * take their look and their right to a claim from ComputeMissionRow. Each claim pays, updates the
 * record, redraws the row and then refreshes the notice on the main screen.
 */
#include "ui/QuestPopups.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "player/GameResourceManager.h"
#include "player/PlayerInfo.h"
#include "player/PlayerStatusManager.h"
#include "presentation/GamePrefabManager.h"
#include "progression/GameAchievementManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVQuestTable.h"
#include "ui/GameUIManager.h"
#include "ui/RewardPay.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

namespace {
GameAchievementManager* Achievements() {
    return GameAchievementManager::Instance();
}

// A missing entry reads as 0, so a short table row or an older, shorter record needs no check by
// the caller.
int32_t At(const std::vector<int32_t>& v, size_t i) {
    return i < v.size() ? v[i] : 0;
}

// Does nothing when the state already fits, so a refresh does not set off enable or disable
// handlers needlessly.
void SetActive(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

// ---------------- quest rows ----------------

void UIQuestPanel::SetUp(StatusQuestType kind, QuestPopup* popup) {
    my_kind = kind;
    com_QuestPopup = popup;
    // The manager, the entry or its table row may each be missing; the reward and step labels are
    // then left blank.
    const AchievementInfo* info = Achievements() ? Achievements()->Find(kind) : nullptr;
    const QuestInfo* row = info ? info->my_QuestInfo : nullptr;
    if (lb_name) lb_name->SetText(GameAchievementManager::QuestName(kind));
    for (size_t i = 0; i < arr_lb_reward.size(); ++i) {
        const bool has = row && i < row->list_reward_amount.size();
        if (arr_lb_reward[i])
            arr_lb_reward[i]->SetText(has ? std::to_string(row->list_reward_amount[i]) : "");
        if (i < arr_lb_step.size() && arr_lb_step[i])
            arr_lb_step[i]->SetText(
                row && i < row->list_step_count.size() ? std::to_string(row->list_step_count[i]) : "");
    }
    arr_is_getable.assign(arr_lb_reward.size(), false);
    CheckStatus();
}

int32_t UIQuestPanel::Progress() const {
    const AchievementInfo* info = Achievements() ? Achievements()->Find(my_kind) : nullptr;
    return info ? info->progress_count : 0;
}

float UIQuestPanel::GaugeFill() const {
    const AchievementInfo* info = Achievements() ? Achievements()->Find(my_kind) : nullptr;
    if (!info || !info->my_QuestInfo) return QuestGaugeFill({}, 0);
    return QuestGaugeFill(info->my_QuestInfo->list_step_count, info->progress_count);
}

void UIQuestPanel::CheckStatus() {
    const int32_t P = Progress();
    // Names follow the selected language each time the list is shown.
    if (lb_name) lb_name->SetText(GameAchievementManager::QuestName(my_kind));
    if (lb_now_progress_amount) lb_now_progress_amount->SetText(std::to_string(P));
    if (spr_gage) spr_gage->fillAmount = GaugeFill();
    const PlayerInfo* rec = roster::Record();
    // A marker stands for a reward not yet taken, so it is hidden once its step is paid. Without a
    // player record all markers show.
    for (size_t k = 0; k < arr_obj_reward_marker.size(); ++k) {
        bool paid = false;
        if (rec) {
            const auto& flags = rec->com_QuestGetRewardInfo.ReturnListByQuestIDX(static_cast<int>(my_kind));
            paid = k < flags.size() && flags[k];
        }
        SetActive(arr_obj_reward_marker[k], !paid);
    }
    if (btn_get_reward) btn_get_reward->SetButtonCollider(IsGetableReward());
}

// Works out afresh which steps can be claimed and stores them in arr_is_getable for GetReward.
// With steps 10, 20, 30, progress 25 and the first step paid, the flags become false, true, false
// and the result is true. It is more than a query: it also starts the row's tween when the last
// step is claimable.
bool UIQuestPanel::IsGetableReward() {
    const AchievementInfo* info = Achievements() ? Achievements()->Find(my_kind) : nullptr;
    const PlayerInfo* rec = roster::Record();
    if (!info || !info->my_QuestInfo || !rec) return false;
    const auto& steps = info->my_QuestInfo->list_step_count;
    const auto& flags = rec->com_QuestGetRewardInfo.ReturnListByQuestIDX(static_cast<int>(my_kind));
    arr_is_getable.assign(steps.size(), false);
    bool any = false;
    for (size_t k = 0; k < steps.size(); ++k) {
        const bool paid = k < flags.size() && flags[k];
        arr_is_getable[k] = info->progress_count >= steps[k] && !paid;
        any = any || arr_is_getable[k];
    }
    if (!steps.empty() && arr_is_getable.back() && twalp_this) {
        twalp_this->ResetToBeginning();
        twalp_this->PlayForward();
    }
    return any;
}

void UIQuestPanel::GetReward() {
    const AchievementInfo* info = Achievements() ? Achievements()->Find(my_kind) : nullptr;
    PlayerStatusManager* player = roster::Player();
    if (!info || !info->my_QuestInfo || !player) return;
    // Refreshes the flags first, so payment rests on the present progress and paid flags and not
    // on those of an earlier redraw.
    IsGetableReward();
    const QuestInfo* row = info->my_QuestInfo;
    const size_t n = row->list_step_count.size();
    bool paidLast = false;
    for (size_t k = 0; k < n && k < arr_is_getable.size(); ++k) {
        if (!arr_is_getable[k]) continue;
        player->GetQuestReward(static_cast<int32_t>(my_kind), static_cast<int32_t>(k));
        const int32_t amount = At(row->list_reward_amount, k);
        // The reward flies from its own label, or from the row when that label is absent.
        engine::Vector3 from = k < arr_lb_reward.size() && arr_lb_reward[k]
                                   ? arr_lb_reward[k]->transform()->position()
                                   : transform()->position();
        // Quest rewards are always mana stones, one icon per stone.
        PayReward(StatusPriceType::ManaStone, amount, amount, 1, from);
        arr_is_getable[k] = false;
        // True only when the final step is paid in this very call; earlier steps leave the quest
        // running.
        if (k + 1 == n) paidLast = true;
    }
    // Stops the tween that IsGetableReward may have just started.
    if (twalp_this) {
        twalp_this->ResetToBeginning();
        twalp_this->SetEnabled(false);
    }
    // The final step ends the round: the paid flags are reset and the whole progress is taken off,
    // not just the step's count. At 37 with a last step of 30 the call passes -37, so the extra 7
    // is not carried over. CheckStatus comes after both, so the row shows the new round.
    if (paidLast) {
        player->ResetQuestRewardInfo(static_cast<int32_t>(my_kind));
        Achievements()->AddAchievementProgress(my_kind, -info->progress_count);
    }
    CheckStatus();
}

void UIQuestPanel::OnClickGetRewardButton() {
    GetReward();
    // Asks the popup about all rows, since another quest may still have a reward waiting when this
    // one is done.
    if (auto* ui = GameUIManager::Instance(); ui && com_QuestPopup)
        ui->SetQuestNotify(com_QuestPopup->CheckGetableAllQuest());
}

// Q tries a quest out on a keyboard: one progress for every row shown.
void UIQuestPanel::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Q) || !Achievements()) return;
    Achievements()->AddAchievementProgress(my_kind);
    CheckStatus();
}

// ---------------- quest popup ----------------

void QuestPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    SetPanel();
}

void QuestPopup::SetPanel() {
    GameAchievementManager* am = Achievements();
    if (!is_created) {
        auto* prefabs = GamePrefabManager::Instance();
        // Leaves before is_created is set, so the next opening tries again once the managers and
        // the quest data are ready.
        if (!am || !prefabs || !grid_UIQuestPanel || !am->IsLoaded()) return;
        is_created = true;
        for (int32_t i = 0; i < am->Now_quest_count(); ++i) {
            UIQuestPanel* row = prefabs->ReturnUIQuestPanel(grid_UIQuestPanel->transform());
            if (!row) break;
            row->gameObject()->name = "QuestRow_" + std::to_string(i);
            // The loop index doubles as the quest kind: quests take the first values and missions
            // follow them.
            row->SetUp(static_cast<StatusQuestType>(i), this);
            list_UIQuestPanel.push_back(row);
        }
        grid_UIQuestPanel->Reposition();
    } else {
        for (auto* row : list_UIQuestPanel) row->CheckStatus();
    }
    // Called for its effect on the accept-all button; the result is not needed here.
    CheckGetableAllQuest();
}

bool QuestPopup::CheckGetableAllQuest() {
    bool any = false;
    // Runs through every row without stopping at the first hit, because IsGetableReward also
    // refreshes the flags and tween of each row.
    for (auto* row : list_UIQuestPanel)
        if (row->IsGetableReward()) any = true;
    if (btn_get_all) {
        btn_get_all->normalSprite =
            any ? "UI/Quest/Tavrin_Quest_allaccept01" : "UI/Quest/Tavrin_Quest_Cantallaccept01";
        btn_get_all->SetState(btn_get_all->state());
        btn_get_all->SetButtonCollider(any);
    }
    return any;
}

void QuestPopup::OnClickAllAcceptReward() {
    for (auto* row : list_UIQuestPanel)
        if (row->IsGetableReward()) row->GetReward();
    // GetReward leaves the notice alone, so it is switched off once here instead of once per row.
    if (auto* ui = GameUIManager::Instance()) ui->SetQuestNotify(false);
    CheckGetableAllQuest();
}

// ---------------- mission rows ----------------

StatusAchievementType UIMissionPanel::Type() const {
    const AchievementInfo* info =
        Achievements() ? Achievements()->Find(static_cast<StatusQuestType>(my_idx)) : nullptr;
    // An unknown entry is treated as a plain mission.
    return info ? info->e_StatusAchievementType : StatusAchievementType::Mission;
}

// Fills the four inputs of ComputeMissionRow: progress, first step count, first reward amount and
// what has been claimed so far. All are zeroed first, so an early return still leaves defined
// values.
void UIMissionPanel::MissionValues(int32_t my_idx, int32_t& P, int32_t& S, int32_t& R, int32_t& C) {
    P = S = R = C = 0;
    const AchievementInfo* info =
        Achievements() ? Achievements()->Find(static_cast<StatusQuestType>(my_idx)) : nullptr;
    if (!info || !info->my_QuestInfo) return;
    P = info->progress_count;
    S = At(info->my_QuestInfo->list_step_count, 0);
    R = At(info->my_QuestInfo->list_reward_amount, 0);
    if (const PlayerInfo* rec = roster::Record()) {
        const auto k = static_cast<size_t>(my_idx);
        // An accruing mission can be claimed repeatedly and so reads a count; other types read the
        // claimed entry of the other list. Both lists are indexed by the mission's kind, not by
        // its position in the popup.
        C = info->e_StatusAchievementType == StatusAchievementType::AccrueMission
                ? At(rec->list_get_reward_mission_count, k)
                : At(rec->list_is_get_reward_mission, k);
    }
}

// Only the first item type is looked at, and anything but Jewel, including an empty list, is paid
// as gold.
StatusPriceType UIMissionPanel::Currency() const {
    const AchievementInfo* info =
        Achievements() ? Achievements()->Find(static_cast<StatusQuestType>(my_idx)) : nullptr;
    if (info && info->my_QuestInfo && !info->my_QuestInfo->list_e_StatusItemType.empty() &&
        info->my_QuestInfo->list_e_StatusItemType.front() == StatusPriceType::Jewel)
        return StatusPriceType::Jewel;
    return StatusPriceType::Gold;
}

void UIMissionPanel::SetUp(int32_t position) {
    // Mission kinds start after the quests: with 8 quests, position 2 becomes kind 10.
    my_idx = position + (Achievements() ? Achievements()->Now_quest_count() : 0);
    CheckStatus();
}

void UIMissionPanel::CheckStatus() {
    int32_t P, S, R, C;
    Values(P, S, R, C);
    // The same calculation decides the claim in OnClickGetRewardButton, the sorting in Order and
    // the notice in AnyClaimable, so the button and the payment agree.
    MissionRowState st = ComputeMissionRow(Type(), P, S, R, C);
    if (lb_name) lb_name->SetText(GameAchievementManager::QuestName(static_cast<StatusQuestType>(my_idx)));
    if (lb_progress) lb_progress->SetText(st.progress_label);
    if (lb_reward) lb_reward->SetText(st.reward > 0 ? std::to_string(st.reward) : "");
    if (spr_reward_icon) {
        spr_reward_icon->SetSpriteName(Currency() == StatusPriceType::Jewel ? "UI/Icon/Jewel"
                                                                            : "UI/Icon/Gold");
        SetActive(spr_reward_icon->gameObject(), st.reward > 0);
    }
    if (btn_get_reward) {
        SetActive(btn_get_reward->gameObject(), st.button_shown);
        // A button can be shown and still refuse touches, when the row has a button but nothing to
        // claim yet.
        btn_get_reward->SetButtonCollider(st.claimable);
    }
    SetActive(obj_claimed, st.claimed_marker);
}

// Pays without asking whether the mission can be claimed and records nothing; the caller has to do
// both, as OnClickGetRewardButton does.
void UIMissionPanel::GetReward() {
    int32_t P, S, R, C;
    Values(P, S, R, C);
    const StatusAchievementType type = Type();
    const engine::Vector3 from =
        btn_get_reward ? btn_get_reward->transform()->position() : transform()->position();
    switch (type) {
        case StatusAchievementType::AccrueMission: {
            // Taken from the computed row and not from R, so the sum paid is the one CheckStatus
            // shows in the label.
            const int32_t amount = ComputeMissionRow(type, P, S, R, C).reward;
            // The amount is split into icons worth ten each: 250 gives 25 icons.
            PayReward(Currency(), amount, amount / 10, 10, from);
            break;
        }
        case StatusAchievementType::LoopMission:
            // Loop missions are added straight to the resources, without going through PayReward.
            if (GameResourceManager* res = roster::Resources()) {
                if (Currency() == StatusPriceType::Jewel)
                    res->AddCash(R);
                else
                    res->AddGold(R);
            }
            break;
        default:
            PayReward(Currency(), R, R / 10, 10, from);
            break;
    }
}

void UIMissionPanel::OnClickGetRewardButton() {
    int32_t P, S, R, C;
    Values(P, S, R, C);
    const StatusAchievementType type = Type();
    if (!ComputeMissionRow(type, P, S, R, C).claimable) return;  // nothing to claim: nothing paid twice
    GetReward();
    if (PlayerStatusManager* player = roster::Player()) {
        // P was read before the payment, so progress caused by the payout itself is not recorded
        // as already claimed.
        if (type == StatusAchievementType::AccrueMission)
            player->ClearAccrueMission(static_cast<StatusQuestType>(my_idx), P);
        else
            player->ClearMission(static_cast<StatusQuestType>(my_idx));
    }
    // Has to follow the recording above, otherwise the row would still be drawn as claimable.
    CheckStatus();
    if (auto* ui = GameUIManager::Instance()) ui->SetMissionNotify(MissionPopup::AnyClaimable());
}

// ---------------- mission popup ----------------

void MissionPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    GameAchievementManager* am = Achievements();
    if (!is_created) {
        auto* prefabs = GamePrefabManager::Instance();
        if (!am || !prefabs || !grid_UIMissionPanel) return;
        is_created = true;
        for (int32_t i = 0; i < am->Now_mission_count(); ++i) {
            UIMissionPanel* row = prefabs->ReturnUIMissionPanel(grid_UIMissionPanel->transform());
            if (!row) break;
            // The leading zero makes names sort like numbers: "09" comes before "10", where a bare
            // "9" would come after it.
            const int32_t kind = i + am->Now_quest_count();
            // Rows keep the table's order in the grid's name sort.
            row->gameObject()->name =
                "MissionRow_" + std::string(kind < 10 ? "0" : "") + std::to_string(kind);
            row->SetUp(i);
            list_UIMissionPanel.push_back(row);
        }
    } else {
        for (auto* row : list_UIMissionPanel) row->CheckStatus();
    }
    // Done at every opening, because progress and claims since the last one may have moved rows to
    // another group.
    Order();
}

// Puts claimable rows first, then unfinished ones, then claimed ones. Rows A claimed, B
// unfinished, C claimable, D unfinished become C, B, D, A; the stable sort keeps B ahead of D.
void MissionPopup::Order() {
    auto group = [](UIMissionPanel* r) {
        int32_t P, S, R, C;
        r->Values(P, S, R, C);
        MissionRowState st = ComputeMissionRow(r->Type(), P, S, R, C);
        return st.claimable ? 0 : st.claimed_marker ? 2 : 1;
    };
    // Sorts a copy, so list_UIMissionPanel keeps the table's order and each new sort starts from
    // it.
    std::vector<UIMissionPanel*> rows = list_UIMissionPanel;
    std::stable_sort(rows.begin(), rows.end(),
                     [&](UIMissionPanel* a, UIMissionPanel* b) { return group(a) < group(b); });
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->transform()->SetSiblingIndex(static_cast<int>(i));
    if (grid_UIMissionPanel) grid_UIMissionPanel->Reposition();
    // Goes back to the start of the list after the layout, where the claimable rows are.
    if (scroll_view) scroll_view->ResetPosition();
}

// Reads the manager's entries and not the rows, so the notice can be worked out before the popup
// has ever been opened.
bool MissionPopup::AnyClaimable() {
    GameAchievementManager* am = Achievements();
    const PlayerInfo* rec = roster::Record();
    if (!am || !rec) return false;
    for (auto& [kind, info] : am->dic_mission_info) {
        if (!info->my_QuestInfo) continue;
        const auto k = static_cast<size_t>(kind);
        // Has to pick its list by the same rule as MissionValues, or the notice and the rows would
        // disagree.
        const int32_t C = info->e_StatusAchievementType == StatusAchievementType::AccrueMission
                              ? At(rec->list_get_reward_mission_count, k)
                              : At(rec->list_is_get_reward_mission, k);
        if (ComputeMissionRow(info->e_StatusAchievementType, info->progress_count,
                              At(info->my_QuestInfo->list_step_count, 0),
                              At(info->my_QuestInfo->list_reward_amount, 0), C)
                .claimable)
            return true;
    }
    return false;
}

// ---------------- clear notice ----------------

ClearQuestPopup::ClearQuestPopup() {
    // Registered at construction, so the handler can be reached by name before the first animation
    // plays.
    RegisterMessage("OnAnimEnd", [this] { OnAnimEnd(); });
}

void ClearQuestPopup::SetPopup(std::string text) {
    if (lb_name) lb_name->SetText(text);
}

void ClearQuestPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    // Looked up once and kept; without an animator the notice opens with no animation started
    // here.
    if (!ani_this) ani_this = GetComponent<engine::Animator>();
    if (ani_this) ani_this->Play(anim_name, 0);
}

}  // namespace Tavrin
