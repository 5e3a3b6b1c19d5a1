// Bosses on the battlefield: the clips of the boss template's state animator, the two clips bosses
// play on heroes, and the behaviour template of each raid, read from its file under assets/.
#include <string>

#include <nlohmann/json.hpp>
#include "battle/BossAIBase.h"
#include "battle/BossObject.h"
#include "battle/PlayerObject.h"
#include "engine/Animator.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "presentation/GamePrefabManager.h"
#include "scene/Battle.h"
#include "scene/WorldParts.h"
#include "tables/AIData.h"

namespace Tavrin::scene {

using engine::Color;
using engine::Object;
using engine::Transform;

namespace {
// Raid ids are looked for up to here; the raid table has sixteen.
constexpr int kMaxRaidId = 64;

std::function<void(Color)> Tint(SpriteAnimation* anim) {
    return [anim](Color c) {
        if (engine::SpriteRenderer* r = anim ? anim->Spren_this() : nullptr) r->color(c);
    };
}
}  // namespace

void AddBossParts(Object* root, BossObject* boss) {
    auto* an = root->AddComponent<engine::Animator>();
    const auto tint = Tint(boss->com_SpriteAnimation);
    const Color w = Color::white();
    // "Change": the body glows violet, turns into the new look at its height, and settles.
    an->AddClip("Change", 0.8f)
        .Color(tint, {{0, w}, {0.35f, {0.75f, 0.35f, 1, 1}}, {0.45f, {1.6f, 1.4f, 1.8f, 1}}, {0.8f, w}})
        .Event(0.4f, "OnAnimChangeToMonster")
        .Event(0.8f, "OnAnimChangeComplete");
    // "Rebirth": from a dark husk back to full colour, then the fight resumes.
    an->AddClip("Rebirth", 1.2f)
        .Color(tint, {{0, {0.15f, 0.1f, 0.1f, 0.6f}}, {0.6f, {1, 0.6f, 0.5f, 1}}, {1.2f, w}})
        .Event(1.2f, "OnAnimEndRebirth");
    // "Teleport": fades out, is moved at the darkest moment, fades back in.
    an->AddClip("Teleport", 0.6f)
        .Color(tint, {{0, w}, {0.3f, {1, 1, 1, 0}}, {0.6f, w}})
        .Event(0.3f, "OnAnimTeleport");
    // Immunity looks: half seen while magic cannot hurt it, whole again for the other half.
    an->AddClip("HalfAlpha", 0.3f).Color(tint, {{0, w}, {0.3f, {0.8f, 0.9f, 1, 0.5f}}});
    an->AddClip("Idle", 0.3f)
        .Color(tint, {{0, {0.8f, 0.9f, 1, 0.5f}}, {0.3f, w}})
        .Event(0.3f, "OnAnimStartIdle");
    an->RegisterMessage("OnAnimChangeToMonster", [boss] { boss->OnAnimChangeToMonster(); });
    an->RegisterMessage("OnAnimChangeComplete", [boss] { boss->OnAnimChangeComplete(); });
    an->RegisterMessage("OnAnimEndRebirth", [boss] { boss->OnAnimEndRebirth(); });
    an->RegisterMessage("OnAnimTeleport", [boss] { boss->OnAnimTeleport(); });
    an->RegisterMessage("OnAnimStartIdle", [boss] { boss->OnAnimStartIdle(); });
}

void AddHeroBossClips(engine::Animator* an, PlayerObject* hero) {
    Object* body = hero->sprite_parent_object;
    const auto tint = Tint(hero->com_SpriteAnimation);
    const Color w = Color::white();
    // "Dead": struck down by the boss — a red flash and a fall, then the blow lands.
    auto& dead = an->AddClip("Dead", 0.5f);
    dead.Color(tint, {{0, w}, {0.15f, {1, 0.2f, 0.2f, 1}}, {0.5f, {0.4f, 0.1f, 0.1f, 1}}});
    if (body) dead.LocalScale(body->transform(), {{0, {1, 1, 1}}, {0.5f, {1.2f, 1, 0.4f}}});
    dead.Event(0.5f, "OnAnimBossKill");
    an->RegisterMessage("OnAnimBossKill", [hero] {
        if (Object* b = hero->sprite_parent_object) b->transform()->SetLocalScale({1, 1, 1});
        if (engine::SpriteRenderer* r =
                hero->com_SpriteAnimation ? hero->com_SpriteAnimation->Spren_this() : nullptr)
            r->color(Color::white());
        hero->SetHealthMaxRate(
            DamageInfo(nullptr, StatusAttackType::None, StatusDamageType::Physical, 0, false, 1), 1);
    });
    // "Change_Normal": the hero wobbles and goes green before the slime look takes over.
    auto& change = an->AddClip("Change_Normal", 0.5f);
    change.Color(tint, {{0, w}, {0.4f, {0.5f, 1, 0.5f, 1}}, {0.5f, w}});
    if (body)
        change.LocalScale(
            body->transform(),
            {{0, {1, 1, 1}}, {0.2f, {1.3f, 1, 0.7f}}, {0.4f, {0.8f, 1, 1.2f}}, {0.5f, {1, 1, 1}}});
}

void BuildBossAITemplates(Transform* templates, GamePrefabManager* prefabs) {
    for (int id = 1; id <= kMaxRaidId; ++id) {
        const std::string path = "_Data/Json/BossAI/BossAI_" + std::to_string(id);
        if (!engine::Resources::LoadText(path)) continue;
        auto doc = engine::Json::LoadResource(path);
        if (!doc || !doc->is_object()) {
            engine::Log::Error("raid {}: {} is not a behaviour object; the boss fights without one", id,
                               path);
            continue;
        }
        std::string error;
        std::vector<AIData> records =
            AIData::ListFromJson(nlohmann::json::parse(engine::Json::Write(*doc)), &error);
        if (!error.empty()) engine::Log::Error("raid {}: {}", id, error);
        // The intro of some raids shows the behaviour's first child; a file may describe it.
        engine::Json::Value child =
            doc->contains("first_child") ? (*doc)["first_child"] : engine::Json::Value();
        const int index = id - 1;
        auto build = [records, child, index](Transform* parent) {
            Object* o = Object::Create("BossAIBase" + std::to_string(index), parent);
            o->layer = parent ? parent->gameObject()->layer : 0;
            o->AddComponent<BossAIBase>()->list_AIData = records;
            if (child.is_object()) {
                Object* c =
                    Object::Create(engine::Json::GetString(child, "name", "FirstChild"), o->transform());
                c->layer = o->layer;
                // An aura: a soft glow in the look's colour, wide behind the boss.
                float sx = 24, sz = 16;
                if (auto s = child.find("scale"); s != child.end() && s->is_array() && s->size() == 2) {
                    sx = (*s)[0].get<float>();
                    sz = (*s)[1].get<float>();
                }
                // On the ground at the boss's feet (the behaviour object stands half a unit above them).
                c->transform()->SetLocalPosition({0, -0.004f, -0.5f});
                c->transform()->SetLocalScale({sx, 1, sz});
                Color col{1, 0.25f, 0.15f, 0.7f};
                if (auto k = child.find("color"); k != child.end() && k->is_array() && k->size() == 4)
                    col = {(*k)[0].get<float>(), (*k)[1].get<float>(), (*k)[2].get<float>(),
                           (*k)[3].get<float>()};
                // A picture the art does not have yet is drawn as the plain glow.
                std::string sprite = engine::Json::GetString(child, "sprite");
                if (sprite.empty() || !engine::Resources::LoadSprite(sprite)) sprite = "Effect/Particle/Glow";
                Renderer(c, sprite, col, -1);
                c->SetActive(false);
            }
            return o;
        };
        Object* tmpl = build(templates);
        tmpl->name = "BossAIBase" + std::to_string(index) + "Template";
        tmpl->SetActive(false);
        tmpl->SetBuilder(build);
        prefabs->SetBossAIBase(static_cast<size_t>(index),
                               tmpl->GetComponent<ZuvFramework::PrefabComponent>());
    }
}

}  // namespace Tavrin::scene
