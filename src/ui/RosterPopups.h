/*
 * Each popup receives its data through SetPopup and holds it in members until a click handler uses
 * it. The first three pass the player's answer on through a stored callback, which may be empty
 * and is tested before the call. The first-hero popup takes a character resource id instead, and
 * overrides both SetPopup and OpenPopup so that either way in leads to the same queue.
 */
#pragma once
// The roster's small popups: the full-field notice, the merge choice, the purchase confirmation and
// the first-hero announcement.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tables/TableEnums.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class UISprite;
}  // namespace widgets
namespace engine {
class Animator;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace Tavrin {

class CharacterResourceInfo;

class ConfirmMaxCharacterPopup : public ZuvFramework::UI::UIPopupBaseWith<ZuvFramework::UI::Action> {
public:
    ZuvFramework::UI::Action ua_confirm;
    void SetPopup(ZuvFramework::UI::Action action) override { ua_confirm = std::move(action); }
    void OnClickConfirm();
};

class ConfirmCombineSelectPopup : public ZuvFramework::UI::UIPopupBaseWith<std::function<void(bool)>> {
public:
    using Callback = std::function<void(bool)>;
    // Receives true for the special merge and false for the normal one. It runs twice when a
    // button is used, once for the click and once for the close, so it must tolerate a repeated
    // answer.
    Callback ua_callback;
    void SetPopup(Callback callback) override { ua_callback = std::move(callback); }
    void OnClickConfirmSpecial();
    void OnClickConfirmNormal();
    // Closing in any way answers "normal" first.
    void ClosePopup() override;
};

struct ConfirmPurchaseInfo {
    ZuvFramework::UI::Action ua_confirm;
    StatusPriceType e_StatusPriceType = StatusPriceType::Jewel;
    std::string name_text;
    std::string confirm_text;
    // Counted in e_StatusPriceType; the same value is shown on the label and checked on
    // confirmation.
    int32_t my_price = 0;
};

class ConfirmPurchasePopup : public ZuvFramework::UI::UIPopupBaseWith<ConfirmPurchaseInfo> {
public:
    ConfirmPurchaseInfo my_ConfirmPurchaseInfo;
    widgets::Label* lb_name = nullptr;
    widgets::Label* lb_ask = nullptr;
    widgets::Label* lb_price = nullptr;
    widgets::UISprite* spr_icon = nullptr;

    void SetPopup(ConfirmPurchaseInfo info) override;
    void OnClickConfirm();
};

class GetHeroAtFirstPopup : public ZuvFramework::UI::UIPopupBaseWith<int32_t> {
public:
    std::vector<widgets::UISprite*> arr_spren_character;
    engine::ParticleSystem* ps_this = nullptr;
    widgets::Label* lb_name = nullptr;
    // Ids still waiting, oldest first; the one on show is not among them.
    std::deque<int32_t> list_character_res_id;
    const CharacterResourceInfo* my_CharacterResourceInfo = nullptr;
    std::string ani_hash = "GetHero";
    int32_t my_res_id = 0;
    // False while the animation plays, which blocks the click that would dismiss the hero.
    bool is_end_tween = false;
    // True from Show until an accepted click; it decides whether a new id is shown or queued.
    bool is_on_popup = false;

    engine::Animator* Ani_this();
    void SetPopup(int32_t res_id) override;
    void OpenPopup(int32_t res_id) override;
    void OnAnimEndGetHero() { is_end_tween = true; }
    void OnClickBackGround();

    GetHeroAtFirstPopup();

private:
    void Show(int32_t res_id);
    // Filled on demand, so read it through Ani_this() and not directly.
    engine::Animator* ani_this = nullptr;
};

}  // namespace Tavrin
