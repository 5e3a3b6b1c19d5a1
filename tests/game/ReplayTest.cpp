// Recorded games: the real tavrin binary records a scripted game with --record-input, and --replay
// plays the file back headless to the same final dump. Damaged and newer files are refused whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
        {"cut short", good.substr(0, good.size() - 7), 1, "is damaged: it is cut short"},
        {"cut inside the header", good.substr(0, 12), 1, "is damaged: it is cut short inside its header"},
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
