// The tape reader: a tape written block by block and cut anywhere (a crash, a kill, power lost) reads
// to its last whole block and says it ends early; damage before the tail is refused; the older single
// payload format still reads.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Replay.h"

using namespace engine;

namespace {

Replay::Event Ev(Replay::Op op, int64_t count = 0, Vector2 pos = {}) {
    Replay::Event e;
    e.op = op;
    e.count = count;
    e.pos = pos;
    return e;
}

int64_t FramesOf(const std::vector<Replay::Event>& events) {
    int64_t n = 0;
    for (auto& e : events) n += e.op == Replay::Op::Frames ? e.count : e.op == Replay::Op::FrameUs ? 1 : 0;
    return n;
}

// A game long enough for three event blocks: drags between runs of frames, a command, a focus change.
Replay::Tape Game() {
    Replay::Tape t;
    t.start.build = "0.1.0";
    t.start.seed = 42;
    t.start.wallClock = 6.38e10;
    t.start.store = {{"PlayerInfo", "{\"gold\":10}"}, {"Lang", "1"}};
    t.start.facts = {"en", "machine", "Linux", "player"};
    for (int i = 0; i < 900; ++i) {
        const Vector2 p{static_cast<float>(i % 720), static_cast<float>(i % 1280)};
        t.events.push_back(Ev(i % 3 == 0   ? Replay::Op::Down
                              : i % 3 == 1 ? Replay::Op::Move
                                           : Replay::Op::Up,
                              0, p));
        t.events.push_back(Ev(Replay::Op::Frames, 1 + i % 5));
        if (i % 100 == 50) {
            Replay::Event c = Ev(Replay::Op::Command);
            c.words = {"press", "CreateButton"};
            t.events.push_back(c);
            t.events.push_back(Ev(Replay::Op::Focus, i % 200 == 50 ? 0 : 1));
        }
    }
    t.frames = FramesOf(t.events);
    t.finalHash = 0x1234'5678'9abc'def0ull;
    return t;
}

struct Block {
    size_t at, length;  // where its frame begins; its body's length
};

// The blocks of a format 2 file, read from its framing: after "TAVRINRP" and the format, each block is
// a 32-bit length, the body and a 32-bit checksum.
std::vector<Block> Blocks(const std::string& file) {
    std::vector<Block> out;
    for (size_t at = 12; at + 4 <= file.size();) {
        size_t n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(static_cast<uint8_t>(file[at + i])) << (8 * i);
        out.push_back({at, n});
        at += 8 + n;
    }
    return out;
}

// The tape as a reader should see it when only the events of whole blocks before `cut` survive.
Replay::Tape EndsEarlyAt(const Replay::Tape& whole, size_t events) {
    Replay::Tape t = whole;
    t.events.resize(events);
    t.frames = FramesOf(t.events);
    t.finalHash.reset();
    t.complete = false;
    return t;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ReplayTape : public ::testing::Test {
protected:
    void SetUp() override {
        whole = Game();
        file = Replay::Encode(whole);
        blocks = Blocks(file);
        ASSERT_GE(blocks.size(), 4u) << "the start, two blocks of events and the last";
        ASSERT_EQ(blocks.back().at + 8 + blocks.back().length, file.size());
        // Events in the whole blocks before each block: decode each prefix that ends on a block.
        for (const Block& b : blocks) {
            std::string why;
            auto t = Replay::Decode(file.substr(0, b.at), &why);
            eventsBefore.push_back(t ? t->events.size() : 0);
        }
    }

    Replay::Tape whole;
    std::string file;
    std::vector<Block> blocks;
    std::vector<size_t> eventsBefore;
};

TEST_F(ReplayTape, AWholeTapeReadsBackAsItWasWritten) {
    EXPECT_EQ(std::string(file.data() + 8, 4), std::string("\x02\0\0\0", 4));
    std::string why;
    auto t = Replay::Decode(file, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_TRUE(t->complete);
    EXPECT_EQ(t->frames, whole.frames);
    EXPECT_EQ(t->finalHash, whole.finalHash);
    EXPECT_EQ(t->events.size(), whole.events.size());
    EXPECT_EQ(Replay::Encode(*t), file);
}

// Cut at every byte of the header, the start and the last block, every byte near a block's edge, and
// every 31st byte elsewhere: inside the header or the start nothing can be played and the file is
// refused; from then on it reads to the last block that is whole, says it ends early, and holds exactly
// the events of the blocks before the cut. Only the whole file has its end.
TEST_F(ReplayTape, ATapeCutAtAnyByteReadsToItsLastWholeBlockOrIsRefused) {
    const size_t startEnds = blocks[1].at;
    auto nearAnEdge = [&](size_t cut) {
        for (const Block& b : blocks)
            if (cut + 16 >= b.at && cut <= b.at + 16) return true;
        return false;
    };
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        if (cut > startEnds && cut < blocks.back().at && !nearAnEdge(cut) && cut % 31 != 0) continue;
        SCOPED_TRACE("cut at byte " + std::to_string(cut) + " of " + std::to_string(file.size()));
        std::string why;
        auto t = Replay::Decode(file.substr(0, cut), &why);
        if (cut < startEnds) {
            ASSERT_FALSE(t);
            EXPECT_TRUE(why == "is not a replay file" ||
                        why == "is damaged: it is cut short inside its header" ||
                        why == "is damaged: it is cut short inside its start")
                << why;
            continue;
        }
        ASSERT_TRUE(t) << why;
        if (cut == file.size()) {
            EXPECT_TRUE(t->complete);
            continue;
        }
        size_t b = blocks.size() - 1;
        while (blocks[b].at > cut) --b;
        // Cut inside block b, or exactly where it begins: what the blocks before it hold, nothing of it.
        EXPECT_EQ(Replay::Encode(*t), Replay::Encode(EndsEarlyAt(whole, eventsBefore[b])));
        EXPECT_FALSE(t->complete);
        EXPECT_FALSE(t->finalHash);
    }
}

TEST_F(ReplayTape, OnlyTheTailMayBeUnsoundDamageBeforeItIsRefused) {
    const Block& middle = blocks[2];
    const Block& last = blocks.back();
    auto flipped = [&](size_t at) {
        std::string b = file;
        b[at] = static_cast<char>(b[at] ^ 0x10);
        return b;
    };
    const std::string cutAtLast = file.substr(0, last.at);
    struct Case {
        const char* name;
        std::string bytes;
        // Refused with this message, or (empty) read as a tape that ends early after `kept` events.
        std::string refused;
        size_t kept = 0;
    };
    const Case cases[] = {
        {"a byte changed in a middle block", flipped(middle.at + 8 + middle.length / 2),
         "is damaged: its checksum does not match its contents (block 3, at byte " +
             std::to_string(middle.at) + ")"},
        {"a middle block's length changed", flipped(middle.at), "is damaged"},
        {"a byte changed in the start", flipped(blocks[0].at + 10),
         "is damaged: its checksum does not match"},
        // The last block written while the power went: it may hold anything; the blocks before it hold.
        {"a byte changed in the last block", flipped(last.at + 8 + last.length / 2), "", eventsBefore.back()},
        {"its unwritten tail reads as zeros", cutAtLast + std::string(4096, '\0'), "", eventsBefore.back()},
        {"an empty block with more after it", cutAtLast + std::string(8, '\0') + "x", "is damaged: block "},
        {"something after its end", file + std::string(3, '\0'), "is damaged: 3 bytes follow its end"},
        {"a newer format",
         [&] {
             std::string b = file;
             b[8] = static_cast<char>(Replay::kFormatVersion + 1);
             return b;
         }(),
         "was recorded by a newer build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto t = Replay::Decode(c.bytes, &why);
        if (!c.refused.empty()) {
            ASSERT_FALSE(t);
            EXPECT_EQ(why.rfind(c.refused, 0), 0u) << why;
            continue;
        }
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(Replay::Encode(*t), Replay::Encode(EndsEarlyAt(whole, c.kept)));
    }
}

// A tape of the first format (one payload written at the end of its run) still reads, whole, and is
// still refused when cut: that format was never written as the game went, so a cut one is damaged.
TEST(ReplayTapeFormat1, StillReadsAndIsStillRefusedWhenCut) {
    const std::string old = ReadAll(std::string(TAVRIN_TEST_DATA_DIR) + "/replay/format1.rpl");
    ASSERT_GT(old.size(), 100u);
    ASSERT_EQ(old[8], 1);
    std::string why;
    auto t = Replay::Decode(old, &why);
    ASSERT_TRUE(t) << why;
    EXPECT_TRUE(t->complete);
    EXPECT_TRUE(t->finalHash);
    EXPECT_GT(t->frames, 0);
    // Written again it is a tape of this build's format holding the same game.
    auto again = Replay::Decode(Replay::Encode(*t), &why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->frames, t->frames);
    EXPECT_EQ(again->finalHash, t->finalHash);
    EXPECT_EQ(again->events.size(), t->events.size());

    EXPECT_FALSE(Replay::Decode(old.substr(0, old.size() - 5), &why));
    EXPECT_EQ(why.rfind("is damaged: it is cut short (", 0), 0u) << why;
}

}  // namespace

namespace {

std::optional<Replay::Tape> OnDisk(const std::string& path) {
    std::string why;
    auto t = Replay::Decode(ReadAll(path), &why);
    EXPECT_TRUE(t) << why;
    return t;
}

}  // namespace

// The recorder writes as the game goes: what is on the file at each moment is what a run that died
// then would leave.
TEST(ReplayRecorder, TheFileHoldsThePlayAsItGoes) {
    const std::string path = ::testing::TempDir() + "tavrin_recorder_" + std::to_string(::getpid()) + ".rpl";
    Replay::Start start;
    start.build = "0.1.0";
    start.seed = 9;
    start.store = {{"Lang", "1"}};
    std::string why;
    ASSERT_TRUE(Replay::BeginRecording(start, path, &why)) << why;
    auto t = OnDisk(path);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->complete);
    EXPECT_EQ(t->start.seed, 9u);
    EXPECT_TRUE(t->events.empty());

    const double step = 1.0 / 60;
    for (int i = 0; i < 59; ++i) Replay::RecordFrame(step, false);
    EXPECT_EQ(OnDisk(path)->frames, 0) << "less than a second waits for its block";
    Replay::RecordFrame(step, false);
    EXPECT_EQ(OnDisk(path)->frames, 60) << "a second of play is written";

    // A tap waits for the frame that reads it, and that frame is on the file before it runs.
    const size_t before = OnDisk(path)->events.size();
    Replay::RecordPointer(Replay::Op::Down, 0, {100, 200});
    EXPECT_EQ(OnDisk(path)->events.size(), before);
    Replay::RecordFrame(step, false);
    t = OnDisk(path);
    EXPECT_EQ(t->frames, 61);
    ASSERT_GE(t->events.size(), 2u);
    EXPECT_EQ(t->events[t->events.size() - 2].op, Replay::Op::Down);

    // Focus, clock, commands: on the file before they act.
    Replay::RecordFocus(false);
    EXPECT_EQ(OnDisk(path)->events.back().op, Replay::Op::Focus);
    Replay::RecordClock(6.4e10);
    EXPECT_EQ(OnDisk(path)->events.back().op, Replay::Op::Clock);
    Replay::RecordCommand({"press", "CreateButton"});
    EXPECT_EQ(OnDisk(path)->events.back().words, (std::vector<std::string>{"press", "CreateButton"}));

    Replay::RecordFrame(step, false);
    ASSERT_TRUE(Replay::FinishRecording(0xabcdull, &why)) << why;
    t = OnDisk(path);
    EXPECT_TRUE(t->complete);
    EXPECT_EQ(t->frames, 62);
    EXPECT_EQ(t->finalHash, 0xabcdull);
    std::remove(path.c_str());
}

// A run that crashes or aborts writes the block it was filling as it dies: the frames of its last
// second are on the tape too, and it still dies of its signal (or, under a sanitizer, of its report).
TEST(ReplayRecorder, ARunThatCrashesWritesTheBlockItWasFilling) {
    struct Case {
        const char* name;
        void (*die)();
    };
    const Case cases[] = {
        {"abort", [] { std::abort(); }},
        {"a fault",
         [] {
             // A page that may not be touched: a real fault, past the sanitizers' own checks.
             void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
         }},
        {"a crash signal sent", [] { kill(getpid(), SIGBUS); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + "tavrin_crash_" + std::to_string(::getpid()) + ".rpl";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::string why;
            if (!Replay::BeginRecording(Replay::Start{}, path, &why)) _exit(100);
            for (int i = 0; i < 30; ++i) Replay::RecordFrame(1.0 / 60, false);
            Replay::RecordPointer(Replay::Op::Down, 0, {5, 5});
            c.die();
            _exit(101);
        }
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(st) || (WIFEXITED(st) && WEXITSTATUS(st) != 0 && WEXITSTATUS(st) < 100))
            << "status " << st;
        auto t = OnDisk(path);
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->complete);
        EXPECT_EQ(t->frames, 30);
        ASSERT_FALSE(t->events.empty());
        EXPECT_EQ(t->events.back().op, Replay::Op::Down);
        std::remove(path.c_str());
    }
}

// A recording that meets a full disk stops writing, says so at its end, and what it wrote is still a
// tape that ends early.
TEST(ReplayRecorder, AFullDiskStopsTheTapeAndIsReportedAtTheEnd) {
    const std::string path = ::testing::TempDir() + "tavrin_full_" + std::to_string(::getpid()) + ".rpl";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The file may not grow past 300 bytes: the writes past it fail as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{300, 300};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string why;
        if (!Replay::BeginRecording(Replay::Start{}, path, &why)) _exit(10);
        for (int i = 0; i < 100; ++i) {
            Replay::RecordPointer(Replay::Op::Move, 0, {static_cast<float>(i), 1});
            Replay::RecordFrame(1.0 / 60, false);
        }
        if (Replay::FinishRecording(1, &why)) _exit(11);
        _exit(why == "cannot write the recording to " + path ? 0 : 12);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "10: not begun, 11: the end said nothing, 12: another message";
    auto t = OnDisk(path);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->complete);
    EXPECT_GT(t->frames, 0);
    EXPECT_LT(t->frames, 100);
    std::remove(path.c_str());
}
