#pragma once
// Owns the one live player record: reads it at start, sizes its lists to the tables and writes the
// whole record back after every change.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "player/PlayerInfo.h"
#include "player/PlayerRecordShape.h"
#include "player/PlayerRecordStore.h"
#include "tables/TableEnums.h"

namespace Tavrin {

class PlayerStatusManager : public ZuvFramework::SingletoneMonoClass<PlayerStatusManager> {
public:
    PlayerStatusManager() = default;

    PlayerInfo& Com_PlayerInfo() { return com_PlayerInfo; }
    const PlayerInfo& Com_PlayerInfo() const { return com_PlayerInfo; }

    void LoadPlayerData();
    // Writes the whole record. False when the store refused it: the change stays in memory, the next
    // change tries again, the player sees a lasting notice, and once saves have kept failing for
    // kStopAfterSeconds of real time (or kMaxFailedSaves times in a row) the game stops with exit
    // code 2 rather than let more play go unsaved.
    bool SavePlayerStatus();

    void ClearTutorial();
    void ClearBattleTutorial();
    void GetFirstPlayReward();
    void FirstClear();
    void AddOpenLockerLevel();
    void SetStageHighestLevel(int32_t level);
    void SetSpecialStageHighestLevel(int32_t level);
    void AddPlayerCharacterHighestLevel(int32_t n);
    void AddSpecialPlayerCharacterHighestLevel(int32_t n);
    int32_t ReturnHighestLevel() const { return com_PlayerInfo.highest_player_level; }
    int32_t ReturnHighestSpecialLevel() const { return com_PlayerInfo.highest_special_player_level; }
    void GetNormalPlayerCharacter(int32_t idx);
    void GetSpecialPlayerCharacter(int32_t idx);
    void AddPlayerCharacterLevel(int32_t idx);
    void AddSpecialPlayerCharacterLevel(int32_t idx);
    void AddTranscendenceLevel(int32_t idx);
    void AddSpecialPlayerTranscendenceLevel(int32_t idx);
    void ResetTranscendenceLevel(int32_t idx);
    void AddUpgradeHero(int32_t idx);
    bool IsGainedAllOfCharacter() const;
    void AddCombineScore(int32_t grade);
    void AddKillMonster();
    void AddKillMonster(int32_t count);
    void AddClearRaid(int32_t grade);
    // The record takes these lists; roster code then works on the record's own lists
    // (Com_PlayerInfo().list_possesion_player_idx ...), which every later save writes.
    void SetHeroData(std::vector<int32_t> ids, std::vector<bool> is_special);
    void ClearHeroData();
    void SetSaveCharacter(std::vector<int32_t> ids, std::vector<bool> is_special);
    void ResetSaveCharacter();
    int32_t ReturnArtifactAmount(int32_t idx) const;
    int32_t ReturnArtifactLevel(int32_t idx) const;
    void GetArtifact(int32_t idx);
    void LevelUpArtifact(int32_t idx);
    void GetAllArtifactByType(StatusArtifactItemType item_type);
    void AddQuestProgressCount(int32_t idx);
    void AddQuestProgressCount(int32_t idx, int32_t amount);
    // Loop and accrue missions: the progress is kept whole (only kept at or above 0).
    void AddQuestProgressCountUncapped(int32_t idx, int32_t amount);
    void GetQuestReward(int32_t quest, int32_t step);
    void ResetQuestRewardInfo(int32_t quest);
    void ClearMission(StatusQuestType type);
    void ClearAccrueMission(StatusQuestType type, int32_t amount);
    void SetGold(int32_t v);
    void SetCash(int32_t v);
    void SetManaStone(int32_t v);
    void SetLeavingGold(int32_t v);
    void AddLeavingGold();

    // ---- beyond the record's own operations ----
    // The table facts the record was sized with (read from the tables at load unless set before).
    const PlayerRecordShape& Shape() const { return shape_; }
    void SetShape(PlayerRecordShape shape) {
        shape_ = std::move(shape);
        shape_set_ = true;
    }
    PlayerRecordStore::Outcome LoadOutcome() const { return load_outcome_; }
    const PlayerRecordStore& Store() const { return store_; }
    // One-time notices for the player about this start (a save that could not be read, damaged data
    // files); empty once taken.
    std::vector<std::string> TakeStartupNotices();
    bool HasStartupNotice() const { return !startup_notices_.empty(); }
    // The lasting notice while saves fail; empty while they work.
    const std::string& SaveProblem() const { return save_problem_; }
    int32_t FailedSavesInARow() const { return failed_saves_; }
    static constexpr int32_t kMaxFailedSaves = 20;
    static constexpr double kStopAfterSeconds = 5;
    // What stops the game when saves keep failing (the message names the folder). The default logs,
    // prints "tavrin: message" and exits with code 2; tests install their own.
    using StopHandler = std::function<void(const std::string& message)>;
    static void SetStopHandler(StopHandler handler);
    // The exact text the next save writes (the live record with every entry kept aside put back).
    std::string RecordText() const;
    // Entries kept aside because their table is damaged (count of list entries and field heroes).
    size_t HeldBackCount() const;
    // Score weights from the tuning values; tests and tools may set them.
    void SetScoreValues(int32_t monster_kill_score, int32_t raid_clear_score_per_grade);

private:
    void SizeLists(bool stored);
    void SizeRewardInfo(bool stored);
    void HoldField();
    void HoldTail(std::vector<int32_t> PlayerInfo::*list, int32_t count, bool stored);
    int32_t* At(std::vector<int32_t>& list, int32_t idx, const char* what);
    void ReadScoreValues();

    PlayerInfo com_PlayerInfo;
    PlayerRecordShape shape_;
    bool shape_set_ = false;
    PlayerRecordStore store_;
    PlayerRecordStore::Outcome load_outcome_ = PlayerRecordStore::Outcome::Fresh;
    std::vector<std::string> startup_notices_;
    std::string save_problem_;
    int32_t failed_saves_ = 0;
    double first_failure_at_ = 0;
    // Stored entries beyond a damaged table: list tails, reward-step tails and field heroes (with
    // their place in the field list), written back by every save.
    struct FieldHero {
        size_t at;
        int32_t idx;
        bool special;
    };
    std::vector<std::pair<std::vector<int32_t> PlayerInfo::*, std::vector<int32_t>>> held_tails_;
    std::array<std::vector<bool>, 5> held_rewards_;
    std::vector<FieldHero> held_field_;
    std::optional<int32_t> monster_kill_score_;
    std::optional<int32_t> raid_clear_score_per_grade_;
};

}  // namespace Tavrin
