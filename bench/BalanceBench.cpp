// The balancing simulator's speed: simulated days per real minute, for the two play patterns the
// balance notes use, from a new player on the shipped tables (early days are cheaper than late ones,
// so a week is measured as a whole).
#include <benchmark/benchmark.h>

#include <chrono>

#include "balance/Simulator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "scene/SimulationStart.h"

namespace {

void SimulateWeek(benchmark::State& state, const char* pattern) {
    engine::Log::SetQuiet(true);
    const int days = 7;
    double wall = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = Tavrin::scene::MakeHomeForSimulation(1, engine::DateTime::FromCivil(2025, 1, 6, 0, 0, 0));
        if (!game) {
            state.SkipWithError("the game did not reach its home screen");
            return;
        }
        Tavrin::balance::SimOptions opt;
        opt.days = days;
        opt.pattern = *Tavrin::balance::PlayPattern::Parse(pattern);
        Tavrin::balance::Simulator sim(*game, opt);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const Tavrin::balance::Report r = sim.Run();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        benchmark::DoNotOptimize(r.per_day.back().floor);
        state.counters["floor_day7"] = r.per_day.back().floor;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["days_per_minute"] = wall > 0 ? days * runs * 60.0 / wall : 0;
}

void BM_SimulateWeekThree20(benchmark::State& state) {
    SimulateWeek(state, "three-20");
}
void BM_SimulateWeekEvening90(benchmark::State& state) {
    SimulateWeek(state, "evening-90");
}

BENCHMARK(BM_SimulateWeekThree20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SimulateWeekEvening90)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
