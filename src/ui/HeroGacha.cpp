/*
 * Runs the two hero draws from button to new hero. A timer object blocks its button while the
 * cool-down lasts, then opens the confirmation popup and hands it a callback that restarts that
 * cool-down. On confirmation the popup checks for room, picks a random grade from a range raised
 * by an artifact, and asks GameManager for the hero. The callback runs only if a hero comes back,
 * so a refused or failed draw leaves the button available.
 */
#include "ui/HeroGacha.h"

#include <algorithm>

#include "engine/Random.h"
#include "framework/time/TimeCheckManager.h"
#include "player/GameResourceManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/UIPanels.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::TimeCheckManager;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

// The bonus is cut to a whole number and never lowers the start. For a premium draw with 2.7, b is
// 2 and the range is 8 to 11. For a normal draw with 9, 2 + 9 = 11 is capped, so the range is 7 to
// 7.
GachaGradeRange HeroGachaGrades(bool premium, float artifact_value) {
    const int32_t b = std::max(0, static_cast<int32_t>(artifact_value));
    GachaGradeRange r;
    r.hi = premium ? 11 : 7;
    r.lo = std::min((premium ? 6 : 2) + b, r.hi);
    return r;
}

// ---------------- draw button ----------------

void UIGachaTimeChecker::Start() {
    TimeCheckManager* tm = TimeCheckManager::Instance();
    // A stored key means a cool-down was started earlier, so the remaining time is read back and
    // the button does not become free just because the screen was built again.
    if (tm->IsHasKey(eStatusLocalDataKey)) {
        remain_time = tm->ReturnRemainDateTime(eStatusLocalDataKey);
        if (remain_time <= 0)
            OnCompleteTime();
        else
            OnStartCheckTime();
        return;
    }
    OnCompleteTime();  // never drawn: available
}

// Collider and marker are switched together, so the button does not advertise a draw while it
// refuses taps.
void UIGachaTimeChecker::OnStartCheckTime() {
    if (avail_UINewObject) avail_UINewObject->ActiveNotify(false);
    if (btn_this) btn_this->SetButtonCollider(false);
    TimeCheckBase::OnStartCheckTime();
}

void UIGachaTimeChecker::UpdateStatus() {
    TimeCheckBase::UpdateStatus();
    TimeCheckManager* tm = TimeCheckManager::Instance();
    if (lb_time) lb_time->SetText(remain_time > 0 ? tm->ReturnRemainTimeString(eStatusLocalDataKey) : "");
    // The rate is clamped to 0 through 1 because it feeds a sprite fill, so a value of 1.2 shows
    // as a full sprite.
    if (spr_this)
        spr_this->fillAmount = static_cast<float>(
            std::clamp(tm->ReturnRemainTimeRate(eStatusLocalDataKey, added_second), 0.0, 1.0));
}

// Also the path for a button without a stored key, so it must set every widget itself and not
// count on an earlier UpdateStatus.
void UIGachaTimeChecker::OnCompleteTime() {
    TimeCheckBase::OnCompleteTime();
    remain_time = 0;
    if (avail_UINewObject) avail_UINewObject->ActiveNotify(true);
    if (btn_this) btn_this->SetButtonCollider(true);
    if (lb_time) lb_time->SetText("");
    if (spr_this) spr_this->fillAmount = 0;
}

void UIGachaTimeChecker::OnClickGachaButton() {
    if (is_time_check) return;
    auto* pm = PopupManager::Instance();
    if (!pm || !pm->HasPopup(StatusPopup::HeroGachaPopup)) return;
    // The cool-down is not started here. It travels as a callback, so closing the popup without a
    // draw costs nothing; the callback holds this, so the button must outlive the popup's use of
    // it.
    pm->OpenPopup(StatusPopup::HeroGachaPopup, is_premium,
                  ZuvFramework::UI::Action([this] { ResetCheckTime(); }));
}

// ---------------- confirmation ----------------

void HeroGachaPopup::SetPopup(bool is_premium, ZuvFramework::UI::Action action) {
    is_premium_gacha = is_premium;
    ua_confirm = std::move(action);
    Refill();
}

void HeroGachaPopup::Refill() {
    using T = StatusGameTextType;
    if (lb_contents)
        lb_contents->SetText(roster::GameText(is_premium_gacha ? T::ASK_PREMIUM_CHARACTER_GACHA
                                                               : T::ASK_NORMAL_CHARACTER_GACHA));
    if (lb_title) lb_title->SetText(roster::GameText(is_premium_gacha ? T::PREMIUM_GACHA : T::NORMAL_GACHA));
}

void HeroGachaPopup::OnClickConfirmGacha() {
    GameResourceManager* res = roster::Resources();
    auto* pm = PopupManager::Instance();
    if (res && res->IsMaxCount()) {
        if (pm && pm->HasPopup(StatusPopup::AlertPopup))
            pm->OpenPopup(StatusPopup::AlertPopup, roster::GameText(StatusGameTextType::MAX_CHARACTER_COUNT));
        return;  // the popup stays, nothing is spent, no cool-down
    }
    const GachaGradeRange r = HeroGachaGrades(
        is_premium_gacha, roster::ArtifactValue(is_premium_gacha ? StatusArtifactType::Premium_Gacha_Grade
                                                                 : StatusArtifactType::Normal_Gacha_Grade));
    // The integer range excludes its upper end, hence the + 1; without it the top grade would
    // never be drawn, and a range of 7 to 7 would be empty.
    const int32_t grade = engine::Random::Range(r.lo, r.hi + 1);
    GameManager* gm = GameManager::Instance();
    PlayerObject* hero = gm ? gm->CreatePlayer(grade, 0, false, false, true) : nullptr;
    // The cool-down starts only for a hero really made.
    if (hero) {
        // Moved out and cleared before the call, so one opening of the popup can start the
        // cool-down only once.
        ZuvFramework::UI::Action confirm = std::move(ua_confirm);
        ua_confirm = nullptr;
        if (confirm) confirm();
    }
    ClosePopup();
}

}  // namespace Tavrin
