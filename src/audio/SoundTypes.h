/*
 * Numbers the game's sounds, music and clip lists as enums declared through TAVRIN_ENUM, with each
 * value written out.
 */
#pragma once
// Sound keys: effect types, music and effect clip-list keys.
#include "framework/core/EnumReflection.h"

namespace Tavrin {
TAVRIN_ENUM(SoundType, HomeBGM = 0, BattleBGM = 1, CombineNormalCharacter = 2, CombineSpecialCharacter = 3,
            CreateNormalCharacter = 4, CreateTranscendenceCharacter = 5, ButtonClick = 6, Reinforce = 7,
            Buy = 8, Attack = 9, Dead = 10, GetCoin = 11, GetJewel = 12, ButtonCancel = 13,
            ButtonConfirm = 14)
}  // namespace Tavrin

namespace ZuvFramework::Sound {
// Battle music is 0 here but 1 in SoundType, so a number must not be cast between the two.
TAVRIN_ENUM(StatusBGMKey, bgm_battle = 0, bgm_main = 1)
TAVRIN_ENUM(StatusSFXKey, sfx_button = 0, sfx_equipment = 1, sfx_purchase = 2)
TAVRIN_ENUM(StatusSoundType, BGM = 0, SFX = 1)
}  // namespace ZuvFramework::Sound
