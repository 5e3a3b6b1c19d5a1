#pragma once
// JSON for plain records, path lists and clip lists. Field order is kept as written (ordered_json), and
// nothing here throws on bad input: parse errors come back as nullopt with a message.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::Json {

using Value = nlohmann::ordered_json;

// Parses text; on failure returns nullopt and fills *error (if given) with a one-line reason.
std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);
// Parses the text asset at a resource path (engine::Resources::LoadText); logs what went wrong.
std::optional<Value> LoadResource(const std::string& resourcePath);
// Compact by default; indent >= 0 pretty-prints. Invalid UTF-8 in strings is replaced, not thrown.
std::string Write(const Value& v, int indent = -1);

// Member lookups that return the default when the key is missing or of another type.
std::string GetString(const Value& obj, const std::string& key, const std::string& def = "");
int GetInt(const Value& obj, const std::string& key, int def = 0);
float GetFloat(const Value& obj, const std::string& key, float def = 0.f);
bool GetBool(const Value& obj, const std::string& key, bool def = false);

}  // namespace engine::Json
