#pragma once
// Recorded games: everything that can make one run differ from another (the start, every input event,
// frame times, wall-clock moves, focus changes, restarts, redraws and the driver's game commands) kept
// in order on a tape, and the file that holds it (docs/replay.md). Playing the tape back against the
// same build reaches the same state.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Device.h"
#include "engine/Math.h"

namespace engine::Replay {

// The file layout this build writes; it reads this one and every older one it knows.
constexpr uint32_t kFormatVersion = 1;

// What the game starts from.
struct Start {
    std::string build;                                       // application version that recorded it
    bool window = false;                                     // recorded in the window (else headless)
    uint64_t seed = 1;                                       // the random source's seed
    double wallClock = 0;                                    // DateTime seconds at the start
    std::optional<int> lang;                                 // --lang
    std::optional<std::string> recordText;                   // --record's file, as read
    std::vector<std::pair<std::string, std::string>> store;  // the preference store, key order
    Device::Facts facts;                                     // locale, machine, user
};

enum class Op : uint8_t {
    Frames = 1,  // n frames at the current step and drawing
    FrameUs,     // one frame of a whole number of microseconds (the window's)
    Step,        // the step of the following frames, exactly
    Draw,        // whether the following frames are drawn
    Move,        // pointer events: x y (reference pixels)
    Down,        // button x y
    Up,          // button x y
    KeyDown,     // key
    KeyUp,       // key
    Scroll,      // amount
    Focus,       // on/off
    Clock,       // the wall clock set to a value (advance-clock, a jump of the device clock)
    Restart,
    Redraw,   // a frame drawn without time moving (a screenshot)
    Command,  // a game command of the driver with its words; its own frames and input are its own
    End,      // total frames and the final state's hash
};

struct Event {
    Op op = Op::Frames;
    int64_t count = 0;  // Frames: frames; FrameUs: microseconds; button or key index; Focus/Draw: 0 or 1
    double value = 0;   // Step, Clock, Scroll
    Vector2 pos{};
    std::vector<std::string> words;  // Command
};

struct Tape {
    Start start;
    std::vector<Event> events;  // without the End
    int64_t frames = 0;         // frames the recorded run ran
    std::optional<uint64_t> finalHash;
};

// The whole file for a tape, and back. Decode refuses (nullopt, *error says why) a file that is not a
// replay, one from a newer format, and one damaged anywhere (length, checksum, or any field).
std::string Encode(const Tape& tape);
std::optional<Tape> Decode(const std::string& bytes, std::string* error);
// The file around a payload: header and checksum (fuzzing reaches the payload's reader through it).
std::string Wrap(const std::string& payload);
// Reads a file and decodes it; the error names the file.
std::optional<Tape> Read(const std::string& path, std::string* error);

// 64-bit FNV-1a, for the final state's text.
uint64_t Hash(const std::string& text);

// Recording, one per process. The engine, input, clock and device call the Record… hooks; they do
// nothing unless a recording runs (and while a Pause is held).
void BeginRecording(const Start& start);
bool Recording();
void RecordFrame(double step, bool drawn);
// Whether the following frames are drawn (said before a command, whose own frames are not kept).
void RecordDrawing(bool drawn);
void RecordPointer(Op op, int button, Vector2 pos);
void RecordKey(Op op, int key);
void RecordScroll(float amount);
void RecordFocus(bool on);
void RecordClock(double wallClockSeconds);
void RecordRestart();
void RecordRedraw();
void RecordCommand(const std::vector<std::string>& words);
// Ends the recording and writes the file. False with *error when it cannot be written.
bool FinishRecording(const std::string& path, std::optional<uint64_t> finalHash, std::string* error);

// While held, the hooks keep nothing: a game command's own frames and input, which its replay makes
// again.
class Pause {
public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
};

}  // namespace engine::Replay
