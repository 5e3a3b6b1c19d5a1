/*
 * Sets up the player's managers, the tap effects and the save banner, and exposes the economy to
 * the automation dump. The build runs in order: a record given at launch is offered to the store,
 * the managers are created, then the dump sections are registered. From then on the notice
 * component polls the player manager each frame and redraws its banner when the text changes. The
 * dump sections look up the managers when they are read, so they hold no pointers to them.
 */
#include "scene/PlayerScene.h"

#include <algorithm>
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
#include "engine/Time.h"
#include "engine/World.h"
#include "player/GameResourceManager.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "roster/GameManager.h"
#include "ui/UIAlerts.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

namespace {

// The save notices on the home screen: the start-up notices (a save that could not be read, damaged
// data files) for a while once the player reaches home, and the notice that saves are failing for as
// long as they fail. A banner under the top bar that lets taps through.
class PlayerSaveNotice : public engine::Component {
public:
    static constexpr double kStartupSeconds = 12;

protected:
    // Merges two sources into one banner: the start-up notices, taken once, and the current save
    // problem, asked for every frame. Recording and logging of a problem happen in any phase, but
    // the banner shows only at home.
    void Update() override {
        PlayerStatusManager* p = PlayerStatusManager::Instance();
        if (!p) return;
        GameManager* gm = GameManager::Instance();
        const bool home = gm && gm->e_StatusPhase == StatusPhase::Home;
        // Notices stay with the manager until home is reached, so their 12 seconds do not run out
        // during the start-up phases. Once taken, the clock keeps running even if the player
        // leaves home.
        if (home && p->HasStartupNotice()) {
            startup_.clear();
            for (const std::string& n : p->TakeStartupNotices()) {
                UIAlerts::Record(n);
                engine::Log::Info("notice: {}", n);
                startup_ += (startup_.empty() ? "" : "\n") + n;
            }
            startup_until_ = engine::Time::realtimeAsDouble() + kStartupSeconds;
        }
        std::string text = p->SaveProblem();
        // Records a problem when its text changes, not every frame. Since the remembered text is
        // also cleared when saving recovers, the same problem is recorded again if it comes back.
        if (!text.empty() && text != shown_problem_) {
            UIAlerts::Record(text);
            engine::Log::Warning("notice: {}", text);
        }
        shown_problem_ = text;
        if (engine::Time::realtimeAsDouble() < startup_until_) text += (text.empty() ? "" : "\n") + startup_;
        Show(home ? text : std::string());
    }

private:
    // Skips the work when the text is unchanged, except when there is text but no banner yet. That
    // exception makes it try again each frame until the alert layer can be found.
    void Show(const std::string& text) {
        if (text == banner_text_ && (banner_ || text.empty())) return;
        banner_text_ = text;
        if (!banner_) {
            if (text.empty()) return;
            engine::World* w = engine::World::Current();
            engine::Object* layer = w ? w->Find("UI Root/Game/HUD/AlertLayer") : nullptr;
            if (!layer) return;
            engine::Object* o = engine::Object::Create("SaveNotice", layer->transform());
            o->transform()->SetLocalPosition({0, -250, 0});  // below the tutorial and alert lines
            auto* panel = o->AddComponent<widgets::Panel>();
            panel->depth = 1200;
            back_ = engine::Object::Create("Back", o->transform())->AddComponent<widgets::UISprite>();
            back_->SetSpriteName("UI/Skin/tooltip");
            back_->type = widgets::UISprite::Type::Sliced;
            back_->color = {0.1f, 0, 0, 0.85f};
            label_ = engine::Object::Create("Text", o->transform())->AddComponent<widgets::Label>();
            label_->fontSize = 26;
            label_->outline = true;
            label_->multiLine = true;
            label_->color = engine::Color(1, 0.85f, 0.3f);
            // Set last, once back_ and label_ are filled in; the code below relies on all three
            // being there together.
            banner_ = engine::Ref<engine::Object>(o);
        }
        banner_->SetActive(!text.empty());
        if (text.empty()) return;
        // Counts only explicit line breaks, not wrapped lines. One line gives a height of 106, and
        // a problem with two notices under it gives 30 + 76 * 3 = 258.
        const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        const int height = 30 + 76 * lines;
        back_->SetSize(680, height);
        label_->SetSize(650, height - 16);
        label_->SetText(text);
    }

    engine::Ref<engine::Object> banner_;
    widgets::UISprite* back_ = nullptr;
    widgets::Label* label_ = nullptr;
    std::string banner_text_;
    std::string startup_;
    std::string shown_problem_;
    double startup_until_ = 0;
};

struct TapLook {
    const char* name;
    const char* sprite;
    engine::Color start;
    engine::Color end;
};
// The order is the index that callers pass. The end colours have zero alpha, so the particles fade
// out as they change hue.
constexpr TapLook kTapLooks[3] = {
    {"TapParticleYellow", "Effect/Particle/Star", {1.f, 0.86f, 0.25f, 1.f}, {1.f, 0.55f, 0.1f, 0.f}},
    {"TapParticleBlue", "Effect/Particle/Spark", {0.45f, 0.8f, 1.f, 1.f}, {0.2f, 0.45f, 1.f, 0.f}},
    {"TapParticleGreen", "Effect/Particle/Circle", {0.5f, 1.f, 0.55f, 1.f}, {0.15f, 0.75f, 0.3f, 0.f}},
};

// Text already held in the launch options wins over the path, so a replay needs no file on disk.
// With neither there is nothing to do, and an unreadable file is logged and leaves the store as it
// was.
void SeedRecordFromLaunchOptions() {
    const engine::LaunchOptions& o = engine::LaunchOptions::Get();
    // The app reads the file once at launch (a recorded game keeps that text, its replay brings it).
    const std::string path = o.recordPath.empty() ? std::string("(the replay's record)") : o.recordPath;
    std::ostringstream text;
    if (o.recordText) {
        text << *o.recordText;
    } else {
        if (o.recordPath.empty()) return;
        // Binary mode keeps the bytes as they are, with no line-ending conversion.
        std::ifstream in(o.recordPath, std::ios::binary);
        if (!in) {
            engine::Log::Error("--record {}: cannot read the file; starting from the stored preferences",
                               path);
            return;
        }
        text << in.rdbuf();
    }
    if (PlayerRecordStore::SeedIfEmpty(text.str()))
        engine::Log::Info("Player record seeded from {}", path);
    else
        engine::Log::Info("--record {}: the store already holds a record; kept it", path);
}

void RegisterDumpSections() {
    using J = nlohmann::ordered_json;
    // Makes a reader for one amount from two member pointers. At dump time it prefers the live
    // resource manager, falls back to the player record, and gives null when neither exists.
    auto owned = [](int32_t GameResourceManager::*field, int32_t PlayerInfo::*recordField) {
        return [field, recordField]() -> J {
            if (GameResourceManager* g = GameResourceManager::Instance()) return g->*field;
            if (PlayerStatusManager* p = PlayerStatusManager::Instance())
                return p->Com_PlayerInfo().*recordField;
            return nullptr;
        };
    };
    engine::Automation::RegisterDumpSection("gold", owned(&GameResourceManager::gold, &PlayerInfo::gold));
    engine::Automation::RegisterDumpSection("jewel", owned(&GameResourceManager::cash, &PlayerInfo::jewel));
    engine::Automation::RegisterDumpSection("mana_stone",
                                            owned(&GameResourceManager::mana_stone, &PlayerInfo::mana_stone));
    engine::Automation::RegisterDumpSection(
        "leaving_gold", owned(&GameResourceManager::leaving_gold, &PlayerInfo::leaving_gold));
    // The amounts come from the Shown getters, apart from the owned ones above, and there is no
    // fallback to the record: without the resource manager the section is null.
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
        // Parsing without exceptions lets a damaged record still be dumped, as a plain string
        // instead of an object.
        J parsed = J::parse(text, nullptr, /*allow_exceptions=*/false);
        return parsed.is_discarded() ? J(text) : parsed;
    });
}

}  // namespace

engine::Object* BuildTapParticleTemplate(int index, engine::Transform* parent) {
    // An index outside 0 to 2 falls back to the yellow look, so 5 behaves as 0.
    const TapLook look = kTapLooks[index < 0 || index > 2 ? 0 : index];
    engine::Object* tmpl = engine::Object::Create(look.name, parent);
    tmpl->SetActive(false);
    // The template itself is a bare inactive object; the particle system exists only on what this
    // builder makes. The look is captured by value, so the builder does not depend on this call's
    // locals.
    tmpl->SetBuilder([look](engine::Transform* under) {
        engine::Object* o = engine::Object::Create(look.name, under);
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake(false);
        ps->loop(false);
        ps->duration(0.35f);
        ps->startLifetime(0.45f);
        ps->startSpeed(1.8f);
        ps->startSize(0.2f);
        // At 20 a second for 0.35 s this adds about 7 particles to the burst of 10, which stays
        // under the cap of 24.
        ps->emissionRate(20);
        ps->burstCount(10);
        ps->maxParticles(24);
        ps->startColor(look.start);
        ps->endColor(look.end);
        ps->sprite(engine::Resources::LoadSprite(look.sprite));
        // Over the units and the buff gauges it bursts from.
        ps->sortingOrder(20);
        return o;
    });
    return tmpl;
}

PlayerManagers BuildPlayerManagers(engine::Transform* parent) {
    // Must come before the managers are created, so that none of them can read the store ahead of
    // the seed.
    SeedRecordFromLaunchOptions();

    PlayerManagers m;
    m.playerStatus = engine::Object::Create("PlayerStatusManager", parent);
    m.playerStatus->AddComponent<PlayerStatusManager>();
    m.playerStatus->AddComponent<PlayerSaveNotice>();

    m.gameResource = engine::Object::Create("GameResourceManager", parent);
    auto* grm = m.gameResource->AddComponent<GameResourceManager>();
    for (int t = 0; t < 3; ++t)
        grm->obj_particle[static_cast<size_t>(t)] = BuildTapParticleTemplate(t, m.gameResource->transform());

    RegisterDumpSections();
    return m;
}

}  // namespace Tavrin::scene
