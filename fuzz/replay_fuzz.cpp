// The replay file reader on any bytes: as a whole file (header, length, checksum) and as the payload
// inside a sound header, so mutations reach the event reader past the checksum. It never crashes, a
// refusal always says why, and whatever it accepts it writes back as a file that reads again to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(engine::Replay::Wrap(bytes));
    return 0;
}
