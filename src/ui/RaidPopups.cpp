/*
 * Fills the raid list and starts a raid from it. The first successful opening creates one row per
 * raid in the table, and later openings run Setup on those same rows again. Setup loads a row's
 * table data and pictures once, then passes through CheckStatus and RefreshTexts on each call, so
 * only the state and the texts are renewed. A click on a row hands its index to GameManager, which
 * runs the battle.
 */
#include "ui/RaidPopups.h"

#include <algorithm>
#include <string>

#include "battle/BattleFormat.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVBossDungeonNameTable.h"
#include "tables/CSVBossDungeonTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "ui/PopupManager.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;

void BossDungeonPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    auto* prefabs = GamePrefabManager::Instance();
    auto* raids = CSVBossDungeonTable::Instance();
    // If the prefab manager, the grid or the table is absent, is_created stays false and the next
    // opening tries again; the refresh loop below then finds an empty list.
    if (!is_created && prefabs && grid_panel && raids) {
        is_created = true;
        const int32_t n = raids->ReturnLength();
        for (int32_t i = 0; i < n; ++i) {
            UIBossRaidPanel* row = prefabs->ReturnUIBossRaidPanel(grid_panel->transform());
            // Stopping at the first failed row keeps the list without gaps, so a row's place in it
            // equals its raid index.
            if (!row) break;
            row->gameObject()->name = "RaidRow_" + std::to_string(i);
            list_UIBossRaidPanel.push_back(row);
            row->Setup(i);
        }
        grid_panel->Reposition();
        return;
    }
    // Relies on the rows having been appended from index 0 upward: each row gets back the index it
    // was created with.
    for (size_t i = 0; i < list_UIBossRaidPanel.size(); ++i)
        list_UIBossRaidPanel[i]->Setup(static_cast<int32_t>(i));
}

void UIBossRaidPanel::Setup(int32_t i) {
    my_idx = i;
    // The lookups and pictures are done once per row object. A later call with another index would
    // change my_idx, but not the rewards, number or pictures, so a row must keep its index.
    if (!is_set_component) {
        is_set_component = true;
        auto* raids = CSVBossDungeonTable::Instance();
        my_BossDungeonInfo = raids ? raids->ReturnBossDungeonInfo(i) : nullptr;
        auto* res = CSVCharacterResourcesTable::Instance();
        // The picture offset comes from the first boss id only; the empty() test has to precede
        // front(), which is undefined on an empty container.
        my_CharacterResourceInfo =
            my_BossDungeonInfo && res && !my_BossDungeonInfo->boss_id.empty()
                ? res->ReturnCharacterResourceInfoByResID(my_BossDungeonInfo->boss_id.front())
                : nullptr;
        if (lb_number) lb_number->SetText(std::to_string(i + 1));
        if (my_BossDungeonInfo) {
            const BossDungeonInfo& raid = *my_BossDungeonInfo;
            if (lb_reward_gold) lb_reward_gold->SetText(std::to_string(raid.reward_gold));
            if (lb_reward_cash) lb_reward_cash->SetText(std::to_string(raid.reward_cash));
            if (lb_reward_mana_stone) lb_reward_mana_stone->SetText(std::to_string(raid.reward_mana_stone));
            if (spr2d_character) {
                auto* cat = CharacterSpriteManager::Instance();
                spr2d_character->SetPicture(cat ? cat->ReturnUICharacter(raid.boss_ui_res_name) : nullptr);
                spr2d_character->useMask = false;
                engine::Transform* t = spr2d_character->transform();
                t->SetLocalScale({raid.scale_factor, raid.scale_factor, 1});
                // A quarter of the table's offset: a ui_position_y of 40 puts the picture at y =
                // 10. Without resource info it stays at 0.
                const float y =
                    my_CharacterResourceInfo ? my_CharacterResourceInfo->ui_position_y * 0.25f : 0.f;
                t->SetLocalPosition({0, y, 0});
            }
            if (spr2d_map) {
                // A band across the middle of the raid's ground, as wide as the frame shows: artgen draws
                // it ready at the frame's size, drawn 1:1, so the list never decodes the whole map's page.
                const engine::Sprite* band =
                    engine::Resources::LoadSprite("UI/RaidBand/" + raid.map_res_name);
                // The whole map is loaded only when no band exists, so a non-null map below also
                // means that the mask is needed.
                const engine::Sprite* map =
                    band ? nullptr : engine::Resources::LoadSprite("Map/" + raid.map_res_name);
                spr2d_map->SetPicture(band ? band : map);
                spr2d_map->useMask = false;
                if (map) {
                    // A frame without height falls back to a square aspect instead of dividing by
                    // zero.
                    const float aspect = spr2d_map->height > 0 ? spr2d_map->width / spr2d_map->height : 1.f;
                    spr2d_map->useMask = true;
                    // The window covers the map from 0.3 to 0.75 of its height and is centred
                    // across. For a 1000 x 800 map and a frame aspect of 2, maskH is 360, maskW
                    // 720, maskX 140 and maskY 240. A wider frame is capped at the map's width,
                    // which keeps maskX from going negative.
                    spr2d_map->maskH = static_cast<float>(map->h) * 0.45f;
                    spr2d_map->maskW = std::min(static_cast<float>(map->w), spr2d_map->maskH * aspect);
                    spr2d_map->maskX = (static_cast<float>(map->w) - spr2d_map->maskW) * 0.5f;
                    spr2d_map->maskY = static_cast<float>(map->h) * 0.3f;
                }
            }
        }
    }
    // Stands outside the guard so that reopening the list renews the state and the texts too.
    CheckStatus();
}

void UIBossRaidPanel::RefreshTexts() {
    // Written at every opening and language change, so a new language shows at once.
    auto* names = CSVBossDungeonNameTable::Instance();
    if (lb_boss_name) lb_boss_name->SetText(names ? names->ReturnBossDungeonName(my_idx) : std::string());
    if (lb_enterable)
        lb_enterable->SetText(roster::GameText(is_enterable ? StatusGameTextType::ENTERABLE
                                                            : StatusGameTextType::NOT_ENTERABLE));
}

void UIBossRaidPanel::CheckStatus() {
    // Every raid can be entered; the lock stays for a row that one day may not be.
    is_enterable = true;
    if (obj_open) obj_open->SetActive(true);
    if (obj_close) obj_close->SetActive(!is_enterable);
    if (uispr_enterable)
        uispr_enterable->SetSpriteName(is_enterable ? "UI/Dungeon/ui_dungeon_enterable"
                                                    : "UI/Dungeon/ui_dungeon_not_enterable");
    // Has to come after is_enterable is set, because the caption is chosen from it.
    RefreshTexts();
}

void UIBossRaidPanel::OnClickEnter() {
    GameManager* gm = GameManager::Instance();
    // is_enterable starts as false, so a row that has not been through CheckStatus ignores clicks.
    if (!gm || !is_enterable) return;
    // When no battle is possible, the player gets the notice and the list stays open.
    if (!gm->Is_battle_able()) {
        gm->CreateAlertTextObjectUI(StatusAlertType::Normal,
                                    roster::GameText(StatusGameTextType::FIELD_CHARACTER_EMPTY));
        return;
    }
    // The battle status is entered before the boss battle starts, and the list closes only once
    // both calls are made.
    gm->EnterBattleStatus();
    gm->BattleBoss(my_idx);
    if (auto* pm = PopupManager::Instance()) pm->CloseOpenedPopup();
}

}  // namespace Tavrin
