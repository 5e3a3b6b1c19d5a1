/*
 * Shows the stored heroes as rows of five slots and lets the player take one back or buy more
 * rows. GameManager holds the stored ids and special flags in two parallel lists; the popup cuts
 * them into rows with IdsOfRow, and each row passes them on to its slots. Slots and rows keep only
 * a copy for display, so after a change to the lists CheckPopup has to run to bring them up to
 * date. The rows are built at the first opening and reused afterwards.
 */
#include "ui/LockerPopup.h"

#include "player/GameResourceManager.h"
#include "player/PlayerInfo.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVCharacterNameTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/RosterPopups.h"
#include "ui/TutorialPopup.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Widget.h"

namespace Tavrin {

using namespace roster;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

// ---- one slot ----

void UILockerPanel::SetUp(LockerPopup* popup, int32_t slot, bool saved, int32_t char_id, bool special) {
    // The back pointer lets a tapped slot refresh the whole popup, and my_idx is the position in
    // GameManager's stored lists, counted over all rows.
    com_LockerPopup = popup;
    my_idx = slot;
    gameObject()->name = "LockerSlot_" + std::to_string(slot);
    CheckStatus(saved, char_id, special);
}

// Rewrites the slot from the given values and may be called repeatedly. A missing table gives an
// empty name, and a missing sprite manager gives a null sprite, instead of stopping the refresh.
void UILockerPanel::CheckStatus(bool saved, int32_t char_id, bool special) {
    is_saved = saved;
    my_is_special = special;
    if (saved) {
        my_char_id = char_id;
        auto* res = CSVCharacterResourcesTable::Instance();
        res_name = res ? res->ReturnResNameByID(char_id) : std::string();
        auto* names = CSVCharacterNameTable::Instance();
        character_name = names ? names->ReturnCharacterOnlyName(char_id) : std::string();
        if (lb_name) lb_name->SetText(character_name);
        if (ex2ds_character) {
            auto* cat = CharacterSpriteManager::Instance();
            ex2ds_character->SetSprite(cat ? cat->ReturnUICharacter(res_name) : nullptr);
            ex2ds_character->gameObject()->SetActive(true);
        }
    } else {
        // Zero marks an empty slot; OnClick tests for it as well as for is_saved.
        my_char_id = 0;
        if (lb_name) lb_name->SetText(GameText(StatusGameTextType::EMPTY));
        if (ex2ds_character) {
            ex2ds_character->SetSprite(nullptr);
            ex2ds_character->gameObject()->SetActive(false);
        }
    }
}

// Takes the stored hero out: works out its grade, has GameManager create it, removes the stored
// entry, then refreshes the popup. A full roster leads to a popup instead, and an empty slot does
// nothing.
void UILockerPanel::OnClick() {
    GameManager* gm = GameManager::Instance();
    GameResourceManager* res = Resources();
    if (!gm) return;
    auto* pm = PopupManager::Instance();
    if (res && res->IsMaxCount()) {
        is_saved = false;
        if (pm && pm->HasPopup(StatusPopup::ConfirmMaxCharacterPopup))
            pm->OpenPopup(StatusPopup::ConfirmMaxCharacterPopup);
        return;
    }
    if (!is_saved || my_char_id == 0) return;
    // Cleared before the work starts, so another tap cannot take the same hero out again until
    // CheckStatus fills the slot anew.
    is_saved = false;
    int32_t grade = 0;
    if (my_is_special) {
        // The grade is the table ID less one, so ID 5 gives grade 4. Special heroes are looked up
        // in their own table.
        if (auto* sp = CSVSpecialCharacterTable::Instance()) grade = sp->ReturnIDByCharID(my_char_id) - 1;
    } else if (auto* ct = CSVCharacterTable::Instance()) {
        grade = ct->ReturnIDByCharID(my_char_id) - 1;
    }
    // Null outside the tutorial, so the tests on tut below also cover normal play.
    TutorialPopup* tut = gm->is_tutorial ? gm->com_TutorialPopup : nullptr;
    // The tutorial brings its stored hero back to the middle of the field, where the pointer waits.
    const bool atOrigin = tut && (tut->e_StatusTutorialPhase == StatusTutorialPhase::DragToLocker ||
                                  tut->e_StatusTutorialPhase == StatusTutorialPhase::PopupLocker);
    // The max keeps the grade from going negative when the lookup returns 0, which would give -1.
    gm->CreatePlayer(std::max(0, grade), my_char_id, my_is_special, true, false, atOrigin,
                     engine::Vector3::zero());
    // Must come before CheckPopup, which reads the stored lists again; in the other order the slot
    // would still show the hero just taken out.
    gm->RemoveSavedCharacter(my_idx, my_is_special);
    // A place may have been waited for by the creation countdown, so it is given the chance to
    // resume.
    if (auto* ui = GameUIManager::Instance()) ui->CheckCreatePlayerCharacter();
    if (com_LockerPopup) com_LockerPopup->CheckPopup();
    if (tut && tut->e_StatusTutorialPhase == StatusTutorialPhase::PopupLocker) tut->EndPopupLocker();
}

// ---- one row ----

void UILockerContainer::SetUp(int32_t row, LockerPopup* popup, const std::vector<int32_t>& ids,
                              const std::vector<bool>& specials) {
    my_idx = row;
    com_LockerPopup = popup;
    // Slots are numbered through all rows: row 2, position 3 is 2 * 5 + 3 = 13. Positions past the
    // end of ids or specials are treated as empty and not special. The factor 5 has to agree with
    // IdsOfRow and with the number of panels in a row.
    for (size_t j = 0; j < list_UILockerPanel.size(); ++j)
        if (UILockerPanel* p = list_UILockerPanel[j])
            p->SetUp(popup, row * 5 + static_cast<int32_t>(j), j < ids.size() && ids[j] != 0,
                     j < ids.size() ? ids[j] : 0, j < specials.size() && specials[j]);
    CheckLockStatus();
}

// Rows up to and including the opened level are usable: at level 2, rows 0, 1 and 2 are open and
// row 3 is closed. Without a player record the level counts as 0, so only the first row is open.
void UILockerContainer::CheckLockStatus() {
    const PlayerInfo* rec = Record();
    is_closed = (rec ? rec->open_locker_level : 0) < my_idx;
    if (obj_locked_panel) obj_locked_panel->SetActive(is_closed);
}

// Refreshes contents and lock but not the slot numbers, so SetUp must have run first.
void UILockerContainer::CheckCharacter(const std::vector<int32_t>& ids, const std::vector<bool>& specials) {
    for (size_t j = 0; j < list_UILockerPanel.size(); ++j)
        if (UILockerPanel* p = list_UILockerPanel[j])
            p->CheckStatus(j < ids.size() && ids[j] != 0, j < ids.size() ? ids[j] : 0,
                           j < specials.size() && specials[j]);
    CheckLockStatus();
}

// Offers the expansion for sale and changes nothing itself; the purchase goes on in
// OnConfirmPurchaseLocker once confirmed. At the highest level the tap is ignored.
void UILockerContainer::OnClickLockerLevel() {
    const PlayerInfo* rec = Record();
    if (rec && rec->open_locker_level >= kMaxLockerLevel) return;
    auto* pm = PopupManager::Instance();
    if (!pm || !pm->HasPopup(StatusPopup::ConfirmPurchasePopup)) return;
    ConfirmPurchaseInfo info;
    // The callback holds this row, which therefore has to exist for as long as the purchase popup
    // may call it.
    info.ua_confirm = [this] { OnConfirmPurchaseLocker(); };
    info.e_StatusPriceType = StatusPriceType::Jewel;
    info.name_text = GameText(StatusGameTextType::INCREASE_LOCKER_COUNT);
    info.confirm_text = GameText(StatusGameTextType::EXPANSION_LOCKER);
    info.my_price = GameValueData().expansion_locker_price;
    pm->OpenPopup(StatusPopup::ConfirmPurchasePopup, info);
}

void UILockerContainer::OnConfirmPurchaseLocker() {
    if (GameManager* gm = GameManager::Instance()) gm->OnConfirmPurchaseLocker();
    // The opened level is shared by all rows, so the whole popup is refreshed and not just the row
    // that was tapped.
    if (com_LockerPopup) com_LockerPopup->CheckPopup();
}

// ---- the popup ----

void LockerPopup::IdsOfRow(int32_t row, std::vector<int32_t>& ids, std::vector<bool>& specials) const {
    // Both vectors always come back with five entries, zero and false where nothing is stored,
    // even when GameManager is absent.
    ids.assign(5, 0);
    specials.assign(5, false);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    for (int j = 0; j < 5; ++j) {
        // Row 1, position 2 reads entry 7. Each list is checked against its own size, so a shorter
        // flag list leaves the rest as not special.
        const size_t slot = static_cast<size_t>(row) * 5 + static_cast<size_t>(j);
        if (slot < gm->list_saved_char_id.size()) ids[static_cast<size_t>(j)] = gm->list_saved_char_id[slot];
        if (slot < gm->list_saved_char_is_special.size())
            specials[static_cast<size_t>(j)] = gm->list_saved_char_is_special[slot];
    }
}

void LockerPopup::OnOpenPopup() {
    EscapableMixin<UIPopupBase>::OnOpenPopup();
    // The rows are made only once. SetUp fills them with current data, so this branch returns
    // without CheckPopup; later openings only refresh.
    if (!is_created) {
        is_created = true;
        auto* prefabs = GamePrefabManager::Instance();
        for (int r = 0; prefabs && grid_UILockerContainer && r < kRows; ++r) {
            UILockerContainer* row = prefabs->ReturnUILockerContainer(grid_UILockerContainer->transform());
            // Stops at the first row that cannot be made, so the rows in the list stay numbered
            // without gaps.
            if (!row) break;
            // The leading zero keeps the names in numeric order when sorted as text, as with
            // Row_09 before Row_10.
            row->gameObject()->name = "Row_" + std::string(r < 10 ? "0" : "") + std::to_string(r);
            std::vector<int32_t> ids;
            std::vector<bool> specials;
            IdsOfRow(r, ids, specials);
            row->SetUp(r, this, ids, specials);
            list_UILockerContainer.push_back(row);
        }
        if (grid_UILockerContainer) grid_UILockerContainer->Reposition();
        return;
    }
    CheckPopup();
}

// Reads the stored lists afresh for each row, using the row number set by SetUp. Before the first
// opening there are no rows and the call does nothing.
void LockerPopup::CheckPopup() {
    for (UILockerContainer* row : list_UILockerContainer) {
        std::vector<int32_t> ids;
        std::vector<bool> specials;
        IdsOfRow(row->my_idx, ids, specials);
        row->CheckCharacter(ids, specials);
    }
}

// Lets other code hold the list still; the setting stays until the next call, as opening the popup
// here does not reset it.
void LockerPopup::SetScrollEnabled(bool on) {
    if (scroll_view) scroll_view->SetEnabled(on);
}

}  // namespace Tavrin
