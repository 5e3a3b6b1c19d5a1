// The player record loader on any stored text. It never throws, never crashes, and whatever it accepts
// it writes back as a text that reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "player/PlayerInfo.h"
#include "player/PlayerRecordShape.h"

namespace {

// Table sizes in the range of the shipped content, so cutting lists to the tables is exercised.
Tavrin::PlayerRecordShape Shape() {
    Tavrin::PlayerRecordShape s;
    s.character_count = 10;
    s.special_count = 4;
    s.artifact_count = 12;
    s.quest_count = 20;
    s.mission_count = 6;
    s.quest_reward_steps.assign(20, 3);
    s.quest_last_step_count.assign(20, 50);
    s.artifact_item_type.assign(12, 0);
    s.artifact_item_type[11] = 1;
    return s;
}

void RoundTrip(const std::string& text, const Tavrin::PlayerRecordShape* shape) {
    Tavrin::PlayerInfo info;
    Tavrin::PlayerInfoReadReport report;
    if (!Tavrin::PlayerInfoFromText(text, shape, info, &report)) return;
    const std::string written = Tavrin::PlayerInfoToText(info);
    Tavrin::PlayerInfo again;
    if (!Tavrin::PlayerInfoFromText(written, shape, again)) __builtin_trap();  // our own text refused
    if (Tavrin::PlayerInfoToText(again) != written) __builtin_trap();          // not stable
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Tavrin::PlayerRecordShape shape = Shape();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip(text, &shape);
    RoundTrip(text, nullptr);
    return 0;
}
