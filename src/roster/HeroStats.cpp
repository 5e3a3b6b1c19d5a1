/*
 * Turns a grade's saved levels, its table rows and the artifact bonuses into battle values and
 * upgrade prices. ReturnHeroBattleLevel adds up the level that callers hand to ReturnHeroStats,
 * which looks up base values for that level and scales them by the bonuses. Prices take their own
 * path: a table price times level plus one, then ApplyEnchantDiscount. The player's data is only
 * read here, and a grade outside the tables gives zero prices or default stats.
 */
#include "roster/HeroStats.h"

#include <algorithm>
#include <cmath>

#include "player/PlayerStatusManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterStatusTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/ValueData.h"

namespace Tavrin {

namespace {

// An index outside the list, negative ones included, reads as 0, so a player list shorter than the
// table means level 0 or not reborn.
int32_t At(const std::vector<int32_t>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : 0;
}

float Rate(StatusArtifactType kind) {
    return GameArtifactsStatusManager::Instance()->ReturnArtifactRate(kind);
}

// Gives None when the character has no resource row; such a hero is then not treated as a healer.
StatusJob JobOf(int32_t char_id) {
    auto* res = CSVCharacterResourcesTable::Instance();
    const CharacterResourceInfo* row = res ? res->ReturnCharacterResourceInfoByCharID(char_id) : nullptr;
    return row ? row->e_StatusJob : StatusJob::None;
}

}  // namespace

int32_t ReturnHeroBattleLevel(int32_t grade, bool is_special) {
    const PlayerStatusManager* p = PlayerStatusManager::Instance();
    if (!p) return 0;
    const PlayerInfo& r = p->Com_PlayerInfo();
    if (is_special)
        return At(r.list_special_player_level_info, grade) +
               At(r.list_special_player_transcendence_level_info, grade);
    // Summed in 64 bits so that large levels cannot overflow before the clamp. If
    // upgrade_added_level were 50, level 30 with one evolution and transcendence 5 would give 30 +
    // 50 + 5 = 85.
    const int64_t l =
        int64_t(At(r.list_player_level_info, grade)) +
        int64_t(At(r.list_player_upgraded_level_info, grade)) * GameValueData().upgrade_added_level +
        At(r.list_player_transcendence_level_info, grade);
    return static_cast<int32_t>(std::clamp<int64_t>(l, 0, INT32_MAX));
}

HeroStats ReturnHeroStats(int32_t grade, bool is_special, int32_t level, int32_t special_hero_count,
                          std::optional<StatusJob> hero_job) {
    HeroStats s;
    const PlayerStatusManager* p = PlayerStatusManager::Instance();
    if (!p) return s;
    const PlayerInfo& r = p->Com_PlayerInfo();
    const float k = static_cast<float>(special_hero_count);
    if (is_special) {
        auto* t = CSVSpecialCharacterTable::Instance();
        if (!t || grade < 0 || grade >= t->ReturnLength()) return s;
        const SpecialCharacterTable& row = t->List_SpecialCharacterTable()[static_cast<size_t>(grade)];
        // The job passed in wins over the table's, though value_or still evaluates JobOf in both
        // cases.
        const StatusJob job = hero_job.value_or(JobOf(row.char_id));
        const bool reborn = At(r.list_special_player_rebirth_info, grade) != 0;
        s.is_healer = job == StatusJob::Healer;
        // Bonuses are added together before they multiply the base: 100 with rates 0.2 and 0.1
        // gives 130, not 132. For a special grade the bonus per special hero counts only after
        // rebirth.
        s.attack = t->ReturnAtkByLevel(grade, level) *
                   (1 + Rate(StatusArtifactType::Special_Attack) +
                    GameArtifactsStatusManager::Instance()->ReturnArtifactValueByJob(job) +
                    (reborn ? Rate(StatusArtifactType::Player_Attack_Grade_1) +
                                  k * Rate(StatusArtifactType::Attack_Special_Character_Per_Count)
                            : 0.f));
        s.attack_speed = t->ReturnAspdByLevel(grade, level);
        s.health = t->ReturnHPByLevel(grade, level) *
                   (1 + Rate(StatusArtifactType::Special_Health) +
                    (reborn ? Rate(StatusArtifactType::Player_Health_Grade_1) : 0.f));
        // Special grades have a fixed critical chance and damage rate, with no artifact share.
        s.critical = 5;
        s.critical_damage_rate = 2;
        return s;
    }
    auto* status = CSVCharacterStatusTable::Instance();
    auto* chars = CSVCharacterTable::Instance();
    if (!status || grade < 0 || grade >= status->ReturnLength()) return s;
    const CharacterTable* row = chars ? chars->ReturnNormalCharacter(grade) : nullptr;
    // A missing character row only costs the job; the stats are still computed from the status
    // table.
    const StatusJob job = hero_job.value_or(row ? JobOf(row->char_id) : StatusJob::None);
    const bool reborn = At(r.list_player_rebirth_info, grade) != 0;
    s.is_healer = job == StatusJob::Healer;
    // Unlike for a special grade, the bonus per special hero applies here with or without rebirth.
    s.attack = status->ReturnAtkByLevel(grade, level) *
               (1 + Rate(StatusArtifactType::Normal_Attack) +
                GameArtifactsStatusManager::Instance()->ReturnArtifactValueByJob(job) +
                (reborn ? Rate(StatusArtifactType::Player_Attack_Grade_1) : 0.f) +
                k * Rate(StatusArtifactType::Attack_Special_Character_Per_Count));
    // The value is an interval, so the artifact shortens it: 1.0 s at a rate of 0.2 becomes 0.8 s.
    s.attack_speed =
        status->ReturnAspdByLevel(grade, level) * (1 - Rate(StatusArtifactType::Normal_AttackSpeed));
    s.health = status->ReturnHPByLevel(grade, level) *
               (1 + Rate(StatusArtifactType::Normal_Health) +
                (reborn ? Rate(StatusArtifactType::Player_Health_Grade_1) : 0.f));
    // Adds percentage points, so an artifact value of 3 gives 8 percent.
    s.critical = 5 + GameArtifactsStatusManager::Instance()->ReturnArtifactValue(
                         StatusArtifactType::Normal_Critical_Prob);
    // The rate scales the base factor of 2: a rate of 0.5 gives 2 + 1 = 3.
    s.critical_damage_rate = 2 + 2 * Rate(StatusArtifactType::Normal_Critical_Damage_Rate);
    return s;
}

// With a heal_multiply_value of 0.3, an attack of 200 is shown as 140.
float ReturnHealerRecovery(float attack) {
    return attack * (1 - GameValueData().heal_multiply_value);
}

int32_t ApplyEnchantDiscount(int64_t base, float discount_percent) {
    // The factor stays between 0 and 1: a discount above 100 percent makes the price 0, and a
    // negative one does not raise it.
    const double f = std::clamp(1.0 - static_cast<double>(discount_percent) / 100.0, 0.0, 1.0);
    // A whole result (450 for 500 less 10 %) must not fall to 449 through float steps.
    const double v = std::floor(static_cast<double>(base) * f + 1e-6);
    // Limited before the cast, because converting a double outside the int32_t range is undefined.
    return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(INT32_MAX)));
}

namespace {
// Uses the plain artifact value and not Rate, since ApplyEnchantDiscount divides by 100 itself.
float Discount() {
    return GameArtifactsStatusManager::Instance()->ReturnArtifactValue(
        StatusArtifactType::Decrease_Enchant_Price);
}
}  // namespace

// The level is the one held before the purchase, so the first step from 0 costs the price once. A
// price of 100 at level 4 gives 500, or 450 with a 10 percent discount.
int32_t ReturnHeroLevelPrice(int32_t grade, bool is_special, int32_t level) {
    int64_t base = 0;
    if (is_special) {
        auto* t = CSVSpecialCharacterTable::Instance();
        if (!t || grade < 0 || grade >= t->ReturnLength()) return 0;
        base = t->List_SpecialCharacterTable()[static_cast<size_t>(grade)].price;
    } else {
        auto* t = CSVCharacterTable::Instance();
        const PlayerStatusManager* p = PlayerStatusManager::Instance();
        if (!t || !p || grade < 0 || grade >= static_cast<int32_t>(t->List_CharacterTable().size())) return 0;
        const CharacterTable& row = t->List_CharacterTable()[static_cast<size_t>(grade)];
        // Once a normal grade has evolved, its price comes from a separate column.
        base = At(p->Com_PlayerInfo().list_player_upgraded_level_info, grade) != 0 ? row.after_upgrade_price
                                                                                   : row.price;
    }
    // Widened to 64 bits before the addition, so neither the + 1 nor the product overflows
    // int32_t.
    return ApplyEnchantDiscount(base * (int64_t(level) + 1), Discount());
}

// Follows the same steps as the level price with the transcendence columns, and counts from the
// transcendence level alone.
int32_t ReturnHeroTranscendencePrice(int32_t grade, bool is_special, int32_t transcendence_level) {
    int64_t base = 0;
    if (is_special) {
        auto* t = CSVSpecialCharacterTable::Instance();
        if (!t || grade < 0 || grade >= t->ReturnLength()) return 0;
        base = t->List_SpecialCharacterTable()[static_cast<size_t>(grade)].trans_price;
    } else {
        auto* t = CSVCharacterTable::Instance();
        const PlayerStatusManager* p = PlayerStatusManager::Instance();
        if (!t || !p || grade < 0 || grade >= static_cast<int32_t>(t->List_CharacterTable().size())) return 0;
        const CharacterTable& row = t->List_CharacterTable()[static_cast<size_t>(grade)];
        base = At(p->Com_PlayerInfo().list_player_upgraded_level_info, grade) != 0
                   ? row.after_upgrade_trans_price
                   : row.trans_price;
    }
    return ApplyEnchantDiscount(base * (int64_t(transcendence_level) + 1), Discount());
}

}  // namespace Tavrin
