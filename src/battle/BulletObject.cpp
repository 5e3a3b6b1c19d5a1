/*
 * Flies a pooled bullet to its target and deals its damage on arrival. SetBullet arms it for each
 * launch and needs the transform already at the launch point, since the first turn is worked out
 * from there. Step then follows the target in x and z each frame, and on arrival lands the hit and
 * returns the bullet to the pool.
 */
#include "battle/BulletObject.h"

#include <cmath>

#include "engine/Time.h"
#include "presentation/CharacterSpriteManager.h"
#include "roster/GameManager.h"

namespace Tavrin {

SpriteAnimation* BulletObject::Com_SpriteAnimation() {
    if (!com_SpriteAnimation) com_SpriteAnimation = GetComponentInChildren<SpriteAnimation>(true);
    return com_SpriteAnimation;
}

void BulletObject::SetBullet(const BulletInfo& row, CharacterObjectBase* shooter, CharacterObjectBase* target,
                             float atk) {
    // Done once per object, so a reused bullet keeps its first pictures and has to be launched
    // with the same res_name.
    if (!registered_) {
        registered_ = true;
        Created(ZuvFramework::Status_PoolingObjectType::BulletObject, row.res_name, true);
        if (auto* anim = Com_SpriteAnimation())
            if (auto* cat = CharacterSpriteManager::Instance())
                anim->SetSprites(StatusDirection::Default, StatusBehaviour::Default,
                                 cat->ReturnBulletSprite(row.res_name));
    }
    if (GameManager* gm = GameManager::Instance()) gm->AddPoolingObject(this);
    if (auto* anim = Com_SpriteAnimation())
        anim->Play(StatusDirection::Default, StatusBehaviour::Default, true, false, false, true, 1);
    my_BulletInfo = row;
    damage = atk;
    my_CharacterObjectBase = shooter;
    target_CharacterObjectBase = target;
    // The hit is settled at launch, critical included, so later changes to the shooter do not
    // alter it.
    my_DamageInfo =
        DamageInfo(shooter, StatusAttackType::Range, row.e_StatusDamageType, atk,
                   shooter ? shooter->IsCritical() : false, shooter ? shooter->CriticalDamageRate() : 1.f);
    is_moving = true;
    if (target) {
        last_target_ = target->transform()->position();
        Face(last_target_);
    }
}

void BulletObject::Face(engine::Vector3 to) {
    const engine::Vector3 p = transform()->position();
    const float dx = to.x - p.x, dz = to.z - p.z;
    // Too close to give a direction, so the old heading stays.
    if (dx * dx + dz * dz < 1e-10f) return;
    // The pictures point right; screen rotation is clockwise.
    const float deg = -std::atan2(dz, dx) * 57.2957795f;
    transform()->SetEulerAngles({0, deg, 0});
}

void BulletObject::Update() {
    Step(engine::Time::deltaTime());
}

void BulletObject::Step(float dt) {
    if (!is_moving) return;
    // A target that went back to the pool keeps its last place; the flight ends there without effect.
    CharacterObjectBase* t = target_CharacterObjectBase.get();
    if (t && !t->Is_pooled()) last_target_ = t->transform()->position();
    engine::Vector3 p = transform()->position();
    const float dx = last_target_.x - p.x, dz = last_target_.z - p.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const float step = kSpeed * dt;
    if (dist > kArrive) {
        // Capped at the distance left, so a long frame cannot carry the bullet past its target.
        const float k = std::min(step, dist) / dist;
        p.x += dx * k;
        p.z += dz * k;
        transform()->SetPosition(p);
        Face(last_target_);
    }
    // Measured again after the move, so a bullet that arrives in this frame also hits in it.
    const float left = std::sqrt((last_target_.x - p.x) * (last_target_.x - p.x) +
                                 (last_target_.z - p.z) * (last_target_.z - p.z));
    if (left > kArrive) return;
    // Lowered before the hit, so nothing the hit sets off can make this flight land twice.
    is_moving = false;
    if (t && !t->IsDead() && !t->Is_pooled()) t->SetHealth(my_DamageInfo);
    if (GameManager* gm = GameManager::Instance()) gm->RemovePoolingObject(this);
    PoolingObject();
}

}  // namespace Tavrin
