/*
 * Connects the engine to the system through SDL, in two forms. One opens a window, turns SDL
 * events into queued input and holds the frame rate; the other renders without a window and
 * advances time by a fixed step. The windowed form starts SDL, the window, the renderer and audio
 * in that order, and Close takes down whatever was started, even after an Open that failed
 * halfway. Its frame timing rests on two counters, one for measuring the last frame and one for
 * when the next is due.
 */
#include "engine/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Time.h"

namespace engine {
namespace {

KeyCode KeyFromSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        // The back button on Android arrives as this key and so acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_q:
            return KeyCode::Q;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            // PollEvents drops keys that map to None, so a key needs a case here before the game
            // can see it.
            return KeyCode::None;
    }
}

// Numbers the buttons left 0, right 1, middle 2, unlike SDL, which puts middle before right. Other
// buttons give -1 and are ignored by the caller.
int ButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

class WindowPlatform final : public Platform {
public:
    ~WindowPlatform() override { Close(); }

    bool Open(const PlatformConfig& config) override {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            Log::Error("cannot start the video system: {}", SDL_GetError());
            return false;
        }
        // Set as soon as SDL runs, so that Close also shuts it down when a later part of Open
        // fails.
        sdlStarted_ = true;
        // With no display SDL quietly falls back to an invisible driver; a window nobody can see is
        // worse than a clear refusal (unless that driver was asked for by name).
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
            !(wanted && std::strcmp(wanted, driver) == 0)) {
            Log::Error(
                "no display to open the game window on (set DISPLAY or WAYLAND_DISPLAY, or use --headless)");
            return false;
        }
        // A phone-shaped window: the reference size, scaled down to fit the usable screen height.
        int w = config.refWidth, h = config.refHeight;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The 1.0 keeps the window from growing past the reference size, and one factor for
            // both sides keeps its shape. A 1080 by 1920 reference on a usable area of 1920 by
            // 1040 gives a scale of about 0.509 and a window of 549 by 977.
            double scale = std::min({1.0, 0.94 * usable.h / h, 0.94 * usable.w / w});
            w = std::max(1, static_cast<int>(w * scale));
            h = std::max(1, static_cast<int>(h * scale));
        }
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) {
            Log::Error("cannot open the game window: {}", SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(window_, config.refWidth / 8, config.refHeight / 8);
        if (!Render::Init(window_, config.refWidth, config.refHeight)) {
            Log::Error("cannot start the renderer for the game window");
            return false;
        }
        int ow = 0, oh = 0;
        // The system may not grant the size asked for, so the renderer is told the real one.
        SDL_GetWindowSize(window_, &ow, &oh);
        Render::OnWindowResized(ow, oh);
        Audio::OpenDeviceInBackground();
        // The device opens in the background, so this says only that opening was asked for; from
        // now on PollEvents polls it and Close closes it.
        audioOpen_ = true;
        frameRate_ = config.frameRate;
        const Uint32 flags = SDL_GetWindowFlags(window_);
        // Read once here, because afterwards only window events change it.
        hidden_ = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
        // Starting the clock last keeps the time spent in Open out of the first frame's delta.
        last_ = SDL_GetPerformanceCounter();
        deadline_ = last_;
        return true;
    }

    // Can run more than once, as the destructor calls it again: each part is checked and then
    // marked as gone. The renderer goes before the window it draws to, and the window before the
    // video system.
    void Close() override {
        if (audioOpen_) Audio::CloseDevice();
        audioOpen_ = false;
        if (Render::IsInitialised()) Render::Shutdown();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        sdlStarted_ = false;
    }

    void PollEvents() override {
        if (audioOpen_) Audio::PollDevice();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    Device::Quit();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        focused_ = true;
                        Device::NotifyFocus(true);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focused_ = false;
                        Device::NotifyFocus(false);
                    } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                               e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                        hidden_ = true;
                    } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                               e.window.event == SDL_WINDOWEVENT_SHOWN ||
                               e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                               e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                        hidden_ = false;
                        // The window's pixels may be gone: the next frame is drawn and shown whole.
                        Render::Invalidate();
                    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        Render::OnWindowResized(e.window.data1, e.window.data2);
                    else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                        Device::Quit();
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    // After a reset the contents of render targets are lost, so the next frame has
                    // to be drawn whole.
                    Render::Invalidate();
                    break;
                case SDL_MOUSEMOTION:
                    Input::QueuePointerMove(ToRef(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // The test must be for 0 or more, since the left button is 0.
                    if (int b = ButtonFromSdl(e.button.button); b >= 0)
                        Input::QueuePointerDown(b, ToRef(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (int b = ButtonFromSdl(e.button.button); b >= 0)
                        Input::QueuePointerUp(b, ToRef(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEWHEEL:
                    Input::QueueScroll(static_cast<float>(e.wheel.y));
                    break;
                case SDL_KEYDOWN:
                    // Holding a key makes SDL repeat the event; only the first press is queued.
                    if (!e.key.repeat)
                        if (KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None)
                            Input::QueueKeyDown(k);
                    break;
                case SDL_KEYUP:
                    if (KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None) Input::QueueKeyUp(k);
                    break;
                default:
                    break;  // touches arrive as mouse events too
            }
        }
    }

    double NextFrameDelta() override {
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
        // Moved up to now even when the result is clamped, so the cut-off part of a stall is
        // dropped and not made up later.
        last_ = now;
        // A long stall (window dragged, debugger) must not turn into one giant step.
        return std::clamp(dt, 0.0, 0.25);
    }

    void EndFrame() override {
        // Presented before the wait, so pacing doesn't hold back a finished frame.
        Render::Present();
        Pace();
    }

    bool Visible() const override { return !hidden_; }
    // Keeps the pace without presenting anything.
    void Idle() override { Pace(); }

    bool Headless() const override { return false; }

private:
    int FrameRate() const {
        // The first match wins: a hidden or unfocused window gets its own rate even if the
        // configuration sets one, and a configured rate goes before Time's target, with 60 as the
        // last resort.
        if (hidden_) return kHiddenFrameRate;
        if (!focused_) return kUnfocusedFrameRate;
        if (frameRate_ > 0) return frameRate_;
        return Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
    }

    // Sleeps until the next frame is due. Deadlines follow each other by whole periods, so the rate
    // holds on average even though a sleep may end a little late; a frame that overran starts the count
    // again instead of being followed by a burst. Vsync, where the display has it, paces the present
    // already and leaves nothing to wait here.
    void Pace() {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const auto period = static_cast<Uint64>(freq / FrameRate());
        deadline_ += period;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now >= deadline_) {
            // At 60 frames per second a period is about 16.7 ms. A frame that ends 3 ms late
            // leaves the deadline alone, so the next one gets 3 ms less; only a delay of more than
            // a whole period moves the deadline to now.
            if (now - deadline_ > period) deadline_ = now;
            return;
        }
        // While hidden, a device event (shown again, quit) ends the wait early.
        const auto ms = static_cast<Uint32>(static_cast<double>(deadline_ - now) * 1000.0 / freq);
        // Less than a millisecond is left, too short for SDL's delay. The deadline stays as it is,
        // so returning early doesn't add up over many frames.
        if (ms == 0) return;
        if (hidden_) {
            // Given no event to fill, SDL leaves the one that ended the wait in the queue for
            // PollEvents. The deadline then restarts from now, as the rest of the long hidden
            // period no longer applies.
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1)
                deadline_ = SDL_GetPerformanceCounter();
        } else {
            SDL_Delay(ms);
        }
    }

    // Input positions go through the renderer's mapping, so they are in reference coordinates
    // whatever the window's size.
    Vector2 ToRef(int x, int y) const {
        return Render::WindowToReference({static_cast<float>(x), static_cast<float>(y)});
    }

    SDL_Window* window_ = nullptr;
    bool sdlStarted_ = false;
    bool audioOpen_ = false;
    bool hidden_ = false, focused_ = true;
    // Zero means no configured rate, which leaves the choice to Time.
    int frameRate_ = 0;
    Uint64 last_ = 0, deadline_ = 0;
};

// No window and no video driver; the same renderer draws into a software target so screenshots show
// exactly what a player would see. Input comes only from the driver.
class HeadlessPlatform final : public Platform {
public:
    ~HeadlessPlatform() override { Close(); }
    bool Open(const PlatformConfig& config) override {
        if (!Render::Init(nullptr, config.refWidth, config.refHeight)) {
            Log::Error("cannot start the headless renderer");
            return false;
        }
        open_ = true;
        return true;
    }
    void Close() override {
        // Shuts down only a renderer that this object started; after a failed Open the flag is
        // still false.
        if (open_ && Render::IsInitialised()) Render::Shutdown();
        open_ = false;
    }
    void PollEvents() override {}
    // The same step whatever the real time, and EndFrame doesn't wait, so a run goes as fast as
    // the machine allows with unchanged frame times.
    double NextFrameDelta() override { return kHeadlessFrameStep; }
    void EndFrame() override { Render::Present(); }
    bool Headless() const override { return true; }

private:
    bool open_ = false;
};

}  // namespace

std::unique_ptr<Platform> CreatePlatform(PlatformKind kind) {
    // Every kind but Headless gets a window. The platform is returned unopened, and Open can still
    // fail.
    if (kind == PlatformKind::Headless) return std::make_unique<HeadlessPlatform>();
    return std::make_unique<WindowPlatform>();
}

}  // namespace engine
