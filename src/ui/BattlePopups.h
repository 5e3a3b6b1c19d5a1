#pragma once
// The popups of a dungeon run: the floor list, the result with its payout and the automatic return,
// and the question before leaving a fight.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "battle/GameResultInfo.h"
#include "engine/Routine.h"
#include "ui/UIPopupBase.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine
namespace widgets {
class Label;
class Grid;
class TweenScale;
class TweenAlpha;
class UISprite;
class UI2DSprite;
}  // namespace widgets

namespace Tavrin {

class DungeonInfo;
class DungeonPopup;

// One block of ten floors.
class UIDungeonPanel : public engine::Component {
public:
    DungeonPopup* com_DungeonPopup = nullptr;
    const DungeonInfo* my_DungeonInfo = nullptr;
    int32_t my_idx = 0;
    widgets::Label* lb_floor = nullptr;              // scene
    widgets::Label* lb_atk = nullptr;                // scene
    widgets::UI2DSprite* ui2ds_monster_0 = nullptr;  // scene
    widgets::UI2DSprite* ui2ds_monster_1 = nullptr;  // scene
    widgets::UISprite* uispr_enterable = nullptr;    // scene
    engine::Object* obj_lock = nullptr;              // scene
    bool is_enterable = false;
    bool is_inited = false;

    void Setup(DungeonPopup* popup, int32_t i);
    void OnClickEnter();
};

class DungeonPopup : public ZuvFramework::UI::UIPopupBase {
public:
    static constexpr int32_t kRows = 75;
    bool is_created = false;
    widgets::Grid* grid_panel = nullptr;  // scene
    std::vector<UIDungeonPanel*> list_UIDungeonPanel;
    void OnOpenPopup() override;
};

class GameResultPopup : public ZuvFramework::UI::UIPopupBaseWith<std::shared_ptr<GameResultInfo>> {
public:
    widgets::Label* lb_exit = nullptr;                        // scene
    std::array<widgets::Label*, 5> arr_lb_result{};           // floor, gold, mana stone, cash, time
    std::array<engine::Transform*, 3> arr_t_icon_position{};  // gold, cash, mana stone
    std::shared_ptr<GameResultInfo> my_GameResultInfo;
    engine::Object* obj_clear = nullptr;                                  // scene
    engine::Object* obj_failed = nullptr;                                 // scene
    std::vector<widgets::TweenScale*> arr_twsca_clear, arr_twsca_failed;  // scene
    int32_t now_time = 10;
    int32_t splited_amount = 10;

    void SetPopup(std::shared_ptr<GameResultInfo> info) override;
    void OnOpenPopup() override;
    void OnClosePopup() override;
    void OnClickExitButton();

private:
    engine::Routine CountDown();
    void RefreshExitText();
    engine::RoutineHandle crt_count_;
};

class BattleExitPopup : public ZuvFramework::UI::UIPopupBaseWith<std::function<void(bool)>> {
public:
    std::function<void(bool)> ua_confirm;
    void SetPopup(std::function<void(bool)> callback) override { ua_confirm = std::move(callback); }
    void OnClickConfirmYes();
    void OnClickConfirmNo();
};

}  // namespace Tavrin
