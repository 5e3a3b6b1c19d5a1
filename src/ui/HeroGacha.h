#pragma once
// The two free hero draws of the home HUD: each button runs its own real-time cool-down, and a draw
// is confirmed in HeroGachaPopup.
#include <cstdint>

#include "framework/time/TimeCheckBase.h"
#include "ui/NGUIExtensions.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class UISprite;
}  // namespace widgets

namespace Tavrin {

class UINewObject;

// The grade range of a draw: from min(b + lo, hi) to hi, both included, where b is the artifact bonus;
// the lower bound never passes the upper one.
struct GachaGradeRange {
    int32_t lo = 0, hi = 0;
};
GachaGradeRange HeroGachaGrades(bool premium, float artifact_value);

class UIGachaTimeChecker : public ZuvFramework::TimeCheckBase {
public:
    ZuvFramework::NGUI::NGUIButtonExtension* btn_this = nullptr;
    widgets::UISprite* spr_this = nullptr;
    UINewObject* avail_UINewObject = nullptr;
    widgets::Label* lb_time = nullptr;
    bool is_premium = false;

    void OnStartCheckTime() override;
    void UpdateStatus() override;
    void OnCompleteTime() override;
    void OnClickGachaButton();
    bool IsAvailable() const { return !is_time_check; }

protected:
    void Start() override;
};

class HeroGachaPopup : public ZuvFramework::UI::UIPopupBaseWith<bool, ZuvFramework::UI::Action> {
public:
    widgets::Label* lb_contents = nullptr;
    widgets::Label* lb_title = nullptr;
    ZuvFramework::UI::Action ua_confirm;
    bool is_premium_gacha = false;

    void SetPopup(bool is_premium, ZuvFramework::UI::Action action) override;
    void OnClickConfirmGacha();
    // Texts again in the selected language.
    void Refill();
};

}  // namespace Tavrin
