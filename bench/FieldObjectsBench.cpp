// Simulated frames of the home field as the player sees it: 25 heroes (the field's own limit), and
// fields of 100 and 400 heroes standing or walking, as a battle's crowd of units will be. Frames are
// simulated only (the headless backend draws on demand). The empty field is the floor beside them.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/PlayerObject.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"

namespace {

struct Field {
    std::unique_ptr<engine::Engine> game;

    explicit Field(int heroes) {
        engine::Log::SetQuiet(true);
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
        engine::Prefs::Store().SetString("Data_Player_FrameWork_Zuv", R"({"is_tutorial":true})");
        game = Tavrin::scene::MakeHeadlessGame();
        game->Start();
        engine::Random::InitState(7);
        auto title = [] { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); };
        for (int i = 0; i < 1200 && !(title() && title()->end_title_animation); ++i) game->Frame();
        engine::Input::QueuePointerDown(0, {360, 640});
        game->Frame();
        engine::Input::QueuePointerUp(0, {360, 640});
        game->Frame();
        auto* gm = Tavrin::GameManager::Instance();
        for (int i = 0; i < heroes; ++i) {
            const float x = static_cast<float>(engine::Random::Range(-3500, 3500));
            const float z = static_cast<float>(engine::Random::Range(-3000, 3000));
            gm->CreatePlayer(i % 20, 0, false, true, false, true, {x, 0, z});
        }
        // Let the creation effects and first walks settle.
        for (int i = 0; i < 240; ++i) game->Frame();
    }
};

void BM_FieldFrameStanding(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    auto* gm = Tavrin::GameManager::Instance();
    state.counters["heroes"] = static_cast<double>(gm->list_PlayerObject.size());
    for (auto _ : state) field.game->Frame();
}

void BM_FieldFrameWalking(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    auto* gm = Tavrin::GameManager::Instance();
    state.counters["heroes"] = static_cast<double>(gm->list_PlayerObject.size());
    int n = 0;
    for (auto _ : state) {
        // Keep everybody walking: scatter and sort again every second of frames (outside the timing).
        if (n++ % 60 == 0) {
            state.PauseTiming();
            for (auto* h : gm->list_PlayerObject)
                h->transform()->SetLocalPosition({static_cast<float>(engine::Random::Range(-3500, 3500)), 0,
                                                  static_cast<float>(engine::Random::Range(-3000, 3000))});
            gm->SortCharacters();
            state.ResumeTiming();
        }
        field.game->Frame();
    }
}

}  // namespace

BENCHMARK(BM_FieldFrameStanding)->Arg(0)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldFrameWalking)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
