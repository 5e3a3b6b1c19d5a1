#pragma once
// A hero. The home side (selection, drag look, party marker, walking to a sort place or a merge
// partner) is defined in src/roster/PlayerObjectHome.cpp; the battle side extends this class.
#include "battle/CharacterObjectBase.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class SpriteRenderer;
class SphereCollider;
}  // namespace engine

namespace Tavrin {

class UIBattleBuffGage;

class PlayerObject : public CharacterObjectBase {
public:
    // Home fields, in declaration order ("scene" ones are set by the hero template).
    engine::Object* sprite_parent_object = nullptr;           // scene
    engine::SpriteRenderer* spren_inbattle_marker = nullptr;  // scene
    engine::Object* obj_clicked = nullptr;                    // scene
    bool is_clicked = false;
    UIBattleBuffGage* ui_buff_gage = nullptr;          // battle only (scene)
    engine::SphereCollider* my_click_bound = nullptr;  // scene
    engine::Ref<PlayerObject> upgrade_target_PlayerObject;
    engine::Vector3 v3_sort_moving_target{};
    bool is_upgrade_moving = false;
    bool is_sort_moving = false;
    bool is_upgrade_target = false;

    PlayerObject* Upgrade_target_PlayerObject() const { return upgrade_target_PlayerObject.get(); }
    bool Is_upgrade_moving() const { return is_upgrade_moving; }
    bool Is_sort_moving() const { return is_sort_moving; }
    bool Is_upgrade_target() const { return is_upgrade_target; }
    bool Is_clicked() const { return is_clicked; }
    // Whether the party marker is shown.
    bool IsPicked() const;

    ZuvFramework::Status_PoolingObjectType ReturnStatus_PoolingObjectType() const override {
        return ZuvFramework::Status_PoolingObjectType::PlayerObject;
    }

    void SetClickStatus(bool clicked);
    void SetClickCollider(bool active);
    void SetDragStatus(bool dragging);
    void SetPickedObject(bool active, bool special);
    void SetUpgradeTarget(PlayerObject* partner, bool flag);
    void SetSortMoving(engine::Vector3 target);
    void SetSortDirectely(engine::Vector3 target);
    void Upgrade();

    void OnCreated() override;

    // ---- battle (src/battle/PlayerObjectBattle.cpp) ----
    // The local scale the hero wears at home (the field draws heroes larger than the battle does).
    float home_local_scale = 1000.f;    // scene
    float battle_local_scale = 1000.f;  // scene
    // Where a buff tap's burst plays: the gauge's first child (scene).
    engine::Transform* m_trBuff = nullptr;
    // How far above the hero a buff tap's "{0}%" rises from, in world units.
    static constexpr float kBuffTextRise = 0.9f;
    // Battle values from the tables, levels and artifacts; full health.
    void SetStatus();
    bool SetHealth(DamageInfo hit) override;
    bool Dead() override;
    float ReturnRebirthProb() const;
    void OnAnimEndRebirth();
    void SetBuff(StatusBuffType kind) override;
    float GetBuff(StatusBuffType kind) override;
    // The hero's touch control in battle (the field's "OnClick" reaches it).
    void OnClickBuff();
    // A tap on the hero: fills its buff gauge. True when the tap counted (a buff, the gauge not full).
    bool OnClick();

    // The home walk of one frame (public so tests can step a hero on its own).
    void HomeStep(float dt);

protected:
    void Update() override;

private:
    void FaceWalk(float dx);
    void StandIdle();
    bool walking_ = false;
};

}  // namespace Tavrin
