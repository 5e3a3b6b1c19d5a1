// Start-up to the first title frame and resident memory with every preloaded sprite set, each beside
// the bare cost of reading the atlas files. Every measurement runs in a fresh child process so caches
// and memory of one do not colour the next.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Atlas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "framework/core/SceneManager.h"
#include "scene/GameScene.h"

namespace {

struct Sample {
    double seconds = 0;  // wall time of the measured part
    double rssMB = 0;    // resident set at the end
    double frames = 0;
};

double ResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs fn in a child process; fn fills the frame count, the child adds time and memory.
Sample InChild(const std::function<double()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::SetQuiet(true);
        const auto t0 = std::chrono::steady_clock::now();
        Sample s;
        s.frames = fn();
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        s.rssMB = ResidentMB();
        if (write(fds[1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Sample s;
    if (read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) s = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return s;
}

void Report(benchmark::State& state, const std::function<double()>& fn) {
    Sample last;
    for (auto _ : state) {
        last = InChild(fn);
        state.SetIterationTime(last.seconds);
    }
    state.counters["rss_MB"] = last.rssMB;
    if (last.frames > 0) state.counters["frames"] = last.frames;
}

void BuildGame(engine::World& world, bool headless) {
    Tavrin::scene::SceneOptions opts;
    opts.headless = headless;
    Tavrin::scene::BuildScene(world, opts);
}

std::string GenRoot() { return std::string(TAVRIN_BINARY_DIR) + "/gen"; }

// Baseline: the manifest and every page decoded, nothing else.
double ReadAtlasFiles() {
    engine::Atlas::Mount(GenRoot() + "/atlas/manifest.json");
    for (int i = 0; i < engine::Atlas::PageCount(); ++i) engine::Atlas::PageSurface(i);
    return 0;
}

// Baseline with the renderer: pages decoded and uploaded as textures of the software target.
double ReadAtlasIntoTextures() {
    engine::Render::Init(nullptr, 720, 1280);
    engine::Atlas::Mount(GenRoot() + "/atlas/manifest.json");
    engine::Atlas::LoadAllPages();
    return 0;
}

// The game headless: scene build, start-up sequence with the sprite preload, frames (drawn) until the
// title screen is up. Headless frames run as fast as they can, so this is the work, not the intro's
// length on screen.
double StartToTitle(bool everyPage) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Engine e(engine::CreatePlatform(engine::PlatformKind::Headless), BuildGame);
    if (!e.Start()) return -1;
    int frames = 0;
    auto* sm = Tavrin::SceneManager::Instance();
    while (frames < 3600 && !(sm && sm->statusScene() == Tavrin::StatusScene::Title)) {
        e.Frame();
        ++frames;
        sm = Tavrin::SceneManager::Instance();
    }
    e.Frame();  // the first title frame drawn
    ++frames;
    if (everyPage) engine::Atlas::LoadAllPages();
    return frames;
}

double StartToFirstFrame() {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Engine e(engine::CreatePlatform(engine::PlatformKind::Headless), BuildGame);
    if (!e.Start()) return -1;
    e.Frame();
    return 1;
}

void BM_ReadAtlasFiles(benchmark::State& s) { Report(s, ReadAtlasFiles); }
void BM_ReadAtlasIntoTextures(benchmark::State& s) { Report(s, ReadAtlasIntoTextures); }
void BM_StartToFirstFrame(benchmark::State& s) { Report(s, StartToFirstFrame); }
void BM_StartToTitleFrame(benchmark::State& s) { Report(s, [] { return StartToTitle(false); }); }
// Resident memory with every preloaded set and every atlas page in memory.
void BM_StartWithEveryPageResident(benchmark::State& s) { Report(s, [] { return StartToTitle(true); }); }

}  // namespace

BENCHMARK(BM_ReadAtlasFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAtlasIntoTextures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartWithEveryPageResident)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
