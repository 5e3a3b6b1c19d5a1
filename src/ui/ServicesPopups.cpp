/*
 * Fills the rows of the leaderboard and achievement views from the local game services. Both
 * refill at each opening, matching rows to service ids by position and stopping at the shorter of
 * the two lists. Achievement names come from the quest kind tied to each achievement.
 */
#include "ui/ServicesPopups.h"

#include "progression/GameAchievementManager.h"
#include "roster/RosterCommon.h"
#include "widgets/Label.h"

namespace Tavrin {

using T = StatusGameTextType;

StatusQuestType AchievementQuestKind(GPGSIdAchievementType a) {
    switch (a) {
        case GPGSIdAchievementType::ACH_A:
            return StatusQuestType::FirstPlay;
        case GPGSIdAchievementType::ACH_B:
            return StatusQuestType::FirstCombineSpecialHero;
        case GPGSIdAchievementType::ACH_C:
            return StatusQuestType::GetAllOfHero;
        case GPGSIdAchievementType::ACH_E:
            return StatusQuestType::ClearAllOfRaidDungeon;
        case GPGSIdAchievementType::ACH_D:
            return StatusQuestType::FirstMaxLevelArtifact;
    }
    // Reached only by a value outside the cases above, which is possible because Refill casts a
    // row index to the enum.
    return StatusQuestType::FirstPlay;
}

void LeaderboardPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    Refill();
}

void LeaderboardPopup::Refill() {
    const T names[3] = {T::BOARD_TOTAL_SCORE, T::BOARD_COMBINE_SCORE, T::BOARD_DUNGEON_FLOOR};
    const auto& ids = ServiceIds::Boards();
    for (size_t i = 0; i < rows.size() && i < ids.size(); ++i) {
        Row& r = rows[i];
        // The limit of 3 keeps the read inside names if there are ever more boards than captions.
        if (r.name && i < 3) r.name->SetText(roster::GameText(names[i]));
        auto best = LocalGameServices::Instance()->Best(ids[i]);
        // A best score outside the chosen time span is treated like a missing one: the row says
        // there is no record and its date is blank.
        const bool shown = best && LocalGameServices::InSpan(*best, span);
        if (r.score) r.score->SetText(shown ? std::to_string(best->score) : roster::GameText(T::NO_RECORD));
        if (r.date) r.date->SetText(shown ? best->date.substr(0, 10) : "");
        // An empty focus_board highlights no row.
        if (r.highlight) r.highlight->SetActive(!focus_board.empty() && focus_board == ids[i]);
    }
}

void AchievementPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    Refill();
}

void AchievementPopup::Refill() {
    const auto& ids = ServiceIds::Achievements();
    for (size_t i = 0; i < rows.size() && i < ids.size(); ++i) {
        Row& r = rows[i];
        // The row index doubles as the enum value, so the rows, the service ids and
        // GPGSIdAchievementType must share one order.
        const auto kind = AchievementQuestKind(static_cast<GPGSIdAchievementType>(i));
        if (r.name) r.name->SetText(GameAchievementManager::QuestName(kind));
        // An empty result means still locked; otherwise the first ten characters of the stored
        // time are shown.
        auto when = LocalGameServices::Instance()->UnlockedAt(ids[i]);
        if (r.state)
            r.state->SetText(when ? roster::GameText(T::ACHIEVED) + "  " + when->substr(0, 10)
                                  : roster::GameText(T::NOT_ACHIEVED));
        if (r.unlocked) r.unlocked->SetActive(when.has_value());
    }
}

}  // namespace Tavrin
