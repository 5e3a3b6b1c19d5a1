#pragma once
// What the player record needs to know about the loaded tables: the lengths of its per-row lists and a
// few per-row facts. Read once from the table holders at load; tests may build one by hand.
#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin {

struct PlayerRecordShape {
    int32_t character_count = 0;  // normal hero kinds (CSVCharacterTable.ReturnLength())
    int32_t special_count = 0;    // CSVSpecialCharacterTable.ReturnLength()
    int32_t artifact_count = 0;   // CSVArtifactTable.ReturnLength()
    int32_t quest_count = 0;      // CSVQuestTable.ReturnLength(): quests and missions
    int32_t mission_count = 0;    // CSVQuestTable.ReturnMissionLength()
    // Per quest row: the number of reward amounts (reward steps) and the last value of its step counts.
    std::vector<int32_t> quest_reward_steps;
    std::vector<int32_t> quest_last_step_count;
    // Per artifact row: its StatusArtifactItemType value (0 Artifact, 1 Item).
    std::vector<int32_t> artifact_item_type;

    // Whether each table loaded whole. A list is only cut to a table that loaded whole; the stored
    // entries beyond a damaged one are kept aside (see PlayerStatusManager) and written back unchanged.
    bool character_whole = true;
    bool special_whole = true;
    bool artifact_whole = true;
    bool quest_whole = true;
    bool looks_whole = true;  // CSVCharacterResourcesTable: a field hero without a look cannot be placed
    // Per normal / special hero kind: whether the field can place it (its look rows exist). Empty: all can.
    std::vector<bool> normal_placeable;
    std::vector<bool> special_placeable;
    // Every damaged table of this run, for the log and the notice ("file: what").
    std::vector<std::string> damaged;

    bool AnyDamaged() const { return !damaged.empty(); }
    bool FieldWhole() const { return character_whole && special_whole && looks_whole; }
    // Whether a field hero of this kind can be placed with the tables as loaded.
    bool HeroPlaceable(int32_t idx, bool special) const {
        const int32_t count = special ? special_count : character_count;
        if (idx < 0 || idx >= count) return false;
        const std::vector<bool>& known = special ? special_placeable : normal_placeable;
        return static_cast<size_t>(idx) >= known.size() || known[static_cast<size_t>(idx)];
    }

    int32_t QuestRewardSteps(int row) const {
        return row >= 0 && row < static_cast<int>(quest_reward_steps.size()) ? quest_reward_steps[row] : 0;
    }
    int32_t QuestLastStepCount(int row) const {
        return row >= 0 && row < static_cast<int>(quest_last_step_count.size()) ? quest_last_step_count[row]
                                                                                : 0;
    }

    // The shape of the tables loaded in the current scene (empty lists when a holder is missing).
    static PlayerRecordShape FromTables();
};

}  // namespace Tavrin
