/*
 * Gathers units of the opposing side as contacts come in, then applies one stored hit to the whole
 * list at a later moment. SetRoundAttack stores the hit and empties the list, Touch fills it, and
 * CheckRound strikes from an animation event, or at the owner's call when there is no picture.
 * PoolingObject ends the use and drops the animation events, so the next use starts with none of
 * them.
 */
#include "battle/RoundObject.h"

#include <algorithm>

#include "battle/PhysicsEvent.h"
#include "engine/SpriteRenderer.h"
#include "presentation/CharacterSpriteManager.h"
#include "roster/GameManager.h"
#include "tables/CSVBulletTable.h"

namespace Tavrin {

SpriteAnimation* RoundObject::Com_SpriteAnimation() {
    if (!com_SpriteAnimation) com_SpriteAnimation = GetComponentInChildren<SpriteAnimation>(true);
    return com_SpriteAnimation;
}

void RoundObject::OnTriggerEnter(engine::Collider* other) {
    Touch(PhysicsEventReceiver::UnitOf(other));
}

void RoundObject::Touch(CharacterObjectBase* other) {
    CharacterObjectBase* a = my_DamageInfo.attacker_CharacterObjectBase.get();
    if (!other || !a) return;
    const bool attacker_hero = a->e_StatusCharacterType == StatusCharacterType::Player;
    const bool other_hero = other->e_StatusCharacterType == StatusCharacterType::Player;
    if (attacker_hero == other_hero) return;
    // A unit touching the area again is already listed, so it takes one hit per use however many
    // contacts arrive.
    for (auto& r : list_targetted_CharacterObjectBase)
        if (r.get() == other) return;
    list_targetted_CharacterObjectBase.emplace_back(other);
}

void RoundObject::SetRoundAttack(const DamageInfo& hit, int32_t sprite_id, float) {
    if (!registered_) {
        registered_ = true;
        Created(ZuvFramework::Status_PoolingObjectType::RoundObject, "RoundObject", true);
    }
    ++use_serial;
    my_DamageInfo = hit;
    list_targetted_CharacterObjectBase.clear();
    if (GameManager* gm = GameManager::Instance()) gm->AddPoolingObject(this);
    SpriteAnimation* anim = Com_SpriteAnimation();
    if (!anim) return;
    // With no picture there are no events either: nothing here strikes or pools the object until
    // CheckRound(true) is called.
    if (sprite_id == 0) {
        anim->ClearAllEvents();
        if (auto* r = anim->Spren_this()) r->sprite(nullptr);
        return;
    }
    spr_id = sprite_id;
    anim->ClearAllSprite();
    anim->ClearAllEvents();
    auto* bullets = CSVBulletTable::Instance();
    const BulletInfo* row = bullets ? bullets->ReturnBulletInfo(sprite_id) : nullptr;
    if (row)
        if (auto* cat = CharacterSpriteManager::Instance())
            anim->SetSprites(StatusDirection::Default, StatusBehaviour::Default,
                             cat->ReturnBulletSprite(row->res_name));
    // The strike passes false so the animation can play out; its end event does the pooling.
    anim->SetFrameEvent(2, [this] { CheckRound(false); });
    anim->SetEndEvent([this] { PoolingObject(); });
    anim->Play(StatusDirection::Default, StatusBehaviour::Default, false, true, false, true, 1);
}

void RoundObject::CheckRound(bool with_pooling) {
    // A list the hits may change (a death pools units) is walked from a copy.
    const auto targets = list_targetted_CharacterObjectBase;
    for (const auto& r : targets) {
        CharacterObjectBase* u = r.get();
        // A listed unit may have died or been pooled since its contact, even through an earlier
        // hit in this loop.
        if (u && !u->Is_pooled() && !u->IsDead()) u->SetHealth(my_DamageInfo);
    }
    if (with_pooling) PoolingObject();
}

void RoundObject::PoolingObject() {
    if (Is_pooled()) return;
    if (GameManager* gm = GameManager::Instance()) gm->RemovePoolingObject(this);
    if (auto* anim = Com_SpriteAnimation()) anim->ClearAllEvents();
    ZuvFramework::PooledObjectBase::PoolingObject();
}

}  // namespace Tavrin
