#pragma once
// A projectile: flies to its target at 15 units per second and lands the hit it was launched with.
#include "battle/CharacterObjectBase.h"
#include "engine/Ref.h"
#include "framework/pool/PooledObjectBase.h"
#include "tables/CSVBulletTable.h"

namespace Tavrin {

class BulletObject : public ZuvFramework::PooledObjectBase {
public:
    static constexpr float kSpeed = 15.f;
    static constexpr float kArrive = 0.05f;

    SpriteAnimation* com_SpriteAnimation = nullptr;
    BulletInfo my_BulletInfo;
    DamageInfo my_DamageInfo;
    engine::Handle<CharacterObjectBase> my_CharacterObjectBase;
    engine::Handle<CharacterObjectBase> target_CharacterObjectBase;
    float damage = 0;
    bool is_moving = false;

    SpriteAnimation* Com_SpriteAnimation();
    // Launch: the critical roll happens now, not on arrival.
    void SetBullet(const BulletInfo& row, CharacterObjectBase* shooter, CharacterObjectBase* target,
                   float atk);
    // One frame of flight (public so tests and the benchmark can drive it).
    void Step(float dt);

protected:
    void Update() override;

private:
    void Face(engine::Vector3 to);
    bool registered_ = false;
    engine::Vector3 last_target_{};
};

}  // namespace Tavrin
