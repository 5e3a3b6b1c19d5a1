/*
 * Runs two countdowns whose end times are stored in TimeCheckManager under each button's key, so
 * they go on while the game is away. The creation button holds charges: spending one starts the
 * countdown if it is idle, a finished period adds one, and CatchUp settles the time away on enable
 * and on focus. The auto-combine button is a plain cool-down that starts only after a successful
 * combine. The charge count lives in the button and is copied to the player record by
 * StoreCharges.
 */
#include "roster/RosterTimers.h"

#include "engine/Device.h"

#include <algorithm>

#include "framework/time/TimeCheckManager.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin {

using namespace roster;
using ZuvFramework::TimeCheckManager;

// ---- creation charges ----

UICreatePlayerTimeChecker::UICreatePlayerTimeChecker() {
    RegisterMessage(auto_create_method_name, [this] { AutoCreatePlayer(); });
}

bool UICreatePlayerTimeChecker::IsReturnComplete() const {
    const GameResourceManager* res = Resources();
    return res && res->IsMaxCreatableCount();
}

void UICreatePlayerTimeChecker::OnEnable() {
    // The flags make a repeated enable add its listeners only once, and tell OnDisable which ids
    // are there to remove.
    if (ui_event_listener && !long_press_registered_) {
        long_press_id_ = ui_event_listener->Add([this] { OnLongPressCreatePlayer(); });
        long_press_registered_ = true;
    }
    if (GameResourceManager* res = Resources(); res && !max_changed_registered_) {
        max_changed_id_ = res->onMaxCreatableCountChanged.Add([this] { ResetText(); });
        max_changed_registered_ = true;
    }
    if (!focus_id_) focus_id_ = engine::Device::AddFocusListener([this](bool f) { OnApplicationFocus(f); });
    CatchUp();
}

void UICreatePlayerTimeChecker::OnDisable() {
    if (focus_id_) engine::Device::RemoveFocusListener(focus_id_);
    focus_id_ = 0;
    StopPress();
    if (ui_event_listener && long_press_registered_) ui_event_listener->Remove(long_press_id_);
    long_press_registered_ = false;
    if (GameResourceManager* res = Resources(); res && max_changed_registered_)
        res->onMaxCreatableCountChanged.Remove(max_changed_id_);
    max_changed_registered_ = false;
}

void UICreatePlayerTimeChecker::OnApplicationFocus(bool focus) {
    if (focus)
        CatchUp();
    else
        StopPress();
}

void UICreatePlayerTimeChecker::StopPress() {
    is_long_pressing = false;
    is_auto_create = false;
    CancelInvoke(auto_create_method_name);
}

// Rebuilds the charges from the saved count and the stored end time. With a 60 s period, 5 charges
// and an end 150 s ago, remain_time goes from -150 to -90 and -30, giving 7 charges, then to 30,
// where the countdown starts. The stored end moves on by 120 s and is then 30 s ago.
void UICreatePlayerTimeChecker::CatchUp() {
    PlayerInfo* rec = Record();
    GameResourceManager* res = Resources();
    now_creatable_count = rec ? rec->saved_creatable_character_count : 0;
    calculated_added_time = added_second;
    const int32_t max = res ? res->ReturnMaxCreatableCount() : 20;
    if (now_creatable_count < max && calculated_added_time > 0) {
        TimeCheckManager* tm = TimeCheckManager::Instance();
        if (!tm->IsHasKey(eStatusLocalDataKey)) {
            ResetCheckTime();
        } else {
            remain_time = tm->ReturnRemainDateTime(eStatusLocalDataKey);
            if (EndIsTampered()) {
                // a new period has started
            } else if (remain_time > 0) {
                // This path runs again on focus, so routines still running from the last start are
                // stopped before a new one begins.
                engine::StopAllRoutines(*this);
                OnStartCheckTime();
            } else {
                // Every whole period since the stored end is a charge; the one ending at it is
                // counted by the first check, which then starts a fresh period.
                int32_t counted = 0;
                for (;;) {
                    remain_time += calculated_added_time;
                    // Tested before the charge is added, so the count stops exactly at the maximum
                    // however long the time away was.
                    if (now_creatable_count >= max) break;
                    if (remain_time > 0) {
                        engine::StopAllRoutines(*this);
                        OnStartCheckTime();
                        break;
                    }
                    ++now_creatable_count;
                    ++counted;
                }
                // The stored end moves past the periods just counted (it stays behind now, so the
                // first check still grants the one ending at it): focus can come back again before
                // that check, and the same time away must not pay twice.
                if (counted > 0) {
                    StoreCharges();
                    if (PlayerStatusManager* p = Player()) p->SavePlayerStatus();
                    const double paid = static_cast<double>(counted) * calculated_added_time;
                    tm->SaveRemainDateTime(eStatusLocalDataKey,
                                           tm->ReturnDateTime(eStatusLocalDataKey).AddSeconds(paid));
                }
            }
        }
    } else if (now_creatable_count >= max) {
        is_wait_decrease = true;
    }
    StoreCharges();
}

// The one place that writes the count to the record and redraws the label; call it after a change
// to now_creatable_count so the two agree.
void UICreatePlayerTimeChecker::StoreCharges() {
    if (PlayerInfo* rec = Record()) rec->saved_creatable_character_count = now_creatable_count;
    ResetText();
}

void UICreatePlayerTimeChecker::ResetText() {
    const GameResourceManager* res = Resources();
    if (lb_count)
        lb_count->SetText(FormatText("{0}/{1}", {std::to_string(now_creatable_count),
                                                 std::to_string(res ? res->ReturnMaxCreatableCount() : 20)}));
}

void UICreatePlayerTimeChecker::ResetCheckTime() {
    if (calculated_added_time <= 0) calculated_added_time = added_second;
    TimeCheckAutoChecked::ResetCheckTime();
}

void UICreatePlayerTimeChecker::UpdateStatus() {
    TimeCheckAutoChecked::UpdateStatus();
    if (uispr_gage && calculated_added_time > 0) {
        const double rate =
            TimeCheckManager::Instance()->ReturnRemainTimeRate(eStatusLocalDataKey, calculated_added_time);
        // The gauge fills as time runs out: a remaining rate of 0.25 shows 0.75. The auto-combine
        // gauge uses the rate itself and drains.
        uispr_gage->fillAmount = static_cast<float>(std::clamp(1.0 - rate, 0.0, 1.0));
    }
}

void UICreatePlayerTimeChecker::OnCompleteTime() {
    // Cleared before the maximum is tested, because CreatePlayer reads this flag to decide whether
    // a countdown has to be started.
    is_time_check = false;
    const GameResourceManager* res = Resources();
    const int32_t max = res ? res->ReturnMaxCreatableCount() : 20;
    now_creatable_count = std::clamp(now_creatable_count + 1, 0, max);
    StoreCharges();
    if (PlayerStatusManager* p = Player()) p->SavePlayerStatus();
    // At the maximum no new period begins and the gauge stays full; the next spent charge starts
    // the countdown again.
    if (now_creatable_count >= max) {
        is_wait_decrease = true;
        engine::StopAllRoutines(*this);
        if (uispr_gage) uispr_gage->fillAmount = 1;
        return;
    }
    ResetCheckTime();
}

void UICreatePlayerTimeChecker::OnClickCreatePlayer() {
    if (!is_long_pressing) {
        CreatePlayer();
        return;
    }
    // The release that ends a long press.
    StopPress();
}

void UICreatePlayerTimeChecker::OnLongPressCreatePlayer() {
    is_long_pressing = true;
    CancelInvoke(auto_create_method_name);
    // The floor of 0.05 s keeps a zero or tiny table value from repeating faster than twenty times
    // a second. The first hero comes at once, the repeats one period later.
    const float period = std::max(0.05f, GameValueData().auto_create_character_time);
    AutoCreatePlayer();
    InvokeRepeating(auto_create_method_name, period, period);
}

void UICreatePlayerTimeChecker::AutoCreatePlayer() {
    is_auto_create = true;
    CreatePlayer();
}

// A full roster shows an alert and costs nothing, and an empty count returns silently. Otherwise
// the charge is taken and stored before the UI is asked for the hero.
void UICreatePlayerTimeChecker::CreatePlayer() {
    GameResourceManager* res = Resources();
    if (res && res->IsMaxCount()) {
        if (GameManager* gm = GameManager::Instance())
            gm->CreateAlertTextObjectUI(StatusAlertType::Normal,
                                        GameText(StatusGameTextType::CHARACTER_NOT_MAKE));
        return;
    }
    if (now_creatable_count <= 0) return;
    is_wait_decrease = false;
    --now_creatable_count;
    StoreCharges();
    if (auto* ui = GameUIManager::Instance()) ui->OnClickCreatePlayer();
    // A countdown already under way keeps its progress; spending several charges in a row does not
    // push the next one back.
    if (!is_time_check) ResetCheckTime();
}

// ---- auto-combine ----

float UIAutoCombine::Added_second() const {
    // The artifact value is a percentage off: 100 s with a value of 20 gives 80 s. At 100 or more
    // the length is no longer positive, which UpdateStatus checks before it divides the time into
    // a gauge.
    return added_second * (1 - ArtifactValue(StatusArtifactType::Decrease_Auto_Combine_Duration) / 100.f);
}

void UIAutoCombine::Start() {
    TimeCheckManager* tm = TimeCheckManager::Instance();
    // No stored end means the button is idle, so it is shown empty. An end already passed is
    // completed at once, and a later one resumes.
    if (!tm->IsHasKey(eStatusLocalDataKey)) {
        if (lb_remain_duration) lb_remain_duration->SetText("");
        if (spr_gage) spr_gage->fillAmount = 0;
        return;
    }
    remain_time = tm->ReturnRemainDateTime(eStatusLocalDataKey);
    if (remain_time <= 0)
        OnCompleteTime();
    else
        OnStartCheckTime();
}

void UIAutoCombine::UpdateStatus() {
    TimeCheckBase::UpdateStatus();
    TimeCheckManager* tm = TimeCheckManager::Instance();
    const float len = Added_second();
    if (spr_gage && len > 0)
        spr_gage->fillAmount =
            static_cast<float>(std::clamp(tm->ReturnRemainTimeRate(eStatusLocalDataKey, len), 0.0, 1.0));
    if (lb_remain_duration) lb_remain_duration->SetText(tm->ReturnRemainTimeString(eStatusLocalDataKey));
}

void UIAutoCombine::OnCompleteTime() {
    TimeCheckBase::OnCompleteTime();
    if (lb_remain_duration) lb_remain_duration->SetText("");
    if (spr_gage) spr_gage->fillAmount = 0;
}

void UIAutoCombine::OnClickAutoCombine() {
    if (is_time_check) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Only a combine that succeeded starts the cool-down; with no pair to merge the player gets
    // the alert and can press again.
    if (gm->AutoUpgradePlayer())
        ResetCheckTime();
    else
        gm->CreateAlertTextObjectUI(StatusAlertType::Normal,
                                    GameText(StatusGameTextType::NOT_EXIST_COMBINABLE_CHARACTER));
}

}  // namespace Tavrin
