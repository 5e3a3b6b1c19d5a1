// Start-up and memory, headless, each beside a baseline doing the same file work on its own:
// - the first frame and the first drawn title frame, beside reading the manifest and decoding the pages
//   that title frame draws;
// - every atlas page resident, beside decoding every page;
// - resident memory on the home screen, then with every popup of the build opened and drawn in all
//   twelve languages; and, for each language, home shown in it and every popup opened in it.
// Every case runs in a fresh child process, and memory is read while the game is still running.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "framework/core/SceneManager.h"
#include "lang/GlobalLanguageManager.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "ui/PopupManager.h"

namespace {

constexpr int kMaxPages = 64;

struct Sample {
    double seconds = 0;  // wall time of the measured part
    double rssMB = 0;    // resident set at the end of it, the game still running
    double frames = 0;
    double homeMB = 0;  // the popup case: resident on the home screen before the popups
    double faces = 0;
    double peakMB = 0;               // the popup case: the most resident after any language
    bool pages[kMaxPages] = {};      // pages resident at the end
    bool homePages[kMaxPages] = {};  // the popup case: pages resident on the home screen
};

double ResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void NotePages(bool (&pages)[kMaxPages]) {
    for (int i = 0; i < engine::Atlas::PageCount() && i < kMaxPages; ++i)
        pages[i] = engine::Atlas::IsPageResident(i);
}
void NotePages(Sample& s) {
    NotePages(s.pages);
}

// Runs fn in a child process: fn does the work, reads the memory and notes what it likes; the child
// adds the wall time of fn's measured part (from the start to when fn marks it done).
using Work = std::function<void(Sample&, const std::function<void()>& done)>;

Sample InChild(const Work& fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::SetQuiet(true);
        Sample s;
        const auto t0 = std::chrono::steady_clock::now();
        bool marked = false;
        fn(s, [&] {
            if (marked) return;
            marked = true;
            s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            s.rssMB = ResidentMB();
        });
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

void Report(benchmark::State& state, const Work& fn) {
    Sample last;
    for (auto _ : state) {
        last = InChild(fn);
        state.SetIterationTime(last.seconds);
    }
    state.counters["rss_MB"] = last.rssMB;
    if (last.frames > 0) state.counters["frames"] = last.frames;
    int pages = 0;
    for (bool p : last.pages) pages += p ? 1 : 0;
    state.counters["pages"] = pages;
    if (last.homeMB > 0) {
        state.counters["home_MB"] = last.homeMB;
        state.counters["growth_MB"] = last.rssMB - last.homeMB;
        state.counters["faces"] = last.faces;
        state.counters["peak_growth_MB"] = last.peakMB - last.homeMB;
        // Pages a popup made resident that the home screen did not have.
        int home = 0, added = 0;
        for (int i = 0; i < kMaxPages; ++i)
            home += last.homePages[i], added += last.pages[i] && !last.homePages[i];
        state.counters["home_pages"] = home;
        state.counters["new_pages"] = added;
    }
}

void BuildGame(engine::World& world, bool headless) {
    Tavrin::scene::SceneOptions opts;
    opts.headless = headless;
    Tavrin::scene::BuildScene(world, opts);
}

std::string Manifest() {
    return std::string(TAVRIN_BINARY_DIR) + "/gen/atlas/manifest.bin";
}

// Which pages the first drawn title frame needs, found once by running it.
std::vector<int> g_titlePages;

// ---- baselines: the same file work as the game cases, nothing else ----

void ReadTitlePages(Sample& s, const std::function<void()>& done) {
    engine::Atlas::Mount(Manifest());
    for (int p : g_titlePages) engine::Atlas::PageSurface(p);
    NotePages(s);
    done();
}

void ReadEveryPage(Sample& s, const std::function<void()>& done) {
    engine::Atlas::Mount(Manifest());
    for (int i = 0; i < engine::Atlas::PageCount(); ++i) engine::Atlas::PageSurface(i);
    NotePages(s);
    done();
}

// ---- the game, headless ----

// Frames until the title screen is up, then that frame drawn (headless frames draw only on demand).
int ToTitle(engine::Engine& e) {
    int frames = 0;
    auto* sm = Tavrin::SceneManager::Instance();
    while (frames < 3600 && !(sm && sm->statusScene() == Tavrin::StatusScene::Title)) {
        e.Frame();
        ++frames;
        sm = Tavrin::SceneManager::Instance();
    }
    e.Frame();
    e.Redraw();
    return frames + 1;
}

void StartToFirstFrame(Sample& s, const std::function<void()>& done) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Engine e(engine::CreatePlatform(engine::PlatformKind::Headless), BuildGame);
    if (!e.Start()) return;
    e.Frame();
    e.Redraw();
    s.frames = 1;
    NotePages(s);
    done();
}

void StartToTitle(Sample& s, const std::function<void()>& done) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Engine e(engine::CreatePlatform(engine::PlatformKind::Headless), BuildGame);
    if (!e.Start()) return;
    s.frames = ToTitle(e);
    NotePages(s);
    done();
}

void StartWithEveryPage(Sample& s, const std::function<void()>& done) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Engine e(engine::CreatePlatform(engine::PlatformKind::Headless), BuildGame);
    if (!e.Start()) return;
    s.frames = ToTitle(e);
    engine::Atlas::LoadAllPages();
    NotePages(s);
    done();
}

// The home screen drawn, then every popup of the build opened and drawn for a few frames in each language.
// homeLanguage < 0: home in the first language, then the popups in all twelve; otherwise home shown in
// that language and the popups opened in it alone (what a player of that language holds).
void Popups(Sample& s, const std::function<void()>& done, int homeLanguage) {
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Engine e(engine::CreatePlatform(engine::PlatformKind::Headless), BuildGame);
    if (!e.Start()) return;
    ToTitle(e);
    auto title = [] { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); };
    for (int i = 0; i < 1200 && !(title() && title()->end_title_animation); ++i) e.Frame();
    engine::Input::QueuePointerDown(0, {360, 640});
    e.Frame();
    engine::Input::QueuePointerUp(0, {360, 640});
    for (int i = 0; i < 60; ++i) e.Frame();
    e.SetDrawEveryFrame(true);
    auto* lang = Tavrin::GlobalLanguageManager::Instance();
    if (homeLanguage >= 0 && lang) lang->ChangeLanguage(homeLanguage);
    // A few seconds of the home screen drawn, so its own memory has settled (text pixels released).
    for (int i = 0; i < 240; ++i) e.Frame();
    s.homeMB = ResidentMB();
    NotePages(s.homePages);
    using ZuvFramework::UI::StatusPopup;
    auto* pm = ZuvFramework::UI::PopupManager::Instance();
    for (int l = homeLanguage >= 0 ? homeLanguage : 0;
         l < (homeLanguage >= 0 ? homeLanguage + 1 : 12) && pm && lang; ++l) {
        lang->ChangeLanguage(l);
        for (int p = 0; p < ZuvFramework::UI::kStatusPopupCount; ++p) {
            const auto which = static_cast<StatusPopup>(p);
            if (!pm->HasPopup(which) || which == StatusPopup::FadePopup) continue;
            pm->OpenPopup(which);
            for (int i = 0; i < 12; ++i) e.Frame();
            pm->ClosePopup(which);
            for (int i = 0; i < 4; ++i) e.Frame();
            s.frames += 16;
        }
        s.peakMB = std::max(s.peakMB, ResidentMB());
    }
    s.faces = static_cast<double>(engine::Text::FaceCount());
    NotePages(s);
    done();
}

void BM_ReadTitlePages(benchmark::State& s) {
    Report(s, ReadTitlePages);
}
void BM_StartToFirstFrame(benchmark::State& s) {
    Report(s, StartToFirstFrame);
}
void BM_StartToTitleFrame(benchmark::State& s) {
    Report(s, StartToTitle);
}
void BM_ReadEveryPage(benchmark::State& s) {
    Report(s, ReadEveryPage);
}
void BM_StartWithEveryPageResident(benchmark::State& s) {
    Report(s, StartWithEveryPage);
}
void BM_PopupsInEveryLanguage(benchmark::State& s) {
    Report(s, [](Sample& x, const std::function<void()>& done) { Popups(x, done, -1); });
}
void BM_PopupsInTheHomeLanguage(benchmark::State& s) {
    const int language = static_cast<int>(s.range(0));
    Report(s, [language](Sample& x, const std::function<void()>& done) { Popups(x, done, language); });
}

}  // namespace

BENCHMARK(BM_ReadTitlePages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadEveryPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartWithEveryPageResident)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PopupsInEveryLanguage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PopupsInTheHomeLanguage)
    ->DenseRange(0, 11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    // The title's pages, for the baseline that decodes just those.
    const Sample title = InChild(StartToTitle);
    for (int i = 0; i < kMaxPages; ++i)
        if (title.pages[i]) g_titlePages.push_back(i);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
