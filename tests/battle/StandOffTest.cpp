// Two melee units walking at each other: the crowd's spacing held them about 0.9 apart, beyond
// either's reach, and they circled for ever. After ten seconds held close to the same target a
// walker stops keeping its distance and walks in; the fight is on.
#include <gtest/gtest.h>

#include <cmath>

#include "BattleTestSupport.h"
#include "battle/NavMover.h"

namespace {

using namespace Tavrin;

class StandOff : public battletest::Battlefield {};

TEST_F(StandOff, AMeleeHeroAndAMeleeMonsterWalkingAtEachOtherComeToBlows) {
    Party(1);  // one squire, a swordsman
    Enter(0);
    Seconds(0.2f);
    // One slime left of the floor's monsters: the two walk at each other.
    const auto monsters = GM()->list_MonsterObject;
    ASSERT_GE(monsters.size(), 2u);
    for (size_t i = 1; i < monsters.size(); ++i) Hit(monsters[i], 2.f);
    PlayerObject* hero = Fighter(0);
    MonsterObject* slime = monsters[0];
    ASSERT_EQ(hero->e_StatusAttackType, StatusAttackType::Melee);
    ASSERT_EQ(slime->e_StatusAttackType, StatusAttackType::Melee);
    const float full = Health(slime);
    auto apart = [&] {
        const engine::Vector3 a = hero->transform()->position(), b = slime->transform()->position();
        return std::hypot(a.x - b.x, a.z - b.z);
    };

    Seconds(8);
    // The stand-off itself: both walking, face to face, out of reach (0.41 for the hero).
    ASSERT_EQ(hero->Target(), slime);
    ASSERT_EQ(slime->Target(), hero);
    EXPECT_TRUE(hero->nav->agentEnabled() && slime->nav->agentEnabled());
    EXPECT_GT(apart(), 0.6f);
    EXPECT_EQ(Health(slime), full);

    Seconds(8);
    EXPECT_TRUE(slime->IsDead() || Health(slime) < full) << "still " << apart() << " apart";
}

}  // namespace
