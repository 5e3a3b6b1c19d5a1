/*
 * Works out artifact bonuses from table rows and the player's amounts and levels, and passes gains
 * and upgrades on to PlayerStatusManager. The other value methods all go through
 * ReturnArtifactValue, so its zero fallbacks reach them too.
 */
#include "progression/GameArtifactsStatusManager.h"

#include <string>

#include "framework/core/Utility.h"
#include "player/PlayerStatusManager.h"
#include "tables/CSVArtifactTable.h"

namespace Tavrin {

float GameArtifactsStatusManager::ReturnArtifactValue(StatusArtifactType kind) const {
    const CSVArtifactTable* table = CSVArtifactTable::Instance();
    const PlayerStatusManager* player = PlayerStatusManager::Instance();
    if (!table || !player) return 0;
    const int32_t idx = static_cast<int32_t>(kind);
    const auto& rows = table->List_ArtifactInfo();
    // The kind's number is the row index, so the table's order must match the enum.
    if (idx < 0 || idx >= static_cast<int32_t>(rows.size())) return 0;
    const ArtifactInfo& row = rows[static_cast<size_t>(idx)];
    const float amount = static_cast<float>(player->ReturnArtifactAmount(idx));
    const float level = static_cast<float>(player->ReturnArtifactLevel(idx));
    // With first value 5, upgrade value 2 and level 3, an Item row gives 5 + 2 * 3 = 11 however
    // many are owned. For other rows the amount counts: two owned give 2 * 5 + 6 = 16.
    if (row.e_StatusItemType == StatusArtifactItemType::Item)
        return level == 0 ? 0.f : row.first_value + row.upgrade_value * level;
    return amount * row.first_value + row.upgrade_value * level;
}

float GameArtifactsStatusManager::ReturnArtifactValueByJob(StatusJob job) const {
    // The job's enum name builds the row name, so renaming either enum's entries breaks the match.
    // The factor turns 25 into 0.25.
    const std::string name = "Job_" + std::string(ZuvFramework::EnumName(job));
    return ReturnArtifactValue(ZuvFramework::Utility::GetEnumTypeValue<StatusArtifactType>(name)) * 0.01f;
}

const ArtifactInfo* GameArtifactsStatusManager::GetRandomArtifact(StatusArtifactItemType kind) const {
    const CSVArtifactTable* table = CSVArtifactTable::Instance();
    return table ? table->ReturnNotGainedArtifact(kind) : nullptr;
}

void GameArtifactsStatusManager::GetArtifactItem(StatusArtifactType kind) {
    if (PlayerStatusManager* p = PlayerStatusManager::Instance()) p->GetArtifact(static_cast<int32_t>(kind));
}

void GameArtifactsStatusManager::UpgradeArtifact(StatusArtifactType kind) {
    if (PlayerStatusManager* p = PlayerStatusManager::Instance())
        p->LevelUpArtifact(static_cast<int32_t>(kind));
}

}  // namespace Tavrin
