// The road into a dungeon and back: entering, building a floor, the pause before the fight, clear
// and failure, the fade to the next floor, the result and the return home.
#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "battle/GameResultInfo.h"
#include "battle/MonsterObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/PhysicsEvent.h"
#include "battle/PlayerObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "player/PlayerStatusManager.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/MapSpriteManager.h"
#include "roster/GameManager.h"
#include "roster/GameRayManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVDungeonTable.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/Popups.h"
#include "ui/UIBattleGage.h"
#include "widgets/Label.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {
void Music(ZuvFramework::Sound::StatusBGMKey key) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(key);
}

// The look, size and attack of the hero's own resource row, after a boss changed them.
void RestoreOwnLook(PlayerObject& h, CSVCharacterResourcesTable& resources) {
    // The lookup goes by res_name, so that field must still name the hero's own row while another
    // look is worn. With no such row the hero keeps its present look.
    const CharacterResourceInfo* row = resources.ReturnCharacterResourceInfoByResName(h.res_name);
    if (!row) return;
    h.SetPositionYScale(row->position_y, row->scale_factor);
    // Both sprite caches are emptied before SetAnimation, so frames of the borrowed look cannot
    // mix with the hero's own.
    if (h.com_SpriteAnimation) h.com_SpriteAnimation->ClearAllSprite();
    if (h.com_Fx_SpriteAnimation) h.com_Fx_SpriteAnimation->ClearAllSprite();
    h.CheckAttackType(row->id, row->bullet_id, row->res_id);
    h.SetAnimation(resources.ReturnResNameByResID(row->res_id));
}
}  // namespace

// ---- the running result ----

void GameManager::GetGold(int32_t n) {
    // Despite its name this returns nothing: it adds n to the running result. Without a result
    // object the amount is dropped, so EnterBattleStatus has to come first.
    if (my_GameResultInfo) my_GameResultInfo->gold += n;
}
void GameManager::GetManaStone(int32_t n) {
    if (my_GameResultInfo) my_GameResultInfo->mana_stone += n;
}
void GameManager::GetCash(int32_t n) {
    if (my_GameResultInfo) my_GameResultInfo->cash += n;
}
void GameManager::AddFloor() {
    if (my_GameResultInfo) my_GameResultInfo->floor += 1;
}
void GameManager::AddBattleTime(float seconds) {
    // The clock stops with the battle: the result shows the time the fight took.
    if (my_GameResultInfo && !is_battle_over) my_GameResultInfo->battle_time += seconds;
}

// Takes the elapsed seconds off the clock and ends the fight as not cleared once it reaches zero.
// With 0.02 left and a step of 0.03 the value falls to -0.01, is set back to 0, and the label
// shows "0.0" rather than a negative time.
void GameManager::RunDefenceCountdown(float seconds) {
    defence_mode_remain_time -= seconds;
    if (defence_mode_remain_time <= 0) {
        defence_mode_remain_time = 0;
        // The flag is lowered before EndBattle so that the countdown counts as finished by the
        // time the result is handled.
        is_check_defence_mode_remain_time = false;
        EndBattle(false, true);
    }
    if (GameUIManager* ui = GameUIManager::Instance()) {
        char buf[32];
        // One decimal, rounded and not cut: 59.97 is shown as "60.0".
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(defence_mode_remain_time));
        ui->SetDefenceModeRemainTime(buf);
    }
}

// ---- entering ----

void GameManager::EnterBattleStatus() {
    // A new result object for the whole visit. BattleStart runs again on each floor and leaves the
    // result and the flags below alone, so they have to be reset here, before the first floor;
    // with is_battle_over still set, Battle() would return at once.
    my_GameResultInfo = std::make_shared<GameResultInfo>();
    is_battle_over = false;
    is_last_clear = false;
    is_check_defence_mode_remain_time = false;
    if (GameUIManager* ui = GameUIManager::Instance()) ui->SetDefenceModeRemainTime("");
    if (GameUIManager* ui = GameUIManager::Instance(); ui && ui->com_UIBattleGage)
        ui->com_UIBattleGage->ResetGage();
    CheckSpecialCharacterCount();
    CloseChatBubbleObject();
    if (GameRayManager* ray = GameRayManager::Instance()) ray->ResetClickStatus();
}

// Sets up one floor: counters, formation, heroes, then the stage with its monsters, and finally a
// one-second timer that leads to Battle(). SetNewStage calls it again with stage + 1, so whatever
// is reset here is reset per floor.
void GameManager::BattleStart(int32_t stage_level) {
    e_StatusPhase = StatusPhase::Battle;
    Music(ZuvFramework::Sound::StatusBGMKey::bgm_battle);
    // Both death counters start from zero on each floor because they are compared with the sizes
    // of the current unit lists.
    player_dead_count = 0;
    monster_dead_count = 0;
    if (GameUIManager* ui = GameUIManager::Instance()) {
        ui->SetBaseUI(false);
        ui->SetBattleUI(true);
    }
    PlayerBattleFormation(bottom_PlayerFormation);
    SetBattleStatus();
    SetStage(stage_level);
    // SetStage may have ended the run because no floor was left, and then no fight may be
    // scheduled. In the tutorial the timer is not started either, and the floor does not count for
    // the BattleCount quest.
    if (is_battle_over || is_battle_tutorial) return;
    // A timer still pending from an earlier floor is stopped first; otherwise Battle() could run
    // twice.
    engine::StopRoutine(crt_WaitBattleStatus);
    crt_WaitBattleStatus = engine::StartRoutine(*this, WaitBattleStatus(1.f));
    roster::ReportQuest(StatusQuestType::BattleCount);
}

void GameManager::SetBattleStatus() {
    if (obj_home) obj_home->SetActive(false);
    if (obj_battle) obj_battle->SetActive(true);
    auto* resources = CSVCharacterResourcesTable::Instance();
    for (PlayerObject* h : list_battle_PlayerObject) {
        if (!h) continue;
        // A boss turned the heroes into something else: each takes its own look back.
        if (is_changed && resources) RestoreOwnLook(*h, *resources);
        // The object is activated before the calls below, which work on its components. OnCreated
        // comes before StopAllRoutines, so a routine it starts on the hero does not survive into
        // the pause before the fight.
        h->gameObject()->SetActive(true);
        h->OnCreated();
        engine::StopAllRoutines(*h);
        h->e_StatusBattle = StatusBattle::PreBattle;
        h->SetBuff(StatusBuffType::None);
        h->SetCollider(true);
        h->ResetValuesAtCreated();
        h->SetStatus();
        h->transform()->SetParent(t_parents_battle_player_object, true);
        const float s = h->battle_local_scale;
        // The scale is set after the parent because a local scale is measured against the parent.
        // Battle and home each have their own value; SetHomeStatus puts the home one back.
        h->transform()->SetLocalScale({s, s, s});
        h->SetNavMesh(true, true);
        h->SetHealthGage(true);
        h->SetBuff(StatusBuffType::None);
        h->SetPickedObject(false, false);
        h->SetClickStatus(false);
        if (h->com_SpriteAnimation) {
            h->com_SpriteAnimation->ClearAllEvents();
            h->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                         true);
        }
        // Jobs without a quest of their own (battle clerics) count nothing here.
        StatusQuestType by_job{};
        // The quest's name is built from the job's name. If no enum value has that name, the
        // lookup fails and by_job, still zero, is not reported.
        if (ZuvFramework::TryEnumFromName(
                "BattleCountByJob_" + std::string(ZuvFramework::EnumName(h->e_StatusJob)), by_job))
            roster::ReportQuest(by_job);
    }
    // Stands after the loop because the loop puts each hero on StatusBuffType::None; a buff given
    // earlier would be overwritten.
    DealBattleBuffs();
}

// Loads floor s, counted from zero. The order matters: stage, my_DungeonInfo and
// com_MonsterSpawner have to be set before SpawnFloorMonsters reads them.
void GameManager::SetStage(int32_t s) {
    auto* dungeon = CSVDungeonTable::Instance();
    const int32_t rows = dungeon ? dungeon->ReturnLength() : 0;
    if (s < 0) s = 0;
    // Going past the last row means the dungeon is finished. With 50 rows the floors are 0 to 49;
    // clearing 49 asks for 50, which sets is_last_clear for BackToHome and ends the battle as a
    // clear without reward. The field stage keeps its old value.
    if (s >= rows) {
        is_last_clear = true;
        EndBattle(true, false);
        return;
    }
    // The label counts from one: stage 0 is shown as "1F".
    if (GameUIManager* ui = GameUIManager::Instance(); ui && ui->lb_floor)
        ui->lb_floor->SetText(std::to_string(s + 1) + "F");
    e_StatusStageType = StatusStageType::Normal;
    // Emptied together with the counter reset in BattleStart, so CheckAllOfMonsterDead compares
    // the deaths of this floor with the monsters of this floor.
    list_MonsterObject.clear();
    stage = s;
    // A pointer into the table's own vector, not a copy: it stays valid only while that list is
    // not rebuilt.
    my_DungeonInfo = &dungeon->List_DungeonInfo()[static_cast<size_t>(s)];
    com_MonsterSpawner = nullptr;
    if (auto* prefabs = GamePrefabManager::Instance()) {
        const int32_t id = my_DungeonInfo->mapspawner_id;
        com_MonsterSpawner =
            prefabs->ReturnMonsterSpawner(id, "MonsterSpawner", t_parents_battle_player_object);
        if (com_MonsterSpawner)
            com_MonsterSpawner->Created(ZuvFramework::Status_PoolingObjectType::MonsterSpawner,
                                        "MonsterSpawner" + std::to_string(id), false);
    }
    if (MapSpriteManager* maps = MapSpriteManager::Instance())
        maps->ReturnMapSprite(my_DungeonInfo->map_res_name);
    SpawnFloorMonsters();
    CreateChestBox();
}

// The pause before the fight. The handle in crt_WaitBattleStatus lets EndBattle and
// ExitToHomeCallback cancel it, so a battle that was left early does not start afterwards.
engine::Routine GameManager::WaitBattleStatus(float wait_time) {
    co_await engine::WaitForSeconds(wait_time);
    Battle();
}

void GameManager::Battle() {
    if (is_battle_over) return;
    // Walks copies of both lists: a unit that adds another one, such as a summon, while it starts
    // would otherwise invalidate the iteration. Units added during the loop are not started by it.
    const std::vector<PlayerObject*> heroes = list_battle_PlayerObject;
    for (PlayerObject* h : heroes)
        if (h && !h->IsDead()) h->BattleStart();
    const std::vector<MonsterObject*> monsters = list_MonsterObject;
    for (MonsterObject* m : monsters)
        if (m && !m->IsDead()) m->BattleStart();
}

// ---- clear and failure ----

void GameManager::CheckAllOfPlayerDead() {
    if (is_battle_over) return;
    ++player_dead_count;
    if (player_dead_count == static_cast<int32_t>(list_battle_PlayerObject.size())) EndBattle(false, true);
}

// Counts calls like its counterpart for heroes, and compares with the present size of the list.
// With five monsters the fifth death clears the floor; if a boss has added two more by then, seven
// are needed.
void GameManager::CheckAllOfMonsterDead() {
    if (is_battle_over) return;
    ++monster_dead_count;
    if (monster_dead_count != static_cast<int32_t>(list_MonsterObject.size())) return;
    // A normal dungeon floor leads on to the next one. A raid, even one whose stage type is
    // Normal, has the phase BossBattle and goes to ClearRaid.
    if (e_StatusStageType == StatusStageType::Normal && e_StatusPhase == StatusPhase::Battle) {
        PopupManager* pm = PopupManager::Instance();
        auto* fade = pm ? dynamic_cast<FadePopup*>(pm->ReturnPopupBase(StatusPopup::FadePopup)) : nullptr;
        if (fade) {
            // The next floor is built while the screen is dark.
            fade->SetPopup([this] { SetNewStage(); });
            fade->OpenPopup();
        } else {
            // Without the fade popup the next floor is built at once, so progress does not depend
            // on that popup.
            SetNewStage();
        }
        return;
    }
    ClearRaid();
}

void GameManager::SetNewStage() {
    // Checked again because the call may come from the fade's callback, and the player can have
    // left or the battle can have ended in the meantime.
    if (is_battle_over || e_StatusPhase != StatusPhase::Battle) return;
    EndBattleStatus();
    // The floor just cleared is recorded before BattleStart moves stage on.
    if (auto* psm = PlayerStatusManager::Instance()) psm->SetStageHighestLevel(stage);
    BattleStart(stage + 1);
}

// The single way a fight ends with a result; later calls return at the first line. It stops
// pending routines, clears the field, fills in the result and shows it. is_get_reward is copied
// for a clear and has no effect on a failure.
void GameManager::EndBattle(bool is_clear, bool is_get_reward) {
    if (is_battle_over) return;
    // Set before the teardown, so a death reported while the field is being cleared cannot end the
    // battle a second time.
    is_battle_over = true;
    is_check_defence_mode_remain_time = false;
    engine::StopRoutine(crt_WaitBattleStatus);
    // Waves, intros and the final phase end with the fight.
    StopRaidRoutines();
    EndBattleStatus();
    // Covers a battle that ends without EnterBattleStatus having created a result; the lines below
    // write to it unconditionally.
    if (!my_GameResultInfo) my_GameResultInfo = std::make_shared<GameResultInfo>();
    my_GameResultInfo->is_clear = is_clear;
    if (is_clear) my_GameResultInfo->is_get_reward = is_get_reward;
    if (is_clear && e_StatusPhase == StatusPhase::BossBattle)
        if (auto* psm = PlayerStatusManager::Instance()) psm->AddClearRaid(stage);
    if (PopupManager* pm = PopupManager::Instance(); pm && pm->HasPopup(StatusPopup::GameResultPopup))
        pm->OpenPopup(StatusPopup::GameResultPopup, my_GameResultInfo);
    else
        BackToHome();
}

// Clears the field between floors and at the end of a fight. It leaves the monsters and the
// counters alone: the next SetStage, BattleStart or RemainMonsterPooling deals with those.
void GameManager::EndBattleStatus() {
    ClearChestObject();
    ClearBulletObject();
    if (com_MonsterSpawner) {
        com_MonsterSpawner->PoolingObject();
        com_MonsterSpawner = nullptr;
    }
    for (PlayerObject* h : list_battle_PlayerObject) {
        if (!h) continue;
        h->SetCollider(false);
        // A fallen hero stays Dead through the teardown while any other state goes back to
        // PreBattle. SetBattleStatus or SetHomeStatus lifts the Dead state later.
        h->e_StatusBattle =
            h->e_StatusBattle == StatusBattle::Dead ? StatusBattle::Dead : StatusBattle::PreBattle;
        if (auto* sensor = h->Com_PhysicsEventBehaviour()) sensor->ResetInboundCharacter();
        h->SetNavMesh(false, true);
        h->SetBuff(StatusBuffType::None);
    }
}

// ---- going home ----

void GameManager::BackToHome() {
    auto* psm = PlayerStatusManager::Instance();
    const bool first_clear_done = psm && psm->Com_PlayerInfo().is_first_clear;
    // The credits are shown after the last floor and only until the first clear has been recorded.
    // Every other case goes straight home.
    if (!is_last_clear || first_clear_done) {
        ExitToHomeCallback(true);
        return;
    }
    PopupManager* pm = PopupManager::Instance();
    if (!pm || !pm->HasPopup(StatusPopup::CreditPopup)) {
        // Without the credits in the build the one-time showing stays armed for a later build.
        ExitToHomeCallback(true);
        return;
    }
    // The flag is dropped before the credits open, so the next call of BackToHome goes straight
    // home instead of showing them again.
    is_last_clear = false;
    if (psm) psm->FirstClear();
    pm->OpenPopup(StatusPopup::CreditPopup, true);
}

void GameManager::ExitToHome() {
    PopupManager* pm = PopupManager::Instance();
    // The battle goes on while the question is open, and an answer of false changes nothing.
    // Without this popup the request is ignored.
    if (pm && pm->HasPopup(StatusPopup::BattleExitPopup))
        pm->OpenPopup(StatusPopup::BattleExitPopup,
                      std::function<void(bool)>([this](bool r) { ExitToHomeCallback(r); }));
}

void GameManager::ExitToHomeCallback(bool result) {
    if (!result || !IsBattlePhase()) return;
    // Leaving mid-lesson does not count as having learnt it: it runs again next time.
    if (is_battle_tutorial) CancelBattleTutorial();
    // Nothing more lands or ends once the player has left.
    is_battle_over = true;
    engine::StopRoutine(crt_WaitBattleStatus);
    e_StatusPhase = StatusPhase::Home;
    Music(ZuvFramework::Sound::StatusBGMKey::bgm_main);
    player_dead_count = 0;
    monster_dead_count = 0;
    if (com_MonsterSpawner) {
        com_MonsterSpawner->PoolingObject();
        com_MonsterSpawner = nullptr;
    }
    // The monsters go back to the pool before SetHomeStatus rearranges the heroes. Raid routines
    // started on the manager are stopped there by StopAllRoutines.
    RemainMonsterPooling();
    SetHomeStatus();
    if (GameUIManager* ui = GameUIManager::Instance()) {
        ui->SetBaseUI(true);
        ui->SetBattleUI(false);
    }
}

void GameManager::RemainMonsterPooling() {
    std::vector<MonsterObject*> monsters;
    // The member list is emptied by the swap first, so pooling a monster cannot change the vector
    // being walked. Monsters already pooled are skipped and not returned twice.
    monsters.swap(list_MonsterObject);
    for (MonsterObject* m : monsters)
        if (m && !m->Is_pooled()) m->PoolingObject();
}

void GameManager::ClearBulletObject() {
    // Pooling an object takes it off this list: walk a copy.
    std::vector<ZuvFramework::PooledObjectBase*> objects;
    objects.swap(list_PooledObjectBase);
    for (ZuvFramework::PooledObjectBase* o : objects)
        if (o && !o->Is_pooled()) o->PoolingObject();
    // Drops whatever was added to the list while the objects above were being pooled.
    list_PooledObjectBase.clear();
}

void GameManager::SetHomeStatus() {
    engine::StopAllRoutines(*this);
    // The idle watch is the home field's own routine; it starts again with the next touch.
    if (obj_home) obj_home->SetActive(true);
    if (obj_battle) obj_battle->SetActive(false);
    ClearBulletObject();
    ClearChestObject();
    if (MapSpriteManager* maps = MapSpriteManager::Instance()) maps->ReturnMapSprite("StartBG");
    auto* resources = CSVCharacterResourcesTable::Instance();
    for (PlayerObject* h : list_battle_PlayerObject) {
        if (!h) continue;
        // A boss turned the heroes into something else: each takes its own look back.
        if (is_changed && resources) RestoreOwnLook(*h, *resources);
        h->gameObject()->SetActive(true);
        h->OnCreated();
        h->e_StatusBattle = StatusBattle::PreBattle;
        // Heroes come home alive whatever happened in the fight; the flag and the battle state are
        // reset together.
        h->is_dead = false;
        if (h->com_SpriteAnimation) h->com_SpriteAnimation->ClearAllEvents();
        if (auto* sensor = h->Com_PhysicsEventBehaviour()) sensor->ResetInboundCharacter();
        h->ResetNavMesh();
        h->transform()->SetParent(t_parents_player_object, true);
        const float s = h->home_local_scale;
        h->transform()->SetLocalScale({s, s, s});
        h->SetCollider(false);
        h->SetHealthGage(false);
        h->SetPickedObject(true, h->is_special);
        h->SetBuff(StatusBuffType::None);
        h->SetStatus();
    }
    // This loop covers the whole roster, not just the heroes who fought, so the idle animations
    // start together. The effect sprite is emptied so that no battle effect stays visible.
    for (PlayerObject* h : list_PlayerObject) {
        if (!h || !h->com_SpriteAnimation) continue;
        h->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false, true);
        if (h->com_Fx_SpriteAnimation)
            if (auto* r = h->com_Fx_SpriteAnimation->Spren_this()) r->sprite(nullptr);
    }
    // Lowered after the loop over the battle heroes, because each of them reads it to decide
    // whether its look must be restored.
    is_changed = false;
    SortCharactersDirectely();
}

}  // namespace Tavrin
