#pragma once
// The exit question, the short alert notice and the fade between floors.
#include <string>

#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class TweenAlpha;
}  // namespace widgets

namespace Tavrin {

class ExitPopup : public ZuvFramework::UI::UIPopupAnimationBase {
public:
    void OnClickConfirmExit();
    // Opens the store page of the tuning values, only when it is an https address.
    void OnClickGoHero();
    // The address OnClickGoHero would open (empty when it is not an https address).
    static std::string StoreLink();
};

class AlertPopup : public ZuvFramework::UI::UIPopupBaseWith<std::string> {
public:
    widgets::TweenAlpha* twalp_popup = nullptr;
    widgets::Label* lb_text = nullptr;

    void SetPopup(std::string text) override;
    void OnOpenPopup() override;
    void OnEndTween();
};

class FadePopup : public ZuvFramework::UI::UIPopupBaseWith<ZuvFramework::UI::Action> {
public:
    widgets::TweenAlpha* ta_this = nullptr;
    ZuvFramework::UI::Action ua_on_middle;
    ZuvFramework::UI::Action ua_on_finished;

    FadePopup();
    void SetPopup(ZuvFramework::UI::Action action) override;
    void OnOpenPopup() override;
    void OnMiddleTwinEvent();
    void OnEndTwinEvent();
};

}  // namespace Tavrin
