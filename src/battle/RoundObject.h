#pragma once
// An area hit: collects the enemies its trigger touches and strikes them all at one moment.
#include <vector>

#include "battle/CharacterObjectBase.h"
#include "engine/Ref.h"
#include "framework/pool/PooledObjectBase.h"

namespace engine {
class Collider;
}

namespace Tavrin {

class RoundObject : public ZuvFramework::PooledObjectBase {
public:
    SpriteAnimation* com_SpriteAnimation = nullptr;
    DamageInfo my_DamageInfo;
    int32_t spr_id = 0;
    std::vector<engine::Handle<CharacterObjectBase>> list_targetted_CharacterObjectBase;
    // Counts the uses, so an owner holding an old use does not strike through the next owner's.
    uint32_t use_serial = 0;

    SpriteAnimation* Com_SpriteAnimation();
    // Arms the area; sprite_id 0 leaves it invisible (its owner strikes with CheckRound(true)).
    void SetRoundAttack(const DamageInfo& hit, int32_t sprite_id, float round_rate);
    void CheckRound(bool with_pooling);
    // Contact handler (public so tests can feed contacts without physics).
    void Touch(CharacterObjectBase* other);
    void PoolingObject() override;

protected:
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool registered_ = false;
};

}  // namespace Tavrin
