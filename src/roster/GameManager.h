#pragma once
// The central controller of the home field and of battle. One class; its operations are split by
// subsystem: this file's core (fields, start, frame step) plus the roster operations (src/roster/) and
// the battle operations (src/battle/). Add declarations in the section of your subsystem.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/core/OrderedMap.h"
#include "framework/core/Singleton.h"
#include "framework/core/StatusTypes.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace ZuvFramework {
class PooledObjectBase;
}

namespace Tavrin {

class PlayerObject;
class MonsterObject;
class ChestObject;
class BossObject;
class MonsterSpawner;
class PlayerFormation;
class ChatBubbleObject;
class CharacterObjectBase;
class TutorialPopup;
class BattleTutorialPopup;
class RushPoint;
class GroundSkillPoint;
struct DungeonInfo;
struct BossDungeonInfo;
struct GameResultInfo;
class CharacterResourceInfo;
enum class StatusAlertType : int32_t;
enum class StatusCommonEffectType : int32_t;
enum class StatusDropItemType : int32_t;
enum class StatusCharacterType : int32_t;
enum class StatusDamageType : int32_t;
enum class StatusJob : int32_t;

class GameManager : public ZuvFramework::SingletoneMonoClass<GameManager> {
public:
    GameManager();
    ~GameManager() override;

    // ---- Fields, in declaration order. "editor" references are filled by the scene build. ----
    StatusStageType e_StatusStageType = StatusStageType::Boss;
    std::vector<MonsterObject*> list_MonsterObject;
    std::vector<ChestObject*> list_ChestObject;
    int32_t stage = 0;
    int32_t player_dead_count = 0;
    int32_t monster_dead_count = 0;
    const DungeonInfo* my_DungeonInfo = nullptr;
    std::shared_ptr<GameResultInfo> my_GameResultInfo;
    int32_t special_hero_count = 0;
    bool is_last_clear = false;
    const BossDungeonInfo* my_BossDungeonInfo = nullptr;
    BossObject* my_BossObject = nullptr;
    MonsterSpawner* com_MonsterSpawner = nullptr;
    bool is_changed = false;
    std::vector<float> arr_boss_value_rate;
    float defence_mode_remain_time = 0;
    bool is_check_defence_mode_remain_time = false;
    StatusPhase e_StatusPhase = StatusPhase::Title;
    std::vector<PlayerObject*> list_PlayerObject;
    std::vector<PlayerObject*> list_battle_PlayerObject;
    std::vector<int32_t> list_saved_char_id;
    std::vector<bool> list_saved_char_is_special;
    // Iterates in the order grades were first added.
    ZuvFramework::OrderedMap<int32_t, std::vector<PlayerObject*>> dic_grade_PlayerObject;
    TutorialPopup* com_TutorialPopup = nullptr;                   // editor
    BattleTutorialPopup* com_battle_tutorialPopup = nullptr;      // editor
    PlayerFormation* bottom_PlayerFormation = nullptr;            // editor
    PlayerFormation* center_PlayerFormation = nullptr;            // editor
    RushPoint* com_RushPoint = nullptr;                           // editor
    GroundSkillPoint* com_GroundSkillPoint = nullptr;             // editor
    engine::Object* obj_home = nullptr;                           // editor
    engine::Object* obj_battle = nullptr;                         // editor
    engine::Transform* t_parents_player_object = nullptr;         // editor
    engine::Transform* t_parents_battle_player_object = nullptr;  // editor
    engine::Transform* t_parents_common_object = nullptr;         // editor
    engine::Transform* t_parents_common_ui_object = nullptr;      // editor
    ChatBubbleObject* com_ChatBubbleObject = nullptr;
    std::vector<ZuvFramework::PooledObjectBase*> list_PooledObjectBase;
    engine::RoutineHandle crt_WaitRetouchTime;
    bool is_leaving = false;
    bool is_tutorial = false;
    bool is_battle_tutorial = false;
    CharacterObjectBase* p_select_owner = nullptr;
    CharacterObjectBase* p_select_target = nullptr;

    // ---- Properties ----
    int32_t Special_hero_count() const { return special_hero_count; }
    void Special_hero_count(int32_t v) { special_hero_count = v; }
    MonsterSpawner* Com_MonsterSpawner() const { return com_MonsterSpawner; }
    void Com_MonsterSpawner(MonsterSpawner* v) { com_MonsterSpawner = v; }
    const std::vector<float>& Arr_boss_value_rate() const { return arr_boss_value_rate; }
    void Arr_boss_value_rate(std::vector<float> v) { arr_boss_value_rate = std::move(v); }
    bool Is_leaving() const { return is_leaving; }
    void Is_leaving(bool v) { is_leaving = v; }
    bool Is_tutorial() const { return is_tutorial; }
    void Is_tutorial(bool v) { is_tutorial = v; }
    bool Is_battle_tutorial() const { return is_battle_tutorial; }
    void Is_battle_tutorial(bool v) { is_battle_tutorial = v; }

    // ---- Core: start and frame step (this file) ----
    // The frame step's parts, in the order Update runs them.
    void CheckPointerDown();
    void CheckBackKey();
    void CheckBattleTime();
    void CheckDefenceCountdown();
    bool IsBattlePhase() const {
        return e_StatusPhase == StatusPhase::Battle || e_StatusPhase == StatusPhase::BossBattle;
    }

    // ---- Roster (src/roster/) ----
    // Puts the heroes of the saved record on the home field, or starts the home tutorial.
    void CreatePlayerAtStart();
    // Idle watch: clears is_leaving and restarts the 10 s wait.
    void CheckLeavingStatus();

    // Creation (GameManagerCreate.cpp). grade 0 draws the grade (except in the tutorial); char_id 0
    // takes the grade's character. Returns the new hero (null when the tables lack it).
    PlayerObject* CreatePlayer(int32_t grade, int32_t char_id, bool is_special, bool is_force, bool is_gacha,
                               bool is_manually_position, engine::Vector3 position);
    PlayerObject* CreatePlayer(int32_t grade = 0, int32_t char_id = 0, bool is_special = false,
                               bool is_force = false, bool is_gacha = false) {
        return CreatePlayer(grade, char_id, is_special, is_force, is_gacha, false, engine::Vector3::zero());
    }
    int32_t ReturnCreatedCharacterLevel();
    void SaveCharacterData();
    void StartTutorial();
    void EndTutorial();

    // Merging (GameManagerMerge.cpp).
    bool ReturnIsUpgradable(PlayerObject* a, PlayerObject* b, bool& is_any_special) const;
    void UpgradePlayer(PlayerObject* target, PlayerObject* partner);
    int32_t CheckUpgradeResultValue(int32_t grade);
    bool CheckSpecialCharacterProbability(int32_t grade);
    void UpgradeSameGradeToNormal(PlayerObject* target, PlayerObject* partner);
    void UpgradeSameGradeToSpecial(PlayerObject* target, PlayerObject* partner);
    // Two specials of one grade give the special of the next grade.
    void UpgradeSpecialToNextSpecial(PlayerObject* target, PlayerObject* partner);
    void UpgradeSelectCallback(bool choice);
    PlayerObject* ReturnCharacterObjectBaseAtUpgrade(PlayerObject* hero, const CharacterResourceInfo* row,
                                                     bool special);
    bool AutoUpgradePlayer();
    bool AutoUpgradePlayer_2(PlayerObject* hero);
    // Whether a hero is on the field now (a remembered pointer may have gone back to the pool).
    bool IsOnField(const CharacterObjectBase* hero) const;

    // Party, layout and the locker drop (GameManagerField.cpp).
    void SetPickedCharacter();
    // Negative: a first.
    int SortByGrade(const PlayerObject* a, const PlayerObject* b) const;
    void SortCharacters();
    void SortCharactersDirectely();
    static engine::Vector3 ReturnSortPosition(int place);
    bool DragCharacter(PlayerObject* hero);
    void CheckSpecialCharacterCount();

    // Locker slots (GameManagerField.cpp).
    int32_t ReturnEmptySavedCharacterSlot() const;
    void AddSaveCharacter(int32_t slot, int32_t char_id, bool special);
    void RemoveSavedCharacter(int32_t slot, bool special);
    void AddSavedCharacterSize();
    void SetSavedCharacterSize();
    void OnConfirmPurchaseLocker();

    // Evolution of a normal grade (GameManagerUpgrade.cpp): only an upgradable grade that has not
    // evolved; its level starts again at 0 and its field heroes take the evolved look. False when refused.
    bool UpgradeHero(int32_t grade);

    // ---- Battle (src/battle/) ----
    // Short messages and one-shot effects (Feedback.cpp).
    void CreateAlertTextObjectUI(StatusAlertType type, const std::string& text);
    void CreateCommonEffectUI(StatusCommonEffectType kind, engine::Vector3 position, bool is_front,
                              engine::Color colour, int32_t summon_value);
    // Payouts as flying pickups (DropItemObject.cpp): `origin` paid as `count` pickups of `per_object`
    // (capped, see battle/DropItemObject.h), from a battlefield point or a screen-layer point. The
    // amount is owned and saved at once; the pickups move the shown counter as they land.
    void CreateDropItem(StatusDropItemType kind, engine::Vector3 position, int32_t origin, int32_t count,
                        int32_t per_object);
    void CreateDropItemUI(StatusDropItemType kind, engine::Vector3 position, int32_t origin, int32_t count,
                          int32_t per_object);
    // Adds scaled seconds to the running result's battle time. Empty until the battle is built.
    void AddBattleTime(float seconds);
    // One frame of the defence stage's countdown. Empty until the battle is built.
    void RunDefenceCountdown(float seconds);
    // A floating number over a unit (the hit formula's and the buff taps').
    void CreateDamageText(StatusDamageType kind, bool is_critical, const std::string& text,
                          engine::Vector3 world);
    // Short-lived battle objects that the end of a floor takes back.
    void AddPoolingObject(ZuvFramework::PooledObjectBase* obj);
    void RemovePoolingObject(ZuvFramework::PooledObjectBase* obj);
    void SetChatBubbleObject(const std::string& text, engine::Vector3 position, float auto_close_time);
    void CloseChatBubbleObject();

    // Units (GameManagerBattleUnits.cpp).
    CharacterObjectBase* ReturnNearestMonster(const CharacterObjectBase* unit, StatusCharacterType kind,
                                              StatusJob excluded_job) const;
    void PlayerBattleFormation(PlayerFormation* formation);
    // One monster per spawn point of the floor's spawner.
    void SpawnFloorMonsters();

    // Flow (GameManagerBattle.cpp).
    bool Is_battle_able() const { return !list_battle_PlayerObject.empty(); }
    // Set by EndBattle: later clear and failure checks, new floors and landing hits do nothing.
    bool Is_battle_over() const { return is_battle_over; }
    void EnterBattleStatus();
    void BattleStart(int32_t stage_level);
    void SetBattleStatus();
    void SetStage(int32_t stage_level);
    void Battle();
    void CheckAllOfPlayerDead();
    void CheckAllOfMonsterDead();
    void SetNewStage();
    void EndBattle(bool is_clear, bool is_get_reward);
    void EndBattleStatus();
    void GetGold(int32_t n);
    void GetManaStone(int32_t n);
    void GetCash(int32_t n);
    void AddFloor();
    void BackToHome();
    void ExitToHome();
    void ExitToHomeCallback(bool result);
    void SetHomeStatus();
    void RemainMonsterPooling();
    void ClearChestObject();
    void ClearBulletObject();
    // Touch buffs (GameManagerTouch.cpp): dealt as the last step of SetBattleStatus.
    void DealBattleBuffs();
    // Chests (ChestObject.cpp): one may appear at the end of building a dungeon floor. Places are in
    // thousandths of a world unit, drawn inside the part of the battlefield the camera shows below
    // the HUD's top controls.
    static constexpr int32_t kChestMinX = -3900, kChestMaxX = 3900;
    static constexpr int32_t kChestMinZ = -6000, kChestMaxZ = 4500;
    void CreateChestBox();
    ChestObject* CreateChestObject(StatusDropItemType kind, engine::Vector3 local_position, int32_t amount,
                                   int32_t per_object);
    // The battle tutorial (GameManagerTouch.cpp): started instead of the deal at a player's first
    // dungeon fight; ended by the first counted buff tap (the fight starts 0.5 s later, counted once);
    // cancelled without being marked done when the player leaves mid-lesson.
    void StartBattleTutorial();
    void EndBattleTutorial();
    void CancelBattleTutorial();
    bool is_battle_over = false;
    engine::Transform* t_parents_damage_text = nullptr;  // editor: the screen layer of floating numbers
    engine::RoutineHandle crt_WaitBattleStatus;

    // Raids (GameManagerBoss.cpp). BattleBoss enters raid row k (after EnterBattleStatus); a row
    // that does not exist is refused with an error and changes nothing.
    void BattleBoss(int32_t boss_stage);
    void SetBossStage(int32_t stage_level);
    // Places the row's bosses with their behaviour (one per boss_id entry).
    void PlaceBosses();
    void SummonMonster(int32_t amount, int32_t res_id, const std::vector<float>& rates);
    void SummonMonsterMyPosition(int32_t amount, int32_t res_id, const std::vector<float>& rates,
                                 engine::Transform* place);
    void RebirthBoss(BossObject* boss);
    void ActiveRandomPlayerKill();
    void AwakeFromSleep();
    void ActiveChangeSlime(int32_t res_id);
    void Satan0(BossObject* boss);
    // Every unit of list_MonsterObject other than the boss is dead.
    bool IsCheckOtherDeath(const BossObject* boss) const;
    // Living battle heroes, in party order.
    std::vector<PlayerObject*> LivingBattleHeroes() const;
    // Raid clear: the row's reward, records and quests, then the result.
    void ClearRaid();
    // The boss routines of a raid (intro, waves, final phase, slime change, summons' starts).
    void StopRaidRoutines();
    int32_t defence_wave_count = 0;  // waves sent in the current defence raid
    engine::RoutineHandle crt_WaitBossStage, crt_WaitSpawn, crt_WaitSatan0Event, crt_WaitChangeSlime;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine WaitRetouchTime();
    engine::Routine WaitBattleStatus(float wait_time);
    engine::Routine WaitBossStage();
    engine::Routine WaitSpawn();
    engine::Routine WaitSatan0Event(engine::Handle<BossObject> boss);
    engine::Routine WaitChangeSlime(int32_t res_id);
    engine::Routine WaitSummonStart(engine::Handle<MonsterObject> m, float seconds);
};

}  // namespace Tavrin
