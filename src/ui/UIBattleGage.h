#pragma once
// The battle HUD's gauge: filled by the player's buff taps (GameUIManager::AddGageValue), drained at
// `dec_gage_value_rate` points a second. Its value is read as a rate by ReturnDamageRate.
#include "engine/Object.h"

namespace widgets {
class UISprite;
class Label;
}  // namespace widgets

namespace Tavrin {

class UIBattleGage : public engine::Component {
public:
    widgets::UISprite* ui_gage = nullptr;  // scene: a filled sprite
    float gage_value = 0;
    bool is_added = false;

    float Gage_value() const { return gage_value; }
    void ResetGage();
    void AddGage(float v);
    // One frame of draining (Update runs it).
    void Step(float dt);

protected:
    void Update() override;

private:
    void SetFill();
};

}  // namespace Tavrin
