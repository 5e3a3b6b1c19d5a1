#pragma once
// Turns the player's owned amounts and levels of the artifact rows into bonus values. Holds no state:
// every answer is computed from the record and the table, so an upgrade counts at the next request.
#include "framework/core/Singleton.h"
#include "tables/TableEnums.h"

namespace Tavrin {

class ArtifactInfo;

class GameArtifactsStatusManager : public ZuvFramework::SingletoneNoneMonoClass<GameArtifactsStatusManager> {
public:
    // Equipment rows are worth nothing until levelled; artifact rows are worth amount x first value plus
    // the level part. 0 when the row or the record is missing.
    float ReturnArtifactValue(StatusArtifactType kind) const;
    float ReturnArtifactRate(StatusArtifactType kind) const { return ReturnArtifactValue(kind) * 0.01f; }
    // The "Job_<name>" row's rate; a job without such a row resolves to row 0.
    float ReturnArtifactValueByJob(StatusJob job) const;
    // A uniformly random row of that kind not owned yet; null (logged) when every row is owned.
    const ArtifactInfo* GetRandomArtifact(StatusArtifactItemType kind) const;
    void GetArtifactItem(StatusArtifactType kind);
    void UpgradeArtifact(StatusArtifactType kind);
};

}  // namespace Tavrin
