/*
 * Fixes the numbers that stand for the names in table cells, so that code and tables agree on
 * spelling and value. Renaming a value means changing the cells that spell it. Numbers do not
 * carry over between enumerations: Jewel is 2 in StatusShopItem but 1 in StatusPriceType, so a
 * cast from one to the other picks the wrong currency. The artifact, quest and game-text
 * enumerations also act as row lists, running from 0 without a gap, and their counts are checked
 * against the last values at compile time.
 */
#pragma once
// Every enumeration that a table column names, declared once for the whole game. Names are the
// exact cell spellings; a cell that matches no name reads as the value 0.
#include <cstdint>

#include "framework/core/EnumReflection.h"
#include "framework/core/StatusTypes.h"  // StatusStageType lives with the phase types

namespace Tavrin {

// ---- characters ----
TAVRIN_ENUM(StatusPlayerCharacterType, Normal = 0, Upgradable = 1, Upgraded = 2)

TAVRIN_ENUM(StatusJob, None = 0, Warrior = 1, Fighter = 2, Archer = 3, Magician = 4, Healer = 5,
            BattleCleric = 6, Thief = 7)

TAVRIN_ENUM(StatusRace, None = 0, Human = 1, God = 2, Devil = 3, Dragon = 4, Satan = 5)

// Stat kinds of a fighting unit; the character status table answers them by level.
TAVRIN_ENUM(StatusType, MaxHealth = 0, Health = 1, MaxMana = 2, Mana = 3, Attack = 4, AttackSpeed = 5,
            Critical = 6, CriticalDamageRate = 7)

// ---- dungeons, monsters, bullets, bosses ----
TAVRIN_ENUM(StatusDamageType, Physical = 0, Magical = 1, Heal = 2, BuffAttack = 3, BuffShield = 4,
            BuffAttackSpeed = 5)

TAVRIN_ENUM(StatusAICheckTiming, All = 0, Time = 1, AtDead = 2, AtPlayerDead = 3, AtRebirth = 4, AtStart = 5,
            AtUserTrigger = 6, AtBelowHealthRate = 7)

TAVRIN_ENUM(StatusAIType, Summon = 0, Change = 1, Grown = 2, Rebirth = 3, ChangeSlime = 4,
            TriggerImmuneAttackStatus = 5, Hide = 6, Dead_Player = 7, Ignore_Random_Player_Attack = 8,
            Random_Ground_Attack = 9, NoneAttack = 10, MoveRandomPosition = 11, Teleport = 12, Rush = 13,
            Unmoved = 14, SummonMyPosition = 15, HealRate = 16, UseRoundAttack = 17, Sleep = 18,
            SetStatus = 19, TeleportToFirstPosition = 20)

// ---- shop, artifacts, quests, texts ----
// Value 0 is never sold.
TAVRIN_ENUM(StatusShopItem, Gold = 1, Jewel = 2, ManaStone = 3)

TAVRIN_ENUM(StatusPriceType, Gold = 0, Jewel = 1, Money = 2, ManaStone = 3)

TAVRIN_ENUM(StatusArtifactItemType, Artifact = 0, Item = 1)

TAVRIN_ENUM(StatusArtifactStatusType, Count = 0, Percent = 1, Second = 2)

TAVRIN_ENUM(StatusArtifactType, Normal_Attack = 0, Normal_Health = 1, Normal_Damage_Reduce = 2,
            Normal_Critical_Damage_Rate = 3, Normal_Critical_Prob = 4, Normal_AttackSpeed = 5,
            Add_Coin_At_Monster = 6, Player_Attack_Grade_1 = 7, Player_Health_Grade_1 = 8, God_bless = 9,
            Increase_Damage_Dragon = 10, Decrease_Damage_Dragon = 11, Increase_Damage_Satan = 12,
            Decrease_Damage_Satan = 13, Rebirth_Rate = 14, Special_Attack = 15, Special_Health = 16,
            Special_Damage_Reduce = 17, Hero_Max_Count = 18, Hero_Keep_Count = 19, Job_Warrior = 20,
            Job_Fighter = 21, Job_Archer = 22, Job_Magician = 23, Job_Healer = 24, Job_BattleCleric = 25,
            Job_Thief = 26, Attack_Special_Character_Per_Count = 27, UpGrade_Hero_Prob_2 = 28,
            UpGrade_Hero_Prob_3 = 29, UpGrade_Hero_Prob_4 = 30, Special_Appearance_Prob_0 = 31,
            Special_Appearance_Prob_1 = 32, Special_Appearance_Prob_2 = 33, Premium_Gacha_Grade = 34,
            Normal_Gacha_Grade = 35, Decrease_Enchant_Price = 36, Get_Gold_At_Leave = 37,
            Decrease_Auto_Combine_Duration = 38, Base_Create_Prob_0 = 39, Base_Create_Prob_1 = 40,
            Base_Create_Prob_2 = 41, Base_Create_Prob_3 = 42)

TAVRIN_ENUM(StatusAchievementType, Quest = 0, Mission = 1, LoopMission = 2, AccrueMission = 3, List = 4)

// 37 values. 16 is reserved; it carries a name so that its table row reads as 16 and not as the
// first kind (which would give two rows the same kind).
TAVRIN_ENUM(StatusQuestType, BattleCount = 0, KillMonster = 1, CreateHeroCount = 2, CombineHeroCount = 3,
            RaidBattleClearCount = 4, FirstCombineSpecialHero = 5, CombineCountByGrade_10 = 6,
            CombineCountByGrade_20 = 7, CombineCountByGrade_30 = 8, CombineCountByGrade_40 = 9,
            CombineCountByGrade_50 = 10, GetAllOfHero = 11, GetSpecialCharacterCount = 12,
            FirstGetHeroByGrade = 13, FirstMaxLevelArtifact = 14, FirstPlay = 15, Reserved16 = 16,
            BattleCountByJob_Warrior = 17, BattleCountByJob_Fighter = 18, BattleCountByJob_Archer = 19,
            BattleCountByJob_Magician = 20, BattleCountByJob_Healer = 21, BattleCountByJob_Thief = 22,
            ClearAllOfRaidDungeon = 23, RaidBattleClearByFloor_0 = 24, RaidBattleClearByFloor_1 = 25,
            RaidBattleClearByFloor_2 = 26, RaidBattleClearByFloor_3 = 27, RaidBattleClearByFloor_4 = 28,
            RaidBattleClearByFloor_5 = 29, RaidBattleClearByFloor_6 = 30, RaidBattleClearByFloor_7 = 31,
            RaidBattleClearByFloor_8 = 32, RaidBattleClearByFloor_9 = 33, MaxLevelByArtifactCount_10 = 34,
            MaxLevelByArtifactCount_20 = 35, MaxLevelByArtifactCount_30 = 36)

// 144 values, one game-text row each. 20 is reserved; named for the same reason as Reserved16.
TAVRIN_ENUM(StatusGameTextType, GAME_START = 0, DUNGEON_STAGE, BOSS_STAGE, CHARACTER_UPGRADE,
            SPECIAL_CHARACTER_UPGRADE, EQUIPMENT_UPGRADE, ARTIFACT, SHOP, LOCKER, BUY_LOCKER_SLOT, SORT,
            AUTO_COMBINE, ATTACK, HEALTH, ATTACKSPEED, FLOOR, ASK_PREMIUM_CHARACTER_GACHA,
            ASK_NORMAL_CHARACTER_GACHA, ENTERABLE, NOT_ENTERABLE, RESERVED_20 = 20, GOLD = 21, CASH,
            MANA_STONE, EMPTY, CONFIRM_GAME_EXIT, PURCHASE, CONFIRM_COMBINE, CONFIRM_PURCHASE, QUEST,
            QUEST_GET_ALL_REWARD, QUEST_GET_REWARD, MISSION, GIFT_BOX, GIFT_BOX_GET_REWARD, CHAR_DICTIONARY,
            SETTING, SETTING_SOUND, SETTING_LANGUAGE, SETTING_COUPON, REGIST_COUPON, SETTING_QUESTION,
            QUESTION, SETTING_HOWTO, WATCH, ASK_GAME_EXIT, NOT_ENOUGH_JEWELS, ASK_SPECIAL_CHARACTER_COMBINE,
            NOT_EXIST_COMBINABLE_CHARACTER, MAX_CHARACTER_COUNT, FORMAT_GOTO_LOBBY, FORMAT_ASK_PURCHASE,
            FORMAT_PURCHASE_0, FORMAT_PURCHASE_1, ARTIFACT_GACHA, CHAR_NORMAL_UPGRADE,
            CHAR_TRANSCENDENCE_UPGRADE, CHAR_CHANGE_UPGRADE, QUEST_CLEAR, APPEAR_TRANSCENDENCE_HERO,
            APPEAR_SPECIAL_HERO, CREATE_HERO, PAID, FREE, EMPTY_GIFT_BOX, CONFIRM_PURCHASE_LOCKER,
            ASK_PURCHASE_LOCKER, DO_PURCHASE, APPEAR_UPPER_LEVEL_HERO, TUTORIAL_START,
            TUTORIAL_DRAG_TO_COMBINE, TUTORIAL_COMBINE_NOTIFY, TUTORIAL_DOUBLE_CLICK, TUTORIAL_COMBINE_DESC,
            TUTORIAL_DRAG_TO_LOCKER, TUTORIAL_SAVE_TO_LOCKER, TUTORIAL_CLICK_TO_LOCKER,
            TUTORIAL_DROP_TO_FIELD, CHARACTER_NOT_TAKEN, CHARACTER_NOT_MAKE, CHARACTER_COUNT_OVERFLOW,
            STATUS_COUNT, STATUS_SECONDS, COMBINE, CONFIRM, BATTLE_TUTORIAL_NOTIFY_0,
            BATTLE_TUTORIAL_NOTIFY_1, BATTLE_TUTORIAL_BUFF_ATTACK, BATTLE_TUTORIAL_BUFF_SHIELD,
            BATTLE_TUTORIAL_BUFF_ATTACK_SPEED, BOSS_DIALOG_1_0, BOSS_DIALOG_1_1, BOSS_DIALOG_1_2,
            BOSS_DIALOG_2_0, BOSS_DIALOG_2_1, BOSS_DIALOG_9_0, BOSS_DIALOG_9_1, BOSS_DIALOG_10_0,
            BOSS_DIALOG_12_0, BOSS_DIALOG_15_0, INCREASE_LOCKER_COUNT, MAX_LOCKER_COUNT, EXPANSION_LOCKER,
            CREATE_SPECIAL_CHARACTER, ASK_HERO_UPGRADE_SELECT, SELECT_SPECIAL_CHARACTER,
            SELECT_NORMAL_CHARACTER, CONFIRM_BATTLE_EXIT, ASK_BATTLE_EXIT, DO_BATTLE_EXIT_YES,
            DO_BATTLE_EXIT_NO, DO_GAME_EXIT, CONFIRM_ITEM_UPGRADE, RECOVERY, RECOVERY_SPEED,
            FIELD_CHARACTER_EMPTY, FORMAT_GAIN_ITEM, FORMAT_PRICE_WON, MONEY_PURCHASE_UNAVAILABLE,
            ALL_ARTIFACTS_GAINED, ASK_ARTIFACT_GACHA, FIRST_PLAY_GIFT, TOUCH_TO_CLOSE, NORMAL_GACHA,
            PREMIUM_GACHA, SETTING_MUSIC, SWITCH_ON, SWITCH_OFF, CREDIT, CREDIT_TEXT, SIGN_IN, SIGN_OUT,
            SIGNED_IN_AS, NOT_SIGNED_IN, LEADERBOARD, ACHIEVEMENT, BOARD_TOTAL_SCORE, BOARD_COMBINE_SCORE,
            BOARD_DUNGEON_FLOOR, NO_RECORD, ACHIEVED, NOT_ACHIEVED, MISSION_CLAIMED, BOSS_DIALOG_15_1)

// Number of rows the artifact, quest and game-text tables hold: one per value, reserved ones included.
inline constexpr int kArtifactTypeCount = 43;
// The highest quest value is one below this, so a loop from 0 while below 37 visits 0 to 36, the
// reserved 16 among them. A new kind appended as 37 needs this raised to 38, a table row of its
// own, and its name in the assertion at the end.
inline constexpr int kQuestTypeCount = 37;
// Most text names carry no number and take the one before plus one: GOLD is pinned at 21, so CASH
// is 22, MANA_STONE is 23, and the run ends with BOSS_DIALOG_15_1 at 143. A name put in after GOLD
// shifts all that follow it, so new texts belong after the last name, with this count raised to
// match.
inline constexpr int kGameTextTypeCount = 144;
// The plain int counterpart of StatusQuestType::Reserved16. No assertion ties the two, so a change
// to one has to be made in the other by hand. The slot lies inside the counted range, so code that
// walks all kinds meets it too.
inline constexpr int kReservedQuestType = 16;
// Matches RESERVED_20, whose explicit 20 holds the slot between NOT_ENTERABLE at 19 and GOLD at
// 21. The names ahead of it fill 0 to 19 exactly, so another name there would take 20 as well, and
// the check on the last value would still pass because GOLD restarts the numbering at 21.
inline constexpr int kReservedGameTextType = 20;

// The twelve languages, in column order.
inline constexpr int kLanguageCount = 12;

}  // namespace Tavrin

namespace Tavrin {
// Stops the build when a text is added after GOLD and the count does not follow: one extra name in
// the middle pushes BOSS_DIALOG_15_1 to 144, while the count less one is still 143. When a text is
// appended, this line has to name it as the last value.
static_assert(static_cast<int>(StatusGameTextType::BOSS_DIALOG_15_1) == kGameTextTypeCount - 1);
// Quest kinds are all numbered by hand, so this compares only the last one, 36 with 37 - 1; a
// repeated or skipped number in the middle does not show here.
static_assert(static_cast<int>(StatusQuestType::MaxLevelByArtifactCount_30) == kQuestTypeCount - 1);
// Ties 42 to 43 - 1. Raising the count alone fails to compile, so appending a kind means changing
// the enumeration, the count and the name here together.
static_assert(static_cast<int>(StatusArtifactType::Base_Create_Prob_3) == kArtifactTypeCount - 1);
}  // namespace Tavrin
