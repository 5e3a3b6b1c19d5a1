// The boss behaviour reader on any JSON text: steps are read with their problems noted, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "tables/AIData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return 0;
    std::string error;
    auto steps = Tavrin::AIData::ListFromJson(doc, &error);
    for (auto& s : steps) {
        const size_t values = s.arr_user_value.size();
        s.ResetAIData();
        if (s.arr_user_value.size() != values || s.now_timing_value != 0) __builtin_trap();
    }
    return 0;
}
