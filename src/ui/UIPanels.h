#pragma once
// Home HUD pieces: the sliding panel base, the blinking new-marker, the scrolling tip line and the
// two side-button classes.
#include <cstdint>

#include "engine/Object.h"
#include "services/LocalGameServices.h"
#include "ui/NGUIExtensions.h"
#include "widgets/Events.h"

namespace widgets {
class Label;
class Panel;
class UISprite;
}  // namespace widgets

namespace Tavrin {

class UIPanelBase : public engine::Component {
public:
    widgets::Panel* widget_panel = nullptr;
    virtual void OnOpenPanel() {}
    void OpenPanel();
    void ClosePanel();
};

class UINewObject : public engine::Component {
public:
    bool is_flicking = false;
    engine::Object* CachedObject() { return gameObject(); }
    widgets::UISprite* Spr_new();
    void ActiveNotify(bool on);
    void ToggleNotify(bool phase);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    widgets::UISprite* spr_new = nullptr;
};

class UITipText : public engine::Component, public widgets::PointerHandler {
public:
    widgets::Label* lb_text = nullptr;
    float speed = -2.25f;
    int32_t now_selected_idx = 0;

    void SetText();
    void UpdateText();
    void OnClickTooltip() { SetText(); }
    void OnClick() override { OnClickTooltip(); }

protected:
    void Start() override;
    void Update() override;
};

class ButtonSideContents : public ZuvFramework::NGUI::NGUIButtonExtension {
public:
    int32_t now_idx = 0;
    int32_t score = 100;
    static inline GPGSIdBoardType report_board = GPGSIdBoardType::LEAD_HERO_HIGHEST_SCORE;

    void OnClick() override;
    void OnLeaderboardCallback(bool success);
    // Whether the action behind this button exists in this build (the button hides otherwise).
    bool HasAction() const;

protected:
    void Start() override;
};

class ButtonSettingContents : public ZuvFramework::NGUI::NGUIButtonExtension {};

}  // namespace Tavrin
