#pragma once
// Flying currency pickups. A payout is paid with GameManager::CreateDropItem (from a point of the
// battlefield) or CreateDropItemUI (from a point of the screen layer):
//
//     gm->CreateDropItemUI(StatusDropItemType::Gold, widget->transform()->position(), total, total / 10, 10);
//
// pays `total` gold as pickups of 10 each (at most max_reward_object_count of them, each then carrying
// total / max; whatever does not divide evenly flies as one more pickup). The whole amount is owned and
// saved when the call returns; the pickups only move the shown counter as each one lands (see
// GameResourceManager::BookInFlight). PayAsPickupsUI below is the short form for a screen point.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/pool/PooledObjectBase.h"
#include "tables/TableEnums.h"
#include "ui/GameUIManager.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine
namespace widgets {
class TweenScale;
class UISprite;
}  // namespace widgets

namespace Tavrin {

class DropItemObject : public ZuvFramework::PooledObjectBase {
public:
    const engine::Sprite* spr_gold = nullptr;        // scene
    const engine::Sprite* spr_cash = nullptr;        // scene
    const engine::Sprite* spr_mana_stone = nullptr;  // scene
    float move_spd = 10;                             // units per second of its layer (scene)
    StatusDropItemType e_StatusDropItemType = StatusDropItemType::Gold;
    engine::Vector3 v3_target_pos{};
    engine::Vector2 v2_wait_time{0.75f, 1.25f};
    bool is_moving = false;
    int32_t amount = 0;
    // Which template it came from: the screen layer's ("DropItemObjectUI") or the battlefield's.
    bool is_ui = false;                       // scene
    widgets::UISprite* uispr_this = nullptr;  // the screen layer's picture (scene)

    widgets::TweenScale* Twsca_this();
    engine::SpriteRenderer* Spren_this();

    void SetUp(StatusDropItemType kind, int32_t amount, engine::Vector3 target);
    // Resting or flying with an amount that has not reached its counter yet.
    bool IsCarrying() const { return carrying_; }
    const char* StateName() const { return is_moving ? "flying" : "resting"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine WaitRest(float seconds);
    void Arrive();
    // The counter gets the held share: on arrival, or when the pickup is taken away before it.
    void Release();

    widgets::TweenScale* twsca_this = nullptr;
    engine::SpriteRenderer* spren_this = nullptr;
    bool carrying_ = false;
};

// The price kind that holds a pickup's currency.
StatusPriceType PriceTypeOf(StatusDropItemType kind);

// Pays `total` of `kind` as screen-layer pickups from a screen point (reference pixels), `per_object`
// each (10 when not positive), capped as CreateDropItemUI caps them.
void PayAsPickupsUI(StatusDropItemType kind, engine::Vector2 screen_point, int32_t total,
                    int32_t per_object = 10);

}  // namespace Tavrin
