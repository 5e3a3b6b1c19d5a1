#include "battle/CharacterObjectBase.h"

#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "presentation/CharacterSpriteManager.h"
#include "tables/CSVBulletTable.h"
#include "tables/CSVCharacterResourcesTable.h"

namespace Tavrin {

engine::Animator* CharacterObjectBase::Ani_this() {
    if (!ani_this) ani_this = GetComponent<engine::Animator>();
    return ani_this;
}

engine::Rigidbody* CharacterObjectBase::Rig_this() {
    if (!rig_this) rig_this = GetComponent<engine::Rigidbody>();
    return rig_this;
}

void CharacterObjectBase::CheckAttackType(int32_t id, int32_t p_bullet_id, int32_t res_id) {
    bullet_id = p_bullet_id;
    char_id = id;
    float radius = 0.75f;
    // The one look that fights with area attacks whatever its job, and every special hero.
    if (res_id == 1094 || is_special) {
        radius = 0.15f;
        e_StatusAttackType = StatusAttackType::Round;
    } else {
        StatusJob job = StatusJob::None;
        if (auto* res = CSVCharacterResourcesTable::Instance()) job = res->ReturnStatusJobByID(id);
        if (job == StatusJob::Healer) {
            e_StatusAttackType = StatusAttackType::Heal;
            radius = 0.375f;
        } else if (job == StatusJob::BattleCleric) {
            e_StatusAttackType = StatusAttackType::Round;
            radius = 0.375f;
        } else if (bullet_id != 0) {
            e_StatusAttackType = StatusAttackType::Range;
        } else {
            e_StatusAttackType = StatusAttackType::Melee;
            radius = 0.15f;
            if (auto* bullets = CSVBulletTable::Instance())
                if (const auto& rows = bullets->List_BulletInfo(); !rows.empty() && bullet_id >= 0 &&
                                                                  static_cast<size_t>(bullet_id) < rows.size())
                    e_StatusDamageType = rows[static_cast<size_t>(bullet_id)].e_StatusDamageType;
        }
    }
    if (my_trigger_collider) my_trigger_collider->radius = radius;
}

void CharacterObjectBase::SetAnimation(const std::string& p_res_name) {
    auto* cat = CharacterSpriteManager::Instance();
    if (!cat) return;
    using D = StatusDirection;
    using B = StatusBehaviour;
    if (SpriteAnimation* body = com_SpriteAnimation) {
        body->SetSprites(D::Front, B::Idle, cat->ReturnFrontIdleSprite(p_res_name));
        body->SetSprites(D::Front, B::Attack, cat->ReturnFrontAttackSprite(p_res_name));
        body->SetSprites(D::Front, B::Skill, cat->ReturnFrontSkillSprite(p_res_name));
        body->SetSprites(D::Front, B::Walk, cat->ReturnFrontWalkSprite(p_res_name));
        body->SetSprites(D::Side, B::Attack, cat->ReturnSideAttackSprite(p_res_name));
        body->SetSprites(D::Side, B::Skill, cat->ReturnSideSkillSprite(p_res_name));
        body->SetSprites(D::Side, B::Walk, cat->ReturnSideWalkSprite(p_res_name));
        body->SetSprites(D::Back, B::Idle, cat->ReturnBackIdleSprite(p_res_name));
        body->SetSprites(D::Back, B::Attack, cat->ReturnBackAttackSprite(p_res_name));
        body->SetSprites(D::Back, B::Skill, cat->ReturnBackSkillSprite(p_res_name));
        body->SetSprites(D::Back, B::Walk, cat->ReturnBackWalkSprite(p_res_name));
    }
    if (SpriteAnimation* fx = com_Fx_SpriteAnimation) {
        fx->SetSprites(D::Front, B::AttackFX, cat->ReturnFrontAttackFXSprite(p_res_name));
        fx->SetSprites(D::Side, B::AttackFX, cat->ReturnSideAttackFXSprite(p_res_name));
        fx->SetSprites(D::Back, B::AttackFX, cat->ReturnBackAttackFXSprite(p_res_name));
        fx->SetSprites(D::Front, B::SkillFX, cat->ReturnFrontSkillFXSprite(p_res_name));
        fx->SetSprites(D::Side, B::SkillFX, cat->ReturnSideSkillFXSprite(p_res_name));
        fx->SetSprites(D::Back, B::SkillFX, cat->ReturnBackSkillFXSprite(p_res_name));
        if (auto* r = fx->Spren_this()) r->sprite(nullptr);
    }
}

void CharacterObjectBase::SetPositionYScale(float position_y, float scale_factor) {
    if (!com_SpriteAnimation) return;
    engine::Transform* t = com_SpriteAnimation->transform();
    engine::Vector3 p = t->localPosition();
    p.z = position_y * 0.0035f + (scale_factor - 1) * 0.25f;
    t->SetLocalPosition(p);
    const float s = 2 * scale_factor;
    t->SetLocalScale({s, s, s});
}

void CharacterObjectBase::SetCollider(bool on) {
    if (my_trigger_collider) my_trigger_collider->SetEnabled(on);
    if (my_bound_collider) my_bound_collider->SetEnabled(on);
    if (my_physics_collider) my_physics_collider->SetEnabled(on);
}

void CharacterObjectBase::SetHealthGage(bool on) {
    if (obj_health_gage) obj_health_gage->SetActive(on);
}

void CharacterObjectBase::OnCreated() { ResetValuesAtCreated(); }

void CharacterObjectBase::ResetValuesAtCreated() {
    if (auto* rb = Rig_this()) rb->velocity = engine::Vector3::zero();
    e_StatusBattle = StatusBattle::PreBattle;
    SetCollider(false);
    ResetNavMesh();
}

}  // namespace Tavrin
