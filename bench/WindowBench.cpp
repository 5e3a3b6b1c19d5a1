// The game in its window beside a bare SDL window doing the least a window can: start-up to the first
// presented frame, and the processor time of a second of idling (the home screen; the same window
// minimised or hidden) beside the bare window presenting at the same rate. Each case runs in a fresh
// child process. Without a display a virtual one is started (Xvfb); without either the cases are skipped.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleSeconds = 2.0;
constexpr int kRate = 60;

pid_t g_xvfb = 0;
bool g_display = false;

// A display to open windows on: the session's, or a virtual one started here.
void EnsureDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        g_display = true;
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (pid < 0 || n <= 0) {
        if (pid > 0) waitpid(pid, nullptr, 0);
        return;
    }
    g_xvfb = pid;
    std::string num(buf, static_cast<size_t>(n));
    while (!num.empty() && (num.back() == '\n' || num.back() == ' ')) num.pop_back();
    setenv("DISPLAY", (":" + num).c_str(), 1);
    g_display = true;
}

struct Sample {
    double seconds = 0;  // start-up: to the first frame; idle: the wall time measured
    double cpu = 0;      // idle: processor seconds over that time
    double mainCpu = 0;  // idle: of which on the game's own thread
    double frames = 0;
    double drawn = 0;         // idle: frames that drew anything
    double partial = 0;       // idle: frames that redrew only changed tiles
    double pixels = 0;        // idle: pixels redrawn over all frames
    double frameExact = -1;   // idle: 1 when the frame drawn in parts equals a whole draw of it
    double windowExact = -1;  // idle: 1 when the window shows exactly that frame
    bool ok = false;
};

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

Sample InChild(const std::function<Sample()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::SetQuiet(true);
        Sample s = fn();
        if (write(fds[1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Sample s;
    if (read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) s = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return s;
}

void Report(benchmark::State& state, const std::function<Sample()>& fn, bool idle) {
    if (!g_display) {
        state.SkipWithError("no display and no Xvfb to start one");
        return;
    }
    Sample last;
    for (auto _ : state) {
        last = InChild(fn);
        if (!last.ok) {
            state.SkipWithError("the window did not open");
            return;
        }
        state.SetIterationTime(last.seconds);
    }
    if (idle) state.counters["cpu_pct"] = 100.0 * last.cpu / last.seconds;
    if (last.frameExact >= 0) state.counters["frame_exact"] = last.frameExact;
    if (last.windowExact >= 0) state.counters["window_exact"] = last.windowExact;
    if (idle && last.mainCpu > 0) state.counters["main_thread_pct"] = 100.0 * last.mainCpu / last.seconds;
    if (idle && last.frames > 0 && last.drawn + last.pixels > 0) {
        state.counters["drawn_pct"] = 100.0 * last.drawn / last.frames;
        state.counters["partial_pct"] = 100.0 * last.partial / last.frames;
        state.counters["kpx_per_frame"] = last.pixels / last.frames / 1000.0;
    }
    state.counters["fps"] = last.frames / last.seconds;
}

// ---- the bare window: a cleared frame presented, paced by vsync or a sleep, as the game does ----

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool Open() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                  SDL_WINDOW_RESIZABLE);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        return renderer != nullptr;
    }
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 20, 30, 40, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
};

void Sleep(Uint64& deadline) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    deadline += static_cast<Uint64>(freq / kRate);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) {
        deadline = now;
        return;
    }
    SDL_Delay(static_cast<Uint32>(static_cast<double>(deadline - now) * 1000.0 / freq));
}

Sample BareFirstFrame() {
    const auto t0 = Clock::now();
    Bare b;
    Sample s;
    if (!b.Open()) return s;
    b.Frame();
    s.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    s.frames = 1;
    s.ok = true;
    return s;
}

Sample BareIdle() {
    Bare b;
    Sample s;
    if (!b.Open()) return s;
    for (int i = 0; i < 30; ++i) b.Frame();
    Uint64 deadline = SDL_GetPerformanceCounter();
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    while (std::chrono::duration<double>(Clock::now() - t0).count() < kIdleSeconds) {
        b.Frame();
        Sleep(deadline);
        ++s.frames;
    }
    s.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    s.cpu = CpuSeconds() - c0;
    s.ok = true;
    return s;
}

// ---- the game ----

std::unique_ptr<engine::Engine> MakeWindowGame() {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    return std::make_unique<engine::Engine>(
        engine::CreatePlatform(engine::PlatformKind::Window),
        [](engine::World& w, bool headless) { Tavrin::scene::BuildScene(w, {headless}); });
}

Sample GameFirstFrame() {
    const auto t0 = Clock::now();
    auto game = MakeWindowGame();
    Sample s;
    if (!game->Start()) return s;
    game->Frame();
    s.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    s.frames = 1;
    s.ok = true;
    return s;
}

// The home screen: past the intro and the title (real time in the window), then a tap.
bool ReachHome(engine::Engine& game) {
    auto title = [] { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); };
    const auto t0 = Clock::now();
    while (!(title() && title()->end_title_animation)) {
        if (std::chrono::duration<double>(Clock::now() - t0).count() > 30) return false;
        game.Frame();
    }
    engine::Input::QueuePointerDown(0, {360, 640});
    game.Frame();
    engine::Input::QueuePointerUp(0, {360, 640});
    for (int i = 0; i < 60; ++i) game.Frame();
    auto* gm = Tavrin::GameManager::Instance();
    return gm && gm->e_StatusPhase == Tavrin::StatusPhase::Home;
}

// Reads a PNG as ARGB pixels.
std::vector<uint32_t> ReadPng(const std::string& path) {
    std::vector<uint32_t> px;
    SDL_Surface* img = IMG_Load(path.c_str());
    if (!img) return px;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(img);
    if (!argb) return px;
    px.resize(static_cast<size_t>(argb->w * argb->h));
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y * argb->w),
                    static_cast<const char*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    SDL_FreeSurface(argb);
    return px;
}

// After the idle frames (outside the timing): the frame as drawn tile by tile against a whole draw of the
// same state, and the window's picture (copied into it rectangle by rectangle) against that frame.
void CheckPixels(engine::Engine& game, Sample& s) {
    const std::string base = "/tmp/tavrin_windowbench_" + std::to_string(getpid());
    if (!engine::Render::SaveScreenshot(base + "_parts.png")) return;
    auto* r = static_cast<SDL_Renderer*>(engine::Render::NativeRenderer());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    if (ow == 720 && oh == 1280) {
        std::vector<uint32_t> shown(static_cast<size_t>(ow * oh));
        SDL_SetRenderTarget(r, nullptr);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), ow * 4) == 0) {
            for (auto& p : shown) p |= 0xff000000u;
            s.windowExact = shown == ReadPng(base + "_parts.png") ? 1 : 0;
        }
    }
    engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Never);
    game.Redraw();
    if (engine::Render::SaveScreenshot(base + "_whole.png"))
        s.frameExact = ReadPng(base + "_parts.png") == ReadPng(base + "_whole.png") ? 1 : 0;
    engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Auto);
    std::remove((base + "_parts.png").c_str());
    std::remove((base + "_whole.png").c_str());
}

Sample GameIdle(bool hidden) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Prefs::Store().SetString("Data_Player_FrameWork_Zuv", R"({"is_tutorial":true})");
    auto game = std::make_unique<engine::Engine>(
        engine::CreatePlatform(engine::PlatformKind::Window),
        [](engine::World& w, bool headless) { Tavrin::scene::BuildScene(w, {headless}); });
    Sample s;
    if (!game->Start() || !ReachHome(*game)) return s;
    if (hidden) {
        // The game's only window; hiding it is what minimising does where a window manager is.
        if (SDL_Window* w = SDL_GetWindowFromID(1)) SDL_HideWindow(w);
        for (int i = 0; i < 5; ++i) game->Frame();
    }
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds(), m0 = ThreadCpuSeconds();
    while (std::chrono::duration<double>(Clock::now() - t0).count() < kIdleSeconds) {
        game->Frame();
        ++s.frames;
        if (!game->FrameDrawn()) continue;  // hidden: the frame ran without reaching the renderer
        const auto& st = engine::Render::LastFrameStats();
        s.drawn += st.drawn ? 1 : 0;
        s.partial += st.partial ? 1 : 0;
        s.pixels += static_cast<double>(st.pixels);
    }
    s.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    s.cpu = CpuSeconds() - c0;
    s.mainCpu = ThreadCpuSeconds() - m0;
    if (!hidden) CheckPixels(*game, s);
    s.ok = true;
    return s;
}

void BM_BareWindowFirstFrame(benchmark::State& s) {
    Report(s, BareFirstFrame, false);
}
void BM_GameWindowFirstFrame(benchmark::State& s) {
    Report(s, GameFirstFrame, false);
}
void BM_BareWindowIdle60(benchmark::State& s) {
    Report(s, BareIdle, true);
}
void BM_GameWindowHomeIdle(benchmark::State& s) {
    Report(
        s, [] { return GameIdle(false); }, true);
}
void BM_GameWindowHiddenIdle(benchmark::State& s) {
    Report(
        s, [] { return GameIdle(true); }, true);
}

}  // namespace

BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareWindowIdle60)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameWindowHomeIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GameWindowHiddenIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    EnsureDisplay();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return 0;
}
