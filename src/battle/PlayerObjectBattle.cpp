// The battle side of a hero: its values, rebirth and death, and the touch buff it carries.
#include "battle/BattleFormat.h"
#include "battle/CommonEffectObject.h"
#include "battle/PlayerObject.h"
#include "engine/Animator.h"
#include "engine/Random.h"
#include "progression/GameArtifactsStatusManager.h"
#include "progression/HeroStats.h"
#include "roster/GameManager.h"
namespace {
const char* const kRebirthClip = "Rebirth";
}

namespace Tavrin {

void PlayerObject::SetStatus() {
    GameManager* gm = GameManager::Instance();
    const HeroBattleStats s =
        ReturnHeroBattleStats(grade, is_special, e_StatusJob, gm ? gm->Special_hero_count() : 0);
    CharacterStatusBase& st = com_CharacterStatusBase;
    st.SetSpecificStatus(StatusType::Attack, s.attack, 1);
    st.SetSpecificStatus(StatusType::AttackSpeed, s.attack_speed, 1);
    st.SetSpecificStatus(StatusType::MaxHealth, s.max_health, 1);
    st.SetSpecificStatus(StatusType::Health, s.max_health, 1);
    st.SetSpecificStatus(StatusType::Critical, s.critical, 1);
    st.SetSpecificStatus(StatusType::CriticalDamageRate, s.critical_damage_rate, 1);
    RefreshHealthUI();
}

bool PlayerObject::SetHealth(DamageInfo hit) {
    // The plain number first (decimals kept); the unit's rule writes the grouped one unless the hit
    // kills or does nothing.
    lb_hp = std::to_string(com_CharacterStatusBase.ReturnStatusValue(StatusType::Health));
    return CharacterObjectBase::SetHealth(hit);
}

float PlayerObject::ReturnRebirthProb() const {
    auto* art = GameArtifactsStatusManager::Instance();
    return art ? art->ReturnArtifactValue(StatusArtifactType::Rebirth_Rate) : 0.f;
}

bool PlayerObject::Dead() {
    // The roll is for a real death only: a fallen hero hit again is not revived.
    if (e_StatusBattle == StatusBattle::Dead) return true;
    if (engine::Random::Range(0.f, 100.f) < ReturnRebirthProb()) {
        engine::Animator* an = Ani_this();
        if (an && an->FindClip(kRebirthClip))
            an->Play(kRebirthClip);
        else
            OnAnimEndRebirth();  // no clip to wait for
        return true;
    }
    if (GameManager* gm = GameManager::Instance())
        gm->CreateCommonEffectUI(StatusCommonEffectType::Dead_Hero, transform()->position(), false,
                                 engine::Color::white(), 0);
    e_StatusBattle = StatusBattle::Dead;
    is_dead = true;
    RefreshHealthUI();
    if (GameManager* gm = GameManager::Instance()) gm->CheckAllOfPlayerDead();
    ResetValuesAtPooling();
    gameObject()->SetActive(false);
    return true;
}

void PlayerObject::OnAnimEndRebirth() {
    com_CharacterStatusBase.SetSpecificStatus(StatusType::Health,
                                              com_CharacterStatusBase.ReturnHealthByMaxHealthRate(0.5f), 1);
    RefreshHealthUI();
}

}  // namespace Tavrin
