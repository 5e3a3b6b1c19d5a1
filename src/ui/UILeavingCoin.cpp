/*
 * Pays out gold that builds up period by period and shows it as a counter, a gauge and, at the
 * cap, a highlight. CheckLeavingGold credits periods that passed before the start or the return of
 * focus, and OnCompleteTime credits one when the countdown ends. The amount is read from the
 * player record, and the end of the period is kept under a TimeCheckManager key. Collecting pays
 * the amount out and restarts the countdown with a newly saved end.
 */
#include "ui/UILeavingCoin.h"

#include <algorithm>
#include <cmath>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/WallClock.h"
#include "framework/time/TimeCheckManager.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "roster/RosterCommon.h"
#include "tables/ValueData.h"
#include "ui/RewardPay.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::TimeCheckManager;

// Each pass moves remain one period on and pays only if it is still not above zero. With remain
// -25, period 10 and unit 2 it goes to -15 and -5, adding 2 each time, then to 5, which ends the
// loop with 4.
int32_t LeavingCatchUp(double remain, double period, int32_t unit, int32_t stored, int32_t cap) {
    if (period <= 0 || stored >= cap) return 0;
    int32_t n = 0;
    while (remain <= 0) {
        remain += period;
        if (stored + n >= cap || remain > 0) break;
        n += unit;
        if (stored + n >= cap) break;
    }
    // The last unit may overshoot: 9 stored, cap 10 and unit 4 leave n at 4, cut here to 1.
    return std::min(n, cap - stored);
}

namespace {
int32_t Unit() {
    // The cast drops the fraction before 1 is added, so an artifact value of 2.7 gives 3.
    return static_cast<int32_t>(roster::ArtifactValue(StatusArtifactType::Get_Gold_At_Leave)) + 1;
}
}  // namespace

int32_t UILeavingCoin::Amount() const {
    const PlayerInfo* rec = roster::Record();
    return rec ? rec->leaving_gold : 0;
}

int32_t UILeavingCoin::Cap() const {
    GameResourceManager* res = roster::Resources();
    return res ? res->ReturnMaxLeavingGold() : 10000;
}

bool UILeavingCoin::IsReturnComplete() const {
    GameResourceManager* res = roster::Resources();
    return res && res->IsMaxCountLeavingGold();
}

void UILeavingCoin::Start() {
    CheckLeavingGold();
    engine::Ref<UILeavingCoin> self(this);
    // The device keeps the listener, so it holds a Ref and tests it before use.
    focus_listener_ = engine::Device::AddFocusListener([self](bool focused) {
        if (focused && self && self->isActiveAndEnabled()) self->CheckLeavingGold();
    });
}

void UILeavingCoin::OnDestroy() {
    if (focus_listener_ >= 0) engine::Device::RemoveFocusListener(focus_listener_);
    focus_listener_ = -1;
}

void UILeavingCoin::ShowAmount() {
    // At least 1, so the division below cannot be by zero.
    const int32_t amount = Amount(), cap = std::max(1, Cap());
    if (lb_count) lb_count->SetText(fmt::format("{0}", amount));
    if (uispr_gage)
        uispr_gage->fillAmount = std::clamp(static_cast<float>(amount) / static_cast<float>(cap), 0.f, 1.f);
}

void UILeavingCoin::CheckLeavingGold() {
    TimeCheckManager* tm = TimeCheckManager::Instance();
    GameResourceManager* res = roster::Resources();
    int32_t n = 0;
    // Without a stored end time there is nothing to measure from, and n stays 0.
    if (!IsReturnComplete() && tm->IsHasKey(eStatusLocalDataKey))
        n = LeavingCatchUp(tm->ReturnRemainDateTime(eStatusLocalDataKey), Added_second(), Unit(), Amount(),
                           Cap());
    if (IsReturnComplete()) {
        TimeCheckAutoChecked::OnCompleteTime();  // at the cap: the countdown rests
    } else {
        if (res && n > 0) res->AddLeavingGold(n);
        ShowAmount();
        ResetCheckTime();
    }
    ShowAmount();
    UpdateState();
}

void UILeavingCoin::OnCompleteTime() {
    GameResourceManager* res = roster::Resources();
    // Truncated to whole gold: rate 0.04 with a unit of 30 gives 1, with 10 it gives 0 and nothing
    // is booked.
    const int32_t add = static_cast<int32_t>(leaving_gold_rate * static_cast<float>(Unit()));
    if (res && add > 0) res->AddLeavingGold(add);
    ShowAmount();
    TimeCheckAutoChecked::OnCompleteTime();  // the next period, or rest at the cap
    UpdateState();
}

void UILeavingCoin::OnClickGetLeavingGold() {
    GameResourceManager* res = roster::Resources();
    if (!res) return;
    const int32_t amount = Amount();
    const engine::Vector3 from = transform()->position();
    // Booked and saved at once; the coins only move the shown counter.
    if (amount < 10)
        PayReward(StatusPriceType::Gold, amount, 1, amount, from);
    else
        PayReward(StatusPriceType::Gold, amount, amount / 10, 10, from);
    res->UseLeavingGold();
    TimeCheckManager* tm = TimeCheckManager::Instance();
    const double left = std::clamp(static_cast<double>(Added_second()) - remain_time, 0.0,
                                   static_cast<double>(Added_second()));
    engine::StopAllRoutines(*this);
    tm->SaveRemainDateTime(eStatusLocalDataKey, engine::WallClock::Now().AddSeconds(left));
    OnStartCheckTime();
    ShowAmount();
    UpdateState();
}

void UILeavingCoin::UpdateState() {
    const bool full = IsReturnComplete();
    if (uispr_gage) uispr_gage->gameObject()->SetActive(!full);
    if (full) {
        // UpdateState runs again on every check, so a tween already playing is left alone rather
        // than restarted.
        if (tween_coin && !tween_coin->enabled()) {
            tween_coin->ResetToBeginning();
            tween_coin->PlayForward();
        }
        if (ui_highlight) ui_highlight->SetActive(true);
        if (tween_highlight && !tween_highlight->enabled()) {
            tween_highlight->ResetToBeginning();
            tween_highlight->PlayForward();
        }
    } else {
        if (tween_coin) {
            tween_coin->SetEnabled(false);
            // The tween may have stopped mid-swing; the coin goes back to its normal size.
            tween_coin->transform()->SetLocalScale({1, 1, 1});
        }
        if (tween_highlight) tween_highlight->SetEnabled(false);
        if (ui_highlight) ui_highlight->SetActive(false);
    }
}

}  // namespace Tavrin
