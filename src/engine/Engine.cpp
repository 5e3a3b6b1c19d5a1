#include "engine/Engine.h"

#include <cmath>
#include <vector>

#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Replay.h"
#include "engine/Text.h"
#include "engine/WallClock.h"
#include "engine/World.h"

namespace engine {
namespace {
LaunchOptions& Options() {
    static LaunchOptions o;
    return o;
}
struct ResetHook {
    int id;
    std::function<void()> fn;
};
std::vector<ResetHook>& ResetHooks() {
    static std::vector<ResetHook> v;
    return v;
}
int g_nextHook = 1;
}  // namespace

const LaunchOptions& LaunchOptions::Get() {
    return Options();
}
void LaunchOptions::Set(const LaunchOptions& options) {
    Options() = options;
}

int RegisterResetHook(std::function<void()> hook) {
    int id = g_nextHook++;
    ResetHooks().push_back({id, std::move(hook)});
    return id;
}

void UnregisterResetHook(int id) {
    std::erase_if(ResetHooks(), [id](const ResetHook& h) { return h.id == id; });
}

void RunResetHooks() {
    // Copy: a hook may register or unregister others.
    auto hooks = ResetHooks();
    for (auto& h : hooks) h.fn();
}

Engine::Engine(std::unique_ptr<Platform> platform, SceneBuilder builder)
    : platform_(std::move(platform)), builder_(std::move(builder)) {
    current_ = this;
}

Engine::~Engine() {
    Shutdown();
    if (current_ == this) current_ = nullptr;
}

bool Engine::Start(const PlatformConfig& config) {
    // With a window the fonts are looked up while it opens and the scene is built, so the title's text
    // does not wait for fontconfig. Headless runs draw only when asked (most never lay out text) and
    // look up each face when it is first needed.
    if (!platform_->Headless()) Text::FindFontsInBackground();
    if (!platform_->Open(config)) return false;
    open_ = true;
    Build();
    return true;
}

void Engine::Build() {
    // Commands and dump sections point into the scene; the new scene registers its own.
    Automation::Clear();
    Input::Reset();
    Random::InitState(LaunchOptions::Get().seed);
    world_ = std::make_unique<World>();
    world_->BeginBuild();
    if (builder_) builder_(*world_, platform_->Headless());
    world_->EndBuild();
    drawn_ = false;
    Log::Info("scene built: {} objects", world_->ObjectCount());
}

void Engine::TearDown() {
    world_.reset();
    Automation::Clear();
}

void Engine::Frame() {
    // A wall clock that follows the device's jumps before the frame's events, as a replay applies it.
    WallClock::Resync();
    platform_->PollEvents();
    double dt = platform_->NextFrameDelta();
    if (stepOverride_)
        dt = *stepOverride_;
    else if (!platform_->Headless())
        dt = std::round(dt * 1e6) / 1e6;  // whole microseconds: a recording holds them in a few bytes
    // A minimised or hidden window runs its frames (timers, saves) without drawing them.
    const bool draw = platform_->Headless() ? drawEveryFrame_ : platform_->Visible();
    // Kept before the game runs it, so a recording of a run that dies in this frame holds the frame.
    // Drawing leaves the game as it was, but not the text cache the dump shows: a replay draws the
    // frames the recorded run drew.
    Replay::RecordFrame(dt, draw);
    Input::BeginFrame();
    world_->Tick(static_cast<float>(dt));
    WallClock::OnFrame(dt);
    if (draw) {
        Render::DrawFrame(*world_);
        drawn_ = true;
        platform_->EndFrame();
    } else {
        drawn_ = false;
        platform_->Idle();
    }
    ++framesRun_;
}

void Engine::Run() {
    while (!Device::QuitRequested()) Frame();
}

void Engine::Restart() {
    Log::Info("restart");
    Replay::RecordRestart();
    TearDown();
    RunResetHooks();
    Build();
}

void Engine::Redraw() {
    Replay::RecordRedraw();
    Render::DrawFrame(*world_);
    drawn_ = true;
    platform_->EndFrame();
}

void Engine::Shutdown() {
    if (world_) TearDown();
    if (open_) platform_->Close();
    open_ = false;
}

}  // namespace engine
