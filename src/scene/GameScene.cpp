#include "scene/GameScene.h"

#include "engine/Engine.h"
#include "engine/Platform.h"

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "framework/core/SceneManager.h"
#include "framework/core/Singleton.h"
#include "framework/data/CSVDataManager.h"
#include "framework/pool/ObjectPoolingManager.h"
#include "roster/GameManager.h"
#include "scene/Battle.h"
#include "scene/Comeback.h"
#include "scene/Economy.h"
#include "scene/Field.h"
#include "scene/Hud.h"
#include "scene/PlayerScene.h"
#include "scene/Presentation.h"
#include "scene/Raids.h"
#include "scene/Screens.h"
#include "scene/Sound.h"
#include "scene/Tables.h"
#include "widgets/UIRoot.h"

namespace Tavrin::scene {

namespace {

engine::Object* Node(const std::string& name, engine::Transform* parent, float scale = 1.f,
                     bool active = true) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->transform()->SetLocalScale({scale, scale, scale});
    o->SetActive(active);
    return o;
}

void RegisterFrameworkAutomation() {
    engine::Automation::RegisterDumpSection("screen", [] {
        SceneManager* sm = SceneManager::Instance();
        return nlohmann::ordered_json(
            std::string(ZuvFramework::EnumName(sm ? sm->statusScene() : StatusScene::Intro)));
    });
    engine::Automation::RegisterDumpSection("phase", [] {
        GameManager* gm = GameManager::Instance();
        return nlohmann::ordered_json(
            std::string(ZuvFramework::EnumName(gm ? gm->e_StatusPhase : StatusPhase::Title)));
    });
    // What a long session must not pile up: live objects, running routines, parked pool objects.
    engine::Automation::RegisterDumpSection("world", [] {
        nlohmann::ordered_json j;
        engine::World* w = engine::World::Current();
        j["objects"] = w ? w->ObjectCount() : 0;
        j["routines"] = w ? w->RunningRoutineCount() : 0;
        nlohmann::ordered_json pooled = nlohmann::ordered_json::object();
        if (auto* pm = ZuvFramework::ObjectPoolingManager::Instance()) {
            auto total = [](const ZuvFramework::ObjectPoolingManager::PoolMap& m) {
                size_t n = 0;
                for (const auto& [name, q] : m) n += q.size();
                return n;
            };
            pooled["objects"] = total(pm->dic_obj_pooled);
            pooled["monsters"] = total(pm->dic_monster_obj_pooled);
            pooled["bosses"] = total(pm->dic_boss_obj_pooled);
            pooled["kinds"] = pm->dic_obj_pooled.size() + pm->dic_monster_obj_pooled.size() +
                              pm->dic_boss_obj_pooled.size();
        }
        j["pooled"] = std::move(pooled);
        return j;
    });
}

}  // namespace

void BuildScene(engine::World& world, const SceneOptions& options) {
    (void)world;
    (void)options;
    // Plain singletons are dropped on every in-process restart (registered once; hooks stay).
    static const bool resetRegistered = [] {
        engine::RegisterResetHook([] { ZuvFramework::SingletonResetters::ResetAll(); });
        return true;
    }();
    (void)resetRegistered;

    // Creation order is start-up order: the screen switch, then the tables, then the start-up
    // sequence (which reads the tables), then the rest.
    engine::Object* sceneManagerObj = Node("SceneManager", nullptr);
    auto* sceneManager = sceneManagerObj->AddComponent<SceneManager>();

    engine::Object* csvObj = Node("CSVDataManager", nullptr);
    csvObj->AddComponent<ZuvFramework::CSVDataManager>();
    BuildTableHolders(csvObj);

    Node("ApplicationManager", nullptr)->AddComponent<ApplicationManager>();

    engine::Object* gameManagerObj = Node("GameManager", nullptr);
    auto* gm = gameManagerObj->AddComponent<GameManager>();
    Node("ObjectPoolingManager", nullptr)->AddComponent<ZuvFramework::ObjectPoolingManager>();

    // Screens: everything shown lives below the UI root.
    engine::Object* uiRoot = Node("UI Root", nullptr);
    uiRoot->AddComponent<widgets::UIRoot>();
    uiRoot->AddComponent<widgets::UICamera>();
    ScreenRoots screens = BuildScreens(uiRoot);
    sceneManager->obj_scenes = {screens.intro, screens.title, screens.game};

    // The game screen: the home field and the battlefield (one active at a time), and the parents
    // that heroes and effects are created under. Hero parents are scaled so that local coordinates in
    // thousands make a field of a few world units.
    engine::Transform* game = screens.game->transform();
    gm->obj_home = Node("Home", game);
    gm->obj_battle = Node("Battle", game, 1.f, false);
    gm->t_parents_player_object = Node("PlayerObjects", gm->obj_home->transform(), 0.001f)->transform();
    gm->t_parents_battle_player_object =
        Node("BattlePlayerObjects", gm->obj_battle->transform(), 0.001f)->transform();
    gm->t_parents_common_object = Node("CommonObjects", game)->transform();
    gm->t_parents_common_ui_object = Node("CommonUI", game)->transform();

    RegisterFrameworkAutomation();
    // The sound manager comes first among the subsystems: buttons built below ask it for effects.
    BuildSound(nullptr);

    // Each subsystem adds its one build call below.
    BuildComebackManagers();
    BuildHudAndPopups(game);
    BuildPresentation(game);
    BuildField(game);
    BuildEconomy(game);
    BuildBattle(game);
    BuildRaidList(game);
    if (engine::Transform* popups = (game->parent() ? game->parent() : game)->Find("Popups"))
        BuildComebackPopups(popups);
    BuildPlayerManagers();
}

std::unique_ptr<engine::Engine> MakeHeadlessGame() {
    return std::make_unique<engine::Engine>(
        engine::CreatePlatform(engine::PlatformKind::Headless),
        [](engine::World& w, bool headless) { BuildScene(w, {headless}); });
}

}  // namespace Tavrin::scene
