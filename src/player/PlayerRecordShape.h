#pragma once
// What the player record needs to know about the loaded tables: the lengths of its per-row lists and a
// few per-row facts. Read once from the table holders at load; tests may build one by hand.
#include <cstdint>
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
