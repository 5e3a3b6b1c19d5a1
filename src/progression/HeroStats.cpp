#include "progression/HeroStats.h"

#include "player/PlayerStatusManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "tables/CSVCharacterStatusTable.h"
#include "tables/CSVSpecialCharacterTable.h"
#include "tables/ValueData.h"

namespace Tavrin {

namespace {
int32_t At(const std::vector<int32_t>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}
}  // namespace

HeroBattleStats ReturnHeroBattleStats(int32_t g, bool is_special, StatusJob job, int32_t special_count) {
    HeroBattleStats out;
    auto* psm = PlayerStatusManager::Instance();
    auto* art = GameArtifactsStatusManager::Instance();
    if (!psm) return out;
    const PlayerInfo& P = psm->Com_PlayerInfo();
    using A = StatusArtifactType;
    auto rate = [art](A k) { return art ? art->ReturnArtifactRate(k) : 0.f; };
    auto value = [art](A k) { return art ? art->ReturnArtifactValue(k) : 0.f; };
    const float job_rate = art ? art->ReturnArtifactValueByJob(job) : 0.f;
    const float specials = static_cast<float>(special_count);
    if (!is_special) {
        const auto* t = CSVCharacterStatusTable::Instance();
        if (!t) return out;
        const int32_t upgrade_added = GameValueData().upgrade_added_level;
        const int32_t L = At(P.list_player_level_info, g) + At(P.list_player_upgraded_level_info, g) * upgrade_added +
                          At(P.list_player_transcendence_level_info, g);
        const bool reborn = At(P.list_player_rebirth_info, g) != 0;
        out.attack = t->ReturnAtkByLevel(g, L) *
                     (1 + rate(A::Normal_Attack) + job_rate + (reborn ? rate(A::Player_Attack_Grade_1) : 0.f) +
                      specials * rate(A::Attack_Special_Character_Per_Count));
        out.attack_speed = t->ReturnAspdByLevel(g, 0) * (1 - rate(A::Normal_AttackSpeed));
        out.max_health = t->ReturnHPByLevel(g, L) * (1 + rate(A::Normal_Health) + (reborn ? rate(A::Player_Health_Grade_1) : 0.f));
        out.critical = 5 + value(A::Normal_Critical_Prob);
        out.critical_damage_rate = 2 + 2 * rate(A::Normal_Critical_Damage_Rate);
        return out;
    }
    const auto* t = CSVSpecialCharacterTable::Instance();
    if (!t) return out;
    const int32_t L = At(P.list_special_player_level_info, g);
    const bool reborn = At(P.list_special_player_rebirth_info, g) != 0;
    out.attack = t->ReturnAtkByLevel(g, L) *
                 (1 + rate(A::Special_Attack) + job_rate +
                  (reborn ? rate(A::Player_Attack_Grade_1) + specials * rate(A::Attack_Special_Character_Per_Count) : 0.f));
    out.attack_speed = t->ReturnAspdByLevel(g, 0);
    out.max_health = t->ReturnHPByLevel(g, L) * (1 + rate(A::Special_Health) + (reborn ? rate(A::Player_Health_Grade_1) : 0.f));
    out.critical = 5;
    out.critical_damage_rate = 2;
    return out;
}

}  // namespace Tavrin
