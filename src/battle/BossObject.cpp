/*
 * Runs a raid boss on top of the ordinary monster: scripted walks and rushes, sleep, a change of
 * look, hits that may be ignored, and a death that a record can undo. Update moves the boss toward
 * v3_target_pos while a walk or rush flag is up, and the fixed step leaves fighting to StepPhysics
 * when neither holds the boss. The behaviour behind com_BossAIBase is told of battle start, lost
 * health, death and triggers. Its records may pool the boss in the middle of such a call, so Dead
 * looks at the state again after each hook. Pooling and placement both clear the shared flags.
 */
#include "battle/BossObject.h"

#include <algorithm>
#include <cmath>

#include "battle/BossAIBase.h"
#include "battle/CommonEffectObject.h"
#include "battle/DamageTextObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/NavMover.h"
#include "battle/PhysicsEvent.h"
#include "battle/PlayerObject.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/ValueData.h"

namespace Tavrin {

namespace {
// Movement speeds are given per frame of a 60 Hz screen; scaled by the frame's time they hold at
// any frame rate.
constexpr float kWalkPerFrame = 0.075f;
// At 60 frames a second this makes 30 units per second, against 4.5 for the walk.
constexpr float kRushPerFrame = 0.5f;
constexpr float kFramesPerSecond = 60.f;

// Height is left out because walks and rushes change only x and z; a target at another height
// would otherwise never count as reached.
float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

float BossObject::AttackSpeed() {
    return GameValueData().default_boss_attack_speed;
}

// The script starts first, so a flag set by a start record, such as is_unmoved, already holds when
// the base class begins the fight.
void BossObject::BattleStart() {
    if (BossAIBase* ai = Com_BossAIBase()) ai->StartAI();
    CharacterObjectBase::BattleStart();
}

// While the boss is unmoved every request is dropped, even one to switch the mesh off, so
// is_unmoved has to be cleared before a request that must get through.
void BossObject::SetNavMesh(bool active, bool stopped, bool set_destination, engine::Vector3 position) {
    if (is_unmoved) return;
    CharacterObjectBase::SetNavMesh(active, stopped, set_destination, position);
}

// A hit without an attacker is never ignored. The null test also matters for the search: an entry
// whose hero is gone yields null and would otherwise match a null attacker.
bool BossObject::IsIgnored(const CharacterObjectBase* hero) const {
    if (!hero) return false;
    return std::any_of(list_ignore_attack_CharacterObjectBase.begin(),
                       list_ignore_attack_CharacterObjectBase.end(),
                       [hero](const engine::Handle<CharacterObjectBase>& h) { return h.get() == hero; });
}

// A hero may be listed more than once. Each callback takes out a single entry, so the hero stays
// ignored as long as another one remains.
void BossObject::IgnoreFor(CharacterObjectBase* hero, float seconds) {
    if (!hero) return;
    list_ignore_attack_CharacterObjectBase.emplace_back(hero);
    engine::Handle<CharacterObjectBase> h(hero);
    engine::Handle<BossObject> me(this);
    // The hero's hits count again once the time is up (never, for 0).
    if (seconds <= 0) return;
    // Handles are captured instead of pointers because boss and hero may both be gone when the
    // time is up. With the hero gone, null matches the first entry that has also lost its hero,
    // and that one is removed.
    Invoke("EndIgnore", seconds, [me, h] {
        BossObject* b = me.get();
        if (!b) return;
        auto& v = b->list_ignore_attack_CharacterObjectBase;
        auto it = std::find_if(v.begin(), v.end(), [&h](const engine::Handle<CharacterObjectBase>& x) {
            return x.get() == h.get();
        });
        if (it != v.end()) v.erase(it);
    });
}

// Taken by value as the unit's own: the hit may belong to something this very hit sends home.
bool BossObject::SetHealth(DamageInfo hit) {  // NOLINT(performance-unnecessary-value-param)
    // An ignored hit stops here, so it costs no health and passes no threshold.
    if (IsIgnored(hit.attacker_CharacterObjectBase.get())) return false;
    // The behaviour is looked up only after this call, since a death inside it can pool the boss
    // and reset com_BossAIBase.
    const bool died = CharacterObjectBase::SetHealth(hit);
    // A killing hit fired the rest on the way down (Dead), while the boss could still act.
    if (BossAIBase* ai = Com_BossAIBase(); ai && !died)
        ai->CheckBelowHealth(com_CharacterStatusBase.ReturnHealthRate());
    return died;
}

bool BossObject::Dead() {
    // The status is set before any hook runs, so a second killing blow, even one caused by a death
    // record, ends here and the kill is counted once.
    if (e_StatusBattle == StatusBattle::Dead) return true;
    e_StatusBattle = StatusBattle::Dead;
    is_dead = true;
    RefreshHealthUI();
    if (auto* psm = PlayerStatusManager::Instance()) psm->AddKillMonster();
    // Without this a reborn boss would carry on toward the point it was heading for when it fell.
    is_movetoward_position = is_rush_position = false;
    // A boss felled in its sleep never wakes from it: a rebirth brings it back awake, and the
    // pending wake (which fells every hero) is dropped.
    if (is_sleep)
        if (GameManager* g = GameManager::Instance()) g->CloseChatBubbleObject();
    is_sleep = false;
    CancelInvoke("AwakeFromSleep");
    SetNavMesh(false, true);
    SetCollider(false);
    GameManager* gm = GameManager::Instance();
    if (gm)
        gm->CreateCommonEffectUI(StatusCommonEffectType::Dead_Monster, transform()->position(), true,
                                 engine::Color::white(), 0);
    if (BossAIBase* ai = Com_BossAIBase()) {
        // Every health threshold is passed now; those records fire before the death records.
        ai->CheckBelowHealth(0.f);
        // A threshold record may have pooled the boss, which empties the handle, so ai is compared
        // again before use. When a rebirth fires, the boss stays on the field: it is not pooled
        // and the check for a finished wave is skipped.
        if (Com_BossAIBase() == ai && ai->FireDeath(rebirth_count)) return true;
    }
    if (Is_pooled()) return true;  // a record hid it
    if (gm) gm->CheckAllOfMonsterDead();
    PoolingObject();
    return true;
}

// Trace points of the clips; a normal part of a fight, so not errors.
void BossObject::OnAnimStartIdle() {
    engine::Log::Debug("OnAnimStartIdle");
}
void BossObject::OnAnimChangeComplete() {
    engine::Log::Debug("OnAnimChangeComplete");
}

void BossObject::PoolingObject() {
    rebirth_count = 0;
    // The behaviour is reached through the handle, so it has to be pooled before the handle is
    // reset.
    if (BossAIBase* ai = Com_BossAIBase()) ai->PoolingObject();
    com_BossAIBase.Reset();
    list_ignore_attack_CharacterObjectBase.clear();
    // Clear the flags first: while unmoved the unit's own pooling could not leave the mesh.
    is_unmoved = is_sleep = is_none_attack = false;
    is_movetoward_position = is_rush_position = false;
    // A change of look has overwritten res_name; the placed name goes back before the base class
    // pools the unit.
    if (!placed_res_name.empty()) res_name = placed_res_name;
    MonsterObject::PoolingObject();
}

// Goes further than pooling: combat statuses, the rush point index and the pending look are
// cleared too. The behaviour handle is left alone.
void BossObject::ResetForPlacement() {
    dic_status.clear();
    rebirth_count = 0;
    list_ignore_attack_CharacterObjectBase.clear();
    is_unmoved = is_sleep = is_none_attack = false;
    is_movetoward_position = is_rush_position = false;
    my_rush_point = 0;
    replaced_monster_id = 0;
    // Drops every pending timer, so an EndIgnore or AwakeFromSleep left from an earlier fight
    // cannot act on this one.
    CancelInvoke();
}

void BossObject::UseUserTriggerEvent() {
    if (BossAIBase* ai = Com_BossAIBase()) ai->FireUserTriggered();
}
// Negative numbers are turned away before the cast, which would make -1 a huge index.
// RemoveUserTriggerEvent does the same.
void BossObject::UseSpecificUserTriggerEvent(int i) {
    if (BossAIBase* ai = Com_BossAIBase(); ai && i >= 0)
        ai->FireSpecificUserTriggered(static_cast<size_t>(i));
}
void BossObject::RemoveUserTriggerEvent(int i) {
    if (BossAIBase* ai = Com_BossAIBase(); ai && i >= 0) ai->RemoveUserTriggered(static_cast<size_t>(i));
}
void BossObject::CheckAtRebirthSkill() {
    if (BossAIBase* ai = Com_BossAIBase()) ai->FireRebirth();
}

// When the clip does play, event is not called from here. An inactive object counts as lacking the
// clip, because its animator would not advance and the event would never come.
void BossObject::PlayClip(const std::string& clip, const std::function<void()>& event) {
    engine::Animator* an = Ani_this();
    if (an && an->FindClip(clip) && an->gameObject()->activeInHierarchy()) {
        an->Play(clip);
        return;
    }
    if (event) event();
}

// The game manager's part of the rebirth comes first, so the rebirth records act on the boss as
// that leaves it.
void BossObject::OnAnimEndRebirth() {
    if (GameManager* gm = GameManager::Instance()) gm->RebirthBoss(this);
    CheckAtRebirthSkill();
}

void BossObject::OnAnimChangeToMonster() {
    auto* res = CSVCharacterResourcesTable::Instance();
    const CharacterResourceInfo* row =
        res ? res->ReturnCharacterResourceInfoByResID(replaced_monster_id) : nullptr;
    // An unknown id returns before anything is touched, so the boss keeps its present look and
    // attack.
    if (!row) {
        engine::Log::Error("boss: no look {} to change into", replaced_monster_id);
        return;
    }
    // The pool keeps the boss under its new look from now on.
    res_name = row->res_name;
    SetPositionYScale(row->position_y, row->scale_factor);
    if (com_SpriteAnimation) com_SpriteAnimation->ClearAllSprite();
    if (com_Fx_SpriteAnimation) com_Fx_SpriteAnimation->ClearAllSprite();
    CheckAttackType(row->id, row->bullet_id, row->res_id);
    // Changed in the middle of a rush: the rush goes on, and the fight after it is the new look's.
    if (is_rush_position) {
        // CheckAttackType has just replaced Rush with the new look's own type. If that is Range,
        // Range is saved here, Rush is put back, and StepMovement restores Range when the rush
        // ends.
        attack_before_rush_ = e_StatusAttackType;
        e_StatusAttackType = StatusAttackType::Rush;
    }
    SetAnimation(row->res_name);
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false, true);
}

void BossObject::OnAnimTeleport() {
    // With the flag still up, the next StepMovement would take the jump for the end of a walk and
    // choose a new target.
    is_movetoward_position = false;
    engine::Vector3 p = v3_target_pos;
    // Only x and z come from the target; the boss keeps its own height.
    p.y = transform()->position().y;
    transform()->SetPosition(p);
    SetHealthMaxRate(DamageInfo(this, StatusAttackType::Heal, StatusDamageType::Heal, 0, false, 1), -1);
}

void BossObject::FaceToward(engine::Vector3 p) {
    engine::Vector3 d = p - transform()->position();
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    // A point right under the boss has no direction, and the length test avoids dividing by zero.
    if (len > 1e-6f) d = {d.x / len, 0, d.z / len};
    e_StatusDirection = ReturnStatusDirectionByMoveDirection(d);
}

bool BossObject::ReturnBodyExtent(float& min_x, float& max_x, float& min_z, float& max_z) {
    SpriteAnimation* body = com_SpriteAnimation;
    engine::SpriteRenderer* r = body ? body->Spren_this() : nullptr;
    if (!r) return false;
    const engine::Vector3 sc = r->transform()->lossyScale();
    // The sprite may sit on a child away from the feet, so its offset shifts the whole extent.
    const engine::Vector3 off = r->transform()->position() - transform()->position();
    // The frames it stands and walks in (a swing's lunge is a moment's reach, not the body), either
    // side of the anchor whichever way the sprite is flipped, up and down as drawn.
    float side = 0, above = 0, below = 0;
    bool any = false;
    for (const std::string& key :
         {SpriteAnimation::AnimationKey(StatusDirection::Front, StatusBehaviour::Idle),
          SpriteAnimation::AnimationKey(StatusDirection::Back, StatusBehaviour::Idle),
          SpriteAnimation::AnimationKey(StatusDirection::Front, StatusBehaviour::Walk),
          SpriteAnimation::AnimationKey(StatusDirection::Side, StatusBehaviour::Walk),
          SpriteAnimation::AnimationKey(StatusDirection::Back, StatusBehaviour::Walk)}) {
        const auto it = body->dic_sprites_data.find(key);
        if (it == body->dic_sprites_data.end() || !it->second) continue;
        for (const engine::Sprite* s : *it->second) {
            if (!s || s->w <= 0 || s->h <= 0) continue;
            const float ppu = s->ppu > 0 ? s->ppu : 100.f;
            // For a frame 200 wide and 300 high with its pivot at 80, 250, at 100 pixels per unit
            // and scale 1, side is 1.2, above 2.5 and below 0.5. Without an offset the body then
            // covers x from -1.2 to 1.2 and z from -0.5 to 2.5.
            side = std::max(side, std::max(s->pivotX, s->w - s->pivotX) / ppu * std::fabs(sc.x));
            above = std::max(above, s->pivotY / ppu * std::fabs(sc.y));
            below = std::max(below, (s->h - s->pivotY) / ppu * std::fabs(sc.y));
            any = true;
        }
    }
    // With no usable frame the four outputs stay as the caller set them.
    if (!any) return false;
    min_x = off.x - side;
    max_x = off.x + side;
    min_z = off.z - below;
    max_z = off.z + above;
    return true;
}

engine::Vector3 BossObject::ReturnRandomFieldPoint() {
    float lo_x = -3, hi_x = 3, lo_z = -5, hi_z = 5;
    float min_x = 0, max_x = 0, min_z = 0, max_z = 0;
    const engine::Camera* cam = engine::Camera::main();
    if (cam && ReturnBodyExtent(min_x, max_x, min_z, max_z)) {
        const engine::Vector3 a = cam->ViewportToWorldPoint({0, 0, 0});
        const engine::Vector3 b = cam->ViewportToWorldPoint({1, 1, 0});
        // The corners are ordered by min and max because either may be the smaller. With a view
        // from -2.5 to 2.5 and a body from -1.2 to 1.2, x is drawn in -1.3 to 1.3; with a view
        // from -5 to 5 the plain -3 to 3 remains.
        lo_x = std::max(lo_x, std::min(a.x, b.x) - min_x);
        hi_x = std::min(hi_x, std::max(a.x, b.x) - max_x);
        lo_z = std::max(lo_z, std::min(a.z, b.z) - min_z);
        hi_z = std::min(hi_z, std::max(a.z, b.z) - max_z);
        // Wider than the field: the middle, with the draw still taken.
        if (lo_x > hi_x) lo_x = hi_x = (lo_x + hi_x) / 2;
        if (lo_z > hi_z) lo_z = hi_z = (lo_z + hi_z) / 2;
    }
    const float x = engine::Random::Range(lo_x, hi_x);
    const float z = engine::Random::Range(lo_z, hi_z);
    return {x, transform()->position().y, z};
}

void BossObject::StartMoveToward(engine::Vector3 target) {
    v3_target_pos = target;
    is_movetoward_position = true;
    // Walking by itself, not on the mesh.
    CharacterObjectBase::ResetNavMesh();
    // Facing comes before Play because it sets the direction the walk clip is chosen by.
    FaceToward(target);
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(e_StatusDirection, StatusBehaviour::Walk, true, false, is_flip, false);
}

void BossObject::StartRush() {
    GameManager* gm = GameManager::Instance();
    RushPoint* rp = gm ? gm->com_RushPoint : nullptr;
    // Checked before any state changes, so a boss that cannot rush keeps its attack type and goes
    // on fighting.
    if (!rp || rp->list_t_rush_point.size() < 2) {
        engine::Log::Error("boss: a rush needs two rush points");
        return;
    }
    // A rush started during another must not save Rush as the type to return to, or the boss would
    // keep it after arriving.
    if (!is_rush_position) attack_before_rush_ = e_StatusAttackType;
    e_StatusAttackType = StatusAttackType::Rush;
    v3_target_pos = rp->ReturnRushPoint(my_rush_point);
    FaceToward(v3_target_pos);
    CharacterObjectBase::ResetNavMesh();
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(e_StatusDirection, StatusBehaviour::Walk, true, false, is_flip, true);
    if (auto* sensor = Com_PhysicsEventBehaviour()) sensor->ResetRushCharacter();
    is_rush_position = true;
}

// Within this class only pooling and placement lift this flag; waking from sleep does not.
void BossObject::SetUnmoved() {
    is_unmoved = true;
    CharacterObjectBase::ResetNavMesh();
}

void BossObject::Sleep(float seconds, float speed_rate) {
    // is_sleep has to be up before the routine starts, since its loop runs only while the flag
    // holds.
    is_unmoved = is_sleep = true;
    CharacterObjectBase::ResetNavMesh();
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false, true,
                                  speed_rate);
    engine::StartRoutine(*this, WaitSleepAnimation());
    // With zero or less no wake is scheduled, and the sleep lasts until something else ends it.
    // The timer's name is what Dead cancels it by.
    if (seconds > 0) {
        engine::Handle<BossObject> me(this);
        Invoke("AwakeFromSleep", seconds, [me] {
            if (BossObject* b = me.get(); b && b->is_sleep) b->AwakeFromSleep();
        });
    }
}

engine::Routine BossObject::WaitSleepAnimation() {
    static const char* const kSnore[] = {"", "z", "zz", "zzz"};
    // The flag is looked at once every 0.4 seconds, so a full round of four bubbles takes 1.6.
    // AwakeFromSleep and Dead close the bubble themselves.
    for (size_t i = 0; is_sleep; i = (i + 1) % 4) {
        GameManager* gm = GameManager::Instance();
        if (!gm) co_return;
        if (gm->Is_battle_over()) {
            gm->CloseChatBubbleObject();
            co_return;
        }
        gm->SetChatBubbleObject(std::string(kSnore[i]) + "...", transform()->position(), 0);
        co_await engine::WaitForSeconds(0.4f);
    }
}

void BossObject::AwakeFromSleep() {
    is_sleep = false;
    GameManager* gm = GameManager::Instance();
    if (gm) gm->CloseChatBubbleObject();
    SpriteAnimation* body = com_SpriteAnimation;
    const int frames = body ? body->ReturnAnimationLength(SpriteAnimation::AnimationKey(
                                  StatusDirection::Front, StatusBehaviour::Attack))
                            : 0;
    // Without a swing to show, the game manager is told at once, so the wake still takes effect.
    if (!body || frames == 0 || !gameObject()->activeInHierarchy()) {
        if (gm) gm->AwakeFromSleep();
        return;
    }
    body->ClearAllEvents();
    // The wake takes effect at frame 3 of the swing, or at the last frame of a shorter one: 6
    // frames give 3, 2 frames give 2.
    body->SetFrameEvent(std::min(3, frames), [] {
        if (GameManager* g = GameManager::Instance()) g->AwakeFromSleep();
    });
    body->Play(StatusDirection::Front, StatusBehaviour::Attack, false, false, false, true);
}

void BossObject::UseRoundAttack() {
    CharacterObjectBase* t = Target();
    if (!t) return;
    // A dead target costs this attack: the boss only picks another hero and starts no delay.
    if (t->IsDead()) {
        SetTargetToNearest();
        return;
    }
    is_wait_attack_delay = true;
    FaceTarget();
    CreateRoundAttack();
    SpriteAnimation* body = com_SpriteAnimation;
    // Built after FaceTarget, so the key follows the direction the boss has just turned to.
    const std::string key = SpriteAnimation::AnimationKey(e_StatusDirection, StatusBehaviour::Skill);
    if (!body || body->ReturnAnimationLength(key) == 0 || !gameObject()->activeInHierarchy()) {
        // With no skill clip to time it, the hit is checked immediately instead of at frame 3.
        CheckRoundAttack();
        return;
    }
    body->ClearAllEvents();
    body->Play(e_StatusDirection, StatusBehaviour::Skill, false, false, is_flip, true);
    body->SetFrameEvent(std::min(3, body->ReturnAnimationLength(key)), [this] { CheckRoundAttack(); });
    body->SetEndEvent([this] { LookNearestTarget(); });
    if (SpriteAnimation* fx = com_Fx_SpriteAnimation) {
        fx->ClearAllEvents();
        fx->Play(e_StatusDirection, StatusBehaviour::SkillFX, false, true, is_flip, true);
    }
}

void BossObject::Update() {
    StepAttackInterval(engine::Time::deltaTime());
    StepMovement(engine::Time::deltaTime());
}

void BossObject::StepMovement(float dt) {
    if (IsDead()) return;
    // A frame of 1/30 second counts as two, so a walk covers 0.15 units in it.
    const float frames = dt * kFramesPerSecond;
    auto step = [this](float amount) {
        engine::Vector3 p = transform()->position();
        const float dist = FlatDistance(p, v3_target_pos);
        // A step that would overshoot lands exactly on the target: with 0.3 left and a rush step
        // of 0.5, the boss stops at the point. The tiny limit keeps the division below off zero
        // when no time has passed.
        if (dist <= amount || dist < 1e-6f) {
            p.x = v3_target_pos.x;
            p.z = v3_target_pos.z;
        } else {
            p.x += (v3_target_pos.x - p.x) / dist * amount;
            p.z += (v3_target_pos.z - p.z) / dist * amount;
        }
        transform()->SetPosition(p);
        return FlatDistance(p, v3_target_pos);
    };
    if (is_movetoward_position) {
        // A walk counts as done within 1 unit, so a point 4 units away takes about 40 frames at 60
        // Hz.
        if (step(kWalkPerFrame * frames) <= 1.0f) {
            is_movetoward_position = false;
            SetTargetToNearest();
        }
    }
    if (is_rush_position) {
        // The rush has to come much closer than a walk; 10 units take about 20 frames at 60 Hz.
        if (step(kRushPerFrame * frames) <= 0.1f) {
            if (CameraShaking* cam = CameraShaking::Instance()) cam->PlayShaking(0.2f);
            // The boss fights on as it did before the rush (left without an attack it would stand
            // among the heroes harmless for the rest of the raid).
            e_StatusAttackType = attack_before_rush_;
            is_rush_position = false;
            SetTargetToNearest();
        }
    }
}

void BossObject::FixedUpdate() {
    StepBossPhysics();
}

void BossObject::StepBossPhysics() {
    if (is_unmoved) {
        if (!IsDead() && e_StatusBattle != StatusBattle::PreBattle) {
            // A boss that cannot chase takes whoever is nearest at each step. With nobody found it
            // keeps its old target.
            CharacterObjectBase* near = ReturnNearest();
            if (near) target_CharacterObjectBase = near;
        }
        StepPhysics();
        return;
    }
    // StepMovement alone drives a rush; the ordinary step would chase and attack in the middle of
    // it.
    if (is_rush_position) return;
    if (is_movetoward_position) {
        FaceToward(v3_target_pos);
        if (com_SpriteAnimation)
            com_SpriteAnimation->Play(e_StatusDirection, StatusBehaviour::Walk, true, false, is_flip, false);
        return;
    }
    StepPhysics();
}

}  // namespace Tavrin
