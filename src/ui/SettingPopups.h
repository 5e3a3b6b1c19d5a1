#pragma once
// The hero dictionary, the settings screen with its language list and the credits.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/NGUIExtensions.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class UISprite;
class Grid;
class TweenPosition;
}  // namespace widgets

namespace Tavrin {

class Sound_On;
class Sound_Off;
class SounOnOff;

// ---------------- dictionary ----------------

class UIDicCharacterPanel : public engine::Component {
public:
    widgets::UISprite* ex2ds_character = nullptr;
    widgets::Label* lb_name = nullptr;
    engine::Object* obj_open = nullptr;
    engine::Object* obj_close = nullptr;
    int32_t my_idx = 0;
    int32_t char_id = 0;
    bool is_special = false;
    bool is_opened = false;
    bool is_inited = false;
    std::string res_name;

    int32_t My_idx() const { return my_idx; }
    bool Is_special() const { return is_special; }
    bool Is_opened() const { return is_opened; }
    void SetUp(int32_t i, bool special);
    void CheckStatus();
    // The name again in the selected language.
    void Relabel();
};

// Open normal rows first, then open special rows, closed normal rows, closed special rows; by index
// inside each group. Equal rows compare false both ways.
bool SortByGained(const UIDicCharacterPanel& a, const UIDicCharacterPanel& b);
// "UIDicCharacter_07": the running count with at least `digits` digits.
std::string DictionaryRowName(int32_t n, int32_t digits);

class DictionaryPopup : public ZuvFramework::UI::UIPopupBase {
public:
    widgets::Grid* grid_UIDicCharacterPanel = nullptr;
    std::vector<UIDicCharacterPanel*> list_UIDicCharacterPanel;
    bool is_created = false;

    void OnOpenPopup() override;
    void Sort();

protected:
    void Update() override;

private:
    int32_t Digits() const;
};

// ---------------- settings ----------------

class SettingPopup : public ZuvFramework::UI::UIPopupBase {
public:
    widgets::Label* lb_select_language = nullptr;
    widgets::Label* lb_music_state = nullptr;
    widgets::Label* lb_sound_state = nullptr;
    widgets::Label* lb_sign_in = nullptr;
    widgets::Label* lb_profile = nullptr;
    Sound_On* com_Sound_On = nullptr;
    Sound_Off* com_Sound_Off = nullptr;
    SounOnOff* com_SounOnOff = nullptr;

    void OnOpenPopup() override;
    void UpdateLanguage();
    // Every text of the screen again (language, switches, sign-in).
    void Refill();
    void OnClickContentsButton(int32_t n);
    void OnClickMusic();
    void OnClickSound();
    void OnClickSignIn();
    // The switch components reach the music player of the sound manager.
    void BindMusicObject();
    void SetSound() {}
    void InputCoupon() {}
    void Inquire() {}
    void HowTo() {}
};

class LanguageSelectPopup;

class UILanguagePanel : public engine::Component {
public:
    int32_t my_idx = 0;
    widgets::Label* lb_text = nullptr;
    widgets::Toggle* my_UIToggle = nullptr;
    SettingPopup* com_SettingPopup = nullptr;

    void SetUp(int32_t i, const std::string& text, bool on);
    void OnClickLanguage();
};

class LanguageSelectPopup : public ZuvFramework::UI::UIPopupBase {
public:
    std::vector<UILanguagePanel*> list_UILanguagePanel;
    void OnOpenPopup() override;
    // "한국어 (KOR)": the language in its own words and its code.
    static std::string LanguageLabel(int32_t i);
};

// ---------------- credits ----------------

class CreditPopup : public ZuvFramework::UI::UIPopupBaseWith<bool> {
public:
    widgets::TweenPosition* twpos_this = nullptr;
    engine::Object* obj_close_hint = nullptr;
    bool is_end_tween = false;
    bool is_last_boss_ending = false;
    // Without a scroll tween the credits may be closed after this many seconds.
    float fallback_seconds = 4;

    CreditPopup();
    void SetPopup(bool ending) override { is_last_boss_ending = ending; }
    void OnOpenPopup() override;
    void OnEndTween();
    void OnClickBackGround();
};

}  // namespace Tavrin
