/*
 * Turns a run of the game into a tape of its start, frame steps and input, and reads such a tape
 * back from bytes. While recording, the Record functions encode events into one block held by a
 * process-wide Recorder, and full, timed or urgent blocks are appended to the file with their
 * length and checksum. BeginRecording has to come first, as it writes the header and the start's
 * block, and FinishRecording closes the tape with an end record; outside that span, or under a
 * Pause, events are dropped. If the process dies by a fatal signal, a handler writes the
 * unfinished block by hand. In the other direction Read loads a file and Decode picks the format 1
 * or format 2 decoder, which share ReadStart and ReadEvent.
 */
#include "engine/Replay.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine::Replay {
namespace {

// "TAVRINRP", the format number, the payload's length, the payload, its CRC-32. Numbers are
// little-endian; counts and lengths inside the payload are LEB128.
constexpr char kMagic[8] = {'T', 'A', 'V', 'R', 'I', 'N', 'R', 'P'};
constexpr size_t kHeaderBytes = 8 + 4 + 8;  // format 1: magic, format, payload length
constexpr size_t kTrailerBytes = 4;
constexpr size_t kBlocksFrom = 8 + 4;  // format 2: magic, format, then blocks (u32 length, body, u32 CRC)
// What a block adds around its body: a body of 100 bytes takes 108 in the file.
constexpr size_t kBlockFrame = 4 + 4;
constexpr uint32_t kBlocksFormat = 2;
constexpr size_t kBlockBytes = 4096;              // a block is written once it holds this much
constexpr double kBlockSeconds = 1.0;             // or this much game time
constexpr uint64_t kMaxFileBytes = 512ull << 20;  // hours of window play are a few megabytes
constexpr int64_t kMaxFrames = 1'000'000'000;     // six months of frames at 60 a second
constexpr size_t kMaxWords = 64;
constexpr int kKeys = 10;                 // KeyCode::Escape .. KeyCode::Down
constexpr int kButtons = 3;               // left, right, middle
constexpr double kMaxWallClock = 3.2e11;  // past the year 10000

// Built at compile time: the crash handler below reads it too.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // The reflected CRC-32 that zlib and PNG use: the low bit leaves first, and when it is set
        // the polynomial is folded in.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

// A CRC-32 over pieces: start from 0xFFFFFFFF, feed each piece, end with ^ 0xFFFFFFFF.
uint32_t CrcFeed(uint32_t c, const char* p, size_t n) {
    // The running value is the only state, so feeding two pieces in turn gives the same result as
    // feeding them joined. OnFatalSignal relies on this for a body that lies in two buffers.
    for (size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ static_cast<uint8_t>(p[i])) & 0xFF] ^ (c >> 8);
    return c;
}

// The range is not checked here; callers first make sure that from + n lies inside bytes.
uint32_t Crc32(const std::string& bytes, size_t from, size_t n) {
    return CrcFeed(0xFFFFFFFFu, bytes.data() + from, n) ^ 0xFFFFFFFFu;
}

class Writer {
public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first whatever the host's byte order: 0x0102 in 4 bytes becomes 02 01 00 00. Bits
    // above the given width are dropped.
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02,
    // and 0 is a single zero byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    // The bit pattern is stored, not a decimal text, so a frame step comes back as exactly the
    // same double.
    void F64(double v) { Fixed(std::bit_cast<uint64_t>(v), 8); }
    void F32(float v) { Fixed(std::bit_cast<uint32_t>(v), 4); }
    void Str(const std::string& s) {
        Var(s.size());
        out_ += s;
    }
    // Handed out by reference so that callers can append raw bytes, clear the buffer or move it
    // out.
    std::string& Bytes() { return out_; }

private:
    std::string out_;
};

// Reads the payload; the first fault it meets is kept and every later read returns zeros.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader. from must not exceed to, because
    // the space left is an unsigned difference.
    Reader(const std::string& bytes, size_t from, size_t to) : b_(bytes), pos_(from), end_(to) {}
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    void Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    bool AtEnd() const { return pos_ == end_; }

    uint64_t Fixed(int bytes, const char* what) {
        if (!Ok()) return 0;
        // Compares with what is left rather than adding to pos_, and leaves pos_ where it was on a
        // fault.
        if (end_ - pos_ < static_cast<size_t>(bytes)) {
            Fail(std::string("it ends inside ") + what);
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(b_[pos_++])) << (8 * i);
        return v;
    }
    uint8_t U8(const char* what) { return static_cast<uint8_t>(Fixed(1, what)); }
    // Takes at most ten bytes (shifts 0 to 63) and refuses an eleventh. If the input ends inside
    // the number, U8 yields 0 and the bits gathered so far are returned, so the value counts only
    // while Ok() holds.
    uint64_t Var(const char* what) {
        uint64_t v = 0;
        for (int shift = 0; Ok(); shift += 7) {
            if (shift > 63) {
                Fail(std::string("a number that does not fit in ") + what);
                return 0;
            }
            uint8_t byte = U8(what);
            v |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
        return 0;
    }
    double F64(const char* what) {
        double v = std::bit_cast<double>(Fixed(8, what));
        // A NaN compares false with both ends of a range, so it would pass the range checks made
        // by ReadStart and ReadEvent; it has to be stopped here.
        if (Ok() && !std::isfinite(v)) Fail(std::string("a number that is not finite in ") + what);
        return v;
    }
    float F32(const char* what) {
        float v = std::bit_cast<float>(static_cast<uint32_t>(Fixed(4, what)));
        if (Ok() && !std::isfinite(v)) Fail(std::string("a number that is not finite in ") + what);
        return v;
    }
    std::string Str(const char* what) {
        uint64_t n = Var(what);
        if (!Ok()) return {};
        // n comes straight from the file and may be huge. Testing it against the remaining space
        // avoids a sum such as pos_ + n that could wrap round.
        if (n > end_ - pos_) {
            Fail(std::string("it ends inside ") + what);
            return {};
        }
        std::string s = b_.substr(pos_, n);
        pos_ += n;
        return s;
    }

private:
    const std::string& b_;
    size_t pos_, end_;
    std::string error_;
};

// Fields carry no tags, so ReadStart must read them in this same order and a change here needs the
// same change there.
void WriteStart(Writer& w, const Start& s) {
    w.Str(s.build);
    // The flags say which optional fields follow: a windowed run with a language but no player
    // record stores 1 + 2 = 3.
    w.U8(static_cast<uint8_t>((s.window ? 1 : 0) | (s.lang ? 2 : 0) | (s.recordText ? 4 : 0)));
    w.Var(s.seed);
    w.F64(s.wallClock);
    if (s.lang) w.Var(static_cast<uint64_t>(*s.lang));
    if (s.recordText) w.Str(*s.recordText);
    w.Var(s.store.size());
    for (auto& [k, v] : s.store) {
        w.Str(k);
        w.Str(v);
    }
    w.Str(s.facts.systemLanguage);
    w.Str(s.facts.deviceModel);
    w.Str(s.facts.operatingSystem);
    w.Str(s.facts.userName);
}

// Runs on to the end even after a fault, when reads give zeros and empty strings. The result means
// something only if r.Ok() holds afterwards, which both decoders check.
Start ReadStart(Reader& r) {
    Start s;
    s.build = r.Str("the build name");
    const uint8_t flags = r.U8("the start");
    // An unknown bit could announce a field this code would not skip, and everything after it
    // would be read from the wrong place.
    if (flags & ~7u) r.Fail("unknown start flags");
    s.window = flags & 1;
    s.seed = r.Var("the seed");
    s.wallClock = r.F64("the start time");
    if (r.Ok() && (s.wallClock < 0 || s.wallClock > kMaxWallClock)) r.Fail("a start time out of range");
    if (flags & 2) {
        uint64_t lang = r.Var("the language");
        if (r.Ok() && lang > 11) r.Fail("a language out of range");
        s.lang = static_cast<int>(lang);
    }
    if (flags & 4) s.recordText = r.Str("the player record");
    uint64_t n = r.Var("the store");
    // The count is not trusted: a damaged one in the billions stops at the first read past the
    // end, since a pair takes at least two bytes.
    for (uint64_t i = 0; i < n && r.Ok(); ++i) {
        std::string k = r.Str("a store key");
        std::string v = r.Str("a store value");
        s.store.emplace_back(std::move(k), std::move(v));
    }
    s.facts.systemLanguage = r.Str("the device facts");
    s.facts.deviceModel = r.Str("the device facts");
    s.facts.operatingSystem = r.Str("the device facts");
    s.facts.userName = r.Str("the device facts");
    return s;
}

// Writes the op and then just the fields that op uses. count is a number of frames, microseconds,
// a switch, a key or a button depending on the op, and ReadEvent mirrors the layout case by case.
// The counts that belong to an end record come from WriteEnd, not from here.
void WriteEvent(Writer& w, const Event& e) {
    w.U8(static_cast<uint8_t>(e.op));
    switch (e.op) {
        case Op::Frames:
        case Op::FrameUs:
            w.Var(static_cast<uint64_t>(e.count));
            break;
        case Op::Step:
        case Op::Clock:
            w.F64(e.value);
            break;
        case Op::Draw:
        case Op::Focus:
        case Op::KeyDown:
        case Op::KeyUp:
            w.U8(static_cast<uint8_t>(e.count));
            break;
        case Op::Down:
        case Op::Up:
            // The button goes before the position, so a press takes 1 + 1 + 4 + 4 = 10 bytes and a
            // move 9.
            w.U8(static_cast<uint8_t>(e.count));
            [[fallthrough]];
        case Op::Move:
            w.F32(e.pos.x);
            w.F32(e.pos.y);
            break;
        case Op::Scroll:
            w.F32(static_cast<float>(e.value));
            break;
        case Op::Command:
            w.Var(e.words.size());
            for (auto& word : e.words) w.Str(word);
            break;
        case Op::Restart:
        case Op::Redraw:
        case Op::End:
            break;
    }
}

// One event; false at the End (read into the tape) or at a fault.
bool ReadEvent(Reader& r, Tape& t) {
    Event e;
    const uint8_t op = r.U8("the events (no end)");
    if (!r.Ok()) return false;
    // Checked before the cast, so that the switch below meets no value outside the enum's span. It
    // relies on Frames being the lowest op and End the highest.
    if (op < static_cast<uint8_t>(Op::Frames) || op > static_cast<uint8_t>(Op::End)) {
        r.Fail("an unknown event " + std::to_string(op));
        return false;
    }
    e.op = static_cast<Op>(op);
    switch (e.op) {
        case Op::Frames: {
            // Counts are checked before they are numbers of ours: a huge one must not wrap around.
            const uint64_t n = r.Var("a frame count");
            // t.frames is at most kMaxFrames here, because the check after the switch refuses an
            // event that passes it, so the difference is not negative. With 999,999,990 frames
            // read, a run of 10 is accepted and one of 11 is not.
            if (r.Ok() && (n < 1 || n > static_cast<uint64_t>(kMaxFrames - t.frames)))
                r.Fail("a frame count out of range");
            if (!r.Ok()) return false;
            e.count = static_cast<int64_t>(n);
            t.frames += e.count;
            break;
        }
        case Op::FrameUs: {
            const uint64_t us = r.Var("a frame time");
            if (r.Ok() && us > 1'000'000) r.Fail("a frame time out of range");
            if (!r.Ok()) return false;
            e.count = static_cast<int64_t>(us);
            // This event is itself one frame and also sets the step that a following Frames event
            // repeats.
            ++t.frames;
            break;
        }
        // Sets the step without counting a frame: the recorder puts the frame that brought the new
        // step into the Frames event after it.
        case Op::Step:
            e.value = r.F64("a frame time");
            if (r.Ok() && (e.value < 0 || e.value > 1)) r.Fail("a frame time out of range");
            break;
        case Op::Clock:
            e.value = r.F64("a clock move");
            if (r.Ok() && (e.value < 0 || e.value > kMaxWallClock)) r.Fail("a clock move out of range");
            break;
        case Op::Draw:
        case Op::Focus:
            e.count = r.U8("a switch");
            if (r.Ok() && e.count > 1) r.Fail("a switch that is neither on nor off");
            break;
        case Op::KeyDown:
        case Op::KeyUp:
            e.count = r.U8("a key");
            if (r.Ok() && (e.count < 1 || e.count > kKeys)) r.Fail("an unknown key");
            break;
        case Op::Down:
        case Op::Up:
            e.count = r.U8("a button");
            if (r.Ok() && e.count >= kButtons) r.Fail("an unknown button");
            [[fallthrough]];
        case Op::Move:
            e.pos.x = r.F32("a pointer position");
            e.pos.y = r.F32("a pointer position");
            break;
        case Op::Scroll:
            e.value = r.F32("a scroll");
            break;
        case Op::Command: {
            uint64_t n = r.Var("a command");
            if (r.Ok() && (n < 1 || n > kMaxWords)) r.Fail("a command of " + std::to_string(n) + " words");
            // The loop also stops at the first fault, so an absurd count that was just refused is
            // not walked through.
            for (uint64_t i = 0; i < n && r.Ok(); ++i) e.words.push_back(r.Str("a command"));
            break;
        }
        case Op::Restart:
        case Op::Redraw:
            break;
        // The end is not stored as an event; it only settles the final hash and checks the tally.
        // Comparing the counts reveals a lost block of frames even when the checksums of the
        // remaining blocks match.
        case Op::End: {
            const uint64_t frames = r.Var("the end");
            const uint8_t hasHash = r.U8("the end");
            if (r.Ok() && hasHash > 1) r.Fail("an end that is neither with nor without a final state");
            if (hasHash) t.finalHash = r.Fixed(8, "the end");
            if (r.Ok() && frames != static_cast<uint64_t>(t.frames))
                r.Fail("it counts " + std::to_string(frames) + " frames but holds " +
                       std::to_string(t.frames));
            // Returns false with no fault set; callers tell a proper end from damage by r.Ok().
            return false;
        }
    }
    // Needed for FrameUs, which adds its frame without a check of its own.
    if (r.Ok() && t.frames > kMaxFrames) r.Fail("more frames than any game");
    if (!r.Ok()) return false;
    t.events.push_back(std::move(e));
    return true;
}

Event Ev(Op op, int64_t count = 0, double value = 0, Vector2 pos = {}) {
    Event e;
    e.op = op;
    e.count = count;
    e.value = value;
    e.pos = pos;
    return e;
}

}  // namespace

// Builds a whole format 1 file: 20 bytes of header, the payload and 4 bytes of checksum, so an
// empty payload gives 24 bytes. The payload is taken as it is and not checked.
std::string Wrap(const std::string& payload) {
    Writer w;
    w.Bytes().append(kMagic, sizeof kMagic);
    w.Fixed(1, 4);  // the payload format
    w.Fixed(payload.size(), 8);
    w.Bytes() += payload;
    w.Fixed(Crc32(payload, 0, payload.size()), 4);
    return std::move(w.Bytes());
}

namespace {

// The reasons are worded to follow a file name: Read puts "the replay" and the path in front.
// error must not be null.
std::optional<Tape> Refuse(std::string* error, const std::string& why) {
    *error = why;
    return std::nullopt;
}

// Format 1: one payload of a known length and its checksum.
std::optional<Tape> DecodePayload(const std::string& bytes, std::string* error) {
    // Starts behind the magic and the format number, which Decode has already checked.
    Reader head(bytes, 8 + 4, bytes.size());
    const uint64_t length = head.Fixed(8, "the header");
    if (!head.Ok()) return Refuse(error, "is damaged: it is cut short inside its header");
    // Cannot wrap: the length was read in full, so at least kHeaderBytes are there.
    const uint64_t have = bytes.size() - kHeaderBytes;
    if (have < length + kTrailerBytes)
        return Refuse(error, "is damaged: it is cut short (" + std::to_string(bytes.size()) + " of " +
                                 std::to_string(length + kHeaderBytes + kTrailerBytes) + " bytes)");
    if (have > length + kTrailerBytes)
        return Refuse(
            error, "is damaged: " + std::to_string(have - length - kTrailerBytes) + " bytes follow its end");
    // The checksum is compared before the payload is parsed, so an altered byte is reported as a
    // mismatch and not as some odd event.
    Reader crc(bytes, kHeaderBytes + length, bytes.size());
    if (static_cast<uint32_t>(crc.Fixed(4, "the checksum")) != Crc32(bytes, kHeaderBytes, length))
        return Refuse(error, "is damaged: its checksum does not match its contents");

    Reader r(bytes, kHeaderBytes, kHeaderBytes + length);
    Tape t;
    t.start = ReadStart(r);
    // The work is done in the condition. A payload that runs out before its end record is a fault
    // here, unlike in format 2, where a tape may stop early.
    while (r.Ok() && ReadEvent(r, t)) {
    }
    // Reached without a fault only after the end record, which has to be the payload's last bytes.
    if (r.Ok() && !r.AtEnd()) r.Fail("something follows its end");
    if (!r.Ok()) return Refuse(error, "is damaged: " + r.Error());
    return t;
}

bool AllZero(const std::string& bytes, size_t from) {
    for (size_t i = from; i < bytes.size(); ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// Format 2: blocks, each its length, its body and the body's checksum; the start, then events, the end
// record last. Only the tail may be unsound: a run that died while a block was being written leaves it
// cut short, and a machine that lost its power may leave it unwritten (zeros) or half written. Such a
// tape ends early at its last whole block; an unsound block with more after it is damage.
std::optional<Tape> DecodeBlocks(const std::string& bytes, std::string* error) {
    Tape t;
    size_t pos = kBlocksFrom;
    bool ended = false;
    // Blocks are numbered from 1 for the messages, and block 1 holds the start, without which
    // there is no tape to return.
    for (int block = 1;; ++block) {
        // The file may stop at a block's edge without an end record; the tape is then returned
        // with complete left false.
        if (pos == bytes.size()) {
            if (block == 1) return Refuse(error, "is damaged: it is cut short inside its start");
            break;
        }
        if (ended)
            return Refuse(error,
                          "is damaged: " + std::to_string(bytes.size() - pos) + " bytes follow its end");
        const size_t rest = bytes.size() - pos;
        Reader head(bytes, pos, bytes.size());
        // With fewer than 4 bytes left this yields 0 and a fault that nobody reads, because the
        // rest test below already covers that case.
        const uint64_t length = head.Fixed(4, "a block");
        bool torn = false;
        // The first test guards the subtraction in the second. With 100 bytes left, a length of 92
        // fits exactly and 93 counts as cut short.
        if (rest < kBlockFrame || length > rest - kBlockFrame) {
            torn = true;  // cut short
        } else if (length == 0) {
            // The recorder does not write empty blocks, so a zero length is either space that was
            // never filled, zero to the end of the file, or damage.
            if (!AllZero(bytes, pos))
                return Refuse(error, "is damaged: block " + std::to_string(block) + " is empty");
            torn = true;  // never written
        } else {
            Reader crc(bytes, pos + 4 + length, bytes.size());
            if (static_cast<uint32_t>(crc.Fixed(4, "a block")) != Crc32(bytes, pos + 4, length)) {
                // Bytes beyond this block mean that writing went on after it, so the mismatch
                // cannot be put down to an interrupted last write.
                if (pos + kBlockFrame + length != bytes.size())
                    return Refuse(error, "is damaged: its checksum does not match its contents (block " +
                                             std::to_string(block) + ", at byte " + std::to_string(pos) +
                                             ")");
                torn = true;  // the last block, half written
            }
        }
        // A torn block is dropped whole: none of its events are parsed, even those whose bytes may
        // have arrived.
        if (torn) {
            if (block == 1) return Refuse(error, "is damaged: it is cut short inside its start");
            break;
        }
        // The reader is bounded by the body, so an event may not run over from one block into the
        // next. The writers keep to this by cutting blocks between events.
        Reader r(bytes, pos + 4, pos + 4 + length);
        if (block == 1) {
            t.start = ReadStart(r);
            if (r.Ok() && !r.AtEnd()) r.Fail("something follows its start");
        } else {
            while (r.Ok() && !r.AtEnd()) {
                if (!ReadEvent(r, t)) {
                    if (r.Ok() && !r.AtEnd()) r.Fail("something follows its end");
                    // Once set, further bytes in the file are refused at the top of the loop.
                    ended = r.Ok();
                    break;
                }
            }
        }
        if (!r.Ok())
            return Refuse(error, "is damaged: " + r.Error() + " (block " + std::to_string(block) + ")");
        pos += kBlockFrame + length;
    }
    t.complete = ended;
    return t;
}

// The checksum covers the body but not the length. OnFatalSignal lays out the same frame by hand,
// so the two must change together.
void PutBlock(std::string& out, const std::string& body) {
    Writer w;
    w.Fixed(body.size(), 4);
    w.Bytes() += body;
    w.Fixed(Crc32(body, 0, body.size()), 4);
    out += w.Bytes();
}

std::string BlocksHeader() {
    Writer w;
    w.Bytes().append(kMagic, sizeof kMagic);
    w.Fixed(kBlocksFormat, 4);
    return std::move(w.Bytes());
}

// Read back by the End case of ReadEvent. 300 frames without a hash take four bytes: the op, AC 02
// and 0.
void WriteEnd(Writer& w, int64_t frames, std::optional<uint64_t> finalHash) {
    w.U8(static_cast<uint8_t>(Op::End));
    w.Var(static_cast<uint64_t>(frames));
    w.U8(finalHash ? 1 : 0);
    if (finalHash) w.Fixed(*finalHash, 8);
}

// The recording in progress: the file, the block not yet written, and frames not yet in it (a run of
// frames at one step becomes one event).
struct Recorder {
    bool active = false;
    // A count and not a flag, so that Pause objects can be nested.
    int paused = 0;
    int fd = -1;
    std::string path;
    // Stays set once a write fails: later blocks are discarded without another log line, and
    // FinishRecording reports the failure.
    bool failed = false;
    Writer block;
    // Includes the frames still pending; the end record carries this total.
    int64_t frames = 0;
    // Frames at the current step that no event in the block covers yet.
    int64_t pending = 0;
    // Empty until the first frame, which therefore always puts its step on the tape.
    std::optional<double> step;
    bool drawn = false;
    double blockTime = 0;  // game time the block holds
    bool urgent = false;   // the block holds input the next frame reads

    bool Taking() const { return active && paused == 0; }
    // Must run before another event enters the block, or the waiting frames would appear to come
    // after it. It calls WriteEvent directly because Put calls back into this function.
    void FlushFrames() {
        if (pending == 0) return;
        WriteEvent(block, Ev(Op::Frames, pending));
        pending = 0;
    }
    void Put(const Event& e) {
        FlushFrames();
        WriteEvent(block, e);
    }
    // The block goes to the file in one write(): once it returns, the bytes outlive the process.
    void Write() {
        FlushFrames();
        // No empty block goes out: DecodeBlocks would take its zero length for unwritten space or
        // damage.
        if (block.Bytes().empty()) return;
        std::string out;
        PutBlock(out, block.Bytes());
        block.Bytes().clear();
        blockTime = 0;
        urgent = false;
        Append(out);
    }
    void Append(const std::string& bytes) {
        if (fd < 0 || failed) return;
        size_t done = 0;
        // write() may take just part of the bytes, so the rest is offered again; an interruption
        // by a signal is not an error.
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = true;
                Log::Error("cannot write the recording to {}: {}", path,
                           n < 0 ? std::strerror(errno) : "nothing written");
                return;
            }
            done += static_cast<size_t>(n);
        }
    }
    void Close() {
        // Some file systems report a failed write only at close, so this counts as a failure too.
        // With fd at -1 a second call does nothing.
        if (fd >= 0 && ::close(fd) != 0) failed = true;
        fd = -1;
    }
};

// Built at first use. BeginRecording calls it before the signal handlers are installed, so the
// handler finds it already constructed.
Recorder& R() {
    static Recorder r;
    return r;
}

// Above zero while the recorder changes its buffers: a crash then leaves the block unwritten.
volatile std::sig_atomic_t g_changing = 0;
// Counts instead of setting a flag because guards nest: RecordFrame holds one while RecordDrawing
// takes another.
struct Changing {
    Changing() { g_changing = g_changing + 1; }
    ~Changing() { g_changing = g_changing - 1; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;
};

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Runs parallel to kFatalSignals: entry i is what handled signal i before.
struct sigaction g_before[std::size(kFatalSignals)];
bool g_handling = false;

// The handler's counterpart to Recorder::Append. It neither logs nor allocates, and gives up
// silently on an error.
void PutAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// A run that dies by a crash or an abort writes the block it was filling, with write() alone (no
// allocation: the heap may be what broke), then dies of the signal as it would have: the handler that
// was there before (a sanitizer's) or the default.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const int saved = errno;
    Recorder& r = R();
    // With g_changing above zero the crash came in the middle of an update, when the buffer may be
    // half changed; the tape then ends at its last written block.
    if (r.active && g_changing == 0 && r.fd >= 0 && !r.failed) {
        // Cleared before writing, so that a second fatal signal during the writes below does not
        // put the block out again.
        r.active = false;
        // One byte for the op and up to ten for a 64-bit LEB128 number.
        char frames[11];
        size_t n = 0;
        if (r.pending > 0) {
            frames[n++] = static_cast<char>(Op::Frames);
            // Writer::Var by hand, since Writer may allocate. 300 pending frames give the op, AC
            // and 02, so n ends at 3.
            for (auto v = static_cast<uint64_t>(r.pending); n < sizeof frames; v >>= 7) {
                frames[n++] = static_cast<char>(v >= 0x80 ? (v | 0x80) : v);
                if (v < 0x80) break;
            }
        }
        const std::string& body = r.block.Bytes();
        const size_t length = body.size() + n;
        if (length > 0) {
            char head[4], tail[4];
            const uint32_t crc =
                CrcFeed(CrcFeed(0xFFFFFFFFu, body.data(), body.size()), frames, n) ^ 0xFFFFFFFFu;
            for (int i = 0; i < 4; ++i) {
                head[i] = static_cast<char>(length >> (8 * i));
                tail[i] = static_cast<char>(crc >> (8 * i));
            }
            // If the process dies between these writes, the file ends in a torn block, which
            // DecodeBlocks drops.
            PutAll(r.fd, head, 4);
            PutAll(r.fd, body.data(), body.size());
            PutAll(r.fd, frames, n);
            PutAll(r.fd, tail, 4);
        }
    }
    // Only the arriving signal gets its earlier handler back; the others keep this one until they
    // arrive.
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) sigaction(sig, &g_before[i], nullptr);
    // A fault comes back when the handler returns and meets the handler before; a signal sent (kill,
    // abort) is sent again.
    if (info == nullptr || info->si_code <= 0) raise(sig);
    // Still reached after raise(): a signal is blocked while its handler runs, so it stays pending
    // until the return.
    errno = saved;
}

void CatchFatalSignals() {
    // A second installation would save OnFatalSignal itself in g_before, and a crash would then be
    // handed back to it without end.
    if (g_handling) return;
    g_handling = true;
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO supplies the info argument. SA_ONSTACK uses a thread's alternate stack where one
    // is set up, which lets the handler run after a stack overflow.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &g_before[i]);
}

}  // namespace

std::string WrapBlocks(const std::vector<std::string>& blocks) {
    std::string out = BlocksHeader();
    for (const auto& b : blocks) PutBlock(out, b);
    return out;
}

// Gives the same format as a live recording, but cuts blocks by size alone, with no regard to game
// time or input.
std::string Encode(const Tape& tape) {
    std::vector<std::string> blocks;
    Writer start;
    WriteStart(start, tape.start);
    blocks.push_back(std::move(start.Bytes()));
    Writer w;
    for (const Event& e : tape.events) {
        WriteEvent(w, e);
        // The size is tested after a whole event, so a block can exceed kBlockBytes by part of its
        // last event. The exchange leaves w empty for the next block.
        if (w.Bytes().size() >= kBlockBytes) blocks.push_back(std::exchange(w.Bytes(), {}));
    }
    // An unfinished tape gets no end record, so it is still unfinished after decoding.
    if (tape.complete) WriteEnd(w, tape.frames, tape.finalHash);
    if (!w.Bytes().empty()) blocks.push_back(std::move(w.Bytes()));
    return WrapBlocks(blocks);
}

std::optional<Tape> Decode(const std::string& bytes, std::string* error) {
    // The size test comes first, as memcmp would otherwise read past the end of a short input.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Refuse(error, "is not a replay file");
    Reader head(bytes, sizeof kMagic, bytes.size());
    const auto version = static_cast<uint32_t>(head.Fixed(4, "the header"));
    if (!head.Ok()) return Refuse(error, "is damaged: it is cut short inside its header");
    if (version > kFormatVersion)
        return Refuse(error, "was recorded by a newer build (replay format " + std::to_string(version) +
                                 "; this build reads format " + std::to_string(kFormatVersion) +
                                 " and older)");
    // Format 0 was never written by Wrap or BlocksHeader, so it is reported as damage rather than
    // as an old file.
    if (version == 0) return Refuse(error, "is damaged: its format number is 0");
    if (version == 1) return DecodePayload(bytes, error);
    return DecodeBlocks(bytes, error);
}

std::optional<Tape> Read(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the replay " + path;
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) {
        *error = "cannot read the replay " + path;
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so an enormous file costs no memory.
    if (static_cast<uint64_t>(size) > kMaxFileBytes) {
        *error = "the replay " + path + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), size);
    // Catches a file that became shorter after its size was taken.
    if (in.gcount() != size) {
        *error = "cannot read the replay " + path;
        return std::nullopt;
    }
    std::string why;
    auto tape = Decode(bytes, &why);
    if (!tape) *error = "the replay " + path + " " + why;
    return tape;
}

// The 64-bit FNV-1a hash; an empty text gives the starting value.
uint64_t Hash(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Taken as unsigned char because a negative char would be sign-extended and flip the upper
    // bits of h.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// A recording already in progress is closed and dropped without an end record, and its unwritten
// block is lost.
bool BeginRecording(const Start& start, const std::string& path, std::string* error) {
    const Changing changing;
    Recorder& r = R();
    r.Close();
    r = Recorder{};
    // Straight under its name from the start: a run that dies leaves its tape where it was asked for.
    r.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (r.fd < 0) {
        *error = "cannot write the recording to " + path;
        return false;
    }
    r.path = path;
    Writer w;
    WriteStart(w, start);
    std::string out = BlocksHeader();
    PutBlock(out, w.Bytes());
    // Written at once and not through r.block, so that an unwritable file shows here and a run
    // that dies early still leaves a readable start.
    r.Append(out);
    if (r.failed) {
        r.Close();
        r = Recorder{};
        *error = "cannot write the recording to " + path;
        return false;
    }
    // Set only when the start is on the file: an event taken earlier could have landed in front of
    // it.
    r.active = true;
    CatchFatalSignals();
    return true;
}

bool Recording() {
    return R().active;
}

// Adds one frame. Equal steps in a row only raise pending; a new step becomes one FrameUs event if
// it is a whole number of microseconds, else a Step with the full double. A step of 0.016 gives
// 16000 and takes three bytes, while 1/60 rounds to 16667, which does not divide back to it, and
// is stored as Step.
void RecordFrame(double step, bool drawn) {
    const Changing changing;
    Recorder& r = R();
    if (!r.Taking()) return;
    ++r.frames;
    // Comes before the frame is added, so that a change of drawing stands ahead of the first frame
    // it applies to.
    RecordDrawing(drawn);
    if (r.step && *r.step == step) {
        ++r.pending;
    } else {
        r.step = step;
        const double us = std::round(step * 1e6);
        if (us >= 0 && us <= 1e6 && us / 1e6 == step) {
            // Put first flushes the frames of the old step. pending stays 0, as this event already
            // counts the frame.
            r.Put(Ev(Op::FrameUs, static_cast<int64_t>(us)));
        } else {
            r.Put(Ev(Op::Step, 0, step));
            // Step counts no frame, so this one opens the run that the next flush writes.
            r.pending = 1;
        }
    }
    // A frame that reads new input is on the file before it runs: if that input brings the game down,
    // the replay runs into the same frame.
    r.blockTime += step;
    // (A second of 1/60 s steps adds up to a hair under 1 in floating point.)
    if (r.urgent || r.blockTime >= kBlockSeconds - 1e-9 || r.block.Bytes().size() >= kBlockBytes) r.Write();
}

void RecordDrawing(bool drawn) {
    const Changing changing;
    Recorder& r = R();
    // Only changes are stored. The recorder starts at not drawn, so a run whose first frame is
    // drawn opens with a Draw event.
    if (!r.Taking() || drawn == r.drawn) return;
    r.Put(Ev(Op::Draw, drawn ? 1 : 0));
    r.drawn = drawn;
}

namespace {

// Input waits for the frame that reads it.
void PutInput(const Event& e) {
    const Changing changing;
    Recorder& r = R();
    if (!r.Taking()) return;
    r.Put(e);
    // Nothing is written yet: the next RecordFrame sends the input and its frame out in the same
    // block.
    r.urgent = true;
}

// Focus changes, clock moves, restarts, redraws and game commands go to the file before they act.
void PutNow(const Event& e) {
    const Changing changing;
    Recorder& r = R();
    if (!r.Taking()) return;
    r.Put(e);
    // Also carries out whatever was waiting in the block, so the order of events on the file is
    // kept.
    r.Write();
}

}  // namespace

// For Down, Up and Move; the button is not stored for a Move.
void RecordPointer(Op op, int button, Vector2 pos) {
    PutInput(Ev(op, button, 0, pos));
}
void RecordKey(Op op, int key) {
    PutInput(Ev(op, key));
}
void RecordScroll(float amount) {
    PutInput(Ev(Op::Scroll, 0, amount));
}
void RecordFocus(bool on) {
    PutNow(Ev(Op::Focus, on ? 1 : 0));
}
void RecordClock(double wallClockSeconds) {
    PutNow(Ev(Op::Clock, 0, wallClockSeconds));
}
void RecordRestart() {
    PutNow(Ev(Op::Restart));
}
void RecordRedraw() {
    PutNow(Ev(Op::Redraw));
}
void RecordCommand(const std::vector<std::string>& words) {
    // ReadEvent accepts 1 to 64 words, so a command outside that range would make the tape
    // unreadable.
    Event e = Ev(Op::Command);
    e.words = words;
    PutNow(e);
}

// Without a recording it returns true and leaves error alone. It does not look at paused, so a
// recording can be finished under a Pause.
bool FinishRecording(std::optional<uint64_t> finalHash, std::string* error) {
    const Changing changing;
    Recorder& r = R();
    if (!r.active) return true;
    // WriteEnd goes straight to the block and not through Put, so the waiting frames have to be
    // flushed first.
    r.FlushFrames();
    WriteEnd(r.block, r.frames, finalHash);
    r.Write();
    r.Close();
    const bool ok = !r.failed;
    // Copied, because the reset below clears the path that the message needs.
    const std::string path = r.path;
    r = Recorder{};
    if (!ok) *error = "cannot write the recording to " + path;
    return ok;
}

Pause::Pause() {
    // Until the matching destructor runs, events are dropped and frames are not counted, so the
    // end record still agrees with the frames on the tape.
    ++R().paused;
}
Pause::~Pause() {
    --R().paused;
}

}  // namespace engine::Replay
