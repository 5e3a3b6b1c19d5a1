#pragma once
// A small scene with the player managers over a store the test controls.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Prefs.h"
#include "engine/World.h"
#include "framework/core/Singleton.h"
#include "framework/store/LocalData.h"
#include "player/PlayerRecordShape.h"

namespace player_test {

// Counts transactions and can refuse writes, over an in-memory store.
class RecordingStore final : public engine::PrefStore {
public:
    std::unique_ptr<engine::PrefStore> inner = engine::MakeMemoryPrefStore();
    std::vector<std::vector<std::pair<std::string, std::string>>> transactions;
    bool refuse = false;

    bool HasKey(const std::string& k) const override { return inner->HasKey(k); }
    std::optional<std::string> Get(const std::string& k) const override { return inner->Get(k); }
    void Set(const std::string& k, const std::string& v) override { SetMany({{k, v}}); }
    void SetMany(const std::vector<std::pair<std::string, std::string>>& pairs) override {
        if (refuse) throw engine::PrefStoreError("disk full (test)");
        transactions.push_back(pairs);
        inner->SetMany(pairs);
    }
    void DeleteKey(const std::string& k) override { inner->DeleteKey(k); }
    void DeleteAll() override { inner->DeleteAll(); }
    std::vector<std::string> Keys() const override { return inner->Keys(); }
    std::string Folder() const override { return "/saves/test-folder"; }
};

// Installs a store as the process store and forgets the plain singletons that read it.
inline RecordingStore* UseRecordingStore() {
    auto s = std::make_unique<RecordingStore>();
    RecordingStore* raw = s.get();
    engine::Prefs::SetStore(std::move(s));
    ZuvFramework::SingletonResetters::ResetAll();
    return raw;
}

inline Tavrin::PlayerRecordShape SmallShape() {
    Tavrin::PlayerRecordShape s;
    s.character_count = 4;
    s.special_count = 2;
    s.artifact_count = 5;
    s.quest_count = 7;
    s.mission_count = 2;
    s.quest_reward_steps = {2, 3, 1, 4, 2, 1, 1};
    s.quest_last_step_count = {10, 20, 5, 5, 8, 3, 50};
    s.artifact_item_type = {0, 1, 0, 1, 1};  // rows 1, 3, 4 are equipment
    return s;
}

}  // namespace player_test
