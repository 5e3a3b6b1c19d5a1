// The driver's script reader on any text: every line splits or is refused with "script:LINE:", and a
// line the check passes holds only numbers the commands can convert.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Driver.h"
#include "engine/Automation.h"

namespace {

void CheckNumberWord(const std::string& w) {
    // Whatever the word, a number handed back is finite and inside the asked range.
    if (auto v = engine::Automation::Real(w, -1000, 1000); v && !(std::isfinite(*v) && std::fabs(*v) <= 1000))
        __builtin_trap();
    if (auto v = engine::Automation::Real(w, 0, 720); v && !(*v >= 0 && *v <= 720)) __builtin_trap();
    if (auto n = engine::Automation::Whole(w, 0, 100'000'000); n && (*n < 0 || *n > 100'000'000))
        __builtin_trap();
    if (auto n = engine::Automation::Whole(w, -5, 5); n && (*n < -5 || *n > 5)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto lines = Tavrin::app::ParseScript(text, error);
    if (!lines) {
        if (error.rfind("script:", 0) != 0) __builtin_trap();
        return 0;
    }
    int last = 0;
    for (const auto& l : *lines) {
        if (l.words.empty() || l.number <= last) __builtin_trap();  // lines in order, blank ones dropped
        last = l.number;
        (void)Tavrin::app::CheckScriptLine(l);
        for (const auto& w : l.words) CheckNumberWord(w);
    }
    return 0;
}
