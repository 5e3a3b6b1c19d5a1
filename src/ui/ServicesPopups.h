#pragma once
// The views of the local game services: the leaderboards with the best scores and their dates, and
// the achievements with their state.
#include <cstdint>
#include <string>
#include <vector>

#include "services/LocalGameServices.h"
#include "tables/TableEnums.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
}

namespace Tavrin {

// The quest kind whose mission unlocks each achievement (by GPGSIdAchievementType).
StatusQuestType AchievementQuestKind(GPGSIdAchievementType a);

class LeaderboardPopup : public ZuvFramework::UI::UIPopupBase {
public:
    struct Row {
        widgets::Label* name = nullptr;
        widgets::Label* score = nullptr;
        widgets::Label* date = nullptr;
        engine::Object* highlight = nullptr;
    };
    std::vector<Row> rows;  // by GPGSIdBoardType
    std::string focus_board;
    LeaderboardTimeSpanType span = LeaderboardTimeSpanType::AllTime;

    void OnOpenPopup() override;
    void Refill();
};

class AchievementPopup : public ZuvFramework::UI::UIPopupBase {
public:
    struct Row {
        widgets::Label* name = nullptr;
        widgets::Label* state = nullptr;
        engine::Object* unlocked = nullptr;
    };
    std::vector<Row> rows;  // by GPGSIdAchievementType

    void OnOpenPopup() override;
    void Refill();
};

}  // namespace Tavrin
