#include "scene/PlayerScene.h"

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Particle.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "player/GameResourceManager.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "ui/UIAlerts.h"

namespace Tavrin::scene {

namespace {

// Shows the save notice once the player reaches the home screen.
class PlayerSaveNotice : public engine::Component {
protected:
    void Update() override {
        PlayerStatusManager* p = PlayerStatusManager::Instance();
        if (!p || !p->HasStartupNotice()) return;
        GameManager* gm = GameManager::Instance();
        if (!gm || gm->e_StatusPhase != StatusPhase::Home) return;
        UIAlerts::ShowAlertLine(StatusAlertType::Warning, p->TakeStartupNotice());
    }
};

struct TapLook {
    const char* name;
    const char* sprite;
    engine::Color start;
    engine::Color end;
};
constexpr TapLook kTapLooks[3] = {
    {"TapParticleYellow", "Effect/Particle/Star", {1.f, 0.86f, 0.25f, 1.f}, {1.f, 0.55f, 0.1f, 0.f}},
    {"TapParticleBlue", "Effect/Particle/Spark", {0.45f, 0.8f, 1.f, 1.f}, {0.2f, 0.45f, 1.f, 0.f}},
    {"TapParticleGreen", "Effect/Particle/Circle", {0.5f, 1.f, 0.55f, 1.f}, {0.15f, 0.75f, 0.3f, 0.f}},
};

void SeedRecordFromLaunchOptions() {
    const std::string& path = engine::LaunchOptions::Get().recordPath;
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("--record {}: cannot read the file; starting from the stored preferences", path);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (PlayerRecordStore::SeedIfEmpty(text.str()))
        engine::Log::Info("Player record seeded from {}", path);
    else
        engine::Log::Info("--record {}: the store already holds a record; kept it", path);
}

void RegisterDumpSections() {
    using J = nlohmann::ordered_json;
    auto owned = [](int32_t GameResourceManager::*field, int32_t PlayerInfo::*recordField) {
        return [field, recordField]() -> J {
            if (GameResourceManager* g = GameResourceManager::Instance()) return g->*field;
            if (PlayerStatusManager* p = PlayerStatusManager::Instance()) return p->Com_PlayerInfo().*recordField;
            return nullptr;
        };
    };
    engine::Automation::RegisterDumpSection("gold", owned(&GameResourceManager::gold, &PlayerInfo::gold));
    engine::Automation::RegisterDumpSection("jewel", owned(&GameResourceManager::cash, &PlayerInfo::jewel));
    engine::Automation::RegisterDumpSection("mana_stone",
                                            owned(&GameResourceManager::mana_stone, &PlayerInfo::mana_stone));
    engine::Automation::RegisterDumpSection("leaving_gold",
                                            owned(&GameResourceManager::leaving_gold, &PlayerInfo::leaving_gold));
    engine::Automation::RegisterDumpSection("shown", []() -> J {
        GameResourceManager* g = GameResourceManager::Instance();
        if (!g) return nullptr;
        J j = J::object();
        j["gold"] = g->ShownGold();
        j["jewel"] = g->ShownCash();
        j["mana_stone"] = g->ShownManaStone();
        return j;
    });
    engine::Automation::RegisterDumpSection("record", []() -> J {
        const std::string text = engine::Prefs::Store().GetString(PlayerRecordStore::RecordKey());
        if (text.empty()) return nullptr;
        J parsed = J::parse(text, nullptr, /*allow_exceptions=*/false);
        return parsed.is_discarded() ? J(text) : parsed;
    });
}

}  // namespace

engine::Object* BuildTapParticleTemplate(int index, engine::Transform* parent) {
    const TapLook look = kTapLooks[index < 0 || index > 2 ? 0 : index];
    engine::Object* tmpl = engine::Object::Create(look.name, parent);
    tmpl->SetActive(false);
    tmpl->SetBuilder([look](engine::Transform* under) {
        engine::Object* o = engine::Object::Create(look.name, under);
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake(false);
        ps->loop(false);
        ps->duration(0.35f);
        ps->startLifetime(0.45f);
        ps->startSpeed(1.4f);
        ps->startSize(0.14f);
        ps->emissionRate(20);
        ps->burstCount(10);
        ps->maxParticles(24);
        ps->startColor(look.start);
        ps->endColor(look.end);
        ps->sprite(engine::Resources::LoadSprite(look.sprite));
        return o;
    });
    return tmpl;
}

PlayerManagers BuildPlayerManagers(engine::Transform* parent) {
    SeedRecordFromLaunchOptions();

    PlayerManagers m;
    m.playerStatus = engine::Object::Create("PlayerStatusManager", parent);
    m.playerStatus->AddComponent<PlayerStatusManager>();
    m.playerStatus->AddComponent<PlayerSaveNotice>();

    m.gameResource = engine::Object::Create("GameResourceManager", parent);
    auto* grm = m.gameResource->AddComponent<GameResourceManager>();
    for (int t = 0; t < 3; ++t) grm->obj_particle[static_cast<size_t>(t)] = BuildTapParticleTemplate(t, m.gameResource->transform());

    RegisterDumpSections();
    return m;
}

}  // namespace Tavrin::scene
