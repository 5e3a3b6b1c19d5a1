#pragma once
// The fighting unit behind every hero, monster and boss: identity, looks, the stat store, the fight
// loop (nearest enemy, walk, attack on an interval, the hit formula), death and the pool.
#include <cstdint>
#include <string>

#include "battle/StatusBase.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "framework/core/EnumReflection.h"
#include "presentation/SpriteAnimation.h"
#include "tables/TableEnums.h"

namespace engine {
class Animator;
class Collider;
class Object;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

namespace Tavrin {

TAVRIN_ENUM(StatusCharacterType, Player = 0, Monster = 1, Boss = 2)
TAVRIN_ENUM(StatusBattle, PreBattle = 0, InBattle = 1, MoveToOther = 2, BehaveOther = 3, SkillOther = 4,
            Dead = 5)
TAVRIN_ENUM(StatusAttackType, None = 0, Melee = 1, Range = 2, Heal = 3, Round = 4, RangeRound = 5, Rush = 6)
TAVRIN_ENUM(StatusBuffType, None = -1, Shield = 0, AttackSpeed = 1, Attack = 2)

class CharacterObjectBase;
class PlayerObject;
class MonsterObject;
class PhysicsEventBehaviour;
class RoundObject;
class NavMover;

// One hit, copied by value. The attacker may be absent (a scripted hit, a boss's wake-up strike).
struct DamageInfo {
    engine::Handle<CharacterObjectBase> attacker_CharacterObjectBase;
    StatusAttackType e_StatusAttackType = StatusAttackType::None;
    StatusDamageType e_StatusDamageType = StatusDamageType::Physical;
    float damage = 0;
    bool is_critical = false;
    float critical_rate = 1;
    DamageInfo() = default;
    DamageInfo(CharacterObjectBase* attacker, StatusAttackType a, StatusDamageType d, float dmg, bool crit,
               float rate);
};

class CharacterObjectBase : public StatusBase {
public:
    // Fields, in declaration order ("scene" ones are set by the unit's template).
    StatusCharacterType e_StatusCharacterType = StatusCharacterType::Player;
    StatusJob e_StatusJob = StatusJob::None;
    StatusRace e_StatusRace = StatusRace::None;
    StatusBattle e_StatusBattle = StatusBattle::PreBattle;
    StatusAttackType e_StatusAttackType = StatusAttackType::None;
    StatusDamageType e_StatusDamageType = StatusDamageType::Physical;
    StatusDirection e_StatusDirection = StatusDirection::Front;
    engine::Handle<CharacterObjectBase> target_CharacterObjectBase;
    engine::SphereCollider* my_trigger_collider = nullptr;  // scene
    engine::Collider* my_bound_collider = nullptr;          // scene
    engine::Collider* my_physics_collider = nullptr;        // scene
    SpriteAnimation* com_SpriteAnimation = nullptr;         // scene
    SpriteAnimation* com_Fx_SpriteAnimation = nullptr;      // scene
    bool is_flip = false;
    engine::Object* obj_health_gage = nullptr;    // scene
    engine::Transform* ui_health_gage = nullptr;  // scene: the fill, scaled along x
    float health_fill_scale = 1;                  // scene: the fill's full-health x scale
    float health_fill_half = 0.16f;               // scene: half the fill picture's width at scale 1
    StatusBuffType e_StatusBuffType = StatusBuffType::None;
    int32_t grade = 0;
    int32_t bullet_id = 0;
    int32_t char_id = 0;
    bool is_special = false;
    bool is_none_attack = false;
    bool is_heal_action = false;
    int32_t rebirth_count = 0;
    bool is_wait_attack_delay = false;
    float wait_attack_time = 0;
    bool is_dead = false;
    engine::Ref<RoundObject> my_RoundObject;
    std::string lb_hp;        // current health as shown ("N0")
    NavMover* nav = nullptr;  // scene: walking agent and standing obstacle

    int32_t Grade() const { return grade; }
    int32_t Bullet_id() const { return bullet_id; }
    int32_t Char_id() const { return char_id; }
    bool Is_special() const { return is_special; }
    bool Is_none_attack() const { return is_none_attack; }
    void Is_none_attack(bool v) { is_none_attack = v; }
    bool Is_heal_action() const { return is_heal_action; }
    int32_t Rebirth_count() const { return rebirth_count; }
    void Rebirth_count(int32_t v) { rebirth_count = v; }
    bool Is_wait_attack_delay() const { return is_wait_attack_delay; }
    CharacterObjectBase* Target() const { return target_CharacterObjectBase.get(); }

    engine::Animator* Ani_this();
    engine::Rigidbody* Rig_this();
    CharacterStatusBase& Com_CharacterStatusBase() { return com_CharacterStatusBase; }
    const CharacterStatusBase& Com_CharacterStatusBase() const { return com_CharacterStatusBase; }
    PhysicsEventBehaviour* Com_PhysicsEventBehaviour();
    PlayerObject* ReturnPlayerObject();
    MonsterObject* ReturnMonsterObject();
    virtual ZuvFramework::Status_PoolingObjectType ReturnStatus_PoolingObjectType() const {
        return ZuvFramework::Status_PoolingObjectType::None;
    }

    // ---- set-up ----
    // Stores bullet and character ids and chooses the attack kind and the range radius. A swing
    // still waiting for its hit frame is dropped first: it belonged to the look and attack the
    // unit had (a ranged swing landing after a change into a melee look would fire no bullet).
    void CheckAttackType(int32_t id, int32_t p_bullet_id, int32_t res_id);
    // Drops the hit and end of a swing in progress, and its area; the attack interval goes on.
    void DropSwing();
    // Fills the body and effect animators with every frame set of the look.
    void SetAnimation(const std::string& p_res_name);
    // Body sprite height offset and size from the look's resource row.
    void SetPositionYScale(float position_y, float scale_factor);
    void SetSpecial(bool b) { is_special = b; }
    void SetGrade(int32_t g) { grade = g; }
    void SetJob(StatusJob j) { e_StatusJob = j; }
    void SetCollider(bool on);
    void SetHealthGage(bool on);
    // Health text and bar from the stat store.
    void RefreshHealthUI();

    void OnCreated() override;
    void PoolingObject() override;
    virtual void ResetValuesAtCreated();
    virtual void ResetValuesAtPooling();

    // ---- battle control ----
    void SetPreBattleStatus();
    virtual void BattleStart();
    virtual void BattleEnd();
    virtual void ResetNavMesh();
    virtual void SetNavMesh(bool active, bool stopped, bool set_destination = false,
                            engine::Vector3 position = {});
    void SetTargetToNearest();
    void LookNearestTarget();
    void LookNearTargetWithOutAnim();
    void MoveToTarget() {}
    void Attack();
    // The facing toward a normalised direction (|x| > |z| is a side view, mirrored when facing right).
    StatusDirection ReturnStatusDirectionByMoveDirection(engine::Vector3 d);

    // ---- combat values ----
    virtual bool IsCritical();
    virtual float CriticalDamageRate() {
        return com_CharacterStatusBase.ReturnStatusValue(StatusType::CriticalDamageRate);
    }
    virtual float Damage() { return com_CharacterStatusBase.ReturnStatusValue(StatusType::Attack); }
    virtual float AttackSpeed();
    virtual float ReduceDamage(CharacterObjectBase* other, float damage);
    virtual bool IsDead();
    virtual float GetBuff(StatusBuffType) { return 0; }
    virtual void SetBuff(StatusBuffType) { e_StatusBuffType = StatusBuffType::None; }

    // ---- hits and health ----
    // True when the unit died of it.
    virtual bool SetHealth(DamageInfo hit);
    bool SetHealthMaxRate(DamageInfo hit, float rate);
    bool SetHealthNowRate(DamageInfo hit, float rate);
    virtual bool Dead();
    virtual void CreateRoundAttack();
    virtual void OnAnimStartIdle() {}
    void OnAnimDeadSkill();

    // The frame's interval count and the physics step's walk (public so tests can drive one unit).
    void StepAttackInterval(float dt);
    void StepPhysics();

protected:
    void Update() override;
    void FixedUpdate() override;

    // The four attacks; each plays its animation with the hit at frame 3.
    void MeleeAttack();
    void RangeAttack();
    void Heal();
    void RoundAttack();
    void CreateBullet();
    void CheckRoundAttack();
    // Shared start of the four: false when no attack begins now.
    bool BeginAttack();
    void PlayAttackAnimation(bool fx_without_wait, std::function<void()> on_hit);
    void FaceTarget();
    CharacterObjectBase* ReturnNearest();
    // While walking at `t`: keeps the crowd's spacing from the other walkers, unless it has been held
    // close to `t` without reaching it for so long that it is a stand-off.
    void KeepSpacingUnlessStandingOff(CharacterObjectBase* t);

    CharacterStatusBase com_CharacterStatusBase;
    DamageInfo pending_hit_;
    uint32_t round_serial_ = 0;
    // The target this walker has been close to, and for how long (KeepSpacingUnlessStandingOff).
    engine::Handle<CharacterObjectBase> close_in_target_;
    float close_in_time_ = 0;

private:
    engine::Animator* ani_this = nullptr;
    engine::Rigidbody* rig_this = nullptr;
    PhysicsEventBehaviour* com_PhysicsEventBehaviour = nullptr;
    PlayerObject* my_PlayerObject = nullptr;
    MonsterObject* my_MonsterObject = nullptr;
    bool looked_player_ = false, looked_monster_ = false;
};

}  // namespace Tavrin
