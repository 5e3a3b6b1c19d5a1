#pragma once
// A raid boss: a monster with scripted behaviour (BossAIBase), extra movement (walk to a point,
// rush between the rush points, stand unmoved, sleep), an ignore list of heroes whose hits do
// nothing, and death records that can bring it back.
#include <functional>
#include <string>
#include <vector>

#include "battle/MonsterObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Tavrin {

class BossAIBase;

class BossObject : public MonsterObject {
public:
    // Own fields, in declaration order.
    engine::Handle<BossAIBase> com_BossAIBase;
    int my_rush_point = 0;
    engine::Vector3 v3_target_pos{};
    bool is_movetoward_position = false;
    bool is_rush_position = false;
    bool is_unmoved = false;
    bool is_sleep = false;
    std::vector<engine::Handle<CharacterObjectBase>> list_ignore_attack_CharacterObjectBase;
    int32_t replaced_monster_id = 0;
    // The look it was placed with: the pool keeps it under that name even after a change.
    std::string placed_res_name;

    BossAIBase* Com_BossAIBase() const { return com_BossAIBase.get(); }
    ZuvFramework::Status_PoolingObjectType ReturnStatus_PoolingObjectType() const override {
        return ZuvFramework::Status_PoolingObjectType::BossObject;
    }

    float AttackSpeed() override;
    void BattleStart() override;
    void SetNavMesh(bool active, bool stopped, bool set_destination = false,
                    engine::Vector3 position = {}) override;
    bool SetHealth(DamageInfo hit) override;
    bool Dead() override;
    void OnAnimStartIdle() override;
    void PoolingObject() override;
    // Flags, ignore list, combat statuses and counters back to a fresh fight.
    void ResetForPlacement();

    // Record hooks.
    void UseUserTriggerEvent();
    void UseSpecificUserTriggerEvent(int i);
    void RemoveUserTriggerEvent(int i);
    void CheckAtRebirthSkill();

    // Plays a clip of the boss's state animator; a clip the template lacks runs `event` at once so
    // the behaviour never waits on a picture that is not there.
    void PlayClip(const std::string& clip, const std::function<void()>& event);
    // Clip events.
    void OnAnimEndRebirth();
    void OnAnimChangeToMonster();
    void OnAnimTeleport();
    void OnAnimChangeComplete();

    // Actions the behaviour carries out on its boss.
    // Where a random move or blink goes: x drawn in -3..3 and z in -5..5 (two draws, in that order),
    // each range narrowed by the body's drawn extent so the whole boss stays on what the field
    // camera shows. A boss that fits already gets exactly the plain draw.
    engine::Vector3 ReturnRandomFieldPoint();
    // The widest standing or walking frame of the body around the unit's feet on the ground plane,
    // in world units: the least and greatest x and z offsets it covers. False when it has none.
    bool ReturnBodyExtent(float& min_x, float& max_x, float& min_z, float& max_z);
    void StartMoveToward(engine::Vector3 target);
    void StartRush();
    void SetUnmoved();
    void Sleep(float seconds, float speed_rate);
    void AwakeFromSleep();
    void UseRoundAttack();
    void IgnoreFor(CharacterObjectBase* hero, float seconds);
    bool IsIgnored(const CharacterObjectBase* hero) const;

    // The frame's movement and the physics step (public so tests can drive one boss).
    void StepMovement(float dt);
    void StepBossPhysics();

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    void FaceToward(engine::Vector3 p);
    // While asleep: "...", "z...", "zz...", "zzz..." over the boss in turn, so the race is plain to see.
    engine::Routine WaitSleepAnimation();
    StatusAttackType attack_before_rush_ = StatusAttackType::Melee;
};

}  // namespace Tavrin
