// Merging two heroes, the select popup's answer, and the pairing of auto-combine and double tap.
#include <algorithm>
#include <limits>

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
#include "roster/TranscendenceObject.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/TavrinUtility.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/RosterPopups.h"
#include "ui/UIAlerts.h"

namespace Tavrin {

using namespace roster;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {

// Grades count from 0, so the last one is this length minus 1. With a length of 50, grade 49 is
// the last, and callers test for it with grade + 1 >= length.
int32_t KindLength(bool special) {
    return TavrinUtility::Instance()->ReturnLengthByPlayerCharacterType(special);
}

// An index outside the list counts as never gained. Unlike the helper in CreatePlayer, this one
// therefore treats such a grade as a first gain.
int32_t GainAt(const std::vector<int32_t>& v, int32_t idx) {
    return idx >= 0 && static_cast<size_t>(idx) < v.size() ? v[static_cast<size_t>(idx)] : 0;
}

void RemoveFrom(std::vector<PlayerObject*>& v, const PlayerObject* h) {
    std::erase(v, h);
}

// Uses find, not the index operator, so that asking for a grade nobody holds adds no empty list.
// Null means there is no entry.
std::vector<PlayerObject*>* GradeList(GameManager& gm, int32_t grade) {
    auto it = gm.dic_grade_PlayerObject.find(grade);
    return it == gm.dic_grade_PlayerObject.end() ? nullptr : &it->second;
}

// Sends the partner of a merge back to the pool and forgets it everywhere.
void Retire(GameManager& gm, PlayerObject* partner, int32_t grade) {
    // The grade must be the one the partner is still filed under; otherwise its pointer would stay
    // in the dictionary after pooling.
    if (auto* list = GradeList(gm, grade)) RemoveFrom(*list, partner);
    RemoveFrom(gm.list_PlayerObject, partner);
    RemoveFrom(gm.list_battle_PlayerObject, partner);
    partner->upgrade_target_PlayerObject.Reset();
    partner->is_upgrade_moving = partner->is_upgrade_target = partner->is_sort_moving = false;
    partner->SetClickStatus(false);
    partner->PoolingObject();
}

// Moves the hero between lists and sets its grade in one go, so the dictionary key and hero->grade
// stay equal. The target list is created if that grade had none.
void MoveGrade(GameManager& gm, PlayerObject* hero, int32_t from, int32_t to) {
    if (auto* list = GradeList(gm, from)) RemoveFrom(*list, hero);
    gm.dic_grade_PlayerObject[to].push_back(hero);
    hero->SetGrade(to);
}

void AnnounceFirst(int32_t res_id) {
    if (auto* pm = PopupManager::Instance())
        if (pm->HasPopup(StatusPopup::GetHeroAtFirstPopup))
            pm->OpenPopup(StatusPopup::GetHeroAtFirstPopup, res_id);
}

const CharacterResourceInfo* LookOf(int32_t char_id) {
    auto* t = CSVCharacterResourcesTable::Instance();
    return t ? t->ReturnCharacterResourceInfoByCharID(char_id) : nullptr;
}

}  // namespace

// Compares addresses and never reads through the pointer, so it can be asked about a hero that may
// already have left the field. Null gives false.
bool GameManager::IsOnField(const CharacterObjectBase* hero) const {
    return hero &&
           std::find(list_PlayerObject.begin(), list_PlayerObject.end(), hero) != list_PlayerObject.end();
}

// The out parameter is true when exactly one of the two is special, and such a pair passes
// whatever the grades are. UpgradePlayer does not merge mixed pairs, so the flag has to be looked
// at along with the result.
bool GameManager::ReturnIsUpgradable(PlayerObject* a, PlayerObject* b, bool& is_any_special) const {
    is_any_special = false;
    if (!a || !b) return false;
    is_any_special = a->is_special != b->is_special;
    return a->grade == b->grade || is_any_special;
}

// The chance in percent is the base value plus the artifact bonus for this grade. With a base of 3
// and a bonus of 2, a roll of 4.9 succeeds and 5 does not. The tutorial never offers a special
// hero.
bool GameManager::CheckSpecialCharacterProbability(int32_t grade) {
    if (is_tutorial) return false;
    const float r = engine::Random::Range(0.f, 100.f);
    return r <
           GameValueData().default_combine_appearance_special + ArtifactValue(SpecialAppearanceBonus(grade));
}

// Returns how many grades the merge climbs, with an alert when it is more than one. The result is
// not capped here; UpgradeSameGradeToNormal limits it to the last grade.
int32_t GameManager::CheckUpgradeResultValue(int32_t grade) {
    const float r = engine::Random::Range(0.f, 100.f);
    const PlayerInfo* rec = Record();
    const int32_t a = UpgradeJump(r, grade, rec ? rec->highest_player_level : 0, ArtifactValue);
    if (a > 1)
        CreateAlertTextObjectUI(StatusAlertType::Normal,
                                GameText(StatusGameTextType::APPEAR_TRANSCENDENCE_HERO, {std::to_string(a)}));
    return a;
}

// Decides how a pair merges: two specials go up the special table, while two normal heroes merge
// as normal unless the roll wins and the player is asked. The later steps need both heroes on the
// field, distinct, of one kind and of equal grade.
void GameManager::UpgradePlayer(PlayerObject* target, PlayerObject* partner) {
    if (!target || !partner || !IsOnField(target) || !IsOnField(partner) || target == partner) return;
    const bool mixed = target->is_special != partner->is_special;
    const bool bothSpecial = target->is_special && partner->is_special;
    // Two heroes at the last grade of their kind have nothing above them, so they stay as they
    // are.
    if (!mixed && target->grade + 1 >= KindLength(target->is_special) &&
        partner->grade + 1 >= KindLength(partner->is_special))
        return;
    if (target->grade != partner->grade || mixed) return;
    if (bothSpecial) {
        UpgradeSpecialToNextSpecial(target, partner);
        return;
    }
    auto* pm = PopupManager::Instance();
    auto* popup = pm ? pm->ReturnPopupBase(StatusPopup::ConfirmCombineSelectPopup) : nullptr;
    const bool popupOpen = popup && popup->IsShown();
    // A pair above the last special row has no special hero to become: it always merges as normal.
    auto* sp = CSVSpecialCharacterTable::Instance();
    const bool specialExists = sp && sp->ReturnIdxByGrade(target->grade) >= 0;
    // With the popup already open, a second question would overwrite the pair that is waiting, so
    // this pair merges as normal. The roll stands last, so it is made just when a special hero
    // could really be offered.
    if (popupOpen || !popup || !specialExists || !CheckSpecialCharacterProbability(target->grade)) {
        UpgradeSameGradeToNormal(target, partner);
        return;
    }
    // The pair is stored before the popup opens because the callback finds its heroes through
    // these two members.
    p_select_owner = target;
    p_select_target = partner;
    pm->OpenPopup(
        StatusPopup::ConfirmCombineSelectPopup,
        ConfirmCombineSelectPopup::Callback([this](bool choice) { UpgradeSelectCallback(choice); }));
}

// Takes up the merge that UpgradePlayer left waiting: true makes a special hero, false a normal
// one. If either hero left the field while the popup was open, nothing is merged.
void GameManager::UpgradeSelectCallback(bool choice) {
    // IsOnField has to come first, since dynamic_cast reads the object and the pointer may be out
    // of date.
    auto* owner = dynamic_cast<PlayerObject*>(IsOnField(p_select_owner) ? p_select_owner : nullptr);
    auto* target = dynamic_cast<PlayerObject*>(IsOnField(p_select_target) ? p_select_target : nullptr);
    if (!owner || !target) return;
    // Cleared before the merge, so the same answer cannot be applied to this pair twice.
    p_select_owner = p_select_target = nullptr;
    if (choice)
        UpgradeSameGradeToSpecial(owner, target);
    else
        UpgradeSameGradeToNormal(owner, target);
}

// Gives an existing hero a new look in place. The object stays the same, so pointers to it in the
// roster lists remain valid. Its grade and its dictionary entry are left to the caller. Without a
// row the hero is returned unchanged.
PlayerObject* GameManager::ReturnCharacterObjectBaseAtUpgrade(PlayerObject* hero,
                                                              const CharacterResourceInfo* row,
                                                              bool special) {
    if (!hero || !row) return hero;
    hero->SetSpecial(special);
    // The old look's frames are dropped before SetAnimation brings in the new ones.
    if (hero->com_SpriteAnimation) hero->com_SpriteAnimation->ClearAllSprite();
    if (hero->com_Fx_SpriteAnimation) hero->com_Fx_SpriteAnimation->ClearAllSprite();
    hero->SetAnimation(row->res_name);
    hero->SetPositionYScale(row->position_y, row->scale_factor);
    hero->CheckAttackType(row->id, row->bullet_id, row->res_id);
    hero->SetJob(row->e_StatusJob);
    // CreatePlayer hands these values to Created; an upgrade does not call that, so they are set
    // directly.
    hero->e_Status_PoolingObjectType = ZuvFramework::Status_PoolingObjectType::PlayerObject;
    hero->res_name = row->res_name;
    hero->Is_inited(true);
    if (hero->com_SpriteAnimation)
        hero->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                        true);
    hero->Upgrade();
    return hero;
}

namespace {
// What every merge ends with: party, save, counter, countdown, and the collection quest.
void FinishMerge(GameManager& gm) {
    // By now the target must be filed under its new grade and the partner retired, because the
    // party is ranked by grade and the save is written from the dictionary.
    gm.SetPickedCharacter();
    gm.SaveCharacterData();
    if (auto* res = Resources())
        res->SetPlayerCharacterCount(static_cast<int32_t>(gm.list_PlayerObject.size()));
    if (auto* ui = GameUIManager::Instance()) ui->CheckCreatePlayerCharacter();
    // The merge functions report the new hero to the player object before they come here, so this
    // check can take it into account.
    if (auto* p = Player(); p && p->IsGainedAllOfCharacter()) ReportQuest(StatusQuestType::GetAllOfHero);
}

// Puts the effect where the hero stands, under the common parent, so it is not attached to the
// hero. If a manager or the effect object is missing, the merge simply goes on without it.
void PlayMergeEffect(bool special, PlayerObject* at, int32_t colour) {
    auto* prefabs = GamePrefabManager::Instance();
    auto* gm = GameManager::Instance();
    if (!prefabs || !gm) return;
    engine::Transform* parent = gm->t_parents_common_object;
    if (special) {
        if (auto* fx = prefabs->ReturnTranscendenceObjectSpecialUI("TranscendenceObjectSpecial", parent)) {
            fx->transform()->SetPosition(at->transform()->position());
            fx->SetUp(colour);
        }
    } else if (auto* fx = prefabs->ReturnTranscendenceObjectNormalUI("TranscendenceObjectNormal", parent)) {
        fx->transform()->SetPosition(at->transform()->position());
        fx->SetUp(colour);
    }
}
}  // namespace

// Turns the target into a normal hero of a higher grade and uses up the partner. The new look is
// found before either hero is changed, so a missing row leaves both on the field as they were.
void GameManager::UpgradeSameGradeToNormal(PlayerObject* target, PlayerObject* partner) {
    if (!target || !partner) return;
    const int32_t g = target->grade;
    // The tutorial merge climbs exactly one grade, with no roll.
    const int32_t a = is_tutorial ? 1 : CheckUpgradeResultValue(g);
    // A lucky jump never climbs past the last normal grade.
    const int32_t last = std::max(0, KindLength(false) - 1);
    // If the last grade is 49, a grade 48 hero with a jump of 3 ends at 49, not 51.
    const int32_t n = std::min(g + a, last);
    const CharacterTable* crow =
        CSVCharacterTable::Instance() ? CSVCharacterTable::Instance()->ReturnNormalCharacter(n) : nullptr;
    const CharacterResourceInfo* row = crow ? LookOf(crow->char_id) : nullptr;
    if (!row) {
        engine::Log::Error("UpgradeSameGradeToNormal: no look for grade {}", n);
        return;
    }
    target->gameObject()->name = "PlayerObject_" + row->res_name;
    ReturnCharacterObjectBaseAtUpgrade(target, row, false);
    // The colour follows the rolled jump and stops at 3: a jump of 1 gives 0, 2 gives 1, and 4 or
    // more gives 3.
    PlayMergeEffect(false, target, std::clamp(a - 1, 0, 3));
    PlaySound(SoundType::CombineNormalCharacter);
    Retire(*this, partner, g);
    // The target leaves its old list under g, the grade saved at the start, and only then gets its
    // new list and grade.
    if (auto* list = GradeList(*this, g)) RemoveFrom(*list, target);
    PlayerStatusManager* player = Player();
    if (player) player->AddCombineScore(g);
    dic_grade_PlayerObject[n].push_back(target);
    target->SetGrade(n);
    if (player && n >= player->ReturnHighestLevel()) player->AddPlayerCharacterHighestLevel(1);
    // Tested before GetNormalPlayerCharacter is called for n, as the count must still be the one
    // from before this merge. The tutorial's merge is not announced.
    if (!is_tutorial && player && GainAt(player->Com_PlayerInfo().list_player_gain_count, n) == 0) {
        AnnounceFirst(row->res_id);
        ReportQuest(StatusQuestType::FirstGetHeroByGrade);
    }
    if (player) player->GetNormalPlayerCharacter(n);
    // Grades count from 0 while the quest names count from 1, so grade 9 reports the quest for 10.
    // The grade reached must match exactly: a jump from 8 to 10 reports none of these.
    switch (n) {
        case 9:
            ReportQuest(StatusQuestType::CombineCountByGrade_10);
            break;
        case 19:
            ReportQuest(StatusQuestType::CombineCountByGrade_20);
            break;
        case 29:
            ReportQuest(StatusQuestType::CombineCountByGrade_30);
            break;
        case 39:
            ReportQuest(StatusQuestType::CombineCountByGrade_40);
            break;
        case 49:
            ReportQuest(StatusQuestType::CombineCountByGrade_50);
            break;
        default:
            break;
    }
    ReportQuest(StatusQuestType::CombineHeroCount);
    FinishMerge(*this);
}

// Turns a normal pair into one special hero. The special table has its own numbering, so the
// normal grade g is first translated into a special index s, which becomes the hero's new grade.
void GameManager::UpgradeSameGradeToSpecial(PlayerObject* target, PlayerObject* partner) {
    if (!target || !partner) return;
    const int32_t g = target->grade;
    auto* sp = CSVSpecialCharacterTable::Instance();
    const int32_t s = sp ? sp->ReturnIdxByGrade(g) : -1;
    if (s < 0) {  // nothing to become: the pair merges as normal heroes
        UpgradeSameGradeToNormal(target, partner);
        return;
    }
    const CharacterResourceInfo* row =
        LookOf(sp->List_SpecialCharacterTable()[static_cast<size_t>(s)].char_id);
    if (!row) {
        engine::Log::Error("UpgradeSameGradeToSpecial: no look for special grade {}", s);
        return;
    }
    PlayMergeEffect(true, target, 0);
    target->gameObject()->name = "SpecialPlayerObject_" + row->res_name;
    ReturnCharacterObjectBaseAtUpgrade(target, row, true);
    PlaySound(SoundType::CombineSpecialCharacter);
    // Both calls take the old grade g, because the partner is still filed there after the target
    // has moved.
    MoveGrade(*this, target, g, s);
    Retire(*this, partner, g);
    PlayerStatusManager* player = Player();
    if (player) player->AddCombineScore(g);
    if (player && s >= player->ReturnHighestSpecialLevel()) player->AddSpecialPlayerCharacterHighestLevel(1);
    // Special heroes have their own gain list, indexed by s. It is read before the gain is
    // reported further down.
    if (player && GainAt(player->Com_PlayerInfo().list_special_player_gain_count, s) == 0) {
        AnnounceFirst(row->res_id);
        ReportQuest(StatusQuestType::FirstGetHeroByGrade);
    }
    // The text counts special grades from 1, so index 0 is shown as 1.
    if (auto* pm = PopupManager::Instance(); pm && pm->HasPopup(StatusPopup::AlertPopup))
        pm->OpenPopup(StatusPopup::AlertPopup,
                      GameText(StatusGameTextType::APPEAR_SPECIAL_HERO, {std::to_string(s + 1)}));
    if (player) player->GetSpecialPlayerCharacter(s);
    ReportQuest(StatusQuestType::FirstCombineSpecialHero);
    ReportQuest(StatusQuestType::CombineHeroCount);
    FinishMerge(*this);
}

// Merges two special heroes into the next row of the special table, with no roll and no question.
// In this table the grade is the row index.
void GameManager::UpgradeSpecialToNextSpecial(PlayerObject* target, PlayerObject* partner) {
    if (!target || !partner) return;
    const int32_t g = target->grade;
    auto* sp = CSVSpecialCharacterTable::Instance();
    // With 10 rows, a grade 8 pair becomes grade 9, while a grade 9 pair has no next row and is
    // left alone.
    if (!sp || g + 1 >= sp->ReturnLength()) return;
    const CharacterResourceInfo* row =
        LookOf(sp->List_SpecialCharacterTable()[static_cast<size_t>(g) + 1].char_id);
    if (!row) {
        engine::Log::Error("special merge: no look for special grade {}", g + 1);
        return;
    }
    PlayMergeEffect(true, target, 0);
    target->gameObject()->name = "SpecialPlayerObject_" + row->res_name;
    ReturnCharacterObjectBaseAtUpgrade(target, row, true);
    PlaySound(SoundType::CombineSpecialCharacter);
    Retire(*this, partner, g);
    MoveGrade(*this, target, g, g + 1);
    PlayerStatusManager* player = Player();
    if (player) player->AddCombineScore(g);
    // The special record is compared with the new grade g + 1, while the combine score above takes
    // the old one.
    if (player && g + 1 >= player->ReturnHighestSpecialLevel())
        player->AddSpecialPlayerCharacterHighestLevel(1);
    if (player && GainAt(player->Com_PlayerInfo().list_special_player_gain_count, g + 1) == 0) {
        AnnounceFirst(row->res_id);
        ReportQuest(StatusQuestType::FirstGetHeroByGrade);
    }
    if (player) player->GetSpecialPlayerCharacter(g + 1);
    FinishMerge(*this);
}

namespace {
// The nearest same-kind hero of the list that is free to pair; on equal distance the later one.
PlayerObject* NearestPartner(PlayerObject* hero, const std::vector<PlayerObject*>& list) {
    PlayerObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    const engine::Vector3 p = hero->transform()->position();
    for (PlayerObject* c : list) {
        // Grade is not checked here, so the caller must pass a list that holds a single grade.
        if (c == hero || c->is_upgrade_moving || c->is_special != hero->is_special) continue;
        const float d = (c->transform()->position() - p).magnitude();
        if (d <= bestDist) {
            bestDist = d;
            best = c;
        }
    }
    return best;
}

// The two heroes point at each other; the flag is true for the one that started the pairing and
// false for its partner.
void Pair(PlayerObject* hero, PlayerObject* partner) {
    hero->SetUpgradeTarget(partner, true);
    partner->SetUpgradeTarget(hero, false);
}
}  // namespace

// Pairs up normal heroes over all grades. True means some grade holds at least two of them, not
// that a new pair was made: heroes already moving or at the last grade are passed over.
bool GameManager::AutoUpgradePlayer() {
    bool any = false;
    for (const auto& [g, heroes] : dic_grade_PlayerObject) {
        (void)g;
        if (std::count_if(heroes.begin(), heroes.end(), [](PlayerObject* h) { return !h->is_special; }) >=
            2) {
            any = true;
            break;
        }
    }
    if (!any) return false;
    const int32_t normalLength = KindLength(false);
    for (auto& [g, heroes] : dic_grade_PlayerObject) {
        // Looping over a copy keeps the iteration valid even if the grade's list changes while
        // pairs are made.
        const std::vector<PlayerObject*> snapshot = heroes;
        for (PlayerObject* h : snapshot) {
            // The moving flag is read anew for each hero, so one that an earlier pairing in this
            // pass set moving is not paired again. Special heroes are left for the player to
            // combine.
            if (h->is_special || h->is_upgrade_moving || g + 1 >= normalLength) continue;
            if (PlayerObject* partner = NearestPartner(h, snapshot)) Pair(h, partner);
        }
    }
    if (auto* res = Resources()) res->SetPlayerCharacterCount(static_cast<int32_t>(list_PlayerObject.size()));
    if (auto* ui = GameUIManager::Instance()) ui->CheckCreatePlayerCharacter();
    return true;
}

// Pairs one chosen hero with the nearest free one of its grade and kind. Unlike AutoUpgradePlayer
// it takes special heroes too, measured against the length of their own kind.
bool GameManager::AutoUpgradePlayer_2(PlayerObject* hero) {
    if (!hero) return false;
    auto* list = GradeList(*this, hero->grade);
    // A grade list holds both kinds, so two entries do not yet promise a partner: one special and
    // one normal hero pass this test, and then NearestPartner returns null.
    if (!list || list->size() <= 1 || hero->grade + 1 >= KindLength(hero->is_special)) return false;
    PlayerObject* partner = NearestPartner(hero, *list);
    if (!partner) return false;
    Pair(hero, partner);
    if (auto* res = Resources()) res->SetPlayerCharacterCount(static_cast<int32_t>(list_PlayerObject.size()));
    if (auto* ui = GameUIManager::Instance()) ui->CheckCreatePlayerCharacter();
    return true;
}

}  // namespace Tavrin
