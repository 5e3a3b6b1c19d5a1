/*
 * Keeps a value from 0 to 100 and mirrors it in a sprite's fill; an addition arms the per-frame
 * drain, which disarms itself at zero.
 */
#include "ui/UIBattleGage.h"

#include <algorithm>

#include "engine/Time.h"
#include "tables/ValueData.h"
#include "widgets/Widget.h"

namespace Tavrin {

void UIBattleGage::SetFill() {
    // The sprite is optional; a value of 25 fills a quarter of it.
    if (ui_gage) ui_gage->fillAmount = std::clamp(gage_value * 0.01f, 0.f, 1.f);
}

void UIBattleGage::ResetGage() {
    gage_value = 0;
    is_added = false;
    SetFill();
}

void UIBattleGage::AddGage(float v) {
    gage_value = std::clamp(gage_value + v, 0.f, 100.f);
    is_added = true;
    SetFill();
}

void UIBattleGage::Step(float dt) {
    if (!is_added) return;
    gage_value -= GameValueData().dec_gage_value_rate * dt;
    if (gage_value <= 0) {
        gage_value = 0;
        is_added = false;
    }
    SetFill();
}

void UIBattleGage::Update() {
    Step(engine::Time::deltaTime());
}

}  // namespace Tavrin
