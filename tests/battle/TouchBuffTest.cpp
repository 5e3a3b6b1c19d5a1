// Touch buffs: who is dealt one, what a tap adds, how a gauge drains and expires, and the HUD's
// battle gauge.
#include <set>

#include "BattleTestSupport.h"
#include "battle/DamageTextObject.h"
#include "battle/UIBattleBuffGage.h"
#include "engine/Particle.h"
#include "engine/Random.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"
#include "ui/UIBattleGage.h"

namespace {

using namespace Tavrin;

// A party and its blessing, with the smallest and largest number of buffed heroes that must turn
// up.
struct DealCase {
    const char* name;
    std::vector<StatusJob> jobs;
    float god_bless;
    size_t fewest, most;  // heroes buffed, over every seed
};

// Needs no battlefield: DealTouchBuffs works from the jobs, the blessing, the value table and the
// random state. The table is reset because the expected counts rest on its defaults.
class DealBuffs : public ::testing::TestWithParam<DealCase> {
protected:
    void SetUp() override { ResetGameValueData(); }
};

TEST_P(DealBuffs, CountsAndKindsOverManySeeds) {
    const DealCase& c = GetParam();
    // Both start outside the possible range, so the first seed sets them. With no heroes the lower
    // one starts at 1 and falls to 0.
    size_t seen_fewest = c.jobs.size() + 1, seen_most = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        engine::Random::InitState(seed);
        const auto buffs = DealTouchBuffs(c.jobs, c.god_bless);
        // The result has one entry for each job in the same order, with None for a hero who gets
        // nothing, so index i means the same hero in both lists.
        ASSERT_EQ(buffs.size(), c.jobs.size());
        size_t n = 0;
        for (size_t i = 0; i < buffs.size(); ++i) {
            if (buffs[i] == StatusBuffType::None) continue;
            ++n;
            if (c.jobs[i] == StatusJob::Healer) {
                EXPECT_NE(buffs[i], StatusBuffType::Attack) << "seed " << seed;
            }
        }
        seen_fewest = std::min(seen_fewest, n);
        seen_most = std::max(seen_most, n);
    }
    // Compared for equality and not as limits: both ends must really occur among the 400 seeds.
    EXPECT_EQ(seen_fewest, c.fewest);
    EXPECT_EQ(seen_most, c.most);
}

const std::vector<StatusJob> kTwelve{StatusJob::Warrior,  StatusJob::Archer,  StatusJob::Healer,
                                     StatusJob::Magician, StatusJob::Fighter, StatusJob::Thief,
                                     StatusJob::Healer,   StatusJob::Warrior, StatusJob::Archer,
                                     StatusJob::Magician, StatusJob::Fighter, StatusJob::Healer};

// Without a blessing one to three heroes are buffed, and the whole part of the blessing is added
// to that: 2.9 counts as 2 and gives 3 to 5. The party size is the upper limit, so 20 reaches all
// twelve and a party of two gets at most two.
INSTANTIATE_TEST_SUITE_P(
    Deals, DealBuffs,
    ::testing::Values(DealCase{"NoBlessingOneToThree", kTwelve, 0, 1, 3},
                      DealCase{"BlessingTwentyAllTwelve", kTwelve, 20, 12, 12},
                      DealCase{"BlessingCutToWhole", kTwelve, 2.9f, 3, 5},
                      DealCase{"HealersOnly", std::vector<StatusJob>(12, StatusJob::Healer), 20, 12, 12},
                      DealCase{"FewerHeroesThanBuffs", {StatusJob::Archer, StatusJob::Healer}, 0, 1, 2},
                      DealCase{"NoHeroes", {}, 5, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DealBuffsKinds, EveryKindTurnsUpAndHealersGetBothOthers) {
    ResetGameValueData();
    std::set<StatusBuffType> any, healer;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        engine::Random::InitState(seed);
        // A blessing of 20 buffs all twelve heroes, so None stays out of the sets and each seed
        // yields twelve samples.
        const auto buffs = DealTouchBuffs(kTwelve, 20);
        for (size_t i = 0; i < buffs.size(); ++i)
            (kTwelve[i] == StatusJob::Healer ? healer : any).insert(buffs[i]);
    }
    EXPECT_EQ(any, (std::set<StatusBuffType>{StatusBuffType::Shield, StatusBuffType::AttackSpeed,
                                             StatusBuffType::Attack}));
    EXPECT_EQ(healer, (std::set<StatusBuffType>{StatusBuffType::Shield, StatusBuffType::AttackSpeed}));
}

// Three heroes are on the first floor and the tests use hero 0. Whatever the floor dealt that hero
// is replaced by SetBuff, so each test knows the kind it taps.
class TouchBuff : public battletest::Battlefield {
protected:
    void SetUp() override {
        ResetGameValueData();
        Battlefield::SetUp();
        Party(3);
        Enter(0);
        hero = Fighter(0);
        // The gauge must exist whether or not the floor dealt this hero a buff, as the tests call
        // it without a check.
        ASSERT_NE(hero->ui_buff_gage, nullptr);
        DamageTextObject::Recent().clear();
    }
    void TearDown() override {
        Battlefield::TearDown();
        ResetGameValueData();
    }
    UIBattleBuffGage* Gage() { return hero->ui_buff_gage; }
    PlayerObject* hero = nullptr;
};

TEST_F(TouchBuff, ThirtyAttackSpeedTapsStopAtTheCapAndAFullGaugeShowsNothing) {
    hero->SetBuff(StatusBuffType::AttackSpeed);
    int counted = 0;
    // OnClick returns true just for a tap that had an effect, so the sum counts the useful ones.
    for (int i = 0; i < 30; ++i) counted += hero->OnClick() ? 1 : 0;
    EXPECT_FLOAT_EQ(Gage()->Gage_value(), 50);
    EXPECT_FLOAT_EQ(hero->GetBuff(StatusBuffType::AttackSpeed), 50);
    EXPECT_FLOAT_EQ(hero->GetBuff(StatusBuffType::Attack), 0);  // only the hero's own kind counts
    EXPECT_FLOAT_EQ(Gage()->Fill(), 1);
    EXPECT_EQ(counted, 25);  // 25 taps of 2 fill it; the other five do nothing
    const auto& shown = DamageTextObject::Recent();
    // 25 taps showed a number, but the list holds no more than twenty.
    ASSERT_EQ(shown.size(), 20u);  // the last twenty kept
    EXPECT_EQ(shown.back().text, "2%");
    DamageTextObject::Recent().clear();
    EXPECT_FALSE(hero->OnClick());
    EXPECT_TRUE(DamageTextObject::Recent().empty());
    // The buff shortens the attack interval by its percent.
    const float base = hero->Com_CharacterStatusBase().ReturnStatusValue(StatusType::AttackSpeed);
    // 50 percent off the interval leaves half of it, so the hero strikes twice as often.
    EXPECT_FLOAT_EQ(hero->AttackSpeed(), base * 0.5f);
}

TEST_F(TouchBuff, ACountedTapBurstsInTheBuffsColourAtTheGauge) {
    struct Case {
        StatusBuffType kind;
        const char* pool;
    };
    for (const Case c : {Case{StatusBuffType::Shield, "TapParticleGreen"},
                         Case{StatusBuffType::AttackSpeed, "TapParticleBlue"},
                         Case{StatusBuffType::Attack, "TapParticleYellow"}}) {
        hero->SetBuff(c.kind);
        ASSERT_TRUE(hero->OnClick());
        // Gives the burst time to start before its particles are counted.
        Frames(2);
        ASSERT_NE(hero->m_trBuff, nullptr);
        std::vector<std::string> playing;
        for (auto* ps : hero->m_trBuff->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(false))
            if (ps->isPlaying() && ps->particleCount() >= 5) playing.push_back(ps->gameObject()->name);
        ASSERT_EQ(playing.size(), 1u);
        // Compared as a prefix, so a suffix on the object's name does no harm.
        EXPECT_EQ(playing[0].rfind(c.pool, 0), 0u) << playing[0];
        // Lets this burst die out; otherwise the next round would find two systems playing.
        Seconds(1);
    }
}

TEST_F(TouchBuff, AnUntappedBuffIsGoneAfterFiveSecondsAndATapKeepsItAlive) {
    hero->SetBuff(StatusBuffType::Attack);
    EXPECT_TRUE(Gage()->Shown());
    Seconds(4.8f);
    EXPECT_EQ(hero->e_StatusBuffType, StatusBuffType::Attack);
    ASSERT_TRUE(hero->OnClick());
    // One attack tap adds 5, which at 1 a second lasts about as long as the window itself.
    EXPECT_FLOAT_EQ(Gage()->Gage_value(), 5);
    // 9.6 s after SetBuff the buff can only be alive because the tap restarted its five seconds.
    // The gauge is down to 5 - 4.8 = 0.2.
    Seconds(4.8f);  // drained by 1 a second, the window started again by the tap
    EXPECT_EQ(hero->e_StatusBuffType, StatusBuffType::Attack);
    EXPECT_NEAR(Gage()->Gage_value(), 0.2f, 0.05f);
    // Now 5.2 s after the tap, past both the window and the last of the gauge.
    Seconds(0.4f);
    EXPECT_EQ(hero->e_StatusBuffType, StatusBuffType::None);
    EXPECT_FALSE(Gage()->Shown());
    EXPECT_FLOAT_EQ(hero->GetBuff(StatusBuffType::Attack), 0);
    EXPECT_FALSE(hero->OnClick());  // no buff, no effect
}

TEST_F(TouchBuff, ACapOfZeroNeverDividesAndNeverCounts) {
    ValueData v = GameValueData();
    v.max_shield_buff_per_tap = 0;
    SetGameValueData(v);
    hero->SetBuff(StatusBuffType::Shield);
    EXPECT_FALSE(hero->OnClick());
    // Calls the gauge directly with a cap of 0, past the tap. The fill is value over cap, so it
    // has to come out as 0 and not as the result of a division by zero.
    Gage()->AddGage(5, 0);
    EXPECT_FLOAT_EQ(Gage()->Gage_value(), 0);
    EXPECT_FLOAT_EQ(Gage()->Fill(), 0);
    // The gauge is also stepped for a while, as draining must cope with the zero cap too.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Gage()->Fill(), 0);
}

TEST_F(TouchBuff, TheFloorsEndTakesEveryBuff) {
    for (PlayerObject* h : GM()->list_battle_PlayerObject) h->SetBuff(StatusBuffType::Shield);
    KillAllMonsters();
    Seconds(1.5f);  // the fade, then the next floor deals again
    for (PlayerObject* h : GM()->list_battle_PlayerObject)
        if (h->e_StatusBuffType != StatusBuffType::None) {
            // The new floor may have dealt this hero a buff again, so the kind proves nothing. An
            // empty gauge does, since nobody has tapped yet.
            EXPECT_EQ(h->ui_buff_gage->Gage_value(), 0);
        }
    EXPECT_EQ(GM()->stage, 1);
}

TEST_F(TouchBuff, TheBattleGaugeFillsByTapsDrainsAndGivesItsRate) {
    GameUIManager* ui = GameUIManager::Instance();
    ASSERT_NE(ui->com_UIBattleGage, nullptr);
    UIBattleGage* g = ui->com_UIBattleGage;
    EXPECT_FLOAT_EQ(g->Gage_value(), 0);
    // More taps than are needed to fill it, so the value also shows that the gauge stops at 100.
    for (int i = 0; i < 12; ++i) ui->AddGageValue();
    EXPECT_FLOAT_EQ(g->Gage_value(), 100);
    EXPECT_FLOAT_EQ(ui->ReturnDamageRate(), 1);
    Seconds(10);
    // It loses 1 a second, so ten seconds take it from 100 to 90.
    EXPECT_NEAR(g->Gage_value(), 90, 0.1f);
    hero->SetBuff(StatusBuffType::Attack);
    ASSERT_TRUE(hero->OnClick());  // a counted buff tap raises it by one step
    EXPECT_NEAR(g->Gage_value(), 100, 0.1f);
    // A single step longer than the gauge can last: it has to stop at 0 and not go below, and the
    // flag for added value is cleared with it.
    g->Step(101);
    EXPECT_FLOAT_EQ(g->Gage_value(), 0);
    EXPECT_FALSE(g->is_added);
    // A new entry starts it empty.
    ui->AddGageValue();
    // The gauge was just raised, so reading 0 here shows that entering a battle empties it without
    // any draining.
    GM()->EnterBattleStatus();
    EXPECT_FLOAT_EQ(g->Gage_value(), 0);
}

}  // namespace
