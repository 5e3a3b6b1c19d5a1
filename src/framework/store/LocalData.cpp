/*
 * Reads and writes named text values in the preference store and keeps a list of the written keys
 * beside them. The Has, Delete, Save and Load overloads build a full key with FullKey, then go to
 * the store, SaveFull or LoadFull. The constructor loads the key list, and SaveFull writes it back
 * whole with each value. The key list resource behind DataKeys is separate and does not feed that
 * list.
 */
#include "framework/store/LocalData.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "framework/data/ReadCSVData.h"

namespace ZuvFramework {

engine::PrefStore& LocalData::Store() {
    return engine::Prefs::Store();
}

LocalData::LocalData() {
    auto registry = Store().Get(game_identity_);
    // With no registry stored yet the list stays empty, and the first save creates the entry.
    if (!registry) return;
    // Every piece, empty ones included, is an entry.
    size_t start = 0;
    while (true) {
        // For "a//b" the passes find slashes at 1 and 2 and give "a" and an empty piece; the third
        // finds none, takes the rest, "b", and ends the loop.
        size_t slash = registry->find('/', start);
        list_data_key_.push_back(
            registry->substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

std::string LocalData::FullKey(StatusLocalDataKey key) {
    return std::string(EnumName(key)) + "_" + kGameIdentity;
}
std::string LocalData::FullKey(StatusLocalDataKey key, const std::string& second) {
    return FullKey(key) + "_" + second;
}
std::string LocalData::FullKey(StatusLocalDataKey key, const std::string& second, const std::string& third) {
    // Data_Player with "7" and "x" gives "Data_Player_FrameWork_Zuv_7_x". Changing this layout
    // would leave values saved earlier out of reach.
    return FullKey(key) + "_" + second + "_" + third;
}

bool LocalData::HasKey(StatusLocalDataKey key) const {
    return Store().HasKey(FullKey(key));
}
bool LocalData::HasKey(StatusLocalDataKey key, const std::string& second) const {
    return Store().HasKey(FullKey(key, second));
}
bool LocalData::HasKey(StatusLocalDataKey key, const std::string& second, const std::string& third) const {
    return Store().HasKey(FullKey(key, second, third));
}

void LocalData::DeleteKey(StatusLocalDataKey key) {
    Store().DeleteKey(FullKey(key));
}
void LocalData::DeleteKey(StatusLocalDataKey key, const std::string& second) {
    Store().DeleteKey(FullKey(key, second));
}
void LocalData::DeleteKey(StatusLocalDataKey key, const std::string& second, const std::string& third) {
    Store().DeleteKey(FullKey(key, second, third));
}

void LocalData::SaveFull(const std::string& full, const std::string& value) {
    // Each key is listed once. Saving again after DeleteKey finds the key still listed and adds
    // nothing.
    if (std::find(list_data_key_.begin(), list_data_key_.end(), full) == list_data_key_.end())
        list_data_key_.push_back(full);
    // Registry and value land together or not at all.
    Store().SetMany({{game_identity_, RegistryText()}, {full, value}});
}

void LocalData::SaveStringData(StatusLocalDataKey key, const std::string& value) {
    SaveFull(FullKey(key), value);
}
// The value comes before the extra key parts: SaveStringData(key, "5", "a") stores "5" under the
// key ending in "_a". All are strings, so a swap would still compile.
void LocalData::SaveStringData(StatusLocalDataKey key, const std::string& value, const std::string& second) {
    SaveFull(FullKey(key, second), value);
}
void LocalData::SaveStringData(StatusLocalDataKey key, const std::string& value, const std::string& second,
                               const std::string& third) {
    SaveFull(FullKey(key, second, third), value);
}

std::string LocalData::LoadFull(const std::string& full, const std::string& def) const {
    auto v = Store().Get(full);
    // The default replaces just an absent value; a stored empty text comes back empty.
    return v ? *v : def;
}

std::string LocalData::LoadStringData(StatusLocalDataKey key) const {
    return LoadFull(FullKey(key), "");
}
std::string LocalData::LoadStringData(StatusLocalDataKey key, const std::string& second) const {
    return LoadFull(FullKey(key, second), "");
}
std::string LocalData::LoadStringData(StatusLocalDataKey key, const std::string& second,
                                      const std::string& third) const {
    return LoadFull(FullKey(key, second, third), "");
}
// The default comes first here, which sets this overload apart from the one taking a key and a
// second part.
std::string LocalData::LoadStringData(const std::string& def, StatusLocalDataKey key) const {
    return LoadFull(FullKey(key), def);
}
std::string LocalData::LoadStringData(const std::string& def, StatusLocalDataKey key,
                                      const std::string& second) const {
    return LoadFull(FullKey(key, second), def);
}
std::string LocalData::LoadStringData(const std::string& def, StatusLocalDataKey key,
                                      const std::string& second, const std::string& third) const {
    return LoadFull(FullKey(key, second, third), def);
}

void LocalData::AddLocalDataKey(const std::string& full_key) {
    if (std::find(list_data_key_.begin(), list_data_key_.end(), full_key) == list_data_key_.end())
        list_data_key_.push_back(full_key);
    // Writes the list without a value, and does so even if the key was already listed.
    if (!list_data_key_.empty()) Store().Set(game_identity_, RegistryText());
}

std::string LocalData::RegistryText() const {
    std::string out;
    for (size_t i = 0; i < list_data_key_.size(); ++i) {
        // The separator goes before each entry but the first, so the constructor's split gives
        // back the same entries, empty ones included.
        if (i) out += '/';
        out += list_data_key_[i];
    }
    return out;
}

TextAssetPtr LocalData::TaDataKey() {
    // A null result is not remembered as a failure, so the next call tries to load again.
    if (!ta_data_key) ta_data_key = LoadTextAsset(kKeyListResource);
    return ta_data_key;
}

const std::optional<DataKey>& LocalData::DataKeys() {
    if (!data_keys_read_) {
        // Set before the attempt, so a missing or unreadable list is tried once and later calls
        // return the empty optional without logging again.
        data_keys_read_ = true;
        if (TextAssetPtr asset = TaDataKey()) {
            std::string error;
            if (auto list = ParsePathList(asset->text, "data_key_list", error))
                data_keys = DataKey{std::move(*list)};
            else
                engine::Log::Error("Key list {}: {}", kKeyListResource, error);
        }
    }
    return data_keys;
}

}  // namespace ZuvFramework
