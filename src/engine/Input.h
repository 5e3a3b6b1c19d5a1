#pragma once
// Pointer and key input of the current frame. Positions are in reference screen pixels (720x1280,
// origin top-left, y down) whatever the window size. Fed by the backend or the headless driver.
#include <string>

#include "engine/Math.h"

namespace engine {

enum class KeyCode { None, Escape, Q, S, Space, Return, Backspace, Left, Right, Up, Down };

class Input {
public:
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector2 mousePosition();
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKeyDown();
    static float mouseScrollDelta();
    static KeyCode KeyFromName(const std::string& name);  // "Escape", "Q", ... ; None if unknown

    // Backend side. Events queue up and apply at BeginFrame, so a down and up in one frame both register.
    static void QueuePointerMove(Vector2 p);
    static void QueuePointerDown(int button, Vector2 p);
    static void QueuePointerUp(int button, Vector2 p);
    static void QueueKeyDown(KeyCode k);
    static void QueueKeyUp(KeyCode k);
    static void QueueScroll(float dy);
    // Applies queued events as this frame's state (clears last frame's down/up edges).
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
