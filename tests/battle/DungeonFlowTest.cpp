// Whole dungeon runs in the real game: entering from a row, clearing floors, falling, the result
// popup and the way home.
#include "BattleTestSupport.h"
#include "battle/BattleFormat.h"
#include "battle/MonsterSpawner.h"
#include "battle/PhysicsEvent.h"
#include "player/GameResourceManager.h"
#include "tables/CSVDungeonTable.h"
#include "ui/GameUIManager.h"
#include "ui/SettingPopups.h"
#include "widgets/Label.h"

namespace {

using namespace Tavrin;
using ZuvFramework::UI::StatusPopup;

// Whole runs are played on the shared battlefield. A test starts at home, picks heroes with Party,
// enters a row of the dungeon list with Enter and then moves time on by Seconds or Frames, because
// the fade, the result countdown and the credits all need time to pass. Gold won on the way
// gathers in my_GameResultInfo, apart from the purse in GameResourceManager, and the tests watch
// both.
class DungeonFlow : public battletest::Battlefield {};

TEST_F(DungeonFlow, SecondRowStartsAtElevenAndClearingFadesToTwelveKeepingTheResult) {
    Party(12);
    Enter(1);
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Battle);
    // stage counts floors from 0 and a row spans ten of them, so row 1 starts at stage 10, which
    // the label shows as 11F.
    EXPECT_EQ(GM()->stage, 10);
    EXPECT_EQ(GameUIManager::Instance()->lb_floor->text(), "11F");
    EXPECT_FALSE(GM()->list_MonsterObject.empty());
    Seconds(1.5f);  // the fight has begun
    KillAllMonsters();
    // Read after the kills and before the fade builds the next floor, so the later comparison
    // shows that the change of floor neither clears nor adds to it.
    const int32_t gold = GM()->my_GameResultInfo->gold;
    EXPECT_GT(gold, 0);
    EXPECT_TRUE(Shown(StatusPopup::FadePopup));
    Seconds(1.f);
    EXPECT_EQ(GM()->stage, 11);
    EXPECT_EQ(GameUIManager::Instance()->lb_floor->text(), "12F");
    EXPECT_EQ(GM()->my_GameResultInfo->gold, gold);  // carried over
    EXPECT_EQ(GM()->my_GameResultInfo->floor, 0);    // dungeon floors add nothing
    EXPECT_EQ(GM()->monster_dead_count, 0);
    EXPECT_FALSE(Shown(StatusPopup::GameResultPopup));
    // Heroes that fell on a floor come back with full health on the next.
    for (PlayerObject* h : GM()->list_battle_PlayerObject) EXPECT_EQ(Health(h), h->Com_CharacterStatusBase().ReturnStatusValue(StatusType::MaxHealth));
}

TEST_F(DungeonFlow, AllHeroesFallingShowsTheFailedBannerAndPaysNothing) {
    Party(3);
    Enter(0);
    Seconds(1.5f);
    KillAllMonsters();
    Seconds(1.f);  // on the second floor now
    // A copy and not a pointer, so that what the end of the battle does to the live result cannot
    // alter the expected numbers.
    const GameResultInfo gathered = *GM()->my_GameResultInfo;
    const int32_t purse = GameResourceManager::Instance()->Gold();
    KillAllHeroes();
    ASSERT_TRUE(Shown(StatusPopup::GameResultPopup));
    GameResultPopup* r = Result();
    EXPECT_TRUE(r->obj_failed->activeSelf());
    EXPECT_FALSE(r->obj_clear->activeSelf());
    // The popup still lists what the run gathered, although a failed run pays none of it into the
    // purse.
    EXPECT_EQ(r->arr_lb_result[1]->text(), std::to_string(gathered.gold));
    EXPECT_EQ(r->arr_lb_result[2]->text(), std::to_string(gathered.mana_stone));
    EXPECT_FALSE(GM()->my_GameResultInfo->is_clear);
    // Leaves time for a late payment to show up before the purse is compared.
    Seconds(2.f);
    EXPECT_EQ(GameResourceManager::Instance()->Gold(), purse);
}

TEST_F(DungeonFlow, ResultReturnsHomeByItselfAfterTenSeconds) {
    Party(2);
    Enter(0);
    KillAllHeroes();
    ASSERT_TRUE(Shown(StatusPopup::GameResultPopup));
    // 9.5 s is just short of the ten and the next second goes past it, so the two checks enclose
    // the moment of return. The phase stays Battle as long as the popup is open.
    Seconds(9.5f);
    EXPECT_TRUE(Shown(StatusPopup::GameResultPopup));
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Battle);
    Seconds(1.f);
    EXPECT_FALSE(Shown(StatusPopup::GameResultPopup));
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Home);
    // Every hero stands on the home field again, shown and picked.
    for (PlayerObject* h : GM()->list_battle_PlayerObject) {
        EXPECT_TRUE(h->gameObject()->activeInHierarchy());
        EXPECT_TRUE(h->IsPicked());
        EXPECT_EQ(h->transform()->parent(), GM()->t_parents_player_object);
    }
}

TEST_F(DungeonFlow, TheClockShowsWholeMinutesAndSeconds) {
    // The fraction is cut and not rounded: 89.6 s is one minute and 29.6 s, shown as 01:29.
    // Minutes do not roll over into hours, so 3600 s reads 60:00.
    EXPECT_EQ(BattleFormat::MinutesSeconds(89.6f), "01:29");
    EXPECT_EQ(BattleFormat::MinutesSeconds(0.f), "00:00");
    EXPECT_EQ(BattleFormat::MinutesSeconds(3600.f), "60:00");
    // N0 rounds to a whole number and groups the thousands, but a half does not go up here: 0.5
    // gives 0.
    EXPECT_EQ(BattleFormat::N0(12345.6f), "12,346");
    EXPECT_EQ(BattleFormat::N0(0.5f), "0");
    Party(1);
    Enter(0);
    // Set right before the fall, because the popup takes the time when the battle ends.
    GM()->my_GameResultInfo->battle_time = 89.6f;
    KillAllHeroes();
    EXPECT_EQ(Result()->arr_lb_result[4]->text(), "01:29");
}

TEST_F(DungeonFlow, TwelveHeroesHittingOneDyingMonsterPayItOnce) {
    Party(12);
    Enter(0);
    MonsterObject* m = Monster(0);
    // With one health left the first hit of 50 kills, and the other eleven land on a unit that is
    // already dead.
    m->Com_CharacterStatusBase().SetSpecificStatus(StatusType::Health, 1, 1);
    const int32_t gold = GM()->my_GameResultInfo->gold;
    const auto kills = Record().total_score;
    int deaths = 0;
    // SetHealth returns true for the hit that kills, so the sum counts deaths. No frame runs
    // between the hits, which makes them fall at the same moment.
    for (PlayerObject* h : GM()->list_battle_PlayerObject)
        deaths += m->SetHealth(DamageInfo(h, StatusAttackType::Melee, StatusDamageType::Physical, 50, false, 2)) ? 1 : 0;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(GM()->monster_dead_count, 1);
    EXPECT_EQ(Record().total_score, kills + 1);
    // The gain is cut to a whole number before it is compared with the run's gold. Had each hit
    // paid, the difference would be twelve times as large.
    const int32_t g = static_cast<int32_t>(m->my_MonsterInfo.gained_gold);
    EXPECT_EQ(GM()->my_GameResultInfo->gold - gold, g);
}

TEST_F(DungeonFlow, TheLastHeroAndTheLastMonsterFallingTogetherEndTheBattleOnce) {
    Party(1);
    Enter(0);
    // A copy of the list, so the indices hold even if deaths change the live one.
    const auto monsters = GM()->list_MonsterObject;
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list. The last
    // monster is left alive on purpose.
    for (size_t i = 0; i + 1 < monsters.size(); ++i) Hit(monsters[i], 2.f);
    KillAllHeroes();
    Hit(monsters.back(), 2.f);  // would clear the floor; the battle has already ended
    EXPECT_TRUE(GM()->Is_battle_over());
    EXPECT_TRUE(Shown(StatusPopup::GameResultPopup));
    EXPECT_FALSE(Shown(StatusPopup::FadePopup));
    // Long enough for a fade to have built the next floor, so stage 0 afterwards shows that none
    // was started.
    Seconds(2.f);
    EXPECT_EQ(GM()->stage, 0);
    EXPECT_FALSE(GM()->my_GameResultInfo->is_clear);
}

TEST_F(DungeonFlow, ClearingTheLastFloorEndsClearedWithoutRewardAndKeepsTheCreditsArmed) {
    Party(2);
    // Starting right on the last floor means that one clear ends the run. Enter would begin at the
    // first floor of a block.
    const int32_t last = CSVDungeonTable::Instance()->ReturnLength() - 1;
    GM()->EnterBattleStatus();
    GM()->BattleStart(last);
    KillAllMonsters();
    Seconds(1.f);
    EXPECT_TRUE(GM()->is_last_clear);
    ASSERT_TRUE(Shown(StatusPopup::GameResultPopup));
    EXPECT_TRUE(GM()->my_GameResultInfo->is_clear);
    // Clearing and being rewarded are separate flags: the run counts as cleared and still hands
    // out nothing.
    EXPECT_FALSE(GM()->my_GameResultInfo->is_get_reward);
    Result()->OnClickExitButton();
    auto* pm = ZuvFramework::UI::PopupManager::Instance();
    const bool credits = pm->HasPopup(StatusPopup::CreditPopup);
    // With the credits in the build they show once and the record marks the first clear; closing
    // them after their scroll takes the player home. Without them the game goes home at once and the
    // showing stays armed.
    if (credits) {
        ASSERT_TRUE(Shown(StatusPopup::CreditPopup));
        auto* roll = dynamic_cast<CreditPopup*>(pm->ReturnPopupBase(StatusPopup::CreditPopup));
        // Stops the test here if the popup is of another type, since roll is used right below.
        ASSERT_NE(roll, nullptr);
        roll->OnClickBackGround();
        EXPECT_TRUE(Shown(StatusPopup::CreditPopup)) << "the credits close only after their scroll";
        Seconds(9.f);
        roll->OnClickBackGround();
        EXPECT_FALSE(Shown(StatusPopup::CreditPopup));
    }
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Home);
    // The record is set just when the credits were shown, so a build without them leaves the first
    // clear unmarked.
    EXPECT_EQ(Record().is_first_clear, credits);
}

TEST_F(DungeonFlow, LeavingThroughTheExitPopup) {
    Party(2);
    Enter(0);
    Seconds(1.5f);
    GameUIManager::Instance()->OnClickExitToHome();
    ASSERT_TRUE(Shown(StatusPopup::BattleExitPopup));
    auto* pm = ZuvFramework::UI::PopupManager::Instance();
    auto* exit = dynamic_cast<BattleExitPopup*>(pm->ReturnPopupBase(StatusPopup::BattleExitPopup));
    // Answering no closes the popup and leaves the battle running, so the button can open it
    // again.
    exit->OnClickConfirmNo();
    EXPECT_FALSE(Shown(StatusPopup::BattleExitPopup));
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Battle);
    EXPECT_FALSE(GM()->Is_battle_over());
    GameUIManager::Instance()->OnClickExitToHome();
    // The pointer from the first opening is used again, so the test relies on the popup manager
    // keeping one object for this popup.
    exit->OnClickConfirmYes();
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Home);
    EXPECT_FALSE(Shown(StatusPopup::GameResultPopup));
    // Going home must leave nothing of the battle behind: no monsters, no pooled objects and no
    // spawner.
    EXPECT_TRUE(GM()->list_MonsterObject.empty());
    EXPECT_TRUE(GM()->list_PooledObjectBase.empty());
    EXPECT_EQ(GM()->com_MonsterSpawner, nullptr);
}

TEST_F(DungeonFlow, AnEmptyPartyStartsNoBattle) {
    // Party was not called, so no hero is picked and the button does not even open the list.
    GameUIManager::Instance()->OnClickEnterDungeon();
    EXPECT_FALSE(Shown(StatusPopup::DungeonInfoPopup));
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Home);
}

TEST_F(DungeonFlow, TheListHasSeventyFiveBlocksOfTenFloors) {
    Party(1);
    GameUIManager::Instance()->OnClickEnterDungeon();
    ASSERT_TRUE(Shown(StatusPopup::DungeonInfoPopup));
    auto* pm = ZuvFramework::UI::PopupManager::Instance();
    auto* list = dynamic_cast<DungeonPopup*>(pm->ReturnPopupBase(StatusPopup::DungeonInfoPopup));
    ASSERT_EQ(list->list_UIDungeonPanel.size(), 75u);
    // rfind with position 0 is a test for a prefix. The space at the end matters, since "1-10"
    // alone would also match "1-100". Panel i covers floors 10i + 1 to 10i + 10, so panel 74 reads
    // 741-750.
    EXPECT_EQ(list->list_UIDungeonPanel[0]->lb_floor->text().rfind("1-10 ", 0), 0u);
    EXPECT_EQ(list->list_UIDungeonPanel[74]->lb_floor->text().rfind("741-750 ", 0), 0u);
    // The second panel leads to the same stage as Enter(1).
    list->list_UIDungeonPanel[1]->OnClickEnter();
    EXPECT_FALSE(Shown(StatusPopup::DungeonInfoPopup));
    EXPECT_EQ(GM()->stage, 10);
}

// A hero walking on the battlefield goes around standing units and reaches its target's range.
TEST_F(DungeonFlow, AWalkingHeroReachesAMonsterAroundStandingUnits) {
    Party(12);
    Enter(0);
    Seconds(1.2f);
    // Everyone but hero 0 stands still as an obstacle; the monsters stand too.
    PlayerObject* walker = Fighter(0);
    for (PlayerObject* h : GM()->list_battle_PlayerObject)
        if (h != walker) h->BattleEnd();
    for (MonsterObject* m : GM()->list_MonsterObject) {
        m->e_StatusBattle = StatusBattle::PreBattle;
        m->SetNavMesh(false, true);
        // Health far beyond any damage dealt here keeps the target alive, so the walk cannot end
        // early because it died.
        m->Com_CharacterStatusBase().SetSpecificStatus(StatusType::Health, 1e9f, 1);
        m->Com_CharacterStatusBase().SetSpecificStatus(StatusType::MaxHealth, 1e9f, 1);
    }
    walker->SetTargetToNearest();
    CharacterObjectBase* target = walker->Target();
    ASSERT_NE(target, nullptr);
    bool reached = false;
    // Up to twelve seconds at 60 frames a second, checked after each frame so that a short moment
    // in range is not missed.
    for (int f = 0; f < 60 * 12 && !reached; ++f) {
        Frames(1);
        reached = walker->Com_PhysicsEventBehaviour()->IsInbound(target);
    }
    EXPECT_TRUE(reached);
}

}  // namespace
