#pragma once
// The fighting unit behind every hero, monster and boss. This is the part the home field needs:
// identity, looks (animators, sprite placement, health bar), attack kind and the reset on leaving the
// pool. The battle adds its state machine, stats and hits on top of these fields.
#include <cstdint>
#include <string>

#include "framework/core/EnumReflection.h"
#include "framework/pool/PooledObjectBase.h"
#include "presentation/SpriteAnimation.h"
#include "tables/TableEnums.h"

namespace engine {
class Animator;
class Collider;
class Object;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace Tavrin {

TAVRIN_ENUM(StatusCharacterType, Player = 0, Monster = 1, Boss = 2)
TAVRIN_ENUM(StatusBattle, PreBattle = 0, InBattle = 1, MoveToOther = 2, BehaveOther = 3, SkillOther = 4, Dead = 5)
TAVRIN_ENUM(StatusAttackType, None = 0, Melee = 1, Range = 2, Heal = 3, Round = 4, RangeRound = 5, Rush = 6)

class CharacterObjectBase : public ZuvFramework::PooledObjectBase {
public:
    // Fields, in declaration order ("scene" ones are set by the unit's template).
    StatusCharacterType e_StatusCharacterType = StatusCharacterType::Player;
    StatusJob e_StatusJob = StatusJob::None;
    StatusRace e_StatusRace = StatusRace::None;
    StatusBattle e_StatusBattle = StatusBattle::PreBattle;
    StatusAttackType e_StatusAttackType = StatusAttackType::None;
    StatusDamageType e_StatusDamageType = StatusDamageType::Physical;
    StatusDirection e_StatusDirection = StatusDirection::Front;
    engine::SphereCollider* my_trigger_collider = nullptr;  // scene
    engine::Collider* my_bound_collider = nullptr;          // scene
    engine::Collider* my_physics_collider = nullptr;        // scene
    SpriteAnimation* com_SpriteAnimation = nullptr;         // scene
    SpriteAnimation* com_Fx_SpriteAnimation = nullptr;      // scene
    bool is_flip = false;
    engine::Object* obj_health_gage = nullptr;  // scene
    int32_t grade = 0;
    int32_t bullet_id = 0;
    int32_t char_id = 0;
    bool is_special = false;

    int32_t Grade() const { return grade; }
    int32_t Bullet_id() const { return bullet_id; }
    int32_t Char_id() const { return char_id; }
    bool Is_special() const { return is_special; }

    engine::Animator* Ani_this();
    engine::Rigidbody* Rig_this();
    virtual ZuvFramework::Status_PoolingObjectType ReturnStatus_PoolingObjectType() const {
        return ZuvFramework::Status_PoolingObjectType::None;
    }

    // Stores bullet and character ids and chooses the attack kind and the range radius.
    void CheckAttackType(int32_t id, int32_t p_bullet_id, int32_t res_id);
    // Fills the body and effect animators with every frame set of the look.
    void SetAnimation(const std::string& p_res_name);
    // Body sprite height offset and size from the look's resource row.
    void SetPositionYScale(float position_y, float scale_factor);
    void SetSpecial(bool b) { is_special = b; }
    void SetGrade(int32_t g) { grade = g; }
    void SetJob(StatusJob j) { e_StatusJob = j; }
    void SetCollider(bool on);
    void SetHealthGage(bool on);

    void OnCreated() override;
    virtual void ResetValuesAtCreated();
    // The navigation agent and obstacle are battle-only; nothing walks on the mesh at home.
    virtual void ResetNavMesh() {}

private:
    engine::Animator* ani_this = nullptr;
    engine::Rigidbody* rig_this = nullptr;
};

}  // namespace Tavrin
