#pragma once
// The game's frame loop around one World: build the scene, run frames (tick, wall clock, draw,
// present), and restart (tear the world down and build it again from the stored preferences).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Platform.h"

namespace engine {

class World;

// The command-line values, readable by game code while the scene is built. Subsystems that own an
// option apply it themselves (the language owner reads `lang`, the player record owner `recordPath`).
struct LaunchOptions {
    bool headless = false;
    std::string assetDir;                   // --assets (empty: the built-in default)
    std::string prefsPath;                  // --prefs (":memory:" for a throw-away store)
    uint64_t seed = 1;                      // --seed
    std::optional<std::string> now;         // --now "YYYY-MM-DD HH:MM:SS"
    std::optional<int> lang;                // --lang N
    std::string recordPath;                 // --record FILE (a player record to seed an empty store with)
    std::string scriptPath;                 // --script FILE
    int frames = 0;                         // --frames N
    std::string dumpPath;                   // --dump-state FILE
    std::string screenshotPath;             // --screenshot FILE
    std::string logPath;                    // --log FILE
    bool drawEveryFrame = false;            // --draw-every-frame (headless)
    int frameRate = 0;                      // --fps N (window; 0 = the game's own, 60)
    std::optional<std::string> recordText;  // the --record file as read (a replay carries its own)
    std::string recordInputPath;            // --record-input FILE
    std::string replayPath;                 // --replay FILE

    static const LaunchOptions& Get();
    static void Set(const LaunchOptions& options);
};

// Plain singletons of the game register a hook that clears them; the hooks run on every restart,
// after the old world is gone and before the new one is built. Register once (hooks stay registered).
int RegisterResetHook(std::function<void()> hook);
void UnregisterResetHook(int id);
void RunResetHooks();

class Engine {
public:
    // Fills the world between BeginBuild and EndBuild; the app passes Tavrin::scene::BuildScene (the
    // engine layer does not know the game).
    using SceneBuilder = std::function<void(World& world, bool headless)>;

    Engine(std::unique_ptr<Platform> platform, SceneBuilder builder);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the platform and builds the world. False when the platform cannot open.
    bool Start(const PlatformConfig& config = {});
    // One whole frame: device events, input, World::Tick, wall clock, draw, present and pacing.
    // Headless frames skip the drawing unless SetDrawEveryFrame(true): nothing looks at the picture
    // until a screenshot asks for it (Redraw), and drawing costs far more than the simulation.
    void Frame();
    void SetDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    bool DrawsEveryFrame() const { return drawEveryFrame_; }
    // Replays: the step of the following frames instead of the platform's (nullopt: the platform's).
    void SetFrameStep(std::optional<double> step) { stepOverride_ = step; }
    // Frames until a quit is requested (the window's loop).
    void Run();
    // Closes the game and starts it again: new world, reset hooks, same preference store.
    void Restart();
    // Draws the current state without advancing time (for a screenshot of an undrawn frame).
    void Redraw();
    void Shutdown();

    World& world() { return *world_; }
    Platform& platform() { return *platform_; }
    bool Headless() const { return platform_->Headless(); }
    int64_t FramesRun() const { return framesRun_; }
    // Whether the picture shows the current state (false after an undrawn headless frame).
    bool FrameDrawn() const { return drawn_; }

    static Engine* Current() { return current_; }

private:
    void Build();
    void TearDown();

    std::unique_ptr<Platform> platform_;
    SceneBuilder builder_;
    std::unique_ptr<World> world_;
    int64_t framesRun_ = 0;
    bool drawn_ = false;
    bool open_ = false;
    bool drawEveryFrame_ = false;
    std::optional<double> stepOverride_;
    static inline Engine* current_ = nullptr;
};

}  // namespace engine
