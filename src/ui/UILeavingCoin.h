#pragma once
// The coin button of the home HUD that collects leaving gold: gold that accrues on a real-time
// countdown while the game runs and while it is closed, up to a cap.
#include <cstdint>
#include <vector>

#include "framework/time/TimeCheckBase.h"
#include "ui/NGUIExtensions.h"

namespace widgets {
class Label;
class UISprite;
class TweenScale;
class TweenAlpha;
}  // namespace widgets

namespace Tavrin {

// Whole periods that passed after the stored end (remain = end - now, seconds), one unit each, while
// below the cap; a period of 0 or less adds nothing.
int32_t LeavingCatchUp(double remain, double period, int32_t unit, int32_t stored, int32_t cap);

class UILeavingCoin : public ZuvFramework::TimeCheckAutoChecked {
public:
    engine::Object* ui_bg = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* button_bg = nullptr;
    widgets::UISprite* uispr_gage = nullptr;
    widgets::Label* lb_count = nullptr;
    float leaving_gold_rate = 0.04f;
    widgets::UISprite* ui_coin = nullptr;
    widgets::TweenScale* tween_coin = nullptr;
    engine::Object* ui_highlight = nullptr;
    widgets::TweenAlpha* tween_highlight = nullptr;

    bool IsReturnComplete() const override;
    void CheckLeavingGold();
    void OnCompleteTime() override;
    void OnClickGetLeavingGold();
    void UpdateState();
    void LeavingGoldRate(bool leaving) { leaving_gold_rate = leaving ? 2.f : 1.f; }
    int32_t Amount() const;
    int32_t Cap() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowAmount();
    int focus_listener_ = -1;
};

}  // namespace Tavrin
