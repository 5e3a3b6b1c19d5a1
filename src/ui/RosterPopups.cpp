/*
 * Carries out the answers given in the roster's popups. The confirmation popups keep a callback or
 * purchase data from SetPopup and use it when a button is clicked. The first-hero popup shows one
 * hero at a time: ids that arrive meanwhile wait in a queue, and each accepted click shows the
 * next one or closes the popup.
 */
#include "ui/RosterPopups.h"

#include "engine/Animator.h"
#include "engine/Particle.h"
#include "player/GameResourceManager.h"
#include "presentation/CharacterSpriteManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVCharacterNameTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/TavrinGameConstants.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin {

using namespace roster;

void ConfirmMaxCharacterPopup::OnClickConfirm() {
    if (ua_confirm) ua_confirm();
    ClosePopup();
}

void ConfirmCombineSelectPopup::OnClickConfirmSpecial() {
    // The choice must go out before ClosePopup, which itself calls the callback with false. In the
    // reverse order a "special" click would be received as "normal" first.
    if (ua_callback) ua_callback(true);
    ClosePopup();
}

void ConfirmCombineSelectPopup::OnClickConfirmNormal() {
    if (ua_callback) ua_callback(false);
    ClosePopup();
}

void ConfirmCombineSelectPopup::ClosePopup() {
    // The answer already given finds no pair left, so this second one changes nothing.
    if (ua_callback) ua_callback(false);
    // The qualified call reaches the base version; a plain ClosePopup() would call this override
    // again without end.
    UIPopupBaseWith<Callback>::ClosePopup();
}

void ConfirmPurchasePopup::SetPopup(ConfirmPurchaseInfo info) {
    my_ConfirmPurchaseInfo = std::move(info);
    if (lb_name) lb_name->SetText(my_ConfirmPurchaseInfo.name_text);
    if (lb_ask) lb_ask->SetText(my_ConfirmPurchaseInfo.confirm_text);
    if (lb_price) lb_price->SetText(std::to_string(my_ConfirmPurchaseInfo.my_price));
    if (spr_icon)
        spr_icon->SetSpriteName("UI/Icon/" + TavrinGameConstants::ReturnSpriteResourcesName(
                                                 my_ConfirmPurchaseInfo.e_StatusPriceType));
}

void ConfirmPurchasePopup::OnClickConfirm() {
    const GameResourceManager* res = Resources();
    // The price is only compared with what the player owns; this handler deducts nothing.
    if (res &&
        res->IsEnoughResource(my_ConfirmPurchaseInfo.e_StatusPriceType, my_ConfirmPurchaseInfo.my_price)) {
        // The action is copied out first, so that running it after the close does not depend on
        // the popup's own data.
        ZuvFramework::UI::Action a = my_ConfirmPurchaseInfo.ua_confirm;
        ClosePopup();
        if (a) a();
        return;
    }
    // On a shortage the popup stays open behind the notice.
    if (GameManager* gm = GameManager::Instance())
        gm->CreateAlertTextObjectUI(StatusAlertType::Normal, GameText(StatusGameTextType::NOT_ENOUGH_JEWELS));
}

GetHeroAtFirstPopup::GetHeroAtFirstPopup() {
    // This message ends the wait in OnClickBackGround; until it arrives, clicks are ignored.
    RegisterMessage("OnAnimEndGetHero", [this] { OnAnimEndGetHero(); });
}

engine::Animator* GetHeroAtFirstPopup::Ani_this() {
    // Looked up on first use and then kept; a failed search is repeated at the next call.
    if (!ani_this) ani_this = GetComponentInChildren<engine::Animator>(true);
    return ani_this;
}

void GetHeroAtFirstPopup::OpenPopup(int32_t res_id) {
    // Goes through SetPopup so that the queue check runs before anything opens; Show does the
    // actual opening.
    SetPopup(res_id);
}

void GetHeroAtFirstPopup::SetPopup(int32_t res_id) {
    // If 7 is on show when 9 and 12 arrive, both wait: the first accepted click shows 9, the
    // second 12, and the third closes the popup.
    if (is_on_popup) {
        list_character_res_id.push_back(res_id);
        return;
    }
    Show(res_id);
}

void GetHeroAtFirstPopup::Show(int32_t res_id) {
    is_end_tween = false;
    is_on_popup = true;
    my_res_id = res_id;
    auto* res = CSVCharacterResourcesTable::Instance();
    my_CharacterResourceInfo = res ? res->ReturnCharacterResourceInfoByResID(res_id) : nullptr;
    UIPopupBase::OpenPopup();
    // Without an animator no end message would come, so the flag is set at once; otherwise the
    // popup could not be clicked away.
    if (auto* an = Ani_this())
        an->Play(ani_hash, 0);
    else
        is_end_tween = true;
    if (ps_this) {
        // Stopped first so that the effect starts afresh for a queued hero, even if it is still
        // playing for the last one.
        ps_this->Stop(true);
        ps_this->Play();
    }
    if (!my_CharacterResourceInfo) return;
    const engine::Sprite* portrait = nullptr;
    if (auto* cat = CharacterSpriteManager::Instance())
        portrait = cat->ReturnUICharacter(my_CharacterResourceInfo->res_name);
    for (auto* s : arr_spren_character)
        if (s) s->SetSprite(portrait);
    std::string name;
    if (auto* names = CSVCharacterNameTable::Instance())
        name = names->ReturnCharacterOnlyName(my_CharacterResourceInfo->id);
    if (lb_name) lb_name->SetText(GameText(StatusGameTextType::FORMAT_GAIN_ITEM, {name}));
}

void GetHeroAtFirstPopup::OnClickBackGround() {
    if (!is_end_tween || !is_on_popup) return;
    // Cleared before anything else, so a further click while closing does nothing; Show sets it
    // again for the next hero.
    is_on_popup = false;
    if (!list_character_res_id.empty()) {
        const int32_t next = list_character_res_id.front();
        list_character_res_id.pop_front();
        Show(next);
        return;
    }
    is_end_tween = true;
    ClosePopup();
}

}  // namespace Tavrin
