#pragma once
// The locker popup: rows of five slots, the first open, more bought with jewels; a tap on a filled
// slot brings its hero back to the field.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIPopupBase.h"

namespace widgets {
class Grid;
class Label;
class ScrollView;
class UISprite;
}  // namespace widgets

namespace Tavrin {

class LockerPopup;

class UILockerPanel : public engine::Component {
public:
    LockerPopup* com_LockerPopup = nullptr;
    widgets::UISprite* ex2ds_character = nullptr;  // scene
    widgets::Label* lb_name = nullptr;             // scene
    int32_t my_idx = 0;
    int32_t my_char_id = 0;
    std::string res_name;
    std::string character_name;
    bool is_saved = false;
    bool my_is_special = false;

    void SetUp(LockerPopup* popup, int32_t slot, bool saved, int32_t char_id, bool special);
    void CheckStatus(bool saved, int32_t char_id, bool special);
    void OnClick();
};

class UILockerContainer : public engine::Component {
public:
    engine::Object* obj_locked_panel = nullptr;  // scene
    std::vector<UILockerPanel*> list_UILockerPanel;
    int32_t my_idx = 0;
    bool is_closed = false;
    LockerPopup* com_LockerPopup = nullptr;

    void SetUp(int32_t row, LockerPopup* popup, const std::vector<int32_t>& ids,
               const std::vector<bool>& specials);
    void CheckLockStatus();
    void CheckCharacter(const std::vector<int32_t>& ids, const std::vector<bool>& specials);
    void OnClickLockerLevel();
    void OnConfirmPurchaseLocker();
};

class LockerPopup : public ZuvFramework::UI::EscapableMixin<ZuvFramework::UI::UIPopupBase> {
public:
    static constexpr int kRows = 40;
    widgets::Grid* grid_UILockerContainer = nullptr;  // scene
    widgets::ScrollView* scroll_view = nullptr;       // scene
    std::vector<UILockerContainer*> list_UILockerContainer;
    bool is_created = false;

    void OnOpenPopup() override;
    void CheckPopup();
    // The tutorial holds the list still while it points at a slot.
    void SetScrollEnabled(bool on);

private:
    void IdsOfRow(int32_t row, std::vector<int32_t>& ids, std::vector<bool>& specials) const;
};

}  // namespace Tavrin
