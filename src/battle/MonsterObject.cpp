/*
 * Gives a monster its fighting values and pays the player when it falls. SetStatus copies a table
 * row into my_MonsterInfo and scales attack and health from it; Dead later reads the gold from
 * that same copy, so the row has to be set before the monster can pay properly. Dead settles the
 * rewards first and leaves the fall itself to the base class.
 */
#include "battle/MonsterObject.h"

#include <cmath>

#include "battle/CommonEffectObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "player/PlayerStatusManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/ValueData.h"
#include "ui/GameUIManager.h"

namespace Tavrin {

// The check comes before the first write, so a failed call leaves the earlier values as they were.
// With atk 20, hp 100 and rates {1.5, 1, 2}, attack becomes 30 and both health values 200;
// rates[1] is not used here.
bool MonsterObject::SetStatus(int32_t idx, const std::vector<float>& rates) {
    auto* table = CSVMonsterTable::Instance();
    const MonsterInfo* row = table ? table->ReturnMonsterInfo(idx) : nullptr;
    if (!row || rates.size() < 3) {
        engine::Log::Error("monster: no values for row {} ({} rates)", idx, rates.size());
        return false;
    }
    my_MonsterInfo = *row;
    com_CharacterStatusBase.SetSpecificStatus(StatusType::Attack, row->atk * rates[0], 1);
    com_CharacterStatusBase.SetSpecificStatus(StatusType::MaxHealth, row->hp * rates[2], 1);
    com_CharacterStatusBase.SetSpecificStatus(StatusType::Health, row->hp * rates[2], 1);
    RefreshHealthUI();
    return true;
}

float MonsterObject::AttackSpeed() {
    return GameValueData().default_monster_attack_speed;
}

bool MonsterObject::Dead() {
    // Rewards are paid once: a unit already fallen only answers that it is dead.
    if (e_StatusBattle == StatusBattle::Dead) return true;
    GameManager* gm = GameManager::Instance();
    const engine::Vector3 at = transform()->position();
    if (gm) {
        gm->CreateCommonEffectUI(StatusCommonEffectType::Dead_Monster, at, true, engine::Color::white(), 0);
        // The draw runs from 0 to 99, so ten values out of a hundred pay a stone.
        if (engine::Random::Range(0, 100) <= 9) {
            gm->GetManaStone(1);
            gm->CreateDropItem(StatusDropItemType::ManaStone, at, 1, 1, 1);
        }
        const int32_t g = static_cast<int32_t>(my_MonsterInfo.gained_gold);
        auto* art = GameArtifactsStatusManager::Instance();
        const float bonus = art ? art->ReturnArtifactRate(StatusArtifactType::Add_Coin_At_Monster) : 0.f;
        // The bonus is a fraction of the base gold, and its decimals are cut off: 15 gold at 0.25
        // adds 3.75, cut to 3, for 18 in all.
        const int32_t amount = g + static_cast<int32_t>(static_cast<float>(g) * bonus);
        gm->CreateDropItem(StatusDropItemType::Gold, at, 1, 1, amount);
        gm->GetGold(amount);
    }
    // A unit of another character type still pays gold above, but does not count as a kill for the
    // quest or the player's total.
    if (e_StatusCharacterType == StatusCharacterType::Monster) {
        roster::ReportQuest(StatusQuestType::KillMonster);
        roster::PlaySound(SoundType::Dead);
        if (auto* psm = PlayerStatusManager::Instance()) psm->AddKillMonster(1);
    }
    return CharacterObjectBase::Dead();
}

}  // namespace Tavrin
