// Hero creation, the start-up rebuild, the roster save and the home tutorial's start and end.
#include <algorithm>

#include "battle/CommonEffectObject.h"
#include "battle/PlayerObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "player/GameResourceManager.h"
#include "player/PlayerStatusManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "roster/RosterRules.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/TutorialPopup.h"
#include "ui/UIAlerts.h"

namespace Tavrin {

using namespace roster;

// Rolls a number from 0 to 100 and lets CreatedGrade turn it into a grade, using the player's
// highest level and the artifact values. Without a player record the highest level counts as 0.
// The alert is raised just for a result above 0.
int32_t GameManager::ReturnCreatedCharacterLevel() {
    const float r = engine::Random::Range(0.f, 100.f);
    const PlayerInfo* rec = Record();
    const int32_t g = CreatedGrade(r, rec ? rec->highest_player_level : 0, ArtifactValue);
    if (g > 0)
        CreateAlertTextObjectUI(StatusAlertType::Normal,
                                GameText(StatusGameTextType::APPEAR_UPPER_LEVEL_HERO, {std::to_string(g)}));
    return g;
}

// Builds one hero, dresses it from its resource row and enters it in the roster. A p_char_id of 0
// has the id looked up from the grade. Start-up passes is_force for heroes the player already
// owns, which skips the gain calls, the quests and the summon effect.
PlayerObject* GameManager::CreatePlayer(int32_t p_grade, int32_t p_char_id, bool p_is_special, bool is_force,
                                        bool is_gacha, bool is_manually_position, engine::Vector3 position) {
    PlayerStatusManager* player = Player();
    int32_t g = p_grade;
    // Grade 0 doubles as a request to roll. The tutorial keeps it at 0, so its two heroes have
    // equal grades and can be merged.
    if (p_grade == 0) g = is_tutorial ? 0 : ReturnCreatedCharacterLevel();

    // A missing player or an index outside the list gives 1, not 0, so the tests for a first gain
    // below fail in those cases. With 50 entries, index 50 gives 1.
    const auto normalGainAt = [player](int32_t idx) {
        if (!player) return 1;
        const auto& v = player->Com_PlayerInfo().list_player_gain_count;
        return idx >= 0 && static_cast<size_t>(idx) < v.size() ? v[static_cast<size_t>(idx)] : 1;
    };

    int32_t cid = p_char_id;
    if (p_is_special) {
        if (cid == 0) {
            // The grade itself is the row index here. If g lies outside the table, cid stays 0 and
            // the look is searched for with that id.
            auto* sp = CSVSpecialCharacterTable::Instance();
            const auto* rows = sp ? &sp->List_SpecialCharacterTable() : nullptr;
            if (rows && g >= 0 && static_cast<size_t>(g) < rows->size())
                cid = (*rows)[static_cast<size_t>(g)].char_id;
        }
        if (!is_force) {
            if (normalGainAt(p_grade) == 0) ReportQuest(StatusQuestType::FirstGetHeroByGrade);
            if (player) player->GetSpecialPlayerCharacter(p_grade);
        }
        PlaySound(SoundType::CreateTranscendenceCharacter);
    } else {
        if (cid == 0)
            if (auto* ct = CSVCharacterTable::Instance())
                if (const CharacterTable* row = ct->ReturnNormalCharacter(g)) cid = row->char_id;
        if (!is_force) {
            // The count is read before the player object is told of the hero, because once the
            // gain is recorded it can no longer show a first one.
            if (normalGainAt(p_grade) == 0) ReportQuest(StatusQuestType::FirstGetHeroByGrade);
            if (player) player->GetNormalPlayerCharacter(p_grade);
        }
    }

    auto* resTable = CSVCharacterResourcesTable::Instance();
    const CharacterResourceInfo* row =
        resTable ? resTable->ReturnCharacterResourceInfoByCharID(cid) : nullptr;
    auto* prefabs = GamePrefabManager::Instance();
    if (!row || !prefabs) {
        engine::Log::Error("CreatePlayer: no look for character {} (grade {}, special {})", cid, g,
                           p_is_special);
        return nullptr;
    }

    if (is_gacha)
        if (auto* pm = ZuvFramework::UI::PopupManager::Instance())
            pm->OpenPopup(ZuvFramework::UI::StatusPopup::GetHeroAtFirstPopup,
                          static_cast<int32_t>(row->res_id));

    PlayerObject* hero = prefabs->ReturnPlayerObject(row->res_name, t_parents_player_object);
    if (!hero) return nullptr;
    hero->gameObject()->name = "PlayerObject_" + row->res_name;

    // Either way these are coordinates local to the parent. The random spot lies between -3500 and
    // 3500 in x and between -3000 and 3000 in z.
    engine::Vector3 local = is_manually_position
                                ? position
                                : engine::Vector3{static_cast<float>(engine::Random::Range(-3500, 3500)), 0.f,
                                                  static_cast<float>(engine::Random::Range(-3000, 3000))};
    hero->transform()->SetLocalPosition(local);

    // This must be the same g that keys the dictionary below, because a merge finds the hero's
    // list through its grade.
    hero->SetGrade(g);
    hero->SetSpecial(p_is_special);
    // The hero starts outside the battle party; SetPickedCharacter, near the end, decides whether
    // it joins.
    hero->SetPickedObject(false, p_is_special);
    hero->SetHealthGage(false);
    hero->SetJob(row->e_StatusJob);
    hero->ResetNavMesh();
    hero->SetPositionYScale(row->position_y, row->scale_factor);
    if (hero->com_SpriteAnimation) hero->com_SpriteAnimation->ClearAllSprite();
    hero->SetAnimation(row->res_name);
    hero->CheckAttackType(row->id, row->bullet_id, row->res_id);
    hero->Created(ZuvFramework::Status_PoolingObjectType::PlayerObject, row->res_name, true);
    if (hero->com_SpriteAnimation)
        hero->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                        true);

    if (!is_force) {
        ReportQuest(StatusQuestType::CreateHeroCount);
        if (!is_gacha)
            CreateCommonEffectUI(StatusCommonEffectType::Summon, hero->transform()->position(), true,
                                 engine::Color{0, 0, 0, 0}, g);
    }

    // Both containers must hold the hero before the calls that follow: SetPickedCharacter sorts
    // list_PlayerObject, while SaveCharacterData walks the grade dictionary.
    dic_grade_PlayerObject[g].push_back(hero);
    list_PlayerObject.push_back(hero);

    if (player && g >= player->ReturnHighestLevel()) player->AddPlayerCharacterHighestLevel(1);

    SetPickedCharacter();
    SaveCharacterData();
    if (auto* res = Resources()) res->SetPlayerCharacterCount(static_cast<int32_t>(list_PlayerObject.size()));
    if (auto* ui = GameUIManager::Instance()) ui->CheckCreatePlayerCharacter();
    return hero;
}

// Replaces the whole saved roster instead of patching it. Both lists grow in the same pass, so
// entry i of each describes the same hero, and CreatePlayerAtStart relies on that pairing. An
// empty roster is stored as two empty lists.
void GameManager::SaveCharacterData() {
    PlayerStatusManager* player = Player();
    if (!player) return;
    player->ClearHeroData();
    std::vector<int32_t> grades;
    std::vector<bool> specials;
    for (const auto& [g, heroes] : dic_grade_PlayerObject) {
        (void)g;
        for (PlayerObject* h : heroes) {
            grades.push_back(h->grade);
            specials.push_back(h->is_special);
        }
    }
    player->SetHeroData(std::move(grades), std::move(specials));
}

void GameManager::CreatePlayerAtStart() {
    PlayerStatusManager* player = Player();
    std::vector<int32_t> grades;
    std::vector<bool> specials;
    bool tutorialDone = true;
    if (player) {
        // These have to be copies: each successful CreatePlayer call in the loop below ends by
        // clearing and rewriting the player's hero data.
        grades = player->Com_PlayerInfo().list_possesion_player_idx;
        specials = player->Com_PlayerInfo().list_possesion_player_is_special;
        // In the record, true means the tutorial is over, the reverse of this class's own
        // is_tutorial. Without a player the default of true stands and no hero is created.
        tutorialDone = player->Com_PlayerInfo().is_tutorial;
    }
    SetSavedCharacterSize();
    if (!tutorialDone) {
        StartTutorial();
    } else if (!grades.empty()) {
        // If the flag list is shorter than the grade list, the remaining heroes count as normal.
        // With 3 grades and 2 flags, the third hero is normal.
        for (size_t i = 0; i < grades.size(); ++i)
            CreatePlayer(grades[i], 0, i < specials.size() && specials[i], true, false);
        // CreatePlayer left the heroes at random spots, so they are put on the grid here.
        SortCharactersDirectely();
    }
    // An empty roster never reaches CreatePlayer, so the count is set here as well.
    if (auto* res = Resources()) res->SetPlayerCharacterCount(static_cast<int32_t>(list_PlayerObject.size()));
}

void GameManager::StartTutorial() {
    // This must be set before the two CreatePlayer calls, which would otherwise roll a grade for
    // each hero.
    is_tutorial = true;
    if (com_TutorialPopup) com_TutorialPopup->OpenPopup();
    // Id 0 marks a free slot, so the locker begins with five free ones, replacing whatever
    // SetSavedCharacterSize loaded just before.
    list_saved_char_id.assign(5, 0);
    list_saved_char_is_special.assign(5, false);
    if (auto* player = Player()) player->SetSaveCharacter(list_saved_char_id, list_saved_char_is_special);
    CreatePlayer(0, 0, false, false, false, true, {-2000, 0, 2000});
    CreatePlayer(0, 0, false, false, false, true, {2000, 0, 2000});
}

// Clearing the flag turns grade rolls, upgrade jumps and special offers back on.
void GameManager::EndTutorial() {
    is_tutorial = false;
    if (com_TutorialPopup) com_TutorialPopup->gameObject()->SetActive(false);
    if (auto* player = Player()) player->ClearTutorial();
}

}  // namespace Tavrin
