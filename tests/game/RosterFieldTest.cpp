// Creation, merging, auto-combine, touches, party and layout on the real headless game.
#include <algorithm>

#include "RosterTestSupport.h"
#include "engine/Camera.h"
#include "engine/Particle.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "framework/time/TimeCheckManager.h"
#include "player/GameResourceManager.h"
#include "roster/GameRayManager.h"
#include "roster/RosterCommon.h"
#include "roster/RosterTimers.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/TavrinUtility.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/RosterPopups.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace {

using rostertest::HomeField;
using Tavrin::PlayerObject;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

// Every special-hero roll fails: merges are deterministic.
class Field : public HomeField {
protected:
    // The values are changed before the base SetUp, so the game already starts with the special
    // chance at 0. Tests that want the offer raise the chance again later, once the game runs.
    void SetUp() override {
        saved_ = Tavrin::GameValueData();
        Tavrin::ValueData v = saved_;
        v.default_combine_appearance_special = 0;
        Tavrin::SetGameValueData(v);
        HomeField::SetUp();
    }
    // Undoes SetUp in reverse: the game goes first, then the saved values come back. Without this,
    // the chance of 0, or the 101 some tests set, would stay in force for the next test in the
    // process.
    void TearDown() override {
        HomeField::TearDown();
        Tavrin::SetGameValueData(saved_);
    }
    // Waits for both the count and the end of the walking, because the count alone could match
    // while another pair is still on its way. It holds at once when the count already fits and
    // nobody walks, which is how the cases without a merge use it.
    bool Merged(size_t count) {
        return RunUntil([&] { return Count() == count && std::none_of(GM()->list_PlayerObject.begin(), GM()->list_PlayerObject.end(),
                                                                      [](PlayerObject* h) { return h->is_upgrade_moving; }); },
                        600);
    }
    Tavrin::ValueData saved_;
};

TEST_F(Field, DraggingOneHeroOntoAnotherOfItsGradeWalksThemTogetherAndMerges) {
    // Make takes the grade, whether the hero is special, and its x and z on the field. Hero(i) and
    // the hero numbers in the commands follow the order of the roster list, so the first one made
    // here is 0.
    Make(0, false, -2000, 0);
    Make(0, false, 2000, 0);
    const int score = Record().combine_score;
    ASSERT_EQ(Run("drag-hero", {"0", "1"}), "");
    ASSERT_TRUE(Merged(1));
    EXPECT_EQ(Hero(0)->grade, 1);
    EXPECT_EQ(Record().combine_score, score + 2);
    // The merge also rewrites the possession list in the record: two entries of grade 0 have
    // become a single 1.
    EXPECT_EQ(Record().list_possesion_player_idx, std::vector<int32_t>{1});
    const auto& quests = Tavrin::roster::ReportedQuests();
    EXPECT_NE(std::find(quests.begin(), quests.end(), Tavrin::StatusQuestType::CombineHeroCount), quests.end());
}

TEST_F(Field, DroppingOnAHeroOfAnotherGradeOrKindChangesNothing) {
    Make(3, false, -2000, 0);
    Make(2, false, 2000, 0);
    // Of the same grade as hero 0 but special, so the second drag fails on the kind alone, while
    // the first one fails on the grade.
    Make(3, true, 0, -2000);
    ASSERT_EQ(Run("drag-hero", {"0", "1"}), "");
    // Half a second between the drags keeps the second touch on hero 0 from counting as a double
    // tap.
    Frames(30);
    ASSERT_EQ(Run("drag-hero", {"0", "2"}), "");
    Frames(30);
    EXPECT_EQ(Count(), 3u);
    for (PlayerObject* h : GM()->list_PlayerObject) EXPECT_FALSE(h->is_upgrade_moving);
}

// The far partner is made before the near one, so taking the first match in list order would fail
// here. The distances from hero 0 are about 3905 and 800.
TEST_F(Field, DoubleTapPairsTheHeroWithItsNearestPartner) {
    Make(2, false, 0, 0);
    Make(2, false, 3000, 2500);  // far
    Make(2, false, 800, 0);      // near
    ASSERT_EQ(Run("double-tap-hero", {"0"}), "");
    EXPECT_TRUE(Hero(0)->is_upgrade_moving);
    EXPECT_TRUE(Hero(2)->is_upgrade_moving);
    EXPECT_FALSE(Hero(1)->is_upgrade_moving);
    ASSERT_TRUE(Merged(2));
    // The merged hero stands first in the list, ahead of the far grade 2 hero that was left over.
    EXPECT_EQ(Hero(0)->grade, 3);
}

// A partner of the same grade stands close by, so if the second tap still counted as a double tap,
// the pair would start walking and the last check would fail.
TEST_F(Field, ASecondTapAfterTheDoubleTapTimeUnselects) {
    Make(2, false, 0, 0);
    Make(2, false, 800, 0);
    ASSERT_EQ(Run("tap-hero", {"0"}), "");
    EXPECT_TRUE(Hero(0)->is_clicked);
    Frames(30);  // half a second
    ASSERT_EQ(Run("tap-hero", {"0"}), "");
    EXPECT_FALSE(Hero(0)->is_clicked);
    EXPECT_FALSE(Hero(0)->is_upgrade_moving);
}

// Gestures that each end well inside the double-tap time of the one before; only the same hero
// touched twice merges on the spot. "pause" lets half a second pass.
struct QuickTouchCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    // Each gesture is a command with its arguments, as Run takes them, except for "pause", which
    // the test handles itself.
    std::vector<std::pair<std::string, std::vector<std::string>>> gestures;
    // Whether a pair is expected to walk together after the last gesture.
    bool merges;
};

class QuickTouches : public Field, public ::testing::WithParamInterface<QuickTouchCase> {};

// Heroes 2 and 3 are the only two that can merge. A touch on either that is wrongly taken for a
// double tap therefore shows up as a walking pair, and the count tells the outcome: 3 heroes after
// a merge, 4 without one.
TEST_P(QuickTouches, MergeOnlyWhenOneHeroIsTouchedTwice) {
    const QuickTouchCase& c = GetParam();
    Make(0, false, -3000, -2000);
    Make(1, false, 3000, -2000);
    Make(2, false, 0, 2000);
    Make(2, false, 2500, 2000);
    for (auto& [cmd, args] : c.gestures) {
        if (cmd == "pause") Frames(30);
        else ASSERT_EQ(Run(cmd, args), "") << cmd;
    }
    bool moving = false;
    for (PlayerObject* h : GM()->list_PlayerObject) moving = moving || h->is_upgrade_moving;
    EXPECT_EQ(moving, c.merges);
    EXPECT_TRUE(Merged(c.merges ? 3 : 4));
}

// The first three cases end with a quick touch on hero 2 or 3 after a touch on something else. In
// the unselect case hero 3 even has the grade of the hero touched before it, so neither the short
// time nor the equal grade may be enough. The last case is the counterpart that must merge.
INSTANTIATE_TEST_SUITE_P(
    Field, QuickTouches,
    ::testing::Values(
        QuickTouchCase{"DragAwayThenTapAnother", {{"drag-world", {"-3", "-2", "0", "-2.5"}}, {"tap-hero", {"2"}}}, false},
        QuickTouchCase{"UnselectThenTapAnother", {{"tap-hero", {"2"}}, {"pause", {}}, {"tap-hero", {"2"}}, {"tap-hero", {"3"}}}, false},
        QuickTouchCase{"TapsOnTwoHeroes", {{"tap-hero", {"0"}}, {"tap-hero", {"2"}}}, false},
        QuickTouchCase{"TwoTapsOnOneHero", {{"tap-hero", {"2"}}, {"tap-hero", {"2"}}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Field, ADragStartsOnlyPastTenPixels) {
    Make(0, false, 0, 0);
    auto* ray = Tavrin::GameRayManager::Instance();
    auto* cam = ray->cam_object;
    // The press is aimed at the middle of the hero's click bound as the field camera shows it, so
    // the test does not depend on the screen size or the camera's place.
    const engine::Vector3 s = cam->WorldToScreenPoint(Hero(0)->my_click_bound->transform()->position());
    const engine::Vector2 p{s.x, s.y};
    // Pointer events are queued and take effect in the frames that follow. The pointer is brought
    // to the hero before it goes down, and one frame is run after each further move so that its
    // effect can be checked on its own.
    engine::Input::QueuePointerMove(p);
    engine::Input::QueuePointerDown(0, p);
    Frames(1);
    engine::Input::QueuePointerMove({p.x + 10, p.y});
    Frames(1);
    EXPECT_FALSE(ray->is_drag) << "10 px keeps the touch a tap";
    // Both moves are measured from the point of the press, not from the last position: 10 px is
    // still within the limit and 11 px is past it.
    engine::Input::QueuePointerMove({p.x + 11, p.y});
    Frames(1);
    EXPECT_TRUE(ray->is_drag) << "11 px starts the drag";
    EXPECT_EQ(ray->dragged_CharacterObject(), Hero(0));
    EXPECT_TRUE(ray->cam_combine_object->activeSelf());
    engine::Input::QueuePointerUp(0, {p.x + 11, p.y});
    Frames(2);
    EXPECT_FALSE(ray->is_drag);
    // After the release the hero stands on the ground again, at exactly height 0.
    EXPECT_EQ(Hero(0)->transform()->position().y, 0.f);
}

TEST_F(Field, AutoCombinePairsEveryMergeableNormalHeroAndCoolsDown) {
    Make(2, false, -3000, 0);
    Make(2, false, 0, 0);
    Make(2, false, 3000, 0);   // the odd one stays
    Make(3, false, -3000, -2000);
    Make(3, false, 3000, -2000);
    Make(3, true, 0, 2500);    // the button ignores specials
    ASSERT_EQ(Run("press", {"AutoCombineButton"}), "");
    int moving = 0;
    for (PlayerObject* h : GM()->list_PlayerObject) moving += h->is_upgrade_moving;
    // Three heroes of grade 2 give one pair and two of grade 3 give another, so four walk.
    EXPECT_EQ(moving, 4);
    EXPECT_FALSE(Hero(5)->is_upgrade_moving);
    auto* combine = engine::World::Current()->FindObjectOfType<Tavrin::UIAutoCombine>();
    ASSERT_NE(combine, nullptr);
    EXPECT_TRUE(combine->is_time_check);
    // Six heroes less one for each of the two pairs leaves four: grades 2, 3 and 4 and the special
    // one.
    ASSERT_TRUE(Merged(4));
    // The first grade-3 and grade-4 heroes are announced; a tap on each notice closes it.
    for (int i = 0; i < 6 && !Dump("popups").empty(); ++i) {
        Frames(60);  // its entrance ends before a tap counts
        ASSERT_EQ(Run("press", {"GetHeroAtFirstPopup/BackGround"}), "");
    }
    // The notices have to be gone before the next press, or an open popup could be the reason that
    // nothing happens instead of the cool-down.
    ASSERT_TRUE(Dump("popups").empty()) << Dump("popups");
    // While cooling down, another press does nothing.
    Make(0, false, -1000, 1000);
    Make(0, false, 1000, 1000);
    ASSERT_EQ(Run("press", {"AutoCombineButton"}), "");
    // Four heroes were left, so index 4 is the first of the two new ones. They would pair up if
    // the button were ready.
    EXPECT_FALSE(Hero(4)->is_upgrade_moving);
}

TEST_F(Field, TheAutoCombineArtifactShortensTheCoolDown) {
    // Decrease_Auto_Combine_Duration: 4 owned x 5 % = 20 % off.
    Record().list_artifact_amount.at(static_cast<size_t>(Tavrin::StatusArtifactType::Decrease_Auto_Combine_Duration)) = 4;
    Make(0, false, -1000, 0);
    Make(0, false, 1000, 0);
    auto* combine = engine::World::Current()->FindObjectOfType<Tavrin::UIAutoCombine>();
    ASSERT_NE(combine, nullptr);
    ASSERT_EQ(Run("press", {"AutoCombineButton"}), "");
    ASSERT_TRUE(combine->is_time_check);
    // The component keeps the full length; the shortening shows only in the time the manager has
    // left. The test works out both moments from this value, so it holds for whatever length the
    // game is set to.
    const float full = combine->added_second;
    auto* tm = ZuvFramework::TimeCheckManager::Instance();
    EXPECT_NEAR(tm->ReturnRemainDateTime(combine->eStatusLocalDataKey), full * 0.8, 0.05);
    // Stops one second short of the shortened end. The following advance of two seconds goes past
    // it, and the few frames after each jump let the component notice the moved clock.
    engine::WallClock::Advance(full * 0.8 - 1);
    Frames(6);
    EXPECT_TRUE(combine->is_time_check) << "still cooling one second before the shortened end";
    engine::WallClock::Advance(2);
    Frames(6);
    EXPECT_FALSE(combine->is_time_check) << "ready well before the full length";
}

TEST_F(Field, AutoCombineWithNothingToMergeShowsTheAlertAndDoesNotCoolDown) {
    // Two different grades, so the button finds no pair. A press that merges nothing must not cost
    // the player the waiting time.
    Make(1, false, -1000, 0);
    Make(2, false, 1000, 0);
    ASSERT_EQ(Run("press", {"AutoCombineButton"}), "");
    auto* combine = engine::World::Current()->FindObjectOfType<Tavrin::UIAutoCombine>();
    EXPECT_FALSE(combine->is_time_check);
    const auto alerts = Dump("alerts");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().get<std::string>(), Tavrin::roster::GameText(Tavrin::StatusGameTextType::NOT_EXIST_COMBINABLE_CHARACTER));
}

TEST_F(Field, SortingSevenHeroesFillsTheFirstRowThenStartsTheNext) {
    // The grades run 0, 1, 2, 0, 1, 2, 0, so the two heroes of grade 2 start scattered and sorting
    // has to bring them forward.
    for (int i = 0; i < 7; ++i) Make(i % 3, false, -3000 + 900.f * i, -2500);
    ASSERT_EQ(Run("press", {"SortButton"}), "");
    ASSERT_TRUE(RunUntil([&] { return std::none_of(GM()->list_PlayerObject.begin(), GM()->list_PlayerObject.end(),
                                                   [](PlayerObject* h) { return h->is_sort_moving; }); }));
    std::vector<std::pair<float, float>> places;
    for (PlayerObject* h : GM()->list_PlayerObject) places.emplace_back(h->transform()->localPosition().x, h->transform()->localPosition().z);
    // Puts the places in reading order, larger z first and then smaller x, so the comparison does
    // not depend on the order of the roster list.
    std::sort(places.begin(), places.end(), [](auto a, auto b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    // A row holds six places, 1250 apart from x -3000 to 3250. The seventh hero starts the next
    // row at z 3000 - 1250 = 1750.
    const std::vector<std::pair<float, float>> want = {{-3000, 3000}, {-1750, 3000}, {-500, 3000}, {750, 3000},
                                                       {2000, 3000},  {3250, 3000},  {-3000, 1750}};
    EXPECT_EQ(places, want);
    // Higher grades take the first places.
    for (PlayerObject* h : GM()->list_PlayerObject) {
        if (h->grade == 2) {
            EXPECT_EQ(h->transform()->localPosition().z, 3000.f);
        }
    }
}

TEST_F(Field, ThePartyIsTheSpecialsThenTheHighestNormalHeroes) {
    // Twelve normal heroes of grades 0 to 11 and two specials make 14 for 12 places. The specials
    // take two, which leaves ten for grades 11 down to 2, hence the limit of grade 2 below.
    for (int i = 0; i < 12; ++i) Make(i, false, -3000 + 500.f * i, 0);
    Make(1, true, 0, 2000);
    Make(0, true, 0, -2000);
    ASSERT_EQ(Count(), 14u);
    // The specials are made last and have low grades, so neither age nor grade could put them at
    // the front of the party.
    const auto& party = GM()->list_battle_PlayerObject;
    ASSERT_EQ(party.size(), 12u);
    EXPECT_TRUE(party[0]->is_special);
    EXPECT_TRUE(party[1]->is_special);
    int markers = 0;
    for (PlayerObject* h : GM()->list_PlayerObject) {
        const bool in = std::find(party.begin(), party.end(), h) != party.end();
        EXPECT_EQ(h->IsPicked(), in);
        markers += h->IsPicked();
        if (!h->is_special) {
            EXPECT_EQ(in, h->grade >= 2) << "grade " << h->grade;
        }
    }
    // Counted over the whole roster: a marker left on a hero outside the party would raise the
    // number above 12.
    EXPECT_EQ(markers, 12);
}

TEST_F(Field, DismissingTheSelectPopupMergesAsNormal) {
    // Overrides the chance of 0 from SetUp while the game is running. The merge must read the
    // value at the time of the roll, and TearDown puts the saved values back.
    Tavrin::ValueData v = Tavrin::GameValueData();
    v.default_combine_appearance_special = 101;  // always offered
    Tavrin::SetGameValueData(v);
    Make(0, false, -500, 0);
    Make(0, false, 500, 0);
    // Called directly, the merge skips the walk, so the popup can be checked without running any
    // frames.
    GM()->UpgradePlayer(Hero(0), Hero(1));
    auto* pm = PopupManager::Instance();
    ASSERT_TRUE(pm->ReturnPopupBase(StatusPopup::ConfirmCombineSelectPopup)->IsShown());
    EXPECT_EQ(Count(), 2u) << "the pair waits for the answer";
    // Closing the popup without a choice still finishes the merge, at once and as a normal one:
    // two heroes of grade 0 become one of grade 1. The pair must not be left waiting.
    pm->ReturnPopupBase(StatusPopup::ConfirmCombineSelectPopup)->ClosePopup();
    ASSERT_EQ(Count(), 1u);
    EXPECT_FALSE(Hero(0)->is_special);
    EXPECT_EQ(Hero(0)->grade, 1);
}

TEST_F(Field, ChoosingSpecialGivesTheFirstSpecialRowAboveTheGrade) {
    Tavrin::ValueData v = Tavrin::GameValueData();
    v.default_combine_appearance_special = 101;
    Tavrin::SetGameValueData(v);
    Make(5, false, -500, 0);
    Make(5, false, 500, 0);
    GM()->UpgradePlayer(Hero(0), Hero(1));
    ASSERT_EQ(Run("press", {"ConfirmCombineSelectPopup/Window/SpecialButton"}), "");
    ASSERT_EQ(Count(), 1u);
    EXPECT_TRUE(Hero(0)->is_special);
    // For a special hero the grade is a row of the special table, not a step on the normal scale,
    // so the expected value comes from the table's lookup for grade 5 and not from 5 + 1.
    EXPECT_EQ(Hero(0)->grade, Tavrin::CSVSpecialCharacterTable::Instance()->ReturnIdxByGrade(5));
    EXPECT_FALSE(PopupManager::Instance()->ReturnPopupBase(StatusPopup::ConfirmCombineSelectPopup)->IsShown());
    // The first special hero is shown with its portrait; the "joined" notice stays clear of it.
    Frames(30);
    ASSERT_EQ(Dump("popups"), nlohmann::ordered_json({"GetHeroAtFirstPopup", "AlertPopup"}));
    auto rect = [](const char* path) {
        return widgets::FindByPathSuffix(path)->GetComponent<widgets::Widget>()->ScreenRectangle();
    };
    // An empty intersection means that the notice and the portrait share no screen area.
    EXPECT_TRUE(rect("AlertPopup/Back").Intersect(rect("GetHeroAtFirstPopup/Show/Portrait")).Empty());
}

TEST_F(Field, PairsAboveTheLastSpecialRowMergeAsNormalWithoutAnOffer) {
    Tavrin::ValueData v = Tavrin::GameValueData();
    v.default_combine_appearance_special = 101;
    Tavrin::SetGameValueData(v);
    auto* sp = Tavrin::CSVSpecialCharacterTable::Instance();
    // The grade at which the last special row appears; above it the table has nothing to offer.
    // The chance of 101 stays set, so only the table can be the reason that no popup opens.
    const int top = sp->List_SpecialCharacterTable().back().appearance_level;
    Make(top, false, -500, 0);
    Make(top, false, 500, 0);
    GM()->UpgradePlayer(Hero(0), Hero(1));
    EXPECT_FALSE(PopupManager::Instance()->ReturnPopupBase(StatusPopup::ConfirmCombineSelectPopup)->IsShown());
    ASSERT_EQ(Count(), 1u);
    EXPECT_FALSE(Hero(0)->is_special);
}

TEST_F(Field, TwoSpecialsGiveTheNextSpecialWithoutCountingACombine) {
    Make(3, true, -500, 0);
    Make(3, true, 500, 0);
    // Drops whatever was reported while the heroes were made, so the count below covers this merge
    // alone.
    Tavrin::roster::ClearReportedQuests();
    GM()->UpgradePlayer(Hero(0), Hero(1));
    ASSERT_EQ(Count(), 1u);
    EXPECT_TRUE(Hero(0)->is_special);
    // Two specials go one row up, from 3 to 4, and without a question to the player.
    EXPECT_EQ(Hero(0)->grade, 4);
    const auto& q = Tavrin::roster::ReportedQuests();
    EXPECT_EQ(std::count(q.begin(), q.end(), Tavrin::StatusQuestType::CombineHeroCount), 0);
}

TEST_F(Field, HeroesOfTheLastNormalGradeDoNotMerge) {
    // Grades count from 0, so the last one is the table's length less one. A merge would need a
    // grade past the end of the table; the call leaves both heroes as they are.
    const int last = Tavrin::TavrinUtility::Instance()->ReturnLengthByPlayerCharacterType(false) - 1;
    Make(last, false, -500, 0);
    Make(last, false, 500, 0);
    GM()->UpgradePlayer(Hero(0), Hero(1));
    EXPECT_EQ(Count(), 2u);
}

TEST_F(Field, ACreationAtTheFieldLimitShowsTheAlertAndKeepsTheCharge) {
    // Fills the field to its limit of 25, spread from x -3000 to 3000 in steps of 250.
    for (int i = 0; i < 25; ++i) Make(0, false, -3000 + 250.f * i, 0);
    auto* timer = Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
    timer->now_creatable_count = 3;
    ASSERT_EQ(Run("press", {"CreateButton"}), "");
    EXPECT_EQ(Count(), 25u);
    // The refusal comes without spending: with charges at hand, the press raises the alert and the
    // count stays at 3.
    EXPECT_EQ(timer->now_creatable_count, 3);
    EXPECT_EQ(Dump("alerts").back().get<std::string>(), Tavrin::roster::GameText(Tavrin::StatusGameTextType::CHARACTER_NOT_MAKE));
}

TEST_F(Field, HoldingTheCreateButtonRepeatsAndTheReleaseAddsNoHero) {
    Tavrin::ValueData v = Tavrin::GameValueData();
    v.auto_create_character_time = 1;
    Tavrin::SetGameValueData(v);
    auto* timer = Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
    timer->now_creatable_count = 10;
    // Held 3.2 s: the long press begins after half a second and creates at once, then every second.
    ASSERT_EQ(Run("hold", {"CreateButton", "3.2"}), "");
    // With the period at 1 s the heroes come at 0.5, 1.5 and 2.5 s; the next would be due at 3.5
    // s, after the release at 3.2 s. Three of the ten charges are spent.
    EXPECT_EQ(Count(), 3u) << "the release is not another creation";
    EXPECT_EQ(timer->now_creatable_count, 7);
    EXPECT_FALSE(timer->is_long_pressing);
    // Two and a half seconds, long enough for two more creations if the repetition were still
    // running.
    Frames(150);
    EXPECT_EQ(Count(), 3u) << "the repetition stops with the release";
    // A plain tap afterwards creates one again.
    ASSERT_EQ(Run("hold", {"CreateButton", "0.1"}), "");
    EXPECT_EQ(Count(), 4u);
}

TEST_F(Field, ChargesRefillOnTheClockAndTheButtonSpendsThem) {
    auto* timer = Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
    ASSERT_NE(timer, nullptr);
    // A new game starts without charges, so the first press has nothing to spend.
    EXPECT_EQ(Dump("charges").get<int>(), 0);
    ASSERT_EQ(Run("press", {"CreateButton"}), "");
    EXPECT_EQ(Count(), 0u) << "no charge, nothing happens";
    const float period = timer->CalculatedAddedTime();
    // More than two periods pass in one jump while the game runs, yet only one charge is added.
    // The restart test covers the other way, where whole periods are caught up.
    engine::WallClock::Advance(period * 2 + 1);
    Frames(12);
    EXPECT_EQ(Dump("charges").get<int>(), 1) << "a running period completes once; catch-up counts only on enable";
    ASSERT_EQ(Run("press", {"CreateButton"}), "");
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Dump("charges").get<int>(), 0);
}

TEST_F(Field, RestartRebuildsTheSameRosterAndCountsChargesEarnedAway) {
    Make(3, false, -500, 0);
    Make(0, false, 500, 0);
    Make(3, true, 0, 1000);
    auto* timer = Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
    const float period = timer->CalculatedAddedTime();
    timer->now_creatable_count = 3;
    // The count is set in the running timer and in the record, because the record is what gets
    // saved and read back after the restart.
    Record().saved_creatable_character_count = 3;
    // The running period ends at E; coming back 2.5 periods after E gives two whole periods plus the
    // one ending at E.
    const double remain = ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(timer->eStatusLocalDataKey);
    Tavrin::PlayerStatusManager::Instance()->SavePlayerStatus();
    game->Restart();
    // Three charges were saved, one comes at E and two for the whole periods after it: 3 + 1 + 2 =
    // 6. The remaining half period is not credited, and the check on charge_remain expects a
    // nearly full period to be running again.
    engine::WallClock::Advance(remain + period * 2.5);
    ASSERT_TRUE(EnterHome());
    Frames(10);
    ASSERT_EQ(Count(), 3u);
    std::vector<std::pair<int, bool>> got;
    for (PlayerObject* h : GM()->list_PlayerObject) got.emplace_back(h->grade, h->is_special);
    // The special hero of grade 3 was made last but comes back second, next to the normal one of
    // its grade.
    const std::vector<std::pair<int, bool>> want = {{3, false}, {3, true}, {0, false}};
    EXPECT_EQ(got, want) << "saved grade by grade, in the order grades were first added";
    EXPECT_EQ(Dump("charges").get<int>(), 6);
    EXPECT_GT(Dump("charge_remain").get<double>(), period - 1);
    // Laid out at once: nobody walks.
    for (PlayerObject* h : GM()->list_PlayerObject) EXPECT_FALSE(h->is_sort_moving);
}

TEST_F(Field, StoringInTheLockerAndTakingBack) {
    Make(3, false, -500, 0);
    Make(4, true, 500, 0);
    ASSERT_EQ(Run("drag-hero-to-locker", {"1"}), "");
    ASSERT_EQ(Count(), 1u);
    {
        // The storing sparkle plays over the locker button, and only a camera drawn after the HUD
        // sees it (the world's cameras draw under the HUD).
        engine::ParticleSystem* ps = Tavrin::GameUIManager::Instance()->ps_drag_to_locker;
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(ps->isPlaying());
        engine::Camera* field = Tavrin::GameRayManager::Instance()->cam_object;
        // The sparkle lives in the world and the button on the HUD, so the two are compared in
        // screen pixels: the effect's position as the field camera projects it against the
        // rectangle of the button's collider.
        const engine::Vector3 at = field->WorldToScreenPoint(ps->transform()->position());
        const widgets::ScreenRect button =
            widgets::FindByPathSuffix("LockerButton")->GetComponent<widgets::BoxCollider>()->ScreenRectangle();
        EXPECT_TRUE(button.Contains({at.x, at.y})) << at.x << "," << at.y;
        for (engine::Camera* c : engine::World::Current()->FindObjectsOfType<engine::Camera>(true))
            EXPECT_EQ(c->Sees(*ps->gameObject()), !c->isActiveAndEnabled()) << c->gameObject()->name;
    }
    Frames(30);  // a touch within the double-tap time of the last one would count as a double tap
    ASSERT_EQ(Run("drag-hero-to-locker", {"0"}), "");
    ASSERT_EQ(Count(), 0u);
    auto locker = Dump("locker");
    // An id of 0 marks an empty slot. The special hero was stored first and so lies in slot 0, the
    // normal one in slot 1.
    EXPECT_NE(locker[0]["id"].get<int>(), 0);
    EXPECT_TRUE(locker[0]["is_special"].get<bool>());
    EXPECT_NE(locker[1]["id"].get<int>(), 0);
    EXPECT_EQ(Record().list_saved_character_id[0], locker[0]["id"].get<int>());
    ASSERT_EQ(Run("press", {"LockerButton"}), "");
    ASSERT_EQ(Run("press", {"LockerSlot_0"}), "");
    ASSERT_EQ(Count(), 1u);
    EXPECT_TRUE(Hero(0)->is_special);
    EXPECT_EQ(Hero(0)->grade, 4);
    // Taking a hero out only empties its slot; the one in slot 1 does not move up.
    EXPECT_EQ(Dump("locker")[0]["id"].get<int>(), 0);
    // The next stored hero goes into the freed first slot.
    GM()->DragCharacter(Hero(0));
    EXPECT_NE(Dump("locker")[0]["id"].get<int>(), 0);
}

TEST_F(Field, AFullLockerOffersTheExpansionAndTheHeroStays) {
    // Fills the five slots a new record has open, so the drag that follows finds no room.
    for (int i = 0; i < 5; ++i) GM()->AddSaveCharacter(i, 1001, false);
    Make(0, false, 0, 0);
    const engine::Vector3 before = Hero(0)->transform()->position();
    ASSERT_EQ(Run("drag-hero-to-locker", {"0"}), "");
    ASSERT_EQ(Count(), 1u);
    // A refused hero goes back to where the drag picked it up.
    EXPECT_NEAR((Hero(0)->transform()->position() - before).magnitude(), 0.f, 1e-4f);
    auto* pm = PopupManager::Instance();
    EXPECT_TRUE(pm->ReturnPopupBase(StatusPopup::ConfirmPurchasePopup)->IsShown());
    // Adds just the price while the popup is already open, so the confirmation must check the
    // jewels when it is pressed. The amount to compare with is read after this, which makes the
    // difference exactly one price.
    Tavrin::GameResourceManager::Instance()->AddCashDirectely(Tavrin::GameValueData().expansion_locker_price);
    const int jewels = Tavrin::GameResourceManager::Instance()->Cash();
    ASSERT_EQ(Run("press", {"ConfirmPurchasePopup/Window/ConfirmButton"}), "");
    EXPECT_EQ(Record().open_locker_level, 1);
    // One expansion step adds five slots to the first five.
    EXPECT_EQ(GM()->list_saved_char_id.size(), 10u);
    EXPECT_EQ(Tavrin::GameResourceManager::Instance()->Cash(), jewels - Tavrin::GameValueData().expansion_locker_price);
}

}  // namespace

namespace {

TEST_F(Field, ADrawnGradeCountsItsGainAtIndexZero) {
    // Base_Create_Prob_1 at 3 x 40 = 120 %: with the highest grade 2 every button hero is grade 2.
    Record().highest_player_level = 2;
    Record().list_artifact_amount.at(static_cast<size_t>(Tavrin::StatusArtifactType::Base_Create_Prob_1)) = 40;
    // Sets the counts to zero but keeps the list's length, so the entries read below reflect this
    // one creation.
    Record().list_player_gain_count.assign(Record().list_player_gain_count.size(), 0);
    Tavrin::roster::ClearReportedQuests();
    auto* timer = Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
    timer->now_creatable_count = 1;
    ASSERT_EQ(Run("press", {"CreateButton"}), "");
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Hero(0)->grade, 2);
    EXPECT_EQ(Record().list_player_gain_count[0], 1);
    EXPECT_EQ(Record().list_player_gain_count[2], 0);
    EXPECT_EQ(Record().highest_player_level, 3) << "grows by one";
    const auto& q = Tavrin::roster::ReportedQuests();
    EXPECT_EQ(std::count(q.begin(), q.end(), Tavrin::StatusQuestType::FirstGetHeroByGrade), 1);
    EXPECT_EQ(std::count(q.begin(), q.end(), Tavrin::StatusQuestType::CreateHeroCount), 1);
    EXPECT_EQ(Dump("alerts").back().get<std::string>(),
              Tavrin::roster::GameText(Tavrin::StatusGameTextType::APPEAR_UPPER_LEVEL_HERO, {"2"}));
}

TEST_F(Field, AGachaHeroRaisesTheHighestGradeByOneAndAnnouncesItself) {
    Record().highest_player_level = 3;
    GM()->CreatePlayer(9, 0, false, false, true);
    // The hero is of grade 9, but the highest grade moves a single step, from 3 to 4, and does not
    // jump to 9.
    EXPECT_EQ(Record().highest_player_level, 4);
    auto* pm = PopupManager::Instance();
    auto* first = dynamic_cast<Tavrin::GetHeroAtFirstPopup*>(pm->ReturnPopupBase(StatusPopup::GetHeroAtFirstPopup));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    // "{0} 획득" in the player's language, with the hero's name in place of {0}.
    const std::string format = Tavrin::roster::GameText(Tavrin::StatusGameTextType::FORMAT_GAIN_ITEM);
    ASSERT_NE(format.find("{0}"), std::string::npos);
    // The name itself is not checked, only that the wording after the placeholder is there; the 3
    // is the length of "{0}".
    EXPECT_NE(first->lb_name->text().find(format.substr(format.find("{0}") + 3)), std::string::npos);
    EXPECT_EQ(first->lb_name->text().find("{0}"), std::string::npos);
    // A second announcement waits; a tap before the animation ends does nothing.
    GM()->CreatePlayer(8, 0, false, false, true);
    // The list holds the heroes still waiting, not the one on show, so the second announcement
    // makes it one long.
    ASSERT_EQ(first->list_character_res_id.size(), 1u);
    first->OnClickBackGround();
    EXPECT_EQ(first->list_character_res_id.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return first->is_end_tween; }, 120));
    // Once the entrance has ended, a tap moves on to the waiting hero: the popup stays open and
    // the list is empty. The same tap before the end left the list as it was.
    first->OnClickBackGround();
    EXPECT_TRUE(first->IsShown());
    EXPECT_TRUE(first->list_character_res_id.empty());
}

}  // namespace
