// tavrin: the game in a window, or headless with a script, state dumps and screenshots.
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Driver.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Replay.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "scene/GameScene.h"

namespace {

using engine::LaunchOptions;

// These numbers are also spelled out in the text that ScriptCommandsHelp builds, so a change here
// needs the same change there.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitSaveFolder = 2;
constexpr int kExitReplayDiverged = 3;
constexpr int kExitReplayEndsEarly = 4;

// Empty until main has applied --log. While it is empty, Fail writes to the terminal and nowhere
// else.
std::string g_logPath;

// Handed to the Engine constructor in main as the function that fills the world. The driver's dump
// sections are registered here, after the scene is built.
void BuildGame(engine::World& world, bool headless) {
    Tavrin::scene::SceneOptions opts;
    opts.headless = headless;
    Tavrin::scene::BuildScene(world, opts);
    Tavrin::app::RegisterDriverDumpSections();
}

std::string UsageLine(const std::string& usage) {
    // Built-in usages carry their own alignment; registered ones are "name ARGS  text" as given.
    return "  " + usage + "\n";
}

// The game's own commands declare their usage beside their code, so the help lists them without
// building the game.
std::string ScriptCommandsHelp() {
    std::string out = "\nScript commands (one per line, '#' starts a comment):\n";
    for (const auto& c : Tavrin::app::BuiltinCommands()) out += UsageLine(c.usage);
    const auto declared = engine::Automation::DeclaredUsages();
    if (!declared.empty()) {
        out += "\nCommands registered by the game:\n";
        // A command declared without a usage text is still listed, under its bare name.
        for (auto& [name, usage] : declared) out += UsageLine(usage.empty() ? name : usage);
    }
    out +=
        "\nExit codes: 0 done, 1 bad command line or script line (script:LINE: message), "
        "2 save folder cannot be created or written, 3 a replay ended in another state than its recording, "
        "4 a replay's tape ends early (its run died before the end record: a crash, a kill, power lost) and "
        "was replayed to its last whole block.\n";
    return out;
}

// 4 << 20 is 4194304 bytes; the "too large" message in main derives its megabytes from this same
// constant.
constexpr std::streamsize kMaxScriptBytes = 4 << 20;  // far beyond any scenario; /dev/zero is not a script

// The file's text; nullopt when it cannot be read, *tooLarge when it holds more than the limit.
std::optional<std::string> ReadScript(const std::string& path, bool* tooLarge) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the limit, so that a file of exactly 4194304 bytes can be told from a
    // longer one: the first reads 4194304 bytes and passes, the second reads 4194305 and sets
    // *tooLarge.
    std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
    in.read(text.data(), kMaxScriptBytes + 1);
    // A file shorter than the buffer ends the read with eof and fail set, which is the normal
    // case. Only bad() marks a real read error, so testing the stream itself would reject ordinary
    // scripts.
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<size_t>(in.gcount()));
    *tooLarge = in.gcount() > kMaxScriptBytes;
    // When *tooLarge is set this text is cut off, so the caller has to look at the flag before
    // parsing.
    return text;
}

// A fatal message: one plain line on the terminal, and the same line in the log file (if any) without
// echoing it to the terminal a second time.
int Fail(const std::string& msg, int code) {
    // Returns the code it was given, so that callers can write "return Fail(...)" or assign the
    // result. To keep the log's copy off the terminal, descriptor 2 itself is pointed at /dev/null
    // during the log call, which works for whatever way of writing to stderr the logger uses.
    std::cerr << msg << "\n";
    if (!g_logPath.empty()) {
        std::fflush(stderr);
        // Keeps a second descriptor on the terminal, since dup2 below closes the one at
        // STDERR_FILENO.
        int saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        engine::Log::Error("{}", msg);
        // Must happen before the terminal is put back, or text still buffered would appear there
        // after all.
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
        if (null >= 0) close(null);
    }
    return code;
}

// The whole preference store, in key order: what a recorded game starts from.
std::vector<std::pair<std::string, std::string>> StoreContents() {
    auto& store = engine::Prefs::Store();
    auto keys = store.Keys();
    // Sorted so that two runs starting from equal stores record the same sequence, whatever order
    // Keys() gives.
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& k : keys)
        if (auto v = store.Get(k)) out.emplace_back(k, *v);
    return out;
}

// Ends a recording at the state the run stopped in.
int FinishRecording(const LaunchOptions& o) {
    // Without --record-input there is nothing to finish, and that counts as success, so the run
    // branches call this without a test of their own.
    if (o.recordInputPath.empty()) return kExitOk;
    std::string err;
    // The hash covers ReplayStateText, not DumpText. main hashes the same text after a replay and
    // compares it with the tape's finalHash, so both places must keep using the same function or
    // unchanged games would be reported as diverged.
    if (!engine::Replay::FinishRecording(engine::Replay::Hash(Tavrin::app::Driver::ReplayStateText()), &err))
        return Fail("tavrin: " + err, kExitFailure);
    return kExitOk;
}

// A game stopped by an error keeps its recording up to there, without a final state to compare: the
// replay that leads to the error is the one worth having.
void KeepStoppedRecording(const LaunchOptions& o) {
    if (o.recordInputPath.empty() || !engine::Replay::Recording()) return;
    std::string err;
    // nullopt means no final hash, and main skips the comparison for a tape without one. A failure
    // here is printed but does not change the exit code, which stays that of the error that
    // stopped the game.
    if (!engine::Replay::FinishRecording(std::nullopt, &err)) std::cerr << "tavrin: " << err << "\n";
}

}  // namespace

// The order of the steps matters: options are parsed and checked against each other, then the tape
// is read, then log, resource roots, clock and seed are set, the script is parsed, the preference
// store is opened, and the engine comes last. A wrong command line or a script that cannot be
// split therefore ends the run before a store is opened or a window appears.
int main(int argc, char** argv) {
    CLI::App app{
        "Tavrin - merge heroes, fight dungeons and raids.\n"
        "Without --headless the game opens in a window (mouse = touch, Escape = back).",
        "tavrin"};
    LaunchOptions o;
    std::string now;
    // Kept apart from o.seed so that "not given" can be told from a given value, 0 included.
    std::optional<uint64_t> seed;
    std::string seedText;
    bool verbose = false;
    app.add_flag("--headless", o.headless, "Run without a window: fixed 1/60 s frames, scripted input");
    app.add_option("--assets", o.assetDir,
                   "Folder of the shipped assets (default: the source tree's assets/)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--prefs", o.prefsPath,
                   "Preference store file, or :memory: for one that is thrown away (default: " +
                       engine::DefaultPrefsPath() + ")");
    app.add_option("--seed", seedText,
                   "Seed of the random source, 0 to 18446744073709551615 (headless default: 1)");
    app.add_option("--now", now, "Start the wall clock at \"YYYY-MM-DD HH:MM:SS\" (headless default: now)");
    app.add_option("--lang", o.lang, "Language number 0-11 (0 Korean, 1 English, ...)")
        ->check(CLI::Range(0, 11));
    app.add_option("--script", o.scriptPath, "Headless: run this script after start-up")
        ->check(CLI::ExistingFile);
    app.add_option("--frames", o.frames, "Headless: run N more frames after the script")
        ->check(CLI::Range(0, 100'000'000));
    app.add_option("--dump-state", o.dumpPath,
                   "Write the state JSON to FILE at the end (the window: when it closes)");
    app.add_option("--screenshot", o.screenshotPath,
                   "Headless: write the last frame as PNG to FILE at the end");
    app.add_option("--record", o.recordPath, "Player record JSON to start from when the store holds none");
    app.add_option("--log", o.logPath, "Also write the log to FILE");
    app.add_flag("--draw-every-frame", o.drawEveryFrame,
                 "Headless: render every frame as the window does (slower); otherwise only for screenshots");
    app.add_option("--fps", o.frameRate,
                   "Window: frames a second while shown and focused (default 60; it drops to " +
                       std::to_string(engine::kUnfocusedFrameRate) +
                       " without the focus, and nothing is drawn while " + "minimised)")
        ->check(CLI::Range(10, 240));
    app.add_flag("--verbose", verbose, "Headless: show every log line on the terminal, not only errors");
    app.add_option("--record-input", o.recordInputPath,
                   "Record the game as it is played (start, input, frame times, clock, focus) to FILE");
    app.add_option("--replay", o.replayPath,
                   "Headless: play a recorded game from FILE to its end (with no script)");
    // Given as a function rather than a string, so the command list is put together when help is
    // printed and not at each start.
    app.footer(ScriptCommandsHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help through the same exception, with exit code 0. Its various error
        // codes are folded into the one documented code 1.
        return app.exit(e) == 0 ? kExitOk : kExitFailure;
    }

    if (app.count("--seed")) {
        // Digits only, within 64 bits: "-1" or a number past the range would otherwise wrap or
        // saturate silently into another seed.
        uint64_t v = 0;
        // The whole text must be consumed. "12x" parses as 12 but stops at the x and is refused,
        // 18446744073709551616 gives out_of_range, and "-1" fails at once because from_chars takes
        // no minus sign for an unsigned type.
        auto [p, ec] = std::from_chars(seedText.data(), seedText.data() + seedText.size(), v);
        if (seedText.empty() || ec != std::errc() || p != seedText.data() + seedText.size()) {
            std::cerr << "tavrin: --seed \"" << seedText
                      << "\" is not a whole number from 0 to 18446744073709551615\n";
            return kExitFailure;
        }
        seed = v;
    }
    if (!now.empty()) {
        // Checked here, while a bad text can still be reported plainly; the clock set-up below
        // dereferences a second Parse of the same text and relies on this test.
        if (!engine::DateTime::Parse(now)) {
            std::cerr << "tavrin: --now \"" << now
                      << "\" is not a time of the form \"YYYY-MM-DD HH:MM:SS\"\n";
            return kExitFailure;
        }
        o.now = now;
    }
    if (o.headless && app.count("--fps")) {
        std::cerr << "tavrin: --fps is for the window (headless frames are a fixed 1/60 s)\n";
        return kExitFailure;
    }
    // These options act only in the headless branches further down, so in a window they are
    // refused rather than ignored.
    if (!o.headless) {
        for (auto* name : {"--script", "--frames", "--screenshot", "--draw-every-frame", "--replay"})
            if (app.count(name)) {
                std::cerr << "tavrin: " << name << " needs --headless\n";
                return kExitFailure;
            }
    }
    // A replay brings its own start; nothing else may steer it, and it writes no save.
    std::optional<engine::Replay::Tape> tape;
    // --replay has already been refused without --headless, so from here on a tape implies a
    // headless run. --dump-state and --screenshot stay allowed, as they look at the state the
    // replay ends in.
    if (!o.replayPath.empty()) {
        for (auto* name : {"--script", "--frames", "--seed", "--now", "--lang", "--record", "--prefs",
                           "--record-input", "--draw-every-frame"})
            if (app.count(name)) {
                std::cerr << "tavrin: " << name
                          << " cannot be used with --replay (the replay holds its start)\n";
                return kExitFailure;
            }
        std::string err;
        tape = engine::Replay::Read(o.replayPath, &err);
        if (!tape) {
            std::cerr << "tavrin: " << err << "\n";
            return kExitFailure;
        }
        // The tape's start goes into the same options a normal start fills, so the code below
        // needs few special cases for a replay.
        o.seed = tape->start.seed;
        o.lang = tape->start.lang;
        o.recordText = tape->start.recordText;
        // Keeps the replay away from the player's own store. The recorded contents are put into
        // this one once it is open.
        o.prefsPath = ":memory:";
        o.now = engine::DateTime{tape->start.wallClock}.ToString();
    }

    if (!o.logPath.empty()) engine::Log::SetLogFile(o.logPath);
    // From here on Fail also writes to the log. Earlier errors go straight to std::cerr.
    g_logPath = o.logPath;
    if (o.headless) engine::Log::SetQuiet(!verbose);

    engine::Resources::SetRoots(o.assetDir.empty() ? std::string(TAVRIN_DEFAULT_ASSET_DIR) : o.assetDir,
                                TAVRIN_DEFAULT_GEN_DIR);
    // The first case that applies wins: the tape's clock, then --now, then for a headless run the
    // present moment as a fixed start, and for a window the running system clock.
    if (tape)
        engine::WallClock::SetNow(engine::DateTime{tape->start.wallClock});  // to the fraction of a second
    else if (o.now)
        engine::WallClock::SetNow(*engine::DateTime::Parse(*o.now));
    else if (o.headless)
        engine::WallClock::SetNow(engine::WallClock::Now());  // frozen between frames, moved by them
    else
        engine::WallClock::FollowSystemClock();
    // --seed wins. A window without it takes a seed from the steady clock, so sessions differ. A
    // replay keeps the tape's seed, and a headless run keeps the default in LaunchOptions, so
    // repeated runs start alike.
    if (seed)
        o.seed = *seed;
    else if (!o.headless && !tape)
        o.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Read once here: a recording keeps the text the game started from.
    if (!o.recordPath.empty())
        if (std::ifstream in(o.recordPath, std::ios::binary); in) {
            std::ostringstream text;
            text << in.rdbuf();
            if (!in.bad()) o.recordText = text.str();
        }
    // Opening links is turned off for headless runs, replays included.
    engine::Device::SetLaunchURLs(!o.headless);

    // Stays empty without --script, which the headless branch takes as "no lines to run". Parsing
    // the whole text now finds a line that cannot be split before any line has run.
    std::optional<std::vector<Tavrin::app::ScriptLine>> script;
    if (!o.scriptPath.empty()) {
        bool tooLarge = false;
        auto text = ReadScript(o.scriptPath, &tooLarge);
        if (!text) return Fail("tavrin: cannot read the script " + o.scriptPath, kExitFailure);
        // Has to come before ParseScript, because ReadScript returned only the first part of such
        // a file.
        if (tooLarge)
            return Fail("tavrin: the script " + o.scriptPath + " is larger than " +
                            std::to_string(kMaxScriptBytes >> 20) + " MB",
                        kExitFailure);
        std::string err;
        script = Tavrin::app::ParseScript(*text, err);
        if (!script) return Fail(err, kExitFailure);
    }

    // Still empty only when neither --prefs nor a replay has set it.
    if (o.prefsPath.empty()) o.prefsPath = engine::DefaultPrefsPath();
    // Has its own try so that a store that cannot be opened ends with code 2, the save folder
    // code, and not with the general failure code.
    try {
        engine::Prefs::SetStore(engine::OpenPrefStore(o.prefsPath));
    } catch (const std::exception& e) {
        return Fail(std::string("tavrin: ") + e.what(), kExitSaveFolder);
    }
    // Store and device facts must be in place before the engine is built, so that the scene starts
    // from the recorded values and not from those of this machine.
    if (tape) {
        engine::Prefs::Store().SetMany(tape->start.store);
        engine::Device::PinFacts(tape->start.facts);
    } else if (!o.recordInputPath.empty()) {
        // Filled in only now because it copies the seed, clock, record text and store, which are
        // settled by the steps above. The store is copied before the engine exists, so nothing the
        // game writes later gets into the recorded start.
        engine::Replay::Start start;
        start.build = engine::Device::ApplicationVersion();
        start.window = !o.headless;
        start.seed = o.seed;
        start.wallClock = engine::WallClock::Now().seconds;
        start.lang = o.lang;
        start.recordText = o.recordText;
        start.store = StoreContents();
        start.facts = engine::Device::CurrentFacts();
        // This run reads what its replay will.
        engine::Device::PinFacts(start.facts);
        // The file is written as the game is played, so a run that dies keeps its tape; one that cannot
        // be created is found out now rather than after a whole session.
        std::string err;
        if (!engine::Replay::BeginRecording(start, o.recordInputPath, &err))
            return Fail("tavrin: " + err, kExitFailure);
    }
    // With the seed in the log, a window run that drew its own can be started again with --seed.
    engine::Log::Info("tavrin {} {} (prefs {}, seed {})", engine::Device::ApplicationVersion(),
                      o.headless ? "headless" : "window", o.prefsPath, o.seed);
    // Comes after the last change to o and before the engine is built, so code running inside the
    // engine finds the final values.
    LaunchOptions::Set(o);

    int code = kExitOk;
    try {
        // eng lives inside the try block, so it is already destroyed when a handler below runs and
        // when the preferences are saved at the end.
        engine::Engine eng(engine::CreatePlatform(o.headless ? engine::PlatformKind::Headless
                                                             : engine::PlatformKind::Window),
                           BuildGame);
        eng.SetDrawEveryFrame(o.drawEveryFrame);
        engine::PlatformConfig config;
        config.frameRate = o.frameRate;
        // A failed start leaves at once, without Shutdown and without the final Save.
        if (!eng.Start(config))
            return Fail(std::string("tavrin: cannot start ") +
                            (o.headless ? "the headless renderer" : "the game window"),
                        kExitFailure);
        if (!o.headless) {
            eng.Run();
            // Taken as soon as the loop ends, before the recording is closed, so the dump shows
            // the state the game stopped in. It is written to the file only if the recording could
            // be finished.
            const std::string dump = Tavrin::app::Driver::DumpText();
            code = FinishRecording(o);
            if (code == kExitOk && !o.dumpPath.empty()) {
                std::ofstream out(o.dumpPath, std::ios::binary | std::ios::trunc);
                if (out) out << dump << '\n';
                if (!out) code = Fail("tavrin: cannot write the state dump to " + o.dumpPath, kExitFailure);
            }
        } else if (tape) {
            Tavrin::app::Driver driver(eng);
            std::string err;
            // Play refuses a tape before playing any of it, so there is no end state to dump or
            // compare in this case.
            if (!driver.Play(*tape, err)) {
                code = Fail("tavrin: the replay " + o.replayPath + " " + err, kExitFailure);
            } else {
                // Worked out before the dump and the screenshot, so nothing they do can affect the
                // hash. It is only reported further down. A tape without a final hash never counts
                // as diverged.
                const bool diverged =
                    tape->finalHash &&
                    engine::Replay::Hash(Tavrin::app::Driver::ReplayStateText()) != *tape->finalHash;
                // The steps from here on run only while code is still kExitOk, so the first
                // failure decides the exit code. Dump and screenshot come before the early end and
                // divergence checks on purpose: a replay that ends with code 3 or 4 still leaves
                // its files behind for study.
                if (!o.dumpPath.empty() && !driver.WriteDump(o.dumpPath, err))
                    code = Fail("tavrin: " + err, kExitFailure);
                if (code == kExitOk && !o.screenshotPath.empty() &&
                    !driver.WriteScreenshot(o.screenshotPath, err))
                    code = Fail("tavrin: " + err, kExitFailure);
                // A tape cut short by the death of its run has no end to compare: say where it stopped.
                if (code == kExitOk && !tape->complete)
                    code = Fail("tavrin: the replay " + o.replayPath + " ends early after frame " +
                                    std::to_string(engine::Time::frameCount()) +
                                    " (no end record: its run died there); replayed to there",
                                kExitReplayEndsEarly);
                // Comes last, so a tape that is cut short is reported as 4 rather than 3. Both
                // builds are named because a change of build may explain the difference.
                if (code == kExitOk && diverged)
                    code = Fail("tavrin: the replay " + o.replayPath +
                                    " ended in another state than its recorded run (recorded by build " +
                                    tape->start.build + ", played by " +
                                    engine::Device::ApplicationVersion() + ")",
                                kExitReplayDiverged);
            }
        } else {
            // Runs the script, if any, then the extra frames. The recording is finished even when
            // a script line failed, but its own result counts only if nothing failed before it.
            Tavrin::app::Driver driver(eng);
            std::string err;
            if (script && !driver.Run(*script, err)) code = Fail(err, kExitFailure);
            // Extra frames are skipped after a failed line and after a quit, whether the quit came
            // from the script or from the game.
            if (code == kExitOk && !driver.QuitSeen()) driver.RunFrames(o.frames);
            // Where the run stopped, before anything the end of the run draws.
            if (int rc = FinishRecording(o); code == kExitOk) code = rc;
            // Unlike the recording, dump and screenshot are left out once something has failed.
            if (code == kExitOk && !o.dumpPath.empty() && !driver.WriteDump(o.dumpPath, err))
                code = Fail("tavrin: " + err, kExitFailure);
            if (code == kExitOk && !o.screenshotPath.empty() &&
                !driver.WriteScreenshot(o.screenshotPath, err))
                code = Fail("tavrin: " + err, kExitFailure);
        }
        // Inside the try block, so an error raised while shutting down reaches the same handlers
        // as one raised during play.
        eng.Shutdown();
    } catch (const engine::PrefStoreError& e) {
        // A save that cannot be written: stop rather than play on and lose progress.
        KeepStoppedRecording(o);
        // Returns before the Save at the end of main, which would go to the same store.
        return Fail(std::string("tavrin: ") + e.what(), kExitSaveFolder);
    } catch (const std::exception& e) {
        KeepStoppedRecording(o);
        return Fail(std::string("tavrin: stopped by an unexpected error: ") + e.what(), kExitFailure);
    }
    // Also reached with a nonzero code, for example after a failed script line, so what the game
    // stored up to then is kept. For a replay this is the :memory: store.
    engine::Prefs::Store().Save();
    return code;
}
