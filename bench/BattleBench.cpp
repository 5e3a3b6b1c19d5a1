// The heaviest dungeon frame: twelve heroes against a full floor (the ten-point layout), projectiles
// and numbers in flight, beside the same floor with every unit standing still; and a whole ten-floor
// run simulated as fast as it goes, reported as a multiple of real time. Frames are simulated only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "battle/MonsterObject.h"
#include "battle/PlayerObject.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Nav.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "tables/CSVDungeonTable.h"

namespace {

using Tavrin::GameManager;

struct Fight {
    std::unique_ptr<engine::Engine> game;

    Fight() {
        engine::Log::SetQuiet(true);
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
        engine::Prefs::Store().SetString("Data_Player_FrameWork_Zuv", R"({"is_tutorial":true,"is_battle_tutorial":true})");
        game = Tavrin::scene::MakeHeadlessGame();
        game->Start();
        engine::Random::InitState(7);
        auto title = [] { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); };
        for (int i = 0; i < 1200 && !(title() && title()->end_title_animation); ++i) game->Frame();
        engine::Input::QueuePointerDown(0, {360, 640});
        game->Frame();
        engine::Input::QueuePointerUp(0, {360, 640});
        game->Frame();
        auto* gm = GameManager::Instance();
        for (int i = 0; i < 12; ++i) gm->CreatePlayer(4 + i, 0, false, true, false, true, {-3000.f + 500.f * i, 0, -1000});
        gm->SetPickedCharacter();
    }
    // The first floor of the fullest layout, fought for a while so everything is in flight.
    void EnterFullFloor() {
        auto* gm = GameManager::Instance();
        int floor = 0;
        const auto& rows = Tavrin::CSVDungeonTable::Instance()->List_DungeonInfo();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mapspawner_id == 4) {
                floor = static_cast<int>(i);
                break;
            }
        gm->EnterBattleStatus();
        gm->BattleStart(floor);
        // Monsters that take a long time to fall keep the floor full.
        for (auto* m : gm->list_MonsterObject) {
            m->Com_CharacterStatusBase().SetSpecificStatus(Tavrin::StatusType::MaxHealth, 1e12f, 1);
            m->Com_CharacterStatusBase().SetSpecificStatus(Tavrin::StatusType::Health, 1e12f, 1);
        }
        for (auto* h : gm->list_battle_PlayerObject) {
            h->Com_CharacterStatusBase().SetSpecificStatus(Tavrin::StatusType::MaxHealth, 1e12f, 1);
            h->Com_CharacterStatusBase().SetSpecificStatus(Tavrin::StatusType::Health, 1e12f, 1);
        }
        for (int i = 0; i < 60 * 4; ++i) game->Frame();
    }
};

void BM_DungeonFullFightFrame(benchmark::State& state) {
    Fight f;
    f.EnterFullFloor();
    auto* gm = GameManager::Instance();
    state.counters["units"] = static_cast<double>(gm->list_battle_PlayerObject.size() + gm->list_MonsterObject.size());
    for (auto _ : state) f.game->Frame();
    state.counters["in_flight"] = static_cast<double>(gm->list_PooledObjectBase.size());
}

void BM_DungeonStandingFrame(benchmark::State& state) {
    Fight f;
    f.EnterFullFloor();
    auto* gm = GameManager::Instance();
    for (auto* h : gm->list_battle_PlayerObject) h->BattleEnd();
    for (auto* m : gm->list_MonsterObject) m->BattleEnd();
    for (auto _ : state) f.game->Frame();
}

// Ten floors from the first, fought out by the units themselves; game seconds per wall second. The
// navigation mesh is made when the first unit walks, once a process, so the first run pays for it
// (as a headless run does); the steady form has the mesh made before the clock starts.
void TenFloorRun(benchmark::State& state, bool mesh_made_before) {
    double game_seconds = 0, wall_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fight f;
        auto* gm = GameManager::Instance();
        for (auto* h : gm->list_battle_PlayerObject) h->grade = 30;  // strong enough to clear ten floors
        gm->EnterBattleStatus();
        gm->BattleStart(0);
        if (mesh_made_before) {
            engine::Vector3 on;
            engine::NavMesh::SamplePosition({0, 0, 0}, on, 1.f);
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        while (frames < 60 * 60 * 20 && gm->IsBattlePhase() && !gm->Is_battle_over() && gm->stage < 10) {
            f.game->Frame();
            ++frames;
        }
        wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game_seconds += frames / 60.0;
        state.counters["floors"] = gm->stage;
        state.counters["frames"] = frames;
        state.PauseTiming();
        f.game.reset();
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = wall_seconds > 0 ? game_seconds / wall_seconds : 0;
}

void BM_HeadlessTenFloorRun(benchmark::State& state) {
    TenFloorRun(state, false);
}
void BM_HeadlessTenFloorRunSteady(benchmark::State& state) {
    TenFloorRun(state, true);
}

BENCHMARK(BM_DungeonFullFightFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DungeonStandingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessTenFloorRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeadlessTenFloorRunSteady)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
