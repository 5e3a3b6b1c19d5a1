// One frame of the fullest home field: every hero the field can hold walking to its sort place, then
// the same field standing still; beside it the frame of an empty field. Frames are simulated only (the
// headless backend draws on demand), and drawing one such frame is measured on its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "battle/PlayerObject.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "player/GameResourceManager.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"

namespace {

struct Home {
    std::unique_ptr<engine::Engine> game;

    explicit Home(bool fill) {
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
        if (!fill) return;
        auto* gm = Tavrin::GameManager::Instance();
        const int max = Tavrin::GameResourceManager::Instance()->ReturnMaxHeroCount();
        for (int i = 0; i < max; ++i) {
            const float x = static_cast<float>(engine::Random::Range(-3500, 3500));
            const float z = static_cast<float>(engine::Random::Range(-3000, 3000));
            gm->CreatePlayer(i % 20, 0, false, true, false, true, {x, 0, z});
        }
    }
};

void BM_EmptyFieldFrame(benchmark::State& state) {
    Home home(false);
    for (auto _ : state) home.game->Frame();
}

void BM_FullFieldSortWalkFrame(benchmark::State& state) {
    Home home(true);
    auto* gm = Tavrin::GameManager::Instance();
    state.counters["heroes"] = static_cast<double>(gm->list_PlayerObject.size());
    int n = 0;
    for (auto _ : state) {
        // Keep everybody walking: scatter and sort again every second of frames.
        if (n++ % 60 == 0) {
            state.PauseTiming();
            for (auto* h : gm->list_PlayerObject)
                h->transform()->SetLocalPosition({static_cast<float>(engine::Random::Range(-3500, 3500)), 0,
                                                  static_cast<float>(engine::Random::Range(-3000, 3000))});
            gm->SortCharacters();
            state.ResumeTiming();
        }
        home.game->Frame();
    }
}

void DrawnFrames(benchmark::State& state) {
    Home home(true);
    // Pages are decoded and text laid out on the first draws; the loop times steady frames only.
    for (int i = 0; i < 30; ++i) {
        home.game->Frame();
        home.game->Redraw();
    }
    if (const char* shot = std::getenv("TAVRIN_BENCH_SCREENSHOT")) engine::Render::SaveScreenshot(shot);
    const int64_t builds = engine::Render::CopyCacheInfo().builds;
    for (auto _ : state) {
        home.game->Frame();
        home.game->Redraw();
    }
    const engine::Render::CopyCacheStats cs = engine::Render::CopyCacheInfo();
    state.counters["cache_KB"] = static_cast<double>(cs.bytes) / 1024.0;
    state.counters["copies"] = cs.entries;
    state.counters["copies_made"] = benchmark::Counter(static_cast<double>(cs.builds - builds),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_FullFieldDrawnFrame(benchmark::State& state) {
    DrawnFrames(state);
}

// The same frame with every scaled, tinted or mirrored copy through SDL's generic path.
void BM_FullFieldDrawnFrameGenericCopies(benchmark::State& state) {
    engine::Render::SetCopyCacheBudget(0);
    DrawnFrames(state);
    engine::Render::SetCopyCacheBudget(engine::Render::kCopyCacheBudget);
}

}  // namespace

BENCHMARK(BM_EmptyFieldFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFieldSortWalkFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFieldDrawnFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFieldDrawnFrameGenericCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
