// Touch buffs in battle: the hero's gauge, a tap on a buffed hero, and what the buff is worth to the
// hit rule (GetBuff).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/PlayerObject.h"
#include "battle/UIBattleBuffGage.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "player/GameResourceManager.h"
#include "roster/GameManager.h"
#include "tables/ValueData.h"
#include "ui/BattleTutorialPopup.h"
#include "ui/GameUIManager.h"
#include "widgets/Tween.h"

namespace Tavrin {

namespace {

int Index(StatusBuffType kind) {
    // Keeps the result within the three picture names whatever kind comes in.
    return std::clamp(static_cast<int>(kind), 0, 2);
}

bool TutorialRunning() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->is_battle_tutorial;
}

const engine::Sprite* Picture(const std::string& name) {
    return engine::Resources::LoadSprite("UI/Buff/" + name);
}

// "{0}%" of a step: whole steps without decimals.
std::string Percent(float step) {
    char buf[32];
    // A step of 5 prints "5%" and 2.5 prints "2.5%"; the doubled sign in the format yields a
    // single one.
    if (step == std::floor(step))
        std::snprintf(buf, sizeof buf, "%.0f%%", static_cast<double>(step));
    else
        std::snprintf(buf, sizeof buf, "%g%%", static_cast<double>(step));
    return buf;
}

}  // namespace

// ---- the gauge ----

float UIBattleBuffGage::StepOf(StatusBuffType kind) {
    const ValueData& v = GameValueData();
    switch (kind) {
        case StatusBuffType::Shield:
            return v.increase_shield_buff_per_tap;
        case StatusBuffType::AttackSpeed:
            return v.increase_attack_speed_buff_per_tap;
        case StatusBuffType::Attack:
            return v.increase_attack_buff_per_tap;
        default:
            return 0;
    }
}

float UIBattleBuffGage::CapOf(StatusBuffType kind) {
    const ValueData& v = GameValueData();
    switch (kind) {
        case StatusBuffType::Shield:
            return v.max_shield_buff_per_tap;
        case StatusBuffType::AttackSpeed:
            return v.max_attack_speed_buff_per_tap;
        case StatusBuffType::Attack:
            return v.max_attack_buff_per_tap;
        default:
            return 0;
    }
}

engine::Object* UIBattleBuffGage::GameObject_() {
    if (!obj_this_) obj_this_ = gameObject();
    return obj_this_;
}

bool UIBattleBuffGage::Shown() const {
    // Being const, this cannot fill the cached pointer as GameObject_ does, so it asks the
    // component directly while the cache is empty.
    return obj_this_ ? obj_this_->activeSelf() : gameObject()->activeSelf();
}

void UIBattleBuffGage::SetFill(float f) {
    // The share is stored before the renderer check, so Fill() answers even for a gauge without a
    // fill picture. Infinite or undefined input counts as empty.
    fill_ = std::isfinite(f) ? std::clamp(f, 0.f, 1.f) : 0.f;
    if (!ui_buff_fg) return;
    engine::Transform* t = ui_buff_fg->transform();
    engine::Vector3 s = t->localScale();
    // Only x changes: a full scale of 0.8 at a share of 0.5 gives 0.4, and the pivot on the left
    // end makes the bar shrink towards that side.
    s.x = fill_full_scale * fill_;
    t->SetLocalScale(s);
    ui_buff_fg->SetEnabled(fill_ > 0);
}

void UIBattleBuffGage::ResetGage() {
    // The tapping window starts at its full length, while is_added stays false so that draining
    // waits for the first tap.
    tap_time = GameValueData().limit_buff_tap_time;
    gage_value = 0;
    is_added = false;
    SetFill(0);
}

void UIBattleBuffGage::ResetTween() {
    // Each tap replays this short shrink from 1.1 to 1. It sets every tween value again because
    // Set may have left the looping tutorial motion in place.
    if (!tween_scale) return;
    tween_scale->style = widgets::Tweener::Style::Once;
    tween_scale->from = {1.1f, 1, 1.1f};
    tween_scale->to = {1, 1, 1};
    tween_scale->duration = 0.3f;
    tween_scale->ResetToBeginning();
    tween_scale->PlayForward();
}

void UIBattleBuffGage::SetActive(bool on) {
    GameObject_()->SetActive(on);
}

void UIBattleBuffGage::Set(StatusBuffType kind) {
    // Runs before the kind is stored and for None too, so no value carries over, even when the
    // same kind is given twice.
    ResetGage();
    BuffType = kind;
    if (kind == StatusBuffType::None) {
        SetActive(false);
        return;
    }
    SetActive(true);
    if (tween_scale) {
        if (TutorialRunning()) {
            // The hero to touch breathes until the lesson's tap.
            tween_scale->style = widgets::Tweener::Style::PingPong;
            tween_scale->from = {1, 1, 1};
            tween_scale->to = {1.1f, 1, 1.1f};
            tween_scale->duration = 0.6f;
        } else {
            tween_scale->style = widgets::Tweener::Style::Once;
            tween_scale->from = {1.1f, 1, 1.1f};
            tween_scale->to = {1, 1, 1};
            tween_scale->duration = 0.3f;
        }
        tween_scale->ResetToBeginning();
        tween_scale->PlayForward();
    }
    const auto i = static_cast<size_t>(Index(kind));
    if (ui_buff_fg) ui_buff_fg->sprite(Picture(buff_fg_sprite_names[i]));
    if (ui_buff_bg) ui_buff_bg->sprite(Picture(buff_bg_sprite_names[i]));
    if (ui_buff_outline) ui_buff_outline->sprite(Picture(buff_outline_sprite_names[i]));
    if (ui_buff_type) ui_buff_type->sprite(Picture(buff_type_sprite_names[i]));
}

void UIBattleBuffGage::AddGage(float value, float max) {
    ResetTween();
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. With a cap of 20, a value of 18 plus a step of 5 stops at 20 and fills the bar.
    gage_value = std::clamp(gage_value + value, 0.f, std::max(0.f, max));
    is_added = true;
    // A cap of 0 shows an empty gauge rather than dividing by it.
    SetFill(max > 0 ? gage_value / max : 0.f);
    // Every counted tap restarts the window in full; time left from the previous one is not added.
    tap_time = GameValueData().limit_buff_tap_time;
}

void UIBattleBuffGage::Step(float dt) {
    // The tutorial freezes both the drain and the window, so the buff cannot run out while the
    // player is still being shown the tap.
    if (BuffType == StatusBuffType::None || TutorialRunning()) return;
    if (is_added) {
        // The rate is per second: at 10, a frame of 0.1 s takes off 1. Reaching 0 only stops the
        // drain; the buff itself lasts until the window closes, and a tap before then fills the
        // gauge again.
        gage_value -= GameValueData().dec_gage_value_rate * dt;
        if (gage_value <= 0) {
            gage_value = 0;
            is_added = false;
        }
        // The cap is looked up anew here because AddGage does not keep the one it was given.
        const float cap = CapOf(BuffType);
        SetFill(cap > 0 ? gage_value / cap : 0.f);
    }
    tap_time -= dt;
    if (tap_time <= 0) {
        // Going through the owner also clears the hero's own kind, which GetBuff and OnClick read;
        // the owner then calls Set on this gauge. Without an owner only the gauge is reset.
        if (owner)
            owner->SetBuff(StatusBuffType::None);
        else
            Set(StatusBuffType::None);
    }
}

void UIBattleBuffGage::Update() {
    Step(engine::Time::deltaTime());
}

// ---- the hero's side ----

void PlayerObject::SetBuff(StatusBuffType kind) {
    e_StatusBuffType = kind;
    if (ui_buff_gage) ui_buff_gage->Set(kind);
}

float PlayerObject::GetBuff(StatusBuffType kind) {
    // Answers with the gauge's current amount, not its 0 to 1 share, and only for the kind the
    // hero holds. A hero with Shield at 12 gives 12 for Shield and 0 for Attack, and the answer
    // falls as the gauge drains.
    if (kind == StatusBuffType::None || kind != e_StatusBuffType || !ui_buff_gage) return 0.f;
    return ui_buff_gage->Gage_value();
}

void PlayerObject::OnClickBuff() {
    OnClick();
}

bool PlayerObject::OnClick() {
    // Past this check the kind is not None, so the last branch of the look choice below stands for
    // Shield.
    if (e_StatusBuffType == StatusBuffType::None || !ui_buff_gage) return false;
    const float step = UIBattleBuffGage::StepOf(e_StatusBuffType);
    const float cap = UIBattleBuffGage::CapOf(e_StatusBuffType);
    const StatusDamageType look = e_StatusBuffType == StatusBuffType::Attack ? StatusDamageType::BuffAttack
                                  : e_StatusBuffType == StatusBuffType::AttackSpeed
                                      ? StatusDamageType::BuffAttackSpeed
                                      : StatusDamageType::BuffShield;
    // A full gauge is not refreshed: no number, no burst, the tapping window keeps running.
    if (ui_buff_gage->Gage_value() >= cap) return false;
    GameManager* gm = GameManager::Instance();
    if (gm) {
        const engine::Vector3 p = transform()->position();
        // The text shows the whole step even when the cap cuts the gain: at 18 of 20, a step of 5
        // shows "5%" though only 2 is added.
        gm->CreateDamageText(look, false, Percent(step), {p.x, p.y, p.z + kBuffTextRise});
    }
    ui_buff_gage->AddGage(step, cap);
    if (auto* res = GameResourceManager::Instance())
        res->PlayParticle(m_trBuff ? m_trBuff : transform(),
                          static_cast<TapBuffKind>(static_cast<int32_t>(e_StatusBuffType)));
    // The battle HUD's gauge counts the player's buff taps.
    if (GameUIManager* ui = GameUIManager::Instance()) ui->AddGageValue();
    // Any counted tap ends the lesson, on whichever hero.
    if (gm && gm->is_battle_tutorial && gm->com_battle_tutorialPopup)
        gm->com_battle_tutorialPopup->EndClickObject();
    // Reached for a counted tap even when the managers are absent, since the number, the burst and
    // the HUD count are each optional.
    return true;
}

}  // namespace Tavrin
