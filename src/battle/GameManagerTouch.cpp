// The player's hand in a fight: dealing the touch buffs at a battle's start, and the battle tutorial
// that teaches the tap.
#include <algorithm>
#include <cmath>

#include "battle/PlayerObject.h"
#include "battle/UIBattleBuffGage.h"
#include "engine/Random.h"
#include "player/PlayerStatusManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/ValueData.h"
#include "ui/BattleTutorialPopup.h"

namespace Tavrin {

// The result has one entry for each job, in the same order, and a hero left without a buff stays
// at None. Buffs go to the first places of a shuffled order with no repeats, so no hero is dealt
// two.
std::vector<StatusBuffType> DealTouchBuffs(const std::vector<StatusJob>& jobs, float god_bless) {
    const auto n = static_cast<int32_t>(jobs.size());
    std::vector<StatusBuffType> out(jobs.size(), StatusBuffType::None);
    if (n == 0) return out;
    // A random order: each place draws again while it hits a hero already placed.
    std::vector<int32_t> order;
    std::vector<bool> taken(jobs.size(), false);
    order.reserve(jobs.size());
    // At step i, i of the n places are taken, so a free one remains and the redraw can end. With
    // three heroes and 2 placed first, a second draw of 2 is thrown away and drawn again.
    for (int32_t i = 0; i < n; ++i) {
        int32_t k = engine::Random::Range(0, n);
        while (taken[static_cast<size_t>(k)]) k = engine::Random::Range(0, n);
        taken[static_cast<size_t>(k)] = true;
        order.push_back(k);
    }
    const ValueData& v = GameValueData();
    // A NaN or infinite blessing counts as 0, and the upper bound keeps the value within what the
    // integer cast below can hold.
    const float bless = std::isfinite(god_bless) ? std::clamp(god_bless, 0.f, 1e6f) : 0.f;
    // Sorting the two table values keeps the range valid even when the minimum is entered above
    // the maximum.
    const int32_t lo = std::min(v.min_battle_buff_count, v.max_battle_buff_count);
    const int32_t hi = std::max(v.min_battle_buff_count, v.max_battle_buff_count);
    // The upper end of Range is exclusive, so hi + 1 lets hi itself come up. A blessing of 1.7 is
    // cut to 1; with lo 1 and hi 2 the sum is 2 or 3, and a party of two clamps either to 2.
    const int64_t b = static_cast<int64_t>(bless) + engine::Random::Range(lo, hi + 1);
    const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(b, 0, n));
    for (int32_t i = 0; i < count; ++i) {
        const auto h = static_cast<size_t>(order[static_cast<size_t>(i)]);
        // The draw is cast straight to the enum, so this depends on the three kinds holding the
        // values 0 to 2 in that order. Stopping at 2 keeps Attack away from a healer.
        const int32_t kinds = jobs[h] == StatusJob::Healer ? 2 : 3;  // Shield, AttackSpeed[, Attack]
        out[h] = static_cast<StatusBuffType>(engine::Random::Range(0, kinds));
    }
    return out;
}

void GameManager::DealBattleBuffs() {
    // A player's first dungeon fight teaches the tap instead: one hero, the attack buff.
    auto* psm = PlayerStatusManager::Instance();
    // This flag belongs to the player's record and is not the manager's own is_battle_tutorial,
    // which is true while the lesson is running.
    if (e_StatusPhase == StatusPhase::Battle && psm && !psm->Com_PlayerInfo().is_battle_tutorial &&
        !list_battle_PlayerObject.empty()) {
        StartBattleTutorial();
        const auto n = static_cast<int32_t>(list_battle_PlayerObject.size());
        PlayerObject* hero = list_battle_PlayerObject[static_cast<size_t>(engine::Random::Range(0, n))];
        if (hero) hero->SetBuff(StatusBuffType::Attack);
        if (com_battle_tutorialPopup) com_battle_tutorialPopup->SetBuffObject(hero);
        return;
    }
    std::vector<StatusJob> jobs;
    // An empty slot still adds an entry, so that index i means the same hero in jobs, buffs and
    // the battle list.
    for (PlayerObject* h : list_battle_PlayerObject) jobs.push_back(h ? h->e_StatusJob : StatusJob::None);
    auto* art = GameArtifactsStatusManager::Instance();
    const float bless = art ? art->ReturnArtifactValue(StatusArtifactType::God_bless) : 0.f;
    const std::vector<StatusBuffType> buffs = DealTouchBuffs(jobs, bless);
    for (size_t i = 0; i < buffs.size(); ++i)
        if (PlayerObject* h = list_battle_PlayerObject[i]; h && buffs[i] != StatusBuffType::None)
            h->SetBuff(buffs[i]);
}

void GameManager::StartBattleTutorial() {
    is_battle_tutorial = true;
    if (com_battle_tutorialPopup) com_battle_tutorialPopup->OpenPopup();
}

// Closes a running lesson and lets the fight go on. The flag is dropped at once, so a second call
// returns early and neither restarts the routine nor reports the battle twice.
void GameManager::EndBattleTutorial() {
    if (!is_battle_tutorial) return;
    is_battle_tutorial = false;
    if (com_battle_tutorialPopup) com_battle_tutorialPopup->gameObject()->SetActive(false);
    if (auto* psm = PlayerStatusManager::Instance()) psm->ClearBattleTutorial();
    // The battle may have ended while the lesson was open. The lesson still counts as done, but no
    // fight is started and no quest progress is reported.
    if (is_battle_over || !IsBattlePhase()) return;
    // The earlier wait is stopped before its handle is overwritten; otherwise two of them could
    // run side by side.
    engine::StopRoutine(crt_WaitBattleStatus);
    crt_WaitBattleStatus = engine::StartRoutine(*this, WaitBattleStatus(0.5f));
    roster::ReportQuest(StatusQuestType::BattleCount);
}

// Drops the lesson without telling the player's status manager, starting the wait or reporting the
// quest, so a lesson cut short is not recorded as done here.
void GameManager::CancelBattleTutorial() {
    is_battle_tutorial = false;
    if (com_battle_tutorialPopup) com_battle_tutorialPopup->gameObject()->SetActive(false);
}

}  // namespace Tavrin
