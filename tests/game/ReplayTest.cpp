// Recorded games: the real tavrin binary records a scripted game with --record-input, and --replay
// plays the file back headless to the same final dump. Damaged and newer files are refused whole; a
// tape whose run died replays to where its run got and says so.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>
#include <tuple>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Replay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class Replay : public ::testing::Test {
protected:
    static inline fs::path dir;

    // Runs tavrin in the test folder; the exit code (stdout and stderr go to out.txt and err.txt).
    static int Tavrin(const std::string& args) {
        std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_BINARY_DIR) + "/tavrin' " +
                          args + " >out.txt 2>err.txt </dev/null";
        int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    static std::string Err() { return ReadAll(dir / "err.txt"); }

    // A first session leaves a save behind (past the tutorial, heroes made); the recorded second session
    // starts from that store: home, creation, a merge by touch, a dungeon floor, focus, the clock moved,
    // a screenshot, a restart, a raid.
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("tavrin_replay_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteAll(dir / "record.json",
                 R"({"is_tutorial":true,"list_possesion_player_idx":[0,0,0,0,1,1,2,3],)"
                 R"("list_possesion_player_is_special":[false,false,false,false,false,false,false,false]})");
        const std::string toHome = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n";
        WriteAll(dir / "first.txt",
                 toHome +
                     "press CreateButton\npress CreateButton\nwait 1\n"
                     "drag-hero 0 1\nwait 2\npress GetHeroAtFirstPopup/BackGround\nwait 1\n");
        WriteAll(dir / "second.txt",
                 toHome +
                     "press CreateButton\nwait 0.5\n"
                     "down 300 300\nmove 320 330\nup 330 340\n"
                     "drag-hero 0 1\nwait 2\n"
                     "press AutoCombineButton\nwait 2\npress GetHeroAtFirstPopup/BackGround\nwait 1\n"
                     "advance-clock 3600\nfocus off\nwait 1\nfocus on\nwait 1\n"
                     "screenshot mid.png\n"
                     "press DungeonButton\nwait 0.5\n"
                     "press DungeonRow_0/EnterButton\nwait 4\n"
                     "battle-hit monster 0 0.5\ntap 360 900\nwait 2\n"
                     "dump battle.json\n"
                     "key Escape\nwait 1\nrestart\n" +
                     toHome +
                     "battle-boss 0\nwait 4\nbattle-hit boss 0 0.3\ntap 360 700\nwait 3\ndump raid.json\n");
        firstRc = Tavrin(
            "--headless --prefs store.db --record record.json --seed 3 --now \"2026-03-01 09:00:00\" "
            "--script first.txt");
        firstErr = Err();
        recordRc = Tavrin(
            "--headless --prefs store.db --seed 8 --script second.txt --record-input game.rpl "
            "--frames 30 --dump-state recorded.json");
        recordErr = Err();
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static inline int firstRc = -1, recordRc = -1;
    static inline std::string firstErr, recordErr;
};

TEST_F(Replay, AReplayOfARecordedGameEndsInTheRecordedFinalDumpExactly) {
    ASSERT_EQ(firstRc, 0) << firstErr;
    ASSERT_EQ(recordRc, 0) << recordErr;
    // The recorded game got somewhere: into a dungeon floor, and on after the restart.
    const json battle = json::parse(ReadAll(dir / "battle.json"), nullptr, false);
    ASSERT_FALSE(battle.is_discarded());
    EXPECT_EQ(battle["phase"], "Battle");
    EXPECT_EQ(battle["battle"]["stage"], 0);
    EXPECT_GT(battle["battle"]["result"]["battle_time"].get<double>(), 1.0);
    const json raid = json::parse(ReadAll(dir / "raid.json"), nullptr, false);
    ASSERT_FALSE(raid.is_discarded());
    EXPECT_EQ(raid["phase"], "BossBattle");
    ASSERT_EQ(raid["bosses"].size(), 1u);
    EXPECT_LT(raid["bosses"][0]["health"].get<double>(), raid["bosses"][0]["max_health"].get<double>());

    // The save the game wrote while it was recorded is no part of the replay's start: the replay starts
    // from the store as it was before the session, whatever the file holds now.
    ASSERT_EQ(Tavrin("--headless --replay game.rpl --dump-state replayed.json"), 0) << Err();
    const std::string recorded = ReadAll(dir / "recorded.json"), replayed = ReadAll(dir / "replayed.json");
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(replayed, recorded);
    const json end = json::parse(recorded);
    EXPECT_EQ(end["clock"]["frame"], 604 + 422 + 30);  // since the restart: home, the raid, --frames 30
    EXPECT_GT(end["text"]["blocks"].get<int>(), 0) << "the screenshot's drawing is in the replay too";
}

engine::Replay::Event Event(engine::Replay::Op op, int64_t count) {
    engine::Replay::Event e;
    e.op = op;
    e.count = count;
    return e;
}

// Each case mends the good file into a bad one; the replay stops before the first frame with the message
// and exit code, and writes no dump.
TEST_F(Replay, ANewerOrDamagedFileIsRefusedWithItsReasonAndNeverHalfPlayed) {
    ASSERT_EQ(recordRc, 0) << recordErr;
    const std::string good = ReadAll(dir / "game.rpl");
    ASSERT_GT(good.size(), 40u);
    std::string why;
    const auto tape = engine::Replay::Decode(good, &why);
    ASSERT_TRUE(tape) << why;

    auto withVersion = [&](uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    auto flipped = [&](size_t at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x20);
        return b;
    };
    auto reEncoded = [&](auto mend) {
        engine::Replay::Tape t = *tape;
        mend(t);
        return engine::Replay::Encode(t);
    };
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        std::string message;
    };
    const uint32_t next = engine::Replay::kFormatVersion + 1;
    const Case cases[] = {
        {"newer format", withVersion(next), 1,
         "was recorded by a newer build (replay format " + std::to_string(next) +
             "; this build reads format " + std::to_string(next - 1) + " and older)"},
        {"format zero", withVersion(0), 1, "is damaged: its format number is 0"},
        {"cut inside the header", good.substr(0, 10), 1, "is damaged: it is cut short inside its header"},
        {"cut inside the start", good.substr(0, 40), 1, "is damaged: it is cut short inside its start"},
        {"trailing bytes", good + "xx", 1, "is damaged: 2 bytes follow its end"},
        {"a byte changed", flipped(good.size() / 2), 1, "is damaged: its checksum does not match"},
        {"not a replay", "wait 5\ntap 360 640\n", 1, "is not a replay file"},
        {"empty", "", 1, "is not a replay file"},
        {"frames miscounted", reEncoded([](auto& t) { t.frames += 1; }), 1, "is damaged: it counts"},
        // Found by fuzz_replay: numbers past int64 wrapped into a negative frame time and a frame total
        // that overflowed.
        {"a frame time past any", reEncoded([](auto& t) {
             t.events.insert(t.events.begin(), Event(engine::Replay::Op::FrameUs, -1));
         }),
         1, "is damaged: a frame time out of range"},
        {"a frame count past any", reEncoded([](auto& t) {
             t.events.push_back(Event(engine::Replay::Op::Frames, std::numeric_limits<int64_t>::max()));
         }),
         1, "is damaged: a frame count out of range"},
        {"a command this build lacks", reEncoded([](auto& t) {
             engine::Replay::Event e;
             e.op = engine::Replay::Op::Command;
             e.words = {"no-such-command", "1"};
             t.events.insert(t.events.begin(), e);
         }),
         1, "uses the command \"no-such-command\", which this build does not have"},
        {"another final state", reEncoded([](auto& t) { *t.finalHash ^= 1; }), 3,
         "ended in another state than its recorded run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(dir / "bad.rpl", c.bytes);
        fs::remove(dir / "bad.json");
        EXPECT_EQ(Tavrin("--headless --replay bad.rpl --dump-state bad.json"), c.code);
        const std::string err = Err();
        EXPECT_NE(err.find("the replay bad.rpl"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Only a replay that played to its end (and then differed) writes its dump.
        EXPECT_EQ(fs::exists(dir / "bad.json"), c.code == 3);
    }
}

// Where each block of a tape begins (after "TAVRINRP" and the format: u32 length, body, u32 checksum).
std::vector<size_t> BlockStarts(const std::string& file) {
    std::vector<size_t> out;
    for (size_t at = 12; at + 4 <= file.size();) {
        out.push_back(at);
        size_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(static_cast<uint8_t>(file[at + i])) << (8 * i);
        at += 8 + n;
    }
    return out;
}

int FrameOf(const fs::path& dump) {
    const json j = json::parse(ReadAll(dump), nullptr, false);
    return j.is_discarded() ? -1 : j["clock"]["frame"].get<int>();
}

// The tape's end is its last block: cut anywhere in it, the replay plays the blocks before it, writes the
// dump of where it got, and ends with its own line and exit code, neither success nor a divergence.
TEST_F(Replay, ATapeCutShortReplaysToItsLastWholeBlockAndSaysSo) {
    ASSERT_EQ(recordRc, 0) << recordErr;
    const std::string good = ReadAll(dir / "game.rpl");
    const auto starts = BlockStarts(good);
    ASSERT_GE(starts.size(), 3u);
    const size_t last = starts.back();
    const std::pair<const char*, std::string> cuts[] = {
        {"where the last block begins", good.substr(0, last)},
        {"inside the last block's length", good.substr(0, last + 2)},
        {"inside the last block", good.substr(0, good.size() - 7)},
        {"its checksum cut", good.substr(0, good.size() - 1)},
        {"its unwritten tail left as zeros", good.substr(0, last) + std::string(512, '\0')},
    };
    std::string first;
    for (auto& [name, bytes] : cuts) {
        SCOPED_TRACE(name);
        WriteAll(dir / "cut.rpl", bytes);
        fs::remove(dir / "cut.json");
        EXPECT_EQ(Tavrin("--headless --replay cut.rpl --dump-state cut.json"), 4);
        const int frame = FrameOf(dir / "cut.json");
        EXPECT_GT(frame, 0);
        EXPECT_NE(Err().find("tavrin: the replay cut.rpl ends early after frame " + std::to_string(frame) +
                             " (no end record"),
                  std::string::npos)
            << Err();
        // Every cut in the last block reaches the same place.
        const std::string dump = ReadAll(dir / "cut.json");
        if (first.empty()) first = dump;
        EXPECT_EQ(dump, first);
    }
    // The last block held the closing --frames 30: the cut replay stops short of the recorded end.
    EXPECT_LT(FrameOf(dir / "cut.json"), FrameOf(dir / "recorded.json"));
}

// A tape of the first format (the same payload, written whole at the end of its run) still replays.
TEST_F(Replay, ATapeOfTheFirstFormatStillReplays) {
    ASSERT_EQ(recordRc, 0) << recordErr;
    const std::string good = ReadAll(dir / "game.rpl");
    std::string payload;
    for (size_t at : BlockStarts(good)) {
        size_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(static_cast<uint8_t>(good[at + i])) << (8 * i);
        payload += good.substr(at + 4, n);
    }
    WriteAll(dir / "old.rpl", engine::Replay::Wrap(payload));
    ASSERT_EQ(ReadAll(dir / "old.rpl")[8], 1);
    ASSERT_EQ(Tavrin("--headless --replay old.rpl --dump-state old.json"), 0) << Err();
    EXPECT_EQ(ReadAll(dir / "old.json"), ReadAll(dir / "recorded.json"));
}

// The run a bug report needs: a game that dies by a signal mid-play. Its tape is on disk up to its last
// block, under its own name, and replays to there.
TEST_F(Replay, ARunKilledMidGameLeavesATapeThatReplaysToWhereItDied) {
    WriteAll(dir / "killed.txt",
             "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n"
             "press CreateButton\nwait 0.5\ndown 300 300\nmove 320 330\nup 330 340\nwait 100000\n");
    fs::remove(dir / "killed.rpl");
    const std::string binary = std::string(TAVRIN_BINARY_DIR) + "/tavrin";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (chdir(dir.c_str()) != 0) _exit(127);
        FILE* out = freopen("killed-err.txt", "w", stderr);
        (void)out;
        execl(binary.c_str(), binary.c_str(), "--headless", "--prefs", ":memory:", "--seed", "5", "--record",
              "record.json", "--script", "killed.txt", "--record-input", "killed.rpl",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the tape holds play well into the long wait (past home, the creation and the touches).
    std::optional<engine::Replay::Tape> seen;
    for (int i = 0; i < 3000; ++i) {
        std::string why;
        seen = engine::Replay::Decode(ReadAll(dir / "killed.rpl"), &why);
        if (seen && seen->frames >= 1200) break;
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid)
            FAIL() << "the game ended by itself: " << ReadAll(dir / "killed-err.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An abort, as a failed check ends a run (the sanitizers' builds catch SIGSEGV and exit instead).
    kill(pid, SIGABRT);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(seen && seen->frames >= 1200) << "the recording never got that far";
    ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGABRT) << "status " << st;
    EXPECT_FALSE(fs::exists(dir / "killed.rpl.part"));

    std::string why;
    const auto tape = engine::Replay::Read((dir / "killed.rpl").string(), &why);
    ASSERT_TRUE(tape) << why;
    EXPECT_FALSE(tape->complete);
    EXPECT_GE(tape->frames, seen->frames);
    for (const char* out : {"killed-a.json", "killed-b.json"}) {
        EXPECT_EQ(Tavrin(std::string("--headless --replay killed.rpl --dump-state ") + out), 4);
        const int frame = FrameOf(dir / out);
        EXPECT_GE(frame, 1200);
        EXPECT_NE(Err().find("the replay killed.rpl ends early after frame " + std::to_string(frame) +
                             " (no end record: its run died there); replayed to there"),
                  std::string::npos)
            << Err();
    }
    // Twice to the same place, at home with the hero it made.
    EXPECT_EQ(ReadAll(dir / "killed-a.json"), ReadAll(dir / "killed-b.json"));
    const json end = json::parse(ReadAll(dir / "killed-a.json"), nullptr, false);
    ASSERT_FALSE(end.is_discarded());
    EXPECT_EQ(end["phase"], "Home");
}

// A virtual display for one window: its number (":N") and the server's process, or "" when none starts.
std::pair<std::string, pid_t> StartVirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return {"", 0};
    const pid_t pid = fork();
    if (pid < 0) return {"", 0};
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        FILE* quiet = freopen("/dev/null", "w", stderr);
        (void)quiet;
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
        waitpid(pid, nullptr, 0);
        return {"", 0};
    }
    std::string display = ":" + std::string(buf, static_cast<size_t>(n));
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    return {display, pid};
}

void StopVirtualDisplay(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The window's renderer holds other pictures than the headless one (no prepared copies, pages decoded
// ahead); a window session must still replay headless to its end without a false divergence.
TEST_F(Replay, AWindowSessionReplaysHeadlessToItsRecordedEnd) {
    const std::string binary = std::string(TAVRIN_BINARY_DIR) + "/tavrin";
    const char* session = std::getenv("DISPLAY");
    pid_t xvfb = 0, pid = 0;
    std::optional<engine::Replay::Tape> seen;
    // A virtual display that goes away under a loaded machine is tried again, twice.
    for (int attempt = 0; attempt < 3 && !(seen && seen->frames >= 400); ++attempt) {
        StopVirtualDisplay(xvfb);
        xvfb = 0;
        std::string display = session && *session ? session : "";
        if (display.empty()) {
            std::tie(display, xvfb) = StartVirtualDisplay();
            if (display.empty()) GTEST_SKIP() << "no display and no Xvfb to start one";
        }
        fs::remove(dir / "window.rpl");
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The display's own libraries are not ours to check for leaks.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            FILE* out = freopen("window-err.txt", "w", stderr);
            (void)out;
            execl(binary.c_str(), binary.c_str(), "--prefs", "window.db", "--record", "record.json",
                  "--record-input", "window.rpl", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Past the intro and onto the title, drawing all the way.
        for (int i = 0; i < 6000; ++i) {
            std::string why;
            seen = engine::Replay::Decode(ReadAll(dir / "window.rpl"), &why);
            if (seen && seen->frames >= 400) break;
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                const std::string err = ReadAll(dir / "window-err.txt");
                pid = 0;
                if (err.find("no display to open") != std::string::npos) break;
                StopVirtualDisplay(xvfb);
                FAIL() << "the window closed by itself: " << err;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (pid == 0) {
        StopVirtualDisplay(xvfb);
        FAIL() << "no window could be opened: " << ReadAll(dir / "window-err.txt");
    }
    kill(pid, SIGTERM);  // a window closed by the desktop: the recording gets its end
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    StopVirtualDisplay(xvfb);
    ASSERT_TRUE(seen && seen->frames >= 400) << "the recording never got that far";
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0)
        << "status " << st << ": " << ReadAll(dir / "window-err.txt");
    std::string why;
    const auto tape = engine::Replay::Read((dir / "window.rpl").string(), &why);
    ASSERT_TRUE(tape) << why;
    ASSERT_TRUE(tape->complete);
    EXPECT_EQ(Tavrin("--headless --replay window.rpl --dump-state window-replayed.json"), 0) << Err();
}

TEST_F(Replay, RecordingAndReplayFlagsAreCheckedBeforeTheGameStarts) {
    ASSERT_EQ(recordRc, 0) << recordErr;
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --replay game.rpl --seed 2", "--seed cannot be used with --replay"},
        {"--headless --replay game.rpl --prefs store.db", "--prefs cannot be used with --replay"},
        {"--headless --replay game.rpl --script second.txt", "--script cannot be used with --replay"},
        {"--headless --replay game.rpl --record-input again.rpl",
         "--record-input cannot be used with --replay"},
        {"--replay game.rpl", "--replay needs --headless"},
        {"--headless --replay missing.rpl", "cannot read the replay missing.rpl"},
        {"--headless --prefs :memory: --record-input no-folder/x.rpl --frames 1",
         "cannot write the recording to no-folder/x.rpl"},
    };
    for (auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Tavrin(args), 1);
        EXPECT_NE(Err().find(message), std::string::npos) << Err();
    }
}

}  // namespace
