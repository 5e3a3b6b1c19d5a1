/*
 * Builds the home field on top of the finished HUD: object templates, extra cameras, touch
 * handling and the roster buttons. The builders assemble heroes and effects in code, and Template
 * turns each result into an inactive model that goes to GamePrefabManager for copying. BuildField
 * then creates the drag camera and GameRayManager, and only afterwards wires the HUD controls,
 * because the locker effect asks the ray manager for the field camera. Camera layer masks split
 * the drawing, so dragged heroes and the locker sparkle are drawn by cameras of their own. Roster
 * popups and driver commands come last.
 */
#include <cmath>

#include "battle/CommonEffectObject.h"
#include "battle/PlayerObject.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Particle.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/GameRayManager.h"
#include "roster/RosterCommon.h"
#include "roster/RosterTimers.h"
#include "roster/TranscendenceObject.h"
#include "scene/Battle.h"
#include "scene/Field.h"
#include "scene/HudWidgets.h"
#include "scene/WorldParts.h"
#include "tables/TavrinGameConstants.h"
#include "ui/GameUIManager.h"
#include "ui/TutorialPopup.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

using engine::Color;
using engine::Object;
using engine::Transform;
using engine::Vector3;
using C = TavrinGameConstants;

namespace {

// Draws its camera's layers after the interface: world cameras draw under the HUD, and an effect that
// belongs to a HUD button must show over it.
class OverInterfaceCamera : public engine::Component {
public:
    engine::Camera* camera = nullptr;  // switched off, so the world's own pass leaves it out

protected:
    // Registers the pass once; later enables find a valid handle and return. The pass stays
    // registered while the component is disabled, and the callback then skips drawing. The Ref
    // lets the callback notice that the component is gone instead of using a dangling pointer.
    void OnEnable() override {
        if (pass_ >= 0) return;
        engine::Ref<OverInterfaceCamera> self(this);
        pass_ = engine::Render::AddOverlayPass(110, [self](engine::Canvas& c) {
            if (OverInterfaceCamera* s = self.get(); s && s->isActiveAndEnabled() && s->camera)
                s->camera->Render(c);
        });
    }
    // The pass is removed here and not on disable, which matches the single registration in
    // OnEnable.
    void OnDestroy() override {
        if (pass_ >= 0) engine::Render::RemoveOverlayPass(pass_);
        pass_ = -1;
    }

private:
    // Handle of the overlay pass; a negative value means that none is registered.
    int pass_ = -1;
};

constexpr float kCreatePeriod = 12.f;         // seconds per creation charge
constexpr float kAutoCombineCooldown = 60.f;  // base cool-down of the auto-combine button
// Heroes on the field are drawn 1.5 times their battle size (three screen pixels per art pixel), so
// they read beside the HUD buttons; everything under the hero scales with it, its touch area too.
constexpr float kFieldHeroScale = 1.5f;

// A hero: shadow, body (holding the sprites, scaled by the "Upgrade" pop), party marker, selection
// ring, touch area and a health bar that only the battle shows.
Object* BuildHero(Transform* parent) {
    Object* root = Object::Create("PlayerObject", parent);
    root->layer = C::layer_player;
    // Undoes the parent's scale and adds the enlargement: 1000 * 1.5 = 1500, and under a parent
    // scaled by 0.001 the hero ends up at 1.5.
    const float k = 1000 * kFieldHeroScale;  // the field parent is scaled by 0.001
    root->transform()->SetLocalScale({k, k, k});
    auto* hero = root->AddComponent<PlayerObject>();
    hero->e_StatusCharacterType = StatusCharacterType::Player;

    // Sorting orders run from back to front through the hero: shadow -2, selection ring -1, body
    // 0, effect 1, party marker 2, gauge 3 and its fill 4. A new part has to fit into this
    // sequence.
    Object* shadow =
        Child("Shadow", root->transform(), C::layer_player, {0, -0.01f, -0.02f}, {1.6f, 1, 0.7f});
    Renderer(shadow, "Effect/Particle/Glow", {0, 0, 0, 0.45f}, -2);

    Object* ring = Child("Clicked", root->transform(), C::layer_player, {0, -0.005f, 0}, {4.6f, 1, 2.2f});
    Renderer(ring, "Effect/Particle/Circle", {1, 0.92f, 0.3f, 1}, -1);
    ring->SetActive(false);
    hero->obj_clicked = ring;

    // The body is a node of its own so that the upgrade pop can scale the sprites while the
    // shadow, ring, marker and touch area keep their size.
    Object* body = Child("Body", root->transform(), C::layer_player);
    hero->sprite_parent_object = body;
    Object* sprite = Child("Sprite", body->transform(), C::layer_player);
    Renderer(sprite, "", Color::white(), 0);
    hero->com_SpriteAnimation = sprite->AddComponent<SpriteAnimation>();
    // The effect sprite is a child of the hero's sprite and follows its movement and scale. The
    // small y offset and the higher order keep it in front.
    Object* fx = Child("Fx", sprite->transform(), C::layer_player, {0, 0.01f, 0});
    Renderer(fx, "", Color::white(), 1);
    hero->com_Fx_SpriteAnimation = fx->AddComponent<SpriteAnimation>();

    Object* marker =
        Child("Marker", root->transform(), C::layer_player, {-0.3f, 0.02f, 0.12f}, {0.9f, 0.9f, 0.9f});
    hero->spren_inbattle_marker = Renderer(marker, "Marker/Normal", Color::white(), 2);
    marker->SetActive(false);

    // The touch area has its own layer, so picking can look for it apart from the drawn parts. As
    // a trigger it does not push other colliders. On the field its radius of 0.38 becomes 0.57
    // through the scale of 1.5.
    Object* touch = Child("ClickBound", root->transform(), C::layer_player_click_collider, {0, 0, 0.3f});
    auto* bound = touch->AddComponent<engine::SphereCollider>();
    bound->isTrigger = true;
    bound->radius = 0.38f;
    hero->my_click_bound = bound;

    Object* gage = Child("HealthGage", root->transform(), C::layer_player, {0, 0.02f, 1.0f}, {1.2f, 1, 1});
    Renderer(gage, "UI/Skin/gauge_bg", Color::white(), 3);
    Object* fill = Child("Fill", gage->transform(), C::layer_player, {0, 0.001f, 0});
    Renderer(fill, "UI/Skin/gauge_fill_green", Color::white(), 4);
    gage->SetActive(false);
    hero->obj_health_gage = gage;

    // "Upgrade": the body pops up and settles.
    auto* an = root->AddComponent<engine::Animator>();
    // The last key returns the body to exactly 1, so repeated upgrades do not leave it at another
    // size.
    an->AddClip(C::anim_name_upgrade, 0.45f)
        .LocalScale(
            body->transform(),
            {{0, {1, 1, 1}}, {0.12f, {1.45f, 1.45f, 1.45f}}, {0.3f, {0.9f, 0.9f, 0.9f}}, {0.45f, {1, 1, 1}}});
    // Called last, when the hero's own parts and fields are in place.
    AddHeroBattleParts(root, hero);
    return root;
}

// Makes both merge effects; the flag chooses the component type, colours and strength. The type
// must agree with the one BuildField asks Template for, or GetComponent there finds nothing.
Object* BuildMergeEffect(Transform* parent, bool special) {
    Object* root =
        Object::Create(special ? "TranscendenceObjectSpecial" : "TranscendenceObjectNormal", parent);
    root->layer = C::layer_object_ui;
    // The two components are different types, so both branches are cast to the common base to give
    // the conditional one type.
    TranscendenceObjectBase* fx =
        special ? static_cast<TranscendenceObjectBase*>(root->AddComponent<TranscendenceObjectSpecial>())
                : static_cast<TranscendenceObjectBase*>(root->AddComponent<TranscendenceObjectNormal>());
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    // Without this a copy would burst as soon as it is activated; the effect is started explicitly
    // instead.
    ps->playOnAwake(false);
    ps->loop(false);
    ps->duration(0.3f);
    ps->startLifetime(special ? 0.9f : 0.6f);
    ps->startSpeed(special ? 2.6f : 1.8f);
    ps->startSize(special ? 0.22f : 0.16f);
    ps->emissionRate(30);
    ps->burstCount(special ? 28 : 16);
    // Leaves room for a whole play: the special effect releases 28 at once and about 30 * 0.3 = 9
    // more, 37 in all, and the normal one 16 + 9 = 25.
    ps->maxParticles(48);
    ps->sprite(engine::Resources::LoadSprite("Effect/Particle/Star"));
    ps->sortingOrder(20);
    fx->ps_this = ps;
    // The position in the list is the grade. The normal effect has four colours and the special
    // one a single entry, so an index has to stay within the list in use.
    fx->arr_clr_particle_by_grade =
        special ? std::vector<Color>{{1, 0.55f, 0.9f, 1}}
                : std::vector<Color>{
                      {1, 1, 0.85f, 1}, {0.45f, 0.85f, 1, 1}, {0.8f, 0.5f, 1, 1}, {1, 0.8f, 0.2f, 1}};
    Object* burst = Child("Burst", root->transform(), C::layer_object_ui, {0, 0.1f, 0.35f}, {3, 3, 3});
    Renderer(burst, "", special ? Color{1, 0.85f, 0.4f, 1} : Color::white(), 21);
    auto* anim = burst->AddComponent<ManuallySpriteAnimation>();
    anim->list_spr_manually = CharacterSpriteManager::SpritesUnder("Effect/Merge_");
    // The merge frames run through once, in step with the particle system, which does not loop
    // either.
    anim->is_loop = false;
    anim->SetSprites(StatusDirection::Default, StatusBehaviour::Default, anim->list_spr_manually);
    return root;
}

// A single object serves several effects: it carries the frame lists for healing, summoning,
// deaths and the slime change, and its one picture plays whichever is asked for.
Object* BuildCommonEffect(Transform* parent) {
    Object* root = Object::Create("CommonEffectObject", parent);
    root->layer = C::layer_object_ui;
    auto* fx = root->AddComponent<CommonEffectObject>();
    Object* pic = Child("Picture", root->transform(), C::layer_object_ui, {0, 0.1f, 0}, {2, 2, 2});
    Renderer(pic, "", Color::white(), 10);
    fx->com_SpriteAnimation = pic->AddComponent<SpriteAnimation>();
    fx->list_spr_heal = CharacterSpriteManager::SpritesUnder("Effect/Heal_");
    // Loads the frames from Effect/Summon0_ to Effect/Summon4_ in that order, so an entry's
    // position in the list equals the number in its name.
    for (int i = 0; i < 5; ++i)
        fx->list_SummonEffectData.push_back(
            {CharacterSpriteManager::SpritesUnder("Effect/Summon" + std::to_string(i) + "_")});
    fx->spr_dead_hero = engine::Resources::LoadSprite("Effect/DeadHero");
    fx->list_spr_dead_monster = CharacterSpriteManager::SpritesUnder("Effect/DeadMonster_");
    fx->list_spr_slime_change = CharacterSpriteManager::SpritesUnder("Effect/ChangeSlime_");
    return root;
}

// A template: an inactive object carrying the template component, copied by its builder.
template <class T>
T* Template(const std::string& name, Transform* parent, std::function<Object*(Transform*)> build) {
    // The builder runs once here to make the template and must do so before it is moved into
    // SetBuilder, which leaves the local empty. The result is null if the builder did not add a T.
    Object* tmpl = build(parent);
    tmpl->name = name + "Template";
    tmpl->SetActive(false);
    tmpl->SetBuilder(std::move(build));
    return tmpl->GetComponent<T>();
}

// Fires its event after the button is held for a while (real time), until released.
class LongPressListener : public engine::Component, public widgets::PointerHandler {
public:
    float hold_seconds = 0.5f;
    engine::Event<> onLongPress;
    // Called for press and release alike. Both restart the timing and clear the fired mark, so the
    // next press can fire again.
    void OnPress(bool pressed) override {
        held_ = pressed;
        fired_ = false;
        since_ = engine::Time::realtimeSinceStartup();
    }

protected:
    void Update() override {
        // Fires at most once per hold. A press at 10.0 seconds fires in the first update at or
        // after 10.5, and the mark then stops later frames. Real time keeps this working when the
        // game's time scale is zero.
        if (held_ && !fired_ && engine::Time::realtimeSinceStartup() - since_ >= hold_seconds) {
            fired_ = true;
            onLongPress.Invoke();
        }
    }
    // A button hidden while it is held may not get its release; clearing the state keeps it from
    // firing when it is shown again.
    void OnDisable() override { held_ = fired_ = false; }

private:
    bool held_ = false, fired_ = false;
    float since_ = 0;
};

// Finds a control by name, switches it on and returns its button. The result is null when the
// controls root, the control or its button component is missing, so callers must check it.
ZuvFramework::NGUI::NGUIButtonExtension* ShowControl(Transform* controls, const char* name) {
    Transform* t = controls ? controls->Find(name) : nullptr;
    if (!t) return nullptr;
    t->gameObject()->SetActive(true);
    return t->gameObject()->GetComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
}

// A thin gauge under a round button, and a small count label over it.
widgets::UISprite* Gauge(Transform* parent, float cx, float cy, Color fill) {
    // The arguments are the button's centre in screen units, and the gauge lies 56 below it. The
    // back is 88 by 14 and the fill 84 by 8, which leaves a rim of 2 units at the ends and 3 above
    // and below.
    hud::Sprite(parent, "GaugeBack", "UI/Skin/gauge_bg", cx, cy + 56, 88, 14, true, 4);
    auto* g = hud::Sprite(parent, "Gauge", "UI/Skin/white", cx - 42, cy + 56, 84, 8, false, 5);
    g->type = widgets::UISprite::Type::Filled;
    g->fillDirection = widgets::UISprite::FillDirection::Horizontal;
    g->color = fill;
    g->fillAmount = 0;
    // With the pivot on the left, the x given above is the fill's left edge. For a button at 360
    // the gauge runs from 318 to 402.
    g->pivot = widgets::Pivot::Left;
    return g;
}

// Each control is optional: one that the HUD lacks is skipped and the others are still wired.
// GameRayManager must already exist, or the locker effect is left out.
void BuildRosterControls(GameManager* gm) {
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) return;
    Transform* controls = ui->transform()->Find("RosterControls");
    if (!controls) return;

    // Creation: tap for one hero, hold to keep creating.
    if (auto* b = ShowControl(controls, "CreateHeroButton")) {
        Object* o = b->gameObject();
        // After the rename the button is no longer found as CreateHeroButton, so later lookups
        // must use the new name.
        o->name = "CreateButton";
        auto* press = o->AddComponent<LongPressListener>();
        auto* timer = o->AddComponent<UICreatePlayerTimeChecker>();
        timer->eStatusLocalDataKey = ZuvFramework::StatusLocalDataKey::Data_HeroCreateTime;
        timer->added_second = kCreatePeriod;
        // Hands over the address of the listener's event. Both components sit on the same object,
        // so the pointer stays valid as long as the timer does.
        timer->ui_event_listener = &press->onLongPress;
        timer->uispr_gage = Gauge(o->transform(), 360, 1000, {0.4f, 0.9f, 0.45f, 1});
        timer->lb_count =
            hud::Text(o->transform(), "Count", 360, 944, 110, 30, 22, {1, 0.96f, 0.86f, 1}, true, 6);
        timer->lb_count->multiLine = false;
        b->AddEvent([timer] { timer->OnClickCreatePlayer(); });
        ui->com_UICreatePlayerTimeChecker = timer;
    }
    // Works like the creation timer but without a long press, and under its own storage key, so
    // the two timers do not overwrite each other's saved time.
    if (auto* b = ShowControl(controls, "AutoCombineButton")) {
        auto* combine = b->gameObject()->AddComponent<UIAutoCombine>();
        combine->eStatusLocalDataKey = ZuvFramework::StatusLocalDataKey::Data_AutoCombine;
        combine->added_second = kAutoCombineCooldown;
        combine->spr_gage = Gauge(b->transform(), 200, 1000, {1, 0.75f, 0.25f, 1});
        combine->lb_remain_duration =
            hud::Text(b->transform(), "Remain", 200, 944, 110, 30, 22, {1, 0.96f, 0.86f, 1}, true, 6);
        combine->lb_remain_duration->multiLine = false;
        b->AddEvent([combine] { combine->OnClickAutoCombine(); });
    }
    if (auto* b = ShowControl(controls, "SortButton")) b->AddEvent([ui] { ui->OnClickSortPlayer(); });
    auto* locker = ShowControl(controls, "LockerButton");

    // The storing sparkle plays over the locker button, drawn after the HUD by a camera of its own.
    GameRayManager* ray = GameRayManager::Instance();
    engine::Camera* fieldCam = ray ? ray->cam_object : nullptr;
    if (locker && fieldCam) {
        // Clears this one layer from the field camera's mask. Otherwise the sparkle would also be
        // drawn beneath the HUD, in the world's own pass.
        fieldCam->cullingMask(fieldCam->cullingMask() & ~(1u << C::layer_over_interface));
        Object* camObj = Object::Create("OverInterfaceCamera");
        camObj->transform()->SetPosition(fieldCam->transform()->position());
        auto* cam = camObj->AddComponent<engine::Camera>();
        // Same position and size as the field camera, so a world point appears at the same place
        // on the screen in both.
        cam->orthographicSize(fieldCam->orthographicSize());
        cam->cullingMask(1u << C::layer_over_interface);
        cam->SetEnabled(false);
        camObj->AddComponent<OverInterfaceCamera>()->camera = cam;

        Object* ps = Object::Create("DragToLockerEffect", gm->t_parents_common_object);
        ps->layer = C::layer_over_interface;
        auto* p = ps->AddComponent<engine::ParticleSystem>();
        p->playOnAwake(false);
        p->loop(false);
        p->duration(0.3f);
        p->startLifetime(0.6f);
        p->startSpeed(1.6f);
        p->startSize(0.24f);
        p->burstCount(18);
        p->emissionRate(20);
        p->startColor({0.55f, 0.85f, 1, 1});
        p->sprite(engine::Resources::LoadSprite("Effect/Particle/Star"));
        p->sortingOrder(30);
        // The UI manager starts the effect when it is needed. Its place is worked out once, from
        // the button's UI position to a screen point and from there to a point in the field.
        ui->ps_drag_to_locker = p;
        // The field camera does not move at home: the point under the button's centre holds.
        ps->transform()->SetPosition(ray->WorldPointAt(widgets::UIToScreen(locker->transform()->position())));
    }
}

}  // namespace

// Expects the HUD and the managers to be in place. Without the game manager or the prefab manager
// nothing is built, and the driver commands are not registered.
void BuildField(Transform* game) {
    GameManager* gm = GameManager::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    if (!gm || !prefabs) return;
    engine::Physics::Attach(*engine::World::Current());
    roster::ClearReportedQuests();  // a new scene is a new session for the driver's report list

    // Templates live under one inactive node.
    Object* templates = Object::Create("FieldTemplates");
    Transform* tt = templates->transform();
    prefabs->SetPlayerObject(Template<PlayerObject>("PlayerObject", tt, BuildHero));
    prefabs->SetTranscendenceObjectNormalUI(Template<TranscendenceObjectNormal>(
        "TranscendenceObjectNormal", tt, [](Transform* p) { return BuildMergeEffect(p, false); }));
    prefabs->SetTranscendenceObjectSpecialUI(Template<TranscendenceObjectSpecial>(
        "TranscendenceObjectSpecial", tt, [](Transform* p) { return BuildMergeEffect(p, true); }));
    // A common effect template that is already set is kept, so this one is just a fallback.
    if (!prefabs->com_CommonEffectObjectUI)
        prefabs->SetCommonEffectObjectUI(
            Template<CommonEffectObject>("CommonEffectObject", tt, BuildCommonEffect));

    // Cameras: the field camera leaves dragged heroes to the overlay camera, which draws them on top.
    engine::Camera* fieldCam = nullptr;
    // The search includes inactive objects, so a field camera that is switched off is found too.
    // The loop runs to the end, so with several matches the last one counts.
    for (engine::Camera* c : engine::World::Current()->FindObjectsOfType<engine::Camera>(true))
        if (c->gameObject()->name == "FieldCamera") fieldCam = c;
    Object* overlay = Object::Create("CombineCamera");
    if (fieldCam) {
        fieldCam->cullingMask(fieldCam->cullingMask() & ~(1u << C::layer_combine_drag));
        overlay->transform()->SetPosition(fieldCam->transform()->position());
        auto* oc = overlay->AddComponent<engine::Camera>();
        oc->orthographicSize(fieldCam->orthographicSize());
        // One step above the field camera's depth, so dragged heroes are drawn after the field and
        // appear on top of it.
        oc->depth(fieldCam->depth() + 1);
        oc->cullingMask(1u << C::layer_combine_drag);
    }
    // Starts switched off; GameRayManager receives the object below. Without a field camera it is
    // still created, but carries no camera.
    overlay->SetActive(false);

    // Must come before BuildRosterControls, which fetches this instance and reads its cam_object.
    auto* ray = Object::Create("GameRayManager")->AddComponent<GameRayManager>();
    ray->cam_object = fieldCam;
    ray->cam_combine_object = overlay;

    BuildRosterControls(gm);
    Transform* popups = game ? game->Find("Popups") : nullptr;
    if (!popups)
        for (Transform* t = GameUIManager::Instance() ? GameUIManager::Instance()->transform() : nullptr;
             t && !popups; t = t->parent())
            popups = t->Find("Popups");
    if (popups)
        BuildRosterPopups(popups);
    else
        engine::Log::Error("field: no popups root; the roster popups are missing");
    if (gm->com_TutorialPopup) gm->com_TutorialPopup->world_cam_object = fieldCam;

    // A release over the locker button (or the tutorial's drop area over it) stores the dragged hero.
    ray->is_over_locker = [](engine::Vector2 p) {
        // Everything is looked up at the moment of the release and nothing is captured, so the
        // check does not hold on to objects that may be gone by then.
        auto* ui = GameUIManager::Instance();
        Transform* t = ui ? ui->transform()->Find("RosterControls/LockerButton") : nullptr;
        // With the button hidden the answer is no, and the tutorial's drop area is not considered
        // either.
        if (!t || !t->gameObject()->activeInHierarchy()) return false;
        auto* col = t->gameObject()->GetComponent<widgets::BoxCollider>();
        // The point is in screen coordinates, like the rectangle; a hit on the button itself
        // settles the matter before the tutorial is asked.
        if (col && col->ScreenRectangle().Contains(p)) return true;
        GameManager* g = GameManager::Instance();
        engine::Object* area =
            g && g->com_TutorialPopup ? g->com_TutorialPopup->obj_locker_collider : nullptr;
        // The tutorial's area counts just while it is visible, so it does not widen the drop zone
        // in normal play.
        if (area && area->activeInHierarchy())
            if (auto* c = area->GetComponent<widgets::BoxCollider>(); c && c->ScreenRectangle().Contains(p))
                return true;
        return false;
    };
    RegisterFieldAutomation();
}

}  // namespace Tavrin::scene
