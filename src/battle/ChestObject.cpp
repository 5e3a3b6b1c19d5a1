/*
 * Rolls for a chest on a dungeon floor, places it and pays its reward after one tap.
 * CreateChestBox decides whether one appears and what it holds, CreateChestObject takes it from
 * the pool, and SetUp arms it for this use. OnClick leads to EndAnimation, directly or through the
 * animation's end event, and that pays and pools the chest.
 */
#include "battle/ChestObject.h"

#include "engine/Random.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/SpriteAnimation.h"
#include "roster/GameManager.h"
#include "tables/CSVDungeonTable.h"
#include "tables/ValueData.h"

namespace Tavrin {

using ZuvFramework::Status_PoolingObjectType;

void ChestObject::SetUp(StatusDropItemType kind, int32_t per_object) {
    reward = per_object;
    is_clicked = false;
    Created(Status_PoolingObjectType::ChestObject, "ChestObject", false);
    eStatusDropItemType = kind;
    if (com_SpriteAnimation) {
        // Clearing comes before setting: the other order would drop the new end event, and the
        // opening would finish without paying.
        com_SpriteAnimation->ClearAllEvents();
        com_SpriteAnimation->SetEndEvent([this] { EndAnimation(); });
        // The closed chest: the opening's first frame.
        com_SpriteAnimation->ChangeSpriteImmediately(StatusDirection::Default, StatusBehaviour::Default);
    }
}

void ChestObject::OnClick() {
    if (is_clicked || Is_pooled()) return;
    // Set before the opening starts, so a second tap during it returns above.
    is_clicked = true;
    if (com_SpriteAnimation && com_SpriteAnimation->ReturnAnimationLength("DefaultDefault") > 0)
        com_SpriteAnimation->Play(StatusDirection::Default, StatusBehaviour::Default, false, false, false,
                                  true, 1.f);
    else
        EndAnimation();  // nothing to watch: the reward comes at once
}

void ChestObject::EndAnimation() {
    if (Is_pooled()) return;
    // Five pickups carry `reward` each, so 20 pays 100 when the pickup cap allows five. The
    // position is read while the chest still stands, before it is pooled.
    if (GameManager* gm = GameManager::Instance())
        gm->CreateDropItem(eStatusDropItemType, transform()->position(), 5, 5, reward);
    PoolingObject();
}

// ---- placing ----

void GameManager::CreateChestBox() {
    const ValueData& v = GameValueData();
    if (!(engine::Random::Range(0.f, 100.f) < v.prob_appearance_box) || !my_DungeonInfo) return;
    const float r = engine::Random::Range(0.f, 100.f);
    StatusDropItemType kind = StatusDropItemType::Gold;
    int32_t amount = my_DungeonInfo->chest_gold_reward;
    // One roll meets both thresholds in turn. With 10 for cash and 30 for mana stone, a roll of 5
    // gives cash, 20 gives mana stone and 50 stays gold.
    if (r < v.prob_chest_cash) {
        kind = StatusDropItemType::Cash;
        amount = my_DungeonInfo->chest_cash_reward;
    } else if (r < v.prob_chest_manastone) {
        kind = StatusDropItemType::ManaStone;
        amount = my_DungeonInfo->chest_manastone_reward;
    }
    // In thousandths of a world unit, inside what the battle camera shows and clear of the HUD's
    // floor ribbon, gauge and exit button at the top.
    const float x = static_cast<float>(engine::Random::Range(kChestMinX, kChestMaxX));
    const float z = static_cast<float>(engine::Random::Range(kChestMinZ, kChestMaxZ));
    CreateChestObject(kind, {x, 0, z}, 0, amount);
}

ChestObject* GameManager::CreateChestObject(StatusDropItemType kind, engine::Vector3 local_position,
                                            int32_t /*amount*/, int32_t per_object) {
    auto* prefabs = GamePrefabManager::Instance();
    if (!prefabs || !prefabs->com_ChestObject) return nullptr;
    ChestObject* c = prefabs->ReturnChestObject("ChestObject", t_parents_common_object);
    if (!c) return nullptr;
    // The common parent is in world units; chest places are in thousandths like the heroes'.
    c->transform()->SetLocalPosition(local_position * 0.001f);
    c->SetUp(kind, per_object);
    list_ChestObject.push_back(c);
    return c;
}

void GameManager::ClearChestObject() {
    std::vector<ChestObject*> chests;
    // Opened chests stay in the list after pooling themselves, and a reused one can be listed
    // twice; the pooled check skips both. The swap empties the member list before any chest is
    // pooled.
    chests.swap(list_ChestObject);
    for (ChestObject* c : chests)
        if (c && !c->Is_pooled()) c->PoolingObject();
}

}  // namespace Tavrin
