#pragma once
// The quest list (repeating quests with several paid steps), the mission list (one-time, loop and
// accrue missions) and the short notice of a finished quest step.
#include <cstdint>
#include <string>
#include <vector>

#include "tables/TableEnums.h"
#include "ui/NGUIExtensions.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class UISprite;
class Grid;
class TweenAlpha;
class ScrollView;
}  // namespace widgets
namespace engine {
class Animator;
}

namespace Tavrin {

class QuestPopup;

class UIQuestPanel : public engine::Component {
public:
    StatusQuestType my_kind = StatusQuestType::BattleCount;
    QuestPopup* com_QuestPopup = nullptr;
    widgets::Label* lb_name = nullptr;
    widgets::Label* lb_now_progress_amount = nullptr;
    widgets::UISprite* spr_gage = nullptr;
    std::vector<widgets::Label*> arr_lb_reward;
    std::vector<widgets::Label*> arr_lb_step;
    std::vector<engine::Object*> arr_obj_reward_marker;
    std::vector<bool> arr_is_getable;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_get_reward = nullptr;
    widgets::TweenAlpha* twalp_this = nullptr;

    void SetUp(StatusQuestType kind, QuestPopup* popup);
    void CheckStatus();
    bool IsGetableReward();
    void GetReward();
    void OnClickGetRewardButton();
    float GaugeFill() const;
    int32_t Progress() const;

protected:
    void Update() override;
};

class QuestPopup : public ZuvFramework::UI::UIPopupBase {
public:
    widgets::Grid* grid_UIQuestPanel = nullptr;
    std::vector<UIQuestPanel*> list_UIQuestPanel;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_get_all = nullptr;
    bool is_created = false;

    void OnOpenPopup() override;
    void SetPanel();
    bool CheckGetableAllQuest();
    void OnClickAllAcceptReward();
};

class UIMissionPanel : public engine::Component {
public:
    int32_t my_idx = 0;  // the mission's quest kind
    widgets::Label* lb_name = nullptr;
    widgets::Label* lb_progress = nullptr;
    widgets::Label* lb_reward = nullptr;
    widgets::UISprite* spr_reward_icon = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_get_reward = nullptr;
    engine::Object* obj_claimed = nullptr;

    void SetUp(int32_t position);
    void CheckStatus();
    void GetReward();
    void OnClickGetRewardButton();

    StatusAchievementType Type() const;
    // P, S, R and C of this row.
    void Values(int32_t& P, int32_t& S, int32_t& R, int32_t& C) const { MissionValues(my_idx, P, S, R, C); }
    static void MissionValues(int32_t kind, int32_t& P, int32_t& S, int32_t& R, int32_t& C);
    StatusPriceType Currency() const;
};

class MissionPopup : public ZuvFramework::UI::UIPopupBase {
public:
    widgets::Grid* grid_UIMissionPanel = nullptr;
    widgets::ScrollView* scroll_view = nullptr;
    std::vector<UIMissionPanel*> list_UIMissionPanel;
    bool is_created = false;

    void OnOpenPopup() override;
    // Whether any mission can be claimed (the HUD's mission marker).
    static bool AnyClaimable();

private:
    // Claimable rows first, then the open ones, the finished ones last; the table order inside each.
    void Order();
};

class ClearQuestPopup : public ZuvFramework::UI::UIPopupBaseWith<std::string> {
public:
    widgets::Label* lb_name = nullptr;
    std::string anim_name = "Play";
    engine::Animator* ani_this = nullptr;

    ClearQuestPopup();
    void SetPopup(std::string text) override;
    void OnOpenPopup() override;
    void OnAnimEnd() { ClosePopup(); }
};

}  // namespace Tavrin
