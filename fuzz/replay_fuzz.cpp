// The replay file reader on any bytes: as a whole file, as a format 1 payload inside a sound header and
// checksum, and as format 2 block bodies (the bytes split at "|BLK|") each framed with its length and
// checksum, so mutations reach the start and event readers past the checksums. It never crashes, a
// refusal always says why, and whatever it accepts (a tape that ends early too) it writes back as a file
// that reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Replay.h"

namespace {

void Check(const std::string& bytes) {
    std::string why;
    const auto tape = engine::Replay::Decode(bytes, &why);
    if (!tape) {
        if (why.empty()) __builtin_trap();  // refused without a reason
        return;
    }
    const std::string written = engine::Replay::Encode(*tape);
    const auto again = engine::Replay::Decode(written, &why);
    if (!again) __builtin_trap();                                     // our own file refused
    if (engine::Replay::Encode(*again) != written) __builtin_trap();  // not stable
}

std::vector<std::string> SplitBlocks(const std::string& bytes) {
    static const std::string kMark = "|BLK|";
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = bytes.find(kMark, from)) != std::string::npos; from = at + kMark.size())
        out.push_back(bytes.substr(from, at - from));
    out.push_back(bytes.substr(from));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(engine::Replay::Wrap(bytes));
    Check(engine::Replay::WrapBlocks(SplitBlocks(bytes)));
    return 0;
}
