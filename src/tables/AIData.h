#pragma once
// One step of a boss's scripted behaviour. Lists of steps live with the boss behaviour templates.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tables/TableEnums.h"

namespace Tavrin {

struct AIData {
    StatusAICheckTiming e_StatusAICheckTiming = StatusAICheckTiming::All;
    StatusAIType e_StatusAIType = StatusAIType::Summon;
    float timing_value = 0;      // period in seconds of a time-checked step
    float now_timing_value = 0;  // time gathered towards timing_value
    float check_value = 0;       // threshold of the step's check
    std::vector<float> arr_skill_value;
    std::vector<float> arr_user_value;  // run-time values of the step

    // Zeroes the run-time values (same length) and the gathered time.
    void ResetAIData();

    // One step from a JSON object with the field names above; enumerations by name or number.
    // Missing fields keep their defaults. An unknown timing or action name, a number outside the
    // enumeration, or a field the step does not have is reported (one message each in `problems`)
    // and never read as value 0: a step with an unknown timing or action gets the timing `All`, so
    // it stays in its list (later indices keep their place) but never fires. "note" is a free
    // comment and is ignored.
    static AIData FromJson(const nlohmann::json& j, std::vector<std::string>* problems);
    static AIData FromJson(const nlohmann::json& j, std::string* error = nullptr);
    // A list of steps from a JSON array (or an object holding one under "list_AIData"). Messages
    // start with "step <index>: ".
    static std::vector<AIData> ListFromJson(const nlohmann::json& j, std::vector<std::string>* problems);
    static std::vector<AIData> ListFromJson(const nlohmann::json& j, std::string* error = nullptr);

    // The names of the fields a step may hold in JSON (with "note").
    static const std::vector<std::string>& FieldNames();
};

}  // namespace Tavrin
