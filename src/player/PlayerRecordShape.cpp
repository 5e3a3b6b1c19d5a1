#include "player/PlayerRecordShape.h"

#include "tables/CSVArtifactTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVQuestTable.h"
#include "tables/CSVSpecialCharacterTable.h"

namespace Tavrin {

PlayerRecordShape PlayerRecordShape::FromTables() {
    PlayerRecordShape s;
    if (auto* t = CSVCharacterTable::Instance()) s.character_count = t->ReturnLength();
    if (auto* t = CSVSpecialCharacterTable::Instance()) s.special_count = t->ReturnLength();
    if (auto* t = CSVArtifactTable::Instance()) {
        s.artifact_count = t->ReturnLength();
        for (const ArtifactInfo& row : t->List_ArtifactInfo())
            s.artifact_item_type.push_back(static_cast<int32_t>(row.e_StatusItemType));
    }
    if (auto* t = CSVQuestTable::Instance()) {
        s.quest_count = t->ReturnLength();
        s.mission_count = t->ReturnMissionLength();
        for (const QuestInfo& row : t->List_QuestInfo()) {
            s.quest_reward_steps.push_back(static_cast<int32_t>(row.list_reward_amount.size()));
            s.quest_last_step_count.push_back(row.list_step_count.empty() ? 0 : row.list_step_count.back());
        }
    }
    return s;
}

}  // namespace Tavrin
