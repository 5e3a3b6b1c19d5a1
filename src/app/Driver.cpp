/*
 * Drives the game without a player: script text is split into numbered lines, each line is
 * checked, and each is then carried out as queued input, clock changes or engine frames. Checking
 * and carrying out are separate steps that share the same number parsers, so Execute can use
 * parsed values without testing them again, provided the line passed the check first. Play feeds
 * the same engine from a recorded tape instead of a script. The rest writes the game's state as
 * JSON and the current picture to a file, with dump sections that are filled in when a dump is
 * asked for.
 */
#include "app/Driver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/Atlas.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/Replay.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/WallClock.h"

namespace Tavrin::app {
namespace {

constexpr float kScreenW = 720, kScreenH = 1280;
constexpr long long kMaxFrames = 100'000'000;              // about 19 days of game time: a typo, not a test
constexpr double kMaxClockStep = 100.0 * 366 * 24 * 3600;  // a century: the wall clock stays in range
// Used as a range that only asks whether a word is a number at all. The checks try it before the
// real limits, so "wait abc" and "wait -5" get different messages.
constexpr double kAnyFinite = std::numeric_limits<double>::max();

std::string At(int line, const std::string& msg) {
    return "script:" + std::to_string(line) + ": " + msg;
}

// Shared by the check and by Execute, which dereferences the result. If the two used different
// limits, a line could pass the check and then have no value to run with.
std::optional<long long> ParseCount(const std::string& s) {
    return engine::Automation::Whole(s, 0, kMaxFrames);
}

std::optional<double> ParseClockStep(const std::string& s) {
    return engine::Automation::Real(s, -kMaxClockStep, kMaxClockStep);
}

std::optional<double> ParseCoordinate(const std::string& s, float limit) {
    return engine::Automation::Real(s, 0, limit);
}

// An empty result means the count is right, as with the other checks here. The line must hold at
// least its command word, since the subtraction is unsigned and would wrap on an empty list;
// CheckScriptLine turns empty lines away first.
std::string ExpectArgs(const ScriptLine& l, size_t n, const char* usage) {
    if (l.words.size() - 1 != n) return std::string("expected: ") + usage;
    return {};
}

// Tests for a number first and for the screen second, so "tap x 100" is told that coordinates must
// be numbers and "tap 900 100" that the point is outside the screen.
std::string CheckPoint(const ScriptLine& l, const char* usage) {
    if (auto e = ExpectArgs(l, 2, usage); !e.empty()) return e;
    if (!engine::Automation::Real(l.words[1], -kAnyFinite, kAnyFinite) ||
        !engine::Automation::Real(l.words[2], -kAnyFinite, kAnyFinite))
        return std::string("coordinates must be numbers: ") + usage;
    if (!ParseCoordinate(l.words[1], kScreenW) || !ParseCoordinate(l.words[2], kScreenH))
        return "point " + l.words[1] + " " + l.words[2] + " is outside the 720x1280 screen";
    return {};
}

// Only for a line that passed CheckPoint: both words are parsed again and dereferenced without a
// test.
engine::Vector2 Point(const ScriptLine& l) {
    return {static_cast<float>(*ParseCoordinate(l.words[1], kScreenW)),
            static_cast<float>(*ParseCoordinate(l.words[2], kScreenH))};
}

}  // namespace

// Names and help text only; nothing is dispatched from this list. A new built-in command also
// needs a branch in CheckScriptLine and one in Execute.
const std::vector<BuiltinCommand>& BuiltinCommands() {
    static const std::vector<BuiltinCommand> cmds = {
        {"frames", "frames N                run N frames at the fixed 1/60 s step"},
        {"wait", "wait SECONDS            run frames for that much game time (rounded up to whole frames)"},
        {"advance-clock", "advance-clock SECONDS   move the wall clock forward without running frames"},
        {"tap", "tap X Y                 pointer down at X Y in one frame, up in the next (2 frames)"},
        {"down", "down X Y                pointer down at X Y and run one frame"},
        {"move", "move X Y                pointer to X Y and run one frame"},
        {"up", "up X Y                  pointer up at X Y and run one frame"},
        {"key",
         "key NAME                key down this frame, up the next (Escape, Q, S, Space, Return, ...)"},
        {"focus",
         "focus on|off            the window gains or loses the input focus (the game recounts timers)"},
        {"restart", "restart                 close the game and start it again from the stored preferences"},
        {"dump", "dump FILE               write the state JSON to FILE"},
        {"screenshot", "screenshot FILE         write the current frame as PNG to FILE"},
        {"quit", "quit                    stop the script here"},
        {"try", "try COMMAND ARGS...     run the command; if it fails, log why and go on (random input)"},
    };
    return cmds;
}

std::optional<std::vector<ScriptLine>> ParseScript(const std::string& text, std::string& error) {
    std::vector<ScriptLine> out;
    int number = 0;
    size_t pos = 0;
    // The test allows pos to equal the size so that empty text, or text ending in a newline,
    // yields one last empty line, which is then dropped. For "quit" plus a newline the second pass
    // starts at 5, the size, and finds no words.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ScriptLine sl;
        sl.number = number;
        size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // A comment starts only where a word could start. In "a#b" or inside quotes the sign
            // is an ordinary character.
            if (c == '#') break;
            std::string word;
            if (c == '"') {
                // Quotes let a word hold blanks, as in a file name, and there is no escape for a
                // quote inside one. An empty pair still counts as a word.
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) {
                    error = At(number, "unterminated quote");
                    return std::nullopt;
                }
                word = line.substr(i + 1, close - i - 1);
                i = close + 1;
                // Without this test, a closing quote with text right behind it would silently
                // become two words.
                if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    error = At(number, "a quoted word must be followed by a blank");
                    return std::nullopt;
                }
            } else {
                size_t e = line.find_first_of(" \t", i);
                if (e == std::string::npos) e = line.size();
                word = line.substr(i, e - i);
                i = e;
            }
            sl.words.push_back(std::move(word));
        }
        if (!sl.words.empty()) out.push_back(std::move(sl));
        if (end == text.size()) break;
    }
    return out;
}

// Changes nothing in the game and returns an empty string for a line that may run. It must accept
// no built-in line whose words Execute could not convert.
std::string CheckScriptLine(const ScriptLine& l) {
    if (l.words.empty()) return "empty line";
    const std::string& cmd = l.words[0];
    if (cmd == "frames") {
        if (auto e = ExpectArgs(l, 1, "frames N"); !e.empty()) return e;
        if (!ParseCount(l.words[1])) return "frames: N must be a whole number from 0 to 100000000";
        return {};
    }
    if (cmd == "wait" || cmd == "advance-clock") {
        if (auto e = ExpectArgs(l, 1, cmd == "wait" ? "wait SECONDS" : "advance-clock SECONDS"); !e.empty())
            return e;
        if (!engine::Automation::Real(l.words[1], -kAnyFinite, kAnyFinite))
            return cmd + ": SECONDS must be a number";
        // The longest wait is the frame limit in seconds: 100000000 / 60 is about 1666667 s, or
        // 19.3 days.
        if (cmd == "wait" && !engine::Automation::Real(l.words[1], 0, kMaxFrames / 60.0))
            return "wait: SECONDS must be from 0 to about 19 days";
        if (cmd == "advance-clock" && !ParseClockStep(l.words[1]))
            return "advance-clock: SECONDS must be within a century either way (3162240000)";
        return {};
    }
    if (cmd == "tap") return CheckPoint(l, "tap X Y");
    if (cmd == "down") return CheckPoint(l, "down X Y");
    if (cmd == "move") return CheckPoint(l, "move X Y");
    if (cmd == "up") return CheckPoint(l, "up X Y");
    if (cmd == "key") {
        if (auto e = ExpectArgs(l, 1, "key NAME"); !e.empty()) return e;
        if (engine::Input::KeyFromName(l.words[1]) == engine::KeyCode::None)
            return "unknown key \"" + l.words[1] +
                   "\" (Escape, Q, S, Space, Return, Backspace, Left, Right, Up, Down)";
        return {};
    }
    if (cmd == "focus") {
        if (auto e = ExpectArgs(l, 1, "focus on|off"); !e.empty()) return e;
        if (l.words[1] != "on" && l.words[1] != "off") return "focus: say on or off";
        return {};
    }
    if (cmd == "try") {
        if (l.words.size() < 2) return "expected: try COMMAND ARGS...";
        if (l.words[1] == "try") return "try: one try is enough";
        // The inner line keeps the outer number so that messages still point at the right place. A
        // malformed inner command is refused here like any other; try only softens a failure that
        // happens while the command runs.
        ScriptLine inner{l.number, {l.words.begin() + 1, l.words.end()}};
        if (auto e = CheckScriptLine(inner); !e.empty()) return "try: " + e;
        return {};
    }
    if (cmd == "restart" || cmd == "quit") return ExpectArgs(l, 0, cmd.c_str());
    if (cmd == "dump" || cmd == "screenshot")
        return ExpectArgs(l, 1, cmd == "dump" ? "dump FILE" : "screenshot FILE");
    // Only the name of a registered command is checked. What it makes of its arguments shows when
    // Execute calls it.
    if (engine::Automation::FindCommand(cmd)) return {};
    return "unknown command \"" + cmd + "\" (see tavrin --help)";
}

std::string Driver::Check(const ScriptLine& l) const {
    return CheckScriptLine(l);
}

// Needs a line that passed the check, since the parsed values are used untested. Returns an empty
// string on success, otherwise the reason without the line number, which Run adds.
std::string Driver::Execute(const ScriptLine& l) {
    const std::string& cmd = l.words[0];
    if (cmd == "frames") {
        RunFrames(*ParseCount(l.words[1]));
    } else if (cmd == "wait") {
        double s = *engine::Automation::Real(l.words[1], 0, kMaxFrames / 60.0);
        // Rounds up to whole frames, less a tiny allowance so that floating point noise just above
        // a whole number does not cost an extra frame. 0.51 s is 30.6 and runs 31 frames, 0.5 s
        // runs exactly 30, and 0 runs none.
        RunFrames(static_cast<long long>(std::ceil(s * 60.0 - 1e-6)));
    } else if (cmd == "advance-clock") {
        engine::WallClock::Advance(*ParseClockStep(l.words[1]));
    } else if (cmd == "tap") {
        engine::Vector2 p = Point(l);
        engine::Input::QueuePointerMove(p);
        engine::Input::QueuePointerDown(0, p);
        // A frame must run between press and release, so the game gets one with the pointer down.
        RunFrames(1);
        engine::Input::QueuePointerUp(0, p);
        RunFrames(1);
    } else if (cmd == "down") {
        engine::Input::QueuePointerMove(Point(l));
        engine::Input::QueuePointerDown(0, Point(l));
        RunFrames(1);
    } else if (cmd == "move") {
        engine::Input::QueuePointerMove(Point(l));
        RunFrames(1);
    } else if (cmd == "up") {
        engine::Input::QueuePointerMove(Point(l));
        engine::Input::QueuePointerUp(0, Point(l));
        RunFrames(1);
    } else if (cmd == "key") {
        auto k = engine::Input::KeyFromName(l.words[1]);
        engine::Input::QueueKeyDown(k);
        RunFrames(1);
        // No frame follows, unlike tap: the release waits in the queue for the next command that
        // runs one.
        engine::Input::QueueKeyUp(k);
    } else if (cmd == "focus") {
        engine::Device::NotifyFocus(l.words[1] == "on");
        RunFrames(1);
    } else if (cmd == "restart") {
        engine_.Restart();
    } else if (cmd == "quit") {
        // Only raises a flag; Run sees it before the next line. This also works through try, which
        // runs the inner line on the same Driver.
        quit_ = true;
    } else if (cmd == "try") {
        // Input a player could give that the game may refuse (a covered control, a hero that merged
        // away): the refusal is noted in the log and the script goes on.
        ScriptLine inner{l.number, {l.words.begin() + 1, l.words.end()}};
        if (std::string e = Execute(inner); !e.empty())
            engine::Log::Warning("script:{}: try {}: {}", l.number, inner.words[0], e);
    } else if (cmd == "dump") {
        std::string err;
        if (!WriteDump(l.words[1], err)) return err;
    } else if (cmd == "screenshot") {
        std::string err;
        if (!WriteScreenshot(l.words[1], err)) return err;
    } else if (const auto* fn = engine::Automation::FindCommand(cmd)) {
        // A recording keeps the game's command itself; the frames and input it makes are its replay's.
        engine::Replay::RecordDrawing(engine_.DrawsEveryFrame());
        // Comes before the Pause is made, so the command itself is still recorded. The Pause then
        // lasts until this branch returns, which covers the whole call.
        engine::Replay::RecordCommand(l.words);
        engine::Replay::Pause pause;
        std::vector<std::string> args(l.words.begin() + 1, l.words.end());
        return (*fn)(args);
    } else {
        // Registered by the scene that was torn down by a restart and not registered again.
        return "unknown command \"" + cmd + "\"";
    }
    return {};
}

// Checks every line before running the first, so a typo at the end stops the script before the
// game has moved, even if it stands after a quit. Commands must therefore be registered before Run
// starts. A quit ends the script early and counts as success.
bool Driver::Run(const std::vector<ScriptLine>& lines, std::string& error) {
    for (const ScriptLine& l : lines)
        if (std::string e = Check(l); !e.empty()) {
            error = At(l.number, e);
            return false;
        }
    for (const ScriptLine& l : lines) {
        if (QuitSeen()) break;
        if (std::string e = Execute(l); !e.empty()) {
            error = At(l.number, e);
            return false;
        }
    }
    return true;
}

// Asks before each frame whether the game wants to quit, so a long run ends there instead of using
// up its count.
void Driver::RunFrames(long long n) {
    for (long long i = 0; i < n && !engine::Device::QuitRequested(); ++i) engine_.Frame();
}

bool Driver::QuitSeen() const {
    return quit_ || engine::Device::QuitRequested();
}

// Looks up every command on the tape first and refuses before any event is applied, so a false
// result leaves the game untouched.
bool Driver::Play(const engine::Replay::Tape& tape, std::string& error) {
    using engine::Replay::Op;
    for (const auto& e : tape.events)
        if (e.op == Op::Command && !engine::Automation::FindCommand(e.words[0])) {
            error = "uses the command \"" + e.words[0] + "\", which this build does not have";
            return false;
        }
    // Empty means the engine's own headless step. A FrameUs or Step event sets it and it holds for
    // later frames: FrameUs 20000 runs one frame of 0.02 s, and a following Frames 3 runs three
    // more of that length.
    std::optional<double> step;
    auto frames = [&](int64_t n) {
        // Set again for each run of frames because a Command event puts the engine back on the
        // headless step.
        engine_.SetFrameStep(step);
        // The recorded run stopped where the game asked to quit; the tape holds no frame past it.
        for (int64_t i = 0; i < n; ++i) engine_.Frame();
    };
    for (const auto& e : tape.events) {
        switch (e.op) {
            case Op::Frames:
                frames(e.count);
                break;
            case Op::FrameUs:
                step = static_cast<double>(e.count) / 1e6;
                frames(1);
                break;
            case Op::Step:
                step = e.value;
                break;
            case Op::Draw:
                engine_.SetDrawEveryFrame(e.count != 0);
                break;
            case Op::Move:
                engine::Input::QueuePointerMove(e.pos);
                break;
            case Op::Down:
                engine::Input::QueuePointerDown(static_cast<int>(e.count), e.pos);
                break;
            case Op::Up:
                engine::Input::QueuePointerUp(static_cast<int>(e.count), e.pos);
                break;
            case Op::KeyDown:
                engine::Input::QueueKeyDown(static_cast<engine::KeyCode>(e.count));
                break;
            case Op::KeyUp:
                engine::Input::QueueKeyUp(static_cast<engine::KeyCode>(e.count));
                break;
            case Op::Scroll:
                engine::Input::QueueScroll(static_cast<float>(e.value));
                break;
            case Op::Focus:
                engine::Device::NotifyFocus(e.count != 0);
                break;
            case Op::Clock:
                // Sets the recorded time outright, where the script's advance-clock moves it by an
                // amount.
                engine::WallClock::SetNow(engine::DateTime{e.value});
                break;
            case Op::Restart:
                engine_.Restart();
                break;
            case Op::Redraw:
                engine_.Redraw();
                break;
            case Op::Command: {
                // Its frames ran at the headless step, as the recorded run's did.
                engine_.SetFrameStep(std::nullopt);
                // Looked up again although the first pass found it, because a Restart event in
                // between can take a scene's commands away.
                const auto* fn = engine::Automation::FindCommand(e.words[0]);
                std::vector<std::string> args(e.words.begin() + 1, e.words.end());
                // A command that failed in the recorded run fails here the same way; the game goes on.
                if (!fn) {
                    engine::Log::Warning("replay: the command {} is not registered here", e.words[0]);
                } else if (std::string err = (*fn)(args); !err.empty()) {
                    engine::Log::Warning("replay: {}: {}", e.words[0], err);
                }
                break;
            }
            case Op::End:
                break;
        }
    }
    engine_.SetFrameStep(std::nullopt);
    return true;
}

// Text that is not valid UTF-8 comes out with replacement characters; the JSON library would
// otherwise throw on it.
std::string Driver::DumpText() {
    return engine::Automation::Dump().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Leaves out the sections on cached copies and resident atlas pages, which tell what the renderer
// holds in memory and not where the game stands. Erasing a section that is absent does nothing.
std::string Driver::ReplayStateText() {
    nlohmann::ordered_json j = engine::Automation::Dump();
    for (const char* key : {"copies", "atlas"}) j.erase(key);
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool Driver::WriteDump(const std::string& path, std::string& error) {
    // Built before the file is opened, because opening empties an existing file.
    const std::string text = DumpText();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text << '\n';
    if (!out) {
        error = "cannot write the state dump to " + path;
        return false;
    }
    return true;
}

bool Driver::WriteScreenshot(const std::string& path, std::string& error) {
    // Frames can run without being drawn, so the last picture may be older than the game's state;
    // it is redrawn before saving.
    if (!engine_.FrameDrawn()) engine_.Redraw();
    if (!engine::Render::SaveScreenshot(path)) {
        error = "cannot write the screenshot to " + path;
        return false;
    }
    return true;
}

// The callbacks read their values when a dump is made, not now, and capture nothing, so they do
// not depend on any Driver staying alive. ReplayStateText removes "copies" and "atlas" by name, so
// renaming either here means changing it there.
void RegisterDriverDumpSections() {
    engine::Automation::RegisterDumpSection("clock", [] {
        nlohmann::ordered_json j;
        j["frame"] = engine::Time::frameCount();
        j["time"] = engine::Time::timeAsDouble();
        j["now"] = engine::WallClock::Now().ToString();
        return j;
    });
    engine::Automation::RegisterDumpSection("text", [] {
        nlohmann::ordered_json j;
        j["faces"] = engine::Text::FaceCount();
        j["blocks"] = engine::Text::CacheSize();
        j["pixels_kb"] = engine::Text::ResidentBytes() / 1024;
        return j;
    });
    engine::Automation::RegisterDumpSection("copies", [] {
        const engine::Render::CopyCacheStats st = engine::Render::CopyCacheInfo();
        nlohmann::ordered_json j;
        j["entries"] = st.entries;
        j["bytes"] = st.bytes;
        j["budget"] = st.budget;
        j["made"] = st.builds;
        j["evictions"] = st.evictions;
        return j;
    });
    engine::Automation::RegisterDumpSection("atlas", [] {
        nlohmann::ordered_json j;
        const int pages = engine::Atlas::PageCount();
        j["pages"] = pages;
        // Made an array up front so that no resident pages shows as an empty list and not as null.
        j["resident"] = nlohmann::ordered_json::array();
        for (int i = 0; i < pages; ++i)
            if (engine::Atlas::IsPageResident(i)) j["resident"].push_back(i);
        return j;
    });
}

}  // namespace Tavrin::app
