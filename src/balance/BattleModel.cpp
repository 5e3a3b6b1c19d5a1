/*
 * Predicts a floor's fight without running the game's frames. PartyFromField and FloorMonsters
 * turn the live field and the tables into plain values, and Fight plays these out from one swing
 * to the next. The first two need the game's managers and give an empty list without them; Fight
 * works on its arguments alone and draws no random numbers, so equal input gives an equal outcome.
 * Spawner layouts are the one thing kept between calls, until the singletons are reset.
 */
#include "balance/BattleModel.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "battle/MonsterSpawner.h"
#include "battle/PlayerObject.h"
#include "framework/core/Singleton.h"
#include "presentation/GamePrefabManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "progression/HeroStats.h"
#include "roster/GameManager.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVDungeonTable.h"
#include "tables/CSVMonsterTable.h"
#include "tables/ValueData.h"

namespace Tavrin::balance {

namespace {

// A missing artifact manager counts as value 0, which leaves the figures built on it unchanged: no
// bonus, no reduction, no extra coins.
float Artifact(StatusArtifactType kind) {
    auto* art = GameArtifactsStatusManager::Instance();
    return art ? art->ReturnArtifactValue(kind) : 0.f;
}

// The slot kinds of a spawner layout, read once from its template (a pooled copy, handed back).
const std::vector<MonsterType>& SpawnerSlots(int32_t spawner_id) {
    // Kept until the next restart (which resets every singleton): another game may read other layouts.
    static std::map<int32_t, std::vector<MonsterType>> cache;
    static bool registered = false;
    if (!registered) {
        // A reset runs once and is dropped; the next fill registers again.
        ZuvFramework::SingletonResetters::Register([] {
            cache.clear();
            registered = false;
        });
        registered = true;
    }
    auto it = cache.find(spawner_id);
    if (it != cache.end()) return it->second;
    std::vector<MonsterType> slots;
    auto* prefabs = GamePrefabManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (prefabs && gm) {
        if (MonsterSpawner* s = prefabs->ReturnMonsterSpawner(spawner_id, "MonsterSpawner",
                                                              gm->t_parents_battle_player_object)) {
            s->Created(ZuvFramework::Status_PoolingObjectType::MonsterSpawner,
                       "MonsterSpawner" + std::to_string(spawner_id), false);
            // The kinds are copied out before the spawner goes back, so the cache holds nothing
            // that points into a pooled object.
            for (MonsterSpawnPoint* p : s->Arr_MonsterSpawnPoint())
                if (p) slots.push_back(p->e_MonsterType);
            s->PoolingObject();
        }
    }
    // An empty answer is not kept: the presentation may not have been built yet.
    if (slots.empty()) {
        // The function returns a reference, so the empty answer has to outlive the call.
        static const std::vector<MonsterType> none;
        return none;
    }
    // A map's entries stay in place when others are added, so a returned reference holds until the
    // reset clears the cache.
    return cache.emplace(spawner_id, std::move(slots)).first->second;
}

}  // namespace

// Special heroes are counted in a first pass because ReturnHeroBattleStats takes the whole field's
// count for each hero. The field's order is kept, as Fight uses a hero's place to choose targets.
std::vector<ModelHero> PartyFromField() {
    std::vector<ModelHero> party;
    GameManager* gm = GameManager::Instance();
    if (!gm) return party;
    int32_t specials = 0;
    for (const PlayerObject* h : gm->list_battle_PlayerObject)
        if (h && h->is_special) ++specials;
    const float crit_bonus = Artifact(StatusArtifactType::Normal_Critical_Prob);
    for (const PlayerObject* h : gm->list_battle_PlayerObject) {
        if (!h) continue;
        const HeroBattleStats s = ReturnHeroBattleStats(h->grade, h->is_special, h->e_StatusJob, specials);
        ModelHero m;
        m.attack = s.attack;
        // The minimum keeps the hero's clock moving: with an interval of 0, Fight would pick the
        // same swing again without time passing.
        m.interval = std::max(0.05f, s.attack_speed);
        m.health = s.max_health;
        // IsCritical adds the artifact on top of the hero's own critical value.
        m.crit_chance = std::clamp((s.critical + crit_bonus) / 100.f, 0.f, 1.f);
        m.crit_rate = s.critical_damage_rate;
        // Artifact values are percentages here, so 20 becomes a share of 0.2. Special heroes have
        // an armour artifact of their own.
        m.reduce_own = 0.01f * Artifact(h->is_special ? StatusArtifactType::Special_Damage_Reduce
                                                      : StatusArtifactType::Normal_Damage_Reduce);
        m.reduce_satan = 0.01f * Artifact(StatusArtifactType::Decrease_Damage_Satan);
        m.reduce_dragon = 0.01f * Artifact(StatusArtifactType::Decrease_Damage_Dragon);
        m.kind = h->e_StatusAttackType;
        m.special = h->is_special;
        party.push_back(m);
    }
    return party;
}

// The floor selects the dungeon row and the monsters' base values, and the slot kind's number then
// selects the rates and the look. A missing table, floor or base row gives an empty list, which
// Fight counts as cleared.
std::vector<ModelMonster> FloorMonsters(int32_t floor) {
    std::vector<ModelMonster> out;
    auto* dungeon = CSVDungeonTable::Instance();
    auto* monsters = CSVMonsterTable::Instance();
    auto* resources = CSVCharacterResourcesTable::Instance();
    if (!dungeon || !monsters || !resources || floor < 0 || floor >= dungeon->ReturnLength()) return out;
    const DungeonInfo& row = dungeon->List_DungeonInfo()[static_cast<size_t>(floor)];
    const MonsterInfo* unit = monsters->ReturnMonsterInfo(floor);
    if (!unit) return out;
    const float coin = Artifact(StatusArtifactType::Add_Coin_At_Monster) * 0.01f;
    for (MonsterType t : SpawnerSlots(row.mapspawner_id)) {
        const int32_t slot = static_cast<int32_t>(t);
        const std::vector<float>& rates = dungeon->ReturnMonsterValueRateByIndex(floor, slot);
        const CharacterResourceInfo* look =
            resources->ReturnCharacterResourceInfoByResID(dungeon->ReturnMonsterIDByIndex(floor, slot));
        // A slot without a resource row or with fewer than three rates is dropped, so a floor can
        // field fewer monsters than it has spawn points.
        if (!look || rates.size() < 3) continue;
        ModelMonster m;
        m.attack = unit->atk * rates[0];
        m.health = unit->hp * rates[2];
        m.interval = std::max(0.05f, GameValueData().default_monster_attack_speed);
        m.ranged = look->bullet_id != 0;
        m.race = look->e_StatusRace;
        const auto g = static_cast<int32_t>(unit->gained_gold);
        // The bonus is cut to a whole number on its own: 50 gold with a 15 % artifact gives 50 + 7
        // = 57.
        m.gold = g + static_cast<int32_t>(static_cast<float>(g) * coin);
        out.push_back(m);
    }
    return out;
}

// Health and clocks are local copies, so the same party can enter floor after floor at full
// strength. Units must come with health and intervals above zero.
FloorOutcome Fight(const std::vector<ModelHero>& party, const std::vector<ModelMonster>& foes,
                   const ModelTiming& timing) {
    FloorOutcome out;
    const size_t nh = party.size(), nm = foes.size();
    // Tested before the party, so a floor without monsters is cleared in 0 seconds even by no
    // heroes.
    if (nm == 0) {
        out.cleared = true;
        return out;
    }
    if (nh == 0) return out;
    std::vector<float> hero_hp(nh), hero_next(nh), foe_hp(nm), foe_next(nm);
    // -1 means no target chosen yet, which lets the first pick strike at once while later picks
    // cost a walk.
    std::vector<int> target_of(nh, -1);
    // Melee heroes walk into the monsters and take their blows first; then the front rank of the
    // formation (places 0-5), then the back rank.
    std::vector<size_t> hero_order;
    for (size_t i = 0; i < nh; ++i)
        if (party[i].kind == StatusAttackType::Melee) hero_order.push_back(i);
    const size_t melee_count = hero_order.size();
    for (size_t i = 0; i < nh; ++i)
        if (party[i].kind != StatusAttackType::Melee) hero_order.push_back(i);
    for (size_t i = 0; i < nh; ++i) {
        hero_hp[i] = party[i].health;
        hero_next[i] = party[i].kind == StatusAttackType::Melee || party[i].kind == StatusAttackType::Round
                           ? timing.melee_engage
                           : timing.range_engage;
    }
    for (size_t i = 0; i < nm; ++i) {
        foe_hp[i] = foes[i].health;
        foe_next[i] = timing.monster_engage + (foes[i].ranged ? 0.f : 0.3f);
    }
    size_t heroes_left = nh, foes_left = nm;
    float t = 0;
    while (heroes_left > 0 && foes_left > 0) {
        // The next swing of anyone.
        float best = timing.give_up;
        // The comparisons are strict, so on a tie the swing found first goes: a hero before a
        // monster, a lower place before a higher one.
        bool hero_turn = false;
        size_t who = 0;
        for (size_t i = 0; i < nh; ++i)
            if (hero_hp[i] > 0 && hero_next[i] < best) best = hero_next[i], hero_turn = true, who = i;
        for (size_t i = 0; i < nm; ++i)
            if (foe_hp[i] > 0 && foe_next[i] < best) best = foe_next[i], hero_turn = false, who = i;
        // Nobody is due before the limit, so the fight ends with monsters standing and is not
        // cleared.
        if (best >= timing.give_up) {
            t = timing.give_up;
            break;
        }
        t = best;
        if (hero_turn) {
            const ModelHero& h = party[who];
            hero_next[who] += h.interval;
            if (h.kind == StatusAttackType::Heal) {
                // The armour share lowers healing too: with 200 health and reduce_own 0.1, a swing
                // restores 0.05 * 200 * 0.9 = 9, up to full health. The fallen stay down.
                for (size_t i = 0; i < nh; ++i)
                    if (hero_hp[i] > 0)
                        hero_hp[i] = std::min(party[i].health, hero_hp[i] + 0.05f * party[i].health *
                                                                                (1 - party[i].reduce_own));
                continue;
            }
            // Heroes spread over the monsters left, as each goes for the one nearest to it, and keep
            // their target until it falls; then they walk on to the next.
            if (target_of[who] < 0 || foe_hp[static_cast<size_t>(target_of[who])] <= 0) {
                const bool retarget = target_of[who] >= 0;
                // Picks among the living only: with 6 heroes and 3 monsters left, heroes 0-1 take
                // the first, 2-3 the second and 4-5 the third.
                const size_t pick = who * foes_left / nh;
                size_t k = 0;
                for (size_t i = 0; i < nm; ++i)
                    if (foe_hp[i] > 0 && k++ == pick) {
                        target_of[who] = static_cast<int>(i);
                        break;
                    }
                if (retarget) {
                    // The interval added above is taken off again, so only the walk counts: at t =
                    // 10 a melee hero is next due at 11.2 by the default timing.
                    hero_next[who] +=
                        (h.kind == StatusAttackType::Range ? timing.range_retarget : timing.melee_retarget) -
                        h.interval;
                    continue;
                }
            }
            const auto target = static_cast<size_t>(target_of[who]);
            // Critical hits are averaged into each blow: attack 100, chance 0.25 and rate 2 give
            // 125.
            const float hit = h.attack * (1 + h.crit_chance * (h.crit_rate - 1));
            foe_hp[target] -= hit;
            if (foe_hp[target] <= 0) {
                --foes_left;
                ++out.kills;
                out.gold += foes[target].gold;
            }
        } else {
            const ModelMonster& m = foes[who];
            foe_next[who] += m.interval;
            // Monsters spread over the heroes in front: melee heroes while any stand, then the rest.
            size_t alive_melee = 0;
            for (size_t i = 0; i < melee_count; ++i)
                if (hero_hp[hero_order[i]] > 0) ++alive_melee;
            // hero_order lists melee heroes first, so a range of it is enough to choose between
            // the front and the rest.
            const size_t from = alive_melee > 0 ? 0 : melee_count;
            const size_t to = alive_melee > 0 ? melee_count : nh;
            size_t alive = 0;
            for (size_t i = from; i < to; ++i)
                if (hero_hp[hero_order[i]] > 0) ++alive;
            if (alive == 0) continue;
            // Taken over those still standing, so targets shift as heroes fall: monster 4 facing 3
            // heroes hits the one at index 1.
            const size_t pick = who % alive;
            size_t k = 0, target = hero_order[from];
            for (size_t i = from; i < to; ++i)
                if (hero_hp[hero_order[i]] > 0 && k++ == pick) {
                    target = hero_order[i];
                    break;
                }
            const ModelHero& h = party[target];
            const float race = m.race == StatusRace::Satan
                                   ? h.reduce_satan
                                   : (m.race == StatusRace::Dragon ? h.reduce_dragon : 0.f);
            // The two shares add up rather than multiply: attack 100 with 0.1 for race and 0.2 for
            // armour takes 70.
            hero_hp[target] -= m.attack * (1 - race - h.reduce_own);
            if (hero_hp[target] <= 0) --heroes_left;
        }
    }
    out.cleared = foes_left == 0;
    out.seconds = t;
    return out;
}

}  // namespace Tavrin::balance
