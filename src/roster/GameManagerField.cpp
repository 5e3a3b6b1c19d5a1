// The battle party, the field layout, the locker slots and storing a dragged hero.
#include <algorithm>

#include "battle/PlayerObject.h"
#include "engine/Particle.h"
#include "player/GameResourceManager.h"
#include "player/PlayerInfo.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/TavrinGameConstants.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/LockerPopup.h"
#include "ui/PopupManager.h"
#include "ui/RosterPopups.h"
#include "ui/UIAlerts.h"

namespace Tavrin {

using namespace roster;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

// A negative result puts a first. Kind outranks grade, so a special hero of grade 0 comes before a
// normal one of grade 30. Among equals, current party members lead, which keeps them from being
// swapped out for a hero that is no better.
int GameManager::SortByGrade(const PlayerObject* a, const PlayerObject* b) const {
    if (a->is_special != b->is_special) return a->is_special ? -1 : 1;
    if (a->grade != b->grade) return a->grade > b->grade ? -1 : 1;
    const auto inParty = [this](const PlayerObject* h) {
        return std::find(list_battle_PlayerObject.begin(), list_battle_PlayerObject.end(), h) !=
               list_battle_PlayerObject.end();
    };
    const bool pa = inParty(a), pb = inParty(b);
    if (pa != pb) return pa ? -1 : 1;
    return 0;
}

namespace {
// Works on a copy, so list_PlayerObject keeps its own order. The sort is stable, so heroes that
// compare as 0 stay in that order and do not change places between calls.
std::vector<PlayerObject*> Sorted(const GameManager& gm) {
    std::vector<PlayerObject*> copy = gm.list_PlayerObject;
    std::stable_sort(copy.begin(), copy.end(), [&gm](const PlayerObject* a, const PlayerObject* b) {
        return gm.SortByGrade(a, b) < 0;
    });
    return copy;
}
}  // namespace

void GameManager::SetPickedCharacter() {
    // The sort must come before the clear, because SortByGrade looks into the old party to settle
    // ties.
    const std::vector<PlayerObject*> sorted = Sorted(*this);
    list_battle_PlayerObject.clear();
    const size_t n = static_cast<size_t>(TavrinGameConstants::battle_player_character_count);
    // The first n heroes form the party and the rest are marked as not picked. With fewer than n
    // heroes, all of them are in.
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i < n) {
            list_battle_PlayerObject.push_back(sorted[i]);
            sorted[i]->SetPickedObject(true, sorted[i]->is_special);
        } else {
            sorted[i]->SetPickedObject(false, sorted[i]->is_special);
        }
    }
}

// Counts over the party as it stands, so it has to run after SetPickedCharacter to reflect a new
// one.
void GameManager::CheckSpecialCharacterCount() {
    special_hero_count =
        static_cast<int32_t>(std::count_if(list_battle_PlayerObject.begin(), list_battle_PlayerObject.end(),
                                           [](const PlayerObject* h) { return h->is_special; }));
}

// Fills rows from left to right, each new row at a lower z. If sort_hero_count were 5, place 7
// would be column 2 of row 1: two x steps from the start and one step down in z. The place must
// not be negative.
engine::Vector3 GameManager::ReturnSortPosition(int place) {
    const engine::Vector3 origin = TavrinGameConstants::v3_character_none_banner_position;
    const int per = TavrinGameConstants::sort_hero_count;
    return {origin.x + static_cast<float>(place % per) * TavrinGameConstants::sort_distance_x - 500.f, 0.f,
            origin.z - static_cast<float>(place / per) * TavrinGameConstants::sort_distance_y};
}

// Place 0 goes to the best hero by SortByGrade, so the grid shows the same ranking that fills the
// party.
void GameManager::SortCharacters() {
    const std::vector<PlayerObject*> sorted = Sorted(*this);
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i]->SetSortMoving(ReturnSortPosition(static_cast<int>(i)));
}

void GameManager::SortCharactersDirectely() {
    const std::vector<PlayerObject*> sorted = Sorted(*this);
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i]->SetSortDirectely(ReturnSortPosition(static_cast<int>(i)));
}

// Moves a hero from the field into the locker. True means it was stored and has left the field.
// With no room it offers an expansion instead and returns false, so even after a purchase the hero
// must be dragged again.
bool GameManager::DragCharacter(PlayerObject* hero) {
    if (!hero) return false;
    GameResourceManager* res = Resources();
    if (ReturnEmptySavedCharacterSlot() < 0 || (res && res->IsMaxSavableCharacterCount())) {
        const PlayerInfo* rec = Record();
        // The locker stops at 40 bought rows; past that there is nothing left to offer.
        if (rec && rec->open_locker_level >= kMaxLockerLevel) {
            CreateAlertTextObjectUI(StatusAlertType::Normal,
                                    FormatText(GameText(StatusGameTextType::MAX_LOCKER_COUNT), {""}));
            return false;
        }
        if (auto* pm = PopupManager::Instance(); pm && pm->HasPopup(StatusPopup::ConfirmPurchasePopup)) {
            ConfirmPurchaseInfo info;
            // The callback holds a bare this, so the manager has to outlive the open popup.
            info.ua_confirm = [this] { OnConfirmPurchaseLocker(); };
            info.e_StatusPriceType = StatusPriceType::Jewel;
            info.name_text = GameText(StatusGameTextType::INCREASE_LOCKER_COUNT);
            info.confirm_text = GameText(StatusGameTextType::MAX_LOCKER_COUNT,
                                         {GameText(StatusGameTextType::EXPANSION_LOCKER)});
            info.my_price = GameValueData().expansion_locker_price;
            pm->OpenPopup(StatusPopup::ConfirmPurchasePopup, info);
        }
        return false;
    }
    // This reads the hero's fields, so it comes before the object goes back to the pool. The id
    // and the special flag are kept; the grade is not.
    AddSaveCharacter(ReturnEmptySavedCharacterSlot(), hero->char_id, hero->is_special);
    std::erase(list_PlayerObject, hero);
    std::erase(list_battle_PlayerObject, hero);
    // Every grade list is swept, so the removal does not depend on the hero's current grade.
    for (auto& [g, heroes] : dic_grade_PlayerObject) {
        (void)g;
        std::erase(heroes, hero);
    }
    // Run after the removals, or the stored hero could be picked again. The next hero in the
    // ranking takes a freed party place.
    SetPickedCharacter();
    // Merge, sort and drag state is cleared before pooling, so that none of it clings to the
    // object when it is used again.
    hero->upgrade_target_PlayerObject.Reset();
    hero->is_upgrade_moving = hero->is_sort_moving = hero->is_upgrade_target = false;
    hero->SetClickStatus(false);
    hero->SetDragStatus(false);
    hero->PoolingObject();
    // Saving after the removal keeps the hero from being recorded both on the field and in the
    // locker.
    SaveCharacterData();
    if (res) res->SetPlayerCharacterCount(static_cast<int32_t>(list_PlayerObject.size()));
    if (auto* ui = GameUIManager::Instance(); ui && ui->ps_drag_to_locker) ui->ps_drag_to_locker->Play();
    return true;
}

// ---- locker slots: the record's lists, mirrored here ----

namespace {
void StoreSlots(GameManager& gm) {
    if (auto* p = Player()) p->SetSaveCharacter(gm.list_saved_char_id, gm.list_saved_char_is_special);
}
}  // namespace

// Id 0 means free, and the lowest free index wins: ids 7, 0, 0 give 1. A full or empty list gives
// -1, which AddSaveCharacter ignores.
int32_t GameManager::ReturnEmptySavedCharacterSlot() const {
    for (size_t i = 0; i < list_saved_char_id.size(); ++i)
        if (list_saved_char_id[i] == 0) return static_cast<int32_t>(i);
    return -1;
}

// Overwrites the slot without looking at what it holds, so callers should pass a free one.
void GameManager::AddSaveCharacter(int32_t slot, int32_t p_char_id, bool special) {
    if (slot < 0 || static_cast<size_t>(slot) >= list_saved_char_id.size()) return;
    list_saved_char_id[static_cast<size_t>(slot)] = p_char_id;
    list_saved_char_is_special[static_cast<size_t>(slot)] = special;
    StoreSlots(*this);
}

// Zeroes the slot instead of erasing it, so the other slots keep their indexes.
void GameManager::RemoveSavedCharacter(int32_t slot, bool) {
    if (slot < 0 || static_cast<size_t>(slot) >= list_saved_char_id.size()) return;
    list_saved_char_id[static_cast<size_t>(slot)] = 0;
    list_saved_char_is_special[static_cast<size_t>(slot)] = false;
    StoreSlots(*this);
}

void GameManager::AddSavedCharacterSize() {
    if (list_saved_char_id.size() >= static_cast<size_t>(kMaxLockerSlots)) return;
    // One purchase adds a row of five slots. The flags are resized from the id list's new length,
    // so this order matters: 10 ids become 15, then the flags become 15.
    list_saved_char_id.resize(list_saved_char_id.size() + 5, 0);
    list_saved_char_is_special.resize(list_saved_char_id.size(), false);
    StoreSlots(*this);
}

// Loads the slots from the record. The flag list is padded or cut to the id list's length, so one
// index is valid in both. Without a record the current slots stay.
void GameManager::SetSavedCharacterSize() {
    const PlayerInfo* rec = Record();
    if (!rec) return;
    list_saved_char_id = rec->list_saved_character_id;
    list_saved_char_is_special = rec->list_saved_character_is_special;
    list_saved_char_is_special.resize(list_saved_char_id.size(), false);
}

void GameManager::OnConfirmPurchaseLocker() {
    const PlayerInfo* rec = Record();
    // The cap is tested again before paying, since this runs later than the drag that opened the
    // popup.
    if (rec && rec->open_locker_level >= kMaxLockerLevel) return;
    // The confirmation has checked the jewels; the expansion is paid here, once.
    if (auto* res = Resources()) res->AddCash(-GameValueData().expansion_locker_price);
    AddSavedCharacterSize();
    if (auto* p = Player()) p->AddOpenLockerLevel();
    if (auto* pm = PopupManager::Instance())
        if (auto* locker = dynamic_cast<LockerPopup*>(pm->ReturnPopupBase(StatusPopup::LockerPopup));
            locker && locker->IsShown())
            locker->CheckPopup();
}

}  // namespace Tavrin
