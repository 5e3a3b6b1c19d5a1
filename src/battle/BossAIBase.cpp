/*
 * Runs a boss's behaviour from records that each pair a trigger with an action. SetAI sorts the
 * record indices into one list per trigger; the timer step and the Fire and Check calls walk those
 * lists, and ActiveSkill carries out the action. The lists hold positions in list_AIData, so the
 * records must keep their order once sorted. ResetForPlacement empties the lists, so SetAI has to
 * run again before StartAI for the opening and timed records to fire.
 */
#include "battle/BossAIBase.h"

#include <algorithm>
#include <cmath>

#include "battle/BossObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/PlayerObject.h"
#include "battle/RoundObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"

namespace Tavrin {

namespace {
using Timing = StatusAICheckTiming;
using Action = StatusAIType;

// A parameter of a record, or `fallback` when the record is too short for it.
float Arg(const AIData& d, size_t i, float fallback = 0) {
    return i < d.arr_skill_value.size() ? d.arr_skill_value[i] : fallback;
}
// Slot 0 of the record's own values, created as 0 on first use and returned by reference so the
// caller changes it in place. Summons keep their number of uses there, the immunity action its
// on/off state.
float& Counter(AIData& d) {
    if (d.arr_user_value.empty()) d.arr_user_value.push_back(0);
    return d.arr_user_value[0];
}
bool Has(const std::vector<size_t>& v, size_t i) {
    return std::find(v.begin(), v.end(), i) != v.end();
}
// Summon strength: three copies of base + step × uses.
std::vector<float> SummonRates(AIData& d) {
    // With base 1 and step 0.5 the first use gives 1 and the third 1 + 0.5 × 2 = 2, because the
    // callers raise the counter only after summoning. A record without these values stays at 1.
    const float r = Arg(d, 2, 1) + Arg(d, 3) * Counter(d);
    return {r, r, r};
}
}  // namespace

void BossAIBase::SetAI(BossObject* boss) {
    my_BossObject = boss;
    if (boss) boss->com_BossAIBase = this;
    // Resizing keeps the counts already made when SetAI runs again; only ResetForPlacement sets
    // them back to zero.
    fired_.resize(list_AIData.size(), 0);
    for (size_t i = 0; i < list_AIData.size(); ++i) {
        std::vector<size_t>* list = nullptr;
        switch (list_AIData[i].e_StatusAICheckTiming) {
            case Timing::Time:
                list = &list_time_;
                break;
            case Timing::AtDead:
                list = &list_at_dead_;
                is_remain_at_dead_ = true;
                break;
            case Timing::AtRebirth:
                list = &list_at_rebirth_;
                is_remain_at_rebirth_ = true;
                break;
            case Timing::AtStart:
                list = &list_at_start_;
                break;
            case Timing::AtUserTrigger:
                list = &list_at_user_;
                break;
            case Timing::AtBelowHealthRate:
                list = &list_below_health_;
                break;
            default:
                break;  // All and AtPlayerDead never fire
        }
        // The check for duplicates lets SetAI run twice on the same records without an action
        // firing twice per trigger.
        if (list && !Has(*list, i)) list->push_back(i);
    }
}

void BossAIBase::ResetForPlacement() {
    for (AIData& d : list_AIData) d.ResetAIData();
    list_at_start_.clear();
    list_time_.clear();
    list_at_dead_.clear();
    list_at_rebirth_.clear();
    list_at_user_.clear();
    list_below_health_.clear();
    is_remain_at_dead_ = is_remain_at_rebirth_ = false;
    is_check_ai = false;
    // Clearing this lets the next StartAI play the opening moves again.
    started_ = false;
    fired_.assign(list_AIData.size(), 0);
}

void BossAIBase::StartAI() {
    is_check_ai = true;
    // A reborn boss fights on with its behaviour; its opening moves were made once.
    if (started_) return;
    started_ = true;
    const std::vector<size_t> starts = list_at_start_;
    for (size_t i : starts) ActiveSkill(i);
}

void BossAIBase::FixedUpdate() {
    StepTimer(engine::Time::fixedDeltaTime());
}

void BossAIBase::StepTimer(float dt) {
    if (!is_check_ai) return;
    GameManager* gm = GameManager::Instance();
    if (gm && gm->Is_battle_over()) {
        // Timers stay off after the battle ends until StartAI switches them on again.
        is_check_ai = false;
        return;
    }
    // A fallen boss waiting for its rebirth does nothing until it stands again.
    if (BossObject* b = Boss(); !b || b->IsDead()) return;
    for (size_t i : std::vector<size_t>(list_time_)) {
        // Asked again before each record, because an action earlier in this step may have switched
        // the AI off; the remaining records then neither count nor fire.
        if (!is_check_ai) return;
        AIData& d = list_AIData[i];
        d.now_timing_value += dt;
        // A hair of tolerance: 250 steps of 0.02 make 5 s even where the float sum falls just short.
        if (d.now_timing_value + 1e-4f >= d.timing_value) {
            // Set to zero rather than reduced by the interval, so any overshoot is dropped and a
            // record fires at most once a step: at an interval of 1 and steps of 0.3 it fires at
            // 1.2 and counts from 0 again.
            d.now_timing_value = 0;
            ActiveSkill(i);
        }
    }
}

void BossAIBase::ResetAIData() {
    for (AIData& d : list_AIData) d.now_timing_value = 0;
}

// Stops and zeroes the timers but leaves the lists and started_ alone, so a reused boss needs
// ResetForPlacement to make its opening moves again.
void BossAIBase::PoolingObject() {
    ResetAIData();
    is_check_ai = false;
    ZuvFramework::PooledObjectBase::PoolingObject();
}

// Unlike the timer, the event triggers do not look at is_check_ai; they fire even while the timers
// are stopped, and only the checks in ActiveSkill hold them back.
void BossAIBase::FireUserTriggered() {
    for (size_t i : std::vector<size_t>(list_at_user_)) ActiveSkill(i);
}

// Here i is a place in the user-trigger list, not a record index. RemoveUserTriggered moves later
// entries down: with records 2 and 5 listed, removing place 0 makes record 5 the new place 0.
void BossAIBase::FireSpecificUserTriggered(size_t i) {
    if (i < list_at_user_.size()) ActiveSkill(list_at_user_[i]);
}

void BossAIBase::RemoveUserTriggered(size_t i) {
    if (i < list_at_user_.size()) list_at_user_.erase(list_at_user_.begin() + static_cast<std::ptrdiff_t>(i));
}

void BossAIBase::FireRebirth() {
    if (!is_remain_at_rebirth_) return;
    for (size_t i : std::vector<size_t>(list_at_rebirth_)) ActiveSkill(i);
}

void BossAIBase::CheckBelowHealth(float health_rate) {
    // The loop needs its copy because ActiveSkill erases the fired index from the real list. The
    // comparison is strict: a check value of 0.5 fires at 0.49 but not at exactly 0.5.
    for (size_t i : std::vector<size_t>(list_below_health_))
        if (list_AIData[i].check_value > health_rate) ActiveSkill(i);
}

bool BossAIBase::FireDeath(int rebirth_count) {
    if (!is_remain_at_dead_) return false;
    bool any = false;
    for (size_t i : std::vector<size_t>(list_at_dead_)) {
        const AIData& d = list_AIData[i];
        // The first value is the number of rebirths at which the record stops firing: with 1 it
        // fires at count 0 and is skipped at count 1. A record without values never fires on
        // death.
        if (d.arr_skill_value.empty() || static_cast<float>(rebirth_count) >= d.arr_skill_value[0]) continue;
        ActiveSkill(i);
        // Only a rebirth keeps the boss from counting as dead: any other death record (a last
        // summon, say) fires and the boss still falls, so the raid can end.
        any = any || d.e_StatusAIType == Action::Rebirth;
    }
    return any;
}

void BossAIBase::ActiveSkill(size_t index) {
    if (index >= list_AIData.size()) return;
    BossObject* B = Boss();
    GameManager* gm = GameManager::Instance();
    // These exits come before the count and before a below-health record is spent, so a call
    // without a boss or after the battle leaves the record as it was.
    if (!B || !gm || gm->Is_battle_over()) return;
    AIData& d = list_AIData[index];
    // Counts attempts, including those whose action then gives up, such as a ground attack with no
    // points.
    if (index < fired_.size()) ++fired_[index];
    // A below-health record is spent whatever it does, and before it does it: a heal or a hit of
    // its own must not find it again.
    if (d.e_StatusAICheckTiming == Timing::AtBelowHealthRate)
        list_below_health_.erase(std::remove(list_below_health_.begin(), list_below_health_.end(), index),
                                 list_below_health_.end());
    switch (d.e_StatusAIType) {
        case Action::Summon: {
            const std::vector<float> rates = SummonRates(d);
            gm->SummonMonster(static_cast<int32_t>(Arg(d, 0)), static_cast<int32_t>(Arg(d, 1)), rates);
            Counter(d) += 1;
            break;
        }
        case Action::SummonMyPosition: {
            const std::vector<float> rates = SummonRates(d);
            gm->SummonMonsterMyPosition(static_cast<int32_t>(Arg(d, 0)), static_cast<int32_t>(Arg(d, 1)),
                                        rates, transform());
            Counter(d) += 1;
            break;
        }
        case Action::Change:
            // Stored before the clip is played, so the id is in place whenever the callback runs.
            B->replaced_monster_id = static_cast<int32_t>(Arg(d, 1));
            B->PlayClip("Change", [B] { B->OnAnimChangeToMonster(); });
            break;
        case Action::Grown: {
            engine::Vector3 s = B->transform()->localScale();
            // Growth compounds: a second use brings the scale to 1.5625 and the statuses to four
            // times their first values.
            B->transform()->SetLocalScale({s.x * 1.25f, s.y * 1.25f, s.z * 1.25f});
            auto& st = B->Com_CharacterStatusBase();
            // MaxHealth is raised before Health so the doubled health has room: 300 of 1000
            // becomes 600 of 2000, the same share of the bar.
            for (StatusType k : {StatusType::Attack, StatusType::MaxHealth, StatusType::Health})
                st.SetSpecificStatus(k, st.ReturnStatusValue(k) * 2, 1);
            B->RefreshHealthUI();
            break;
        }
        case Action::Rebirth:
            // The count goes up when the action starts, not when the clip's callback runs.
            B->rebirth_count += 1;
            B->PlayClip("Rebirth", [B] { B->OnAnimEndRebirth(); });
            break;
        case Action::ChangeSlime:
            gm->ActiveChangeSlime(static_cast<int32_t>(Arg(d, 0)));
            break;
        case Action::TriggerImmuneAttackStatus: {
            float& u = Counter(d);
            // Each use flips the state, so the first turns immunity on and the second turns it
            // off.
            u = u == 0 ? 1.f : 0.f;
            B->TriggerImmuneAttackStatus(u == 1);
            if (u == 1)
                B->PlayClip("Idle", [B] { B->OnAnimStartIdle(); });
            else
                B->PlayClip("HalfAlpha", [] {});
            break;
        }
        case Action::Hide:
            B->SetNavMesh(false, true);
            B->SetCollider(false);
            // Marked dead before CheckAllOfMonsterDead so that this boss already counts as fallen
            // there; going back to the pool comes last, after everything that still needs it in
            // the field.
            B->e_StatusBattle = StatusBattle::Dead;
            B->is_dead = true;
            gm->CheckAllOfMonsterDead();
            B->PoolingObject();
            break;
        case Action::Dead_Player:
            gm->ActiveRandomPlayerKill();
            break;
        case Action::Ignore_Random_Player_Attack: {
            const std::vector<PlayerObject*> heroes = gm->LivingBattleHeroes();
            // With nobody alive there is no valid index to draw. The draw below relies on Range
            // leaving out its upper bound: three heroes must give 0 to 2.
            if (heroes.empty()) break;
            PlayerObject* h =
                heroes[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(heroes.size())))];
            B->IgnoreFor(h, Arg(d, 0));
            break;
        }
        case Action::Random_Ground_Attack: {
            auto* prefabs = GamePrefabManager::Instance();
            if (!gm->com_GroundSkillPoint || gm->com_GroundSkillPoint->list_t_ground_skill_point.empty() ||
                !prefabs)
                break;
            // Hung on the boss's parent rather than the boss, so it does not move or scale with
            // it.
            RoundObject* r = prefabs->ReturnRoundObject("RoundObject", B->transform()->parent());
            if (!r) break;
            r->transform()->SetPosition(gm->com_GroundSkillPoint->ReturnRandomGroundSkillPoint());
            r->transform()->SetLocalScale({1000, 1000, 1000});
            // Damage and the critical result are read once here, so later changes to the boss do
            // not alter this attack's DamageInfo.
            r->SetRoundAttack(DamageInfo(B, B->e_StatusAttackType, B->e_StatusDamageType, B->Damage(),
                                         B->IsCritical(), B->CriticalDamageRate()),
                              39, 1);
            break;
        }
        case Action::NoneAttack: {
            B->is_none_attack = true;
            const float s = Arg(d, 0);
            // A duration of zero or a missing one sets no timer, and the boss stays unable to
            // attack until other code clears the flag.
            if (s > 0) {
                // The callback runs later, when the boss may no longer exist, so it holds a handle
                // and does nothing if that comes back null.
                engine::Handle<BossObject> hb(B);
                B->Invoke("EndNoneAttack", s, [hb] {
                    if (BossObject* b = hb.get()) b->is_none_attack = false;
                });
            }
            break;
        }
        case Action::MoveRandomPosition:
            engine::Log::Debug("Move Random Position");
            B->StartMoveToward(B->ReturnRandomFieldPoint());
            break;
        case Action::Teleport: {
            B->StartMoveToward(B->ReturnRandomFieldPoint());
            B->PlayClip("Teleport", [B] { B->OnAnimTeleport(); });
            break;
        }
        case Action::Rush:
            B->StartRush();
            break;
        case Action::Unmoved:
            B->SetUnmoved();
            break;
        case Action::HealRate:
            // The rate is passed negated, so a record value of 0.2 goes in as -0.2, with a
            // DamageInfo marked as healing and never critical.
            B->SetHealthMaxRate(
                DamageInfo(B, StatusAttackType::Heal, StatusDamageType::Heal, B->Damage(), false, 1),
                -Arg(d, 0));
            break;
        case Action::UseRoundAttack:
            B->UseRoundAttack();
            break;
        case Action::Sleep:
            B->Sleep(Arg(d, 0), Arg(d, 1, 1));
            break;
        case Action::SetStatus: {
            // The fallback of -1 sends a record without a kind to the error branch instead of
            // letting it pass as kind 0. The upper limit is a named enumerator, so kinds added
            // after it are refused until this check is changed.
            const int k = static_cast<int>(Arg(d, 0, -1));
            if (k < 0 || k > static_cast<int>(CombatStatusType::Ignore_Below_Attack_Rate)) {
                engine::Log::Error("boss: SetStatus with unknown kind {}", k);
                break;
            }
            B->AddSkillStatus(static_cast<CombatStatusType>(k), Arg(d, 1), Arg(d, 2));
            break;
        }
        case Action::TeleportToFirstPosition: {
            MonsterSpawner* sp = gm->com_MonsterSpawner;
            // Without a spawner or a boss spawn point the target is where the boss stands, so
            // v3_target_pos never keeps an older destination when the teleport clip starts.
            B->v3_target_pos = sp && sp->boss_MonsterSpawnPoint
                                   ? sp->boss_MonsterSpawnPoint->transform()->position()
                                   : B->transform()->position();
            if (B->com_SpriteAnimation)
                B->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Walk, true, false,
                                             false, true);
            B->PlayClip("Teleport", [B] { B->OnAnimTeleport(); });
            gm->Satan0(B);
            break;
        }
    }
}

}  // namespace Tavrin
