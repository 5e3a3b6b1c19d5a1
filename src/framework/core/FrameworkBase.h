#pragma once
// The framework's own settings. The shipped asset carries the two signing credentials empty; the real
// ones stay with the build environment and no game code reads them.
#include <string>

#include "framework/core/Singleton.h"
#include "framework/data/TextAsset.h"

namespace ZuvFramework {

struct FrameworkBaseData {
    std::string keystore_password;
    std::string alias_password;
};

class FrameworkBase : public SingletoneNoneMonoClass<FrameworkBase> {
public:
    static constexpr const char* kResource = "_Data/Json/JsonFrameworkData";

    // The asset, loaded once and kept (null when missing).
    TextAssetPtr TaFramworkDataPath();
    // Parsed anew on every access and stored.
    const FrameworkBaseData& com_FrameworkBaseData();
    FrameworkBaseData LoadFrameworkData();
    void UpdateFrameWorkData(const FrameworkBaseData& data) { framework_base_data = data; }

private:
    TextAssetPtr ta_framework_data_path;
    FrameworkBaseData framework_base_data;
};

}  // namespace ZuvFramework
