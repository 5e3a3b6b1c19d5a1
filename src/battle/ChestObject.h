#pragma once
// A chest that may stand on a dungeon floor: the first tap plays its opening, which ends in five
// pickups of its reward; later taps do nothing. A chest left closed is lost at the floor's end.
#include <cstdint>

#include "framework/pool/PooledObjectBase.h"
#include "ui/GameUIManager.h"

namespace Tavrin {

class SpriteAnimation;

class ChestObject : public ZuvFramework::PooledObjectBase {
public:
    SpriteAnimation* com_SpriteAnimation = nullptr;  // scene: its Default/Default set is the opening
    StatusDropItemType eStatusDropItemType = StatusDropItemType::Gold;
    int32_t reward = 0;  // per pickup
    bool is_clicked = false;

    void SetUp(StatusDropItemType kind, int32_t per_object);
    // A pointer press on the chest's touch area.
    void OnClick();
    // The opening's last frame: the reward bursts out and the chest goes back to the pool.
    void EndAnimation();
    // Opening now (tapped, the burst not yet out).
    bool IsOpening() const { return is_clicked && !Is_pooled(); }
};

}  // namespace Tavrin
