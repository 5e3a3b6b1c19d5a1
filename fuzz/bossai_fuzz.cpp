// The boss behaviour files on any text, read the way the game reads them (the engine's JSON reader,
// written out and read into steps) and the way the content checker does (every problem listed).
// Problems are noted, never a crash; a step with an unknown timing or action never fires.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "tables/AIData.h"

namespace {

void CheckSteps(std::vector<Tavrin::AIData>& steps) {
    for (auto& s : steps) {
        const size_t values = s.arr_user_value.size();
        s.ResetAIData();
        if (s.arr_user_value.size() != values || s.now_timing_value != 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = engine::Json::Parse(text);
    if (!doc) return 0;
    const auto again = nlohmann::json::parse(engine::Json::Write(*doc), nullptr, /*allow_exceptions=*/false);
    if (again.is_discarded()) __builtin_trap();  // the engine wrote a text it cannot read back

    std::string error;
    auto steps = Tavrin::AIData::ListFromJson(again, &error);
    CheckSteps(steps);

    std::vector<std::string> problems;
    auto strict = Tavrin::AIData::ListFromJson(again, &problems);
    if (strict.size() != steps.size()) __builtin_trap();  // both readers keep every step in place
    if (problems.empty() != error.empty()) __builtin_trap();
    CheckSteps(strict);
    return 0;
}
