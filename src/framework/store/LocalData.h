#pragma once
// The only way the game touches the preference store. Every key is built from a StatusLocalDataKey
// name and the game identity ("Data_Player_FrameWork_Zuv"); every key ever written is listed, joined by
// '/', under the game identity itself.
#include <optional>
#include <string>
#include <vector>

#include "framework/core/EnumReflection.h"
#include "framework/core/Singleton.h"
#include "framework/data/TextAsset.h"

namespace engine {
class PrefStore;
}

namespace ZuvFramework {

TAVRIN_ENUM(StatusLocalDataKey, Data_Player = 0, Data_Key_Item_Unique_Key = 1, Data_Key_Item = 2,
            Data_HeroCreateTime = 3, Data_HeroCreateCount = 4, Data_LeavingGoldTime = 5, Data_AutoCombine = 6,
            Data_Normal_Gacha = 7, Data_Premium_Gacha = 8, Data_FirstLanguage_Check = 9, Data_Language = 10)

struct DataKey {
    std::vector<std::string> data_key_list;
};

// A debugging dump holder; the game never fills it.
struct LocalJsonData {
    std::vector<std::string> list_local_datas;
};

class LocalData : public SingletoneNoneMonoClass<LocalData> {
public:
    static constexpr const char* kGameIdentity = "FrameWork_Zuv";
    static constexpr const char* kKeyListResource = "_Data/Json/JsonLocalDataKey";

    // Reads the registry from the store.
    LocalData();

    const std::string& GameIdentity() const { return game_identity_; }

    static std::string FullKey(StatusLocalDataKey key);
    static std::string FullKey(StatusLocalDataKey key, const std::string& second);
    static std::string FullKey(StatusLocalDataKey key, const std::string& second, const std::string& third);

    bool HasKey(StatusLocalDataKey key) const;
    bool HasKey(StatusLocalDataKey key, const std::string& second) const;
    bool HasKey(StatusLocalDataKey key, const std::string& second, const std::string& third) const;

    // Removes the value; the registry keeps listing the key.
    void DeleteKey(StatusLocalDataKey key);
    void DeleteKey(StatusLocalDataKey key, const std::string& second);
    void DeleteKey(StatusLocalDataKey key, const std::string& second, const std::string& third);

    // Registers the key, then stores the value (one atomic write of both).
    void SaveStringData(StatusLocalDataKey key, const std::string& value);
    void SaveStringData(StatusLocalDataKey key, const std::string& value, const std::string& second);
    void SaveStringData(StatusLocalDataKey key, const std::string& value, const std::string& second,
                        const std::string& third);

    // The stored text, or the empty text when absent.
    std::string LoadStringData(StatusLocalDataKey key) const;
    std::string LoadStringData(StatusLocalDataKey key, const std::string& second) const;
    std::string LoadStringData(StatusLocalDataKey key, const std::string& second,
                               const std::string& third) const;
    // The stored text, or def when absent (nothing is stored).
    std::string LoadStringData(const std::string& def, StatusLocalDataKey key) const;
    std::string LoadStringData(const std::string& def, StatusLocalDataKey key,
                               const std::string& second) const;
    std::string LoadStringData(const std::string& def, StatusLocalDataKey key, const std::string& second,
                               const std::string& third) const;

    // Appends the full key if new, then rewrites the registry entry.
    void AddLocalDataKey(const std::string& full_key);

    const std::vector<std::string>& list_data_key() const { return list_data_key_; }
    // The registry text as stored under the game identity.
    std::string RegistryText() const;

    TextAssetPtr TaDataKey();
    const std::optional<DataKey>& DataKeys();

    LocalJsonData com_LocalJsonData;

private:
    void SaveFull(const std::string& full, const std::string& value);
    std::string LoadFull(const std::string& full, const std::string& def) const;
    static engine::PrefStore& Store();

    std::string game_identity_ = kGameIdentity;
    TextAssetPtr ta_data_key;
    std::optional<DataKey> data_keys;
    bool data_keys_read_ = false;
    std::vector<std::string> list_data_key_;
};

}  // namespace ZuvFramework
