// A tampered player record of deep nesting is refused at once and costs no memory per level: the
// reader alone, and the whole start-up read through the store. Counters: the growth of the peak
// resident size over the run (MB), which must stay far below the text's own size times a few.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "framework/core/Singleton.h"
#include "player/PlayerInfo.h"
#include "player/PlayerRecordStore.h"

using namespace Tavrin;

namespace {

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// {"list_player_level_info": [[[[ ... ]]]]} padded to bytes.
std::string Nested(size_t bytes) {
    std::string t = "{\"list_player_level_info\":";
    const size_t depth = (bytes - t.size() - 1) / 2;
    t.append(depth, '[');
    t.append(depth, ']');
    t += '}';
    return t;
}

void BM_ReadNestedRecordText(benchmark::State& state) {
    const std::string text = Nested(static_cast<size_t>(state.range(0)) << 20);
    const double before = PeakRssMb();
    PlayerRecordShape shape;
    for (auto _ : state) {
        PlayerInfo out;
        bool ok = PlayerInfoFromText(text, &shape, out);
        benchmark::DoNotOptimize(ok);
        if (ok) state.SkipWithError("nested text was read as a record");
    }
    state.counters["peak_rss_growth_MB"] = PeakRssMb() - before;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 20 MB (over the size limit) and 3 MB (under it: refused by the nesting limit).
BENCHMARK(BM_ReadNestedRecordText)->Arg(20)->Arg(3)->Unit(benchmark::kMillisecond);

// The start-up read: the stored text comes out of the store, is refused, and is kept for the next save.
void BM_LoadNestedRecordFromStore(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    ZuvFramework::SingletonResetters::ResetAll();
    engine::Prefs::Store().Set(PlayerRecordStore::RecordKey(), Nested(static_cast<size_t>(state.range(0)) << 20));
    const double before = PeakRssMb();
    PlayerRecordShape shape;
    for (auto _ : state) {
        PlayerRecordStore store;
        auto r = store.Load(shape);
        benchmark::DoNotOptimize(r.outcome);
        if (r.HasRecord()) state.SkipWithError("nested text was read as a record");
    }
    state.counters["peak_rss_growth_MB"] = PeakRssMb() - before;
    engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_LoadNestedRecordFromStore)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
