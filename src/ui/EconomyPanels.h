/*
 * Declares panels that own the opening sequence, row components that show one table entry each,
 * and popups that take their data before being shown. A list panel builds its rows once through
 * MakeRows and later goes through RefreshRows, so both hooks must leave the rows in a matching
 * state. Hero and shop rows also point back to their panel, while artifact rows do not. Component
 * and table pointers start null and need assigning before use.
 */
#pragma once
// The spending panels of the home HUD: hero level upgrades (normal and special), equipment,
// artifacts and the shop, each a list of rows built on the first opening and refreshed on every
// later one; the artifact draw, the drawn-artifact announcement and the mail box.
#include <cstdint>
#include <string>
#include <vector>

#include "player/PurchaseInfo.h"
#include "tables/TableEnums.h"
#include "ui/NGUIExtensions.h"
#include "ui/UIPanels.h"
#include "ui/UIPopupBase.h"

namespace widgets {
// Only pointers to these types appear below, so declarations are enough here; a source file that
// dereferences one must include its full definition.
class Grid;
class Label;
class ScrollView;
class UISprite;
}  // namespace widgets

namespace Tavrin {

class ArtifactInfo;
class ArtifactNameInfo;
class CharacterResourceInfo;
class CharacterTable;
class SpecialCharacterTable;
class ShopInfo;

// A panel whose rows come from a template: made on the first opening, refreshed afterwards.
class UIListPanelBase : public UIPanelBase {
public:
    widgets::Grid* grid = nullptr;               // scene
    widgets::ScrollView* scroll_view = nullptr;  // scene
    // Kept per panel object, so a newly created panel starts again from the first-opening case.
    bool is_inited = false;
    void OnOpenPanel() override;
    // Refreshes the rows in place (after a purchase, a language change).
    virtual void RefreshRows() = 0;

protected:
    // Protected and pure virtual: outside code can ask for a refresh but not a second build, and a
    // derived list stays abstract until it defines both hooks.
    virtual void MakeRows() = 0;
};

// One button's state as a player sees it.
struct ButtonState {
    bool shown = false;
    bool clickable = false;
};
// Returns a snapshot by value, so ask again after the button changes. Leaving out covered means
// nothing is taken to lie over the button.
ButtonState StateOf(const ZuvFramework::NGUI::NGUIButtonExtension* b, bool covered = false);

// ---- hero level upgrades ----

class Panel_HeroUpgrade;
// Declared ahead because rows and panels refer to each other: the row holds a panel pointer and
// the panel holds a vector of rows.
class Panel_SpecialHeroUpgrade;

class UIHeroPanel : public engine::Component {
public:
    widgets::UISprite* ex_ui2ds_character = nullptr;
    widgets::Label* lb_name = nullptr;
    widgets::Label* lb_level = nullptr;
    widgets::Label* lb_status_name = nullptr;
    widgets::Label* lb_status_0_amount = nullptr;
    widgets::Label* lb_price = nullptr;
    widgets::Label* lb_max = nullptr;
    widgets::Label* lb_transcendence_price = nullptr;
    engine::Object* obj_closed = nullptr;
    widgets::UISprite* spr_back = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_upgrade = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_transcendence_upgrade = nullptr;
    // Evolution: shown at max level while the grade waits for it.
    ZuvFramework::NGUI::NGUIButtonExtension* btn_evolve = nullptr;
    Panel_HeroUpgrade* com_Panel_HeroUpgrade = nullptr;
    // The table rows are const through these pointers, so a player's progress cannot be written
    // into them from here.
    const CharacterResourceInfo* my_CharacterResourceInfo = nullptr;
    const CharacterTable* my_CharacterTable = nullptr;
    int32_t my_idx = 0;
    int32_t char_id = 0;
    // A float holds every whole number only up to 16,777,216; beyond that the spacing is 2, so
    // 16,777,217 is stored as 16,777,216. Keep this in mind when comparing or displaying large
    // prices.
    float now_price = 0;
    float now_transcendence_price = 0;
    bool is_max_level = false;
    bool is_transcendence_max_level = false;
    bool is_upgraded = false;
    bool is_upgradable = false;
    bool is_inited = false;

    void SetUp(Panel_HeroUpgrade* owner, int32_t grade);
    void CheckCharacterStatus();
    void CheckStatus();
    void OnClickUpgradeButton();
    void OnClickTranscendenceUpgradeButton();
    void OnClickEvolveButton();
    bool IsLocked() const;
    // The preview lines as shown (without colour codes), for the driver.
    std::string PreviewText() const;
};

// Shares no row base with UIHeroPanel beyond the engine component, so a change to the common level
// and transcendence display has to be made in both classes. This one has no evolve button and
// keeps its two levels as fields.
class UISpecialHeroPanel : public engine::Component {
public:
    widgets::UISprite* ex_ui2ds_character = nullptr;
    widgets::Label* lb_name = nullptr;
    widgets::Label* lb_level = nullptr;
    widgets::Label* lb_status_name = nullptr;
    widgets::Label* lb_status_0_amount = nullptr;
    widgets::Label* lb_price = nullptr;
    widgets::Label* lb_max = nullptr;
    widgets::Label* lb_transcendence_price = nullptr;
    engine::Object* com_NGUISpriteExtension = nullptr;  // the lock overlay
    widgets::UISprite* spr_back = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_upgrade = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_transcendence_upgrade = nullptr;
    Panel_SpecialHeroUpgrade* com_Panel_SpecialHeroUpgrade = nullptr;
    const CharacterResourceInfo* my_CharacterResourceInfo = nullptr;
    const SpecialCharacterTable* my_SpecialCharacterTable = nullptr;
    int32_t my_idx = 0;
    int32_t now_level = 0;
    int32_t now_transcendence_level = 0;
    float now_price = 0;
    float now_transcendence_price = 0;
    bool is_max_level = false;
    bool is_transcendence_max_level = false;
    bool is_inited = false;

    void SetUp(Panel_SpecialHeroUpgrade* owner, int32_t grade);
    void CheckStatus();
    void OnClickUpgradeButton();
    void OnClickTranscendenceUpgradeButton();
    bool IsLocked() const;
    std::string PreviewText() const;
};

class Panel_HeroUpgrade : public UIListPanelBase {
public:
    std::vector<UIHeroPanel*> list_UIHeroPanel;
    // The hero panels override the opening as well as the row hooks, so a change to the base
    // opening reaches them only as far as this override calls it.
    void OnOpenPanel() override;
    void RefreshRows() override;

protected:
    void MakeRows() override;
};

class Panel_SpecialHeroUpgrade : public UIListPanelBase {
public:
    std::vector<UISpecialHeroPanel*> list_UISpecialHeroPanel;
    void OnOpenPanel() override;
    void RefreshRows() override;

protected:
    void MakeRows() override;
};

// ---- equipment and artifacts ----

class UIArtifactPanel : public engine::Component {
public:
    widgets::UISprite* spr_item = nullptr;
    widgets::UISprite* spr_price_icon = nullptr;
    widgets::Label* lb_level = nullptr;
    widgets::Label* lb_name = nullptr;
    widgets::Label* lb_description = nullptr;
    widgets::Label* lb_status = nullptr;
    widgets::Label* lb_price = nullptr;
    engine::Object* obj_upgradable = nullptr;  // the price and button group
    engine::Object* obj_max_level = nullptr;
    engine::Object* obj_front_cover = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_upgrade = nullptr;
    const ArtifactInfo* my_ArtifactInfo = nullptr;
    const ArtifactNameInfo* my_ArtifactNameInfo = nullptr;
    int32_t my_idx = 0;
    int32_t now_level = 0;
    // An int32_t, unlike the float prices of the hero rows, so whole numbers stay exact up to
    // 2,147,483,647.
    int32_t now_price = 0;
    bool is_max_level = false;
    bool is_inited = false;

    // Receives only an index and no owner, so the row has no panel field to refresh its neighbours
    // through.
    void SetUp(int32_t index);
    void OnClickUpgradeButton();
    bool IsAffordable() const;
};

// Implements both row hooks once for equipment and artifacts; the item type is what tells the two
// panels apart.
class Panel_ArtifactList : public UIListPanelBase {
public:
    StatusArtifactItemType e_item_type = StatusArtifactItemType::Artifact;  // scene
    std::vector<UIArtifactPanel*> list_UIArtifactPanel;
    void RefreshRows() override;

protected:
    void MakeRows() override;
};

class Panel_Equipment : public Panel_ArtifactList {
public:
    // The constructor body runs after the base initialiser: e_item_type is first Artifact, then
    // becomes Item. A value assigned from the scene after construction replaces it.
    Panel_Equipment() { e_item_type = StatusArtifactItemType::Item; }
};

class Panel_Artifact : public Panel_ArtifactList {
public:
    Panel_Artifact() { e_item_type = StatusArtifactItemType::Artifact; }
};

class ArtifactGachaPopup : public ZuvFramework::UI::UIPopupBaseWith<PurchaseInfo> {
public:
    // Held by value, which requires the full PurchaseInfo definition and keeps this copy
    // independent of the caller's object.
    PurchaseInfo my_PurchaseInfo;
    widgets::Label* lb_price = nullptr;
    widgets::UISprite* spr_price = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_confirm = nullptr;

    void SetPopup(PurchaseInfo info) override;
    void OnOpenPopup() override;
    void OnClickConfirm();
};

// The payload is a pointer, not a copy, so the table row must stay alive for as long as the popup
// uses it.
class GetArtifactAtFirstPopup : public ZuvFramework::UI::UIPopupBaseWith<const ArtifactInfo*> {
public:
    std::vector<widgets::UISprite*> arr_spr_artifact;
    widgets::Label* lb_name = nullptr;
    const ArtifactInfo* my_ArtifactInfo = nullptr;
    bool is_end_tween = false;

    GetArtifactAtFirstPopup();
    void SetPopup(const ArtifactInfo* row) override;
    void OnOpenPopup() override;
    // Only ever turns the flag on, so a reused popup needs it set back to false before the next
    // animation for the flag to describe that run.
    void OnAnimEnd() { is_end_tween = true; }
    void OnClickBackGround();
};

// ---- shop and mail box ----

class Panel_Shop;

class UIShopPanel : public engine::Component {
public:
    int32_t my_idx = 0;
    Panel_Shop* com_Panel_Shop = nullptr;
    const ShopInfo* my_ShopInfo = nullptr;
    widgets::UISprite* uispr_shop_icon = nullptr;
    widgets::UISprite* uispr_price_icon = nullptr;
    widgets::Label* lb_purchase_item = nullptr;
    widgets::Label* lb_purchase_bonus = nullptr;
    widgets::Label* lb_price = nullptr;
    widgets::Label* lb_purchase = nullptr;
    ZuvFramework::NGUI::NGUIButtonExtension* btn_purchase = nullptr;
    int32_t shop_amount_value = 100;

    void SetUp(Panel_Shop* tab, int32_t row);
    void CheckStatus();
    void OnClickUpgrade();
    // Takes no arguments, so it depends on what the row already holds; SetUp has to come first.
    void ConfirmPurchase();
};

// Adds only the two row hooks and inherits the opening from UIListPanelBase, so changes there
// apply here directly.
class Panel_Shop : public UIListPanelBase {
public:
    std::vector<UIShopPanel*> list_UIShopPanel;
    void RefreshRows() override;

protected:
    void MakeRows() override;
};

class UIGiftPanel : public engine::Component {
public:
    ZuvFramework::NGUI::NGUIButtonExtension* btn_reward = nullptr;
    void OnClickGetReward();
};

// Uses the plain popup base because it receives no payload; what it shows has to be worked out
// when it opens.
class MailBoxPopup : public ZuvFramework::UI::UIPopupBase {
public:
    engine::Object* obj_gift_first_play = nullptr;
    engine::Object* obj_empty = nullptr;
    void OnOpenPopup() override;
};

}  // namespace Tavrin
