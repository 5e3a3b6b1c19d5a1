/*
 * Names the popup slots and the two popup animations as reflected enums with values counting up
 * from 0.
 */
#pragma once
// The popups of the game, by slot of the popup manager.
#include "framework/core/EnumReflection.h"

namespace ZuvFramework::UI {

// Only the first value is given, so a name inserted in the middle shifts all later slots. The last
// one, BattleExitPopup, is 26, and kStatusPopupCount must stay one above it.
TAVRIN_ENUM(StatusPopup, DungeonInfoPopup = 0, BossDungeonInfoPopup, SuccessPopup, FailedPopup, SettingPopup,
            MailBoxPopup, DictionaryPopup, LockerPopup, ConfirmPurchasePopup, ConfirmCombineSelectPopup,
            ExitPopoup, QuestPopup, MissionPopup, GetHeroAtFirstPopup, GetArtifactAtFirstPopup,
            ArtifactGachaPopup, HeroGachaPopup, AlertPopup, FadePopup, GameResultPopup, ClearQuestPopup,
            TutorialPopup, LanguageSelectPopup, CreditPopup, ConfirmMaxCharacterPopup,
            ConfirmExpansionLockerPopup, BattleExitPopup)

constexpr int kStatusPopupCount = 27;

TAVRIN_ENUM(StatusPopupAnimation, Open = 0, Close = 1)

}  // namespace ZuvFramework::UI
