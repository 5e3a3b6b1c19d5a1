/*
 * Exercises the currencies, capacities, tap effects and artifact bonuses of the player managers in
 * a small live world. Each test builds an Economy, which installs a recording store, fills the
 * artifact table with generated rows and loads the managers, so no shipped table is involved. A
 * gold change takes two paths: the owned amount and the stored record change at once, while the
 * shown number is moved by a routine that advances only when the world ticks. Artifact amounts and
 * levels travel from the record through the TableContext sources into the values that raise
 * capacities and bonuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Particle.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "framework/core/EnumReflection.h"
#include "player/GameResourceManager.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "player/PlayerTestSupport.h"
#include "progression/GameArtifactsStatusManager.h"
#include "scene/PlayerScene.h"
#include "tables/CSVArtifactTable.h"
#include "tables/TableContext.h"

using namespace Tavrin;

namespace {

// One row's worth: first is the base value and upgrade is added per level. An Item pays nothing at
// level 0 and first + upgrade * level after that. An Artifact pays first only when owned, while
// its level part counts either way.
struct ArtifactRow {
    StatusArtifactType type;
    StatusArtifactItemType kind;
    float first;
    float upgrade;
};

// Every artifact row worth nothing unless listed.
std::vector<ZuvFramework::DataTableBase> ArtifactRows(const std::vector<ArtifactRow>& special) {
    std::vector<ZuvFramework::DataTableBase> rows;
    // One row for each of the 43 type values, in order, so a type's number is also its row index;
    // the id cell is one higher.
    for (int i = 0; i < 43; ++i) {
        auto type = static_cast<StatusArtifactType>(i);
        ArtifactRow r{type, StatusArtifactItemType::Artifact, 0, 0};
        // The search doesn't stop at a match, so if a type is listed twice the later entry wins.
        for (const ArtifactRow& s : special)
            if (s.type == type) r = s;
        // Cells are text, as in a csv row. Enums are written by name and floats with six decimals,
        // so 2.7 becomes "2.700000".
        rows.emplace_back(std::vector<std::string>{
            std::to_string(i + 1), std::string(ZuvFramework::EnumName(type)),
            std::string(ZuvFramework::EnumName(r.kind)), "Percent", "Art", std::to_string(r.first),
            std::to_string(r.upgrade), "10", "Gold", "100"});
    }
    return rows;
}

// The economy in a small scene: the record over a recording store, the artifact table, the managers
// with their real tap effect templates.
struct Economy {
    engine::World world;
    // The sources capture this, so they have to be dropped before the object goes. A destructor
    // body runs before the members are destroyed, so the world still exists at this point.
    ~Economy() { TableContext::Reset(); }
    // Plain pointers to components created in the constructor; Economy doesn't delete them.
    PlayerStatusManager* psm = nullptr;
    GameResourceManager* grm = nullptr;
    CSVArtifactTable* artifacts = nullptr;

    explicit Economy(const std::vector<ArtifactRow>& rows = {}, int32_t startGold = 20000) {
        // The store is installed first so that LoadPlayerData below runs against it.
        player_test::UseRecordingStore();
        engine::Time::Reset();
        artifacts = engine::Object::Create("CSVArtifactTable")->AddComponent<CSVArtifactTable>();
        artifacts->LoadRows(ArtifactRows(rows));
        // As the scene wires it: the table reads owned amounts and levels from the record.
        TableContext::SetArtifactAmountSource([this](int32_t t) { return psm->ReturnArtifactAmount(t); });
        // Captures this and not the pointer, because psm is still null here. It is looked up at
        // each call, so the source must not be used before the managers are built.
        TableContext::SetArtifactLevelSource([this](int32_t t) { return psm->ReturnArtifactLevel(t); });
        scene::PlayerManagers m = scene::BuildPlayerManagers();
        psm = m.playerStatus->GetComponent<PlayerStatusManager>();
        grm = m.gameResource->GetComponent<GameResourceManager>();
        psm->SetScoreValues(1, 100);
        psm->LoadPlayerData();
        // Goes between the two loads: after the record is in memory, so it isn't overwritten, and
        // before the resource manager takes its owned and shown gold from it.
        psm->Com_PlayerInfo().gold = startGold;
        grm->LoadGameResources();
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) world.Tick(dt);
    }
    // Parses the text in the store, not the record in memory, so it shows what was really saved.
    // If the text is refused, the check fails and the default of 20000 comes back.
    int32_t RecordGold() const {
        PlayerInfo stored;
        EXPECT_TRUE(PlayerInfoFromText(engine::Prefs::Store().GetString(PlayerRecordStore::RecordKey()), nullptr,
                                       stored));
        return stored.gold;
    }
    // Shown gold after each frame until the count ends, with the game time it took.
    std::vector<int32_t> CountGold(float dt, double* took = nullptr) {
        std::vector<int32_t> shown;
        // Starting from the value already on show means the first entry of the list is the first
        // change.
        int32_t last = grm->ShownGold();
        const double t0 = engine::Time::timeAsDouble();
        // The cap of 2000 frames turns a count that never ends into a failed check instead of a
        // hang.
        for (int i = 0; i < 2000 && engine::IsRoutineRunning(grm->crt_WaitAddGold); ++i) {
            world.Tick(dt);
            // At most one entry per frame: if several steps fall into one frame, just the last is
            // recorded. Callers that look at single steps need a dt below the step time of 0.025
            // s.
            if (grm->ShownGold() != last) shown.push_back(last = grm->ShownGold());
        }
        if (took) *took = engine::Time::timeAsDouble() - t0;
        return shown;
    }
};

}  // namespace

TEST(GameResourceManager, AddGoldCountsUpWhileTheRecordHoldsTheAmountAtOnce) {
    Economy e({}, 0);
    e.grm->AddGold(100);
    EXPECT_EQ(e.grm->Gold(), 100);
    EXPECT_EQ(e.RecordGold(), 100);
    EXPECT_EQ(e.grm->ShownGold(), 0);
    double took = 0;
    // At 1/400 s there are ten frames to a step, so no step can be missed and the time is measured
    // finely.
    std::vector<int32_t> shown = e.CountGold(1.f / 400.f, &took);
    EXPECT_EQ(shown.front(), 10);
    EXPECT_EQ(shown.back(), 100);
    // A step is a tenth of the gap, here 100 / 10 = 10. The last value is left out because the end
    // of the count sets it to the exact amount.
    for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 10);
    EXPECT_NEAR(took, 0.275, 0.02);  // ten steps of 0.025 s and the one that passes the amount
    e.Frames(30);
    EXPECT_EQ(e.grm->ShownGold(), 100);
    EXPECT_EQ(e.grm->target_gold, 100.f);
}

// A tenth of a change of 1 is less than one whole coin, so there is nothing to count. For -50 the
// step is 5, which makes 495 the first value shown after 500.
TEST(GameResourceManager, SmallAmountsShowAtOnceAndSpendsCountDown) {
    Economy e({}, 500);
    e.grm->AddGold(1);
    EXPECT_EQ(e.grm->ShownGold(), 501);
    e.grm->AddGold(-1);
    EXPECT_EQ(e.grm->ShownGold(), 500);
    EXPECT_FALSE(e.grm->IsCounting());

    e.grm->AddGold(-50);
    EXPECT_EQ(e.RecordGold(), 450);
    std::vector<int32_t> shown = e.CountGold(1.f / 60.f);
    EXPECT_EQ(shown.front(), 495);
    EXPECT_EQ(shown.back(), 450);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i], shown[i - 1]);
}

TEST(GameResourceManager, ANewGainRestartsTheCountFromTheShownValue) {
    Economy e({}, 0);
    e.grm->AddGold(100);
    // Six frames are 0.1 s, time for about four of the ten steps, which leaves the count between 0
    // and 100.
    e.Frames(6);  // a few steps shown
    const int32_t mid = e.grm->ShownGold();
    ASSERT_GT(mid, 0);
    ASSERT_LT(mid, 100);
    e.grm->AddGold(100);
    EXPECT_EQ(e.RecordGold(), 200);
    std::vector<int32_t> shown = e.CountGold(1.f / 60.f);
    // The new step is a tenth of what is still missing and not of the new gain. If 30 were on
    // show, the gap would be 170 and the next value 47.
    EXPECT_EQ(shown.front(), mid + (200 - mid) / 10);
    EXPECT_EQ(shown.back(), 200);
}

TEST(GameResourceManager, CountsAlwaysSettle) {
    // A spend that brings the owned amount back to the shown value leaves nothing to count.
    Economy e({}, 100);
    e.grm->AddGold(100);
    // Gold climbs from 100 in steps of 10. Going one frame at a time, shorter than a step, makes
    // sure 150 is not jumped over.
    for (int i = 0; i < 100 && e.grm->ShownGold() != 150; ++i) e.Frames(1);
    ASSERT_EQ(e.grm->ShownGold(), 150);
    e.grm->AddGold(-50);
    e.Frames(2);
    EXPECT_FALSE(e.grm->IsCounting());
    EXPECT_EQ(e.grm->ShownGold(), 150);

    // Near the 32-bit limit a tenth of a small gap is lost in float precision; the count still ends.
    Economy big({}, 2000000000);
    // At this size neighbouring floats are 128 apart, so adding a tenth of 2 changes nothing and a
    // count relying on its steps alone would never arrive. The total is not a float value either,
    // so the last number has to come from the integer amount.
    big.grm->AddGold(2);
    big.Frames(60);
    EXPECT_FALSE(big.grm->IsCounting());
    EXPECT_EQ(big.grm->ShownGold(), 2000000002);
}

TEST(GameResourceManager, AmountsSaturateInsteadOfWrappingNegative) {
    Economy e({}, std::numeric_limits<int32_t>::max() - 10);
    // Ten below the limit plus 1000 would wrap to -2147482659.
    e.grm->AddGold(1000);
    EXPECT_EQ(e.grm->Gold(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(e.RecordGold(), std::numeric_limits<int32_t>::max());
    // Cash starts at 5, so the first call lands 5 above the minimum, still in range. The second is
    // the one that has to saturate.
    e.grm->AddCashDirectely(std::numeric_limits<int32_t>::min());
    e.grm->AddCashDirectely(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(e.grm->Cash(), std::numeric_limits<int32_t>::min());
    e.Frames(60);
    EXPECT_EQ(e.grm->ShownGold(), std::numeric_limits<int32_t>::max());
}

TEST(GameResourceManager, SufficiencyTestsCompareTheRightCurrency) {
    Economy e;
    e.grm->AddCashDirectely(5);  // 10 jewels
    struct Case {
        StatusPriceType type;
        int32_t price;
        bool enough;
    };
    // Each limit is tried from both sides: a price equal to what is owned is enough, one more is
    // not. Money is checked against gold, and type number 9 must not let 20001 through either.
    const Case cases[] = {
        {StatusPriceType::Jewel, 10, true},      {StatusPriceType::Jewel, 11, false},
        {StatusPriceType::ManaStone, 500, true}, {StatusPriceType::ManaStone, 501, false},
        {StatusPriceType::Gold, 20000, true},    {StatusPriceType::Money, 20000, true},
        {StatusPriceType::Money, 20001, false},  {static_cast<StatusPriceType>(9), 20001, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.grm->IsEnoughResource(c.type, c.price), c.enough)
            << static_cast<int>(c.type) << " " << c.price;
    // Spending Money also takes from gold, so 20000 drops to 0.
    e.grm->AddResource(StatusPriceType::Money, -20000);
    EXPECT_EQ(e.grm->Gold(), 0);
    e.grm->AddResource(StatusPriceType::ManaStone, -500);
    EXPECT_EQ(e.grm->Mana_Stone(), 0);
}

// Both ends are clamped at every change: 9000 + 9000 stops at 10000, and taking 30000 from that
// stops at 0 instead of leaving a debt to be earned back.
TEST(GameResourceManager, OfflineGoldStaysBetweenZeroAndItsLimit) {
    Economy e;
    e.grm->AddLeavingGold(9000);
    e.grm->AddLeavingGold(9000);
    EXPECT_EQ(e.grm->Leaving_gold(), 10000);
    EXPECT_TRUE(e.grm->IsMaxCountLeavingGold());
    e.grm->AddLeavingGold(-30000);
    EXPECT_EQ(e.grm->Leaving_gold(), 0);
    e.grm->SetLeavingGold(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(e.grm->Leaving_gold(), 10000);
    e.grm->UseLeavingGold();
    // After a collection the amount is back at 0, and a call without an argument adds 1. The
    // record holds the same number as the manager.
    e.grm->AddLeavingGold();
    EXPECT_EQ(e.grm->Leaving_gold(), 1);
    EXPECT_EQ(e.psm->Com_PlayerInfo().leaving_gold, 1);
}

TEST(GameResourceManager, CapacitiesWithoutArtifactValues) {
    Economy e;
    EXPECT_EQ(e.grm->ReturnMaxHeroCount(), 25);
    EXPECT_EQ(e.grm->ReturnMaxCreatableCount(), 20);
    EXPECT_EQ(e.grm->ReturnMaxLeavingGold(), 10000);
    EXPECT_EQ(e.grm->ReturnMaxSavableCharacterCount(), 5);
    // Reaching the limit already counts as full: 24 of 25 leaves room, 25 does not.
    e.grm->SetPlayerCharacterCount(24);
    EXPECT_FALSE(e.grm->IsMaxCount());
    EXPECT_EQ(e.grm->ShownCharacterCount(), "24/25");
    e.grm->SetPlayerCharacterCount(25);
    EXPECT_TRUE(e.grm->IsMaxCount());
    e.psm->Com_PlayerInfo().saved_creatable_character_count = 20;
    EXPECT_TRUE(e.grm->IsMaxCreatableCount());
    EXPECT_FALSE(e.grm->IsMaxSavableCharacterCount());
    // The new record's five slots hold id 0 and count as empty. Five nonzero ids fill them, and id
    // 1 uses two slots because slots are counted, not kinds.
    e.psm->SetSaveCharacter({3, 1, 4, 1, 5}, std::vector<bool>(5, false));
    EXPECT_TRUE(e.grm->IsMaxSavableCharacterCount());
}

TEST(GameResourceManager, CapacitiesWithArtifactValues) {
    Economy e({{StatusArtifactType::Hero_Max_Count, StatusArtifactItemType::Item, 0, 1},
               {StatusArtifactType::Hero_Keep_Count, StatusArtifactItemType::Artifact, 2.7f, 1},
               {StatusArtifactType::Get_Gold_At_Leave, StatusArtifactItemType::Item, 500, 1000}});
    // Equipment at level 0 is worth nothing though owned.
    EXPECT_EQ(e.grm->ReturnMaxHeroCount(), 25);
    // The base value of 500 is not paid at level 0 either, so the limit stays at 10000.
    EXPECT_EQ(e.grm->ReturnMaxLeavingGold(), 10000);
    // The numbers are row indexes: 18 raises the hero limit, 19 the creatable limit and 37 the
    // offline gold limit.
    for (int i = 0; i < 3; ++i) e.psm->LevelUpArtifact(18);
    e.psm->GetArtifact(19);  // 2.7 truncated
    e.psm->LevelUpArtifact(37);
    e.psm->LevelUpArtifact(37);
    e.psm->AddOpenLockerLevel();
    EXPECT_EQ(e.grm->ReturnMaxHeroCount(), 28);
    EXPECT_EQ(e.grm->ReturnMaxCreatableCount(), 22);
    // 10000 + 500 + 2 levels * 1000 = 12500. The hero limit is 25 + 3 and the creatable one 20 +
    // 2, and one locker level adds five slots.
    EXPECT_EQ(e.grm->ReturnMaxLeavingGold(), 12500);
    EXPECT_EQ(e.grm->ReturnMaxSavableCharacterCount(), 10);
    e.grm->SetPlayerCharacterCount(3);
    EXPECT_EQ(e.grm->ShownCharacterCount(), "3/28");
}

TEST(GameResourceManager, TapEffectsComeFromThreePoolsOfTwentyFive) {
    Economy e;
    ASSERT_EQ(e.grm->list_particle_yellow.size(), 25u);
    ASSERT_EQ(e.grm->list_particle_blue.size(), 25u);
    ASSERT_EQ(e.grm->list_particle_green.size(), 25u);
    engine::Object* hero = engine::Object::Create("Hero");
    // Counts the effects in use; an empty reference in the pool counts as none.
    auto activeIn = [](const std::vector<engine::Ref<engine::ParticleSystem>>& pool) {
        int n = 0;
        for (const auto& p : pool) n += p && p->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    // Taken after the hero is created, so an equal count later proves that the taps only reused
    // pooled objects.
    const size_t objects = e.world.ObjectCount();
    for (int i = 0; i < 26; ++i) e.grm->PlayParticle(hero->transform(), TapBuffKind::Shield);
    EXPECT_EQ(activeIn(e.grm->list_particle_green), 25);  // the 26th tap shows nothing
    EXPECT_EQ(e.world.ObjectCount(), objects);            // and nothing was created
    // A playing effect is a child of the hero it was tapped on, so it follows the hero and must be
    // detached again when it ends.
    EXPECT_EQ(hero->transform()->childCount(), 25);
    const engine::Transform* t = e.grm->list_particle_green[0]->transform();
    EXPECT_EQ(t->parent(), hero->transform());
    EXPECT_EQ(t->localScale(), engine::Vector3(10, 10, 10));
    EXPECT_TRUE(e.grm->list_particle_green[0]->isPlaying());

    e.grm->PlayParticle(hero->transform(), TapBuffKind::None);
    e.grm->PlayParticle(hero->transform(), static_cast<TapBuffKind>(7));
    // The green pool is in full use here, so these two show that an unknown or empty kind doesn't
    // fall back to another colour.
    EXPECT_EQ(activeIn(e.grm->list_particle_yellow) + activeIn(e.grm->list_particle_blue), 0);
    e.grm->PlayParticle(hero->transform(), TapBuffKind::Attack);
    EXPECT_EQ(activeIn(e.grm->list_particle_yellow), 1);

    e.Frames(120);  // every effect has played out and gone back
    EXPECT_EQ(activeIn(e.grm->list_particle_green) + activeIn(e.grm->list_particle_yellow), 0);
    EXPECT_EQ(hero->transform()->childCount(), 0);

    // An effect on a hidden hero never finishes by itself; it is taken back too.
    e.grm->PlayParticle(hero->transform(), TapBuffKind::AttackSpeed);
    // A hidden parent stops its effects from playing on, so waiting for them to finish would drain
    // the pool by one with each such tap.
    hero->SetActive(false);
    e.Frames(2);
    EXPECT_EQ(activeIn(e.grm->list_particle_blue), 0);
}

TEST(GameArtifactsStatusManager, BonusValueFollowsAmountAndLevel) {
    Economy e({{StatusArtifactType::Normal_Attack, StatusArtifactItemType::Item, 4, 2},
               {StatusArtifactType::Normal_Health, StatusArtifactItemType::Artifact, 5, 3},
               {StatusArtifactType::Job_Archer, StatusArtifactItemType::Artifact, 10, 0}});
    auto* a = GameArtifactsStatusManager::Instance();
    // Equipment is owned from the start, worth nothing at level 0.
    EXPECT_EQ(e.psm->ReturnArtifactAmount(0), 1);
    EXPECT_EQ(a->ReturnArtifactValue(StatusArtifactType::Normal_Attack), 0.f);
    // One level gives 4 + 2 * 1 = 6, and the rate is the same value as a fraction of 100.
    a->UpgradeArtifact(StatusArtifactType::Normal_Attack);
    EXPECT_FLOAT_EQ(a->ReturnArtifactValue(StatusArtifactType::Normal_Attack), 6.f);
    EXPECT_FLOAT_EQ(a->ReturnArtifactRate(StatusArtifactType::Normal_Attack), 0.06f);

    // An artifact not owned still gets its level part; owned once at level 0 it is worth first_value.
    a->UpgradeArtifact(StatusArtifactType::Normal_Health);
    // Two levels give 3 * 2 = 6; the base of 5 is missing because none is owned.
    a->UpgradeArtifact(StatusArtifactType::Normal_Health);
    EXPECT_FLOAT_EQ(a->ReturnArtifactValue(StatusArtifactType::Normal_Health), 6.f);
    a->GetArtifactItem(StatusArtifactType::Job_Archer);
    EXPECT_FLOAT_EQ(a->ReturnArtifactValue(StatusArtifactType::Job_Archer), 10.f);

    // Lookups by job return the rate, so a value of 10 comes back as 0.1.
    EXPECT_FLOAT_EQ(a->ReturnArtifactValueByJob(StatusJob::Archer), 0.1f);
    EXPECT_FLOAT_EQ(a->ReturnArtifactValueByJob(StatusJob::Warrior), 0.f);
    // A job with no row of its own resolves to row 0.
    EXPECT_FLOAT_EQ(a->ReturnArtifactValueByJob(StatusJob::None), 0.06f);
}

TEST(GameArtifactsStatusManager, RandomArtifactIsOneNotOwnedYet) {
    Economy e;
    auto* a = GameArtifactsStatusManager::Instance();
    // Own every artifact row but Rebirth_Rate.
    for (int i = 0; i < 43; ++i)
        if (i != static_cast<int>(StatusArtifactType::Rebirth_Rate)) e.psm->GetArtifact(i);
    // The pick is random, so it is repeated to give a wrong choice more chances to show up.
    for (int n = 0; n < 5; ++n) {
        const ArtifactInfo* row = a->GetRandomArtifact(StatusArtifactItemType::Artifact);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->e_StatusArtifactType, StatusArtifactType::Rebirth_Rate);
    }
    a->GetArtifactItem(StatusArtifactType::Rebirth_Rate);
    // With everything owned the result is null, which callers have to check before using the row.
    EXPECT_EQ(a->GetRandomArtifact(StatusArtifactItemType::Artifact), nullptr);
}
