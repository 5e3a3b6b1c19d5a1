/*
 * Finds the spawn markers below a spawner and picks random aiming points for rushes and ground
 * skills. The marker list is built on first use and then shared by later calls, while the two
 * pickers read lists set in the scene.
 */
#include "battle/MonsterSpawner.h"

#include <functional>

#include "engine/Random.h"

namespace Tavrin {

const std::vector<MonsterSpawnPoint*>& MonsterSpawner::Arr_MonsterSpawnPoint() {
    if (arr_MonsterSpawnPoint.empty()) {
        // Goes depth first, a parent before its children. An inactive child is skipped together
        // with everything below it.
        std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
            for (engine::Transform* c : t->children()) {
                if (!c->gameObject()->activeSelf()) continue;
                if (auto* p = c->gameObject()->GetComponent<MonsterSpawnPoint>())
                    arr_MonsterSpawnPoint.push_back(p);
                walk(c);
            }
        };
        walk(transform());
    }
    return arr_MonsterSpawnPoint;
}

// The markers' pictures are for laying out; the places stay usable once hidden.
void MonsterSpawner::Start() {
    (void)Arr_MonsterSpawnPoint();
    // Hiding has to follow the search, since the walk passes over inactive objects and would find
    // none of these.
    for (MonsterSpawnPoint* p : arr_MonsterSpawnPoint) p->gameObject()->SetActive(false);
}

// With three points and num 1, the choice is between 0 and 2. A num outside the list, such as -1,
// rules nothing out. When no other point exists, num stays unchanged and the result is the first
// point, or a default vector for an empty list.
engine::Vector3 RushPoint::ReturnRushPoint(int& num) const {
    std::vector<int> choices;
    for (int i = 0; i < static_cast<int>(list_t_rush_point.size()); ++i)
        if (i != num) choices.push_back(i);
    if (choices.empty())
        return list_t_rush_point.empty() ? engine::Vector3{} : list_t_rush_point[0]->position();
    num = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(choices.size())))];
    return list_t_rush_point[static_cast<size_t>(num)]->position();
}

engine::Vector3 GroundSkillPoint::ReturnRandomGroundSkillPoint() const {
    if (list_t_ground_skill_point.empty()) return {};
    const auto i = engine::Random::Range(0, static_cast<int32_t>(list_t_ground_skill_point.size()));
    return list_t_ground_skill_point[static_cast<size_t>(i)]->position();
}

}  // namespace Tavrin
