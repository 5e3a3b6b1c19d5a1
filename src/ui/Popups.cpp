/*
 * Runs the exit question, the alert notice and the fade. The alert and the fade restart their
 * tween at each opening and close themselves from their end handlers. The fade also runs one
 * action halfway through, through a timed message, and another at the end.
 */
#include "ui/Popups.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "tables/ValueData.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"

namespace Tavrin {

void ExitPopup::OnClickConfirmExit() {
    engine::Device::Quit();
}

std::string ExitPopup::StoreLink() {
    // Read on the first call only; a later change of the tuning value is not seen.
    static const std::string link = ValueData::LoadAsset().link;
    return link.rfind("https://", 0) == 0 ? link : std::string();
}

void ExitPopup::OnClickGoHero() {
    std::string link = StoreLink();
    if (link.empty()) {
        engine::Log::Warning("store link is not an https address; not opened");
        return;
    }
    engine::Device::OpenURL(link);
}

void AlertPopup::SetPopup(std::string text) {
    if (lb_text) lb_text->SetText(text);
    UIAlerts::Record(text);
}

void AlertPopup::OnOpenPopup() {
    UIPopupBaseWith::OnOpenPopup();
    if (twalp_popup) {
        twalp_popup->ResetToBeginning();
        twalp_popup->PlayForward();
    }
}

void AlertPopup::OnEndTween() {
    ClosePopup();
}

FadePopup::FadePopup() {
    RegisterMessage("OnMiddleTwinEvent", [this] { OnMiddleTwinEvent(); });
}

void FadePopup::SetPopup(ZuvFramework::UI::Action action) {
    ua_on_middle = std::move(action);
}

void FadePopup::OnOpenPopup() {
    UIPopupBaseWith::OnOpenPopup();
    float duration = 1.f;
    if (ta_this) {
        ta_this->ResetToBeginning();
        ta_this->PlayForward();
        duration = ta_this->duration;
    }
    // Half the tween's length: 0.8 seconds gives 0.4, and without a tween the default gives 0.5.
    Invoke("OnMiddleTwinEvent", duration * 0.5f);
}

void FadePopup::OnMiddleTwinEvent() {
    // Moved out and cleared before the call, so the action can set a new one without it being
    // wiped afterwards.
    auto a = std::move(ua_on_middle);
    ua_on_middle = nullptr;
    if (a) a();
}

void FadePopup::OnEndTwinEvent() {
    auto a = std::move(ua_on_finished);
    ua_on_finished = nullptr;
    if (a) a();
    ClosePopup();
}

}  // namespace Tavrin
