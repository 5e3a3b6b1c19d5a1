/*
 * Runs one fighting unit from set-up through walking, attacking and taking hits to its return to
 * the pool. BattleStart picks a target and the physics step walks toward it. Once Attack finds the
 * target in reach it starts a swing, whose callback lands the blow or releases a bullet or area,
 * and Update counts the interval before calling Attack again. Damage and healing both end in
 * SetHealth, which may lead to Dead and PoolingObject. e_StatusBattle is the shared state that
 * gates these steps, and the target is held through a handle, so it is looked up again at each
 * use.
 */
#include "battle/CharacterObjectBase.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleFormat.h"
#include "battle/BulletObject.h"
#include "battle/CommonEffectObject.h"
#include "battle/MonsterObject.h"
#include "battle/NavMover.h"
#include "battle/PhysicsEvent.h"
#include "battle/PlayerObject.h"
#include "battle/RoundObject.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "roster/GameManager.h"
#include "tables/CSVBulletTable.h"
#include "tables/CSVCharacterResourcesTable.h"

namespace Tavrin {

// The damage stored here is the raw figure: the attacker's buff, the critical factor and the
// target's own reductions are applied by SetHealth on landing. The attacker is kept as a handle
// because a hit can outlast the unit that dealt it.
DamageInfo::DamageInfo(CharacterObjectBase* attacker, StatusAttackType a, StatusDamageType d, float dmg,
                       bool crit, float rate)
    : attacker_CharacterObjectBase(attacker),
      e_StatusAttackType(a),
      e_StatusDamageType(d),
      damage(dmg),
      is_critical(crit),
      critical_rate(rate) {}

// ---- look-ups ----

engine::Animator* CharacterObjectBase::Ani_this() {
    // Looked up on first use and then kept. A null result is not remembered as an answer, so a
    // component added later is still found.
    if (!ani_this) ani_this = GetComponent<engine::Animator>();
    return ani_this;
}

engine::Rigidbody* CharacterObjectBase::Rig_this() {
    if (!rig_this) rig_this = GetComponent<engine::Rigidbody>();
    return rig_this;
}

PhysicsEventBehaviour* CharacterObjectBase::Com_PhysicsEventBehaviour() {
    if (!com_PhysicsEventBehaviour)
        com_PhysicsEventBehaviour = GetComponentInChildren<PhysicsEventBehaviour>(true);
    return com_PhysicsEventBehaviour;
}

PlayerObject* CharacterObjectBase::ReturnPlayerObject() {
    // A separate flag is needed because null is a valid answer: without it a monster would repeat
    // the cast on each call. The first call must not come from a constructor, where dynamic_cast
    // cannot yet see the derived class and the null would be kept for good.
    if (!looked_player_) {
        my_PlayerObject = dynamic_cast<PlayerObject*>(this);
        looked_player_ = true;
    }
    return my_PlayerObject;
}

MonsterObject* CharacterObjectBase::ReturnMonsterObject() {
    if (!looked_monster_) {
        my_MonsterObject = dynamic_cast<MonsterObject*>(this);
        looked_monster_ = true;
    }
    return my_MonsterObject;
}

// ---- set-up ----

void CharacterObjectBase::DropSwing() {
    // The stored events carry both the blow and the return to walking, so clearing them cancels
    // the swing without landing it.
    if (com_SpriteAnimation) com_SpriteAnimation->ClearAllEvents();
    if (com_Fx_SpriteAnimation) com_Fx_SpriteAnimation->ClearAllEvents();
    // The healing callback normally clears this flag. With that callback dropped it must be
    // cleared here, or StepPhysics would go on refusing to turn the healer.
    is_heal_action = false;
    // Areas are pooled, so the object behind my_RoundObject may already be serving another attack.
    // The serial noted at creation must still match before this unit may send it back.
    if (RoundObject* r = my_RoundObject.get(); r && !r->Is_pooled() && r->use_serial == round_serial_)
        r->PoolingObject();
    my_RoundObject.Reset();
}

void CharacterObjectBase::CheckAttackType(int32_t id, int32_t p_bullet_id, int32_t res_id) {
    DropSwing();
    bullet_id = p_bullet_id;
    char_id = id;
    // A pooled unit keeps the damage kind of its last life otherwise.
    e_StatusDamageType = StatusDamageType::Physical;
    // This default is what a ranged unit ends up with; the other kinds overwrite it with 0.375 or
    // 0.15.
    float radius = 0.75f;
    // The one look that fights with area attacks whatever its job, and every special hero.
    if (res_id == 1094 || is_special) {
        radius = 0.15f;
        e_StatusAttackType = StatusAttackType::Round;
    } else {
        // Without the resources table the job stays None, and the bullet id alone decides: nonzero
        // gives Range, zero gives Melee.
        StatusJob job = StatusJob::None;
        if (auto* res = CSVCharacterResourcesTable::Instance()) job = res->ReturnStatusJobByID(id);
        if (job == StatusJob::Healer) {
            e_StatusAttackType = StatusAttackType::Heal;
            radius = 0.375f;
        } else if (job == StatusJob::BattleCleric) {
            e_StatusAttackType = StatusAttackType::Round;
            radius = 0.375f;
        } else if (bullet_id != 0) {
            e_StatusAttackType = StatusAttackType::Range;
        } else {
            e_StatusAttackType = StatusAttackType::Melee;
            radius = 0.15f;
            // bullet_id is 0 on this branch, so the damage kind is read from the first row. A
            // missing or empty table leaves the Physical set above.
            if (auto* bullets = CSVBulletTable::Instance())
                if (const auto& rows = bullets->List_BulletInfo();
                    !rows.empty() && bullet_id >= 0 && static_cast<size_t>(bullet_id) < rows.size())
                    e_StatusDamageType = rows[static_cast<size_t>(bullet_id)].e_StatusDamageType;
        }
    }
    if (my_trigger_collider) my_trigger_collider->radius = radius;
}

void CharacterObjectBase::SetAnimation(const std::string& p_res_name) {
    auto* cat = CharacterSpriteManager::Instance();
    if (!cat) return;
    using D = StatusDirection;
    using B = StatusBehaviour;
    // No idle set is filled for the side view. SetTargetToNearest, which shows a unit standing
    // idle, asks for the front one.
    if (SpriteAnimation* body = com_SpriteAnimation) {
        body->SetSprites(D::Front, B::Idle, cat->ReturnFrontIdleSprite(p_res_name));
        body->SetSprites(D::Front, B::Attack, cat->ReturnFrontAttackSprite(p_res_name));
        body->SetSprites(D::Front, B::Skill, cat->ReturnFrontSkillSprite(p_res_name));
        body->SetSprites(D::Front, B::Walk, cat->ReturnFrontWalkSprite(p_res_name));
        body->SetSprites(D::Side, B::Attack, cat->ReturnSideAttackSprite(p_res_name));
        body->SetSprites(D::Side, B::Skill, cat->ReturnSideSkillSprite(p_res_name));
        body->SetSprites(D::Side, B::Walk, cat->ReturnSideWalkSprite(p_res_name));
        body->SetSprites(D::Back, B::Idle, cat->ReturnBackIdleSprite(p_res_name));
        body->SetSprites(D::Back, B::Attack, cat->ReturnBackAttackSprite(p_res_name));
        body->SetSprites(D::Back, B::Skill, cat->ReturnBackSkillSprite(p_res_name));
        body->SetSprites(D::Back, B::Walk, cat->ReturnBackWalkSprite(p_res_name));
    }
    if (SpriteAnimation* fx = com_Fx_SpriteAnimation) {
        fx->SetSprites(D::Front, B::AttackFX, cat->ReturnFrontAttackFXSprite(p_res_name));
        fx->SetSprites(D::Side, B::AttackFX, cat->ReturnSideAttackFXSprite(p_res_name));
        fx->SetSprites(D::Back, B::AttackFX, cat->ReturnBackAttackFXSprite(p_res_name));
        fx->SetSprites(D::Front, B::SkillFX, cat->ReturnFrontSkillFXSprite(p_res_name));
        fx->SetSprites(D::Side, B::SkillFX, cat->ReturnSideSkillFXSprite(p_res_name));
        fx->SetSprites(D::Back, B::SkillFX, cat->ReturnBackSkillFXSprite(p_res_name));
        // Removes the effect picture of the previous look, which could otherwise stay visible
        // until the next effect plays.
        if (auto* r = fx->Spren_this()) r->sprite(nullptr);
    }
}

void CharacterObjectBase::SetPositionYScale(float position_y, float scale_factor) {
    if (!com_SpriteAnimation) return;
    engine::Transform* t = com_SpriteAnimation->transform();
    engine::Vector3 p = t->localPosition();
    // Just z is replaced, since StepPhysics keeps the draw depth in y of the same transform. With
    // position_y 20 and scale_factor 1.2, z is 0.07 + 0.05 = 0.12 and the sprite's scale becomes
    // 2.4.
    p.z = position_y * 0.0035f + (scale_factor - 1) * 0.25f;
    t->SetLocalPosition(p);
    const float s = 2 * scale_factor;
    t->SetLocalScale({s, s, s});
}

void CharacterObjectBase::SetCollider(bool on) {
    if (my_trigger_collider) my_trigger_collider->SetEnabled(on);
    if (my_bound_collider) my_bound_collider->SetEnabled(on);
    if (my_physics_collider) my_physics_collider->SetEnabled(on);
}

void CharacterObjectBase::SetHealthGage(bool on) {
    if (obj_health_gage) obj_health_gage->SetActive(on);
}

void CharacterObjectBase::RefreshHealthUI() {
    lb_hp = BattleFormat::N0(com_CharacterStatusBase.ReturnStatusValue(StatusType::Health));
    if (ui_health_gage) {
        const float rate = com_CharacterStatusBase.ReturnHealthRate();
        engine::Vector3 s = ui_health_gage->localScale();
        s.x = health_fill_scale * rate;
        ui_health_gage->SetLocalScale(s);
        // Shrinks toward the left end of the bar.
        engine::Vector3 p = ui_health_gage->localPosition();
        // Scaling works about the centre, so the fill is moved left by half of what it lost. At a
        // rate of 0.25 with scale 1 and half width 0.16, x is -0.12 and the fill reaches 0.04 to
        // each side, so its left end stays at -0.16, as at full health.
        p.x = -(1 - rate) * health_fill_half * health_fill_scale;
        ui_health_gage->SetLocalPosition(p);
    }
}

void CharacterObjectBase::OnCreated() {
    ResetValuesAtCreated();
}

// Undoes the Dead state a unit carries while pooled and stops an interval left running from its
// last life. Colliders and both navigation roles stay off until the battle starts.
void CharacterObjectBase::ResetValuesAtCreated() {
    rebirth_count = 0;
    is_wait_attack_delay = false;
    wait_attack_time = 0;
    if (auto* rb = Rig_this()) rb->velocity = engine::Vector3::zero();
    e_StatusBattle = StatusBattle::PreBattle;
    is_dead = false;
    SetCollider(false);
    ResetNavMesh();
}

void CharacterObjectBase::PoolingObject() {
    // The reset comes before the base class takes the object back, so the unit is already marked
    // Dead when it enters the pool. Whoever still holds a handle to it is then turned away by the
    // IsDead checks.
    ResetValuesAtPooling();
    ZuvFramework::PooledObjectBase::PoolingObject();
}

void CharacterObjectBase::ResetValuesAtPooling() {
    e_StatusBattle = StatusBattle::Dead;
    is_dead = true;
    // Any tint on the body or effect is taken off, so the next life does not start with it.
    if (com_SpriteAnimation)
        if (auto* r = com_SpriteAnimation->Spren_this()) r->color(engine::Color::white());
    if (com_Fx_SpriteAnimation)
        if (auto* r = com_Fx_SpriteAnimation->Spren_this()) r->color(engine::Color::white());
    SetCollider(false);
    SetNavMesh(false, true);
    if (com_SpriteAnimation) com_SpriteAnimation->Stop();
    if (auto* sensor = Com_PhysicsEventBehaviour()) sensor->ResetInboundCharacter();
    // A routine left running would carry on into the unit's next life.
    engine::StopAllRoutines(*this);
}

// ---- battle control ----

void CharacterObjectBase::SetPreBattleStatus() {
    // Also lifts the Dead state, but leaves health as it is; restoring that is up to the caller.
    engine::StopAllRoutines(*this);
    e_StatusBattle = StatusBattle::PreBattle;
    is_dead = false;
    SetBuff(StatusBuffType::None);
}

void CharacterObjectBase::BattleStart() {
    // Must come before SetTargetToNearest, which does nothing for a Dead unit. InBattle is brief:
    // that call moves the unit on to MoveToOther.
    e_StatusBattle = StatusBattle::InBattle;
    SetNavMesh(true, false);
    SetCollider(true);
    SetTargetToNearest();
}

void CharacterObjectBase::BattleEnd() {
    // PreBattle is what halts the unit: StepPhysics stops walking it, Attack refuses, and the end
    // event of a swing still playing returns from LookNearestTarget without effect.
    e_StatusBattle = StatusBattle::PreBattle;
    if (auto* sensor = Com_PhysicsEventBehaviour()) sensor->ResetInboundCharacter();
    SetNavMesh(false, true);
    SetCollider(false);
    if (auto* rb = Rig_this()) rb->velocity = engine::Vector3::zero();
}

// Turns off both roles, walker and obstacle. SetNavMesh cannot give this state, since it leaves
// one of the two switched on.
void CharacterObjectBase::ResetNavMesh() {
    if (!nav) return;
    nav->carving(false);
    nav->obstacleEnabled(false);
    nav->agentEnabled(false);
}

void CharacterObjectBase::SetNavMesh(bool active, bool stopped, bool set_destination,
                                     engine::Vector3 position) {
    if (!nav) return;
    if (active) {
        // The obstacle goes off before the agent comes on, and the other branch works the opposite
        // way round, so the unit is never walker and obstacle at once.
        nav->carving(false);
        nav->obstacleEnabled(false);
        nav->agentEnabled(true);
        nav->isStopped(stopped);
        if (set_destination) nav->SetDestination(position);
    } else {
        // The stop flag is written just while the agent is enabled, which is why this precedes the
        // line that disables it.
        if (nav->agentEnabled()) nav->isStopped(stopped);
        nav->agentEnabled(false);
        nav->carving(true);
        nav->obstacleEnabled(true);
        nav->velocity(engine::Vector3::zero());
    }
}

CharacterObjectBase* CharacterObjectBase::ReturnNearest() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    // An attacker passes its own side and gets an enemy back. A healer passes the opposite side,
    // so the same search yields an ally. A Boss is treated as being on the monsters' side.
    if (e_StatusAttackType == StatusAttackType::Heal) {
        const StatusCharacterType other = e_StatusCharacterType == StatusCharacterType::Player
                                              ? StatusCharacterType::Monster
                                              : StatusCharacterType::Player;
        return gm->ReturnNearestMonster(this, other, StatusJob::Healer);
    }
    return gm->ReturnNearestMonster(this, e_StatusCharacterType, StatusJob::None);
}

StatusDirection CharacterObjectBase::ReturnStatusDirectionByMoveDirection(engine::Vector3 d) {
    // Also sets is_flip, so the facing and the mirroring must be used together. (0.8, 0, 0.6)
    // gives Side mirrored, (-0.8, 0, 0.6) gives Side unmirrored, and a tie such as (0.7, 0, 0.7)
    // gives Back. A zero vector gives Back too.
    if (std::fabs(d.x) > std::fabs(d.z)) {
        is_flip = d.x >= 0;
        return StatusDirection::Side;
    }
    is_flip = false;
    return d.z >= 0 ? StatusDirection::Back : StatusDirection::Front;
}

void CharacterObjectBase::FaceTarget() {
    CharacterObjectBase* t = Target();
    if (!t) return;
    engine::Vector3 d = t->transform()->position() - transform()->position();
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    // Height is left out of the direction. The length test avoids dividing by zero when both units
    // stand on the same spot.
    if (len > 1e-6f) d = {d.x / len, 0, d.z / len};
    e_StatusDirection = ReturnStatusDirectionByMoveDirection(d);
}

void CharacterObjectBase::SetTargetToNearest() {
    if (IsDead()) return;
    e_StatusBattle = StatusBattle::MoveToOther;
    target_CharacterObjectBase = ReturnNearest();
    CharacterObjectBase* t = Target();
    // With nobody to fight the unit idles as an obstacle. The state remains MoveToOther, but with
    // the agent off the attackers' walking branch in StepPhysics is skipped.
    if (!t) {
        SetNavMesh(false, true);
        if (com_SpriteAnimation)
            com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false, true,
                                      1);
        return;
    }
    SetNavMesh(true, false, true, t->transform()->position());
}

// Doubles as the end event of a swing, where it takes the unit out of BehaveOther. It sets no
// destination; StepPhysics does that while the agent is on.
void CharacterObjectBase::LookNearestTarget() {
    if (IsDead() || e_StatusBattle == StatusBattle::PreBattle) return;
    e_StatusBattle = StatusBattle::MoveToOther;
    target_CharacterObjectBase = ReturnNearest();
    if (!Target()) return;
    FaceTarget();
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(e_StatusDirection, StatusBehaviour::Walk, true, false, is_flip, false, 1);
}

// Keeps the current target and battle state, unlike LookNearestTarget. It does play the walk
// animation, turned toward the target.
void CharacterObjectBase::LookNearTargetWithOutAnim() {
    if (IsDead() || e_StatusBattle == StatusBattle::PreBattle || !Target()) return;
    FaceTarget();
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(e_StatusDirection, StatusBehaviour::Walk, true, false, is_flip, false, 1);
}

void CharacterObjectBase::FixedUpdate() {
    StepPhysics();
}

void CharacterObjectBase::StepPhysics() {
    // Units lower on the screen draw over higher ones.
    if (com_SpriteAnimation) {
        engine::Transform* t = com_SpriteAnimation->transform();
        const engine::Vector3 me = transform()->localPosition();
        engine::Vector3 p = t->localPosition();
        // Depth comes from the unit's place on the field: at x 0, z 10 gives 99.9 and z -10 gives
        // 100.1. This runs before the state check, so units waiting for battle are ordered as
        // well.
        p.y = 100.f - 0.01f * me.z + 0.025f * me.x;
        t->SetLocalPosition(p);
    }
    if (IsDead() || e_StatusBattle == StatusBattle::PreBattle) return;
    if (e_StatusJob == StatusJob::Healer) {
        // During a healing swing the healer is not turned, because that would replace the attack
        // animation with walking.
        if (!is_heal_action) LookNearTargetWithOutAnim();
        // A healer walks only to where its ally stood. Once there it stands like every unit, as a
        // carved obstacle: left a crowd agent, the crowd keeps melee attackers an agent's width away,
        // out of their reach, and a healer left alone would never be hit.
        if (e_StatusBattle == StatusBattle::MoveToOther && nav && nav->Arrived()) SetNavMesh(false, true);
        return;
    }
    if (e_StatusBattle == StatusBattle::MoveToOther && nav && nav->agentEnabled()) {
        is_flip = false;
        // The nearest unit is chosen again on each walking step, and the destination below is
        // renewed with it, so the walker follows a moving target or switches to a closer one.
        LookNearestTarget();
        CharacterObjectBase* t = Target();
        if (t && !t->IsDead()) {
            KeepSpacingUnlessStandingOff(t);
            SetNavMesh(true, false, true, t->transform()->position());
        }
        return;
    }
    // Any state other than walking ends the stand-off count. The spacing switch itself is renewed
    // on the next walking step.
    close_in_target_.Reset();
    close_in_time_ = 0;
}

// The crowd keeps walkers apart within about 1.6 (eight agent radii), wider than any melee reach
// (0.39 from a monster, 0.41 from a hero): two melee units walking at each other, or two pressing on
// one target, can hold each other out of reach for ever. A walker that has stayed that close to the
// same target for ten seconds without reaching it stops keeping its distance and walks in. An honest
// approach covers that ground in about a second, so a fight without a stand-off walks exactly as
// before; a shorter wait cured the stand-off too but moved the length of most fights (docs/balance.md).
void CharacterObjectBase::KeepSpacingUnlessStandingOff(CharacterObjectBase* t) {
    constexpr float kCrowdSpacing = 1.6f;
    constexpr float kStandOffSeconds = 10.f;
    const engine::Vector3 a = transform()->position(), b = t->transform()->position();
    const float dx = a.x - b.x, dz = a.z - b.z;
    // Compares squares to save a root: 1.6 squared is 2.56, so offsets of 1.2 and 1.0 (2.44) count
    // as close and 1.2 and 1.2 (2.88) do not.
    if (dx * dx + dz * dz < kCrowdSpacing * kCrowdSpacing) {
        // The time belongs to one target, so switching to another starts it from zero.
        if (close_in_target_.get() != t) {
            close_in_target_ = engine::Handle<CharacterObjectBase>(t);
            close_in_time_ = 0;
        }
        close_in_time_ += engine::Time::deltaTime();
    } else {
        close_in_target_.Reset();
        close_in_time_ = 0;
    }
    // nav is used unchecked because StepPhysics has already tested it. The switch is written on
    // each call, so spacing returns as soon as the count is reset.
    nav->separation(close_in_time_ < kStandOffSeconds);
}

void CharacterObjectBase::Update() {
    StepAttackInterval(engine::Time::deltaTime());
}

// One comparison per frame: a frame time of 0 simply waits.
void CharacterObjectBase::StepAttackInterval(float dt) {
    if (IsDead() || !is_wait_attack_delay) return;
    // AttackSpeed is the time between attacks, so a smaller value means faster attacks. The
    // comparison comes before the addition: with a value of 1 and frames of 0.25, four frames fill
    // the interval and the fifth attacks. Any excess time is dropped.
    if (AttackSpeed() > wait_attack_time) {
        wait_attack_time += dt;
        return;
    }
    wait_attack_time = 0;
    // Must be cleared before Attack, since BeginAttack refuses while it is set and raises it again
    // for the new swing.
    is_wait_attack_delay = false;
    Attack();
}

void CharacterObjectBase::Attack() {
    if (IsDead()) return;
    if (auto* rb = Rig_this()) rb->velocity = engine::Vector3::zero();
    if (is_none_attack || e_StatusBattle == StatusBattle::PreBattle) return;
    // The nearest unit may have changed during the interval, so the target is picked afresh and
    // must then be inside the sensor. If it is not, the unit goes back to walking.
    target_CharacterObjectBase = ReturnNearest();
    CharacterObjectBase* t = Target();
    PhysicsEventBehaviour* sensor = Com_PhysicsEventBehaviour();
    if (t && sensor && sensor->IsInbound(t)) {
        // Leaving MoveToOther keeps StepPhysics from playing the walk animation over the swing.
        e_StatusBattle = StatusBattle::BehaveOther;
        switch (e_StatusAttackType) {
            case StatusAttackType::Melee:
                MeleeAttack();
                break;
            case StatusAttackType::Range:
                RangeAttack();
                break;
            case StatusAttackType::Heal:
                Heal();
                break;
            case StatusAttackType::Round:
                RoundAttack();
                break;
            default:
                break;
        }
        return;
    }
    SetTargetToNearest();
}

bool CharacterObjectBase::BeginAttack() {
    CharacterObjectBase* t = Target();
    if (!t || is_wait_attack_delay) return false;
    if (t->IsDead()) {
        SetTargetToNearest();
        return false;
    }
    // The interval starts with the swing, so the animation's length is part of it. A refused
    // attack leaves the flag alone.
    is_wait_attack_delay = true;
    return true;
}

void CharacterObjectBase::PlayAttackAnimation(bool fx_without_wait, std::function<void()> on_hit) {
    FaceTarget();
    SpriteAnimation* body = com_SpriteAnimation;
    const std::string key = SpriteAnimation::AnimationKey(e_StatusDirection, StatusBehaviour::Attack);
    const int body_frames = body ? body->ReturnAnimationLength(key) : 0;
    if (!body || body_frames == 0 || !gameObject()->activeInHierarchy()) {
        // No frames to wait for: the hit lands at once.
        if (on_hit) on_hit();
        return;
    }
    // The previous swing may still be showing; a new attack always starts its own.
    body->ClearAllEvents();
    // The new events are attached after the old ones are cleared, or they would be wiped too. The
    // blow falls on frame 3 for a set of eight frames and on frame 2 for a set of two.
    body->Play(e_StatusDirection, StatusBehaviour::Attack, false, false, is_flip, true, 1);
    // A set shorter than four frames strikes on its last.
    body->SetFrameEvent(std::min(3, body_frames), std::move(on_hit));
    body->SetEndEvent([this] { LookNearestTarget(); });
    if (SpriteAnimation* fx = com_Fx_SpriteAnimation) {
        const int fx_frames = fx->ReturnAnimationLength(
            SpriteAnimation::AnimationKey(e_StatusDirection, StatusBehaviour::AttackFX));
        // Delays the effect so that it ends together with the body: 8 body frames and 5 effect
        // frames give a wait of 3 frame times. A longer effect is clamped to no wait, and healing
        // asks for none.
        const float wait =
            fx_without_wait ? 0.f : std::max(0, body_frames - fx_frames) * SpriteAnimation::kFrameTime;
        if (fx_frames > 0) {
            fx->ClearAllEvents();
            fx->Play(e_StatusDirection, StatusBehaviour::AttackFX, false, true, is_flip, true, 1, wait);
        }
    }
}

void CharacterObjectBase::MeleeAttack() {
    if (!BeginAttack()) return;
    // Damage and the critical roll are fixed as the swing begins, while the target is looked up
    // when the blow falls. If it is gone by then, nothing is hit.
    pending_hit_ = DamageInfo(this, e_StatusAttackType, e_StatusDamageType, Damage(), IsCritical(),
                              CriticalDamageRate());
    PlayAttackAnimation(false, [this] {
        if (CharacterObjectBase* t = Target()) t->SetHealth(pending_hit_);
    });
}

void CharacterObjectBase::RangeAttack() {
    if (!BeginAttack()) return;
    // Unlike a melee swing, damage is read when the bullet leaves, so a change of stats during the
    // wind-up counts.
    PlayAttackAnimation(false, [this] { CreateBullet(); });
}

void CharacterObjectBase::CreateBullet() {
    CharacterObjectBase* t = Target();
    auto* bullets = CSVBulletTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!t || !bullets || !prefabs) return;
    // Bullet ids count from 1 here, so id 1 reads row 0; id 0 means the unit has no bullet.
    const BulletInfo* row = bullets->ReturnBulletInfo(bullet_id - 1);
    if (!row) return;  // logged by the table
    BulletObject* b = prefabs->ReturnBulletObject(row->res_name, transform()->parent());
    if (!b) return;
    // The bullet is placed at the shooter before SetBullet launches it, so the flight starts from
    // there.
    b->transform()->SetPosition(transform()->position());
    b->SetBullet(*row, this, t, Damage());
}

void CharacterObjectBase::Heal() {
    target_CharacterObjectBase = ReturnNearest();
    if (!BeginAttack()) return;
    // Damage is left at 0 because SetHealthMaxRate works it out for each hero. The critical roll
    // is made once and shared by the whole heal.
    pending_hit_ =
        DamageInfo(this, e_StatusAttackType, StatusDamageType::Heal, 0, IsCritical(), CriticalDamageRate());
    is_heal_action = true;
    PlayAttackAnimation(true, [this] {
        is_heal_action = false;
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        // Loops over a copy, so a change to the manager's list during the loop cannot upset it.
        const std::vector<PlayerObject*> heroes = gm->list_battle_PlayerObject;
        for (PlayerObject* h : heroes) {
            if (!h || h->IsDead()) continue;
            // Negative damage raises health. With 2000 maximum health this is -100, or -150 with a
            // critical rate of 1.5, before buffs and reductions; SetHealth stops the result at the
            // maximum.
            h->SetHealthMaxRate(pending_hit_, -0.05f);
            gm->CreateCommonEffectUI(StatusCommonEffectType::Heal, h->transform()->position(), true,
                                     engine::Color::white(), 0);
        }
    });
}

void CharacterObjectBase::RoundAttack() {
    if (!BeginAttack()) return;
    FaceTarget();
    // The area is made at the start of the swing and checked at the hit frame. It has to come
    // first, because a unit without attack frames runs the callback at once.
    CreateRoundAttack();
    PlayAttackAnimation(false, [this] { CheckRoundAttack(); });
}

void CharacterObjectBase::CreateRoundAttack() {
    CharacterObjectBase* t = Target();
    auto* prefabs = GamePrefabManager::Instance();
    if (!t || !prefabs) return;
    DamageInfo hit(this, e_StatusAttackType, e_StatusDamageType, Damage(), IsCritical(),
                   CriticalDamageRate());
    RoundObject* r = prefabs->ReturnRoundObject("RoundObject", transform()->parent());
    if (!r) return;
    r->transform()->SetPosition(t->transform()->position());
    my_RoundObject = r;
    r->SetRoundAttack(hit, bullet_id, 1);
    // Notes which use of the pooled area this is, for the checks in CheckRoundAttack and
    // DropSwing.
    round_serial_ = r->use_serial;
}

void CharacterObjectBase::CheckRoundAttack() {
    RoundObject* r = my_RoundObject.get();
    // An area that has since been pooled or reused belongs to someone else, so the swing then hits
    // nothing.
    if (r && !r->Is_pooled() && r->use_serial == round_serial_) r->CheckRound(true);
    my_RoundObject.Reset();
}

// ---- combat values ----

bool CharacterObjectBase::IsCritical() {
    const int32_t r = engine::Random::Range(0, 100);
    // With a threshold of 25, rolls of 0 to 24 are critical; at 0 or below none is. The artifact
    // bonus is added in the same percent points, for heroes alone.
    float threshold = com_CharacterStatusBase.ReturnStatusValue(StatusType::Critical);
    if (e_StatusCharacterType == StatusCharacterType::Player)
        if (auto* art = GameArtifactsStatusManager::Instance())
            threshold += art->ReturnArtifactValue(StatusArtifactType::Normal_Critical_Prob);
    return static_cast<float>(r) < threshold;
}

float CharacterObjectBase::AttackSpeed() {
    // The buff is a percentage off the wait: a base of 1.5 with a buff of 20 gives 1.2.
    return com_CharacterStatusBase.ReturnStatusValue(StatusType::AttackSpeed) *
           (1 - GetBuff(StatusBuffType::AttackSpeed) * 0.01f);
}

bool CharacterObjectBase::IsDead() {
    // e_StatusBattle is the truth and is_dead just a copy renewed here, so setting is_dead by
    // itself does not kill or revive a unit.
    is_dead = e_StatusBattle == StatusBattle::Dead;
    return is_dead;
}

float CharacterObjectBase::ReduceDamage(CharacterObjectBase* other, float d) {
    if (!other) return d;
    auto* art = GameArtifactsStatusManager::Instance();
    auto value = [art](StatusArtifactType k) { return art ? art->ReturnArtifactValue(k) : 0.f; };
    // For a hero the attacker's race counts, and the race and general percentages are added before
    // use: 10 and 20 turn 100 into 70, not 72. Without the artifact manager both are 0 and damage
    // is unchanged.
    if (e_StatusCharacterType == StatusCharacterType::Player) {
        float r = 0;
        if (other->e_StatusRace == StatusRace::Satan)
            r = 0.01f * value(StatusArtifactType::Decrease_Damage_Satan);
        else if (other->e_StatusRace == StatusRace::Dragon)
            r = 0.01f * value(StatusArtifactType::Decrease_Damage_Dragon);
        const float own = is_special ? value(StatusArtifactType::Special_Damage_Reduce)
                                     : value(StatusArtifactType::Normal_Damage_Reduce);
        return d - (r + 0.01f * own) * d;
    }
    // Here the boss's own race counts, and the artifact raises the damage: a value of 15 turns 100
    // into 115. Ordinary monsters take the hit unchanged.
    if (e_StatusCharacterType == StatusCharacterType::Boss &&
        other->e_StatusCharacterType == StatusCharacterType::Player) {
        if (e_StatusRace == StatusRace::Satan)
            return d + 0.01f * value(StatusArtifactType::Increase_Damage_Satan) * d;
        if (e_StatusRace == StatusRace::Dragon)
            return d + 0.01f * value(StatusArtifactType::Increase_Damage_Dragon) * d;
    }
    return d;
}

// ---- hits ----

// The hit is taken by value on purpose: it may belong to a bullet, area or unit that this very hit
// sends back to its pool.
bool CharacterObjectBase::SetHealth(DamageInfo hit) {  // NOLINT(performance-unnecessary-value-param)
    // A fallen unit takes nothing more, and nothing lands once the battle has ended.
    if (IsDead()) return false;
    if (GameManager* gm = GameManager::Instance(); gm && gm->Is_battle_over()) return false;
    CharacterObjectBase* A = hit.attacker_CharacterObjectBase.get();
    // The attacker's buff is read on landing, not at launch, and counts as 0 when the attacker is
    // gone. Damage 100 with a buff of 20 and a critical rate of 1.5 gives 120, then 180.
    float a = hit.damage * (1 + (A ? A->GetBuff(StatusBuffType::Attack) : 0.f) * 0.01f);
    if (hit.is_critical) a *= hit.critical_rate;
    using C = CombatStatusType;
    const bool physical = hit.e_StatusDamageType == StatusDamageType::Physical;
    const bool magical = hit.e_StatusDamageType == StatusDamageType::Magical;
    const bool melee = hit.e_StatusAttackType == StatusAttackType::Melee;
    const bool range = hit.e_StatusAttackType == StatusAttackType::Range;
    if (hit.e_StatusDamageType != StatusDamageType::Heal) {
        // A refused hit leaves here, before any damage text or change of health. Round attacks
        // pass the second test, as they are neither melee nor range.
        if ((physical && IsSkillExist(C::Only_Magical_Attack)) ||
            (magical && IsSkillExist(C::Only_Physical_Attack)))
            return false;
        if ((melee && IsSkillExist(C::Only_Range_Attack)) || (range && IsSkillExist(C::Only_Melee_Attack)))
            return false;
        bool skip_modifiers = false;
        if (IsSkillExist(C::Ignore_Below_Attack_Value)) {
            // The limit is compared after buff and critical, and must be exceeded: with 50, a hit
            // of 50 is refused and 51 goes through. A hit that passes also skips the immunities
            // and weaknesses below.
            if (a > ReturnSkillStatusValue(C::Ignore_Below_Attack_Value))
                skip_modifiers = true;
            else
                return false;
        }
        if (!skip_modifiers) {
            C immune{};
            bool has_immune = true;
            // The first match wins, with the attack kind ahead of the damage kind, so immunities
            // do not add up. A match also rules out the extra damage below, even if the unit has
            // that weakness.
            if (melee && IsSkillExist(C::Immune_Melee_Attack))
                immune = C::Immune_Melee_Attack;
            else if (range && IsSkillExist(C::Immune_Range_Attack))
                immune = C::Immune_Range_Attack;
            else if (physical && IsSkillExist(C::Immune_Physical_Attack))
                immune = C::Immune_Physical_Attack;
            else if (magical && IsSkillExist(C::Immune_Magical_Attack))
                immune = C::Immune_Magical_Attack;
            else
                has_immune = false;
            if (has_immune) {
                a = a - a * ReturnSkillStatusValue(immune) * 0.01f;
            } else if (physical && ReturnSkillStatusValue(C::More_Physical_Attack) > 0) {
                a = a + a * ReturnSkillStatusValue(C::More_Physical_Attack) * 0.01f;
            } else if (magical && ReturnSkillStatusValue(C::More_Magical_Attack) > 0) {
                a = a + a * ReturnSkillStatusValue(C::More_Magical_Attack) * 0.01f;
            }
        }
    }
    // The shield lowers what is taken and never turns a hit into a heal.
    const float shield = std::clamp(GetBuff(StatusBuffType::Shield), 0.f, 100.f);
    // The shield is applied first and the artifacts work on what is left: 200 with a shield of 25
    // passes 150 to ReduceDamage.
    const float b = ReduceDamage(A, a - a * shield * 0.01f);
    if (GameManager* gm = GameManager::Instance()) {
        // The text drops sign and fraction, so -50 shows as 50 and 12.9 as 12, while health
        // changes by the exact amount. It is created before health is lowered, as Dead would pool
        // the unit.
        const float shown = std::trunc(std::fabs(b));
        gm->CreateDamageText(hit.e_StatusDamageType, hit.is_critical,
                             std::to_string(static_cast<long long>(shown)), transform()->position());
    }
    // The upper bound is kept at 0 or more because std::clamp needs its low limit not to exceed
    // its high one.
    const float max = com_CharacterStatusBase.ReturnStatusValue(StatusType::MaxHealth);
    const float health = std::clamp(com_CharacterStatusBase.ReturnStatusValue(StatusType::Health) - b, 0.f,
                                    std::max(0.f, max));
    com_CharacterStatusBase.SetSpecificStatus(StatusType::Health, health, 1);
    // Dead refreshes the bar itself and pools the unit, so nothing more is done to it here.
    if (com_CharacterStatusBase.ReturnHealthRate() <= 0) return Dead();
    RefreshHealthUI();
    return false;
}

bool CharacterObjectBase::SetHealthMaxRate(DamageInfo hit, float rate) {
    // Replaces whatever damage the hit carried; buffs, critical and reductions still apply in
    // SetHealth. A rate of 0.1 on 2000 maximum health gives 200, and a negative rate heals.
    hit.damage = com_CharacterStatusBase.ReturnStatusValue(StatusType::MaxHealth) * rate;
    return SetHealth(hit);
}

bool CharacterObjectBase::SetHealthNowRate(DamageInfo hit, float rate) {
    // Works from current health, so repeated hits shrink: at a rate of 0.5 and with no modifiers,
    // 400 falls to 200 and then to 100.
    hit.damage = com_CharacterStatusBase.ReturnStatusValue(StatusType::Health) * rate;
    return SetHealth(hit);
}

bool CharacterObjectBase::Dead() {
    // A second call still reports the death but does not notify the manager or pool the unit
    // again.
    if (e_StatusBattle == StatusBattle::Dead) return true;
    // Set before the manager is asked whether a side has fallen, so this unit already counts as
    // dead in that check.
    e_StatusBattle = StatusBattle::Dead;
    is_dead = true;
    RefreshHealthUI();
    if (GameManager* gm = GameManager::Instance()) {
        if (e_StatusCharacterType != StatusCharacterType::Player)
            gm->CheckAllOfMonsterDead();
        else
            gm->CheckAllOfPlayerDead();
    }
    // Comes last, since the unit is reset and back in its pool afterwards. Callers should treat it
    // as gone once this returns true.
    PoolingObject();
    return true;
}

void CharacterObjectBase::OnAnimDeadSkill() {
    // Shows an effect at the unit's position and changes neither its state nor its health.
    if (GameManager* gm = GameManager::Instance())
        gm->CreateCommonEffectUI(StatusCommonEffectType::Dead_Monster, transform()->position(), true,
                                 {0, 0, 0, 1}, 0);
}

}  // namespace Tavrin
