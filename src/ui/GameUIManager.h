/*
 * Declares the single object through which other code updates counters, queries open panels and
 * asks for drop targets. Its widget pointers start null and are filled from outside this class,
 * which never deletes them. Three fields carry the running state: now_opened_panel for the sliding
 * panels, and list_new_notify with is_toggle_state for the blinking markers. Change them through
 * the methods, because those also open or close the panel and start or stop the timer.
 */
#pragma once
// The always-present screen layer over the home field and battle: counters, the bottom buttons and
// their sliding panels, side buttons, new-markers, drop targets, the battle layer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/core/EnumReflection.h"
#include "framework/core/Singleton.h"

namespace widgets {
class Label;
class Panel;
class Grid;
class TweenScale;
}  // namespace widgets
namespace engine {
class ParticleSystem;
}

namespace Tavrin {

class UIPanelBase;
class UINewObject;
class UICreatePlayerTimeChecker;
class UILeavingCoin;
class UIBattleGage;

// The numbers are written out because the position of an entry matters to whoever stores or
// indexes by it; add new entries without renumbering these.
TAVRIN_ENUM(StatusBasePanel, HeroUpgrade = 0, SpecialHeroUpgrade = 1, Equipment = 2, Artifact = 3, Shop = 4)
// Kinds of drops (the battle's drops use the same values).
TAVRIN_ENUM(StatusDropItemType, Gold = 0, Cash = 1, ManaStone = 2)

class GameUIManager : public ZuvFramework::SingletoneMonoClass<GameUIManager> {
public:
    // Key for starting, cancelling and querying the blink timer. The constructor registers its
    // handler under a literal of the same text, so changing only one of the two breaks the link.
    std::string toggle_method_name = "ToggleNewNotify";
    UICreatePlayerTimeChecker* com_UICreatePlayerTimeChecker = nullptr;
    UILeavingCoin* com_UILeavingCoin = nullptr;
    widgets::Label* lb_player_character_count = nullptr;
    widgets::Label* lb_gold = nullptr;
    widgets::Label* lb_jewel = nullptr;
    widgets::Label* lb_mana_stone = nullptr;
    widgets::Label* lb_floor = nullptr;
    widgets::Label* lb_remain_time = nullptr;
    // Panels faded as one group by SetBaseUI; null entries are skipped.
    std::vector<widgets::Panel*> arr_panel_base_ui;
    engine::Object* obj_battle = nullptr;
    // Targets for drops outside the UI. ReturnDropObjectTarget uses them when is_ui is false and
    // takes the twsca_ icons otherwise.
    engine::Transform* t_target_drop_item_gold = nullptr;
    engine::Transform* t_target_drop_item_cash = nullptr;
    engine::Transform* t_target_drop_item_mana_stone = nullptr;
    widgets::TweenScale* twsca_gold = nullptr;
    widgets::TweenScale* twsca_jewel = nullptr;
    widgets::TweenScale* twsca_mana_stone = nullptr;
    // Indexed by the number a bottom button passes to OnClickBottomButton, so the order here must
    // match the buttons. Entries may be null.
    std::vector<UIPanelBase*> arr_UIPanelBase;
    engine::Object* obj_panel_sub = nullptr;
    // Index into arr_UIPanelBase, or -1 when no panel is open.
    int32_t now_opened_panel = -1;
    // Markers that blink together, without duplicates or nulls when added through AddNewNotify.
    // The pointers are not owned, so a marker must be removed before it is destroyed.
    std::vector<UINewObject*> list_new_notify;
    // Phase shared by all listed markers, which keeps them flashing in unison.
    bool is_toggle_state = false;
    engine::Object* obj_test_get_hero = nullptr;
    UINewObject* quest_UINewObject = nullptr;
    UINewObject* mission_UINewObject = nullptr;
    UINewObject* normal_gacha_UINewObject = nullptr;
    UINewObject* premium_gacha_UINewObject = nullptr;
    engine::ParticleSystem* ps_drag_to_locker = nullptr;
    widgets::Grid* grid_leftbottom_ui = nullptr;
    engine::Object* obj_premium_gacha = nullptr;
    UIBattleGage* com_UIBattleGage = nullptr;

    GameUIManager();

    int32_t Now_opened_panel() const { return now_opened_panel; }
    engine::Transform* T_target_drop_item_gold() const { return t_target_drop_item_gold; }
    engine::Transform* T_target_drop_item_cash() const { return t_target_drop_item_cash; }
    engine::Transform* T_target_drop_item_mana_stone() const { return t_target_drop_item_mana_stone; }

    // Display.
    void SetGoldUI(int32_t n);
    void SetCashUI(int32_t n);
    void SetManaStoneUI(int32_t n);
    void SetCharacterCountUI(int32_t now, int32_t max);
    void SetDefenceModeRemainTime(const std::string& text);
    void SetBaseUI(bool active);
    void SetBattleUI(bool active);
    void TwinGoldIcon();
    void TwinCashIcon();
    void TwinManaStoneIcon();
    // Returns a position, not a transform, so a caller following a moving target has to ask again.
    engine::Vector3 ReturnDropObjectTarget(bool is_ui, StatusDropItemType kind) const;
    void SetQuestNotify(bool on);
    void SetMissionNotify(bool on);
    void SetNormalGachaNotify(bool on);
    void SetPremiumGachaNotify(bool on);
    void CheckLeavingUI(bool is_leaving);
    void CheckCreatePlayerCharacter();
    void PreLoadPanelDatas();
    void OnPremiumGachaUI();
    void AddGageValue();
    float ReturnDamageRate() const;
    bool IsInPanel() const;

    // Blinking markers.
    void AddNewNotify(UINewObject* marker);
    // Leaves the marker's own look untouched; it only takes it out of the blinking group.
    void RemoveNewNotify(UINewObject* marker);
    void ResetNewNotify();
    void ToggleNewNotify();

    // Button handlers.
    void OnClickCreatePlayer();
    void OnClickAutoUpgrade();
    void OnClickSortPlayer();
    void OnClickEnterDungeon();
    void OnClickEnterBossDungeon();
    void OnClickArtifactGacha();
    void OnClickBottomButton(int32_t n);
    void OnClickBackButton();
    void OnClickExitToHome();
    void OnClickLocker();
    void OnDragOutLocker();

protected:
    void Awake() override;

private:
    // Does not cancel an earlier timer, so callers do that or check for one first.
    void StartBlink();
    static void Bounce(widgets::TweenScale* t);
};

}  // namespace Tavrin
