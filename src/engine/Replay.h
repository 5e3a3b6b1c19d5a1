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

// The file layout this build writes; it reads this one and every older one it knows. Format 1 is one
// payload written at the end of the run; format 2 is a run of blocks written as the game is played,
// so a run that dies keeps its tape up to its last whole block.
constexpr uint32_t kFormatVersion = 2;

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
    int64_t frames = 0;  // frames the recorded run ran (or, on a tape that ends early, its blocks hold)
    std::optional<uint64_t> finalHash;
    // False on a tape that ends early: the recorded run died (a crash, a kill, power lost) before its end
    // record, and the tape holds what its whole blocks hold. Such a tape has no final state to compare.
    bool complete = true;
};

// The whole file for a tape (the current format), and back. Decode refuses (nullopt, *error says why) a
// file that is not a replay, one from a newer format, and one damaged anywhere (length, checksum, or any
// field). A format 2 file whose last block is cut short or unsound is no damage but a tape that ends
// early (complete false): the tail of a run that died while it was being written.
std::string Encode(const Tape& tape);
std::optional<Tape> Decode(const std::string& bytes, std::string* error);
// A format 1 file around a payload: header and checksum (fuzzing reaches the payload's reader through it).
std::string Wrap(const std::string& payload);
// A format 2 file of these block bodies, each framed with its length and checksum; the first is the
// start.
std::string WrapBlocks(const std::vector<std::string>& blocks);
// Reads a file and decodes it; the error names the file.
std::optional<Tape> Read(const std::string& path, std::string* error);

// 64-bit FNV-1a, for the final state's text.
uint64_t Hash(const std::string& text);

// Recording, one per process. The engine, input, clock and device call the Record… hooks; they do
// nothing unless a recording runs (and while a Pause is held). The file is written as the game is
// played: its header and start now, then a block at least every second of game time, and at once
// before anything that could end the run in a way a replay must reach (a frame that reads new input, a
// focus change, a clock move, a restart, a game command). False with *error when the file cannot be
// created.
bool BeginRecording(const Start& start, const std::string& path, std::string* error);
bool Recording();
// Called as a frame begins, before the game reads its input.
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
// Ends the recording with its end record (frames and the final state's hash) and closes the file.
// False with *error when any of it could not be written.
bool FinishRecording(std::optional<uint64_t> finalHash, std::string* error);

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
