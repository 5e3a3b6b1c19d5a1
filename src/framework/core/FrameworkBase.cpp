/*
 * Reads two settings strings from a JSON text asset; a missing asset, malformed text or absent key
 * leaves fields empty rather than stopping the caller.
 */
#include "framework/core/FrameworkBase.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace ZuvFramework {

TextAssetPtr FrameworkBase::TaFramworkDataPath() {
    if (!ta_framework_data_path) ta_framework_data_path = LoadTextAsset(kResource);
    return ta_framework_data_path;
}

FrameworkBaseData FrameworkBase::LoadFrameworkData() {
    FrameworkBaseData data;
    TextAssetPtr asset = TaFramworkDataPath();
    if (!asset) return data;
    // With exceptions switched off, malformed JSON comes back as a discarded value, which is
    // tested next.
    auto doc = nlohmann::json::parse(asset->text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Framework settings {}: not a JSON object", kResource);
        return data;
    }
    if (auto it = doc.find("keystore_password"); it != doc.end() && it->is_string())
        data.keystore_password = it->get<std::string>();
    if (auto it = doc.find("alias_password"); it != doc.end() && it->is_string())
        data.alias_password = it->get<std::string>();
    return data;
}

const FrameworkBaseData& FrameworkBase::com_FrameworkBaseData() {
    // The returned reference is to this member, so a later call changes what earlier callers see.
    framework_base_data = LoadFrameworkData();
    return framework_base_data;
}

}  // namespace ZuvFramework
