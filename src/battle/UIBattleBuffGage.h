#pragma once
// The touch-buff gauge beside a hero in battle: base, fill, frame and the buff's icon. A tap on the hero
// fills it; it drains by itself, and a buff left untapped for `limit_buff_tap_time` is lost.
#include <array>
#include <string>
#include <vector>

#include "battle/CharacterObjectBase.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}
namespace widgets {
class TweenScale;
}

namespace Tavrin {

class PlayerObject;

class UIBattleBuffGage : public engine::Component {
public:
    // Picture names by buff kind (0 Shield, 1 AttackSpeed, 2 Attack), under "UI/Buff/".
    std::array<std::string, 3> buff_fg_sprite_names{"Tavrin_Touchicon_Defence_gauge01",
                                                    "Tavrin_Touchicon_AttackSpeed_gauge01",
                                                    "Tavrin_Touchicon_Attack_gauge01"};
    std::array<std::string, 3> buff_bg_sprite_names{"Tavrin_Touchicon_Defence_base01",
                                                    "Tavrin_Touchicon_AttackSpeed_base01",
                                                    "Tavrin_Touchicon_Attack_base01"};
    std::array<std::string, 3> buff_outline_sprite_names{"Tavrin_Touchicon_Defence_bar01",
                                                         "Tavrin_Touchicon_AttackSpeed_bar01",
                                                         "Tavrin_Touchicon_Attack_bar01"};
    std::array<std::string, 3> buff_type_sprite_names{"Tavrin_Touchicon_Defence_icon01",
                                                      "Tavrin_Touchicon_AttackSpeed_icon01",
                                                      "Tavrin_Touchicon_Attack_icon01"};
    PlayerObject* owner = nullptr;                      // scene
    engine::SpriteRenderer* ui_buff_fg = nullptr;       // scene: the fill (its pivot on the left end)
    engine::SpriteRenderer* ui_buff_bg = nullptr;       // scene
    engine::SpriteRenderer* ui_buff_outline = nullptr;  // scene
    engine::SpriteRenderer* ui_buff_type = nullptr;     // scene
    widgets::TweenScale* tween_scale = nullptr;         // scene
    StatusBuffType BuffType = StatusBuffType::None;
    float tap_time = 0;
    float gage_value = 0;
    bool is_added = false;
    // The fill's local x scale when full (scene).
    float fill_full_scale = 1;

    float Gage_value() const { return gage_value; }
    // The fill shown, 0..1.
    float Fill() const { return fill_; }
    bool Shown() const;

    void Set(StatusBuffType kind);
    void AddGage(float value, float max);
    void ResetGage();
    void ResetTween();
    void SetActive(bool on);

    // The tap step and the cap of a buff kind (tuning values); 0 for None.
    static float StepOf(StatusBuffType kind);
    static float CapOf(StatusBuffType kind);

    // One frame of draining and of the tapping window (Update runs it).
    void Step(float dt);

protected:
    void Update() override;

private:
    void SetFill(float f);
    engine::Object* GameObject_();
    float fill_ = 0;
    engine::Object* obj_this_ = nullptr;
};

// The buffs of one battle start, one per hero in list order (None for most): a random order of the
// heroes, int(god_bless) + a draw of `min_battle_buff_count`..`max_battle_buff_count` of them buffed,
// each with Shield, AttackSpeed or Attack (healers never Attack). Uses the game's random source.
std::vector<StatusBuffType> DealTouchBuffs(const std::vector<StatusJob>& jobs, float god_bless);

}  // namespace Tavrin
