// Evolution of a normal grade: the upgraded character takes the grade's place from now on.
#include "battle/PlayerObject.h"
#include "player/PlayerStatusManager.h"
#include "presentation/SpriteAnimation.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "ui/PopupManager.h"

namespace Tavrin {

using namespace roster;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

// Evolves a normal grade at most once. A false result means a check failed before anything
// changed; true means AddUpgradeHero has run, even if no popup, new look or sound followed.
bool GameManager::UpgradeHero(int32_t grade) {
    auto* chars = CSVCharacterTable::Instance();
    PlayerStatusManager* player = Player();
    auto* resources = CSVCharacterResourcesTable::Instance();
    if (!chars || !player || !resources) return false;
    const auto& rows = chars->List_CharacterTable();
    const PlayerInfo& r = player->Com_PlayerInfo();
    if (grade < 0 || grade >= chars->ReturnLength() || static_cast<size_t>(grade) >= rows.size())
        return false;
    if (rows[static_cast<size_t>(grade)].e_StatusPlayerCharacterType != StatusPlayerCharacterType::Upgradable)
        return false;
    // A grade with no entry in the list is refused just like one whose entry is already nonzero.
    if (static_cast<size_t>(grade) >= r.list_player_upgraded_level_info.size() ||
        r.list_player_upgraded_level_info[static_cast<size_t>(grade)] != 0)
        return false;

    // The evolution is recorded before the lookups below, so they run against the player's updated
    // state.
    player->AddUpgradeHero(grade);
    const CharacterTable* evolved = chars->ReturnNormalCharacter(grade);
    const CharacterResourceInfo* row =
        evolved ? resources->ReturnCharacterResourceInfoByCharID(evolved->char_id) : nullptr;
    // The evolution already stands at this point, so a missing table row skips only the
    // presentation and still reports success.
    if (!row) return true;
    if (auto* pm = PopupManager::Instance(); pm && pm->HasPopup(StatusPopup::GetHeroAtFirstPopup))
        pm->OpenPopup(StatusPopup::GetHeroAtFirstPopup, row->res_id);
    // Normal heroes of the grade change look; a special hero of the same grade number is another kind.
    for (PlayerObject* hero : list_PlayerObject) {
        if (!hero || hero->is_special || hero->grade != grade) continue;
        hero->SetPositionYScale(row->position_y, row->scale_factor);
        // Both sprite sets are emptied before SetAnimation receives the new res_name, so frames of
        // the old look do not linger beside the new ones.
        if (hero->com_SpriteAnimation) hero->com_SpriteAnimation->ClearAllSprite();
        if (hero->com_Fx_SpriteAnimation) hero->com_Fx_SpriteAnimation->ClearAllSprite();
        hero->CheckAttackType(row->id, row->bullet_id, row->res_id);
        hero->SetJob(row->e_StatusJob);
        hero->res_name = row->res_name;
        hero->SetAnimation(row->res_name);
        // The front idle is started by hand here, because the cleared animation has to show the
        // new look at once.
        if (hero->com_SpriteAnimation)
            hero->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                            true);
    }
    // Played once after the loop, however many heroes changed, and also when none of this grade
    // stands on the field.
    PlaySound(SoundType::CreateTranscendenceCharacter);
    return true;
}

}  // namespace Tavrin
