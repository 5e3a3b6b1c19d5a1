// Short messages and one-shot effects requested by the home field (the battle shares them).
#include <algorithm>

#include "battle/CommonEffectObject.h"
#include "battle/DamageTextObject.h"
#include "engine/SpriteRenderer.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "ui/UIAlerts.h"

namespace Tavrin {

void GameManager::CreateAlertTextObjectUI(StatusAlertType type, const std::string& text) {
    UIAlerts::ShowAlertLine(type, text);
}

void GameManager::CreateCommonEffectUI(StatusCommonEffectType kind, engine::Vector3 position, bool is_front,
                                       engine::Color colour, int32_t summon_value) {
    auto* prefabs = GamePrefabManager::Instance();
    if (!prefabs || !prefabs->com_CommonEffectObjectUI) return;
    CommonEffectObject* fx =
        prefabs->ReturnCommonEffectObjectUI("CommonEffectObject", t_parents_common_object);
    if (!fx) return;
    fx->transform()->SetPosition(position);
    // An all-zero colour counts as not given and becomes white, which leaves the pictures
    // untinted. A caller therefore cannot ask for fully transparent black.
    if (colour.r == 0 && colour.g == 0 && colour.b == 0 && colour.a == 0) colour = engine::Color::white();
    fx->SetUp(kind, is_front, colour, summon_value);
}

void GameManager::CreateDamageText(StatusDamageType kind, bool is_critical, const std::string& text,
                                   engine::Vector3 world) {
    auto* prefabs = GamePrefabManager::Instance();
    if (!prefabs || !prefabs->com_DamageTextObjectUI || !t_parents_damage_text) return;
    DamageTextObject* t = prefabs->ReturnDamageTextObjectUI("DamageTextObject", t_parents_damage_text);
    if (!t) return;
    // Must precede SetUp, which projects this point straight away to place the number.
    t->world_position = world;
    t->SetUp(kind, is_critical, text);
}

// Ignores null and keeps each object listed once, so a reused object may call it at every SetUp.
// The search is linear in the number of listed objects.
void GameManager::AddPoolingObject(ZuvFramework::PooledObjectBase* obj) {
    if (obj && std::find(list_PooledObjectBase.begin(), list_PooledObjectBase.end(), obj) ==
                   list_PooledObjectBase.end())
        list_PooledObjectBase.push_back(obj);
}

// Erasing a single entry is enough because AddPoolingObject admits no duplicates; an object that
// is not listed is left alone.
void GameManager::RemovePoolingObject(ZuvFramework::PooledObjectBase* obj) {
    auto it = std::find(list_PooledObjectBase.begin(), list_PooledObjectBase.end(), obj);
    if (it != list_PooledObjectBase.end()) list_PooledObjectBase.erase(it);
}

void GameManager::SetChatBubbleObject(const std::string& text, engine::Vector3 position,
                                      float auto_close_time) {
    if (!com_ChatBubbleObject) return;
    // Switched on at each call, since the last line's timed close may have switched it off.
    com_ChatBubbleObject->gameObject()->SetActive(true);
    com_ChatBubbleObject->SetUp(text, position, auto_close_time);
}

void GameManager::CloseChatBubbleObject() {
    // Hides the bubble at once, whatever close time it was given. The next SetUp cancels a timed
    // close by name before it sets its own.
    if (com_ChatBubbleObject) com_ChatBubbleObject->gameObject()->SetActive(false);
}

// Lists the object with GameManager, chooses frames by kind, then either plays them once or shows
// a still picture. EndAnimation undoes the listing.
void CommonEffectObject::SetUp(StatusCommonEffectType kind, bool is_front, engine::Color colour,
                               int32_t summon_value) {
    Created(ZuvFramework::Status_PoolingObjectType::CommonEffectObject, "CommonEffectObject", true);
    if (GameManager* gm = GameManager::Instance()) gm->AddPoolingObject(this);
    e_StatusCommonEffectType = kind;
    SpriteAnimation* anim = com_SpriteAnimation;
    if (!anim) return;
    // The object may have shown another kind before, so its old frames go first.
    anim->ClearAllSprite();
    const SpriteList* frames = nullptr;
    switch (kind) {
        case StatusCommonEffectType::Heal:
            frames = &list_spr_heal;
            break;
        case StatusCommonEffectType::Summon:
            // The value must be 0 to 4 and also inside the list. With three entries, 3 leaves
            // `frames` null and the effect shows no picture.
            if (summon_value >= 0 && summon_value <= 4 &&
                static_cast<size_t>(summon_value) < list_SummonEffectData.size())
                frames = &list_SummonEffectData[static_cast<size_t>(summon_value)].list_spr_summon;
            break;
        case StatusCommonEffectType::Dead_Monster:
            frames = &list_spr_dead_monster;
            break;
        case StatusCommonEffectType::ChangeSlime:
            frames = &list_spr_slime_change;
            break;
        // Dead_Hero comes here too: it has no frames and gets its single sprite below.
        default:
            break;
    }
    engine::SpriteRenderer* r = anim->Spren_this();
    if (r) {
        // An effect in front sorts at 10, the others at 0.
        r->sortingOrder(is_front ? 10 : 0);
        r->color(colour);
        // A still picture sets no end event here, so it does not pool itself the way a played
        // effect does.
        if (kind == StatusCommonEffectType::Dead_Hero) r->sprite(spr_dead_hero);
    }
    if (frames && !frames->empty()) {
        anim->SetSprites(StatusDirection::Default, StatusBehaviour::Default, *frames);
        anim->SetEndEvent([this] { EndAnimation(); });
        anim->Play(StatusDirection::Default, StatusBehaviour::Default, false, true, false, true);
    } else if (r && kind != StatusCommonEffectType::Dead_Hero) {
        // With no frames to play, the renderer is emptied so that the picture of an earlier use
        // does not stay visible.
        r->sprite(nullptr);
    }
}

void CommonEffectObject::EndAnimation() {
    // Leaves the list before going back to the pool, so GameManager does not keep a finished
    // effect among its active ones.
    if (GameManager* gm = GameManager::Instance()) gm->RemovePoolingObject(this);
    PoolingObject();
}

}  // namespace Tavrin
