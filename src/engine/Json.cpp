/*
 * Wraps ordered_json so that malformed text and unexpected fields end in a value the caller can
 * test. Parse turns the parser's exception into an empty optional, LoadResource puts the asset
 * lookup and an error log around it, and the Get functions check for an object, the key and the
 * type before they convert.
 */
#include "engine/Json.h"

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine::Json {

std::optional<Value> Parse(std::string_view text, std::string* error) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<Value> LoadResource(const std::string& resourcePath) {
    auto text = Resources::LoadText(resourcePath);
    if (!text) return std::nullopt;
    std::string err;
    auto v = Parse(*text, &err);
    if (!v) Log::Error("malformed JSON in {}: {}", resourcePath, err);
    return v;
}

std::string Write(const Value& v, int indent) {
    return v.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string GetString(const Value& obj, const std::string& key, const std::string& def) {
    if (!obj.is_object()) return def;
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : def;
}

int GetInt(const Value& obj, const std::string& key, int def) {
    if (!obj.is_object()) return def;
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return def;
    if (it->is_number_integer()) {
        auto i = it->get<int64_t>();
        // A uint64 of 2^63 or more reads as negative through int64 and would clamp to INT32_MIN,
        // so large unsigned values saturate here first.
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
            return INT32_MAX;
        return static_cast<int>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
    }
    double d = it->get<double>();
    if (!std::isfinite(d)) return def;
    // 2.9 gives 2, -2.9 gives -2 and 1e12 gives INT32_MAX. Clamping comes before the cast, which
    // is undefined for values out of range.
    return static_cast<int>(std::clamp(std::trunc(d), double(INT32_MIN), double(INT32_MAX)));
}

float GetFloat(const Value& obj, const std::string& key, float def) {
    if (!obj.is_object()) return def;
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<float>() : def;
}

bool GetBool(const Value& obj, const std::string& key, bool def) {
    if (!obj.is_object()) return def;
    auto it = obj.find(key);
    return it != obj.end() && it->is_boolean() ? it->get<bool>() : def;
}

}  // namespace engine::Json
