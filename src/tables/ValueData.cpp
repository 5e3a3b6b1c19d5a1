/*
 * Loads tuning numbers and strings from a JSON asset into one process-wide object, where a bad
 * entry costs only its own field. GameValueData calls LoadAsset on first use; that fetches the
 * text, passes it to FromJson and logs the problems it collected. FromJson starts from a
 * default-constructed object and walks ForEachField, which hands each key and field to the Read
 * overload for the field's type. SetGameValueData and ResetGameValueData work on the same object
 * through its loaded flag.
 */
#include "tables/ValueData.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace Tavrin {

namespace {

using Json = nlohmann::json;

// A null list means the caller does not want the reasons; the message is then dropped and reading
// goes on.
void Note(std::vector<std::string>* problems, std::string msg) {
    if (problems) problems->push_back(std::move(msg));
}

// The three overloads share one contract: `out` is written only after the checks pass, so an
// absent or rejected entry leaves the default in place.
void Read(const Json& j, const char* key, float& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) return Note(problems, fmt::format("{} is not a number", key));
    const double v = it->get<double>();
    // The check is made on the double, before narrowing: 1e39 fits a double but not a float, and
    // converting it first would lose the chance to reject it properly.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return Note(problems, fmt::format("{} is outside the range of a float", key));
    out = static_cast<float>(v);
}

void Read(const Json& j, const char* key, int32_t& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The JSON kind decides, not the value: 5 is accepted, while 5.0 is stored as a floating
    // number and refused.
    if (!it->is_number_integer()) return Note(problems, fmt::format("{} is not a whole number", key));
    // An unsigned value above the signed 64-bit maximum would turn negative in a plain conversion.
    // Capping it at INT64_MAX makes the range test below refuse it, just as it refuses 3000000000.
    const int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)
                          ? INT64_MAX
                          : it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return Note(problems, fmt::format("{} is outside 32 bits", key));
    out = static_cast<int32_t>(v);
}

void Read(const Json& j, const char* key, std::string& out, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) return Note(problems, fmt::format("{} is not a text", key));
    out = it->get<std::string>();
}

// One list drives reading and the field-name list, so they cannot drift apart.
template <class F>
void ForEachField(ValueData& v, F&& f) {
    // A new field needs a line here to be read at all, and its type must have a Read overload. The
    // order of these lines is the order FieldNames returns.
    f("default_monster_attack_speed", v.default_monster_attack_speed);
    f("default_boss_attack_speed", v.default_boss_attack_speed);
    f("default_combine_appearance_special", v.default_combine_appearance_special);
    f("min_battle_buff_count", v.min_battle_buff_count);
    f("max_battle_buff_count", v.max_battle_buff_count);
    f("increase_attack_buff_per_tap", v.increase_attack_buff_per_tap);
    f("max_attack_buff_per_tap", v.max_attack_buff_per_tap);
    f("increase_shield_buff_per_tap", v.increase_shield_buff_per_tap);
    f("max_shield_buff_per_tap", v.max_shield_buff_per_tap);
    f("increase_attack_speed_buff_per_tap", v.increase_attack_speed_buff_per_tap);
    f("max_attack_speed_buff_per_tap", v.max_attack_speed_buff_per_tap);
    f("heal_multiply_value", v.heal_multiply_value);
    f("limit_buff_tap_time", v.limit_buff_tap_time);
    f("auto_create_character_time", v.auto_create_character_time);
    f("max_reward_object_count", v.max_reward_object_count);
    f("monster_kill_score", v.monster_kill_score);
    f("raid_clear_score_per_grade", v.raid_clear_score_per_grade);
    f("expansion_locker_price", v.expansion_locker_price);
    f("link", v.link);
    f("add_gage_value", v.add_gage_value);
    f("added_damage", v.added_damage);
    f("dec_gage_value_rate", v.dec_gage_value_rate);
    f("upgrade_added_level", v.upgrade_added_level);
    f("prob_appearance_box", v.prob_appearance_box);
    f("prob_chest_cash", v.prob_chest_cash);
    f("prob_chest_manastone", v.prob_chest_manastone);
    f("contact_mail", v.contact_mail);
    f("help_url", v.help_url);
}

// One object for the whole run, so pointers to it (the data manager keeps one) stay valid.
struct CurrentValues {
    ValueData values;
    bool loaded = false;
};
// The function-local static is built on the first call, so use during start-up does not depend on
// the initialisation order of other files.
CurrentValues& Current() {
    static CurrentValues current;
    return current;
}

}  // namespace

ValueData ValueData::FromJson(const std::string& text, std::vector<std::string>* problems) {
    ValueData v;
    // The false argument turns parse exceptions off; broken text comes back as a discarded value,
    // tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Note(problems, "the text is not valid JSON");
        return v;
    }
    if (!j.is_object()) {
        Note(problems, "the JSON is not an object");
        return v;
    }
    ForEachField(v, [&](const char* key, auto& field) { Read(j, key, field, problems); });
    return v;
}

ValueData ValueData::LoadAsset() {
    auto text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        engine::Log::Error("tuning values: {} is missing; the defaults are used", kResourcePath);
        return ValueData{};
    }
    std::vector<std::string> problems;
    ValueData v = FromJson(*text, &problems);
    for (const std::string& p : problems) engine::Log::Error("tuning values: {} (the default is kept)", p);
    return v;
}

const std::vector<std::string>& ValueData::FieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // A throwaway object: ForEachField needs fields to visit, but only the keys are kept.
        ValueData v;
        ForEachField(v, [&](const char* key, auto&) { out.emplace_back(key); });
        return out;
    }();
    return names;
}

ValueData& GameValueData() {
    auto& cur = Current();
    if (!cur.loaded) {
        cur.values = ValueData::LoadAsset();
        cur.loaded = true;
    }
    return cur.values;
}

void SetGameValueData(const ValueData& values) {
    // Copies into the existing object, so references handed out earlier see the new values.
    // Setting the flag stops the next GameValueData call from overwriting them with the asset.
    Current().values = values;
    Current().loaded = true;
}

void ResetGameValueData() {
    // Only the flag is cleared: references already held keep showing the old values until
    // GameValueData is called again.
    Current().loaded = false;
}

}  // namespace Tavrin
