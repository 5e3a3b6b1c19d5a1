// One hit through the unit's rule: attack buff, critical, immunities, the low-hit floor, the shield,
// and the floating number it shows.
#include <optional>

#include "BattleTestSupport.h"
#include "battle/DamageTextObject.h"
#include "battle/UIBattleBuffGage.h"

namespace {

using namespace Tavrin;
using C = CombatStatusType;

// A status to put on the target before the hit. A case may list the same kind twice to test how
// values add up.
struct Status {
    C kind;
    float value;
};

// One hit and its expected outcome. The first fields set up the two units, the middle ones go into
// DamageInfo as they are, and the want_taken, text and colour fields are compared afterwards. A
// heal is a negative damage.
struct HitCase {
    const char* name;
    // Chooses the direction of the hit and with it the hero's buff: Shield when the hero is the
    // target, Attack when the hero strikes.
    bool target_hero;
    float attack_buff;  // the attacker's touch buff (a hero attacks a monster, a monster a hero)
    float shield;       // the target hero's shield buff
    std::vector<Status> statuses;
    StatusAttackType attack;
    StatusDamageType kind;
    float damage;
    bool critical;
    // Counts for critical hits alone: the plain rows carry 2 and still take the single damage.
    float rate;
    float start_health;
    float want_taken;                  // health lost (negative: healed)
    // No text and "0" are different results: a refused hit shows nothing, while a hit reduced to
    // nothing still shows its zero.
    std::optional<std::string> text;   // the number shown, none when the hit has no effect
    std::string colour;
};

// Joins the battlefield with the table of cases, so each row gets a fresh battle.
class HitFormula : public battletest::Battlefield, public ::testing::WithParamInterface<HitCase> {};

// Turns channels from 0 to 1 into two hex digits each. Adding 0.5 rounds to the nearest step
// instead of cutting, and six digits with the end mark fit into the eight bytes.
std::string Hex(engine::Color c) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                  static_cast<int>(c.b * 255 + 0.5f));
    return b;
}

TEST_P(HitFormula, TakesAndShows) {
    const HitCase& c = GetParam();
    Party(2);
    Enter(0);
    PlayerObject* hero = Fighter(0);
    MonsterObject* monster = Monster(0);
    // Fixed so that the results do not hang on the race of the monster the floor happened to
    // spawn.
    monster->e_StatusRace = StatusRace::Human;
    CharacterObjectBase* attacker = c.target_hero ? static_cast<CharacterObjectBase*>(monster) : hero;
    CharacterObjectBase* target = c.target_hero ? static_cast<CharacterObjectBase*>(hero) : monster;
    hero->SetBuff(c.target_hero ? StatusBuffType::Shield : StatusBuffType::Attack);
    ASSERT_NE(hero->ui_buff_gage, nullptr);
    // Written straight into the gauge, past the taps and their cap, so a case can use a value such
    // as 150. SetBuff has to come first because it chooses the kind this value counts for.
    hero->ui_buff_gage->gage_value = c.target_hero ? c.shield : c.attack_buff;
    // Statuses the unit brought along would mix with those of the case.
    target->dic_status.clear();
    for (const Status& s : c.statuses) target->AddSkillStatus(s.kind, 0, s.value);
    auto& st = target->Com_CharacterStatusBase();
    // Both values are fixed so the loss can be worked out exactly. The maximum also limits heals:
    // at 1000 of 1000 a heal of 50 changes nothing but still shows 50.
    st.SetSpecificStatus(StatusType::MaxHealth, 1000, 1);
    st.SetSpecificStatus(StatusType::Health, c.start_health, 1);
    // The list is shared by all units and outlives a single hit, so old numbers would spoil the
    // size check.
    DamageTextObject::Recent().clear();

    // False means that the target survived; no case here is deadly.
    EXPECT_FALSE(target->SetHealth(DamageInfo(attacker, c.attack, c.kind, c.damage, c.critical, c.rate)));
    EXPECT_FLOAT_EQ(c.start_health - Health(target), c.want_taken);
    const auto& shown = DamageTextObject::Recent();
    if (!c.text) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().text, *c.text);
    EXPECT_EQ(Hex(shown.back().colour), c.colour);
    EXPECT_EQ(shown.back().critical, c.critical);
}

using A = StatusAttackType;
using D = StatusDamageType;
// The critical case is 100 x 1.5 x 1.2 = 180. A shield of 30 leaves 70, and one of 150 stops at 0
// instead of healing. Immunities of 60 and 70 add up to 130 and count as 100. A low-hit limit of
// 30 refuses 30 but lets 31 through in full, even past an immunity of 100. Melee immunity of 50
// gives 50, with no increase from the other status. A heal of 100 under a shield of 50 gives back
// 50.
INSTANTIATE_TEST_SUITE_P(
    Hits, HitFormula,
    ::testing::Values(
        HitCase{"CriticalWithAttackBuffShowsRed", false, 20, 0, {}, A::Melee, D::Physical, 100, true, 1.5f, 1000, 180, "180", "FF0000"},
        HitCase{"PlainHitShowsWhite", false, 0, 0, {}, A::Range, D::Magical, 100, false, 2, 1000, 100, "100", "FFFFFF"},
        HitCase{"ShieldThirtyTakesSeventy", true, 0, 30, {}, A::Melee, D::Physical, 100, false, 2, 1000, 70, "70", "FFFFFF"},
        HitCase{"ShieldOverHundredNeverHeals", true, 0, 150, {}, A::Melee, D::Physical, 100, false, 2, 500, 0, "0", "FFFFFF"},
        HitCase{"OnlyMagicalRefusesPhysical", false, 0, 0, {{C::Only_Magical_Attack, 1}}, A::Melee, D::Physical, 100, false, 2, 1000, 0, std::nullopt, ""},
        HitCase{"OnlyMeleeRefusesRange", false, 0, 0, {{C::Only_Melee_Attack, 1}}, A::Range, D::Physical, 100, false, 2, 1000, 0, std::nullopt, ""},
        HitCase{"IgnoreBelowThirtyIgnoresThirty", false, 0, 0, {{C::Ignore_Below_Attack_Value, 30}}, A::Melee, D::Physical, 30, false, 2, 1000, 0, std::nullopt, ""},
        HitCase{"IgnoreBelowPassesThirtyOneAndSkipsImmunity", false, 0, 0,
                {{C::Ignore_Below_Attack_Value, 30}, {C::Immune_Physical_Attack, 100}}, A::Melee, D::Physical, 31, false, 2, 1000, 31, "31", "FFFFFF"},
        HitCase{"ImmunitiesPastHundredCountAsHundred", false, 0, 0,
                {{C::Immune_Physical_Attack, 60}, {C::Immune_Physical_Attack, 70}}, A::Melee, D::Physical, 100, false, 2, 1000, 0, "0", "FFFFFF"},
        HitCase{"MeleeImmunityComesBeforeMore", false, 0, 0,
                {{C::Immune_Melee_Attack, 50}, {C::More_Physical_Attack, 100}}, A::Melee, D::Physical, 100, false, 2, 1000, 50, "50", "FFFFFF"},
        HitCase{"MorePhysicalAddsHalf", false, 0, 0, {{C::More_Physical_Attack, 50}}, A::Melee, D::Physical, 100, false, 2, 1000, 150, "150", "FFFFFF"},
        HitCase{"HealAtFullStaysFullAndShowsGreen", true, 0, 0, {}, A::Heal, D::Heal, -50, false, 2, 1000, 0, "50", "00FF00"},
        HitCase{"HealPassesTheShield", true, 0, 50, {}, A::Heal, D::Heal, -100, false, 2, 800, -50, "50", "00FF00"}),
    [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

// These tests call single methods of a unit directly, where the table above sends whole hits
// through SetHealth.
class UnitRules : public battletest::Battlefield {};

TEST_F(UnitRules, AHitOnAFallenUnitDoesNothing) {
    Party(2);
    Enter(0);
    MonsterObject* m = Monster(0);
    const int32_t gold = GM()->my_GameResultInfo->gold;
    EXPECT_TRUE(Hit(m, 2.f));
    const int32_t paid = GM()->my_GameResultInfo->gold - gold;
    EXPECT_EQ(GM()->monster_dead_count, 1);
    // Cleared between the two hits, so an empty list speaks for the second one alone.
    DamageTextObject::Recent().clear();
    EXPECT_FALSE(Hit(m, 2.f));
    EXPECT_EQ(GM()->monster_dead_count, 1);
    EXPECT_EQ(GM()->my_GameResultInfo->gold - gold, paid);
    EXPECT_TRUE(DamageTextObject::Recent().empty());
}

TEST_F(UnitRules, StatusesSumClampAndImmunitiesAlternate) {
    Party(1);
    Enter(0);
    MonsterObject* m = Monster(0);
    m->dic_status.clear();
    EXPECT_EQ(m->ReturnSkillStatusValue(C::More_Magical_Attack), 0.f);
    // The sum would be -20, but a total below zero is returned as 0, so a negative value cannot
    // turn an increase into a cut.
    m->AddSkillStatus(C::More_Magical_Attack, 1, -20);
    EXPECT_EQ(m->ReturnSkillStatusValue(C::More_Magical_Attack), 0.f);
    m->TriggerImmuneAttackStatus(true);
    // The second call takes away what the first one set: only the magical immunity remains, at
    // 100.
    m->TriggerImmuneAttackStatus(false);
    EXPECT_FALSE(m->IsSkillExist(C::Immune_Physical_Attack));
    EXPECT_EQ(m->ReturnSkillStatusValue(C::Immune_Magical_Attack), 100.f);
}

// A pooled unit keeps its last damage kind unless the attack-type check starts from physical.
TEST_F(UnitRules, AttackTypeCheckForgetsTheLastDamageKind) {
    Party(1);
    Enter(0);
    MonsterObject* m = Monster(0);
    m->e_StatusDamageType = StatusDamageType::Magical;
    m->CheckAttackType(m->char_id, 3, 0);  // a bullet row: a ranged attacker
    EXPECT_EQ(m->e_StatusAttackType, StatusAttackType::Range);
    EXPECT_EQ(m->e_StatusDamageType, StatusDamageType::Physical);
}

// The interval is one comparison a frame: no frame time never attacks and never hangs; a 1 s interval
// attacks once a second.
TEST_F(UnitRules, AttackIntervalCountsFrameTime) {
    Party(1);
    Enter(0);
    MonsterObject* m = Monster(0);
    m->e_StatusBattle = StatusBattle::PreBattle;  // Attack() stops at once: only the interval runs
    // The wait is started by hand, since the attack that would normally come before it is not run.
    m->is_wait_attack_delay = true;
    m->wait_attack_time = 0;
    for (int i = 0; i < 1000; ++i) m->StepAttackInterval(0.f);
    EXPECT_TRUE(m->is_wait_attack_delay);
    int ends = 0;
    for (int f = 0; f < 180; ++f) {
        m->StepAttackInterval(1.f / 60.f);
        if (!m->is_wait_attack_delay) {
            ++ends;
            // Started again by hand for the next cycle, because Attack() gives up at once in this
            // state.
            m->is_wait_attack_delay = true;
        }
    }
    // The cycles end at frames 61 and 122; a third would need frame 183.
    EXPECT_EQ(ends, 2);  // 61 frames per cycle at 1 s: two cycles end within 180 frames
}

}  // namespace
