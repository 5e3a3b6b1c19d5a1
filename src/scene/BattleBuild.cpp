// The battlefield: unit, projectile, area and number templates, the spawner layouts and formations
// from assets/, the battle HUD, the dungeon list, the result and exit popups.
#include <cmath>
#include <functional>

#include "battle/BossObject.h"
#include "battle/BulletObject.h"
#include "battle/CharacterObjectBase.h"
#include "battle/ChestObject.h"
#include "battle/DamageTextObject.h"
#include "battle/MonsterObject.h"
#include "battle/MonsterSpawner.h"
#include "battle/NavMover.h"
#include "battle/PhysicsEvent.h"
#include "battle/PlayerObject.h"
#include "battle/RoundObject.h"
#include "battle/UIBattleBuffGage.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Nav.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/SpriteAnimation.h"
#include "roster/GameManager.h"
#include "scene/Battle.h"
#include "scene/HudWidgets.h"
#include "scene/WorldParts.h"
#include "tables/TavrinGameConstants.h"
#include "ui/BattlePopups.h"
#include "ui/BattleTutorialPopup.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/UIBattleGage.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Tween.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

using namespace hud;
using engine::Color;
using engine::Object;
using engine::Transform;
using engine::Vector3;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;
using C = TavrinGameConstants;
using T = StatusGameTextType;

namespace {

constexpr Color kInk{0.25f, 0.17f, 0.1f, 1};
// The battle gauge sits under the floor ribbon.
constexpr float kBattleGageY = 184;
// Round areas draw on their own layer so the field's object taps never find them.
constexpr int kRoundLayer = C::layer_map;

// Builds a hidden template by running the builder once, then hands the same builder over to the
// object. The builder outlives this call, so whatever it captures must be held by value. It must
// also put Tp on the root object, because the lookup at the end asks the root for it.
template <class Tp>
Tp* Template(const std::string& name, Transform* parent, std::function<Object*(Transform*)> build) {
    Object* tmpl = build(parent);
    tmpl->name = name + "Template";
    tmpl->SetActive(false);
    tmpl->SetBuilder(std::move(build));
    return tmpl->GetComponent<Tp>();
}

// The health bar over a unit: a dark back and a fill that shrinks toward the left.
void HealthBar(Object* root, CharacterObjectBase* unit, int layer, const std::string& fill_sprite, float z) {
    Object* gage = Child("HealthGage", root->transform(), layer, {0, 0.02f, z}, {1.6f, 1, 1.2f});
    Renderer(gage, "UI/Skin/gauge_bg", Color::white(), 3);
    Object* fill = Child("Fill", gage->transform(), layer, {0, 0.001f, 0}, {0.84f, 1, 0.6f});
    Renderer(fill, fill_sprite, Color::white(), 4);
    gage->SetActive(false);
    unit->obj_health_gage = gage;
    unit->ui_health_gage = fill->transform();
    // The same 0.84 as the fill's x scale above, kept as the length of a full bar; change both
    // together.
    unit->health_fill_scale = 0.84f;
}

// Range sensor, body collider and walking agent: what every fighting unit carries.
void CombatParts(Object* root, CharacterObjectBase* unit, int range_layer, int body_layer,
                 float body_radius) {
    // The range sensor and the body are separate children because they need separate layers: the
    // collision rules set in BuildBattle work by layer. Both colliders start disabled, as do the
    // agent and the obstacle below, so a freshly built unit takes no part in physics or walking
    // until it is switched on.
    Object* range = Child("Range", root->transform(), range_layer);
    auto* trig = range->AddComponent<engine::SphereCollider>();
    trig->isTrigger = true;
    trig->radius = 0.75f;
    trig->SetEnabled(false);
    auto* sensor = range->AddComponent<PhysicsEventBehaviour>();
    // Contacts arrive at the child objects, so each of the two carries a link back to the unit it
    // belongs to.
    sensor->my_CharacterObjectBase = unit;
    unit->my_trigger_collider = trig;

    Object* body = Child("BodyCollider", root->transform(), body_layer);
    auto* col = body->AddComponent<engine::SphereCollider>();
    col->radius = body_radius;
    col->SetEnabled(false);
    body->AddComponent<PhysicsEventReceiver>()->my_CharacterObjectBase = unit;
    unit->my_bound_collider = col;

    // Walking on the mesh around the others; standing, a small carved hole that walkers go round
    // while still reaching the stander's body with the shortest range.
    auto* agent = root->AddComponent<engine::NavMeshAgent>();
    agent->speed = 1.6f;
    agent->acceleration = 12.f;
    agent->radius = 0.2f;
    agent->updateRotation = false;
    agent->SetEnabled(false);
    auto* obstacle = root->AddComponent<engine::NavMeshObstacle>();
    obstacle->radius = 0.08f;
    obstacle->SetEnabled(false);
    // The mover gets both the agent and the obstacle, since a unit uses the one while walking and
    // the other while standing.
    unit->nav = root->AddComponent<NavMover>();
    unit->nav->agent = agent;
    unit->nav->obstacle = obstacle;
}

// Shared by the plain monster and the boss; M must be a CharacterObjectBase with the two sprite
// animations. The root is scaled by 1000, so sizes below it are written in thousandths: the body
// radius of 0.26 covers 260 units of the parent.
template <class M>
Object* BuildMonsterUnit(Transform* parent, const char* name) {
    Object* root = Object::Create(name, parent);
    root->layer = C::layer_monster;
    root->transform()->SetLocalScale({1000, 1000, 1000});
    auto* m = root->AddComponent<M>();
    m->e_StatusCharacterType = StatusCharacterType::Monster;
    Object* shadow =
        Child("Shadow", root->transform(), C::layer_monster, {0, -0.01f, -0.02f}, {1.7f, 1, 0.75f});
    // Draw orders from back to front: shadow -2, body 0, effect 1, and the health bar's back and
    // fill at 3 and 4. The body and effect start without a picture, as their animations supply
    // one.
    Renderer(shadow, "Effect/Particle/Glow", {0, 0, 0, 0.45f}, -2);
    Object* sprite = Child("Sprite", root->transform(), C::layer_monster);
    Renderer(sprite, "", Color::white(), 0);
    m->com_SpriteAnimation = sprite->AddComponent<SpriteAnimation>();
    Object* fx = Child("Fx", sprite->transform(), C::layer_monster, {0, 0.01f, 0});
    Renderer(fx, "", Color::white(), 1);
    m->com_Fx_SpriteAnimation = fx->AddComponent<SpriteAnimation>();
    HealthBar(root, m, C::layer_monster, "UI/Skin/gauge_fill_red", 0.62f);
    CombatParts(root, m, C::layer_monster_collider, C::layer_monster, 0.26f);
    // Replaces the 1.6 that CombatParts gives to units in general, so it has to come after that
    // call, which also creates nav.
    m->nav->agent->speed = 1.3f;
    return root;
}

Object* BuildMonster(Transform* parent) {
    return BuildMonsterUnit<MonsterObject>(parent, "MonsterObject");
}

// A boss is a monster with a state animator for its clips (BossBuild.cpp).
Object* BuildBoss(Transform* parent) {
    Object* root = BuildMonsterUnit<BossObject>(parent, "BossObject");
    auto* boss = root->GetComponent<BossObject>();
    // A boss's bar is long and sits under its feet, where a tall boss near the top keeps it in view.
    if (boss->obj_health_gage) boss->obj_health_gage->transform()->SetLocalScale({3.6f, 1, 1.6f});
    // Comes last, when the sprites, health bar and combat parts of the monster are already in
    // place for the boss pieces to build on.
    AddBossParts(root, boss);
    return root;
}

Object* BuildBullet(Transform* parent) {
    Object* root = Object::Create("BulletObject", parent);
    root->layer = C::layer_object_ui;
    root->transform()->SetLocalScale({1000, 1000, 1000});
    auto* b = root->AddComponent<BulletObject>();
    // The picture is a child so that it can sit off the root: the root marks the bullet's place on
    // the ground while the picture is drawn a little above it. The template has no collider.
    Object* pic = Child("Picture", root->transform(), C::layer_object_ui, {0, 0.3f, 0.35f}, {2, 2, 2});
    Renderer(pic, "", Color::white(), 8);
    b->com_SpriteAnimation = pic->AddComponent<SpriteAnimation>();
    return root;
}

Object* BuildRound(Transform* parent) {
    Object* root = Object::Create("RoundObject", parent);
    root->layer = kRoundLayer;
    root->transform()->SetLocalScale({1000, 1000, 1000});
    auto* r = root->AddComponent<RoundObject>();
    // The trigger sits on the root and, unlike a unit's range sensor, is left enabled. Its radius
    // of 0.6 under the root's scale of 1000 covers 600 units of the parent. The layer decides what
    // it can meet: BuildBattle turns off contacts with sensors, tap areas and other rounds.
    auto* trig = root->AddComponent<engine::SphereCollider>();
    trig->isTrigger = true;
    trig->radius = 0.6f;
    Object* pic = Child("Picture", root->transform(), kRoundLayer, {0, 0.2f, 0.1f}, {2.2f, 2.2f, 2.2f});
    Renderer(pic, "", Color::white(), 6);
    r->com_SpriteAnimation = pic->AddComponent<SpriteAnimation>();
    return root;
}

Object* BuildDamageText(Transform* parent) {
    Object* root = Object::Create("DamageTextObject", parent);
    // A number is a label rather than a sprite in the field, so the root keeps its own scale
    // instead of the 1000 used for units.
    auto* t = root->AddComponent<DamageTextObject>();
    auto* lb = root->AddComponent<widgets::Label>();
    lb->fontSize = 26;
    lb->bold = true;
    lb->overflow = widgets::Label::Overflow::ResizeFreely;
    lb->multiLine = false;
    lb->outline = true;
    lb->outlineColor = {0.12f, 0.05f, 0.05f, 1};
    lb->depth = 3;
    t->lb_damage = lb;
    return root;
}

// The chest's opening, closed first: the lid rattles twice, lifts, and the open chest shines for a
// moment before its reward bursts out (0.75 s).
const SpriteList& ChestFrames() {
    // Static because BuildChest passes the address of this list to the animation, so it must
    // outlive every chest. It is filled on first use. A picture that fails to load is left out:
    // without picture 5 the list has nine entries instead of ten. If none load, the next call
    // tries again.
    static SpriteList frames;
    if (frames.empty())
        for (int f : {1, 2, 1, 2, 3, 4, 5, 6, 6, 6})
            if (const engine::Sprite* sp =
                    engine::Resources::LoadSprite("Object/Chest/ChestObject_" + std::to_string(f)))
                frames.push_back(sp);
    return frames;
}

// A chest on the battlefield: its picture (drawn under the units), a touch area over its body on the
// objects' layer (the field's tap reaches it when no hero stands on top).
Object* BuildChest(Transform* parent) {
    Object* root = Object::Create("ChestObject", parent);
    root->layer = C::layer_object;
    auto* chest = root->AddComponent<ChestObject>();
    Object* pic = Child("Picture", root->transform(), C::layer_object, {0, 0.005f, 0}, {2.5f, 2.5f, 2.5f});
    Renderer(pic, "Object/Chest/ChestObject_1", Color::white(), -1);
    chest->com_SpriteAnimation = pic->AddComponent<SpriteAnimation>();
    chest->com_SpriteAnimation->SetSprites(StatusDirection::Default, StatusBehaviour::Default,
                                           &ChestFrames());
    auto* touch = root->AddComponent<engine::SphereCollider>();
    touch->isTrigger = true;
    touch->radius = 0.4f;
    touch->center = {0, 0, 0.25f};
    // The message is registered on the same chest whose pointer it captures, so each chest answers
    // only for itself.
    chest->RegisterMessage("OnClick", [chest] { chest->OnClick(); });
    return root;
}

}  // namespace

// The touch-buff gauge over the hero's health bar: the buff's icon on the left, then base, fill and
// frame (the fill's pivot is its left end, so scaling it on x fills from the left). Hidden until a
// buff is dealt; a tap on the hero's touch area fills it.
void AddHeroBuffGage(Object* root, PlayerObject* hero) {
    const int layer = C::layer_player;
    // Right over the health bar and as long, the icon at the left end of both: it reads as this hero's.
    Object* g = Child("BuffGage", root->transform(), layer, {0, 0.03f, 1.13f});
    auto* gage = g->AddComponent<UIBattleBuffGage>();
    // First child: where a tap's burst plays (the tap effects are made for a parent ten times smaller).
    Object* burst = Child("Burst", g->transform(), layer, {-0.3f, 0.05f, -0.06f}, {0.1f, 0.1f, 0.1f});
    hero->m_trBuff = burst->transform();
    // All three bar pieces share one left edge and one length, so the fill lines up with its base
    // and frame at full scale. The length is also stored as fill_full_scale, which has to stay
    // equal to it. Orders 5 to 8 place the gauge over the health bar's 3 and 4.
    const float left = -0.2f, len = 0.84f;
    const Vector3 piece{len, 1, 1};
    gage->ui_buff_bg =
        Renderer(Child("Base", g->transform(), layer, {left, 0.001f, 0}, piece), "", Color::white(), 5);
    gage->ui_buff_fg =
        Renderer(Child("Fill", g->transform(), layer, {left, 0.002f, 0}, piece), "", Color::white(), 6);
    gage->fill_full_scale = len;
    gage->ui_buff_outline =
        Renderer(Child("Frame", g->transform(), layer, {left, 0.003f, 0}, piece), "", Color::white(), 7);
    gage->ui_buff_type =
        Renderer(Child("Icon", g->transform(), layer, {-0.3f, 0.004f, -0.06f}), "", Color::white(), 8);
    auto* tw = g->AddComponent<widgets::TweenScale>();
    tw->ignoreTimeScale = false;
    tw->SetEnabled(false);
    gage->tween_scale = tw;
    // Hero and gauge point at each other. The tap handler below is attached only if the hero's
    // touch area exists by now, so that area has to be built first.
    gage->owner = hero;
    hero->ui_buff_gage = gage;
    g->SetActive(false);
    // The field's taps say "OnClick" to the touch area they hit.
    if (hero->my_click_bound)
        hero->my_click_bound->RegisterMessage("OnClick", [hero] { hero->OnClickBuff(); });
}

// Battle pieces of the hero (the field builds the rest): sensor, body, agent, rebirth clip, buff gauge.
void AddHeroBattleParts(Object* root, PlayerObject* hero) {
    CombatParts(root, hero, C::layer_player_collider, C::layer_player, 0.24f);
    AddHeroBuffGage(root, hero);
    // Remembers the scale the hero has at this moment, so the field must have sized the root
    // before this call. The battle scale equals the 1000 of the monster roots, which puts both
    // sides in the same measure.
    hero->home_local_scale = root->transform()->localScale().x;
    hero->battle_local_scale = 1000.f;
    // The hero's health bar is built elsewhere and found by its path; renaming either object
    // breaks the link, and the previous pointer is then kept.
    if (Transform* fill = root->transform()->Find("HealthGage/Fill")) hero->ui_health_gage = fill;
    if (auto* an = root->GetComponent<engine::Animator>()) {
        // Without a body object the clip has no scale keys, but it still lasts 0.9 s and sends its
        // event, so the end of a rebirth is reported either way.
        Object* body = hero->sprite_parent_object;
        auto& clip = an->AddClip("Rebirth", 0.9f);
        if (body)
            clip.LocalScale(
                body->transform(),
                {{0, {1, 1, 1}}, {0.3f, {0.6f, 1.3f, 1.3f}}, {0.6f, {1.2f, 0.9f, 0.9f}}, {0.9f, {1, 1, 1}}});
        // Placed on the last key, when the body is back at its normal scale of 1. The name must
        // match the message registered on the next line.
        clip.Event(0.9f, "OnAnimEndRebirth");
        an->RegisterMessage("OnAnimEndRebirth", [hero] { hero->OnAnimEndRebirth(); });
        AddHeroBossClips(an, hero);
    }
}

namespace {

// The match is exact, including case; "A", an empty string and any unknown word all give type A.
MonsterType TypeOf(const std::string& s) {
    if (s == "B") return MonsterType::B;
    if (s == "C") return MonsterType::C;
    if (s == "Boss") return MonsterType::Boss;
    return MonsterType::A;
}

// One spawner template per layout file, in id order.
void BuildSpawners(Transform* templates, GamePrefabManager* prefabs) {
    // The files must be numbered from 0 without gaps. The first missing number ends the search, so
    // with files 0, 1 and 3 only the first two are used. A file that does not hold a JSON object
    // ends it as well.
    for (int id = 0;; ++id) {
        const std::string path = "_Data/Json/Spawners/MonsterSpawner" + std::to_string(id);
        if (!engine::Resources::LoadText(path)) break;
        auto doc = engine::Json::LoadResource(path);
        if (!doc || !doc->is_object()) break;
        // A copy, which the lambda below copies again: the builder stays with the template after
        // this pass of the loop and its parsed document are gone.
        const engine::Json::Value layout = *doc;
        auto build = [layout, id](Transform* parent) {
            Object* o = Object::Create("MonsterSpawner" + std::to_string(id), parent);
            auto* sp = o->AddComponent<MonsterSpawner>();
            const auto pts = layout.find("points");
            int n = 0;
            if (pts != layout.end() && pts->is_array())
                for (const auto& p : *pts) {
                    // A point without a type counts as a normal "A" monster. The text is kept
                    // because it also chooses the component class below.
                    const std::string type = engine::Json::GetString(p, "type", "A");
                    Object* po = Object::Create("SpawnPoint" + std::to_string(n++), o->transform());
                    po->transform()->SetLocalPosition(
                        {engine::Json::GetFloat(p, "x"), 0, engine::Json::GetFloat(p, "z")});
                    MonsterSpawnPoint* point = type == "Boss" ? po->AddComponent<BossSpawnPoint>()
                                                              : po->AddComponent<MonsterSpawnPoint>();
                    point->e_MonsterType = TypeOf(type);
                    // Only the first boss point of a layout is remembered by the spawner; further
                    // ones remain ordinary children. The cast holds because the same test on type
                    // created a BossSpawnPoint just above.
                    if (type == "Boss" && !sp->boss_MonsterSpawnPoint)
                        sp->boss_MonsterSpawnPoint = static_cast<BossSpawnPoint*>(point);
                }
            return o;
        };
        // The file number is also the slot, so spawner 4 comes from the file ending in 4.
        prefabs->SetMonsterSpawner(
            static_cast<size_t>(id),
            Template<MonsterSpawner>("MonsterSpawner" + std::to_string(id), templates, build));
    }
}

// Turns one list of the formations file into empty marker objects. The order in the file is the
// order in arr_t_formation, so moving an entry changes which place has which index. A missing key
// or one that is not a list gives a formation with no places, not null.
PlayerFormation* BuildFormation(const engine::Json::Value& doc, const char* key, Transform* parent) {
    Object* o = Object::Create(std::string(key) == "bottom" ? "BottomFormation" : "CenterFormation", parent);
    auto* f = o->AddComponent<PlayerFormation>();
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return f;
    int n = 0;
    for (const auto& p : *it) {
        Object* node = Object::Create("Place" + std::to_string(n++), o->transform());
        node->transform()->SetLocalPosition(
            {engine::Json::GetFloat(p, "x"), 0, engine::Json::GetFloat(p, "z")});
        f->arr_t_formation.push_back(node->transform());
    }
    return f;
}

// Aiming points of boss behaviour: the four corners of the fight for rushes, a grid for ground hits.
void BuildAimingPoints(GameManager* gm, Transform* parent) {
    Object* rush = Object::Create("RushPoint", parent);
    auto* rp = rush->AddComponent<RushPoint>();
    // Field units are thousandths, so 3200 stands for 3.2 and 3600 for 3.6. That keeps the corners
    // inside the walkable rectangle of 4.6 by 5.6 to each side that BuildBattle lays down.
    const float corners[4][2] = {{-3200, 3600}, {3200, 3600}, {-3200, -1200}, {3200, -1200}};
    for (auto& c : corners) {
        Object* n = Object::Create("Point", rush->transform());
        n->transform()->SetLocalPosition({c[0], 0, c[1]});
        rp->list_t_rush_point.push_back(n->transform());
    }
    gm->com_RushPoint = rp;
    Object* ground = Object::Create("GroundSkillPoint", parent);
    auto* gp = ground->AddComponent<GroundSkillPoint>();
    // Five columns by four rows make 20 points. x runs from -2800 to 2800 in steps of 1400, and z
    // from -3400 to 500 in steps of 1300, since -2 * 1300 - 800 is -3400. The grid therefore leans
    // toward the lower part of the field.
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 1; ++z) {
            Object* n = Object::Create("Point", ground->transform());
            n->transform()->SetLocalPosition({x * 1400.f, 0, z * 1300.f - 800.f});
            gp->list_t_ground_skill_point.push_back(n->transform());
        }
    gm->com_GroundSkillPoint = gp;
}

// Common frame of the dungeon list and the exit question. Screen y grows downward, so cy - h / 2
// is the top edge: with cy 660 and h 900 it is 210, and the ribbon's centre lies at 220, across
// that edge. The returned transform is the parent for the popup's own parts.
Transform* Window(Object* popup, float cy, float h, T title) {
    Blocker(popup->transform());
    Object* win = ObjAt("Window", popup->transform(), 360, cy);
    Transform* w = win->transform();
    Sprite(w, "Back", "UI/Skin/popup_bg", 360, cy, 640, h, true, 0);
    Sprite(w, "Ribbon", "UI/Skin/ribbon", 360, cy - h / 2 + 10, 420, 68, true, 1);
    auto* lb = Text(w, "Title", 360, cy - h / 2 + 8, 380, 46, 30, Color::white(), true, 2);
    lb->multiLine = false;
    BindText(lb, title);
    return w;
}

Object* BuildDungeonRow(Transform* parent) {
    Object* row = Object::Create("UIDungeonPanel", parent);
    // Built around screen point (360, 640) so the parts sit on the row wherever the grid puts it.
    row->transform()->SetPosition(widgets::ScreenToUI({360, 640}));
    // BuildDungeonPopup asks the finished row for this component when it registers the template,
    // so it has to be on the root.
    row->AddComponent<ZuvFramework::PrefabComponent>();
    auto* p = row->AddComponent<UIDungeonPanel>();
    // Laid out around the row's own origin (the grid places it).
    Sprite(row->transform(), "Back", "UI/Skin/panel_light", 360, 640, 580, 118, true, 1);
    p->uispr_enterable =
        Sprite(row->transform(), "State", "UI/Dungeon/ui_dungeon_enterable", 122, 640, 64, 64, false, 2);
    // Makes an empty picture slot; the panel gets the two pointers and the sprite is set later.
    auto pic = [&](const char* name, float x) {
        Object* o = ObjAt(name, row->transform(), x, 636);
        auto* s = o->AddComponent<widgets::UI2DSprite>();
        s->SetSize(84, 84);
        s->depth = 3;
        return s;
    };
    p->ui2ds_monster_0 = pic("Monster0", 200);
    p->ui2ds_monster_1 = pic("Monster1", 270);
    p->lb_floor = Text(row->transform(), "Floor", 420, 618, 200, 40, 28, kInk, false, 3);
    p->lb_floor->multiLine = false;
    p->lb_atk = Text(row->transform(), "Attack", 420, 660, 200, 32, 22, {0.55f, 0.2f, 0.12f, 1}, false, 3);
    p->lb_atk->multiLine = false;
    auto* enter = Button(row->transform(), "EnterButton", 580, 640, 120, 76, "UI/Skin/button_green",
                         "UI/Icon/Sword", 44, 3);
    enter->AddEvent([p] { p->OnClickEnter(); });
    // Lies exactly over the enter button and is drawn at 5 against the button's 3, so showing it
    // covers the sword. It starts hidden.
    Object* lock = ObjAt("Lock", row->transform(), 580, 640);
    Sprite(lock->transform(), "Icon", "UI/Icon/Lock", 580, 640, 48, 48, false, 5);
    lock->SetActive(false);
    p->obj_lock = lock;
    return row;
}

void BuildDungeonPopup(Transform* root, PopupManager* pm, GamePrefabManager* prefabs) {
    Object* o = Obj("DungeonPopup", root, false);
    AddPanel(o, 58);
    auto* popup = o->AddComponent<DungeonPopup>();
    Transform* w = Window(o, 660, 900, T::DUNGEON_STAGE);
    Object* view = ObjAt("View", w, 360, 690);
    // The list has its own panel, one depth above the popup's 58, so that clipping cuts the rows
    // and not the window. Centred on 690 and 780 high, the visible part runs from 300 to 1080.
    auto* panel = AddPanel(view, 59);
    panel->clipping = true;
    panel->clipSize = {600, 780};
    auto* sv = view->AddComponent<widgets::ScrollView>();
    sv->movement = widgets::ScrollView::Movement::Vertical;
    // The touch area is given the clip's size by hand, so a drag also works in the gaps between
    // rows and below a short list.
    view->AddComponent<widgets::BoxCollider>()->useWidgetRect = false;
    view->GetComponent<widgets::BoxCollider>()->size = {600, 780};
    view->AddComponent<widgets::DragScrollView>()->scrollView = sv;
    // The first row's centre half a cell below the clip's top edge, so it shows whole.
    Object* grid = ObjAt("Grid", view->transform(), 360, 690 - 390 + 126 / 2 + 4);
    auto* g = grid->AddComponent<widgets::Grid>();
    g->arrangement = widgets::Grid::Arrangement::Vertical;
    // Rows are 118 high in cells of 126, which leaves 8 between them. The grid's start above
    // depends on this height: 690 - 390 + 63 + 4 is 367, so the first row spans 308 to 426, just
    // under the clip's edge at 300. Change the height in both places.
    g->cellHeight = 126;
    g->pivot = widgets::Pivot::Top;
    sv->content = grid->transform();
    popup->grid_panel = g;
    auto* close = Button(w, "CloseButton", 650, 228, 64, 64, "UI/Skin/round_button", "UI/Icon/Close", 40, 3);
    close->AddEvent([popup] { popup->ClosePopup(); });
    close->status_sfx_key = SoundType::ButtonCancel;
    pm->SetPopup(StatusPopup::DungeonInfoPopup, popup);

    // Follows the same steps as Template: name it, hide it, hand over the builder. The template
    // sits under the popup itself and not among the battle templates.
    Object* tmpl = BuildDungeonRow(o->transform());
    tmpl->name = "UIDungeonPanelTemplate";
    tmpl->SetActive(false);
    tmpl->SetBuilder(BuildDungeonRow);
    prefabs->SetUIDungeonPanel(tmpl->GetComponent<ZuvFramework::PrefabComponent>());
}

// Adds a scale and a fade that share one delay. Both start disabled, and only the scale is
// returned, so code that starts the effect has to find the fade on the same object. The fade ends
// 0.05 s before the scale, so the banner is solid when it settles.
widgets::TweenScale* Pop(Object* o, float delay) {
    auto* s = o->AddComponent<widgets::TweenScale>();
    s->from = {1.8f, 1.8f, 1};
    s->to = {1, 1, 1};
    s->duration = 0.35f;
    s->delay = delay;
    s->ease = widgets::Tweener::Ease::Overshoot;
    s->SetEnabled(false);
    auto* a = o->AddComponent<widgets::TweenAlpha>();
    a->from = 0;
    a->to = 1;
    a->duration = 0.3f;
    a->delay = delay;
    a->SetEnabled(false);
    return s;
}

void BuildResultPopup(Transform* root, PopupManager* pm) {
    Object* o = Obj("GameResultPopup", root, false);
    AddPanel(o, 64);
    auto* popup = o->AddComponent<GameResultPopup>();
    Blocker(o->transform(), 0.7f);
    Object* win = ObjAt("Window", o->transform(), 360, 700);
    Transform* w = win->transform();
    Sprite(w, "Back", "UI/Skin/popup_bg", 360, 720, 600, 640, true, 0);
    // Banners over the window's top edge.
    Object* clear = ObjAt("Clear", w, 360, 410);
    // The banners get a panel of their own at 66, above the window's 64. Both lie on the same
    // spot, so only one of them should be visible at a time.
    AddPanel(clear, 66);
    Sprite(clear->transform(), "Banner", "UI/Result/Tavrin_GameResult_Clear01", 360, 410, 520, 170, false, 0);
    popup->obj_clear = clear;
    popup->arr_twsca_clear.push_back(Pop(clear, 0));
    Object* failed = ObjAt("Failed", w, 360, 410);
    AddPanel(failed, 66);
    Sprite(failed->transform(), "Banner", "UI/Result/Tavrin_GameResult_Failed01", 360, 410, 520, 170, false,
           0);
    popup->obj_failed = failed;
    popup->arr_twsca_failed.push_back(Pop(failed, 0));
    // The position in this table is the index in arr_lb_result: floor, gold, mana stone, cash,
    // time. Reordering the rows changes which value lands in which label.
    struct Line {
        const char* name;
        const char* icon;
        T caption;
    };
    const Line lines[5] = {{"Floor", "UI/Icon/Dungeon", T::FLOOR},
                           {"Gold", "UI/Icon/Gold", T::GOLD},
                           {"ManaStone", "UI/Icon/ManaStone", T::MANA_STONE},
                           {"Cash", "UI/Icon/Jewel", T::CASH},
                           {"Time", "UI/Icon/Timer", T::FLOOR}};
    for (int i = 0; i < 5; ++i) {
        // Rows are 76 apart, which puts them at 540, 616, 692, 768 and 844.
        const float y = 540 + 76.f * i;
        Sprite(w, std::string(lines[i].name) + "Row", "UI/Skin/panel_light", 360, y, 480, 64, true, 1)
            ->color = {1, 1, 1, 0.55f};
        Sprite(w, std::string(lines[i].name) + "Icon", lines[i].icon, 170, y, 48, 48, false, 2);
        // The time row shows just its icon and value. The caption in its table entry only fills
        // the field and is not displayed.
        if (i != 4) {
            auto* cap = Text(w, std::string(lines[i].name) + "Caption", 290, y, 180, 40, 26, kInk, false, 2);
            cap->multiLine = false;
            BindText(cap, lines[i].caption);
        }
        auto* v = Text(w, std::string(lines[i].name) + "Value", 500, y, 220, 44, 32, {0.35f, 0.2f, 0.05f, 1},
                       false, 3);
        v->multiLine = false;
        popup->arr_lb_result[static_cast<size_t>(i)] = v;
    }
    // Where the flying rewards start: the gold, jewel and mana stone rows.
    popup->arr_t_icon_position[0] = ObjAt("GoldIconPosition", w, 170, 616)->transform();
    // The order here is gold, cash, mana stone, unlike the rows, where mana stone comes before
    // cash; hence 768 before 692. The heights repeat the row positions computed above and must
    // move with them.
    popup->arr_t_icon_position[1] = ObjAt("CashIconPosition", w, 170, 768)->transform();
    popup->arr_t_icon_position[2] = ObjAt("ManaStoneIconPosition", w, 170, 692)->transform();
    popup->lb_exit = Text(w, "ExitText", 360, 930, 520, 36, 24, kInk, false, 2);
    popup->lb_exit->multiLine = false;
    auto* exit = Button(w, "ExitButton", 360, 990, 260, 80, "UI/Skin/button_yellow", "", 0, 2);
    Caption(exit, T::CONFIRM, 220, 44, 0, 30);
    exit->AddEvent([popup] { popup->OnClickExitButton(); });
    pm->SetPopup(StatusPopup::GameResultPopup, popup);
}

// Asks before a battle is left. Both answers go to the popup's own handlers, and the two buttons
// differ in sound as well as colour. At 220 wide and centred on 240 and 480, they leave a gap of
// 20.
void BuildBattleExitPopup(Transform* root, PopupManager* pm) {
    Object* o = Obj("BattleExitPopup", root, false);
    AddPanel(o, 62);
    auto* popup = o->AddComponent<BattleExitPopup>();
    Transform* w = Window(o, 640, 420, T::CONFIRM_BATTLE_EXIT);
    BindText(Text(w, "Question", 360, 600, 540, 130, 28, kInk, false, 2), T::ASK_BATTLE_EXIT);
    auto* yes = Button(w, "YesButton", 240, 745, 220, 84, "UI/Skin/button_red");
    Caption(yes, T::DO_BATTLE_EXIT_YES, 190, 44, 0, 30);
    yes->AddEvent([popup] { popup->OnClickConfirmYes(); });
    yes->status_sfx_key = SoundType::ButtonConfirm;
    auto* no = Button(w, "NoButton", 480, 745, 220, 84, "UI/Skin/button_green");
    Caption(no, T::DO_BATTLE_EXIT_NO, 190, 44, 0, 30);
    no->AddEvent([popup] { popup->OnClickConfirmNo(); });
    no->status_sfx_key = SoundType::ButtonCancel;
    pm->SetPopup(StatusPopup::BattleExitPopup, popup);
}

// The battle HUD's gauge under the floor ribbon: a frame and a gold fill that the buff taps raise.
void BuildBattleGage(GameUIManager* ui) {
    Object* o = ObjAt("BattleGage", ui->obj_battle->transform(), 360, kBattleGageY);
    Transform* t = o->transform();
    Sprite(t, "Back", "UI/Skin/gauge_bg", 360, kBattleGageY, 236, 26, true, 1);
    auto* fill = Sprite(t, "Fill", "UI/Skin/gauge_fill_yellow", 360, kBattleGageY, 224, 16, false, 2);
    // A filled sprite shows only the part given by fillAmount, so the gauge grows without being
    // resized. It starts empty. The fill is 12 narrower and 10 lower than its back, which leaves a
    // rim of 6 at the ends and 5 above and below.
    fill->type = widgets::UISprite::Type::Filled;
    fill->fillDirection = widgets::UISprite::FillDirection::Horizontal;
    fill->fillAmount = 0;
    Sprite(t, "Icon", "UI/Icon/Sword", 232, kBattleGageY, 40, 40, false, 3);
    auto* g = o->AddComponent<UIBattleGage>();
    g->ui_gage = fill;
    ui->com_UIBattleGage = g;
}

// The battle tutorial: a see-through blocker under the HUD's top controls (field taps pass, the exit
// button stays reachable), the lesson's box in the middle of the field, and an arrow that points at the
// hero carrying the buff.
void BuildBattleTutorialPopup(Transform* root, GameManager* gm) {
    Object* o = Obj("BattleTutorialPopup", root, false);
    AddPanel(o, 45);
    auto* popup = o->AddComponent<BattleTutorialPopup>();
    // Covers y from 240 to 1280, since it is 1040 high around 760. The exit button ends at 182 and
    // stays free. The rectangle is fully transparent and works only through the collider and the
    // tag that follow.
    auto* block = Rect(o->transform(), "Block", 360, 760, 720, 1040, {0, 0, 0, 0}, -10);
    block->gameObject()->AddComponent<widgets::BoxCollider>();
    block->gameObject()->tag = "FieldPassThrough";
    popup->obj_block = block->gameObject();

    constexpr float cy = 600;
    Object* box = ObjAt("TextBox", o->transform(), 360, cy);
    AddPanel(box, 46);
    Transform* b = box->transform();
    Sprite(b, "Back", "UI/Skin/tooltip", 360, cy, 660, 272, true, 0)->color = {0.1f, 0.08f, 0.16f, 0.88f};
    const Color light{1, 0.96f, 0.86f, 1};
    popup->lb_text_notify_0 = Text(b, "Notify0", 360, cy - 84, 620, 84, 28, light, true, 1);
    BindText(popup->lb_text_notify_0, T::BATTLE_TUTORIAL_NOTIFY_0);
    popup->lb_text_notify_1 = Text(b, "Notify1", 360, cy - 18, 620, 44, 26, {1, 0.86f, 0.3f, 1}, true, 1);
    popup->lb_text_notify_1->multiLine = false;
    BindText(popup->lb_text_notify_1, T::BATTLE_TUTORIAL_NOTIFY_1);
    // The last member points at the popup's own label pointer, so the loop below can store each
    // new label in the right place without a branch for each row.
    struct Line {
        const char* name;
        const char* icon;
        T text;
        widgets::Label** field;
    };
    const Line lines[3] = {
        {"BuffAttack", "UI/Buff/Tavrin_Touchicon_Attack_icon01", T::BATTLE_TUTORIAL_BUFF_ATTACK,
         &popup->lb_text_buff_attack},
        {"BuffShield", "UI/Buff/Tavrin_Touchicon_Defence_icon01", T::BATTLE_TUTORIAL_BUFF_SHIELD,
         &popup->lb_text_buff_shield},
        {"BuffAttackSpeed", "UI/Buff/Tavrin_Touchicon_AttackSpeed_icon01",
         T::BATTLE_TUTORIAL_BUFF_ATTACK_SPEED, &popup->lb_text_buff_attack_speed},
    };
    for (int i = 0; i < 3; ++i) {
        // The three lines stand at 628, 664 and 700. The box is 272 high around 600 and ends at
        // 736, so one more line at 736 would hang over its edge.
        const float y = cy + 28 + 36.f * i;
        Sprite(b, std::string(lines[i].name) + "Icon", lines[i].icon, 110, y, 34, 34, false, 1);
        auto* lb = Text(b, lines[i].name, 390, y, 520, 36, 22, light, false, 1);
        lb->multiLine = false;
        lb->alignment = widgets::Label::Alignment::Left;
        BindText(lb, lines[i].text);
        *lines[i].field = lb;
    }

    // The pointer: an arrow whose tip rests beside the hero's body, tapping toward it.
    Object* click = Pointer(o->transform(), "ClickPointer", widgets::Tweener::Style::PingPong, 0.3f);
    // The search is asked to include inactive objects, as the popup is not on show while it is
    // being built. The tween then swings 14 units along x from its rest position.
    auto* tw = click->GetComponentInChildren<widgets::TweenPosition>(true);
    tw->from = {0, 0, 0};
    tw->to = {14, 0, 0};
    popup->obj_click = click;
    popup->maker_local_offset = {16, 32, 0};
    // Copies the camera as it is now, so BuildBattle has to choose the field camera before it
    // builds this popup.
    popup->world_cam_object = DamageTextObject::s_camera.get();
    // Handed to the game manager directly and not registered with the popup manager as the other
    // three popups are.
    gm->com_battle_tutorialPopup = popup;
}

// Looks under the game screen first, then climbs from the UI manager through its parents and takes
// the first "Popups" child on the way. Returns null if neither search finds one, including when
// both starting points are null.
Transform* FindPopupsRoot(Transform* game) {
    Transform* popups = game ? game->Find("Popups") : nullptr;
    for (Transform* t = GameUIManager::Instance() ? GameUIManager::Instance()->transform() : nullptr;
         t && !popups; t = t->parent())
        popups = t->Find("Popups");
    return popups;
}

}  // namespace

// Assembles the battle in an order later steps rely on: collision rules, templates, field points,
// camera, HUD, popups, commands. The game and prefab managers are required, and without either
// nothing is built. The UI and popup managers are optional; their parts are left out when they are
// missing.
void BuildBattle(Transform* game) {
    GameManager* gm = GameManager::Instance();
    auto* prefabs = GamePrefabManager::Instance();
    GameUIManager* ui = GameUIManager::Instance();
    PopupManager* pm = PopupManager::Instance();
    if (!gm || !prefabs) return;

    // Only sensors and area triggers meet bodies; triggers do not meet each other, nor the taps.
    using P = engine::Physics;
    // Switches off contacts for all pairs among these four layers, a layer with itself included.
    // What remains are contacts with other layers, such as a hero's sensor meeting a body on the
    // monster layer. Most pairs come up twice in the two loops, once in each order, which changes
    // nothing.
    for (int a :
         {C::layer_player_collider, C::layer_monster_collider, kRoundLayer, C::layer_player_click_collider})
        for (int b : {C::layer_player_collider, C::layer_monster_collider, kRoundLayer,
                      C::layer_player_click_collider})
            P::IgnoreLayerCollision(a, b);

    // One parent for the battle templates; they are inactive one by one, so the parent itself can
    // stay active.
    Object* templates = Object::Create("BattleTemplates");
    Transform* tt = templates->transform();
    prefabs->SetMonsterObject(Template<MonsterObject>("MonsterObject", tt, BuildMonster));
    prefabs->SetBossObject(Template<BossObject>("BossObject", tt, BuildBoss));
    BuildBossAITemplates(tt, prefabs);
    prefabs->SetBulletObject(Template<BulletObject>("BulletObject", tt, BuildBullet));
    prefabs->SetRoundObject(Template<RoundObject>("RoundObject", tt, BuildRound));
    prefabs->SetDamageTextObjectUI(Template<DamageTextObject>("DamageTextObject", tt, BuildDamageText));
    prefabs->SetChestObject(Template<ChestObject>("ChestObject", tt, BuildChest));
    BuildSpawners(tt, prefabs);

    // Formations and aiming points live on the battlefield, in its thousandths.
    Transform* field = gm->t_parents_battle_player_object;
    // If the file is missing or is not an object, the two formation pointers keep their earlier
    // values and the build goes on after the error.
    if (auto doc = engine::Json::LoadResource("_Data/Json/Formations"); doc && doc->is_object()) {
        gm->bottom_PlayerFormation = BuildFormation(*doc, "bottom", field);
        gm->center_PlayerFormation = BuildFormation(*doc, "center", field);
    } else {
        engine::Log::Error("battle: no formations; heroes keep their places");
    }
    BuildAimingPoints(gm, field);
    // The walkable ground of every battlefield: the whole screen's width, the fight's height.
    engine::NavMesh::BuildRect(*engine::World::Current(), -4.6f, -5.6f, 4.6f, 5.6f);

    // The camera shakes for heavy hits; the floating numbers follow the same camera.
    for (engine::Camera* c : engine::World::Current()->FindObjectsOfType<engine::Camera>(true))
        if (c->gameObject()->name == "FieldCamera") {
            c->gameObject()->AddComponent<CameraShaking>();
            // Shared by all floating numbers and read again by the tutorial popup further down, so
            // this loop has to run before the popups are built.
            DamageTextObject::s_camera = c;
        }
    // Starts the battle with an empty list, so numbers from an earlier build are not reported as
    // new.
    DamageTextObject::Recent().clear();

    // ---- HUD: floating numbers under the battle layer's controls, the exit button ----
    if (ui) {
        // The numbers get their own panel at depth 14 and are attached to the UI and not to the
        // field, which is why they have to follow the camera.
        Object* numbers = Obj("FloatingTexts", ui->transform());
        AddPanel(numbers, 14);
        gm->t_parents_damage_text = numbers->transform();
        // The exit button, the gauge and the chat bubble all hang under the battle layer, so they
        // are skipped together when it does not exist. BuildBattleGage relies on this check and
        // uses the layer without testing it.
        if (ui->obj_battle) {
            auto* exit = Button(ui->obj_battle->transform(), "BattleExitButton", 660, 140, 84, 84,
                                "UI/Skin/round_button", "UI/Icon/Back", 48, 2);
            exit->AddEvent([ui] { ui->OnClickExitToHome(); });
            BuildBattleGage(ui);
            Object* bubble = ObjAt("ChatBubble", ui->obj_battle->transform(), 360, 320);
            Sprite(bubble->transform(), "Back", "UI/Skin/bubble", 360, 320, 420, 110, true, 4);
            auto* cb = bubble->AddComponent<ChatBubbleObject>();
            cb->lb_text = Text(bubble->transform(), "Text", 360, 312, 380, 80, 24, kInk, false, 5);
            bubble->SetActive(false);
            gm->com_ChatBubbleObject = cb;
        }
        // The dungeon button belongs to the roster controls and is shown here, once there is a
        // battle to enter. If the path is not found, nothing happens.
        if (Transform* d = ui->transform()->Find("RosterControls/DungeonButton"))
            d->gameObject()->SetActive(true);
    }

    // Needs both the root and the popup manager, so the error below is also logged when only the
    // manager is missing. The field and the HUD stay as built.
    if (Transform* popups = FindPopupsRoot(game); popups && pm) {
        BuildDungeonPopup(popups, pm, prefabs);
        BuildResultPopup(popups, pm);
        BuildBattleExitPopup(popups, pm);
        BuildBattleTutorialPopup(popups, gm);
    } else {
        engine::Log::Error("battle: no popups root; the dungeon list and the result are missing");
    }
    // Registered last and regardless of the popups, so the driver's commands exist even when that
    // part was left out.
    RegisterBattleAutomation();
    RegisterBossAutomation();
}

}  // namespace Tavrin::scene
