/*
 * Turns raw pointer, key and scroll events into the input state of one frame. The Queue functions
 * check the button or key, pass the event to Replay and append it to a single queue; BeginFrame
 * applies that queue in arrival order to the held, down and up arrays that the getters read. An
 * event is therefore invisible until the next BeginFrame, which has to run before game code asks.
 * All of it lives in one shared State without a lock, so the calls belong on one thread.
 */
#include "engine/Input.h"

#include <array>
#include <vector>

#include "engine/Replay.h"

namespace engine {
namespace {
constexpr int kButtons = 3;
// Down is the last enumerator, number 10 with None as 0, so the key arrays get 11 slots. A key
// added after Down would fall outside and be turned away by ValidKey.
constexpr int kKeys = static_cast<int>(KeyCode::Down) + 1;

struct Queued {
    enum class Kind { Move, Down, Up, KeyDown, KeyUp, Scroll } kind;
    int index = 0;  // button or key
    Vector2 pos{};
    float amount = 0;
};

struct State {
    std::vector<Queued> queue;
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    Vector2 pointer{};
    float scroll = 0;
};

// Built on first use, so static initialisers elsewhere can call Input without depending on
// initialisation order.
State& S() {
    static State s;
    return s;
}

bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}
int KeyIndex(KeyCode k) {
    return static_cast<int>(k);
}
bool ValidKey(KeyCode k) {
    // None has index 0, so slot 0 of the key arrays stays false and None never reads as pressed.
    return k != KeyCode::None && KeyIndex(k) > 0 && KeyIndex(k) < kKeys;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().down[button];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().up[button];
}
Vector2 Input::mousePosition() {
    return S().pointer;
}
bool Input::GetKeyDown(KeyCode k) {
    return ValidKey(k) && S().keyDown[KeyIndex(k)];
}
bool Input::GetKey(KeyCode k) {
    return ValidKey(k) && S().keyHeld[KeyIndex(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return ValidKey(k) && S().keyUp[KeyIndex(k)];
}
bool Input::anyKeyDown() {
    auto& s = S();
    for (bool b : s.keyDown)
        if (b) return true;
    for (bool b : s.down)
        if (b) return true;
    return false;
}
float Input::mouseScrollDelta() {
    return S().scroll;
}

KeyCode Input::KeyFromName(const std::string& name) {
    static const std::pair<const char*, KeyCode> names[] = {
        {"Escape", KeyCode::Escape}, {"Q", KeyCode::Q},           {"S", KeyCode::S},
        {"Space", KeyCode::Space},   {"Return", KeyCode::Return}, {"Backspace", KeyCode::Backspace},
        {"Left", KeyCode::Left},     {"Right", KeyCode::Right},   {"Up", KeyCode::Up},
        {"Down", KeyCode::Down},
    };
    // The match is exact and case-sensitive: "escape" gives None.
    for (auto& [n, k] : names)
        if (name == n) return k;
    return KeyCode::None;
}

void Input::QueuePointerMove(Vector2 p) {
    Replay::RecordPointer(Replay::Op::Move, 0, p);
    S().queue.push_back({Queued::Kind::Move, 0, p, 0});
}
void Input::QueuePointerDown(int button, Vector2 p) {
    // Dropped before recording, so a bad button reaches neither the replay nor BeginFrame, which
    // indexes its arrays without a check.
    if (!ValidButton(button)) return;
    Replay::RecordPointer(Replay::Op::Down, button, p);
    S().queue.push_back({Queued::Kind::Down, button, p, 0});
}
void Input::QueuePointerUp(int button, Vector2 p) {
    if (!ValidButton(button)) return;
    Replay::RecordPointer(Replay::Op::Up, button, p);
    S().queue.push_back({Queued::Kind::Up, button, p, 0});
}
void Input::QueueKeyDown(KeyCode k) {
    if (!ValidKey(k)) return;
    Replay::RecordKey(Replay::Op::KeyDown, KeyIndex(k));
    S().queue.push_back({Queued::Kind::KeyDown, KeyIndex(k), {}, 0});
}
void Input::QueueKeyUp(KeyCode k) {
    if (!ValidKey(k)) return;
    Replay::RecordKey(Replay::Op::KeyUp, KeyIndex(k));
    S().queue.push_back({Queued::Kind::KeyUp, KeyIndex(k), {}, 0});
}
void Input::QueueScroll(float dy) {
    Replay::RecordScroll(dy);
    S().queue.push_back({Queued::Kind::Scroll, 0, {}, dy});
}

void Input::BeginFrame() {
    auto& s = S();
    // Edges and scroll last for one frame, while held and pointer carry over from the frame
    // before.
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.scroll = 0;
    // Edges accumulate over the whole queue: a press and release inside one frame report both the
    // down and the up edge, and the button reads as released afterwards.
    for (const Queued& q : s.queue) {
        switch (q.kind) {
            case Queued::Kind::Move:
                s.pointer = q.pos;
                break;
            case Queued::Kind::Down:
                s.pointer = q.pos;
                // A repeated down while the button is held gives no second edge. Down, up, down in
                // one queue ends with both edges set and the button held.
                if (!s.held[q.index]) s.down[q.index] = true;
                s.held[q.index] = true;
                break;
            case Queued::Kind::Up:
                s.pointer = q.pos;
                if (s.held[q.index]) s.up[q.index] = true;
                s.held[q.index] = false;
                break;
            case Queued::Kind::KeyDown:
                if (!s.keyHeld[q.index]) s.keyDown[q.index] = true;
                s.keyHeld[q.index] = true;
                break;
            case Queued::Kind::KeyUp:
                if (s.keyHeld[q.index]) s.keyUp[q.index] = true;
                s.keyHeld[q.index] = false;
                break;
            case Queued::Kind::Scroll:
                // Several scroll events in a frame add up: 1 and 0.5 read as 1.5.
                s.scroll += q.amount;
                break;
        }
    }
    s.queue.clear();
}

void Input::Reset() {
    // Also drops events still in the queue, and a held button is released without an up edge.
    S() = State{};
}

}  // namespace engine
