/*
 * Drives four popups: a character dictionary, the settings screen, its language list and the
 * credits. The dictionary builds its rows once, and later openings recheck and relabel them
 * against the player record. The settings screen hands each change to the preferences, the sound
 * manager or the sign-in manager and then calls Refill, which reads the state back, so the labels
 * follow what is stored and not the click. A language row changes the global language and refills
 * the settings screen through the popup manager. The credits ignore background clicks until
 * OnEndTween has run.
 */
#include "ui/SettingPopups.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "lang/GlobalLanguageManager.h"
#include "player/PlayerInfo.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "services/GPGSManager.h"
#include "tables/CSVCharacterNameTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/TavrinGameConstants.h"
#include "ui/LanguageNames.h"
#include "ui/PopupManager.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using T = StatusGameTextType;

namespace {
void SetActive(engine::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
// An index outside the list reads as 0, which CheckStatus takes as not gained. If the record's
// list is shorter than the table, the extra rows show closed.
int32_t At(const std::vector<int32_t>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}
}  // namespace

// ---------------- dictionary ----------------

void UIDicCharacterPanel::SetUp(int32_t i, bool special) {
    // The index counts inside its own table, so a normal and a special row can share one;
    // is_special tells which table and which gain list it belongs to.
    my_idx = i;
    is_special = special;
    // Stays 0 when the table is missing or has no such row; the resource name is then looked up
    // for id 0.
    char_id = 0;
    if (special) {
        if (auto* sp = CSVSpecialCharacterTable::Instance(); sp && i < sp->ReturnLength())
            char_id = sp->List_SpecialCharacterTable()[static_cast<size_t>(i)].char_id;
    } else if (auto* ct = CSVCharacterTable::Instance()) {
        if (const CharacterTable* row = ct->ReturnNormalCharacter(i)) char_id = row->char_id;
    }
    auto* res = CSVCharacterResourcesTable::Instance();
    res_name = res ? res->ReturnResNameByID(char_id) : std::string();
    // Last, because it needs the index, the kind and the resource name set above.
    CheckStatus();
}

// Any gain count other than 0 opens the row; without a player record it stays closed. Closed rows
// are evaluated again on each call, so a character gained between two openings of the dictionary
// appears at the next one.
void UIDicCharacterPanel::CheckStatus() {
    if (is_inited && is_opened) return;  // an open row never closes again
    is_inited = true;
    const PlayerInfo* rec = roster::Record();
    is_opened = rec && At(is_special ? rec->list_special_player_gain_count : rec->list_player_gain_count,
                          my_idx) != 0;
    SetActive(obj_open, is_opened);
    SetActive(obj_close, !is_opened);
    Relabel();
    if (ex2ds_character) {
        // Stays null for a closed row or a missing sprite manager, and the picture object is then
        // switched off.
        const engine::Sprite* pic = nullptr;
        if (is_opened)
            if (auto* cat = CharacterSpriteManager::Instance()) pic = cat->ReturnUICharacter(res_name);
        ex2ds_character->SetSprite(pic);
        SetActive(ex2ds_character->gameObject(), pic != nullptr);
    }
}

void UIDicCharacterPanel::Relabel() {
    if (!lb_name) return;
    // Also what an open row shows when the name table is missing.
    std::string name = "??";
    if (is_opened)
        if (auto* names = CSVCharacterNameTable::Instance()) name = names->ReturnCharacterOnlyName(char_id);
    lb_name->SetText(name);
}

namespace {
// Closed adds 2 and special adds 1: open normal 0, open special 1, closed normal 2, closed special
// 3. Being open therefore outweighs being normal.
int Rank(const UIDicCharacterPanel& p) {
    return (p.Is_opened() ? 0 : 2) + (p.Is_special() ? 1 : 0);
}
}  // namespace

bool SortByGained(const UIDicCharacterPanel& a, const UIDicCharacterPanel& b) {
    const int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb;
    return a.My_idx() < b.My_idx();
}

// Pads with zeros on the left: 5 with 3 digits ends in 005, while 123 with 2 digits stays 123. The
// size check must come first, because the subtraction is unsigned and would wrap for a number that
// is already longer.
std::string DictionaryRowName(int32_t n, int32_t digits) {
    std::string s = std::to_string(n);
    if (static_cast<int32_t>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return "UIDicCharacter_" + s;
}

// Takes the width of the highest index, which is the size minus 1: 100 rows end at 99 and need 2
// digits, 101 rows end at 100 and need 3. An empty list counts as one row, so the unsigned
// subtraction cannot wrap.
int32_t DictionaryPopup::Digits() const {
    // Two digits at least; more once the list passes 99 rows, so the name order stays the list order.
    return std::max<int32_t>(
        2, static_cast<int32_t>(
               std::to_string(std::max<size_t>(1, list_UIDicCharacterPanel.size()) - 1).size()));
}

void DictionaryPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    // CheckStatus returns early for rows that are already open, so Relabel is called separately;
    // the language may have changed since the last opening.
    if (is_created) {
        for (auto* row : list_UIDicCharacterPanel) {
            row->CheckStatus();
            row->Relabel();
        }
        return;
    }
    auto* prefabs = GamePrefabManager::Instance();
    // is_created is still false here, so the next opening tries again.
    if (!prefabs || !grid_UIDicCharacterPanel) return;
    is_created = true;
    auto* ct = CSVCharacterTable::Instance();
    auto* sp = CSVSpecialCharacterTable::Instance();
    const int32_t normals = ct ? ct->ReturnLength() : 0, specials = sp ? sp->ReturnLength() : 0;
    // The same width rule as Digits, worked out from the table lengths because the rows are not in
    // the list yet.
    const int32_t digits = std::max<int32_t>(
        2, static_cast<int32_t>(std::to_string(std::max(1, normals + specials) - 1).size()));
    // Runs on through both passes: with 30 normal rows the first special row has index 0 but gets
    // number 30 in its name.
    int32_t count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t n = pass == 0 ? normals : specials;
        for (int32_t i = 0; i < n; ++i) {
            UIDicCharacterPanel* row =
                prefabs->ReturnUIDicCharacterPanel(grid_UIDicCharacterPanel->transform());
            if (!row) return;
            row->SetUp(i, pass == 1);
            row->gameObject()->name = DictionaryRowName(count++, digits);
            list_UIDicCharacterPanel.push_back(row);
        }
    }
    grid_UIDicCharacterPanel->Reposition();
}

void DictionaryPopup::Sort() {
    std::stable_sort(
        list_UIDicCharacterPanel.begin(), list_UIDicCharacterPanel.end(),
        [](const UIDicCharacterPanel* a, const UIDicCharacterPanel* b) { return SortByGained(*a, *b); });
    // The names are renumbered before Reposition, so names and list already agree when the grid
    // lays out its rows.
    const int32_t digits = Digits();
    for (size_t i = 0; i < list_UIDicCharacterPanel.size(); ++i)
        list_UIDicCharacterPanel[i]->gameObject()->name = DictionaryRowName(static_cast<int32_t>(i), digits);
    if (grid_UIDicCharacterPanel) grid_UIDicCharacterPanel->Reposition();
}

void DictionaryPopup::Update() {
    // Opening the popup does not sort; the order changes on this key or a direct call to Sort.
    if (engine::Input::GetKeyDown(engine::KeyCode::S)) Sort();
}

// ---------------- settings ----------------

void SettingPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    BindMusicObject();
    Refill();
}

void SettingPopup::BindMusicObject() {
    SoundManager* sm = SoundManager::Instance();
    engine::Object* bgm = sm && sm->BGMPlayer ? sm->BGMPlayer->gameObject() : nullptr;
    if (!bgm) return;
    // Only empty references are filled, so the calls on each opening and each music click leave a
    // switch that is already bound as it is.
    if (com_Sound_On && !com_Sound_On->BGM) com_Sound_On->BGM = bgm;
    if (com_Sound_Off && !com_Sound_Off->BGM) com_Sound_Off->BGM = bgm;
    if (com_SounOnOff && !com_SounOnOff->BGM) com_SounOnOff->BGM = bgm;
}

void SettingPopup::UpdateLanguage() {
    auto* lang = GlobalLanguageManager::Instance();
    if (lb_select_language)
        lb_select_language->SetText(LanguageSelectPopup::LanguageLabel(lang ? lang->selected_language : 0));
}

void SettingPopup::Refill() {
    UpdateLanguage();
    // A read value of 0 means on, for music and effects alike.
    if (lb_music_state)
        lb_music_state->SetText(roster::GameText(ReadSoundChk() == 0 ? T::SWITCH_ON : T::SWITCH_OFF));
    if (lb_sound_state)
        lb_sound_state->SetText(roster::GameText(ReadEffectChk() == 0 ? T::SWITCH_ON : T::SWITCH_OFF));
    GPGSManager* g = GPGSManager::Instance();
    const bool in = g && g->IsLogined();
    // The button names the action and not the state: a signed-in player reads the sign-out text
    // here and the account in the profile label.
    if (lb_sign_in) lb_sign_in->SetText(roster::GameText(in ? T::SIGN_OUT : T::SIGN_IN));
    if (lb_profile)
        lb_profile->SetText(in ? roster::GameText(T::SIGNED_IN_AS, {g->Google_ID()})
                               : roster::GameText(T::NOT_SIGNED_IN));
}

// 1 opens the language list and 5 the credits, each only if the manager has that popup; other
// numbers do nothing. The false is the ending flag of the credits, so closing them after this
// route does not go to the home screen.
void SettingPopup::OnClickContentsButton(int32_t n) {
    auto* pm = PopupManager::Instance();
    if (!pm) return;
    if (n == 1 && pm->HasPopup(StatusPopup::LanguageSelectPopup))
        pm->OpenPopup(StatusPopup::LanguageSelectPopup);
    else if (n == 5 && pm->HasPopup(StatusPopup::CreditPopup))
        pm->OpenPopup(StatusPopup::CreditPopup, false);
}

void SettingPopup::OnClickMusic() {
    // Before the switch is clicked, so its component has the music object even if the sound
    // manager had none when the popup opened.
    BindMusicObject();
    SoundManager* sm = SoundManager::Instance();
    if (ReadSoundChk() == 0) {
        if (com_Sound_Off) com_Sound_Off->OnClick();
    } else {
        if (com_Sound_On) com_Sound_On->OnClick();
        // The music comes back where the player is.
        GameManager* gm = GameManager::Instance();
        // Without a game manager the player counts as outside battle and the main music plays.
        if (sm)
            sm->PlayBGM(gm && gm->IsBattlePhase() ? ZuvFramework::Sound::StatusBGMKey::bgm_battle
                                                  : ZuvFramework::Sound::StatusBGMKey::bgm_main);
    }
    Refill();
}

void SettingPopup::OnClickSound() {
    // A read value of 0 means the effects are on, so this click mutes them. The new value goes to
    // the preferences and to the running flag of the sound manager; without a store only the
    // running flag changes.
    const bool mute = ReadEffectChk() == 0;
    if (engine::Prefs::HasStore()) engine::Prefs::Store().SetInt("EffectChk", mute ? 1 : 0);
    if (SoundManager* sm = SoundManager::Instance()) sm->m_MuteSound = mute;
    Refill();
}

void SettingPopup::OnClickSignIn() {
    if (GPGSManager* g = GPGSManager::Instance()) g->SignIn();
    Refill();
}

// ---------------- language list ----------------

std::string LanguageSelectPopup::LanguageLabel(int32_t i) {
    // An index out of range falls back to language 0. One index reads both tables, so they must
    // list the languages in the same order.
    if (i < 0 || i >= kLanguageCount) i = 0;
    return std::string(kLanguageOwnNames[static_cast<size_t>(i)]) + " (" +
           std::string(TavrinGameConstants::arr_language_name[static_cast<size_t>(i)]) + ")";
}

void UILanguagePanel::SetUp(int32_t i, const std::string& text, bool on) {
    my_idx = i;
    if (lb_text) lb_text->SetText(text);
    if (my_UIToggle) my_UIToggle->Set(on, true);
}

void UILanguagePanel::OnClickLanguage() {
    GlobalLanguageManager* lang = GlobalLanguageManager::Instance();
    if (!lang) return;
    // Choosing the current language again skips the change and the refill.
    if (my_idx != lang->selected_language) {
        lang->ChangeLanguage(my_idx);
        auto* pm = PopupManager::Instance();
        // The settings texts were written in the old language, so they are filled again. If the
        // popup is missing or of another type the pointer is null and only the language changes.
        if (auto* s =
                pm ? dynamic_cast<SettingPopup*>(pm->ReturnPopupBase(StatusPopup::SettingPopup)) : nullptr)
            s->Refill();
    }
    // Runs for the current language too, so a second click on that row cannot leave its toggle
    // off.
    if (my_UIToggle) my_UIToggle->Set(true, true);
}

void LanguageSelectPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    GlobalLanguageManager* lang = GlobalLanguageManager::Instance();
    const int32_t sel = lang ? lang->selected_language : 0;
    // A row's place in the list becomes its language number, so the rows must stand in the order
    // of the language tables. Refilling on each opening puts the mark on the language selected
    // now.
    for (size_t i = 0; i < list_UILanguagePanel.size(); ++i)
        list_UILanguagePanel[i]->SetUp(static_cast<int32_t>(i), LanguageLabel(static_cast<int32_t>(i)),
                                       static_cast<int32_t>(i) == sel);
}

// ---------------- credits ----------------

CreditPopup::CreditPopup() {
    // Ties the string to the method; it must match the name given to Invoke and CancelInvoke
    // below.
    RegisterMessage("OnEndTween", [this] { OnEndTween(); });
}

void CreditPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    is_end_tween = false;
    SetActive(obj_close_hint, false);
    // A timer left over from an earlier opening would otherwise let this one be closed too early.
    CancelInvoke("OnEndTween");
    if (twpos_this) {
        twpos_this->ResetToBeginning();
        twpos_this->PlayForward();
    } else {
        Invoke("OnEndTween", fallback_seconds);  // no scroll: the credits still close
    }
}

void CreditPopup::OnEndTween() {
    is_end_tween = true;
    SetActive(obj_close_hint, true);
}

void CreditPopup::OnClickBackGround() {
    if (!is_end_tween) return;
    // Cleared before closing, so a second click while the popup goes away does nothing.
    is_end_tween = false;
    ClosePopup();
    if (is_last_boss_ending) {
        // Cleared before going home, so one ending triggers the return once.
        is_last_boss_ending = false;
        if (GameManager* gm = GameManager::Instance()) gm->BackToHome();  // the ending returns home
    }
}

}  // namespace Tavrin
