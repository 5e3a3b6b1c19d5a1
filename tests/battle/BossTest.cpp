// Raid bosses in the real game, headless and in-process: the behaviour records' firing rules, the
// actions, rebirth, summons, defence waves, the slime change and what stops at the battle's end.
// Each test arms the boss it fights with its own small list of records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BattleTestSupport.h"
#include "battle/BossAIBase.h"
#include "battle/BossObject.h"
#include "battle/DamageTextObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/NavMover.h"
#include "battle/RoundObject.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "presentation/CharacterSpriteManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVBossDungeonTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVMonsterTable.h"
#include "ui/GameUIManager.h"
#include "widgets/Label.h"

namespace {

using namespace Tavrin;
using Timing = StatusAICheckTiming;
using Action = StatusAIType;

// Raid rows used here: a single boss with the plain one-second intro, two bosses of a Normal raid,
// and a defence raid.
constexpr int kSingleBoss = 4;  // raid 5
constexpr int kTwoBosses = 2;   // raid 3
constexpr int kDefence = 3;     // raid 4

// Builds one record. The skill values come before the two numbers, so a record that goes by a
// threshold has to pass 0 for its timing first: Step(AtBelowHealthRate, HealRate, {0}, 0, 0.5f)
// has no period and a threshold of half health.
AIData Step(Timing t, Action a, std::vector<float> s = {}, float timing = 0, float check = 0) {
    AIData d;
    d.e_StatusAICheckTiming = t;
    d.e_StatusAIType = a;
    d.timing_value = timing;
    d.check_value = check;
    d.arr_skill_value = std::move(s);
    d.arr_user_value = {0};
    return d;
}

// The using lines make these base helpers public because the action table further down checks its
// results in plain lambdas. Those hold only a Raid& and could not reach protected members.
class Raid : public battletest::Battlefield {
public:
    using battletest::Battlefield::Hit;
    using battletest::Battlefield::Seconds;
    using rostertest::HomeField::Frames;

    // Enters raid row k with a party of n and gives every boss the records (before the intro ends).
    void EnterRaid(int k, std::vector<AIData> records = {}, int n = 12) {
        // The party is set before the raid is entered. The ASSERT lines below leave only this
        // helper when they fail, so the calling test still runs on after such a failure.
        Party(n);
        GM()->EnterBattleStatus();
        GM()->BattleBoss(k);
        ASSERT_EQ(GM()->e_StatusPhase, StatusPhase::BossBattle);
        for (BossObject* b : Bosses()) {
            BossAIBase* ai = b->Com_BossAIBase();
            ASSERT_NE(ai, nullptr);
            // The records go in before ResetForPlacement and SetAI, so both work on the test's
            // list and not on the one the raid came with. Each boss gets its own copy, so changing
            // a timer in one boss's list leaves the other's alone.
            ai->list_AIData = records;
            ai->ResetForPlacement();
            ai->SetAI(b);
        }
    }
    // Past the intro: the fight has begun.
    void Fight() { Seconds(1.1f); }
    // Looks through the monster list afresh at each call, so an index counts only the bosses in
    // the list at that moment. Tests that fell a boss and go on asking about it keep the pointer
    // they took before the hit.
    std::vector<BossObject*> Bosses() {
        std::vector<BossObject*> out;
        for (MonsterObject* m : GM()->list_MonsterObject)
            if (auto* b = dynamic_cast<BossObject*>(m)) out.push_back(b);
        return out;
    }
    // at() throws when there is no such boss, so the test fails there instead of reading past the
    // end.
    BossObject* Boss(size_t i = 0) { return Bosses().at(i); }
    // The record is its position in the list given to EnterRaid, starting at 0.
    int Fired(BossObject* b, size_t record) { return b->Com_BossAIBase()->FiredCounts().at(record); }
    float Max(CharacterObjectBase* u) {
        return u->Com_CharacterStatusBase().ReturnStatusValue(StatusType::MaxHealth);
    }
    int Results() { return Shown(ZuvFramework::UI::StatusPopup::GameResultPopup) ? 1 : 0; }
    // Whatever in the monster list is not a BossObject counts as a summon, in list order; the
    // growth test relies on that order to tell the first summon from the third.
    std::vector<MonsterObject*> Summons() {
        std::vector<MonsterObject*> out;
        for (MonsterObject* m : GM()->list_MonsterObject)
            if (!dynamic_cast<BossObject*>(m)) out.push_back(m);
        return out;
    }
};

TEST_F(Raid, AFiveSecondTimerFiresEveryTwoHundredFiftyStepsAndRestsWhileTheBehaviourIsOff) {
    EnterRaid(kSingleBoss, {Step(Timing::Time, Action::HealRate, {0}, 5)});
    Fight();
    BossAIBase* ai = Boss()->Com_BossAIBase();
    ASSERT_TRUE(ai->is_check_ai);
    // The game's own steps have already run for a moment of the fight, so the timer may not stand
    // at zero. Taking the count as a baseline and clearing the timer makes the hand-driven steps
    // below exact.
    const int before = Fired(Boss(), 0);
    ai->list_AIData[0].now_timing_value = 0;
    auto steps = [ai](int n) {
        for (int i = 0; i < n; ++i) ai->StepTimer(0.02f);
    };
    // 249 steps of 0.02 s make 4.98 s, just short of the five; the next step reaches 5.00 s and
    // fires.
    steps(249);
    EXPECT_EQ(Fired(Boss(), 0), before);
    steps(1);
    EXPECT_EQ(Fired(Boss(), 0), before + 1);
    // A full 250 steps are needed again, so the timer starts over after it fires.
    steps(250);
    EXPECT_EQ(Fired(Boss(), 0), before + 2);
    ai->is_check_ai = false;
    // 600 steps are 12 s, enough for two more firings if the timer still ran while the behaviour
    // is off.
    steps(600);
    EXPECT_EQ(Fired(Boss(), 0), before + 2);
}

TEST_F(Raid, TimedRecordsRunOnTheGamesOwnFixedStepOnlyOnceTheFightBegins) {
    EnterRaid(kSingleBoss, {Step(Timing::Time, Action::HealRate, {0}, 1)});
    Seconds(0.9f);  // still the intro
    EXPECT_FALSE(Boss()->Com_BossAIBase()->is_check_ai);
    EXPECT_EQ(Fired(Boss(), 0), 0);
    Seconds(3.2f);
    // 4.1 s have passed, about 3.1 s of them after the one-second intro, so a one-second record
    // should fire about three times. The bounds leave one firing of slack on each side for where
    // the steps fall.
    EXPECT_GE(Fired(Boss(), 0), 2);
    EXPECT_LE(Fired(Boss(), 0), 4);
}

TEST_F(Raid, BelowHealthRecordsFireOnceEachAndAKillingHitFiresTheRest) {
    // Both records heal by 0, so firing them does not disturb the health being measured. Hits are
    // fractions of full health: 1.0 falls to 0.7, then 0.4 (below 0.5), then 0.3 (still above
    // 0.2), and the last hit kills.
    EnterRaid(kSingleBoss, {Step(Timing::AtBelowHealthRate, Action::HealRate, {0}, 0, 0.5f),
                            Step(Timing::AtBelowHealthRate, Action::HealRate, {0}, 0, 0.2f)});
    Fight();
    BossObject* b = Boss();
    Hit(b, 0.3f);
    EXPECT_EQ(Fired(b, 0), 0);
    Hit(b, 0.3f);  // 0.4 left
    EXPECT_EQ(Fired(b, 0), 1);
    Hit(b, 0.1f);
    EXPECT_EQ(Fired(b, 0), 1);
    EXPECT_EQ(Fired(b, 1), 0);
    // Taken before the killing hit, so the counts can still be read from the same behaviour after
    // the boss has fallen.
    BossAIBase* ai = b->Com_BossAIBase();
    Hit(b, 2.f);
    EXPECT_EQ(ai->FiredCounts().at(0), 1);
    // The killing hit jumps from 0.3 straight past the 0.2 mark, and the record waiting there must
    // still fire, once.
    EXPECT_EQ(ai->FiredCounts().at(1), 1);
    EXPECT_TRUE(GM()->Is_battle_over());
}

TEST_F(Raid, ARebirthRevivesTheBossThatDiedOnceWithoutItsStartRecordsAndTheSecondDeathEndsTheRaid) {
    // EnterRaid gives the same records to both bosses, so each has one rebirth of its own and has
    // to be felled twice.
    EnterRaid(kTwoBosses, {Step(Timing::AtDead, Action::Rebirth, {1}),
                           Step(Timing::AtStart, Action::SetStatus, {4, 0, 10})});
    Fight();
    ASSERT_EQ(Bosses().size(), 2u);
    BossObject* first = Boss(0);
    BossObject* second = Boss(1);
    EXPECT_EQ(Fired(first, 1), 1);
    // The second boss is wounded first, so a rebirth that healed every boss, and not just the
    // fallen one, would show in its health.
    Hit(second, 0.25f);
    const float second_health = Health(second);
    Hit(first, 2.f);
    // The rebirth is counted by the killing hit itself, before the clip plays, and the raid must
    // not end in the gap while the boss is down.
    EXPECT_EQ(first->rebirth_count, 1);
    EXPECT_FALSE(GM()->Is_battle_over());
    Seconds(1.5f);  // the "Rebirth" clip
    EXPECT_FALSE(first->IsDead());
    EXPECT_FLOAT_EQ(Health(first), Max(first));
    EXPECT_EQ(Health(second), second_health) << "the other boss is left as it was";
    EXPECT_EQ(Fired(first, 1), 1) << "start records fire once per placement";
    EXPECT_EQ(Fired(first, 0), 1);
    Hit(first, 2.f);
    EXPECT_TRUE(first->Is_pooled()) << "no rebirth left";
    // The first boss is gone for good, but the second still stands, so the raid goes on.
    EXPECT_FALSE(GM()->Is_battle_over());
    Hit(second, 2.f);
    // The second boss uses up its own rebirth here; without this wait the next hit would land
    // before it is back on its feet.
    Seconds(1.5f);
    Hit(second, 2.f);
    EXPECT_TRUE(GM()->Is_battle_over());
    EXPECT_TRUE(GM()->my_GameResultInfo->is_clear);
    EXPECT_EQ(GM()->my_GameResultInfo->floor, 1);
}

// Sleeping is a race: fell the boss before it wakes, and the wake (which fells every hero) never
// comes, even when a rebirth brings the boss back.
TEST_F(Raid, ABossFelledInItsSleepIsRebornAwakeAndItsWakeNeverComes) {
    EnterRaid(kSingleBoss, {Step(Timing::AtDead, Action::Rebirth, {1}),
                            Step(Timing::AtBelowHealthRate, Action::Sleep, {3, 0.5f}, 0, 0.5f)});
    Fight();
    // 0.6 off full health leaves 0.4, under the record's threshold of 0.5, so the hit itself puts
    // the boss to sleep.
    Hit(Boss(), 0.6f);
    EXPECT_TRUE(Boss()->is_sleep);
    Hit(Boss(), 2.f);
    EXPECT_EQ(Boss()->rebirth_count, 1);
    EXPECT_FALSE(Boss()->is_sleep);
    Seconds(5.f);  // the rebirth clip and well past the sleep's three seconds
    EXPECT_FALSE(Boss()->IsDead());
    EXPECT_FALSE(Boss()->is_sleep);
    int living = 0;
    for (PlayerObject* h : GM()->list_battle_PlayerObject) living += h->IsDead() ? 0 : 1;
    // 12 is the party size EnterRaid uses when none is given, so a single fallen hero fails this.
    EXPECT_EQ(living, 12) << "no wake fell the party";
    EXPECT_FALSE(GM()->Is_battle_over());
}

TEST_F(Raid, ADeathRecordThatIsNoRebirthStillLetsTheBossFall) {
    EnterRaid(kSingleBoss, {Step(Timing::AtDead, Action::Summon, {1, 2001, 1, 0})});
    Fight();
    // The death record fires within the killing hit, so the summon already stands when the battle
    // would otherwise be judged over.
    Hit(Boss(), 2.f);
    EXPECT_EQ(Summons().size(), 1u);
    EXPECT_FALSE(GM()->Is_battle_over()) << "the last summon still stands";
    Hit(Summons().at(0), 2.f);
    EXPECT_TRUE(GM()->Is_battle_over());
}

TEST_F(Raid, ThreeSummonsOfOneRecordGrowByItsStep) {
    // The last value is the growth per use: the summons come at 1, 1 + 0.5 and 1 + 2 × 0.5 times
    // the first one's strength. The first value is how many appear per use, the second which
    // monster.
    EnterRaid(kSingleBoss, {Step(Timing::AtUserTrigger, Action::Summon, {1, 2001, 1, 0.5f})});
    for (int i = 0; i < 3; ++i) Boss()->UseUserTriggerEvent();
    const auto summons = Summons();
    ASSERT_EQ(summons.size(), 3u);
    // The first summon serves as the measure, so the test does not depend on the monster table's
    // own numbers.
    const float base = summons[0]->Com_CharacterStatusBase().ReturnStatusValue(StatusType::Attack);
    ASSERT_GT(base, 0);
    const float expected[3] = {1, 1.5f, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(summons[i]->Com_CharacterStatusBase().ReturnStatusValue(StatusType::Attack) / base,
                        expected[i]);
        EXPECT_FLOAT_EQ(Max(summons[i]) / Max(summons[0]), expected[i]);
    }
    // They start fighting a second after they appear.
    EXPECT_EQ(summons[0]->e_StatusBattle, StatusBattle::PreBattle);
    Seconds(1.2f);
    EXPECT_NE(summons[0]->e_StatusBattle, StatusBattle::PreBattle);
}

TEST_F(Raid, ADefenceRaidIsClearedByKillingAWaveBeforeTheNextAndPaysItsRewardOnce) {
    EnterRaid(kDefence);
    EXPECT_EQ(GM()->e_StatusStageType, StatusStageType::Defence);
    EXPECT_FLOAT_EQ(GM()->defence_mode_remain_time, 60.f);
    // The first wave comes with the entry itself, with no time run yet.
    ASSERT_EQ(GM()->defence_wave_count, 1);
    const size_t wave = GM()->list_MonsterObject.size();
    // One wave has one monster for each entry in the raid's boss_id list.
    EXPECT_EQ(wave, GM()->my_BossDungeonInfo->boss_id.size());
    Seconds(2);
    // At 2 s the second wave, due at 5 s, has not come, so killing the first one leaves the field
    // empty and clears the raid.
    KillAllMonsters();
    EXPECT_TRUE(GM()->Is_battle_over());
    EXPECT_TRUE(GM()->my_GameResultInfo->is_clear);
    EXPECT_GE(GM()->my_GameResultInfo->gold, GM()->my_BossDungeonInfo->reward_gold);
    // Gold is only held to a lower bound, but cash must match exactly, so a non-zero cash reward
    // paid twice would show here.
    EXPECT_EQ(GM()->my_GameResultInfo->cash, GM()->my_BossDungeonInfo->reward_cash);
    const float left = GM()->defence_mode_remain_time;
    EXPECT_GT(left, 55.f);
    // Six more seconds carry the test past 5 s, when the next wave would have come, and give a
    // countdown still running time to move.
    Seconds(6);
    EXPECT_EQ(GM()->defence_wave_count, 1) << "no wave after the end";
    EXPECT_FLOAT_EQ(GM()->defence_mode_remain_time, left) << "the countdown stopped with the battle";
    EXPECT_TRUE(GM()->my_GameResultInfo->is_clear);
}

TEST_F(Raid, ADefenceRaidIsLostWhenItsTimeRunsOutOnceAndTheHudShowsOneDecimal) {
    EnterRaid(kDefence, {}, 1);
    // A hero that neither falls nor fells anything: only the clock can end this raid.
    auto& st = Fighter(0)->Com_CharacterStatusBase();
    // With huge health and no attack the lone hero can neither lose the raid by falling nor win it
    // by emptying the field.
    st.SetSpecificStatus(StatusType::MaxHealth, 1e12f, 1);
    st.SetSpecificStatus(StatusType::Health, 1e12f, 1);
    st.SetSpecificStatus(StatusType::Attack, 0, 1);
    Seconds(5.1f);
    EXPECT_EQ(GM()->defence_wave_count, 2) << "a wave at once, then every 5 s";
    auto* ui = GameUIManager::Instance();
    ASSERT_NE(ui->lb_remain_time, nullptr);
    char shown[16];
    // The expected text is made from the remaining time at this moment, so the check holds
    // whatever fraction of a second the steps left: about 54.9 s should read "54.9".
    std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(GM()->defence_mode_remain_time));
    EXPECT_EQ(ui->lb_remain_time->text(), shown);
    // The last seconds of the minute, without playing the whole of it here.
    GM()->defence_mode_remain_time = 0.5f;
    Seconds(1);
    EXPECT_TRUE(GM()->Is_battle_over());
    EXPECT_FALSE(GM()->my_GameResultInfo->is_clear);
    // One second is run with half a second left, so the clock has to stop at exactly 0 and not go
    // on to about -0.5.
    EXPECT_EQ(GM()->defence_mode_remain_time, 0.f);
    EXPECT_EQ(ui->lb_remain_time->text(), "0.0");
    const int waves = GM()->defence_wave_count;
    // An empty field is what clears a defence raid, so this tries to turn the settled loss into a
    // win.
    KillAllMonsters();
    Seconds(6);
    EXPECT_FALSE(GM()->my_GameResultInfo->is_clear) << "ended once, as lost";
    EXPECT_EQ(GM()->defence_wave_count, waves);
}

TEST_F(Raid, AfterASlimeChangeTheHeroesHaveTheirOwnLooksAgainAtHome) {
    EnterRaid(kSingleBoss, {Step(Timing::AtUserTrigger, Action::ChangeSlime, {2001})}, 3);
    Fight();
    auto* sprites = CharacterSpriteManager::Instance();
    // Looks are compared by the first frame of the front idle clip. A missing or empty clip gives
    // null, which then differs from the real sprite and fails the comparison without touching an
    // empty list.
    auto front_idle = [](PlayerObject* h) {
        auto it = h->com_SpriteAnimation->dic_sprites_data.find("FrontIdle");
        return it == h->com_SpriteAnimation->dic_sprites_data.end() || it->second->empty()
                   ? nullptr
                   : it->second->front();
    };
    // Stored before the change because char_id itself is overwritten with 2001 while the heroes
    // are slimes.
    std::vector<int32_t> own_ids;
    for (PlayerObject* h : GM()->list_battle_PlayerObject) own_ids.push_back(h->char_id);
    Boss()->UseUserTriggerEvent();
    Seconds(0.6f);
    EXPECT_TRUE(GM()->is_changed);
    const auto* slime = &sprites->ReturnFrontIdleSprite("MonSlimeGreen01");
    ASSERT_FALSE(slime->empty());
    for (PlayerObject* h : GM()->list_battle_PlayerObject) {
        EXPECT_EQ(front_idle(h), slime->front());
        EXPECT_EQ(h->char_id, 2001);
    }
    // No time is run between leaving and the checks, so the looks and ids must be back as soon as
    // the callback returns.
    GM()->ExitToHomeCallback(true);
    EXPECT_FALSE(GM()->is_changed);
    // Matches heroes to the stored ids by position, which needs the battle list to keep its
    // members and their order after the exit.
    for (size_t i = 0; i < GM()->list_battle_PlayerObject.size(); ++i) {
        PlayerObject* h = GM()->list_battle_PlayerObject[i];
        EXPECT_EQ(h->char_id, own_ids[i]);
        const auto& own = sprites->ReturnFrontIdleSprite(h->res_name);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(front_idle(h), own.front()) << h->res_name;
    }
}

TEST_F(Raid, EverythingStopsAtTheBattlesEnd) {
    EnterRaid(kSingleBoss, {Step(Timing::Time, Action::HealRate, {0}, 0.5f),
                            Step(Timing::AtUserTrigger, Action::Summon, {2, 2001, 1, 0})});
    Fight();
    Boss()->UseUserTriggerEvent();  // two summons waiting a second to start
    // The heroes fall within the summons' one-second wait, so their start is still pending when
    // the battle ends.
    KillAllHeroes();
    ASSERT_TRUE(GM()->Is_battle_over());
    const int fired = Fired(Boss(), 0);
    // Three seconds would allow six more firings of the half-second record and are well past the
    // moment the summons were to start.
    Seconds(3);
    EXPECT_EQ(Fired(Boss(), 0), fired);
    EXPECT_FALSE(Boss()->Com_BossAIBase()->is_check_ai);
    for (MonsterObject* m : Summons()) EXPECT_EQ(m->e_StatusBattle, StatusBattle::PreBattle);
    // The intro of a raid left during its script goes no further either.
    GM()->ExitToHomeCallback(true);
    // Enters another raid and leaves it after half a second; the four seconds that follow give
    // whatever its intro had still to do time to show up as a speech bubble or a change of phase.
    EnterRaid(0, {}, 3);
    Seconds(0.5f);
    GM()->ExitToHomeCallback(true);
    Seconds(4);
    EXPECT_FALSE(GM()->com_ChatBubbleObject->gameObject()->activeSelf());
    EXPECT_EQ(GM()->e_StatusPhase, StatusPhase::Home);
}

TEST_F(Raid, RaidTensIntroFiresItsFirstTriggerThenTheRestTwoSecondsLaterEachOnce) {
    // The two records are alike apart from their positions, so the separate counts tell which
    // trigger ran. By 2.2 s only the first has fired, by 4.2 s both have. The counts keep the
    // original positions even after the first record has been used.
    EnterRaid(9, {Step(Timing::AtUserTrigger, Action::HealRate, {0}),
                  Step(Timing::AtUserTrigger, Action::HealRate, {0})});
    Seconds(1.2f);
    EXPECT_TRUE(GM()->com_ChatBubbleObject->gameObject()->activeSelf());
    EXPECT_EQ(GM()->com_ChatBubbleObject->lb_text->text(),
              roster::GameText(StatusGameTextType::BOSS_DIALOG_10_0));
    Seconds(1.0f);
    EXPECT_EQ(Fired(Boss(), 0), 1);
    EXPECT_EQ(Fired(Boss(), 1), 0);
    Seconds(2.0f);
    EXPECT_EQ(Fired(Boss(), 0), 1) << "the first left the list when it fired";
    EXPECT_EQ(Fired(Boss(), 1), 1);
    EXPECT_TRUE(Boss()->Com_BossAIBase()->is_check_ai) << "the fight began";
}

TEST_F(Raid, RaidFifteensIntroRaisesTheFirstChildOfItsBehaviour) {
    EnterRaid(14, {}, 3);
    // Looks the boss and its child up again at each call, and asks for activeInHierarchy, so the
    // child counts as shown only when everything above it is active too.
    auto shown = [this] {
        const auto& kids = Boss()->Com_BossAIBase()->transform()->children();
        return !kids.empty() && kids[0]->gameObject()->activeInHierarchy();
    };
    // Without a child the two "not shown" checks below would pass for the wrong reason.
    ASSERT_FALSE(Boss()->Com_BossAIBase()->transform()->children().empty());
    EXPECT_FALSE(shown());
    Seconds(1.5f);
    EXPECT_FALSE(shown());
    // The child has to appear between 1.5 s and 1.9 s after entry.
    Seconds(0.4f);
    EXPECT_TRUE(shown());
}

TEST_F(Raid, ARaidPlayedAgainStartsCleanEvenAfterTheBossChangedItsLook) {
    // Both records answer the same trigger, so one call leaves a changed look and a status behind
    // for the next raid to get rid of.
    EnterRaid(kSingleBoss, {Step(Timing::AtUserTrigger, Action::Change, {0, 1093}),
                            Step(Timing::AtUserTrigger, Action::SetStatus, {0, 0, 100})});
    Fight();
    Boss()->UseUserTriggerEvent();
    Seconds(1);
    // Makes sure the look really changed; otherwise the checks after re-entry would prove nothing.
    ASSERT_EQ(Boss()->res_name, "BossChaosSlime01");
    GM()->ExitToHomeCallback(true);
    // Entered with no records, so any status or rebirth found on the boss must be left over from
    // the first raid.
    EnterRaid(kSingleBoss);
    BossObject* b = Boss();
    EXPECT_EQ(b->res_name, "BossStoneGolem01");
    const auto& own = CharacterSpriteManager::Instance()->ReturnFrontIdleSprite("BossStoneGolem01");
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(b->com_SpriteAnimation->dic_sprites_data.at("FrontIdle")->front(), own.front());
    EXPECT_TRUE(b->dic_status.empty()) << "no immunity from the last raid";
    EXPECT_EQ(b->rebirth_count, 0);
}

TEST_F(Raid, ANewSpeechBubbleCancelsTheOldOnesClose) {
    EnterRaid(kSingleBoss);
    // The first close is due at 1.0 s. The second bubble opens at 0.8 s and is due to close at 1.8
    // s, so the checks at 1.2 s and 2.0 s fall one after each of those times.
    GM()->SetChatBubbleObject("one", Boss()->transform()->position(), 1.f);
    Seconds(0.8f);
    GM()->SetChatBubbleObject("two", Boss()->transform()->position(), 1.f);
    Seconds(0.4f);
    EXPECT_TRUE(GM()->com_ChatBubbleObject->gameObject()->activeSelf()) << "the first close was dropped";
    Seconds(0.8f);
    EXPECT_FALSE(GM()->com_ChatBubbleObject->gameObject()->activeSelf());
}

// One action each, fired on a boss that is fighting (a record of no timing: only the test fires it).
struct ActionCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // has to be unique in the table.
    const char* name;
    AIData record;
    // What the test does after the action fired (seconds to run first).
    float after;
    // Gets the fixture by reference, so it can run more time and look again. An ASSERT inside
    // leaves only the lambda.
    std::function<void(Raid&, BossObject*)> check;
};

class Actions : public Raid, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(Actions, DoWhatTheyMean) {
    const ActionCase& c = GetParam();
    EnterRaid(kSingleBoss, {c.record});
    Fight();
    BossObject* b = Boss();
    BossAIBase* ai = b->Com_BossAIBase();
    // Fires the record by its position, whatever its timing says, so the action starts at a moment
    // the test knows.
    ai->ActiveSkill(0);
    EXPECT_EQ(ai->FiredCounts().at(0), 1);
    Seconds(c.after);
    c.check(*this, b);
}

float Stat(CharacterObjectBase* u, StatusType t) {
    return u->Com_CharacterStatusBase().ReturnStatusValue(t);
}

// The table is built before any test runs, when there is no game yet. That is why the lambdas ask
// for GameManager::Instance() themselves when they are called and nothing is looked up here.
const ActionCase kActions[] = {
    {"Grown", Step(Timing::All, Action::Grown), 0,
     [](Raid&, BossObject* b) {
         EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1250.f);
         const auto* row = CSVMonsterTable::Instance()->ReturnMonsterInfo(
             GameManager::Instance()->my_BossDungeonInfo->status_table_id);
         // Growing doubles the maximum: a row with 1000 hp and a rate of 1.5 would give 2 × 1000 ×
         // 1.5 = 3000. The next check wants the current health filled up to the new maximum as
         // well.
         EXPECT_FLOAT_EQ(Stat(b, StatusType::MaxHealth),
                         2 * row->hp * GameManager::Instance()->arr_boss_value_rate[2]);
         EXPECT_FLOAT_EQ(Stat(b, StatusType::Health), Stat(b, StatusType::MaxHealth));
     }},
    {"HealRate", Step(Timing::All, Action::HealRate, {0.25f}), 0,
     [](Raid&, BossObject* b) {
         // The boss has hardly been hurt yet, so healing a quarter must stop at the maximum and
         // not go beyond it.
         EXPECT_FLOAT_EQ(Stat(b, StatusType::Health), Stat(b, StatusType::MaxHealth));
     }},
    {"TriggerImmuneAttackStatus", Step(Timing::All, Action::TriggerImmuneAttackStatus), 0,
     [](Raid&, BossObject* b) {
         EXPECT_TRUE(b->IsSkillExist(CombatStatusType::Immune_Physical_Attack));
         // Firing the record again swaps one immunity for the other; the boss must not end up with
         // both.
         b->Com_BossAIBase()->ActiveSkill(0);
         EXPECT_FALSE(b->IsSkillExist(CombatStatusType::Immune_Physical_Attack));
         EXPECT_TRUE(b->IsSkillExist(CombatStatusType::Immune_Magical_Attack));
     }},
    {"NoneAttack", Step(Timing::All, Action::NoneAttack, {1}), 0.5f,
     [](Raid& t, BossObject* b) {
         EXPECT_TRUE(b->is_none_attack);
         // The record lasts one second: at 0.5 s it still holds, at 1.2 s it has ended.
         t.Seconds(0.7f);
         EXPECT_FALSE(b->is_none_attack);
     }},
    {"Unmoved", Step(Timing::All, Action::Unmoved), 0.3f,
     [](Raid&, BossObject* b) {
         EXPECT_TRUE(b->is_unmoved);
         EXPECT_FALSE(b->nav->agentEnabled()) << "it turns toward its target without walking";
     }},
    {"SetStatus", Step(Timing::All, Action::SetStatus, {4, 0, 30}), 0,
     [](Raid&, BossObject* b) {
         // The first skill value picks the status and the third is its amount, so {4, 0, 30} reads
         // back as 30 on this status.
         EXPECT_FLOAT_EQ(b->ReturnSkillStatusValue(CombatStatusType::More_Physical_Attack), 30);
     }},
    {"Ignore_Random_Player_Attack", Step(Timing::All, Action::Ignore_Random_Player_Attack, {1}), 0,
     [](Raid& t, BossObject* b) {
         ASSERT_EQ(b->list_ignore_attack_CharacterObjectBase.size(), 1u);
         // Fetched through the list entry, so it is checked for null before it is used as the
         // source of a hit.
         CharacterObjectBase* hero = b->list_ignore_attack_CharacterObjectBase[0].get();
         ASSERT_NE(hero, nullptr);
         const float before = Stat(b, StatusType::Health);
         // A hit from the ignored hero is refused outright: the call returns false and the health
         // stays exactly the same. After the record's one second the hero is off the list again.
         EXPECT_FALSE(b->SetHealth(
             DamageInfo(hero, StatusAttackType::Melee, StatusDamageType::Physical, 100, false, 1)));
         EXPECT_EQ(Stat(b, StatusType::Health), before);
         t.Seconds(1.1f);
         EXPECT_TRUE(b->list_ignore_attack_CharacterObjectBase.empty());
     }},
    {"Dead_Player", Step(Timing::All, Action::Dead_Player), 0.7f,
     [](Raid&, BossObject*) { EXPECT_EQ(GameManager::Instance()->player_dead_count, 1); }},
    {"Hide", Step(Timing::All, Action::Hide), 0,
     [](Raid&, BossObject* b) {
         EXPECT_TRUE(b->Is_pooled());
         EXPECT_TRUE(GameManager::Instance()->Is_battle_over()) << "a hidden boss counts as fallen";
     }},
    {"Change", Step(Timing::All, Action::Change, {0, 1093}), 1.0f,
     [](Raid&, BossObject* b) {
         EXPECT_EQ(b->res_name, "BossChaosSlime01");
         EXPECT_EQ(b->replaced_monster_id, 1093);
     }},
    {"Rush", Step(Timing::All, Action::Rush), 0,
     [](Raid& t, BossObject* b) {
         EXPECT_TRUE(b->is_rush_position);
         EXPECT_EQ(b->e_StatusAttackType, StatusAttackType::Rush);
         // Capped at 120 frames, so a rush that never arrives fails the next check instead of
         // hanging the run.
         for (int i = 0; i < 120 && b->is_rush_position; ++i) t.Frames(1);
         EXPECT_FALSE(b->is_rush_position);
         // The golem of this raid fights with area hits, and does again after its rush.
         EXPECT_EQ(b->e_StatusAttackType, StatusAttackType::Round);
         // Measured on x and z only, as those two make up the ground; the rush may stop up to 0.1
         // short of its target.
         EXPECT_LE(std::hypot(b->transform()->position().x - b->v3_target_pos.x,
                              b->transform()->position().z - b->v3_target_pos.z),
                   0.1f);
     }},
    {"MoveRandomPosition", Step(Timing::All, Action::MoveRandomPosition), 0,
     [](Raid& t, BossObject* b) {
         EXPECT_TRUE(b->is_movetoward_position);
         t.Seconds(3);
         EXPECT_FALSE(b->is_movetoward_position);
     }},
    {"Teleport", Step(Timing::All, Action::Teleport), 0,
     [](Raid& t, BossObject* b) {
         // The target is chosen as soon as the action fires, before the boss moves, so it can be
         // copied here and compared with where the boss stands after the blink.
         const engine::Vector3 target = b->v3_target_pos;
         // Wounded while the blink is still under way, so the full health checked below shows that
         // the blink heals the boss.
         Raid::Hit(b, 0.5f);
         t.Seconds(0.8f);
         EXPECT_NEAR(b->transform()->position().x, target.x, 1e-3);
         EXPECT_NEAR(b->transform()->position().z, target.z, 1e-3);
         EXPECT_FLOAT_EQ(Stat(b, StatusType::Health), Stat(b, StatusType::MaxHealth));
     }},
    {"Random_Ground_Attack", Step(Timing::All, Action::Random_Ground_Attack), 0,
     [](Raid&, BossObject*) {
         bool round = false;
         for (auto* o : GameManager::Instance()->list_PooledObjectBase)
             round = round || dynamic_cast<RoundObject*>(o);
         EXPECT_TRUE(round);
     }},
    {"SummonMyPosition", Step(Timing::All, Action::SummonMyPosition, {2, 2001, 1, 0}), 0,
     [](Raid& t, BossObject* b) {
         const auto s = t.Summons();
         ASSERT_EQ(s.size(), 2u);
         for (auto* m : s) {
             const engine::Vector3 d =
                 m->transform()->position() - b->Com_BossAIBase()->transform()->position();
             // Each summon stands within a distance of 1 of the boss's behaviour object; the extra
             // 0.001 is for rounding.
             EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 1.001f);
             EXPECT_NE(m->e_StatusBattle, StatusBattle::PreBattle) << "starts at once";
         }
     }},
    {"Sleep", Step(Timing::All, Action::Sleep, {1, 0.5f}), 0.5f,
     [](Raid& t, BossObject* b) {
         EXPECT_TRUE(b->is_sleep);
         EXPECT_TRUE(b->is_unmoved);
         ChatBubbleObject* bubble = GameManager::Instance()->com_ChatBubbleObject;
         EXPECT_TRUE(bubble->gameObject()->activeSelf()) << "it snores";
         const std::string first = bubble->lb_text->text();
         // The snore changes its text between 0.5 s and 0.9 s while the boss still sleeps. By 2.0
         // s it has woken, closed the bubble and struck.
         t.Seconds(0.4f);
         EXPECT_NE(bubble->lb_text->text(), first);
         EXPECT_EQ(bubble->lb_text->text().substr(bubble->lb_text->text().size() - 3), "...");
         t.Seconds(1.1f);
         EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "the bubble closes as it wakes";
         EXPECT_FALSE(b->is_sleep);
         EXPECT_TRUE(b->is_unmoved) << "stays where it woke";
         EXPECT_EQ(GameManager::Instance()->LivingBattleHeroes().size(), 0u) << "the wake-up strike";
     }},
    {"TeleportToFirstPosition", Step(Timing::All, Action::TeleportToFirstPosition), 0.5f,
     [](Raid& t, BossObject* b) {
         GameManager* gm = GameManager::Instance();
         // The action unfolds in stages: at 0.5 s the boss has stopped fighting, at 1.5 s it
         // stands at the spawn point and speaks, and at 3.5 s it fights again.
         EXPECT_FALSE(b->Com_BossAIBase()->is_check_ai);
         EXPECT_EQ(b->e_StatusBattle, StatusBattle::PreBattle);
         t.Seconds(1.0f);
         EXPECT_TRUE(gm->com_ChatBubbleObject->gameObject()->activeSelf());
         EXPECT_EQ(gm->com_ChatBubbleObject->lb_text->text(),
                   roster::GameText(StatusGameTextType::BOSS_DIALOG_15_1));
         const engine::Vector3 point =
             gm->com_MonsterSpawner->boss_MonsterSpawnPoint->transform()->position();
         EXPECT_NEAR(b->transform()->position().x, point.x, 1e-3);
         t.Seconds(2.0f);
         EXPECT_TRUE(b->Com_BossAIBase()->is_check_ai) << "nothing else stands, so the fight resumes";
         EXPECT_NE(b->e_StatusBattle, StatusBattle::PreBattle);
     }},
};

INSTANTIATE_TEST_SUITE_P(Boss, Actions, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<ActionCase>& i) {
                             return std::string(i.param.name);
                         });

// A random move or blink keeps the whole boss on what the field camera shows, big looks included,
// and still takes one draw for x and one for z, so a replay draws the same numbers after it.
struct FieldPointCase {
    const char* name;
    Action action;
    int32_t look;  // resource id the boss is changed into first
    bool grown;
};

class FieldPoints : public Raid, public ::testing::WithParamInterface<FieldPointCase> {};

TEST_P(FieldPoints, KeepTheWholeBossInViewAndDrawTwice) {
    const FieldPointCase& c = GetParam();
    // Record 0 is the move under test and record 1 the growth, so the two can be fired separately
    // by position.
    EnterRaid(kSingleBoss, {Step(Timing::All, c.action), Step(Timing::All, Action::Grown)});
    Fight();
    BossObject* b = Boss();
    b->replaced_monster_id = c.look;
    b->OnAnimChangeToMonster();
    // The look and the size are both settled before the body is measured below; measuring earlier
    // would test the wrong outline.
    if (c.grown) b->Com_BossAIBase()->ActiveSkill(1);
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 a = cam->ViewportToWorldPoint({0, 0, 0});
    const engine::Vector3 c2 = cam->ViewportToWorldPoint({1, 1, 0});
    // Sorted with min and max because either corner of the view may have the larger world
    // coordinate.
    const float left = std::min(a.x, c2.x), right = std::max(a.x, c2.x);
    const float bottom = std::min(a.z, c2.z), top = std::max(a.z, c2.z);
    float min_x, max_x, min_z, max_z;
    // The extents are offsets from the boss's position, so its edges lie at p.x + min_x and p.x +
    // max_x.
    ASSERT_TRUE(b->ReturnBodyExtent(min_x, max_x, min_z, max_z));
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        b->Com_BossAIBase()->ActiveSkill(0);
        const engine::Vector3 p = b->v3_target_pos;
        ASSERT_GE(p.x + min_x, left - 1e-4f) << i;
        ASSERT_LE(p.x + max_x, right + 1e-4f) << i;
        ASSERT_GE(p.z + min_z, bottom - 1e-4f) << i;
        ASSERT_LE(p.z + max_z, top + 1e-4f) << i;
        ASSERT_LE(std::fabs(p.x), 3.f) << "never beyond the plain range";
        ASSERT_LE(std::fabs(p.z), 5.f);
        widest = std::max(widest, std::fabs(p.x));
    }
    // Guards against passing by hardly moving at all. With the right edge at 4 and the body
    // reaching 2 beyond its centre, x may go up to 2, and the farthest of the 200 draws has to
    // exceed 1.8.
    EXPECT_GT(widest, std::min(3.f, right - max_x) - 0.2f) << "the range is narrowed, not collapsed";

    // Counts the draws without seeing them: from the same seed, the number that follows one field
    // point must equal the number that follows two plain draws. One draw more or less would shift
    // everything a replay draws afterwards.
    engine::Random::InitState(11);
    b->ReturnRandomFieldPoint();
    const uint64_t after = engine::Random::NextU64();
    engine::Random::InitState(11);
    engine::Random::value();
    engine::Random::value();
    EXPECT_EQ(engine::Random::NextU64(), after) << "two draws, as the plain point takes";
}

const FieldPointCase kFieldPoints[] = {
    {"SeaSerpentMoves", Action::MoveRandomPosition, 1085, false},
    {"FrostDragonBlinks", Action::Teleport, 1089, false},
    {"GrownChaosSlimeMoves", Action::MoveRandomPosition, 1093, true},
};

INSTANTIATE_TEST_SUITE_P(Boss, FieldPoints, ::testing::ValuesIn(kFieldPoints),
                         [](const ::testing::TestParamInfo<FieldPointCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(Raid, ABossThatFitsTheFieldMovesToThePlainRandomPoint) {
    EnterRaid(kSingleBoss);
    Fight();
    BossObject* b = Boss();
    b->replaced_monster_id = 1084;  // the witch: narrow enough for x in -3..3
    b->OnAnimChangeToMonster();
    // The same seed is used twice, so x must equal the first plain draw exactly. This shows that
    // the range is not narrowed for a boss that fits, and that x is drawn before z.
    engine::Random::InitState(5);
    const engine::Vector3 p = b->ReturnRandomFieldPoint();
    engine::Random::InitState(5);
    EXPECT_EQ(p.x, engine::Random::Range(-3.f, 3.f));
}

// A boss that changes into a melee look while a ranged swing waits for its hit frame: the swing
// belonged to the old look and is dropped (it used to fire "bullet row -1" and log an error), and
// the boss fights on with the new look's attack. The same after a change in the middle of a rush.
TEST_F(Raid, ARangedBossChangedIntoAMeleeLookMidSwingDropsTheSwingAndFightsInMelee) {
    EnterRaid(kSingleBoss);
    Fight();
    BossObject* b = Boss();
    b->replaced_monster_id = 1084;  // the witch, who fires bullets
    b->OnAnimChangeToMonster();
    ASSERT_EQ(b->e_StatusAttackType, StatusAttackType::Range);
    // An event_frame other than -1 means a swing is waiting for its hit frame, which is the moment
    // the look has to change for this test.
    const bool armed = RunUntil([&] { return b->com_SpriteAnimation->event_frame != -1; }, 900);
    ASSERT_TRUE(armed) << "the witch never began a swing";
    b->replaced_monster_id = 2027;  // the gargoyle, a brawler
    b->OnAnimChangeToMonster();
    EXPECT_EQ(b->e_StatusAttackType, StatusAttackType::Melee);
    EXPECT_EQ(b->bullet_id, 0);
    // The whole party's health is added up, so it does not matter which hero the boss goes for.
    const float hero_health_before = [&] {
        float sum = 0;
        for (PlayerObject* h : GM()->list_battle_PlayerObject) sum += Health(h);
        return sum;
    }();
    Seconds(8);
    float hero_health_after = 0;
    for (PlayerObject* h : GM()->list_battle_PlayerObject) hero_health_after += Health(h);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors->errors().empty()) << errors->errors().front();
    EXPECT_LT(hero_health_after, hero_health_before) << "it fights on";
}

TEST_F(Raid, ABossChangedIntoAMeleeLookDuringARushFightsInMeleeAfterIt) {
    EnterRaid(kSingleBoss, {Step(Timing::All, Action::Rush)});
    Fight();
    BossObject* b = Boss();
    b->replaced_monster_id = 1084;
    b->OnAnimChangeToMonster();
    b->Com_BossAIBase()->ActiveSkill(0);
    ASSERT_TRUE(b->is_rush_position);
    // The look changes from ranged to melee while the rush is on. Going back to the attack type
    // held when the rush began would give Range, so the Melee expected at the end shows that the
    // newest look decides.
    b->replaced_monster_id = 2027;
    b->OnAnimChangeToMonster();
    EXPECT_EQ(b->e_StatusAttackType, StatusAttackType::Rush) << "the rush goes on";
    for (int i = 0; i < 120 && b->is_rush_position; ++i) Frames(1);
    ASSERT_FALSE(b->is_rush_position);
    EXPECT_EQ(b->e_StatusAttackType, StatusAttackType::Melee);
    Seconds(6);
    EXPECT_TRUE(errors->errors().empty()) << errors->errors().front();
}

TEST_F(Raid, ActionsWithTooFewParametersOrNoPointsDoNothingHarmful) {
    // The Summon, Change and ChangeSlime records have no values at all and SetStatus has one of
    // its three, so each action runs into its missing parameters from a single trigger.
    EnterRaid(kSingleBoss, {Step(Timing::AtUserTrigger, Action::Summon, {}),
                            Step(Timing::AtUserTrigger, Action::SetStatus, {99}),
                            Step(Timing::AtUserTrigger, Action::Change, {}),
                            Step(Timing::AtUserTrigger, Action::ChangeSlime, {})});
    Fight();
    errors->ExpectErrors();
    // Leaves a single rush point, so the StartRush below must end with no rush under way.
    GM()->com_RushPoint->list_t_rush_point.resize(1);
    Boss()->UseUserTriggerEvent();
    Boss()->StartRush();
    Seconds(1);
    EXPECT_FALSE(Boss()->is_rush_position);
    EXPECT_FALSE(GM()->is_changed);
    EXPECT_TRUE(Summons().empty());
    EXPECT_FALSE(Boss()->IsDead());
}

}  // namespace
