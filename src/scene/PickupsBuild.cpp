// The two pickup templates (battlefield and screen layer) and the "pickups" dump key.
#include "battle/DropItemObject.h"
#include "engine/Automation.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "scene/Economy.h"
#include "tables/TavrinGameConstants.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

using engine::Object;
using engine::Transform;

namespace {

// The folder must end in a slash, because each name is appended as it is: "UI/Icon/" gives
// "UI/Icon/Jewel". The cash sprite is called Jewel here but Cash under "Object/Drop/", so the
// field pickup cannot use this helper.
void Pictures(DropItemObject* d, const std::string& folder) {
    d->spr_gold = engine::Resources::LoadSprite(folder + "Gold");
    d->spr_cash = engine::Resources::LoadSprite(folder + "Jewel");
    d->spr_mana_stone = engine::Resources::LoadSprite(folder + "ManaStone");
}

// Adds the tween switched off, so nothing moves until something enables it. It then grows the
// object from a fifth of its size to full size in 0.28 s, overshooting on the way, and runs with
// the game speed.
void PopIn(Object* o) {
    auto* tw = o->AddComponent<widgets::TweenScale>();
    tw->from = {0.2f, 0.2f, 1};
    tw->to = {1, 1, 1};
    tw->duration = 0.28f;
    tw->ease = widgets::Tweener::Ease::Overshoot;
    tw->ignoreTimeScale = false;
    tw->SetEnabled(false);
}

Object* BuildScreenPickup(Transform* parent) {
    Object* o = Object::Create("DropItemObjectUI", parent);
    auto* d = o->AddComponent<DropItemObject>();
    // The "pickups" dump reads this flag to report "screen" rather than "field".
    d->is_ui = true;
    d->move_spd = 1500;  // reference pixels per second
    auto* s = o->AddComponent<widgets::UISprite>();
    s->SetSize(46, 46);
    s->depth = 1;
    d->uispr_this = s;
    Pictures(d, "UI/Icon/");
    PopIn(o);
    return o;
}

Object* BuildFieldPickup(Transform* parent) {
    Object* o = Object::Create("DropItemObject", parent);
    o->layer = TavrinGameConstants::layer_object_ui;
    auto* d = o->AddComponent<DropItemObject>();
    d->move_spd = 9;  // world units per second
    // The picture is a child, so its small vertical offset leaves the pickup's own position alone,
    // while the scale tween on the parent still carries it.
    Object* pic = Object::Create("Picture", o->transform());
    pic->layer = TavrinGameConstants::layer_object_ui;
    pic->transform()->SetLocalPosition({0, 0.05f, 0});
    auto* r = pic->AddComponent<engine::SpriteRenderer>();
    r->sortingOrder(40);
    d->spr_gold = engine::Resources::LoadSprite("Object/Drop/Gold");
    d->spr_cash = engine::Resources::LoadSprite("Object/Drop/Cash");
    d->spr_mana_stone = engine::Resources::LoadSprite("Object/Drop/ManaStone");
    PopIn(o);
    return o;
}

// Builds one inactive sample and gives it the same function as its builder, so copies and template
// share one recipe.
ZuvFramework::PrefabComponent* Template(const std::string& name, Transform* parent,
                                        Object* (*build)(Transform*)) {
    Object* tmpl = build(parent);
    tmpl->name = name + "Template";
    tmpl->SetActive(false);
    tmpl->SetBuilder(build);
    return tmpl->GetComponent<ZuvFramework::PrefabComponent>();
}

}  // namespace

// Both managers must exist by now; without either, neither the templates nor the dump section are
// set up.
void BuildPickups() {
    GameManager* gm = GameManager::Instance();
    GamePrefabManager* prefabs = GamePrefabManager::Instance();
    if (!gm || !prefabs) return;
    // Pickups fly over the HUD, its panels and the popups they pay from.
    if (gm->t_parents_common_ui_object &&
        !gm->t_parents_common_ui_object->gameObject()->GetComponent<widgets::Panel>())
        gm->t_parents_common_ui_object->gameObject()->AddComponent<widgets::Panel>()->depth = 90;
    Object* templates = Object::Create("PickupTemplates");
    prefabs->SetDropItemObjectUI(Template("DropItemObjectUI", templates->transform(), BuildScreenPickup));
    prefabs->SetDropItemObject(Template("DropItemObject", templates->transform(), BuildFieldPickup));

    // The world is looked up at each dump, not captured, so the section can outlive a world; with
    // none it gives an empty array.
    engine::Automation::RegisterDumpSection("pickups", [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        engine::World* w = engine::World::Current();
        if (!w) return j;
        for (DropItemObject* d : w->FindObjectsOfType<DropItemObject>(false)) {
            // Pickups that carry nothing are left out.
            if (!d->IsCarrying()) continue;
            j.push_back({{"kind", std::string(ZuvFramework::EnumName(d->e_StatusDropItemType))},
                         {"amount", d->amount},
                         {"state", d->StateName()},
                         {"layer", d->is_ui ? "screen" : "field"}});
        }
        return j;
    });
}

}  // namespace Tavrin::scene
