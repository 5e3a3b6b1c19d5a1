/*
 * Reads boss steps from JSON and resets their run-time values. ListFromJson hands each element to
 * FromJson, which fills the fields through ReadEnum, ReadFloat and ReadFloats; a missing key or a
 * value of the wrong kind leaves the default in place. A bad field does not stop the reading:
 * messages gather in a Problems list, and the rest of the step is still read. The overloads with a
 * std::string run the list versions and join the messages into one text.
 */
#include "tables/AIData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "framework/core/EnumReflection.h"

namespace Tavrin {

// The settings of the step, such as timing_value, check_value and arr_skill_value, are left alone,
// so the step can start again from zero.
void AIData::ResetAIData() {
    now_timing_value = 0;
    std::fill(arr_user_value.begin(), arr_user_value.end(), 0.f);
}

const std::vector<std::string>& AIData::FieldNames() {
    static const std::vector<std::string> kNames = {
        "e_StatusAICheckTiming", "e_StatusAIType",  "timing_value",   "now_timing_value",
        "check_value",           "arr_skill_value", "arr_user_value", "note"};
    return kNames;
}

namespace {
using Problems = std::vector<std::string>;

// A null list means the caller wants no messages, so the readers can call this without a check of
// their own.
void Note(Problems* problems, std::string msg) {
    if (problems) problems->push_back(std::move(msg));
}

void ReadFloat(const nlohmann::json& j, const char* key, float& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number())
        out = it->get<float>();
    else
        Note(problems, std::string(key) + " is not a number");
}

// An array replaces the old content. Elements that are not numbers are skipped and later ones move
// up: [1, "x", 3] gives [1, 3] and one message.
void ReadFloats(const nlohmann::json& j, const char* key, std::vector<float>& out, Problems* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
        Note(problems, std::string(key) + " is not an array");
        return;
    }
    out.clear();
    for (const auto& v : *it) {
        if (v.is_number())
            out.push_back(v.get<float>());
        else
            Note(problems, std::string(key) + " holds a value that is not a number");
    }
}

// False when the field is present but names no value of E (the field then keeps its default).
template <ZuvFramework::ReflectedEnum E>
bool ReadEnum(const nlohmann::json& j, const char* key, E& out, Problems* problems) {
    auto it = j.find(key);
    // A missing field counts as success, so a step that leaves out its timing or action is not
    // treated as broken.
    if (it == j.end()) return true;
    if (it->is_string()) {
        if (ZuvFramework::TryEnumFromName(it->get<std::string>(), out)) return true;
        Note(problems, std::string(key) + " '" + it->get<std::string>() + "' is not a known " +
                           std::string(ZuvFramework::EnumNames<E>::TypeName()) + " name");
        return false;
    }
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        // The number is compared with the declared values instead of being cast, so one that
        // matches none never reaches out. A number such as 2.0 is not an integer in JSON terms and
        // is reported below.
        for (E e : ZuvFramework::EnumValues<E>())
            if (static_cast<int64_t>(e) == v) {
                out = e;
                return true;
            }
        Note(problems, std::string(key) + " " + std::to_string(v) + " is not a " +
                           std::string(ZuvFramework::EnumNames<E>::TypeName()) + " value");
        return false;
    }
    Note(problems, std::string(key) + " is neither a name nor a number");
    return false;
}

std::string Join(const Problems& p) {
    std::string out;
    for (const auto& s : p) {
        if (!out.empty()) out += "; ";
        out += s;
    }
    return out;
}

void Append(std::string* error, const Problems& p) {
    // Text already in *error is kept and the new messages follow after "; ". Without problems
    // nothing is written, so an error string that was empty stays empty.
    if (!error || p.empty()) return;
    if (!error->empty()) *error += "; ";
    *error += Join(p);
}
}  // namespace

AIData AIData::FromJson(const nlohmann::json& j, Problems* problems) {
    AIData d;
    // The default step returned here has the timing All, the same inert state that an unknown
    // timing or action gets below.
    if (!j.is_object()) {
        Note(problems, "a step is not an object");
        return d;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& names = FieldNames();
        if (std::find(names.begin(), names.end(), it.key()) == names.end())
            Note(problems, "'" + it.key() + "' is not a field of a step");
    }
    // Both enums are read before the check, so a step with two bad names reports both.
    const bool timing_ok = ReadEnum(j, "e_StatusAICheckTiming", d.e_StatusAICheckTiming, problems);
    const bool type_ok = ReadEnum(j, "e_StatusAIType", d.e_StatusAIType, problems);
    // A step whose timing or action is unknown must not turn into another one: it stays inert.
    if (!timing_ok || !type_ok) d.e_StatusAICheckTiming = StatusAICheckTiming::All;
    ReadFloat(j, "timing_value", d.timing_value, problems);
    ReadFloat(j, "now_timing_value", d.now_timing_value, problems);
    ReadFloat(j, "check_value", d.check_value, problems);
    ReadFloats(j, "arr_skill_value", d.arr_skill_value, problems);
    ReadFloats(j, "arr_user_value", d.arr_user_value, problems);
    return d;
}

AIData AIData::FromJson(const nlohmann::json& j, std::string* error) {
    Problems p;
    // &p points to a list, so this picks the Problems overload and does not call itself.
    AIData d = FromJson(j, &p);
    Append(error, p);
    return d;
}

std::vector<AIData> AIData::ListFromJson(const nlohmann::json& j, Problems* problems) {
    const nlohmann::json* arr = &j;
    if (j.is_object() && j.contains("list_AIData")) arr = &j["list_AIData"];
    std::vector<AIData> out;
    if (!arr->is_array()) {
        Note(problems, "the step list is not an array");
        return out;
    }
    for (const auto& step : *arr) {
        Problems p;
        // Even a broken step is added, which keeps the positions of the later ones. The size is
        // taken after the push, so the first step reports as "step 0".
        out.push_back(FromJson(step, &p));
        for (auto& s : p) Note(problems, "step " + std::to_string(out.size() - 1) + ": " + s);
    }
    return out;
}

std::vector<AIData> AIData::ListFromJson(const nlohmann::json& j, std::string* error) {
    Problems p;
    auto out = ListFromJson(j, &p);
    Append(error, p);
    return out;
}

}  // namespace Tavrin
