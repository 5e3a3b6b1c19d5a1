#pragma once
// A boss's scripted behaviour: the raid's records sorted by when they fire (start, timer, death,
// rebirth, intro triggers, health thresholds) and the actions they carry out on their boss.
#include <cstddef>
#include <vector>

#include "engine/Ref.h"
#include "framework/pool/PooledObjectBase.h"
#include "tables/AIData.h"

namespace Tavrin {

class BossObject;

class BossAIBase : public ZuvFramework::PooledObjectBase {
public:
    // Fields, in declaration order ("scene" ones come from the raid's template).
    engine::Handle<BossObject> my_BossObject;
    std::vector<AIData> list_AIData;  // scene
    bool is_check_ai = false;

    // The sorted lists hold positions in list_AIData.
    const std::vector<size_t>& List_at_start_checked_AIData() const { return list_at_start_; }
    const std::vector<size_t>& List_time_checked_AIData() const { return list_time_; }
    const std::vector<size_t>& List_at_dead_checked_AIData() const { return list_at_dead_; }
    bool Is_remain_at_dead() const { return is_remain_at_dead_; }
    const std::vector<size_t>& List_at_rebirth_checked_AIData() const { return list_at_rebirth_; }
    bool Is_remain_at_rebirth() const { return is_remain_at_rebirth_; }
    const std::vector<size_t>& List_at_user_triggered_AIData() const { return list_at_user_; }
    const std::vector<size_t>& List_at_below_health_AIData() const { return list_below_health_; }

    // Binds the boss and files each record under its timing (once).
    void SetAI(BossObject* boss);
    // A placed boss starts clean: counters zeroed, every list filed again, start records armed.
    void ResetForPlacement();
    // Start records fire on the first start of a placement only; the timer runs from here.
    void StartAI();
    // One fixed step of the timed records.
    void StepTimer(float dt);
    // Carries out one record's action on the boss.
    void ActiveSkill(size_t index);
    void ResetAIData();
    void PoolingObject() override;

    // Record hooks the boss forwards.
    void FireUserTriggered();
    void FireSpecificUserTriggered(size_t i);
    void RemoveUserTriggered(size_t i);
    void FireRebirth();
    // After a hit: every below-health record above the boss's health fraction, once each.
    void CheckBelowHealth(float health_rate);
    // At death: fires death records the boss has rebirths left for; true when a rebirth fired.
    bool FireDeath(int rebirth_count);

    // How often each record has fired since the boss was placed (for the driver's dump).
    const std::vector<int>& FiredCounts() const { return fired_; }

protected:
    void FixedUpdate() override;

private:
    BossObject* Boss() const { return my_BossObject.get(); }
    std::vector<size_t> list_at_start_, list_time_, list_at_dead_, list_at_rebirth_, list_at_user_,
        list_below_health_;
    bool is_remain_at_dead_ = false, is_remain_at_rebirth_ = false;
    bool started_ = false;
    std::vector<int> fired_;
};

}  // namespace Tavrin
