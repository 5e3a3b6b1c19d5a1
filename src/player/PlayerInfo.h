#pragma once
// The player's whole saved progress and its stored JSON form.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "player/PlayerRecordShape.h"

namespace Tavrin {

// Which reward steps of the five quest rows have been taken.
class QuestGetRewardInfo {
public:
    std::vector<bool> list_quest_reward_0;
    std::vector<bool> list_quest_reward_1;
    std::vector<bool> list_quest_reward_2;
    std::vector<bool> list_quest_reward_3;
    std::vector<bool> list_quest_reward_4;

    // List k for k in 0..4, list 0 otherwise.
    std::vector<bool>& ReturnListByQuestIDX(int k);
    const std::vector<bool>& ReturnListByQuestIDX(int k) const;
    // List k becomes all false, one entry per reward amount of quest row k.
    void ResetRewardInfo(int k);
    void ResetRewardInfo(int k, const PlayerRecordShape& shape);
    void ResetAllRewardInfo();
    void ResetAllRewardInfo(const PlayerRecordShape& shape);

    bool operator==(const QuestGetRewardInfo&) const = default;
};

class PlayerInfo {
public:
    bool is_tutorial = false;
    bool is_battle_tutorial = false;
    bool is_get_first_play_reward = false;
    int32_t gold = 20000;
    int32_t jewel = 5;
    int32_t mana_stone = 500;
    int32_t leaving_gold = 0;
    int32_t highest_player_level = 0;
    int32_t highest_special_player_level = 0;
    int32_t cleared_dungeon_level = 0;
    int32_t cleared_boss_dungeon_level = 0;
    int32_t open_locker_level = 0;
    int32_t combine_score = 0;
    int32_t total_score = 0;
    bool is_first_clear = false;
    std::vector<int32_t> list_player_level_info;
    std::vector<int32_t> list_player_upgraded_level_info;
    std::vector<int32_t> list_player_transcendence_level_info;
    std::vector<int32_t> list_player_grade_info;
    std::vector<int32_t> list_player_rebirth_info;
    std::vector<int32_t> list_player_gain_count;
    std::vector<int32_t> list_special_player_level_info;
    std::vector<int32_t> list_special_player_transcendence_level_info;
    std::vector<int32_t> list_special_player_grade_info;
    std::vector<int32_t> list_special_player_rebirth_info;
    std::vector<int32_t> list_special_player_gain_count;
    std::vector<int32_t> list_artifact_amount;
    std::vector<int32_t> list_artifact_level;
    std::vector<int32_t> list_possesion_player_idx;
    std::vector<bool> list_possesion_player_is_special;
    std::vector<int32_t> list_saved_character_id = std::vector<int32_t>(5, 0);
    std::vector<bool> list_saved_character_is_special = std::vector<bool>(5, false);
    std::vector<int32_t> list_progress_of_quest;
    QuestGetRewardInfo com_QuestGetRewardInfo;
    std::vector<int32_t> list_is_get_reward_mission;
    std::vector<int32_t> list_get_reward_mission_count;
    int32_t saved_creatable_character_count = 0;

    bool operator==(const PlayerInfo&) const = default;
};

// Hard ceilings on lists whose length the tables do not fix, so a tampered store cannot make the game
// hold more than a real game ever could.
inline constexpr int32_t kMaxFieldHeroes = 1000;
inline constexpr int32_t kMaxLockerLevel = 40;
inline constexpr int32_t kMaxLockerSlots = (kMaxLockerLevel + 1) * 5;
// Ceiling for table-sized lists when the tables are not known (a tool reading a record on its own).
inline constexpr int32_t kMaxTableList = 4096;
// A stored text longer than this, or nested deeper, is unreadable at once: a real record is a few
// kilobytes and three levels deep.
inline constexpr size_t kMaxRecordText = size_t{4} << 20;
inline constexpr size_t kMaxRecordDepth = 8;

// The stored form: one object, keys named and ordered as the fields.
nlohmann::ordered_json PlayerInfoToJson(const PlayerInfo& info);
// The exact stored text (no white space).
std::string PlayerInfoToText(const PlayerInfo& info);

struct PlayerInfoReadReport {
    std::vector<std::string> missing;   // keys absent (new-record defaults used)
    std::vector<std::string> wrong;     // keys present with a value of the wrong JSON type (read as absent)
    std::vector<std::string> repaired;  // values brought back into range (negative amounts, long lists)
    bool reward_info_missing = false;   // com_QuestGetRewardInfo absent: the caller resets it
};

// Reads a stored text. Returns false, leaving `out` untouched, when the text is not a JSON object (the
// record is unreadable). Otherwise every key found with the right type is taken, every other field
// keeps its new-record default, negative amounts read as 0 and lists are cut to the shape's sizes (or
// the hard ceilings above). Never throws; memory stays proportional to the text.
bool PlayerInfoFromText(const std::string& text, const PlayerRecordShape* shape, PlayerInfo& out,
                        PlayerInfoReadReport* report = nullptr);

}  // namespace Tavrin
