// Runs the real tavrin binary headless, the way tools and scenario scripts do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The result of one run of the binary. A code of -1 marks a run without a normal exit status, and
// it cannot be mistaken for a real exit code, which lies between 0 and 255.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Gives a test its own scratch folder and two ways to start the binary: Tavrin takes a bare
// argument list, and Script writes a script file first. Both block until the process ends, so
// dumps, logs and screenshots can be read from dir straight after the call.
class HeadlessDriver : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folder. Process ids are reused, so a folder left behind under the same name
        // is removed before the new one is made.
        dir = fs::temp_directory_path() /
              ("tavrin_driver_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Wraps an argument for the shell that std::system starts. Nothing is special inside single
    // quotes but the quote itself, so that one closes the string, adds an escaped quote and opens
    // it again: it's becomes 'it'\''s'. An empty argument becomes '' and still counts as an
    // argument, which the empty seed case relies on.
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    Outcome Tavrin(const std::vector<std::string>& args) {
        std::string cmd = Quote(std::string(TAVRIN_BINARY_DIR) + "/tavrin");
        for (auto& a : args) cmd += " " + Quote(a);
        // Both output files are truncated by the redirection, so they hold the latest run alone.
        // Input comes from /dev/null, so a read from standard input meets end of file instead of
        // waiting on a terminal.
        cmd += " >" + Quote((dir / "out.txt").string()) + " 2>" + Quote((dir / "err.txt").string()) + " </dev/null";
        Outcome r;
        int st = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: on Linux exit code 1 arrives as
        // 256, and WEXITSTATUS takes it back to 1.
        r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = Read(dir / "out.txt");
        r.err = Read(dir / "err.txt");
        return r;
    }
    Outcome Script(const std::string& text, std::vector<std::string> extra = {}) {
        fs::path s = dir / "script.txt";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the binary opens it.
        std::ofstream(s) << text;
        std::vector<std::string> args{"--headless", "--prefs", ":memory:", "--script", s.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Tavrin(args);
    }
    // A missing file reads as an empty string and raises no error here, so callers that compare
    // contents have to rule out empty text themselves. Binary mode keeps PNG bytes as they are.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

}  // namespace

TEST_F(HeadlessDriver, BadLinesStopWithTheirLineNumber) {
    struct Case {
        std::string script;
        std::string expect;  // start of the stderr line
    } cases[] = {
        {"frames 2\n\n# fine so far\nframes two\n", "script:4: "},
        {"tap 10\n", "script:1: "},
        {"frames 1\nfly away\n", "script:2: unknown command \"fly\""},
        {"tap 10 2000\n", "script:1: "},
        {"key NoSuchKey\n", "script:1: "},
        {"wait -1\n", "script:1: "},
        {"press \"unterminated\n", "script:1: unterminated quote"},
        // Numbers that do not fit are refused, not converted.
        {"advance-clock 1e300\n", "script:1: advance-clock: SECONDS must be within a century"},
        {"advance-clock -4e9\n", "script:1: advance-clock: SECONDS must be within a century"},
        {"frames 1\ntap-hero 1e300\n", "script:2: no hero 1e300"},
        {"frames 1\ntap-hero 18446744073709551616\n", "script:2: no hero 18446744073709551616"},
        {"frames 1\ntap-world 1e300 0\n", "script:2: world point 1e300 0 is far outside the field"},
        {"frames 1\nhold CreateButton 1e300\n", "script:2: seconds must be 0 to 3600"},
        {"frames 1\nhold CreateButton nan\n", "script:2: seconds must be 0 to 3600"},
        {"frames -1\n", "script:1: frames: N must be a whole number"},
        {"frames 1e300\n", "script:1: frames: N must be a whole number"},
        {"wait nan\n", "script:1: wait: SECONDS must be a number"},
        {"wait 1e300\n", "script:1: wait: SECONDS must be from 0 to about 19 days"},
        {"advance-clock inf\n", "script:1: advance-clock: SECONDS must be a number"},
        {"tap nan 5\n", "script:1: coordinates must be numbers"},
        {"frames 1\ntap-hero -1\n", "script:2: hero index must be a whole number from 0: -1"},
        {"frames 1\ntap-hero 0.5\n", "script:2: hero index must be a whole number from 0: 0.5"},
        {"frames 1\ntap-world nan 0\n", "script:2: coordinates must be numbers"},
        {"frames 1\ntap-unit 1e300\n", "script:2: bad index 1e300"},
        // A count that only grows is refused below zero; an empty kind is no kind (it read as 0).
        {"frames 1\nquest-add BattleCount -5\n", "script:2: N must be a whole number from 0 to 1000000: -5"},
        {"frames 1\nquest-add \"\" 5\n", "script:2: unknown quest kind "},
        {"frames 1\nquest-add 1e300 5\n", "script:2: unknown quest kind 1e300"},
        // `try` forgives a failing command, never a line that cannot run.
        {"try\n", "script:1: expected: try COMMAND"},
        {"try fly away\n", "script:1: try: unknown command \"fly\""},
        {"frames 1\ntry frames 1e300\n", "script:2: try: frames: N must be a whole number"},
        {"try try frames 1\n", "script:1: try: one try is enough"},
        {"frames 1\nquit now\n", "script:2: "},
        {"frames 1\ndump " + (fs::path("/nonexistent") / "x" / "state.json").string() + "\n", "script:2: cannot write"},
    };
    for (auto& c : cases) {
        Outcome r = Script(c.script);
        EXPECT_EQ(r.code, 1) << c.script;
        // With position 0, rfind can match at the very start alone, so this is a starts-with
        // check, and output ahead of the message fails it.
        EXPECT_EQ(r.err.rfind(c.expect, 0), 0u) << "script:\n" << c.script << "stderr:\n" << r.err;
    }
}

TEST_F(HeadlessDriver, ASeedThatDoesNotFitIsRefusedNotWrapped) {
    // "-1" and 2^64 used to become 2^64 - 1 without a word.
    for (const char* bad : {"-1", "18446744073709551616", "0x10", "1e3", ""}) {
        Outcome r = Tavrin({"--headless", "--prefs", ":memory:", "--seed", bad, "--frames", "1"});
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_EQ(r.err, std::string("tavrin: --seed \"") + bad +
                             "\" is not a whole number from 0 to 18446744073709551615\n")
            << bad;
    }
    // The largest 64-bit unsigned value, 2^64 - 1, is the upper edge and must be accepted; one
    // more is among the refused seeds above.
    Outcome r = Tavrin({"--headless", "--prefs", ":memory:", "--seed", "18446744073709551615", "--frames", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(HeadlessDriver, TryLogsAFailedCommandAndGoesOn) {
    fs::path d = dir / "d.json", log = dir / "log.txt";
    Outcome r = Script("frames 1\ntry press NoSuchControl\ntry tap-hero 99\nframes 1\ndump " + d.string() + "\n",
                       {"--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(Read(d))["clock"]["frame"].get<int>() > 0, true);
    const std::string text = Read(log);
    EXPECT_NE(text.find("script:2: try press: no control NoSuchControl"), std::string::npos) << text;
    EXPECT_NE(text.find("script:3: try tap-hero: no hero 99"), std::string::npos) << text;
}

TEST_F(HeadlessDriver, PressTapsLikeAPlayerAndNamesWhatCoversTheControl) {
    // A new player: the home tutorial's invisible blocker lies over the HUD, so a tap on the
    // auto-combine button lands on the blocker and the command fails, naming it.
    const std::string toHome = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n";
    Outcome r = Script(toHome + "press AutoCombineButton\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("script:6: AutoCombineButton is covered by UI Root/Popups/TutorialPopup/Block", 0), 0u) << r.err;
    // Past the tutorial the same press is an ordinary tap (nothing to merge: the alert says so).
    std::ofstream(dir / "record.json") << R"({"is_tutorial":true})";
    fs::path d = dir / "d.json";
    r = Script(toHome + "press AutoCombineButton\ndump " + d.string() + "\n", {"--record", (dir / "record.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(Read(d));
    EXPECT_EQ(j["alerts"].size(), 1u) << j["alerts"];
}

TEST_F(HeadlessDriver, AScriptLargerThanTheLimitIsRefusedWithoutReadingItAll) {
    // An endless file: read only up to the limit, then refused with a plain message.
    Outcome r = Tavrin({"--headless", "--prefs", ":memory:", "--script", "/dev/zero"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavrin: the script /dev/zero is larger than 4 MB\n");
}

TEST_F(HeadlessDriver, UnparsableLineRunsNothingBeforeIt) {
    fs::path dump = dir / "early.json";
    Outcome r = Script("dump " + dump.string() + "\nframes 1 2\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(fs::exists(dump)) << "the whole script is checked before the first command runs";
}

TEST_F(HeadlessDriver, HelpListsEveryFlagAndCommand) {
    Outcome r = Tavrin({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* flag : {"--headless", "--assets", "--prefs", "--seed", "--now", "--lang", "--script", "--frames",
                             "--dump-state", "--screenshot", "--record", "--log"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    // Commands are looked for after a line break and two spaces, so they must start their own help
    // lines; "--frames N" elsewhere does not count for "frames N".
    for (const char* cmd : {"frames N", "wait SECONDS", "advance-clock SECONDS", "tap X Y", "down X Y", "move X Y",
                            "up X Y", "key NAME", "restart", "dump FILE", "screenshot FILE", "quit", "press PATH",
                            "tap-hero I", "open-popup NAME"})
        EXPECT_NE(r.out.find("\n  " + std::string(cmd)), std::string::npos) << cmd;
}

TEST_F(HeadlessDriver, DumpIsOneJsonObjectAndFollowsTheClock) {
    fs::path a = dir / "a.json", b = dir / "b.json", end = dir / "end.json";
    Outcome r = Script("frames 3\ndump " + a.string() + "\nwait 1\nadvance-clock 3600\ntap 360 640\ndump " + b.string() + "\n",
                   {"--now", "2024-02-28 23:30:00", "--frames", "4", "--dump-state", end.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto ja = nlohmann::json::parse(Read(a));
    auto jb = nlohmann::json::parse(Read(b));
    auto je = nlohmann::json::parse(Read(end));
    ASSERT_TRUE(ja.is_object());
    EXPECT_EQ(ja["clock"]["frame"], 3);
    // The first dump is at frame 3, wait 1 adds 60 frames and the tap two. advance-clock moves the
    // date by an hour and adds no frames.
    EXPECT_EQ(jb["clock"]["frame"], 3 + 60 + 2);
    // 65 frames of 1/60 s plus an hour away, across the leap day.
    EXPECT_EQ(jb["clock"]["now"], "2024-02-29 00:30:01");
    // --frames runs after the script has ended: 65 frames from the script and 4 more make 69 in
    // the final dump.
    EXPECT_EQ(je["clock"]["frame"], 65 + 4);
}

TEST_F(HeadlessDriver, RestartAndQuit) {
    fs::path d = dir / "d.json", never = dir / "never.json";
    Outcome r = Script("frames 10\nrestart\nframes 2\ndump " + d.string() + "\nquit\ndump " + never.string() + "\n",
                   {"--frames", "100", "--dump-state", (dir / "end.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(Read(d))["clock"]["frame"], 2) << "frame count starts again";
    EXPECT_FALSE(fs::exists(never));
    // quit ends the script and drops the 100 frames of --frames, yet the file of --dump-state is
    // still written, with the frame count of 2 that followed the restart.
    EXPECT_EQ(nlohmann::json::parse(Read(dir / "end.json"))["clock"]["frame"], 2) << "quit skips --frames";
}

TEST_F(HeadlessDriver, ScreenshotIsAPng) {
    fs::path shot = dir / "shot.png";
    Outcome r = Script("screenshot " + shot.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string png = Read(shot);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(HeadlessDriver, OnDemandDrawingShowsTheSamePictureAsDrawingEveryFrame) {
    // Headless frames are drawn only when a screenshot asks; the picture must not depend on that.
    fs::path lazy = dir / "lazy.png", every = dir / "every.png";
    const std::string script = "frames 45\ntap 360 640\nframes 20\nscreenshot ";
    // Both runs use the same seed, so drawing every frame is the one difference between them.
    ASSERT_EQ(Script(script + lazy.string() + "\n", {"--seed", "3"}).code, 0);
    ASSERT_EQ(Script(script + every.string() + "\n", {"--seed", "3", "--draw-every-frame"}).code, 0);
    std::string a = Read(lazy), b = Read(every);
    // Two missing screenshots would both read as empty and compare equal, so emptiness is ruled
    // out first.
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "screenshots differ";
}

// Drawing every frame, the home screen's scaled, tinted and mirrored sprites are drawn from prepared
// copies, within their budget; drawn only for the screenshot, nothing is kept (no frame repeats a draw).
TEST_F(HeadlessDriver, HomeDrawnEveryFrameKeepsPreparedCopiesWithinTheirBudget) {
    const std::string script = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\nscreenshot " +
                               (dir / "home.png").string() + "\ndump " + (dir / "d.json").string() + "\n";
    for (bool every : {true, false}) {
        SCOPED_TRACE(every ? "every frame" : "on demand");
        std::vector<std::string> extra;
        if (every) extra.push_back("--draw-every-frame");
        ASSERT_EQ(Script(script, extra).code, 0);
        const auto d = nlohmann::json::parse(Read(dir / "d.json"));
        ASSERT_EQ(d["phase"], "Home");
        const auto& c = d["copies"];
        EXPECT_GT(c["budget"].get<int64_t>(), 0);
        EXPECT_LE(c["bytes"].get<int64_t>(), c["budget"].get<int64_t>());
        if (every) {
            EXPECT_GT(c["entries"].get<int>(), 10);
        } else {
            EXPECT_EQ(c["entries"].get<int>(), 0);
        }
    }
}

TEST_F(HeadlessDriver, SaveFolderThatCannotBeCreated) {
    fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "keep me";
    // The parent of this folder is an ordinary file, so creating the folder fails whatever rights
    // the user has.
    fs::path folder = blocker / "tavrin";
    fs::path log = dir / "game.log";
    Outcome r = Tavrin({"--headless", "--prefs", (folder / "prefs.db").string(), "--log", log.string(), "--frames", "1"});
    // Exit code 2 sets a save folder failure apart from the 1 used for refused scripts and flags.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(folder.string()), std::string::npos) << r.err;
    EXPECT_NE(Read(log).find(folder.string()), std::string::npos) << "the log names the folder too";
    EXPECT_EQ(Read(blocker), "keep me");
}

TEST_F(HeadlessDriver, StoreSurvivesBetweenRuns) {
    // The store file is created on the first run and opened again (not replaced) on the second.
    fs::path db = dir / "save" / "prefs.db";
    // SetUp makes dir but not save inside it, so this first run has to create the folder as well
    // as the store.
    ASSERT_EQ(Tavrin({"--headless", "--prefs", db.string(), "--frames", "1"}).code, 0);
    ASSERT_TRUE(fs::exists(db));
    Outcome again = Tavrin({"--headless", "--prefs", db.string(), "--frames", "1"});
    EXPECT_EQ(again.code, 0) << again.err;
}

TEST_F(HeadlessDriver, BadCommandLineIsRefused) {
    // 2023 is not a leap year, so this date does not exist although its day is within the range of
    // other months.
    EXPECT_EQ(Tavrin({"--headless", "--now", "2023-02-29 00:00:00"}).code, 1);
    EXPECT_EQ(Tavrin({"--headless", "--lang", "12"}).code, 1);
    EXPECT_EQ(Tavrin({"--frames", "3"}).code, 1) << "--frames needs --headless";
    EXPECT_EQ(Tavrin({"--headless", "--no-such-flag"}).code, 1);
}
