// Coming back to the game, played through the HUD's own controls: the hero draws and their
// cool-downs, the leaving coin, quests and missions, the settings' switches and language, the contact
// mail and the leaderboards kept on this computer.
#include "game/RosterTestSupport.h"

#include <set>

#include "audio/SoundManager.h"
#include "engine/Device.h"
#include "framework/time/TimeCheckManager.h"
#include "lang/GlobalLanguageManager.h"
#include "player/GameResourceManager.h"
#include "progression/GameAchievementManager.h"
#include "services/GPGSManager.h"
#include "tables/CSVGameTextTable.h"
#include "ui/GameUIManager.h"
#include "ui/HeroGacha.h"
#include "ui/PopupManager.h"
#include "ui/UILeavingCoin.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"

namespace {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using namespace Tavrin;

// These tests run the game inside the test process, so they can press controls by path and also
// call the managers directly, move the wall clock or edit the record. State is mostly read back
// through Dump, as a script would see it.
class Comeback : public rostertest::HomeField {
  protected:
    // An empty reply from the command means it succeeded. The two frames let the press take effect
    // before the caller looks. A failed ASSERT here leaves only this helper, so the test itself
    // goes on after it.
    void Press(const std::string& path) {
        ASSERT_EQ(Run("press", {path}), "") << path;
        Frames(2);
    }
    bool Shown(const std::string& popup) {
        for (auto& p : Dump("popups"))
            if (p == popup) return true;
        return false;
    }
    // An unknown type gives a null value, whose fields equal neither true nor false, so a misspelt
    // type fails the checks instead of passing them. Quest works the same way.
    nlohmann::ordered_json Mission(const std::string& type) {
        for (auto& m : Dump("missions"))
            if (m["type"] == type) return m;
        return {};
    }
    nlohmann::ordered_json Quest(const std::string& type) {
        for (auto& q : Dump("quests"))
            if (q["type"] == type) return q;
        return {};
    }
    // Starts the game again within the same process and walks back to the home screen. Time passes
    // on the way, so checks of remaining seconds need some slack.
    void Restart() {
        game->Restart();
        ASSERT_TRUE(EnterHome());
        Frames(2);
    }
    // Asks for the instance on each call, so no test holds a pointer from before a Restart.
    GameResourceManager* Res() { return GameResourceManager::Instance(); }
};

TEST_F(Comeback, DrawsGiveTheirGradeRangesAndStartOnlyTheirOwnCoolDown) {
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium ? "premium" : "normal");
        auto* pm = PopupManager::Instance();
        auto* popup = dynamic_cast<HeroGachaPopup*>(pm->ReturnPopupBase(StatusPopup::HeroGachaPopup));
        ASSERT_NE(popup, nullptr);
        std::set<int> grades;
        int started = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            // Fixed seeds, 7919 up to 95028, give the same grades on each run, so the spread
            // checked below does not depend on luck.
            engine::Random::InitState(seed * 7919);
            // The last argument is the callback that starts the cool-down. Here it only counts, so
            // twelve draws have to give exactly twelve calls.
            pm->OpenPopup(StatusPopup::HeroGachaPopup, premium, ZuvFramework::UI::Action([&] { ++started; }));
            const size_t before = Count();
            popup->OnClickConfirmGacha();
            ASSERT_EQ(Count(), before + 1);
            grades.insert(Hero(Count() - 1)->grade);
        }
        EXPECT_EQ(started, 12) << "each made hero starts the cool-down once";
        // The set is ordered, so its first and last entries are the lowest and highest grade
        // drawn. Premium allows 6 to 11 and normal 2 to 7; at least four different grades must
        // turn up within those six.
        EXPECT_GE(*grades.begin(), premium ? 6 : 2);
        EXPECT_LE(*grades.rbegin(), premium ? 11 : 7);
        EXPECT_GE(grades.size(), 4u) << "the draw spreads over its range";
    }
}

TEST_F(Comeback, ADrawThroughItsButtonCoolsDownAndTheCoolDownSurvivesARestart) {
    ASSERT_EQ(Dump("gacha")["normal"]["available"], true);
    Press("NormalGachaButton");
    ASSERT_TRUE(Shown("HeroGachaPopup"));
    Press("HeroGachaPopup/Window/ConfirmButton");
    // Sixty frames are one second, time for the draw to finish, its popup to close and the
    // announcement to appear.
    Frames(60);
    EXPECT_FALSE(Shown("HeroGachaPopup"));
    ASSERT_TRUE(Shown("GetHeroAtFirstPopup")) << "a drawn hero is announced";
    Press("GetHeroAtFirstPopup/BackGround");
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Dump("gacha")["normal"]["available"], false);
    EXPECT_EQ(Dump("gacha")["premium"]["available"], true) << "the two cool-downs are independent";
    const int remain = Dump("gacha")["normal"]["remain"].get<int>();
    EXPECT_GT(remain, 590);
    // The premium draw is allowed meanwhile.
    Press("PremiumGachaButton");
    Press("HeroGachaPopup/Window/ConfirmButton");
    Frames(60);
    Press("GetHeroAtFirstPopup/BackGround");
    EXPECT_EQ(Dump("gacha")["premium"]["available"], false);
    // Moves the clock without running frames, as if time had passed between two sessions.
    engine::WallClock::Advance(100);
    Restart();
    EXPECT_EQ(Dump("gacha")["normal"]["available"], false);
    EXPECT_EQ(Dump("gacha")["premium"]["available"], false);
    // The clock also ran through the title screens of the new start.
    const int after = Dump("gacha")["normal"]["remain"].get<int>();
    // With 598 seconds left before, for example, 478 to 498 may be left now: the 100 skipped, plus
    // up to 20 for the new start.
    EXPECT_LE(after, remain - 100);
    EXPECT_GE(after, remain - 120);
    engine::WallClock::Advance(600);
    Frames(5);
    EXPECT_EQ(Dump("gacha")["normal"]["available"], true);
}

// A refused draw must cost the player nothing: the popup stays open, the hero count is unchanged
// and the draw is still available.
TEST_F(Comeback, AFullFieldRefusesTheDrawKeepsThePopupAndStartsNoCoolDown) {
    while (!Res()->IsMaxCount()) Make(0);
    const size_t before = Count();
    Press("NormalGachaButton");
    Press("HeroGachaPopup/Window/ConfirmButton");
    EXPECT_TRUE(Shown("HeroGachaPopup"));
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(Dump("gacha")["normal"]["available"], true);
    // The expected text comes from the game's own table, so rewording the alert does not break
    // this test.
    const std::string full =
        CSVGameTextTable::Instance()->ReturnTextData(StatusGameTextType::MAX_CHARACTER_COUNT);
    bool alerted = false;
    for (auto& a : Dump("alerts")) alerted = alerted || a == full;
    EXPECT_TRUE(alerted) << Dump("alerts");
}

TEST_F(Comeback, TimeAwayAddsWholePeriodsAndTheRateFollowsTouches) {
    auto leaving = [&] { return Dump("leaving"); };
    ASSERT_EQ(leaving()["amount"], 0);
    EXPECT_FLOAT_EQ(leaving()["rate"].get<float>(), 0.04f) << "no touch at home yet";
    // This touch takes the rate from 0.04 to 1, the value checked after the return.
    ASSERT_EQ(Run("tap-world", {"0", "0"}), "");
    Frames(2);
    const double remain = ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(
        ZuvFramework::StatusLocalDataKey::Data_LeavingGoldTime);
    engine::Device::NotifyFocus(false);
    // Of the 150 seconds past the end, two whole periods count, 150 / 60 = 2, and the odd 30 are
    // dropped: the next period starts at a full 60 instead of 30.
    engine::WallClock::Advance(remain + 150);  // 150 s after the stored end, 60 s periods
    engine::Device::NotifyFocus(true);
    Frames(2);
    EXPECT_EQ(leaving()["amount"], 2);
    EXPECT_NEAR(leaving()["remain"].get<int>(), 60, 1) << "a fresh period from now";
    // The home tap of the fixture set the rate to 1; ten untouched seconds double it.
    EXPECT_FLOAT_EQ(leaving()["rate"].get<float>(), 1.f);
    // Ten seconds at sixty frames each, and five frames more to be clearly past the limit.
    Frames(10 * 60 + 5);
    EXPECT_FLOAT_EQ(leaving()["rate"].get<float>(), 2.f);
    ASSERT_EQ(Run("tap-world", {"0", "0"}), "");
    Frames(2);
    EXPECT_FLOAT_EQ(leaving()["rate"].get<float>(), 1.f);
}

TEST_F(Comeback, CollectingBooksTheGoldAtOnceAndFliesItAsCoinsOfTen) {
    Res()->SetLeavingGold(37);
    const int gold = Res()->Gold();
    Press("LeavingCoin");
    EXPECT_EQ(Res()->Gold(), gold + 37) << "owned and saved before the coins land";
    EXPECT_EQ(Record().leaving_gold, 0);
    // A multiset, because equal coins must be counted separately while their order does not
    // matter: 37 splits into three tens and a rest of 7.
    std::multiset<int> coins;
    for (auto& p : Dump("pickups"))
        if (p["kind"] == "Gold") coins.insert(p["amount"].get<int>());
    EXPECT_EQ(coins, (std::multiset<int>{7, 10, 10, 10}));
    EXPECT_EQ(Dump("leaving")["amount"], 0);
    // The coins are still in flight here, so the total can only survive if the gold was booked at
    // the press.
    Restart();
    EXPECT_EQ(Res()->Gold(), gold + 37) << "a quit mid-flight loses nothing";
}

TEST_F(Comeback, TheCoinGlowsAtTheCapAndCollectsNothingMore) {
    Res()->SetLeavingGold(Res()->ReturnMaxLeavingGold());
    auto* coin = GameUIManager::Instance()->com_UILeavingCoin;
    ASSERT_NE(coin, nullptr);
    // Called directly to refresh the coin's look at once: at the cap the highlight replaces the
    // gauge.
    coin->CheckLeavingGold();
    EXPECT_TRUE(coin->ui_highlight->activeSelf());
    EXPECT_FALSE(coin->uispr_gage->gameObject()->activeSelf());
    // Stands in for the end of a period. A full store must stay at 10000, the cap that
    // SetLeavingGold was given above.
    coin->OnCompleteTime();
    EXPECT_EQ(Dump("leaving")["amount"], 10000);
}

TEST_F(Comeback, QuestRowsShowProgressClaimPaidStepsAndRestartAfterTheLast) {
    Press("SideButton_5");
    ASSERT_TRUE(Shown("QuestPopup"));
    ASSERT_EQ(Run("quest-add", {"RaidBattleClearCount", "4"}), "");  // steps 1 3 6 10 15
    Frames(1);
    auto q = Quest("RaidBattleClearCount");
    EXPECT_EQ(q["progress"], 4);
    EXPECT_EQ(q["progress_label"], "4") << "the label shows the progress";
    // Two of five steps are reached, 0.4, and 4 lies one third of the way from 3 to 6, which adds
    // a third of 0.2. The sum, about 0.467, is scaled into the range 0.095 to 1 and gives about
    // 0.517.
    EXPECT_NEAR(q["gauge"].get<double>(), (0.4 + 0.2 * 1.0 / 3) * 0.905 + 0.095, 1e-3);
    EXPECT_EQ(q["claimable"], true);
    const int mana = Res()->Mana_Stone();
    // Row 4 is the same index as in list_progress_of_quest and list_quest_reward_4 below. One
    // press pays steps 1 and 3 together, 30 and 50.
    Press("QuestRow_4/RewardButton");
    EXPECT_EQ(Res()->Mana_Stone(), mana + 30 + 50) << "both reached steps are paid";
    EXPECT_EQ(Quest("RaidBattleClearCount")["claimable"], false);
    ASSERT_EQ(Run("quest-add", {"RaidBattleClearCount", "20"}), "");
    Frames(1);
    Press("QuestPopup/Window/GetAllButton");
    // The progress has passed the last step, 15, so the open steps 6, 10 and 15 pay 70, 100 and
    // 150. Afterwards it falls to 0, with no surplus carried over, and the paid flags are cleared
    // for the next round.
    EXPECT_EQ(Res()->Mana_Stone(), mana + 30 + 50 + 70 + 100 + 150);
    q = Quest("RaidBattleClearCount");
    EXPECT_EQ(q["progress"], 0) << "the last step restarts the quest";
    EXPECT_EQ(Record().list_progress_of_quest[4], 0);
    for (bool paid : Record().com_QuestGetRewardInfo.list_quest_reward_4) EXPECT_FALSE(paid);
}

TEST_F(Comeback, MissionsPayOnceLoopMissionsKeepTheirProgressAcrossARestart) {
    auto* am = GameAchievementManager::Instance();
    ASSERT_EQ(Mission("FirstPlay")["claimable"], true) << "the first start counts FirstPlay";
    am->AddAchievementProgress(StatusQuestType::BattleCountByJob_Warrior, 250);
    Press("SideButton_6");
    ASSERT_TRUE(Shown("MissionPopup"));
    // Read once before both claims, so the expected sums below build on each other.
    const int jewels = Res()->Cash();
    Press("MissionRow_15/RewardButton");
    EXPECT_EQ(Res()->Cash(), jewels + 30);
    EXPECT_EQ(Mission("FirstPlay")["claimed"], true);
    EXPECT_EQ(Mission("FirstPlay")["claimable"], false);
    Press("MissionRow_17/RewardButton");
    EXPECT_EQ(Res()->Cash(), jewels + 30 + 10) << "a loop claim is paid at once";
    Restart();
    auto loop = Mission("BattleCountByJob_Warrior");
    // A claim takes nothing from the progress; the number of claims is kept beside it. That is how
    // a second reward can still be open after the restart.
    EXPECT_EQ(loop["progress"], 250) << "the stored progress is not cut to the step";
    EXPECT_EQ(loop["claims"], 1);
    EXPECT_EQ(loop["claimable"], true) << "two whole steps reached, one taken";
    EXPECT_EQ(Mission("FirstPlay")["claimed"], true);
    EXPECT_EQ(Mission("FirstPlay")["progress"], 1) << "later starts do not count FirstPlay again";
}

TEST_F(Comeback, ChoosingALanguageRelabelsEverythingShown) {
    Press("SideButton_4");
    Press("SettingPopup/Window/LanguageButton");
    Press("LanguageRow_2");
    EXPECT_EQ(Dump("language")["code"], "JPN");
    auto* table = CSVGameTextTable::Instance();
    int checked = 0;
    for (auto* g : engine::World::Current()->FindObjectsOfType<GlobalTextLabel>(false)) {
        // A text component without a label has nothing to compare.
        if (!g->lb_target) continue;
        std::string want = table->ReturnTextData(g->eStatusGameTextType, 2);
        // The table writes a line break as a backslash and an n, while the label holds a real one,
        // so the expected text is converted first.
        for (size_t p; (p = want.find("\\n")) != std::string::npos;) want.replace(p, 2, "\n");
        EXPECT_EQ(g->lb_target->text(), want) << g->gameObject()->name;
        ++checked;
    }
    // Keeps the loop from passing without having compared anything.
    EXPECT_GT(checked, 10);
    auto* lang = widgets::FindByPathSuffix("SettingPopup/Window/LanguageButton/Caption");
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->GetComponent<widgets::Label>()->text(), "日本語 (JPN)");
    Restart();
    EXPECT_EQ(Dump("language")["code"], "JPN");
}

TEST_F(Comeback, TheMusicSwitchSilencesAtOnceAndAfterARestart) {
    ASSERT_EQ(Dump("sound_on")["music_playing"], true);
    Press("SideButton_4");
    Press("SettingPopup/Window/MusicToggle");
    EXPECT_EQ(Dump("sound_on")["music"], false);
    EXPECT_EQ(Dump("sound_on")["music_playing"], false);
    // The switch is a stored setting: the new start must not begin the music again.
    Restart();
    EXPECT_EQ(Dump("sound_on")["music_playing"], false);
    Press("SideButton_4");
    Press("SettingPopup/Window/MusicToggle");
    // A few extra frames for the music to start again before it is checked.
    Frames(5);
    EXPECT_EQ(Dump("sound_on")["music_playing"], true);
    Press("SettingPopup/Window/SoundToggle");
    EXPECT_EQ(Dump("sound_on")["effects"], false);
    Restart();
    EXPECT_EQ(Dump("sound_on")["effects"], false);
}

TEST_F(Comeback, ContactMailAndHelpPageOpenTheConfiguredAddresses) {
    engine::Device::SetLaunchURLs(false);  // recorded, not handed to a browser
    Press("SideButton_4");
    Press("SettingPopup/Window/ContactButton");
    const std::string url = Dump("opened_url");
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix.
    EXPECT_EQ(url.rfind("mailto:support@tavrin.example?subject=Bugs%20%2F%20Contact%20Us&body=", 0), 0u)
        << url;
    // In a mail link a plus sign stays a plus sign, so spaces have to be written as %20.
    EXPECT_EQ(url.find('+'), std::string::npos);
    EXPECT_NE(url.find("Device%20Model%20%3A%20"), std::string::npos);
    Press("SettingPopup/Window/HelpButton");
    EXPECT_EQ(Dump("opened_url"), "https://tavrin.example/help");
}

TEST_F(Comeback, SignInKeepsTheBestScoreAcrossRestartsAndSigningOutSignsOut) {
    // Set before the sign-in, so the press has a score to report that was earned while signed out.
    Record().total_score = 500;
    Press("SideButton_0");  // signs the local profile in, reports, shows the boards
    auto services = Dump("services");
    EXPECT_EQ(services["signed_in"], true);
    EXPECT_EQ(services["boards"]["board_total_score"]["score"], 500);
    EXPECT_EQ(services["leaderboard_view"], true);
    EXPECT_EQ(services["achievements"]["ach_first_play"].is_string(), true) << "reached before the sign-in";
    GPGSManager::Instance()->ReportScore(GPGSIdBoardType::LEAD_HERO_HIGHEST_SCORE, 120, nullptr);
    Restart();
    services = Dump("services");
    EXPECT_EQ(services["signed_in"], true);
    // The report of 120 and the restart in between must leave the 500 in place.
    EXPECT_EQ(services["boards"]["board_total_score"]["score"], 500) << "the best stays";
    Press("SideButton_4");
    // The same button signs out while the profile is signed in, and the next start must respect
    // that and not sign in by itself.
    Press("SettingPopup/Window/SignInButton");
    EXPECT_EQ(Dump("services")["signed_in"], false);
    Restart();
    EXPECT_EQ(Dump("services")["signed_in"], false);
}

}  // namespace
