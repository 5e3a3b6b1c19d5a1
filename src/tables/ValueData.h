#pragma once
// The game's tuning values: the asset "_Data/Json/ValueData". Fields the asset leaves out keep the
// defaults below.
#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin {

struct ValueData {
    float default_monster_attack_speed = 1;
    float default_boss_attack_speed = 3;
    float default_combine_appearance_special = 1;
    int32_t min_battle_buff_count = 1;
    int32_t max_battle_buff_count = 3;
    float increase_attack_buff_per_tap = 5;
    float max_attack_buff_per_tap = 300;
    float increase_shield_buff_per_tap = 5;
    float max_shield_buff_per_tap = 300;
    float increase_attack_speed_buff_per_tap = 2;
    float max_attack_speed_buff_per_tap = 50;
    float heal_multiply_value = 0.3f;
    float limit_buff_tap_time = 5;
    float auto_create_character_time = 5;
    int32_t max_reward_object_count = 20;
    int32_t monster_kill_score = 1;
    int32_t raid_clear_score_per_grade = 100;
    int32_t expansion_locker_price = 1;
    std::string link = kDefaultLink;
    float add_gage_value = 10;
    float added_damage = 1;
    float dec_gage_value_rate = 1;
    int32_t upgrade_added_level = 1;
    float prob_appearance_box = 10;
    float prob_chest_cash = 5;
    float prob_chest_manastone = 10;
    // Where the settings' contact mail goes and the help page the settings open.
    std::string contact_mail = kDefaultContactMail;
    std::string help_url = kDefaultHelpUrl;

    // The store page opened from the exit popup when the asset names none.
    static constexpr const char* kDefaultLink = "https://tavrin.example/store";
    static constexpr const char* kDefaultContactMail = "support@tavrin.example";
    static constexpr const char* kDefaultHelpUrl = "https://tavrin.example/help";
    static constexpr const char* kResourcePath = "_Data/Json/ValueData";

    // Reads a JSON object. Missing fields keep their defaults; a field of the wrong kind (or a number
    // outside 32 bits) keeps its default too and is listed in `problems`. Text that is not a JSON
    // object gives all defaults, with the reason in `problems`.
    static ValueData FromJson(const std::string& text, std::vector<std::string>* problems = nullptr);
    // The asset through the game's resources; defaults (logged) when it is missing or unreadable.
    static ValueData LoadAsset();
    // Field names in asset order.
    static const std::vector<std::string>& FieldNames();
};

// The tuning values of this run: the asset, read on first use. The object lives for the whole
// process (its address never changes).
ValueData& GameValueData();
// Replaces the values of this run (tests).
void SetGameValueData(const ValueData& values);
// The next GameValueData() reads the asset again (in-process restart).
void ResetGameValueData();

}  // namespace Tavrin
