#pragma once
// The two backends behind one interface: an SDL window, and a headless one with no window and a fixed
// 1/60 s virtual clock. Both feed engine::Input and drive the same renderer; game code cannot tell
// them apart.
#include <memory>
#include <string>

namespace engine {

struct PlatformConfig {
    int refWidth = 720;
    int refHeight = 1280;
    std::string title = "Tavrin";
    // Frames a second the window keeps to while it is shown and focused; 0 = the game's own target
    // (60 unless it sets another). Headless frames ignore it.
    int frameRate = 0;
};

// While the window is shown but another window has the focus, and while it is minimised or hidden.
constexpr int kUnfocusedFrameRate = 10;
constexpr int kHiddenFrameRate = 4;

class Platform {
public:
    virtual ~Platform() = default;
    // Opens the window (if any) and the renderer. False, with the reason logged, when it cannot.
    virtual bool Open(const PlatformConfig& config) = 0;
    virtual void Close() = 0;
    // Turns pending device events into queued engine::Input events; a closed window asks to quit.
    virtual void PollEvents() = 0;
    // Duration of the frame about to run, in seconds (the fixed step headless).
    virtual double NextFrameDelta() = 0;
    // Shows the drawn frame and waits out the rest of the frame time (the window keeps to the target
    // frame rate; headless never waits).
    virtual void EndFrame() = 0;
    // Whether a drawn frame would be seen: false while the window is minimised or hidden, when frames
    // run on (timers, saves) but nothing is drawn.
    virtual bool Visible() const { return true; }
    // Waits out the rest of a frame that was not drawn.
    virtual void Idle() {}
    virtual bool Headless() const = 0;
};

enum class PlatformKind { Window, Headless };

// The factory: the only place that knows which backends exist.
std::unique_ptr<Platform> CreatePlatform(PlatformKind kind);

// The headless frame step: 1/60 s.
constexpr float kHeadlessFrameStep = 1.f / 60.f;

}  // namespace engine
