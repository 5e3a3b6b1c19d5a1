/*
 * Drives the upgrade, artifact, shop and gift screens, where the player spends or receives
 * currency. UIListPanelBase builds a panel's rows on first opening and refreshes them later; rows
 * read the player record and tables to fill labels and enable buttons. A purchase click reads
 * level and price again, checks them, pays, raises the level and then refreshes the sibling rows,
 * because the shared balance has changed. An artifact draw pays in one popup and grants in the
 * next. Shop and gift payouts go through the game manager's CreateDropItemUI.
 */
#include "ui/EconomyPanels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/DropItemObject.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "roster/GameManager.h"
#include "roster/HeroStats.h"
#include "roster/RosterCommon.h"
#include "tables/CSVArtifactNameTable.h"
#include "tables/CSVArtifactTable.h"
#include "tables/CSVCharacterNameTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVShopTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/TavrinGameConstants.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/RosterPopups.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Widget.h"

namespace Tavrin {

using namespace roster;
using C = TavrinGameConstants;
using T = StatusGameTextType;
using ZuvFramework::NGUI::NGUIButtonExtension;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {

// Stored hero levels start at 0 and are shown one higher: 98 reads "Lv.99" and can still be
// raised, 99 reads "Max".
constexpr int32_t kMaxHeroLevel = 98;  // a level value above this is the maximum (shown "Max")

// An index outside the list reads as 0, so a record shorter than the hero table shows its extra
// heroes as level 0 and never gained.
int32_t At(const std::vector<int32_t>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : 0;
}

void Show(engine::Object* o, bool on) {
    // Compares the object's own flag, not that of its parents, and skips the call when nothing
    // would change, so a refresh does not toggle objects needlessly.
    if (o && o->activeSelf() != on) o->SetActive(on);
}
void Show(engine::Component* c, bool on) {
    if (c) Show(c->gameObject(), on);
}
// Switches just the button's collider; whether the button is visible is left to Show.
void Accept(NGUIButtonExtension* b, bool on) {
    if (b) b->SetButtonCollider(on);
}
void SetText(widgets::Label* l, const std::string& t) {
    if (l) l->SetText(t);
}

// A float in its short text form: up to two decimals, trailing zeros dropped.
std::string FloatText(float v) {
    // The fixed two decimals guarantee a dot, which stops the zero stripping: 100.00 becomes
    // "100." and then "100", and 0.30 becomes "0.3". Without the dot, 100 would shrink to "1".
    std::string s = fmt::format("{:.2f}", v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Null when either the resource row or the sprite catalogue is missing; callers pass that null on
// to SetSprite.
const engine::Sprite* Portrait(const CharacterResourceInfo* r) {
    auto* cat = CharacterSpriteManager::Instance();
    return r && cat ? cat->ReturnUICharacter(r->res_name) : nullptr;
}

const CharacterResourceInfo* ResourceOf(int32_t char_id) {
    auto* res = CSVCharacterResourcesTable::Instance();
    return res ? res->ReturnCharacterResourceInfoByCharID(char_id) : nullptr;
}

std::string FullName(int32_t char_id) {
    auto* names = CSVCharacterNameTable::Instance();
    return names ? names->ReturnCharacterFullName(char_id) : std::string();
}

// Three preview lines: now -> next, or "Max" once both maxima are reached.
std::string Preview(const HeroStats& now, const HeroStats& next, bool at_max, bool whole) {
    // Whole mode cuts the fraction off and does not round, so 12.9 reads 12; otherwise up to two
    // decimals are kept.
    auto text = [whole](float v) {
        return whole ? std::to_string(static_cast<int64_t>(std::trunc(v))) : FloatText(v);
    };
    // A healer's attack figure is turned into the amount healed, on both sides of the arrow, so
    // the two numbers stay comparable.
    const float a0 = now.is_healer ? ReturnHealerRecovery(now.attack) : now.attack;
    const float a1 = next.is_healer ? ReturnHealerRecovery(next.attack) : next.attack;
    std::string out;
    for (auto [v0, v1] : {std::pair{a0, a1}, {now.health, next.health}})
        out += FormatText(C::format_upgrade_hero_status, {text(v0), at_max ? C::format_max : text(v1)});
    // An interval of about a second would read "1 -> 1" as a whole number; it keeps its decimals.
    out += FormatText(C::format_upgrade_hero_status,
                      {FloatText(now.attack_speed), at_max ? C::format_max : FloatText(next.attack_speed)});
    return out;
}

// Plain text of a label (colour codes removed), for the driver.
std::string Plain(const widgets::Label* l) {
    if (!l) return {};
    std::string s = l->text(), out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '[') {
            size_t e = s.find(']', i);
            // Tags are told by their length alone: in "[ff3300]" the closing bracket is 7 places
            // on, in "[-]" it is 2. Brackets at other distances, or never closed, stay in the
            // text.
            if (e != std::string::npos && (e - i == 7 || e - i == 2)) {
                i = e;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Returns void so that click handlers can write `return Refused()` and leave in one step.
void Refused() {
    PlaySound(SoundType::ButtonCancel);
}

}  // namespace

ButtonState StateOf(const NGUIButtonExtension* b, bool covered) {
    ButtonState s;
    if (!b) return s;
    s.shown = b->gameObject()->activeInHierarchy();
    // The button's own state is not enough: it must also be visible through all its parents and,
    // by the caller's word, not covered by something else.
    s.clickable = s.shown && !covered && b->isEnabled();
    return s;
}

void UIListPanelBase::OnOpenPanel() {
    // The first opening lays out the grid and scrolls to the start. Later ones only refresh the
    // rows, so the player's scroll position is kept.
    if (!is_inited) {
        is_inited = true;
        MakeRows();
        if (grid) grid->Reposition();
        if (scroll_view) scroll_view->ResetPosition();
        return;
    }
    RefreshRows();
}

// ---- normal hero rows ----

void UIHeroPanel::SetUp(Panel_HeroUpgrade* owner, int32_t grade) {
    // The grade is fixed by the first call. Later calls ignore both arguments and only bring the
    // display up to date, which is how RefreshRows uses it.
    if (!is_inited) {
        is_inited = true;
        com_Panel_HeroUpgrade = owner;
        my_idx = grade;
        gameObject()->name = "HeroRow_" + std::to_string(grade);
    }
    // This has to run first: CheckStatus gives up without my_CharacterTable and takes the name and
    // the healer test from what is found here.
    CheckCharacterStatus();
    CheckStatus();
}

// Taken again on every refresh, so an evolved grade shows its new face and colour at once.
void UIHeroPanel::CheckCharacterStatus() {
    auto* chars = CSVCharacterTable::Instance();
    const PlayerInfo* r = Record();
    if (!chars || !r) return;
    my_CharacterTable = chars->ReturnNormalCharacter(my_idx);
    if (!my_CharacterTable) return;
    char_id = my_CharacterTable->char_id;
    my_CharacterResourceInfo = ResourceOf(char_id);
    // A non-zero entry marks the grade as evolved, and the row's back turns from white to gold.
    is_upgraded = At(r->list_player_upgraded_level_info, my_idx) != 0;
    if (spr_back)
        spr_back->color = is_upgraded ? engine::Color{1, 0.8235294f, 0.29411766f, 1} : engine::Color::white();
    if (ex_ui2ds_character) ex_ui2ds_character->SetSprite(Portrait(my_CharacterResourceInfo));
}

// Without a player record the row counts as locked, so no purchase can be made from it.
bool UIHeroPanel::IsLocked() const {
    const PlayerInfo* r = Record();
    return !r || At(r->list_player_gain_count, my_idx) == 0;
}

// Rebuilds the whole row from the record and the tables. The click handlers do not rely on the
// flags kept here; they read the levels again.
void UIHeroPanel::CheckStatus() {
    const PlayerInfo* r = Record();
    const GameResourceManager* res = Resources();
    auto* chars = CSVCharacterTable::Instance();
    if (!r || !res || !chars || !my_CharacterTable) return;
    const int32_t v = At(r->list_player_level_info, my_idx);
    const int32_t w = At(r->list_player_transcendence_level_info, my_idx);
    const auto& rows = chars->List_CharacterTable();
    // The kind is read from the table's list at this grade, with a bound check because the list
    // may be shorter than the index.
    const bool upgradable_kind = my_idx < static_cast<int32_t>(rows.size()) &&
                                 rows[static_cast<size_t>(my_idx)].e_StatusPlayerCharacterType ==
                                     StatusPlayerCharacterType::Upgradable;
    is_max_level = v > kMaxHeroLevel;
    is_transcendence_max_level = w > kMaxHeroLevel;
    is_upgraded = At(r->list_player_upgraded_level_info, my_idx) != 0;
    is_upgradable = is_max_level && upgradable_kind && !is_upgraded;
    // True from level 0 on for a grade that can evolve and has not. It blocks transcendence even
    // at the maximum level, so evolution has to come first.
    const bool waiting_for_evolution = upgradable_kind && !is_upgraded;

    SetText(lb_level, FormatText("Lv.{0}", {is_max_level ? C::format_max : std::to_string(v + 1)}));
    // The bracketed codes are label colours: the name in black, the transcendence level in
    // orange-red. The number is shown as stored, without the added one that the hero level gets.
    SetText(lb_name, FormatText("[000000]{0}[-] [ff3300]+{1}[-]", {FullName(char_id), std::to_string(w)}));
    const bool healer =
        my_CharacterResourceInfo && my_CharacterResourceInfo->e_StatusJob == StatusJob::Healer;
    SetText(lb_status_name,
            FormatText("{0}\n{1}\n{2}", {GameText(healer ? T::RECOVERY : T::ATTACK), GameText(T::HEALTH),
                                         GameText(healer ? T::RECOVERY_SPEED : T::ATTACKSPEED)}));
    GameManager* gm = GameManager::Instance();
    // The number of special heroes is an input to the stats, so the preview is right only if that
    // count was refreshed before; the panel's OnOpenPanel does it.
    const int32_t k = gm ? gm->Special_hero_count() : 0;
    const int32_t level = ReturnHeroBattleLevel(my_idx, false);
    // The preview keeps offering a next value while either track can still rise, and shows "Max"
    // when both are full.
    const bool both_max = is_max_level && is_transcendence_max_level;
    SetText(lb_status_0_amount, Preview(ReturnHeroStats(my_idx, false, level, k),
                                        ReturnHeroStats(my_idx, false, level + 1, k), both_max, true));

    const int32_t price = ReturnHeroLevelPrice(my_idx, false, v);
    const int32_t tprice = ReturnHeroTranscendencePrice(my_idx, false, w);
    now_price = static_cast<float>(price);
    now_transcendence_price = static_cast<float>(tprice);
    SetText(lb_price, std::to_string(price));
    SetText(lb_transcendence_price, std::to_string(tprice));

    const bool locked = IsLocked();
    // A black tint turns the portrait into a silhouette while the grade is locked.
    if (ex_ui2ds_character)
        ex_ui2ds_character->color = locked ? engine::Color::black() : engine::Color::white();
    Show(obj_closed, locked);
    // Under the lock only the face and name show: no purchase is offered for a grade never gained.
    if (locked) {
        Show(btn_upgrade, false);
        Show(btn_transcendence_upgrade, false);
        Show(btn_evolve, false);
    } else {
        // The level and transcendence buttons exclude each other: below the maximum the first is
        // shown, at the maximum the second, and with both tracks full neither.
        Show(btn_upgrade, !is_max_level);
        Accept(btn_upgrade, !is_max_level && res->IsEnoughGold(price));
        Show(btn_transcendence_upgrade, is_max_level && !is_transcendence_max_level);
        // A grade waiting for evolution still shows the transcendence button at the maximum level,
        // but it takes no clicks however much mana stone is held.
        Accept(btn_transcendence_upgrade, is_max_level && !is_transcendence_max_level &&
                                              !waiting_for_evolution && res->IsEnoughManaStone(tprice));
        Show(btn_evolve, is_upgradable);
        Accept(btn_evolve, is_upgradable);
    }
    Show(lb_max, both_max);
}

void UIHeroPanel::OnClickUpgradeButton() {
    PlayerStatusManager* p = Player();
    GameResourceManager* res = Resources();
    const PlayerInfo* r = Record();
    if (!p || !res || !r) return;
    // Read from the record again, because the level or the balance may have changed since the row
    // was last drawn.
    const int32_t v = At(r->list_player_level_info, my_idx);
    const int32_t price = ReturnHeroLevelPrice(my_idx, false, v);
    // A stored level of 98 passes and 99 is refused. Nothing has been spent at this point, so a
    // refusal changes nothing.
    if (IsLocked() || v > kMaxHeroLevel || !res->IsEnoughGold(price)) return Refused();
    // The price was worked out from the old level, so it is the cost of the step being bought;
    // computing it after the level rose would charge for the next one.
    res->AddGold(-price);
    p->AddPlayerCharacterLevel(my_idx);
    PlaySound(SoundType::Reinforce);
    // All rows are refreshed, not just this one, since the spent gold may put other upgrades out
    // of reach. This row is in the same list.
    if (com_Panel_HeroUpgrade) com_Panel_HeroUpgrade->RefreshRows();
}

void UIHeroPanel::OnClickTranscendenceUpgradeButton() {
    PlayerStatusManager* p = Player();
    GameResourceManager* res = Resources();
    const PlayerInfo* r = Record();
    auto* chars = CSVCharacterTable::Instance();
    if (!p || !res || !r || !chars) return;
    const int32_t v = At(r->list_player_level_info, my_idx);
    const int32_t w = At(r->list_player_transcendence_level_info, my_idx);
    const auto& rows = chars->List_CharacterTable();
    // The same test as waiting_for_evolution in CheckStatus, made again on present data. A change
    // to the rule has to be made in both places.
    const bool waiting = my_idx < static_cast<int32_t>(rows.size()) &&
                         rows[static_cast<size_t>(my_idx)].e_StatusPlayerCharacterType ==
                             StatusPlayerCharacterType::Upgradable &&
                         At(r->list_player_upgraded_level_info, my_idx) == 0;
    const int32_t tprice = ReturnHeroTranscendencePrice(my_idx, false, w);
    // Transcendence opens where levelling ends: with the level at 99 and transcendence at 98 the
    // step is allowed, while a level of 98 or a transcendence of 99 is refused.
    if (IsLocked() || v <= kMaxHeroLevel || w > kMaxHeroLevel || waiting || !res->IsEnoughManaStone(tprice))
        return Refused();
    res->AddManaStone(-tprice);
    p->AddTranscendenceLevel(my_idx);
    PlaySound(SoundType::Reinforce);
    if (com_Panel_HeroUpgrade) com_Panel_HeroUpgrade->RefreshRows();
}

void UIHeroPanel::OnClickEvolveButton() {
    const PlayerInfo* r = Record();
    GameManager* gm = GameManager::Instance();
    // Only the level and the lock are tested here. Whether the grade can evolve is left to
    // UpgradeHero, whose false answer counts as a refusal.
    if (!r || !gm || IsLocked() || At(r->list_player_level_info, my_idx) <= kMaxHeroLevel) return Refused();
    if (!gm->UpgradeHero(my_idx)) return Refused();
    // The refresh runs CheckCharacterStatus again, which picks up the new character, face and
    // colour.
    if (com_Panel_HeroUpgrade) com_Panel_HeroUpgrade->RefreshRows();
}

std::string UIHeroPanel::PreviewText() const {
    return Plain(lb_status_0_amount);
}

// ---- special hero rows ----

void UISpecialHeroPanel::SetUp(Panel_SpecialHeroUpgrade* owner, int32_t grade) {
    // The table row and portrait are taken once, on the first call, unlike a normal hero's, which
    // are looked up on each refresh.
    if (!is_inited) {
        is_inited = true;
        com_Panel_SpecialHeroUpgrade = owner;
        my_idx = grade;
        gameObject()->name = "SpecialRow_" + std::to_string(grade);
        auto* t = CSVSpecialCharacterTable::Instance();
        if (t && grade >= 0 && grade < t->ReturnLength()) {
            // Keeps a pointer into the table's list, so that list must not be rebuilt while the
            // row is in use.
            my_SpecialCharacterTable = &t->List_SpecialCharacterTable()[static_cast<size_t>(grade)];
            my_CharacterResourceInfo = ResourceOf(my_SpecialCharacterTable->char_id);
            if (ex_ui2ds_character) ex_ui2ds_character->SetSprite(Portrait(my_CharacterResourceInfo));
        }
    }
    CheckStatus();
}

bool UISpecialHeroPanel::IsLocked() const {
    const PlayerInfo* r = Record();
    return !r || At(r->list_special_player_gain_count, my_idx) == 0;
}

// Follows the normal hero row, with two differences in the rules: both tracks are paid in mana
// stone, and there is no evolution step between them.
void UISpecialHeroPanel::CheckStatus() {
    const PlayerInfo* r = Record();
    const GameResourceManager* res = Resources();
    if (!r || !res || !my_SpecialCharacterTable) return;
    now_level = At(r->list_special_player_level_info, my_idx);
    now_transcendence_level = At(r->list_special_player_transcendence_level_info, my_idx);
    is_max_level = now_level > kMaxHeroLevel;
    is_transcendence_max_level = now_transcendence_level > kMaxHeroLevel;
    SetText(lb_level, FormatText("Lv.{0}", {is_max_level ? "Max" : std::to_string(now_level + 1)}));
    SetText(lb_name,
            FormatText("[000000]{0}[-] [ff3300]+{1}[-]", {FullName(my_SpecialCharacterTable->char_id),
                                                          std::to_string(now_transcendence_level)}));
    SetText(lb_status_name, FormatText("{0}\n{1}\n{2}",
                                       {GameText(T::ATTACK), GameText(T::HEALTH), GameText(T::ATTACKSPEED)}));
    GameManager* gm = GameManager::Instance();
    const int32_t k = gm ? gm->Special_hero_count() : 0;
    const int32_t level = ReturnHeroBattleLevel(my_idx, true);
    const bool both_max = is_max_level && is_transcendence_max_level;
    HeroStats now = ReturnHeroStats(my_idx, true, level, k),
              next = ReturnHeroStats(my_idx, true, level + 1, k);
    // Clearing the mark on both sides keeps Preview from turning the attack figure into a healing
    // amount, in line with the fixed attack caption above.
    now.is_healer = next.is_healer = false;  // a special row always shows attack
    // Whole mode is off, so attack and health keep up to two decimals here, while the normal rows
    // cut them.
    SetText(lb_status_0_amount, Preview(now, next, both_max, false));

    const int32_t price = ReturnHeroLevelPrice(my_idx, true, now_level);
    const int32_t tprice = ReturnHeroTranscendencePrice(my_idx, true, now_transcendence_level);
    now_price = static_cast<float>(price);
    now_transcendence_price = static_cast<float>(tprice);
    SetText(lb_price, std::to_string(price));
    SetText(lb_transcendence_price, std::to_string(tprice));

    const bool locked = IsLocked();
    if (ex_ui2ds_character)
        ex_ui2ds_character->color = locked ? engine::Color::black() : engine::Color::white();
    Show(com_NGUISpriteExtension, locked);
    if (locked) {
        Show(btn_upgrade, false);
        Show(btn_transcendence_upgrade, false);
    } else {
        Show(btn_upgrade, !is_max_level);
        // The level price is tested against mana stone, the currency the click handler takes it
        // from; the two must agree or the button would promise a purchase that is refused.
        Accept(btn_upgrade, !is_max_level && res->IsEnoughManaStone(price));
        Show(btn_transcendence_upgrade, is_max_level && !is_transcendence_max_level);
        Accept(btn_transcendence_upgrade,
               is_max_level && !is_transcendence_max_level && res->IsEnoughManaStone(tprice));
    }
    Show(lb_max, both_max);
}

// Both re-check on the click itself: the button's state may be a frame old.
void UISpecialHeroPanel::OnClickUpgradeButton() {
    PlayerStatusManager* p = Player();
    GameResourceManager* res = Resources();
    const PlayerInfo* r = Record();
    if (!p || !res || !r) return;
    const int32_t v = At(r->list_special_player_level_info, my_idx);
    const int32_t price = ReturnHeroLevelPrice(my_idx, true, v);
    // Refused before any spending when the hero was never gained, the level is already 99, or the
    // mana stone is short.
    if (IsLocked() || v > kMaxHeroLevel || !res->IsEnoughManaStone(price)) return Refused();
    res->AddManaStone(-price);
    p->AddSpecialPlayerCharacterLevel(my_idx);
    PlaySound(SoundType::Reinforce);
    if (com_Panel_SpecialHeroUpgrade) com_Panel_SpecialHeroUpgrade->RefreshRows();
}

void UISpecialHeroPanel::OnClickTranscendenceUpgradeButton() {
    PlayerStatusManager* p = Player();
    GameResourceManager* res = Resources();
    const PlayerInfo* r = Record();
    if (!p || !res || !r) return;
    const int32_t v = At(r->list_special_player_level_info, my_idx);
    const int32_t w = At(r->list_special_player_transcendence_level_info, my_idx);
    const int32_t tprice = ReturnHeroTranscendencePrice(my_idx, true, w);
    // The level has to be full first: 98 is refused, 99 goes on to the transcendence and price
    // tests.
    if (IsLocked() || v <= kMaxHeroLevel || w > kMaxHeroLevel || !res->IsEnoughManaStone(tprice))
        return Refused();
    res->AddManaStone(-tprice);
    p->AddSpecialPlayerTranscendenceLevel(my_idx);
    PlaySound(SoundType::Reinforce);
    // Levels and transcendence draw on the same mana stone, so one purchase can disable either
    // button on the other rows.
    if (com_Panel_SpecialHeroUpgrade) com_Panel_SpecialHeroUpgrade->RefreshRows();
}

std::string UISpecialHeroPanel::PreviewText() const {
    return Plain(lb_status_0_amount);
}

// ---- the two hero panels ----

void Panel_HeroUpgrade::OnOpenPanel() {
    // The count goes first because both building and refreshing rows feed Special_hero_count into
    // the stats; in the other order the previews would use the old count.
    if (GameManager* gm = GameManager::Instance()) gm->CheckSpecialCharacterCount();
    UIListPanelBase::OnOpenPanel();
}

void Panel_HeroUpgrade::MakeRows() {
    auto* chars = CSVCharacterTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!chars || !prefabs || !grid) return;
    // The table index g is handed to the row itself, so a prefab that could not be made leaves a
    // gap without shifting the grades of later rows.
    for (int32_t g = 0; g < chars->ReturnLength(); ++g)
        if (auto* row = prefabs->ReturnUIHeroPanel(grid->transform())) {
            row->gameObject()->SetActive(true);
            row->SetUp(this, g);
            list_UIHeroPanel.push_back(row);
        }
}

void Panel_HeroUpgrade::RefreshRows() {
    // These rows are already set up, so the call comes down to the two status checks, with the
    // row's own index passed back for form.
    for (auto* row : list_UIHeroPanel) row->SetUp(this, row->my_idx);
}

void Panel_SpecialHeroUpgrade::OnOpenPanel() {
    // Special rows use the same count in their stats, so this panel has to bring it up to date as
    // well and cannot rely on the normal one having been opened.
    if (GameManager* gm = GameManager::Instance()) gm->CheckSpecialCharacterCount();
    UIListPanelBase::OnOpenPanel();
}

void Panel_SpecialHeroUpgrade::MakeRows() {
    auto* t = CSVSpecialCharacterTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!t || !prefabs || !grid) return;
    // The row number is also the index into the player's special-hero lists, so rows follow the
    // table's order.
    for (int32_t s = 0; s < t->ReturnLength(); ++s)
        if (auto* row = prefabs->ReturnUISpecialHeroPanel(grid->transform())) {
            row->gameObject()->SetActive(true);
            row->SetUp(this, s);
            list_UISpecialHeroPanel.push_back(row);
        }
}

void Panel_SpecialHeroUpgrade::RefreshRows() {
    for (auto* row : list_UISpecialHeroPanel) row->SetUp(this, row->my_idx);
}

// ---- equipment and artifact rows ----

namespace {
// The balance in the given currency. Price types other than jewel and mana stone read as gold, and
// with no resource manager the balance is 0.
int32_t Held(StatusPriceType t) {
    const GameResourceManager* res = Resources();
    if (!res) return 0;
    switch (t) {
        case StatusPriceType::Jewel:
            return res->Cash();
        case StatusPriceType::ManaStone:
            return res->Mana_Stone();
        default:
            return res->Gold();
    }
}

std::string UnitText(StatusArtifactStatusType t) {
    switch (t) {
        case StatusArtifactStatusType::Percent:
            return "%";
        case StatusArtifactStatusType::Second:
            return GameText(T::STATUS_SECONDS);
        default:
            return GameText(T::STATUS_COUNT);
    }
}

// Refreshes both artifact tabs wherever they are.
void RefreshArtifactTabs() {
    auto* ui = GameUIManager::Instance();
    if (!ui) return;
    // The cast gives null for other kinds of panel and for empty slots, so both are skipped.
    // OnOpenPanel builds the rows of a tab that was never opened and refreshes those of the
    // others.
    for (auto* p : ui->arr_UIPanelBase)
        if (auto* list = dynamic_cast<Panel_ArtifactList*>(p)) list->OnOpenPanel();
}
}  // namespace

// The first call binds the row to a table entry and sets what never changes: name, picture and
// currency icon. The rest runs on each call and follows the level.
void UIArtifactPanel::SetUp(int32_t index) {
    auto* table = CSVArtifactTable::Instance();
    auto* names = CSVArtifactNameTable::Instance();
    if (!table) return;
    if (!is_inited) {
        is_inited = true;
        my_idx = index;
        const auto& rows = table->List_ArtifactInfo();
        // With an index outside the table my_ArtifactInfo stays null, and later calls stop at the
        // test after this block.
        if (index < 0 || index >= static_cast<int32_t>(rows.size())) return;
        my_ArtifactInfo = &rows[static_cast<size_t>(index)];
        // The name table may be shorter than the artifact table; the row then works without a name
        // entry.
        if (names && index < names->ReturnLength())
            my_ArtifactNameInfo = &names->List_ArtifactNameInfo()[static_cast<size_t>(index)];
        gameObject()->name =
            (my_ArtifactInfo->e_StatusItemType == StatusArtifactItemType::Item ? "EquipmentRow_"
                                                                               : "ArtifactRow_") +
            std::to_string(index);
        if (spr_item) {
            auto* cat = CharacterSpriteManager::Instance();
            spr_item->SetSprite(cat ? cat->ReturnArtifact(my_ArtifactInfo->res_name) : nullptr);
        }
        if (spr_price_icon)
            spr_price_icon->SetSpriteName("UI/Icon/" +
                                          C::ReturnSpriteResourcesName(my_ArtifactInfo->e_StatusPriceType));
    }
    if (!my_ArtifactInfo) return;
    const PlayerStatusManager* p = Player();
    // Artifact levels are shown as stored, so level 0 reads "Lv.0"; hero levels are shown one
    // higher.
    now_level = p ? p->ReturnArtifactLevel(my_idx) : 0;
    // The limit comes from the table row, so it can differ between artifacts, unlike the single
    // maximum used for heroes.
    is_max_level = now_level >= my_ArtifactInfo->max_grade;
    SetText(lb_level,
            is_max_level ? std::string("Max Level") : FormatText("Lv.{0}", {std::to_string(now_level)}));
    if (names) {
        SetText(lb_name, names->ReturnArtifactName(my_idx));
        SetText(lb_description, names->ReturnArtifactDescription(my_idx));
    }
    // The cost of the step from the present level. It must be set before IsAffordable is asked
    // below, since that compares the balance with now_price.
    now_price = table->ReturnPriceByLevel(my_idx, now_level);
    SetText(lb_price, std::to_string(now_price));
    if (spr_item) spr_item->color = engine::Color::white();
    Show(obj_upgradable, !is_max_level);
    Show(obj_max_level, is_max_level);
    const auto kind = my_ArtifactInfo->e_StatusArtifactType;
    // The value is looked up by artifact type, while level and price go by row index.
    const float value = table->ReturnArtifactValue(kind);
    if (is_max_level) {
        SetText(lb_status,
                FormatText("[000000]{0}{1}",
                           {FloatText(value), UnitText(my_ArtifactInfo->e_StatusArtifactStatusType)}));
    } else if (kind == StatusArtifactType::God_bless) {
        // This type is shown as a range, its value added to both ends of the battle buff count.
        // With the default counts 1 and 3, a value of 1 and a next value of 2 read as 2 to 4 now
        // and 3 to 5 after.
        const ValueData& vd = GameValueData();
        const float next = table->ReturnArtifactValueNextLevel(kind);
        SetText(lb_status, FormatText(C::format_upgrade_item_range_status,
                                      {FloatText(vd.min_battle_buff_count + value),
                                       FloatText(vd.max_battle_buff_count + value),
                                       FloatText(vd.min_battle_buff_count + next),
                                       FloatText(vd.max_battle_buff_count + next)}));
    } else {
        SetText(lb_status,
                FormatText(C::format_upgrade_item_status,
                           {FloatText(value), FloatText(table->ReturnArtifactValueNextLevel(kind))}));
    }
    Accept(btn_upgrade, !is_max_level && IsAffordable());
    Show(obj_front_cover, false);
}

bool UIArtifactPanel::IsAffordable() const {
    return my_ArtifactInfo && Held(my_ArtifactInfo->e_StatusPriceType) >= now_price;
}

// Level and price are read afresh, so a row drawn before another purchase cannot charge an
// outdated price.
void UIArtifactPanel::OnClickUpgradeButton() {
    auto* table = CSVArtifactTable::Instance();
    PlayerStatusManager* p = Player();
    GameResourceManager* res = Resources();
    if (!table || !p || !res || !my_ArtifactInfo) return;
    const int32_t level = p->ReturnArtifactLevel(my_idx);
    const int32_t price = table->ReturnPriceByLevel(my_idx, level);
    // At the maximum, or short of the price: refused. Paid before the level rises.
    if (level >= my_ArtifactInfo->max_grade || Held(my_ArtifactInfo->e_StatusPriceType) < price)
        return Refused();
    res->AddResource(my_ArtifactInfo->e_StatusPriceType, -price);
    p->LevelUpArtifact(my_idx);
    // `level` still holds the value from before the purchase. With a max_grade of 10, going from 9
    // to 10 reports the quests; further clicks are refused above, so the row reports once on
    // reaching the top.
    if (level + 1 >= my_ArtifactInfo->max_grade)
        for (StatusQuestType q :
             {StatusQuestType::FirstMaxLevelArtifact, StatusQuestType::MaxLevelByArtifactCount_10,
              StatusQuestType::MaxLevelByArtifactCount_20, StatusQuestType::MaxLevelByArtifactCount_30})
            ReportQuest(q);
    // The two hero limits depend on these artifacts and are kept by the resource manager, so they
    // are worked out again after the level has risen.
    if (my_ArtifactInfo->e_StatusArtifactType == StatusArtifactType::Hero_Max_Count)
        res->UpdateMaxPlayerCharacterCount();
    if (my_ArtifactInfo->e_StatusArtifactType == StatusArtifactType::Hero_Keep_Count)
        res->UpdateMaxCreatablePlayerCharacterCount();
    PlaySound(SoundType::Reinforce);
    SetUp(my_idx);
    // Other rows priced in the same currency may have become unaffordable.
    RefreshArtifactTabs();
}

void Panel_ArtifactList::MakeRows() {
    auto* table = CSVArtifactTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!table || !prefabs || !grid) return;
    const auto& rows = table->List_ArtifactInfo();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Both tabs read the same table and keep just their own item type. The row gets its index
        // in the whole table, not its place in the tab: if entries 0 and 1 are equipment, the
        // first artifact row is number 2.
        if (rows[i].e_StatusItemType != e_item_type) continue;
        if (auto* row = prefabs->ReturnUIArtifactPanel(grid->transform())) {
            row->gameObject()->SetActive(true);
            row->SetUp(static_cast<int32_t>(i));
            list_UIArtifactPanel.push_back(row);
        }
    }
}

void Panel_ArtifactList::RefreshRows() {
    for (auto* row : list_UIArtifactPanel) row->SetUp(row->my_idx);
}

// ---- artifact draw ----

void ArtifactGachaPopup::SetPopup(PurchaseInfo info) {
    // Only stored here; OnOpenPopup draws from it, so it has to be set before the popup opens.
    my_PurchaseInfo = info;
}

void ArtifactGachaPopup::OnOpenPopup() {
    UIPopupBaseWith<PurchaseInfo>::OnOpenPopup();
    SetText(lb_price, std::to_string(my_PurchaseInfo.price));
    if (spr_price)
        spr_price->SetSpriteName("UI/Icon/" +
                                 C::ReturnSpriteResourcesName(my_PurchaseInfo.e_StatusPriceType));
    const GameResourceManager* res = Resources();
    // Without a resource manager the button is disabled too.
    Accept(btn_confirm,
           res && res->IsEnoughResource(my_PurchaseInfo.e_StatusPriceType, my_PurchaseInfo.price));
}

void ArtifactGachaPopup::OnClickConfirm() {
    GameResourceManager* res = Resources();
    auto* table = CSVArtifactTable::Instance();
    if (!res || !table) return;
    if (!res->IsEnoughResource(my_PurchaseInfo.e_StatusPriceType, my_PurchaseInfo.price)) {
        Refused();
        // The balance no longer covers the price, so the popup is drawn again, which also disables
        // the confirm button.
        return OnOpenPopup();
    }
    // Asked before paying, so a player who owns every artifact is told so and loses nothing.
    if (!table->IsExistNotGainedArtifact(StatusArtifactItemType::Artifact)) {
        engine::Log::Info("모든 유물을 획득하였음");
        if (GameManager* gm = GameManager::Instance())
            gm->CreateAlertTextObjectUI(StatusAlertType::Normal, GameText(T::ALL_ARTIFACTS_GAINED));
        return;
    }
    const ArtifactInfo* row =
        GameArtifactsStatusManager::Instance()->GetRandomArtifact(StatusArtifactItemType::Artifact);
    // A draw that yields nothing ends here, still before the payment.
    if (!row) return;
    res->AddResource(my_PurchaseInfo.e_StatusPriceType, -my_PurchaseInfo.price);
    ClosePopup();
    // The drawn row travels as the popup's argument. That popup's SetPopup does the granting, so
    // the payment above and this call belong together.
    if (auto* pm = PopupManager::Instance()) pm->OpenPopup(StatusPopup::GetArtifactAtFirstPopup, row);
}

GetArtifactAtFirstPopup::GetArtifactAtFirstPopup() {
    // Ties OnAnimEnd to this message name; a different spelling on the sending side would leave
    // the popup waiting for its end.
    RegisterMessage("OnAnimEndGetArtifact", [this] { OnAnimEnd(); });
}

// This grants the artifact as well as showing it, so it must be called once per draw.
void GetArtifactAtFirstPopup::SetPopup(const ArtifactInfo* row) {
    my_ArtifactInfo = row;
    if (!row) return;
    // The enum's number serves as the artifact index for both the player's record and the name
    // table, so the order of the enum has to match the order of the tables.
    const int32_t idx = static_cast<int32_t>(row->e_StatusArtifactType);
    if (PlayerStatusManager* p = Player()) p->GetArtifact(idx);
    if (GameResourceManager* res = Resources()) {
        // Done after GetArtifact, because the limits have to take the newly gained artifact into
        // account.
        if (row->e_StatusArtifactType == StatusArtifactType::Hero_Max_Count)
            res->UpdateMaxPlayerCharacterCount();
        if (row->e_StatusArtifactType == StatusArtifactType::Hero_Keep_Count)
            res->UpdateMaxCreatablePlayerCharacterCount();
    }
    // The new artifact changes level, value and price in its list row, so the tabs are brought up
    // to date while this popup is still showing.
    RefreshArtifactTabs();
    auto* cat = CharacterSpriteManager::Instance();
    const engine::Sprite* pic = cat ? cat->ReturnArtifact(row->res_name) : nullptr;
    for (auto* s : arr_spr_artifact)
        if (s) s->SetSprite(pic);
    auto* names = CSVArtifactNameTable::Instance();
    SetText(lb_name, GameText(T::FORMAT_GAIN_ITEM, {names ? names->ReturnArtifactName(idx) : std::string()}));
}

void GetArtifactAtFirstPopup::OnOpenPopup() {
    UIPopupBaseWith<const ArtifactInfo*>::OnOpenPopup();
    // Closing is blocked until the animation has ended. Without an animator no end would ever be
    // reported, so the flag is set at once and the background click works.
    is_end_tween = false;
    if (auto* an = GetComponent<engine::Animator>())
        an->Play("GetArtifact", 0);
    else
        is_end_tween = true;
    PlaySound(SoundType::CreateTranscendenceCharacter);
}

void GetArtifactAtFirstPopup::OnClickBackGround() {
    if (!is_end_tween) return;
    ClosePopup();
}

// ---- shop ----

namespace {
std::string CurrencyName(StatusShopItem item) {
    switch (item) {
        case StatusShopItem::Jewel:
            return GameText(T::CASH);
        case StatusShopItem::ManaStone:
            return GameText(T::MANA_STONE);
        default:
            return GameText(T::GOLD);
    }
}
// Pairs with CurrencyName: both treat an unlisted item as gold, so the word shown and the currency
// paid out agree. A new currency has to be added to both.
StatusDropItemType DropKind(StatusShopItem item) {
    switch (item) {
        case StatusShopItem::Jewel:
            return StatusDropItemType::Cash;
        case StatusShopItem::ManaStone:
            return StatusDropItemType::ManaStone;
        default:
            return StatusDropItemType::Gold;
    }
}
}  // namespace

void UIShopPanel::SetUp(Panel_Shop* tab, int32_t row) {
    com_Panel_Shop = tab;
    my_idx = row;
    gameObject()->name = "ShopRow_" + std::to_string(row);
    auto* shop = CSVShopTable::Instance();
    // With a row outside the table my_ShopInfo is not assigned here, and the status and click
    // methods do nothing while it is null.
    if (!shop || row < 0 || row >= shop->ReturnLength()) return;
    my_ShopInfo = &shop->List_ShopInfo()[static_cast<size_t>(row)];
    // Icons are matched to shop entries by position; an entry past the end of the icon list keeps
    // the sprite it has.
    if (uispr_shop_icon && static_cast<size_t>(row) < C::arr_spr_name_shop_item.size())
        uispr_shop_icon->SetSpriteName("UI/Shop/" +
                                       std::string(C::arr_spr_name_shop_item[static_cast<size_t>(row)]));
    CheckStatus();
}

void UIShopPanel::CheckStatus() {
    if (!my_ShopInfo) return;
    SetText(lb_purchase_item, GameText(T::FORMAT_PURCHASE_0, {std::to_string(my_ShopInfo->purchase_amount),
                                                              CurrencyName(my_ShopInfo->e_StatusShopItem)}));
    if (my_ShopInfo->e_StatusPriceType == StatusPriceType::Money) {
        // Stays clickable whatever the balance, so that the click can bring up the notice in
        // OnClickUpgrade.
        Accept(btn_purchase, true);
        Show(uispr_price_icon, false);
        SetText(lb_price, GameText(T::FORMAT_PRICE_WON, {std::to_string(my_ShopInfo->price)}));
        return;
    }
    const GameResourceManager* res = Resources();
    Accept(btn_purchase, res && res->IsEnoughResource(my_ShopInfo->e_StatusPriceType, my_ShopInfo->price));
    // Has to be switched on again explicitly, since the money branch above hides it.
    Show(uispr_price_icon, true);
    if (uispr_price_icon)
        uispr_price_icon->SetSpriteName("UI/Icon/" +
                                        C::ReturnSpriteResourcesName(my_ShopInfo->e_StatusPriceType));
    SetText(lb_price, std::to_string(my_ShopInfo->price));
}

void UIShopPanel::OnClickUpgrade() {
    if (!my_ShopInfo) return;
    // There is no payment platform: a pack priced in money is never granted, and the player is told so.
    if (my_ShopInfo->e_StatusPriceType == StatusPriceType::Money) {
        if (GameManager* gm = GameManager::Instance())
            gm->CreateAlertTextObjectUI(StatusAlertType::Warning, GameText(T::MONEY_PURCHASE_UNAVAILABLE));
        return;
    }
    auto* pm = PopupManager::Instance();
    // Nothing is taken on the click itself; without a confirmation popup to ask the player, the
    // purchase does not start.
    if (!pm || !pm->HasPopup(StatusPopup::ConfirmPurchasePopup)) return;
    const std::string currency = CurrencyName(my_ShopInfo->e_StatusShopItem);
    ConfirmPurchaseInfo info;
    // The callback holds a bare pointer to this row, so the row has to outlive the confirmation
    // popup.
    info.ua_confirm = [this] { ConfirmPurchase(); };
    info.e_StatusPriceType = my_ShopInfo->e_StatusPriceType;
    info.name_text = GameText(T::FORMAT_PURCHASE_1, {currency});
    info.confirm_text =
        GameText(T::FORMAT_ASK_PURCHASE, {std::to_string(my_ShopInfo->purchase_amount), currency});
    info.my_price = my_ShopInfo->price;
    pm->OpenPopup(StatusPopup::ConfirmPurchasePopup, info);
}

// Runs after the player has agreed. The balance is tested again, as it may have changed while the
// question was open.
void UIShopPanel::ConfirmPurchase() {
    GameResourceManager* res = Resources();
    GameManager* gm = GameManager::Instance();
    if (!my_ShopInfo || !res || !gm) return;
    // The price must also be above zero, so a free or negatively priced entry pays out nothing.
    if (my_ShopInfo->e_StatusPriceType != StatusPriceType::Money &&
        res->IsEnoughResource(my_ShopInfo->e_StatusPriceType, my_ShopInfo->price) && my_ShopInfo->price > 0) {
        res->AddResource(my_ShopInfo->e_StatusPriceType, -my_ShopInfo->price);
        // The fallback of 100 guards the division below. A purchase of 550 passes the full 550
        // together with 5, the whole number of hundreds in it.
        const int32_t per = shop_amount_value > 0 ? shop_amount_value : 100;
        const engine::Vector3 from =
            uispr_shop_icon ? uispr_shop_icon->transform()->position() : transform()->position();
        gm->CreateDropItemUI(DropKind(my_ShopInfo->e_StatusShopItem), from, my_ShopInfo->purchase_amount,
                             my_ShopInfo->purchase_amount / per, per);
        PlaySound(SoundType::Buy);
    }
    // Reached even when the purchase was turned down, so the buttons then show the balance as it
    // really is.
    if (com_Panel_Shop) com_Panel_Shop->OnOpenPanel();
}

void Panel_Shop::MakeRows() {
    auto* shop = CSVShopTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!shop || !prefabs || !grid) return;
    for (int32_t k = 0; k < shop->ReturnLength(); ++k)
        if (auto* row = prefabs->ReturnUIShopPanel(grid->transform())) {
            row->gameObject()->SetActive(true);
            row->SetUp(this, k);
            list_UIShopPanel.push_back(row);
        }
}

void Panel_Shop::RefreshRows() {
    // Calls CheckStatus and not SetUp, because a shop row's entry, name and icon stay the same
    // after building.
    for (auto* row : list_UIShopPanel) row->CheckStatus();
}

// ---- mail box ----

void MailBoxPopup::OnOpenPopup() {
    const PlayerInfo* r = Record();
    // Without a player record the box shows as empty and offers no gift.
    const bool gift = r && !r->is_get_first_play_reward;
    Show(obj_gift_first_play, gift);
    Show(obj_empty, !gift);
    UIPopupBase::OnOpenPopup();
}

void UIGiftPanel::OnClickGetReward() {
    PlayerInfo* r = Record();
    GameManager* gm = GameManager::Instance();
    // The flag is tested before anything is paid, so a second click after the gift was taken does
    // nothing.
    if (!r || !gm || r->is_get_first_play_reward) return;
    // The flag rides on the payout's own save, so the gift and its taking are stored together.
    r->is_get_first_play_reward = true;
    const engine::Vector3 from = btn_reward ? btn_reward->transform()->position() : transform()->position();
    // 100 cash in all, with 10 and 10 in the places where the shop passes the number of shares and
    // the size of one.
    gm->CreateDropItemUI(StatusDropItemType::Cash, from, 100, 10, 10);
    if (PlayerStatusManager* p = Player()) p->GetFirstPlayReward();
    // The row goes; the box says it is empty at once.
    gameObject()->SetActive(false);
    if (auto* box = GetComponentInParent<MailBoxPopup>()) Show(box->obj_empty, true);
}

}  // namespace Tavrin
