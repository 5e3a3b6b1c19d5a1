#include "tables/AIData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "framework/core/Utility.h"

namespace Tavrin {

void AIData::ResetAIData() {
    now_timing_value = 0;
    std::fill(arr_user_value.begin(), arr_user_value.end(), 0.f);
}

namespace {
void Note(std::string* error, const std::string& msg) {
    if (!error) return;
    if (!error->empty()) *error += "; ";
    *error += msg;
}

void ReadFloat(const nlohmann::json& j, const char* key, float& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number())
        out = it->get<float>();
    else
        Note(error, std::string(key) + " is not a number");
}

void ReadFloats(const nlohmann::json& j, const char* key, std::vector<float>& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
        Note(error, std::string(key) + " is not an array");
        return;
    }
    out.clear();
    for (const auto& v : *it) {
        if (v.is_number())
            out.push_back(v.get<float>());
        else
            Note(error, std::string(key) + " holds a value that is not a number");
    }
}

template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
        out = ZuvFramework::Utility::GetEnumTypeValue<E>(it->get<std::string>());
    else if (it->is_number_integer())
        out = static_cast<E>(it->get<int32_t>());
    else
        Note(error, std::string(key) + " is neither a name nor a number");
}
}  // namespace

AIData AIData::FromJson(const nlohmann::json& j, std::string* error) {
    AIData d;
    if (!j.is_object()) {
        Note(error, "a step is not an object");
        return d;
    }
    ReadEnum(j, "e_StatusAICheckTiming", d.e_StatusAICheckTiming, error);
    ReadEnum(j, "e_StatusAIType", d.e_StatusAIType, error);
    ReadFloat(j, "timing_value", d.timing_value, error);
    ReadFloat(j, "now_timing_value", d.now_timing_value, error);
    ReadFloat(j, "check_value", d.check_value, error);
    ReadFloats(j, "arr_skill_value", d.arr_skill_value, error);
    ReadFloats(j, "arr_user_value", d.arr_user_value, error);
    return d;
}

std::vector<AIData> AIData::ListFromJson(const nlohmann::json& j, std::string* error) {
    const nlohmann::json* arr = &j;
    if (j.is_object() && j.contains("list_AIData")) arr = &j["list_AIData"];
    std::vector<AIData> out;
    if (!arr->is_array()) {
        Note(error, "the step list is not an array");
        return out;
    }
    for (const auto& step : *arr) out.push_back(FromJson(step, error));
    return out;
}

}  // namespace Tavrin
