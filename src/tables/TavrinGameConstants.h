/*
 * Gathers fixed numbers, scene layers, format strings and sprite names in one class of static
 * members, with one function that picks a currency icon from them. Numbers and string views are
 * compile-time constants, while the std::string members are variables initialised once for the
 * whole program. Order matters in both arrays: arr_language_name goes by language number, so
 * language 0, which TableContext answers with no source registered, gives KOR.
 */
#pragma once
// The game's fixed constants, reached as TavrinGameConstants::name or through Instance().
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "framework/core/Singleton.h"
#include "tables/TableEnums.h"

namespace Tavrin {

// Declares no per-object data, so the class name and Instance() lead to the same values.
class TavrinGameConstants : public ZuvFramework::SingletoneNoneMonoClass<TavrinGameConstants> {
public:
    static constexpr float animation_speed = 0.075f;
    static constexpr int32_t battle_player_character_count = 12;
    static constexpr int32_t base_max_creatable_hero_count = 20;
    static constexpr int32_t base_max_hero_count = 25;
    static constexpr int32_t stage_count = 75;
    static constexpr float default_critical_prob = 5;
    static constexpr float default_critical_damage_rate = 2;
    // Multiplying by this turns a percentage into a fraction: 5 becomes 0.05.
    static constexpr float value_to_percent_value = 0.01f;
    static constexpr float default_combine_level_2 = 0;
    static constexpr float default_combine_level_3 = 0;
    static constexpr float default_combine_level_4 = 0;
    static constexpr float default_create_level_2 = 0;
    static constexpr float default_create_level_3 = 0;
    static constexpr float default_create_level_4 = 0;
    static constexpr float default_create_level_5 = 0;
    static constexpr float default_leaving_time = 10;
    // Rates in this class do not share one scale: this is 0.5, while mana_stone_drop_rate is 10.
    // Check how a rate is used before changing it.
    static constexpr float default_gold_added_rate = 0.5f;
    static constexpr int32_t default_max_gold_at_leaving = 10000;
    static constexpr int32_t max_locker_count = 200;
    static constexpr int32_t max_grade = 5;
    static constexpr int32_t base_count_dic_locker_characters = 5;
    // Pieces joined with this character must not contain it themselves: a_b joined with c would
    // split into three pieces.
    static constexpr char data_split_char = '_';
    static constexpr float sort_distance_x = 1250;
    static constexpr float sort_distance_y = 1250;
    static constexpr int32_t sort_hero_count = 6;
    static constexpr float new_ui_flicking_time = 0.5f;
    static constexpr float new_ui_flicking_limit_time = 30;
    static constexpr int32_t upgrade_price = 100;
    static constexpr int32_t max_normal_level = 99;
    static constexpr int32_t max_transcendence_level = 99;
    static constexpr float default_hero_rebirth_prob = 0;
    static constexpr float mana_stone_drop_rate = 10;
    static constexpr int32_t added_upgraded_character_level = 20;
    static constexpr int32_t attack_event_frame = 3;
    static constexpr float rush_speed = 0.5f;
    static inline const std::string anim_name_upgrade = "Upgrade";
    static constexpr engine::Vector3 v3_character_none_banner_position{-2500, 0, 3000};
    // Shares x and y with the constant above and differs only in z, 3200 against 3000, so moving
    // the spot means changing both.
    static constexpr engine::Vector3 v3_character_banner_position{-2500, 0, 3200};

    // Layers of the scene.
    static constexpr int32_t layer_player = 8;
    // Layer ids run from 8 to 18 with no number used twice; a new one must keep clear of these and
    // match the scene's numbering.
    static constexpr int32_t layer_monster = 9;
    static constexpr int32_t layer_map = 10;
    static constexpr int32_t layer_object_ui = 11;
    static constexpr int32_t layer_object = 12;
    static constexpr int32_t layer_player_collider = 13;
    static constexpr int32_t layer_monster_collider = 14;
    static constexpr int32_t layer_player_click_collider = 15;
    static constexpr int32_t layer_ui_background = 16;
    static constexpr int32_t layer_combine_drag = 17;
    static constexpr int32_t layer_over_interface = 18;  // world effects drawn over the HUD

    // Language codes, by language number.
    static constexpr std::array<std::string_view, kLanguageCount> arr_language_name = {
        "KOR", "USA", "JPN", "RUS", "GER", "IND", "THA", "MEX", "VIE", "TWN", "FRA", "SPA"};

    // Colour-markup formats: current value in black, next value in blue.
    static inline const std::string format_upgrade_hero_status = "[000000]{0} ->[-] [324fd9]{1}[-]\n";
    // Filled with 5 and 6 this shows 5% -> 6%. The percent signs are part of the format, so pass
    // bare numbers. Unlike the hero format, it ends without a line break.
    static inline const std::string format_upgrade_item_status = "[000000]{0}% ->[-] [324fd9]{1}%[-]";
    // Takes four values, the current pair and then the next pair: 10, 20, 15, 25 shows 10-20 ->
    // 15-25.
    static inline const std::string format_upgrade_item_range_status =
        "[000000]{0}-{1} ->[-] [324fd9]{2}-{3}[-]";
    static inline const std::string format_max = "Max";

    // Sprite names.
    static inline const std::string spr_name_dungeon_enterable = "ui_dungeon_enterable";
    static inline const std::string spr_name_dungeon_not_enterable = "ui_dungeon_not_enterable";
    static inline const std::string spr_name_gold = "Gold01";
    static inline const std::string spr_name_jewel = "Jewel01";
    static inline const std::string spr_name_mana_stone = "ManaStone";
    static inline const std::string spr_name_quest_all_accept = "Tavrin_Quest_allaccept01";
    static inline const std::string spr_name_cant_quest_all_accept = "Tavrin_Quest_Cantallaccept01";
    // Three names each for gold, magic stone and jewel, in that order, so index 4 is
    // Tavrin_Store_MagicStone02. StatusShopItem puts Jewel before ManaStone, so its value cannot
    // pick the group directly.
    static constexpr std::array<std::string_view, 9> arr_spr_name_shop_item = {
        "Tavrin_Store_Gold01",       "Tavrin_Store_Gold02",       "Tavrin_Store_Gold03",
        "Tavrin_Store_MagicStone01", "Tavrin_Store_MagicStone02", "Tavrin_Store_MagicStone03",
        "Tavrin_Store_Jewel01",      "Tavrin_Store_Jewel02",      "Tavrin_Store_Jewel03"};
    static inline const std::string spr_name_clear = "Tavrin_GameResult_Clear01";
    static inline const std::string spr_name_failed = "Tavrin_GameResult_Failed01";
    static inline const std::string spr_marker_normal = "Tavrin_UseCharacter_Choiceicon01";
    static inline const std::string spr_marker_special = "Tavrin_UseCharacter_ChoiceSpecialicon01";

    // The currency icon of a price type.
    static std::string ReturnSpriteResourcesName(StatusPriceType price_type);
};

}  // namespace Tavrin
