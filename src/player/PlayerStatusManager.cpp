/*
 * Keeps the live player record in step with the store. LoadPlayerData reads the stored record, or
 * starts a new one, fits its lists to the table shape, sets aside the entries that damaged tables
 * cannot cover, grants the starting artifacts and saves. After that, the change methods here alter
 * the record in memory and most of them call SavePlayerStatus, which writes the whole text built
 * by RecordText. That text joins the live record with the entries set aside, so both must be kept
 * in mind when a list changes. Indexed changes mostly go through At, which turns a bad index into
 * a logged no-op.
 */
#include "player/PlayerStatusManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "player/PlayerNotices.h"
#include "tables/ValueData.h"

namespace Tavrin {

using engine::Mathf::SatAdd;
using engine::Mathf::SatMul;

namespace {

// Used when the table is whole: the end is cut for good or padded with zeros, so a list of 3 with
// target 5 gains two zeros and keeps its first three values. The clamp limits how much memory a
// bad row count can ask for and keeps the cast to size_t from seeing a negative number.
void SizeList(std::vector<int32_t>& list, int32_t target) {
    target = std::clamp(target, 0, kMaxTableList);
    if (static_cast<int32_t>(list.size()) != target) list.resize(static_cast<size_t>(target), 0);
}

}  // namespace

// ---- load and save ----

namespace {

// One handler shared by the whole process. Being a function-local static it is built on first use,
// so a handler can be installed before any manager exists. It starts empty, which makes
// SavePlayerStatus fall back to StopGame.
PlayerStatusManager::StopHandler& Stopper() {
    static PlayerStatusManager::StopHandler h;
    return h;
}

// Saving has failed again and again: stop before more play is lost. The store still holds the last
// good save; nothing is written on the way out.
[[noreturn]] void StopGame(const std::string& message) {
    engine::Log::Error("{}", message);
    std::fprintf(stderr, "tavrin: %s\n", message.c_str());
    // The flush is explicit because std::_Exit need not flush streams. It also runs no destructors
    // and no atexit handlers, so no shut-down code gets the chance to save.
    std::fflush(stderr);
    std::_Exit(2);
}

}  // namespace

// Passing an empty handler brings the default stop back.
void PlayerStatusManager::SetStopHandler(StopHandler handler) {
    Stopper() = std::move(handler);
}

void PlayerStatusManager::LoadPlayerData() {
    // A shape given through SetShape wins over the tables, also on later loads.
    if (!shape_set_) shape_ = PlayerRecordShape::FromTables();
    ReadScoreValues();
    // Everything set aside belongs to the record read before. If it stayed, a second load would
    // make RecordText append the old tails to the new lists.
    held_tails_.clear();
    for (auto& r : held_rewards_) r.clear();
    held_field_.clear();
    startup_notices_.clear();
    save_problem_.clear();
    failed_saves_ = 0;
    const int language = PlayerNotices::Language();

    // Files the store moved aside while opening (a damaged database or a foreign journal).
    for (const engine::SetAsideNote& note : engine::Prefs::Store().TakeSetAsideNotes())
        startup_notices_.push_back(
            PlayerNotices::SaveFileSetAside(language, std::filesystem::path(note.file).filename().string()));

    // This only reads. The first write of a load comes from the artifact grants or the save at the
    // end, after sizing and setting aside are finished.
    PlayerRecordStore::LoadResult loaded = store_.Load(shape_);
    load_outcome_ = loaded.outcome;
    if (loaded.HasRecord()) {
        // Only info is moved out. The outcome and the report of the load result are still read
        // below, so they must not be moved along with it.
        com_PlayerInfo = std::move(loaded.info);
        // The locker works on the record's own lists (fields 31 and 32) from here on.
        if (loaded.report.reward_info_missing)
            com_PlayerInfo.com_QuestGetRewardInfo.ResetAllRewardInfo(shape_);
    } else {
        // Assigning a fresh PlayerInfo drops whatever an earlier load left in memory. The two
        // saved-character lists start with five matching entries, id 0 and not special.
        com_PlayerInfo = PlayerInfo{};
        com_PlayerInfo.list_saved_character_id.assign(5, 0);
        com_PlayerInfo.list_saved_character_is_special.assign(5, false);
        com_PlayerInfo.com_QuestGetRewardInfo.ResetAllRewardInfo(shape_);
    }
    // Fresh and Loaded need no word to the player and fall to the default case.
    switch (load_outcome_) {
        case PlayerRecordStore::Outcome::RestoredPrevious:
            startup_notices_.push_back(PlayerNotices::RestoredPreviousSave(language));
            break;
        case PlayerRecordStore::Outcome::Unreadable:
            startup_notices_.push_back(PlayerNotices::StartedNewSave(language));
            break;
        case PlayerRecordStore::Outcome::SetAside:
            startup_notices_.push_back(PlayerNotices::SaveFileSetAside(
                language, std::filesystem::path(store_.SetAsideFile()).filename().string()));
            break;
        default:
            break;
    }
    if (shape_.AnyDamaged()) {
        for (const std::string& d : shape_.damaged)
            engine::Log::Error("Game data damaged: {}; the saved progress is kept as it is", d);
        startup_notices_.push_back(PlayerNotices::DataFilesDamaged(language));
    }

    // From here the order matters: sizing first, then the field, then the grants. The grants index
    // the artifact list and each one saves, and a save made before the unplaceable entries were
    // set aside would work on a half-prepared record.
    SizeLists(loaded.HasRecord());
    if (!shape_.FieldWhole()) HoldField();
    if (const size_t held = HeldBackCount())
        engine::Log::Warning("Player record: {} stored entries kept aside until the damaged tables are whole",
                             held);
    GetAllArtifactByType(StatusArtifactItemType::Item);
    // Saves even when no artifact was granted, so the resized record is stored, and so is the copy
    // of an unreadable text that Load queued for the next save.
    SavePlayerStatus();
}

bool PlayerStatusManager::SavePlayerStatus() {
    // While any table is damaged the previous good record stays as stored, because this run works
    // with incomplete lists.
    if (store_.Save(RecordText(), /*keep_previous=*/shape_.AnyDamaged())) {
        if (failed_saves_ > 0)
            engine::Log::Info("Saving works again after {} refused save(s)", failed_saves_);
        failed_saves_ = 0;
        save_problem_.clear();
        return true;
    }
    const double now = engine::Time::realtimeAsDouble();
    // The post-increment makes the test true only for the first refusal in a row, so the clock
    // starts there and later refusals leave it alone. A save that works sets the count back to 0.
    if (failed_saves_++ == 0) first_failure_at_ = now;
    const std::string folder = engine::Prefs::Store().Folder();
    save_problem_ = PlayerNotices::SaveFailing(PlayerNotices::Language(), folder.empty() ? "?" : folder);
    engine::Log::Error("Progress not saved ({} refused save(s) in a row); the next change tries again",
                       failed_saves_);
    // The time is looked at only when a save is refused; no timer runs. With refusals at 10.0 s
    // and 15.2 s the second one stops the game, as 5.2 is at least 5, while twenty refusals within
    // one second stop it by count.
    if (failed_saves_ >= kMaxFailedSaves || now - first_failure_at_ >= kStopAfterSeconds) {
        const std::string message = "cannot save progress in the save folder " +
                                    (folder.empty() ? "?" : folder) + " (" + store_.LastError() +
                                    "); stopped after " + std::to_string(failed_saves_) +
                                    " refused saves so no more play is lost";
        // An installed handler may return. Then the call ends with false like any refused save,
        // and each further refusal calls the handler again until a save works.
        if (Stopper())
            Stopper()(message);
        else
            StopGame(message);
    }
    return false;
}

std::string PlayerStatusManager::RecordText() const {
    // With nothing set aside the live record is already the full text, so no copy is made.
    if (HeldBackCount() == 0) return PlayerInfoToText(com_PlayerInfo);
    // The merge happens on a copy. Putting the entries back into the live record would show the
    // game rows its tables do not have.
    PlayerInfo out = com_PlayerInfo;
    // A tail exists only for a list that was cut to the loaded rows, so appending returns each
    // entry to its old index: with 10 loaded rows, entries 10 and 11 go back behind entry 9.
    for (const auto& [list, tail] : held_tails_)
        (out.*list).insert((out.*list).end(), tail.begin(), tail.end());
    for (int k = 0; k < 5; ++k) {
        std::vector<bool>& l = out.com_QuestGetRewardInfo.ReturnListByQuestIDX(k);
        const auto& tail = held_rewards_[static_cast<size_t>(k)];
        l.insert(l.end(), tail.begin(), tail.end());
    }
    // Field heroes go back to the places they were read from (a field that changed meanwhile takes
    // them at its end).
    auto& ids = out.list_possesion_player_idx;
    auto& sp = out.list_possesion_player_is_special;
    // The flags are brought to the length of the ids first, so that the same insert position is
    // valid in both lists and the pairs stay together.
    sp.resize(ids.size(), false);
    // The heroes must go back in the order they were taken, lowest place first, since each place
    // counts the ones before it. A field of 7, 900, 8, 901 with 900 and 901 set aside leaves 7, 8
    // live and places 1 and 3. Inserting at 1 gives 7, 900, 8 and inserting at 3 restores the full
    // field. The reverse order would put 901 at the end of a two-entry list and then shift it.
    for (const FieldHero& h : held_field_) {
        const size_t at = std::min(h.at, ids.size());
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), h.idx);
        sp.insert(sp.begin() + static_cast<std::ptrdiff_t>(at), h.special);
    }
    return PlayerInfoToText(out);
}

// Zero is what lets RecordText skip the merge, so any new kind of entry set aside has to be
// counted here as well.
size_t PlayerStatusManager::HeldBackCount() const {
    size_t n = held_field_.size();
    for (const auto& [list, tail] : held_tails_) n += tail.size();
    for (const auto& r : held_rewards_) n += r.size();
    return n;
}

// A list whose table loaded whole is cut or extended to it. One whose table is damaged keeps its
// stored entries beyond the loaded rows aside (the game never sees them) and is never extended
// while a stored record exists, so the saved text stays exactly as long as it was.
void PlayerStatusManager::HoldTail(std::vector<int32_t> PlayerInfo::*list, int32_t count, bool stored) {
    std::vector<int32_t>& l = com_PlayerInfo.*list;
    count = std::clamp(count, 0, kMaxTableList);
    // With 12 stored entries and 10 loaded rows, the last 2 move to held_tails_ and the live list
    // keeps 10. A stored list shorter than the loaded rows stays short, and At refuses the rows it
    // lacks.
    if (static_cast<int32_t>(l.size()) > count) {
        held_tails_.emplace_back(list, std::vector<int32_t>(l.begin() + count, l.end()));
        l.resize(static_cast<size_t>(count));
    } else if (!stored) {
        l.resize(static_cast<size_t>(count), 0);
    }
}

void PlayerStatusManager::SizeLists(bool stored) {
    PlayerInfo& p = com_PlayerInfo;
    // Picks the rule for each list by its own table, so damage in one table does not stop the
    // others from being sized normally.
    auto size = [&](std::vector<int32_t> PlayerInfo::*list, int32_t count, bool whole) {
        if (whole)
            SizeList(p.*list, count);
        else
            HoldTail(list, count, stored);
    };
    for (auto l :
         {&PlayerInfo::list_player_gain_count, &PlayerInfo::list_player_level_info,
          &PlayerInfo::list_player_upgraded_level_info, &PlayerInfo::list_player_transcendence_level_info,
          &PlayerInfo::list_player_grade_info, &PlayerInfo::list_player_rebirth_info})
        size(l, shape_.character_count, shape_.character_whole);
    for (auto l :
         {&PlayerInfo::list_special_player_gain_count, &PlayerInfo::list_special_player_level_info,
          &PlayerInfo::list_special_player_transcendence_level_info,
          &PlayerInfo::list_special_player_grade_info, &PlayerInfo::list_special_player_rebirth_info})
        size(l, shape_.special_count, shape_.special_whole);
    size(&PlayerInfo::list_artifact_amount, shape_.artifact_count, shape_.artifact_whole);
    size(&PlayerInfo::list_artifact_level, shape_.artifact_count, shape_.artifact_whole);
    size(&PlayerInfo::list_progress_of_quest, shape_.quest_count, shape_.quest_whole);
    // Mission lists already as long as the mission count are left alone.
    for (auto l : {&PlayerInfo::list_is_get_reward_mission, &PlayerInfo::list_get_reward_mission_count}) {
        // The damaged case is tested first. The counts cannot be relied on then, so even a list
        // that matches the mission count goes through HoldTail and loses nothing.
        if (!shape_.quest_whole)
            HoldTail(l, shape_.quest_count, stored);
        else if (static_cast<int32_t>((p.*l).size()) != shape_.mission_count)
            SizeList(p.*l, shape_.quest_count);
    }
    SizeRewardInfo(stored);
}

// A reward list of another length than its quest row's steps would be indexed past its end by the
// quest screens; extend with false or cut, keeping the taken steps in place (aside while the quest
// table is damaged).
void PlayerStatusManager::SizeRewardInfo(bool stored) {
    // The five lists match the five slots of held_rewards_, and RecordText walks the same range
    // when it puts the tails back.
    for (int k = 0; k <= 4; ++k) {
        std::vector<bool>& list = com_PlayerInfo.com_QuestGetRewardInfo.ReturnListByQuestIDX(k);
        const int32_t steps = std::clamp(shape_.QuestRewardSteps(k), 0, kMaxTableList);
        if (!shape_.quest_whole) {
            if (static_cast<int32_t>(list.size()) > steps) {
                held_rewards_[static_cast<size_t>(k)].assign(list.begin() + steps, list.end());
                list.resize(static_cast<size_t>(steps));
            } else if (!stored) {
                list.resize(static_cast<size_t>(steps), false);
            }
        } else if (static_cast<int32_t>(list.size()) != steps) {
            // Three taken steps on a row that now has five become true, true, true, false, false.
            // With only two steps left, the third mark is dropped.
            list.resize(static_cast<size_t>(steps), false);
        }
    }
}

// Field heroes the damaged tables cannot place are kept aside with their places; the field is
// built from the others.
void PlayerStatusManager::HoldField() {
    auto& ids = com_PlayerInfo.list_possesion_player_idx;
    auto& sp = com_PlayerInfo.list_possesion_player_is_special;
    // Makes sp[n] valid for every id; an id stored without a flag counts as not special.
    sp.resize(ids.size(), false);
    std::vector<int32_t> keptIds;
    std::vector<bool> keptSp;
    for (size_t n = 0; n < ids.size(); ++n) {
        // The place recorded for a hero is its index in the stored list, not in the shortened one,
        // which is what RecordText needs to rebuild the order. Because the loop runs upward,
        // held_field_ ends up sorted by place.
        if (shape_.HeroPlaceable(ids[n], sp[n])) {
            keptIds.push_back(ids[n]);
            keptSp.push_back(sp[n]);
        } else {
            held_field_.push_back({n, ids[n], sp[n]});
        }
    }
    ids = std::move(keptIds);
    sp = std::move(keptSp);
}

std::vector<std::string> PlayerStatusManager::TakeStartupNotices() {
    // The exchange leaves an empty list behind, so each notice is handed out once.
    return std::exchange(startup_notices_, std::vector<std::string>());
}

// A null result means the index was refused and logged, and the caller must then change nothing. A
// valid pointer points into the list itself and holds only until that list is resized or replaced.
int32_t* PlayerStatusManager::At(std::vector<int32_t>& list, int32_t idx, const char* what) {
    if (idx < 0 || idx >= static_cast<int32_t>(list.size())) {
        engine::Log::Error("Player record: {} index {} outside 0..{}", what, idx,
                           static_cast<int>(list.size()) - 1);
        return nullptr;
    }
    return &list[static_cast<size_t>(idx)];
}

// ---- flags and levels ----

void PlayerStatusManager::ClearTutorial() {
    com_PlayerInfo.is_tutorial = true;
    SavePlayerStatus();
}
void PlayerStatusManager::ClearBattleTutorial() {
    com_PlayerInfo.is_battle_tutorial = true;
    SavePlayerStatus();
}
void PlayerStatusManager::GetFirstPlayReward() {
    com_PlayerInfo.is_get_first_play_reward = true;
    SavePlayerStatus();
}
void PlayerStatusManager::FirstClear() {
    com_PlayerInfo.is_first_clear = true;
    SavePlayerStatus();
}
void PlayerStatusManager::AddOpenLockerLevel() {
    com_PlayerInfo.open_locker_level = SatAdd(com_PlayerInfo.open_locker_level, 1);
    SavePlayerStatus();
}
void PlayerStatusManager::SetStageHighestLevel(int32_t level) {
    // The highest level never falls: with 12 stored, a call with 9 keeps 12. The record is written
    // either way.
    if (level > com_PlayerInfo.cleared_dungeon_level) com_PlayerInfo.cleared_dungeon_level = level;
    SavePlayerStatus();
}
void PlayerStatusManager::SetSpecialStageHighestLevel(int32_t level) {
    // An equal level only writes the same number again, so this has the same effect as a strict
    // comparison.
    if (level >= com_PlayerInfo.cleared_boss_dungeon_level) com_PlayerInfo.cleared_boss_dungeon_level = level;
    SavePlayerStatus();
}
void PlayerStatusManager::AddPlayerCharacterHighestLevel(int32_t n) {
    com_PlayerInfo.highest_player_level = SatAdd(com_PlayerInfo.highest_player_level, n);
    SavePlayerStatus();
}
void PlayerStatusManager::AddSpecialPlayerCharacterHighestLevel(int32_t n) {
    com_PlayerInfo.highest_special_player_level = SatAdd(com_PlayerInfo.highest_special_player_level, n);
    SavePlayerStatus();
}

// ---- per hero ----

#define TAVRIN_BUMP(list, idx, what)                           \
    do {                                                       \
        if (int32_t* v = At(com_PlayerInfo.list, idx, what)) { \
            *v = SatAdd(*v, 1);                                \
            SavePlayerStatus();                                \
        }                                                      \
    } while (0)

// The methods built on TAVRIN_BUMP raise one entry by one and save the whole record. When At
// refuses the index, neither the record nor the store is touched.
void PlayerStatusManager::GetNormalPlayerCharacter(int32_t idx) {
    TAVRIN_BUMP(list_player_gain_count, idx, "hero");
}
void PlayerStatusManager::GetSpecialPlayerCharacter(int32_t idx) {
    TAVRIN_BUMP(list_special_player_gain_count, idx, "special hero");
}
void PlayerStatusManager::AddPlayerCharacterLevel(int32_t idx) {
    TAVRIN_BUMP(list_player_level_info, idx, "hero");
}
void PlayerStatusManager::AddSpecialPlayerCharacterLevel(int32_t idx) {
    TAVRIN_BUMP(list_special_player_level_info, idx, "special hero");
}
void PlayerStatusManager::AddTranscendenceLevel(int32_t idx) {
    TAVRIN_BUMP(list_player_transcendence_level_info, idx, "hero");
}
void PlayerStatusManager::AddSpecialPlayerTranscendenceLevel(int32_t idx) {
    TAVRIN_BUMP(list_special_player_transcendence_level_info, idx, "special hero");
}
void PlayerStatusManager::GetArtifact(int32_t idx) {
    TAVRIN_BUMP(list_artifact_amount, idx, "artifact");
}
void PlayerStatusManager::LevelUpArtifact(int32_t idx) {
    TAVRIN_BUMP(list_artifact_level, idx, "artifact");
}
// The enum value itself is the index into the mission list, so reordering the enum would shift the
// meaning of stored entries.
void PlayerStatusManager::ClearMission(StatusQuestType type) {
    TAVRIN_BUMP(list_is_get_reward_mission, static_cast<int32_t>(type), "mission");
}
#undef TAVRIN_BUMP

void PlayerStatusManager::ResetTranscendenceLevel(int32_t idx) {
    if (int32_t* v = At(com_PlayerInfo.list_player_transcendence_level_info, idx, "hero")) {
        *v = 0;
        SavePlayerStatus();
    }
}

void PlayerStatusManager::AddUpgradeHero(int32_t idx) {
    int32_t* upgraded = At(com_PlayerInfo.list_player_upgraded_level_info, idx, "hero");
    int32_t* level = At(com_PlayerInfo.list_player_level_info, idx, "hero");
    // Both entries are looked up before either is written, so a hero that only one of the lists
    // covers is left unchanged instead of being upgraded without its level reset.
    if (!upgraded || !level) return;
    *upgraded = SatAdd(*upgraded, 1);
    *level = 0;
    SavePlayerStatus();
}

// A gain count other than 0 means the hero was obtained at least once. An empty list passes the
// test, as std::all_of is true for no elements.
bool PlayerStatusManager::IsGainedAllOfCharacter() const {
    auto all = [](const std::vector<int32_t>& l) {
        return std::all_of(l.begin(), l.end(), [](int32_t v) { return v != 0; });
    };
    return all(com_PlayerInfo.list_special_player_gain_count) && all(com_PlayerInfo.list_player_gain_count);
}

// ---- scores ----

void PlayerStatusManager::ReadScoreValues() {
    // Each weight is read only while it is unset, so values given through SetScoreValues survive
    // both loading and scoring.
    if (!monster_kill_score_) monster_kill_score_ = GameValueData().monster_kill_score;
    if (!raid_clear_score_per_grade_)
        raid_clear_score_per_grade_ = GameValueData().raid_clear_score_per_grade;
}

void PlayerStatusManager::SetScoreValues(int32_t monster_kill_score, int32_t raid_clear_score_per_grade) {
    monster_kill_score_ = monster_kill_score;
    raid_clear_score_per_grade_ = raid_clear_score_per_grade;
}

void PlayerStatusManager::AddCombineScore(int32_t grade) {
    // Two points per grade plus two: grade 0 adds 2 and grade 3 adds 8. This score is kept apart
    // from total_score.
    com_PlayerInfo.combine_score = SatAdd(com_PlayerInfo.combine_score, SatAdd(SatMul(2, grade), 2));
    SavePlayerStatus();
}

void PlayerStatusManager::AddKillMonster() {
    AddKillMonster(1);
}

// All kills of the call are booked in one save: 3 kills at a weight of 5 add 15 to the total
// score.
void PlayerStatusManager::AddKillMonster(int32_t count) {
    ReadScoreValues();
    com_PlayerInfo.total_score =
        SatAdd(com_PlayerInfo.total_score, SatMul(count, monster_kill_score_.value_or(0)));
    SavePlayerStatus();
}

// Grades count from 0, so one is added before multiplying; with a weight of 100, grade 0 earns 100
// and grade 2 earns 300.
void PlayerStatusManager::AddClearRaid(int32_t grade) {
    ReadScoreValues();
    com_PlayerInfo.total_score =
        SatAdd(com_PlayerInfo.total_score, SatMul(raid_clear_score_per_grade_.value_or(0), SatAdd(grade, 1)));
    SavePlayerStatus();
}

// ---- field and locker ----

void PlayerStatusManager::SetHeroData(std::vector<int32_t> ids, std::vector<bool> is_special) {
    com_PlayerInfo.list_possesion_player_idx = std::move(ids);
    com_PlayerInfo.list_possesion_player_is_special = std::move(is_special);
    SavePlayerStatus();
}

void PlayerStatusManager::ClearHeroData() {
    com_PlayerInfo.list_possesion_player_idx.clear();
}

void PlayerStatusManager::SetSaveCharacter(std::vector<int32_t> ids, std::vector<bool> is_special) {
    com_PlayerInfo.list_saved_character_id = std::move(ids);
    com_PlayerInfo.list_saved_character_is_special = std::move(is_special);
    SavePlayerStatus();
}

void PlayerStatusManager::ResetSaveCharacter() {
    com_PlayerInfo.list_saved_character_id.clear();
    com_PlayerInfo.list_saved_character_is_special.clear();
    SavePlayerStatus();
}

// ---- artifacts ----

int32_t PlayerStatusManager::ReturnArtifactAmount(int32_t idx) const {
    const auto& l = com_PlayerInfo.list_artifact_amount;
    // A row the list does not cover reads as 0 without a log entry, unlike the changing methods
    // that go through At.
    return idx >= 0 && idx < static_cast<int32_t>(l.size()) ? l[static_cast<size_t>(idx)] : 0;
}

int32_t PlayerStatusManager::ReturnArtifactLevel(int32_t idx) const {
    const auto& l = com_PlayerInfo.list_artifact_level;
    return idx >= 0 && idx < static_cast<int32_t>(l.size()) ? l[static_cast<size_t>(idx)] : 0;
}

void PlayerStatusManager::GetAllArtifactByType(StatusArtifactItemType item_type) {
    const int32_t want = static_cast<int32_t>(item_type);
    // The list can be shorter than the table when a damaged table kept it from being extended.
    // With 12 typed rows and 10 entries only rows 0 to 9 are looked at.
    const int32_t rows = std::min<int32_t>(static_cast<int32_t>(shape_.artifact_item_type.size()),
                                           static_cast<int32_t>(com_PlayerInfo.list_artifact_amount.size()));
    // Grants one of each artifact of the type that is still at 0. A second call finds them owned
    // and changes nothing. Every grant goes through GetArtifact and is saved on its own.
    for (int32_t row = 0; row < rows; ++row)
        if (shape_.artifact_item_type[static_cast<size_t>(row)] == want && ReturnArtifactAmount(row) == 0)
            GetArtifact(row);
}

// ---- quests and missions ----

void PlayerStatusManager::AddQuestProgressCount(int32_t idx) {
    AddQuestProgressCount(idx, 1);
}

void PlayerStatusManager::AddQuestProgressCount(int32_t idx, int32_t amount) {
    // Progress stays between 0 and the count of the last step: 95 plus 10 with a last step of 100
    // gives 100. The inner maximum matters because std::clamp needs an upper bound that is not
    // below the lower one.
    if (int32_t* v = At(com_PlayerInfo.list_progress_of_quest, idx, "quest")) {
        *v = std::clamp(SatAdd(*v, amount), 0, std::max(0, shape_.QuestLastStepCount(idx)));
        SavePlayerStatus();
    }
}

void PlayerStatusManager::AddQuestProgressCountUncapped(int32_t idx, int32_t amount) {
    // There is no upper cap here, so progress may pass the last step. A negative amount stops at
    // zero: 3 minus 5 gives 0.
    if (int32_t* v = At(com_PlayerInfo.list_progress_of_quest, idx, "quest")) {
        *v = std::max(0, SatAdd(*v, amount));
        SavePlayerStatus();
    }
}

void PlayerStatusManager::GetQuestReward(int32_t quest, int32_t step) {
    std::vector<bool>& list = com_PlayerInfo.com_QuestGetRewardInfo.ReturnListByQuestIDX(quest);
    // The list length set by SizeRewardInfo is the limit, so a step the quest row does not have is
    // logged and nothing is saved. Marking a taken step again leaves it taken.
    if (step < 0 || step >= static_cast<int32_t>(list.size())) {
        engine::Log::Error("Player record: reward step {} of quest {} outside 0..{}", step, quest,
                           static_cast<int>(list.size()) - 1);
        return;
    }
    list[static_cast<size_t>(step)] = true;
    SavePlayerStatus();
}

void PlayerStatusManager::ResetQuestRewardInfo(int32_t quest) {
    com_PlayerInfo.com_QuestGetRewardInfo.ResetRewardInfo(quest, shape_);
}

void PlayerStatusManager::ClearAccrueMission(StatusQuestType type, int32_t amount) {
    const int32_t t = static_cast<int32_t>(type);
    int32_t* taken = At(com_PlayerInfo.list_is_get_reward_mission, t, "mission");
    int32_t* count = At(com_PlayerInfo.list_get_reward_mission_count, t, "mission");
    // Both lists must cover the mission before either is written, which keeps the two entries
    // equal. The amount replaces the old values and is not added to them.
    if (!taken || !count) return;
    *taken = amount;
    *count = *taken;
    SavePlayerStatus();
}

// ---- currencies (booked by GameResourceManager) ----

void PlayerStatusManager::SetGold(int32_t v) {
    // The currency setters take the new balance, not a difference, and store it without any check
    // of their own.
    com_PlayerInfo.gold = v;
    SavePlayerStatus();
}
void PlayerStatusManager::SetCash(int32_t v) {
    // Cash is stored in the jewel field of the record.
    com_PlayerInfo.jewel = v;
    SavePlayerStatus();
}
void PlayerStatusManager::SetManaStone(int32_t v) {
    com_PlayerInfo.mana_stone = v;
    SavePlayerStatus();
}
void PlayerStatusManager::SetLeavingGold(int32_t v) {
    com_PlayerInfo.leaving_gold = v;
    SavePlayerStatus();
}
void PlayerStatusManager::AddLeavingGold() {
    com_PlayerInfo.leaving_gold = SatAdd(com_PlayerInfo.leaving_gold, 1);
    SavePlayerStatus();
}

}  // namespace Tavrin
