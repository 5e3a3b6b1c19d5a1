#pragma once
// The headless driver: runs a script of commands against the engine, one line at a time.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
namespace Replay {
struct Tape;
}
}  // namespace engine

namespace Tavrin::app {

struct BuiltinCommand {
    const char* name;
    const char* usage;
};
// The driver's own commands, in the order --help lists them.
const std::vector<BuiltinCommand>& BuiltinCommands();

// One parsed script line: its number (from 1) and its words (quotes removed).
struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
};

// Splits a script into command lines, skipping blank lines and '#' comments. Words are separated by
// blanks; "double quotes" keep blanks inside a word. A line that cannot be split gives an error
// "script:LINE: message".
std::optional<std::vector<ScriptLine>> ParseScript(const std::string& text, std::string& error);

// Checks one line without running it: a known command (built in or registered), the argument count,
// and every number in range. An empty text when the line may run, else the message.
std::string CheckScriptLine(const ScriptLine& line);

class Driver {
public:
    explicit Driver(engine::Engine& engine) : engine_(engine) {}

    // Checks every line (known command, argument count and syntax), then runs them in order. False with
    // error = "script:LINE: message" at the first line that fails.
    bool Run(const std::vector<ScriptLine>& lines, std::string& error);
    // Runs frames at the headless step; stops early when the game asks to quit.
    void RunFrames(long long n);
    // Plays a recorded game from its start to its end, frame for frame. False with error when the tape
    // needs a command this build does not have (checked before anything plays).
    bool Play(const engine::Replay::Tape& tape, std::string& error);
    // The dump as --dump-state writes it.
    static std::string DumpText();
    // The dump a recording's end state is compared on: without the sections that tell which pictures the
    // renderer holds (`copies`, `atlas`), which differ between the window's renderer and the headless one
    // while the game is the same.
    static std::string ReplayStateText();
    bool WriteDump(const std::string& path, std::string& error);
    bool WriteScreenshot(const std::string& path, std::string& error);
    // A quit came from the script or from the game.
    bool QuitSeen() const;

private:
    std::string Check(const ScriptLine& line) const;
    std::string Execute(const ScriptLine& line);

    engine::Engine& engine_;
    bool quit_ = false;
};

// The dump section the driver itself provides: frame count, scaled time and the wall clock.
void RegisterDriverDumpSections();

}  // namespace Tavrin::app
