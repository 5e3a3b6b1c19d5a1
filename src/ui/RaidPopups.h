#pragma once
// The raid list: one row per raid of the raid table, each with its boss, name, rewards and an entry
// button that starts the raid.
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class Grid;
class UISprite;
class UI2DSprite;
}  // namespace widgets

namespace Tavrin {

class BossDungeonInfo;
class CharacterResourceInfo;

// One raid of the list.
class UIBossRaidPanel : public engine::Component {
public:
    int32_t my_idx = 0;                              // raid row
    widgets::UI2DSprite* spr2d_character = nullptr;  // scene: the boss picture
    widgets::UI2DSprite* spr2d_map = nullptr;        // scene: a band of the raid's ground behind it
    widgets::UISprite* uispr_enterable = nullptr;    // scene
    engine::Object* obj_open = nullptr;              // scene: the entry controls
    engine::Object* obj_close = nullptr;             // scene: the lock over the row
    widgets::Label* lb_enterable = nullptr;          // scene
    widgets::Label* lb_boss_name = nullptr;          // scene
    widgets::Label* lb_reward_gold = nullptr;        // scene
    widgets::Label* lb_reward_cash = nullptr;        // scene
    widgets::Label* lb_reward_mana_stone = nullptr;  // scene
    widgets::Label* lb_remain_time = nullptr;        // scene; not written
    widgets::Label* lb_number = nullptr;             // scene: the raid's number on its badge
    const CharacterResourceInfo* my_CharacterResourceInfo = nullptr;
    const BossDungeonInfo* my_BossDungeonInfo = nullptr;
    bool is_enterable = false;
    bool is_set_component = false;

    void Setup(int32_t i);
    void CheckStatus();
    // The texts that follow the language: the raid's name and the entry caption.
    void RefreshTexts();
    void OnClickEnter();
};

class BossDungeonPopup : public ZuvFramework::UI::UIPopupBase {
public:
    bool is_created = false;
    widgets::Grid* grid_panel = nullptr;  // scene
    std::vector<UIBossRaidPanel*> list_UIBossRaidPanel;
    void OnOpenPopup() override;
};

}  // namespace Tavrin
