// Who fights whom and where they stand: the nearest-enemy search, the hero formation and the monsters
// of a floor, one per spawn point.
#include <cmath>
#include <limits>

#include "battle/MonsterObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/PlayerObject.h"
#include "engine/Log.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVDungeonTable.h"

namespace Tavrin {

namespace {
// Squared distance. Units under one parent compare local positions: the battle parent's scale is
// uniform, so the order of distances is the same and the hierarchy is not walked for every pair.
float Distance2(const CharacterObjectBase* a, engine::Vector3 a_local, engine::Vector3 a_world,
                const CharacterObjectBase* b) {
    const bool local = a->transform()->parent() == b->transform()->parent();
    // Both points have to be taken in the same space, so a and b switch together between local and
    // world. The caller passes a's positions in, which saves reading them again for each
    // candidate.
    const engine::Vector3 p = local ? a_local : a_world;
    const engine::Vector3 q = local ? b->transform()->localPosition() : b->transform()->position();
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return dx * dx + dy * dy + dz * dz;
}
}  // namespace

// Finds the closest living opponent. A unit of kind Player is matched against the monsters, any
// other kind against the battle heroes. excluded_job filters heroes only. Returns null when no
// candidate is left.
CharacterObjectBase* GameManager::ReturnNearestMonster(const CharacterObjectBase* unit,
                                                       StatusCharacterType kind,
                                                       StatusJob excluded_job) const {
    if (!unit) return nullptr;
    CharacterObjectBase* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    const engine::Vector3 local = unit->transform()->localPosition();
    const engine::Vector3 world = unit->transform()->position();
    auto consider = [&](CharacterObjectBase* c) {
        // Dead and pooled units can still be in the lists, so both states are filtered here. The
        // unit itself is left out too, since its distance of zero would win.
        if (!c || c == unit || c->e_StatusBattle == StatusBattle::Dead || c->Is_pooled()) return;
        const float d = Distance2(unit, local, world, c);
        // The strict comparison lets the earlier unit win a tie: with squared distances 9, 4 and 4
        // the second candidate is kept.
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    };
    if (kind != StatusCharacterType::Player) {
        for (PlayerObject* h : list_battle_PlayerObject)
            if (h && h->e_StatusJob != excluded_job) consider(h);
    } else {
        for (MonsterObject* m : list_MonsterObject) consider(m);
    }
    return best;
}

// Hero i is put on node i, in world space. A null hero leaves its place empty and the others do
// not move up.
void GameManager::PlayerBattleFormation(PlayerFormation* formation) {
    if (!formation) return;
    const auto& nodes = formation->Arr_t_formation();
    for (size_t i = 0; i < list_battle_PlayerObject.size(); ++i) {
        // With five nodes and six heroes, index 5 logs the error and ends the loop; the sixth hero
        // stays where it was.
        if (i >= nodes.size()) {
            engine::Log::Error("battle: the formation has {} places for {} heroes", nodes.size(),
                               list_battle_PlayerObject.size());
            break;
        }
        if (PlayerObject* h = list_battle_PlayerObject[i]) h->transform()->SetPosition(nodes[i]->position());
    }
}

// Puts one monster on each spawn point of the current floor. It reads stage, my_DungeonInfo and
// com_MonsterSpawner, which SetStage has to set first; if one of the needed objects is missing,
// the floor stays without monsters.
void GameManager::SpawnFloorMonsters() {
    auto* dungeon = CSVDungeonTable::Instance();
    auto* resources = CSVCharacterResourcesTable::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!com_MonsterSpawner || !my_DungeonInfo || !dungeon || !resources || !prefabs) return;
    for (MonsterSpawnPoint* point : com_MonsterSpawner->Arr_MonsterSpawnPoint()) {
        if (!point) continue;
        // The point holds a monster type and not a fixed look. Its number, together with the
        // floor, selects the look and the value rates, so one spawner layout can serve several
        // floors.
        const int32_t t = static_cast<int32_t>(point->e_MonsterType);
        const int32_t res = dungeon->ReturnMonsterIDByIndex(stage, t);
        const std::vector<float>& rates = dungeon->ReturnMonsterValueRateByIndex(stage, t);
        const CharacterResourceInfo* info = resources->ReturnCharacterResourceInfoByResID(res);
        if (!info) {
            engine::Log::Error("battle: floor {} has no look {} for a spawn point; skipped", stage, res);
            continue;
        }
        MonsterObject* m = prefabs->ReturnMonsterObject(info->res_name, t_parents_battle_player_object);
        if (!m) continue;
        m->e_StatusCharacterType = StatusCharacterType::Monster;
        m->e_StatusRace = info->e_StatusRace;
        m->transform()->SetPosition(point->transform()->position());
        m->SetPreBattleStatus();
        m->e_StatusBattle = StatusBattle::PreBattle;
        m->SetBuff(StatusBuffType::None);
        // A monster whose status cannot be set goes back to the pool and never enters the list;
        // there it would count as one that has to die before the floor is cleared.
        if (!m->SetStatus(stage, rates)) {
            m->PoolingObject();
            continue;
        }
        m->SetAnimation(info->res_name);
        // A monster taken from the pool may still carry animation events from its previous use, so
        // they are removed before it plays anything.
        if (m->com_SpriteAnimation) m->com_SpriteAnimation->ClearAllEvents();
        m->Created(ZuvFramework::Status_PoolingObjectType::MonsterObject, info->res_name, false);
        m->e_StatusBattle = StatusBattle::PreBattle;
        m->is_dead = false;
        m->SetPositionYScale(info->position_y, info->scale_factor);
        // The bar sits over the head, which grows with the look's scale.
        if (m->obj_health_gage) {
            engine::Vector3 g = m->obj_health_gage->transform()->localPosition();
            // With scale 1.5 and position_y 20 this gives 0.2 + 0.63 + 0.07 = 0.9; with scale 1
            // and position_y 0 it gives 0.62. PlaceUnit uses the same formula for raids, so change
            // both together.
            g.z = 0.2f + 0.42f * info->scale_factor + info->position_y * 0.0035f;
            m->obj_health_gage->transform()->SetLocalPosition(g);
        }
        m->SetHealthGage(true);
        m->SetCollider(true);
        if (m->com_SpriteAnimation)
            m->com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false,
                                         false);
        m->CheckAttackType(info->id, info->bullet_id, res);
        // The point's position was applied in world space. Setting the local height to zero
        // afterwards puts each monster on the same plane of the battle parent.
        engine::Vector3 lp = m->transform()->localPosition();
        lp.y = 0;
        m->transform()->SetLocalPosition(lp);
        // Added last, so the list holds only monsters that are completely set up. Its size is what
        // CheckAllOfMonsterDead compares the deaths with.
        list_MonsterObject.push_back(m);
    }
}

}  // namespace Tavrin
