#pragma once
// The running result of one entry into battle, kept across the floors of a dungeon run.
#include <cstdint>

namespace Tavrin {

struct GameResultInfo {
    int32_t floor = 0;  // a cleared raid adds one; dungeon floors add nothing
    int32_t gold = 0;
    int32_t mana_stone = 0;
    int32_t cash = 0;
    float battle_time = 0;  // seconds
    bool is_clear = false;
    bool is_get_reward = false;
    GameResultInfo() = default;
    GameResultInfo(int32_t f, int32_t g, int32_t m, int32_t c, float t, bool clear, bool reward)
        : floor(f), gold(g), mana_stone(m), cash(c), battle_time(t), is_clear(clear), is_get_reward(reward) {}
};

}  // namespace Tavrin
