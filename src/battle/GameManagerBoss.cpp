// Raids: entering a raid row, placing its bosses with their behaviour, the intro scripts, defence
// waves, the battlefield-wide effects bosses cause (summons, rebirth, the slime change, the wake-up
// strike, the final phase) and the raid's clear.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "audio/SoundManager.h"
#include "battle/BossAIBase.h"
#include "battle/BossObject.h"
#include "battle/CommonEffectObject.h"
#include "battle/MonsterObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/PlayerObject.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "player/PlayerStatusManager.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/MapSpriteManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVBossDungeonNameTable.h"
#include "tables/CSVBossDungeonTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "ui/GameUIManager.h"
#include "widgets/Label.h"

namespace Tavrin {

namespace {
// The countdown starts at this value. With a wave every 5 seconds, waves at 0, 5 and so on up to
// 55 make about twelve before time runs out.
constexpr float kDefenceSeconds = 60.f;
constexpr float kWaveSeconds = 5.f;
// More summons than this in one use are a content mistake, not a reason to stall the game.
constexpr int32_t kMaxSummonsAtOnce = 30;

// The visual setup shared by bosses, wave monsters and summons. It is called after SetStatus has
// succeeded, and leaves collider, navigation and attack type to the caller.
void PlaceUnit(MonsterObject* m, const CharacterResourceInfo& info) {
    m->SetAnimation(info.res_name);
    if (m->com_SpriteAnimation) m->com_SpriteAnimation->ClearAllEvents();
    m->e_StatusBattle = StatusBattle::PreBattle;
    m->is_dead = false;
    m->SetPositionYScale(info.position_y, info.scale_factor);
    // The same height formula as in SpawnFloorMonsters. PlaceBosses replaces the result with a
    // fixed height afterwards.
    if (m->obj_health_gage) {
        engine::Vector3 g = m->obj_health_gage->transform()->localPosition();
        g.z = 0.2f + 0.42f * info.scale_factor + info.position_y * 0.0035f;
        m->obj_health_gage->transform()->SetLocalPosition(g);
    }
    m->SetHealthGage(true);
    if (m->com_SpriteAnimation)
        m->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                     false);
}

// Puts the unit on the battle parent's plane, whatever height its world position gave it. It has
// to follow the last SetPosition.
void FlattenY(MonsterObject* m) {
    engine::Vector3 lp = m->transform()->localPosition();
    lp.y = 0;
    m->transform()->SetLocalPosition(lp);
}

// A summoned monster from the pool: placed where `where` says (asked once the monster exists), given the
// raid's status row at `rates`, announced by the summon effect and added to the stage's monsters; null
// when the pool or the status row refuses it.
MonsterObject* TakeSummon(GameManager& gm, GamePrefabManager& prefabs, const CharacterResourceInfo& info,
                          int32_t res_id, const std::vector<float>& rates,
                          const std::function<engine::Vector3()>& where) {
    MonsterObject* m = prefabs.ReturnMonsterObject(info.res_name, gm.t_parents_battle_player_object);
    if (!m) return nullptr;
    m->Created(ZuvFramework::Status_PoolingObjectType::MonsterObject, info.res_name, false);
    // The position is asked for before the monster joins list_MonsterObject, so a callback that
    // uses the list's size sees the number without this one.
    m->transform()->SetPosition(where());
    m->transform()->SetLocalScale({1000, 1000, 1000});
    m->e_StatusCharacterType = StatusCharacterType::Monster;
    m->e_StatusRace = info.e_StatusRace;
    m->SetPreBattleStatus();
    // my_BossDungeonInfo is used without a check; both summon methods return early when it is
    // null.
    if (!m->SetStatus(gm.my_BossDungeonInfo->status_table_id, rates)) {
        m->PoolingObject();
        return nullptr;
    }
    PlaceUnit(m, info);
    m->SetNavMesh(true, false);
    m->CheckAttackType(info.id, info.bullet_id, res_id);
    FlattenY(m);
    return m;
}

// Joining the list has two effects: the raid now needs one more death to be cleared, and the next
// summon of SummonMonster moves on to the following spawn point.
void AnnounceSummon(GameManager& gm, MonsterObject* m) {
    gm.CreateCommonEffectUI(StatusCommonEffectType::Summon, m->transform()->position(), true,
                            engine::Color::white(), 0);
    gm.list_MonsterObject.push_back(m);
}
}  // namespace

// ---- entering ----

void GameManager::BattleBoss(int32_t k) {
    auto* table = CSVBossDungeonTable::Instance();
    const BossDungeonInfo* row = table ? table->ReturnBossDungeonInfo(k) : nullptr;
    // The row is checked before anything is changed, so an unknown k leaves phase, music and
    // interface as they were.
    if (!row) {
        engine::Log::Error("raid: there is no raid row {}", k);
        return;
    }
    e_StatusPhase = StatusPhase::BossBattle;
    if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(ZuvFramework::Sound::StatusBGMKey::bgm_battle);
    CloseChatBubbleObject();
    player_dead_count = 0;
    monster_dead_count = 0;
    if (GameUIManager* ui = GameUIManager::Instance()) {
        ui->SetBaseUI(false);
        ui->SetBattleUI(true);
    }
    // The heroes are reset first and the stage is built after that. No formation is set here
    // because SetBossStage chooses it by stage type.
    SetBattleStatus();
    SetBossStage(k);
    if (is_battle_over) return;
    engine::StopRoutine(crt_WaitBossStage);
    // The intro routine calls Battle() at its end, so units placed before that wait until the
    // script has played.
    crt_WaitBossStage = engine::StartRoutine(*this, WaitBossStage());
}

// Loads raid row k into the fields the other raid methods read, then either places the bosses or
// starts the waves. my_BossObject is cleared first, so a defence raid does not keep the boss of an
// earlier one.
void GameManager::SetBossStage(int32_t k) {
    auto* table = CSVBossDungeonTable::Instance();
    const BossDungeonInfo* row = table ? table->ReturnBossDungeonInfo(k) : nullptr;
    if (!row) return;
    stage = k;
    my_BossDungeonInfo = row;
    my_BossObject = nullptr;
    defence_wave_count = 0;
    list_MonsterObject.clear();
    // Copied from the row. These rates are the base for the bosses, for RebirthBoss and for
    // SummonMonster, which multiplies its own rates with them.
    arr_boss_value_rate = row->arr_boss_value;
    com_MonsterSpawner = nullptr;
    if (auto* prefabs = GamePrefabManager::Instance()) {
        com_MonsterSpawner = prefabs->ReturnMonsterSpawner(row->mapspawner_id, "MonsterSpawner",
                                                           t_parents_battle_player_object);
        if (com_MonsterSpawner)
            com_MonsterSpawner->Created(ZuvFramework::Status_PoolingObjectType::MonsterSpawner,
                                        "MonsterSpawner" + std::to_string(row->mapspawner_id), false);
    }
    // Has to be set before the switch below, which decides by it where the heroes stand and
    // whether bosses or waves appear.
    e_StatusStageType = row->e_StatusStageType;
    if (MapSpriteManager* maps = MapSpriteManager::Instance()) maps->ReturnMapSprite(row->map_res_name);
    if (GameUIManager* ui = GameUIManager::Instance(); ui && ui->lb_floor) {
        auto* names = CSVBossDungeonNameTable::Instance();
        ui->lb_floor->SetText(names ? names->ReturnBossDungeonName(k) : std::string());
    }
    switch (e_StatusStageType) {
        case StatusStageType::Boss:
        case StatusStageType::Normal:
            PlaceBosses();
            PlayerBattleFormation(bottom_PlayerFormation);
            break;
        case StatusStageType::Defence:
            // The heroes stand in the centre formation here, and no boss is placed: enemies come
            // from WaitSpawn while the countdown runs.
            defence_mode_remain_time = kDefenceSeconds;
            is_check_defence_mode_remain_time = true;
            PlayerBattleFormation(center_PlayerFormation);
            engine::StopRoutine(crt_WaitSpawn);
            crt_WaitSpawn = engine::StartRoutine(*this, WaitSpawn());
            break;
    }
}

// Places each boss of the raid row together with its behaviour object. A boss without a look, a
// pooled object or a valid status is left out and the loop goes on with the next.
void GameManager::PlaceBosses() {
    auto* resources = CSVCharacterResourcesTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    const BossDungeonInfo* row = my_BossDungeonInfo;
    if (!row || !resources || !prefabs) return;
    const std::vector<MonsterSpawnPoint*> empty;
    const std::vector<MonsterSpawnPoint*>& points =
        com_MonsterSpawner ? com_MonsterSpawner->Arr_MonsterSpawnPoint() : empty;
    const bool at_boss_point = row->e_StatusStageType == StatusStageType::Boss;
    for (size_t i = 0; i < row->boss_id.size(); ++i) {
        const int32_t r = row->boss_id[i];
        const CharacterResourceInfo* info = resources->ReturnCharacterResourceInfoByResID(r);
        if (!info) {
            engine::Log::Error("raid {}: no look {} for boss {}; skipped", row->id, r, i);
            continue;
        }
        BossObject* b = prefabs->ReturnBossObject(info->res_name, t_parents_battle_player_object);
        if (!b) continue;
        b->Created(ZuvFramework::Status_PoolingObjectType::BossObject, info->res_name, false);
        // Overwritten on each pass, so with several bosses the last one taken is the one that
        // speaks in the intro and that summons refer to.
        my_BossObject = b;
        engine::Vector3 at =
            t_parents_battle_player_object ? t_parents_battle_player_object->position() : engine::Vector3{};
        // Three choices in order: the spawner's boss point in a Boss raid, else the ordinary
        // points in turn, else the battle parent's position. Three bosses on two ordinary points
        // get points 0, 1 and 0.
        if (at_boss_point && com_MonsterSpawner && com_MonsterSpawner->boss_MonsterSpawnPoint)
            at = com_MonsterSpawner->boss_MonsterSpawnPoint->transform()->position();
        else if (!points.empty())
            at = points[i % points.size()]->transform()->position();
        b->transform()->SetPosition(at);
        b->transform()->SetLocalScale({1000, 1000, 1000});
        b->e_StatusCharacterType = StatusCharacterType::Boss;
        b->e_StatusRace = info->e_StatusRace;
        b->ResetForPlacement();
        b->SetPreBattleStatus();
        b->SetBuff(StatusBuffType::None);
        if (!b->SetStatus(row->status_table_id, arr_boss_value_rate)) {
            b->PoolingObject();
            continue;
        }
        b->res_name = info->res_name;
        b->placed_res_name = info->res_name;
        // A boss that changed its look in an earlier raid still holds the other look's frames.
        if (b->com_SpriteAnimation) b->com_SpriteAnimation->ClearAllSprite();
        if (b->com_Fx_SpriteAnimation) b->com_Fx_SpriteAnimation->ClearAllSprite();
        PlaceUnit(b, *info);
        if (b->obj_health_gage) {
            engine::Vector3 g = b->obj_health_gage->transform()->localPosition();
            // Replaces the height PlaceUnit has just computed, so it has to stay after that call.
            g.z = -0.35f;
            b->obj_health_gage->transform()->SetLocalPosition(g);
        }
        b->SetNavMesh(true, true);
        b->CheckAttackType(info->id, info->bullet_id, r);
        FlattenY(b);
        // The boss joins the list before its behaviour is looked up, so one without a behaviour
        // object still fights and still counts for the clear.
        list_MonsterObject.push_back(b);
        // Behaviours are numbered from zero and raid ids from one: the raid with id 3 uses
        // "BossAIBase2".
        BossAIBase* ai = prefabs->ReturnBossAIBase(row->id - 1, "BossAIBase", b->transform());
        if (!ai) continue;
        ai->Created(ZuvFramework::Status_PoolingObjectType::BossAIObject,
                    "BossAIBase" + std::to_string(row->id - 1), false);
        ai->ResetForPlacement();
        ai->SetAI(b);
        if (at_boss_point) ai->transform()->SetLocalPosition({0, 0, 0.5f});
        // The intro shows the behaviour's first child when the fight is about to begin.
        if (!ai->transform()->children().empty())
            ai->transform()->children()[0]->gameObject()->SetActive(false);
    }
}

// ---- the intro scripts ----

engine::Routine GameManager::WaitBossStage() {
    const int32_t id = my_BossDungeonInfo ? my_BossDungeonInfo->id : 0;
    // A handle and not a pointer, because the boss can disappear during one of the waits. say and
    // trigger ask it again on each use and do nothing when it is empty, as in a defence raid
    // without a boss.
    engine::Handle<BossObject> boss(my_BossObject);
    using T = StatusGameTextType;
    auto say = [this, &boss](T text) {
        if (BossObject* b = boss.get())
            SetChatBubbleObject(roster::GameText(text), b->transform()->position(), 1.f);
    };
    auto trigger = [&boss] {
        if (BossObject* b = boss.get()) b->UseUserTriggerEvent();
    };
    switch (id) {
        case 1:
        case 16:
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_1_0);
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_1_1);
            trigger();
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_1_2);
            co_await engine::WaitForSeconds(1);
            break;
        case 2:
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_2_0);
            trigger();
            co_await engine::WaitForSeconds(2);
            say(T::BOSS_DIALOG_2_1);
            co_await engine::WaitForSeconds(1);
            break;
        case 9:
            say(T::BOSS_DIALOG_9_0);
            co_await engine::WaitForSeconds(1);
            trigger();
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_9_1);
            co_await engine::WaitForSeconds(1);
            break;
        case 10:
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_10_0);
            co_await engine::WaitForSeconds(1);
            if (BossObject* b = boss.get()) {
                // Event 0 is fired by itself and then removed, so the general trigger two seconds
                // later no longer includes it.
                b->UseSpecificUserTriggerEvent(0);
                b->RemoveUserTriggerEvent(0);
            }
            co_await engine::WaitForSeconds(2);
            trigger();
            break;
        case 12:
            co_await engine::WaitForSeconds(1);
            say(T::BOSS_DIALOG_12_0);
            co_await engine::WaitForSeconds(1);
            trigger();
            co_await engine::WaitForSeconds(1);
            break;
        case 15:
            say(T::BOSS_DIALOG_15_0);
            co_await engine::WaitForSeconds(1);
            trigger();
            co_await engine::WaitForSeconds(0.75f);
            // Shows the child object that PlaceBosses hid. The boss and its behaviour are looked
            // up again after the waits, since either may be missing by now.
            if (BossObject* b = boss.get())
                if (BossAIBase* ai = b->Com_BossAIBase(); ai && !ai->transform()->children().empty())
                    ai->transform()->children()[0]->gameObject()->SetActive(true);
            break;
        default:
            co_await engine::WaitForSeconds(1);
            break;
    }
    // Starts the heroes and the units already in the list. Battle() returns at once if the fight
    // has ended during the script.
    Battle();
}

// ---- defence waves ----

engine::Routine GameManager::WaitSpawn() {
    while (!is_battle_over && my_BossDungeonInfo) {
        auto* resources = CSVCharacterResourcesTable::Instance();
        auto* prefabs = GamePrefabManager::Instance();
        const std::vector<MonsterSpawnPoint*> empty;
        const std::vector<MonsterSpawnPoint*>& points =
            com_MonsterSpawner ? com_MonsterSpawner->Arr_MonsterSpawnPoint() : empty;
        // Resources, prefabs and points are looked up anew for each wave. If one is missing the
        // routine ends for good and no further wave comes.
        if (!resources || !prefabs || points.empty()) {
            engine::Log::Error("raid: a defence wave needs a spawner with points");
            co_return;
        }
        arr_boss_value_rate = my_BossDungeonInfo->arr_boss_value;
        ++defence_wave_count;
        for (int32_t r : my_BossDungeonInfo->boss_id) {
            const CharacterResourceInfo* info = resources->ReturnCharacterResourceInfoByResID(r);
            if (!info) {
                engine::Log::Error("raid: no look {} for a defence wave; skipped", r);
                continue;
            }
            // A random point for each monster, so two may share one. The index relies on Range
            // leaving out its upper bound: with four points it must yield 0 to 3.
            MonsterSpawnPoint* p =
                points[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(points.size())))];
            MonsterObject* m = prefabs->ReturnMonsterObject(info->res_name, t_parents_battle_player_object);
            if (!m) continue;
            m->Created(ZuvFramework::Status_PoolingObjectType::MonsterObject, info->res_name, false);
            m->e_StatusCharacterType = StatusCharacterType::Monster;
            m->e_StatusRace = info->e_StatusRace;
            m->transform()->SetPosition(p->transform()->position());
            m->SetPreBattleStatus();
            if (!m->SetStatus(stage, arr_boss_value_rate)) {
                m->PoolingObject();
                continue;
            }
            PlaceUnit(m, *info);
            m->SetNavMesh(true, true);
            m->CheckAttackType(info->id, info->bullet_id, r);
            FlattenY(m);
            // Wave monsters start themselves, because the intro calls Battle() once and later
            // waves would otherwise stand idle.
            m->BattleStart();
            list_MonsterObject.push_back(m);
        }
        co_await engine::WaitForSeconds(kWaveSeconds);
    }
}

// ---- what bosses do to the battlefield ----

std::vector<PlayerObject*> GameManager::LivingBattleHeroes() const {
    std::vector<PlayerObject*> out;
    for (PlayerObject* h : list_battle_PlayerObject)
        if (h && !h->IsDead()) out.push_back(h);
    return out;
}

// Gives a summoned monster a short pause before it fights. The handle covers a monster that is
// gone by then, and the flag covers a battle that ended during the wait.
engine::Routine GameManager::WaitSummonStart(engine::Handle<MonsterObject> m, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (is_battle_over) co_return;
    if (MonsterObject* u = m.get(); u && !u->IsDead()) u->BattleStart();
}

// Summons onto the spawner's points, in turn. Amounts above the limit are cut, so 40 gives 30, and
// zero or less summons nothing.
void GameManager::SummonMonster(int32_t amount, int32_t res_id, const std::vector<float>& rates) {
    if (is_battle_over || !my_BossDungeonInfo) return;
    auto* resources = CSVCharacterResourcesTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    const CharacterResourceInfo* info =
        resources ? resources->ReturnCharacterResourceInfoByResID(res_id) : nullptr;
    if (!info || !prefabs) {
        engine::Log::Error("raid: no look {} to summon", res_id);
        return;
    }
    // Three factors, each the raid's rate times the summon's, with 1 for a missing entry. Raid
    // rates {2, 1.5} and summon rates {0.5} give {1, 1.5, 1}.
    std::vector<float> scaled(3, 1.f);
    for (size_t i = 0; i < 3; ++i)
        scaled[i] = (i < arr_boss_value_rate.size() ? arr_boss_value_rate[i] : 1.f) *
                    (i < rates.size() ? rates[i] : 1.f);
    const std::vector<MonsterSpawnPoint*> empty;
    const std::vector<MonsterSpawnPoint*>& points =
        com_MonsterSpawner ? com_MonsterSpawner->Arr_MonsterSpawnPoint() : empty;
    // Used when the spawner has no points: the summons then appear around the boss, or around the
    // origin if there is no usable boss.
    const engine::Vector3 near = my_BossObject && !my_BossObject->Is_pooled()
                                     ? my_BossObject->transform()->position()
                                     : engine::Vector3{};
    for (int32_t a = 0; a < std::min(amount, kMaxSummonsAtOnce); ++a) {
        MonsterObject* m = TakeSummon(*this, *prefabs, *info, res_id, scaled, [&] {
            engine::Vector3 at = near;
            if (!points.empty()) {
                // (n − 1) mod h, kept in range when the list is still empty.
                const auto h = static_cast<int64_t>(points.size());
                // With four points and six monsters in the list the index is 5 mod 4 = 1. With an
                // empty list -1 becomes 3, the last point, where a plain remainder would stay
                // negative.
                const int64_t n = static_cast<int64_t>(list_MonsterObject.size());
                at = points[static_cast<size_t>(((n - 1) % h + h) % h)]->transform()->position();
            } else {
                at.x += static_cast<float>(engine::Random::Range(-1, 1));
                at.z += static_cast<float>(engine::Random::Range(-1, 1));
            }
            return at;
        });
        // One refusal ends the whole call, since the next try would use the same look and status
        // row. Monsters summoned before it stay.
        if (!m) return;
        // The routine belongs to the monster and not to the manager, so StopRaidRoutines does not
        // reach it; its own check of is_battle_over takes care of that.
        engine::StartRoutine(*m, WaitSummonStart(engine::Handle<MonsterObject>(m), 1.f));
        AnnounceSummon(*this, m);
    }
}

// Summons around a given place instead of the spawn points. Unlike SummonMonster it does not
// multiply the raid's rates in, and the monsters fight at once without a pause.
void GameManager::SummonMonsterMyPosition(int32_t amount, int32_t res_id, const std::vector<float>& rates,
                                          engine::Transform* place) {
    if (is_battle_over || !my_BossDungeonInfo) return;
    auto* resources = CSVCharacterResourcesTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    const CharacterResourceInfo* info =
        resources ? resources->ReturnCharacterResourceInfoByResID(res_id) : nullptr;
    if (!info || !prefabs) {
        engine::Log::Error("raid: no look {} to summon", res_id);
        return;
    }
    std::vector<float> use = rates;
    // Brings the rates to exactly three entries: {0.5} becomes {0.5, 1, 1}, and anything after the
    // third is cut off.
    use.resize(3, 1.f);
    const engine::Vector3 base = place ? place->position() : engine::Vector3{};
    for (int32_t a = 0; a < std::min(amount, kMaxSummonsAtOnce); ++a) {
        MonsterObject* m = TakeSummon(*this, *prefabs, *info, res_id, use, [&] {
            // A point inside the unit circle around the place.
            float x = 0, z = 0;
            // Draws from the square and repeats until the point falls into the circle, which
            // spreads the points evenly. (0.8, 0.8) gives 1.28 and is drawn again; (0.6, 0.6)
            // gives 0.72 and is kept.
            do {
                x = engine::Random::Range(-1.f, 1.f);
                z = engine::Random::Range(-1.f, 1.f);
            } while (x * x + z * z > 1.f);
            return engine::Vector3{base.x + x, base.y, base.z + z};
        });
        if (!m) return;
        // The monster is in the list before it starts, so anything its start triggers already
        // finds it there.
        AnnounceSummon(*this, m);
        m->BattleStart();
    }
}

// Brings the same boss back with fresh status at the raid's base rates. It is not added to the
// list again and monster_dead_count is not lowered, so a death that leads here must not have been
// counted, or the boss would count twice.
void GameManager::RebirthBoss(BossObject* b) {
    if (!b || is_battle_over || !my_BossDungeonInfo || b->Is_pooled()) return;
    b->SetPreBattleStatus();
    if (!b->SetStatus(my_BossDungeonInfo->status_table_id, arr_boss_value_rate)) return;
    b->e_StatusBattle = StatusBattle::PreBattle;
    b->is_dead = false;
    b->SetBuff(StatusBuffType::None);
    b->SetNavMesh(true, true);
    b->SetCollider(true);
    if (b->com_SpriteAnimation)
        b->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                     false);
    b->BattleStart();
    // Calls BattleStart on each living unit of both sides, not on the boss alone.
    Battle();
}

void GameManager::ActiveRandomPlayerKill() {
    // The living heroes are collected first, since a random index needs at least one entry.
    const std::vector<PlayerObject*> heroes = LivingBattleHeroes();
    if (heroes.empty() || is_battle_over) return;
    PlayerObject* h =
        heroes[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(heroes.size())))];
    engine::Animator* an = h->Ani_this();
    // Either the clip is played or SetHealthMaxRate is called, never both. An animator that is
    // inactive or lacks the clip takes the second way, so the call does not pass without effect.
    if (an && an->FindClip("Dead") && an->gameObject()->activeInHierarchy()) {
        an->Play("Dead");
        return;
    }
    h->SetHealthMaxRate(DamageInfo(nullptr, StatusAttackType::None, StatusDamageType::Physical, 0, false, 1),
                        1);
}

void GameManager::AwakeFromSleep() {
    for (PlayerObject* h : LivingBattleHeroes())
        h->SetHealthMaxRate(
            DamageInfo(nullptr, StatusAttackType::None, StatusDamageType::Physical, 0, false, 1), 1);
}

void GameManager::ActiveChangeSlime(int32_t res_id) {
    if (is_battle_over) return;
    // A change still in its half-second wait is dropped, so of two quick calls the later look
    // wins.
    engine::StopRoutine(crt_WaitChangeSlime);
    crt_WaitChangeSlime = engine::StartRoutine(*this, WaitChangeSlime(res_id));
}

// Plays the change animation, waits half a second and then swaps the look of the battle heroes,
// fallen ones included. An unknown res_id returns before anything is touched.
engine::Routine GameManager::WaitChangeSlime(int32_t res_id) {
    auto* resources = CSVCharacterResourcesTable::Instance();
    const CharacterResourceInfo* row =
        resources ? resources->ReturnCharacterResourceInfoByResID(res_id) : nullptr;
    if (!row) {
        engine::Log::Error("raid: no look {} to change the heroes into", res_id);
        co_return;
    }
    // Raised before the wait and not after it, so leaving halfway still makes SetHomeStatus
    // restore each hero's own look.
    is_changed = true;
    for (PlayerObject* h : list_battle_PlayerObject) {
        if (!h) continue;
        engine::Animator* an = h->Ani_this();
        if (an && an->FindClip("Change_Normal") && an->gameObject()->activeInHierarchy())
            an->Play("Change_Normal");
    }
    co_await engine::WaitForSeconds(0.5f);
    if (is_battle_over) co_return;
    for (PlayerObject* h : list_battle_PlayerObject) {
        if (!h) continue;
        h->SetPositionYScale(row->position_y, row->scale_factor);
        // Old frames are cleared before the new animation is set, in the same order as in
        // RestoreOwnLook, which later undoes this change.
        if (h->com_SpriteAnimation) h->com_SpriteAnimation->ClearAllSprite();
        if (h->com_Fx_SpriteAnimation) h->com_Fx_SpriteAnimation->ClearAllSprite();
        h->CheckAttackType(row->id, row->bullet_id, res_id);
        h->SetAnimation(row->res_name);
        if (h->com_SpriteAnimation)
            h->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                         true);
        CreateCommonEffectUI(StatusCommonEffectType::ChangeSlime, h->transform()->position(), true,
                             engine::Color::white(), 0);
    }
}

// Tells whether nobody but this boss is left. Pooled monsters count as gone, an empty list gives
// true, and with a null boss no monster is exempt.
bool GameManager::IsCheckOtherDeath(const BossObject* boss) const {
    for (MonsterObject* m : list_MonsterObject)
        if (m && m != boss && !m->Is_pooled() && !m->IsDead()) return false;
    return true;
}

void GameManager::Satan0(BossObject* boss) {
    if (!boss || is_battle_over) return;
    engine::StopRoutine(crt_WaitSatan0Event);
    crt_WaitSatan0Event = engine::StartRoutine(*this, WaitSatan0Event(engine::Handle<BossObject>(boss)));
}

// The final phase in steps: both sides stop, the boss speaks, the heroes fight on against the
// other monsters, and the boss joins again once those are down.
engine::Routine GameManager::WaitSatan0Event(engine::Handle<BossObject> boss) {
    BossObject* b = boss.get();
    if (!b) co_return;
    for (PlayerObject* h : LivingBattleHeroes()) h->BattleEnd();
    b->BattleEnd();
    // The behaviour's checks are switched off while the boss stands aside; they come back on just
    // before it fights again.
    if (BossAIBase* ai = b->Com_BossAIBase()) ai->is_check_ai = false;
    co_await engine::WaitForSecondsRealtime(1);
    // The pointer is fetched again after each wait that is followed by its use, because the boss
    // may be gone by then.
    if (is_battle_over || !(b = boss.get())) co_return;
    b->UseUserTriggerEvent();
    SetChatBubbleObject(roster::GameText(StatusGameTextType::BOSS_DIALOG_15_1), b->transform()->position(),
                        1.f);
    co_await engine::WaitForSecondsRealtime(2);
    if (is_battle_over || !boss.get()) co_return;
    // The heroes are collected anew, as the living ones may have changed during the waits. The
    // boss is left out on purpose and stays stopped.
    for (PlayerObject* h : LivingBattleHeroes()) h->BattleStart();
    // The condition also becomes true when the battle is over, so the wait cannot hang after the
    // end. The handle is captured by value and resolved at each check.
    const std::function<bool()> others_down = [this, boss] {
        return is_battle_over || IsCheckOtherDeath(boss.get());
    };
    co_await engine::WaitUntil(others_down);
    if (is_battle_over || !(b = boss.get()) || b->IsDead()) co_return;
    engine::Log::Debug("is");
    if (BossAIBase* ai = b->Com_BossAIBase()) ai->is_check_ai = true;
    b->is_unmoved = false;
    b->BattleStart();
}

// ---- clear ----

void GameManager::ClearRaid() {
    const BossDungeonInfo* row = my_BossDungeonInfo;
    if (row) {
        GetGold(row->reward_gold);
        GetCash(row->reward_cash);
        GetManaStone(row->reward_mana_stone);
    }
    // Rewards and floor have to be booked before EndBattle, which hands the result to the popup.
    AddFloor();
    EndBattle(true, true);
    if (auto* psm = PlayerStatusManager::Instance()) psm->SetSpecialStageHighestLevel(stage + 1);
    roster::ReportQuest(StatusQuestType::RaidBattleClearCount);
    // Only the first ten raids have a quest of their own.
    StatusQuestType by_floor{};
    // The quest's name is built from the stage number, so stage 3 looks for
    // "RaidBattleClearByFloor_3". If there is no such name nothing is reported.
    if (ZuvFramework::TryEnumFromName("RaidBattleClearByFloor_" + std::to_string(stage), by_floor))
        roster::ReportQuest(by_floor);
    auto* table = CSVBossDungeonTable::Instance();
    // The last raid is the last row of the table: with 16 rows that is stage 15.
    if (table && stage == table->ReturnLength() - 1)
        roster::ReportQuest(StatusQuestType::ClearAllOfRaidDungeon);
}

// Stops the four raid routines held by the manager. EndBattle stops the normal start timer itself,
// and a new raid routine with its own handle has to be added here.
void GameManager::StopRaidRoutines() {
    engine::StopRoutine(crt_WaitBossStage);
    engine::StopRoutine(crt_WaitSpawn);
    engine::StopRoutine(crt_WaitSatan0Event);
    engine::StopRoutine(crt_WaitChangeSlime);
}

}  // namespace Tavrin
