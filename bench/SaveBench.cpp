// The cost of one write-through save of a fully grown player record, beside the bare cost of writing
// the same bytes to the store; and the cost of loading and sizing that record at start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "framework/core/Singleton.h"
#include "player/PlayerInfo.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"

using namespace Tavrin;

namespace {

// The shipped tables' sizes.
PlayerRecordShape GrownShape() {
    PlayerRecordShape s;
    s.character_count = 50;
    s.special_count = 20;
    s.artifact_count = 43;
    s.quest_count = 37;
    s.mission_count = 32;
    s.quest_reward_steps.assign(37, 5);
    s.quest_last_step_count.assign(37, 100000);
    for (int i = 0; i < 43; ++i) s.artifact_item_type.push_back(i < 20 ? 1 : 0);
    return s;
}

// Every list at its full length with large values: a long-played game.
PlayerInfo GrownRecord(const PlayerRecordShape& s) {
    PlayerInfo p;
    p.is_tutorial = p.is_battle_tutorial = p.is_get_first_play_reward = p.is_first_clear = true;
    p.gold = 1987654321;
    p.jewel = 123456;
    p.mana_stone = 7654321;
    p.leaving_gold = 54321;
    p.highest_player_level = 49;
    p.highest_special_player_level = 19;
    p.cleared_dungeon_level = 750;
    p.cleared_boss_dungeon_level = 9;
    p.open_locker_level = 40;
    p.combine_score = 2000000000;
    p.total_score = 1500000000;
    auto full = [](int n, int32_t v) { return std::vector<int32_t>(static_cast<size_t>(n), v); };
    p.list_player_level_info = full(s.character_count, 999);
    p.list_player_upgraded_level_info = full(s.character_count, 1);
    p.list_player_transcendence_level_info = full(s.character_count, 30);
    p.list_player_grade_info = full(s.character_count, 0);
    p.list_player_rebirth_info = full(s.character_count, 0);
    p.list_player_gain_count = full(s.character_count, 123456);
    p.list_special_player_level_info = full(s.special_count, 999);
    p.list_special_player_transcendence_level_info = full(s.special_count, 30);
    p.list_special_player_grade_info = full(s.special_count, 0);
    p.list_special_player_rebirth_info = full(s.special_count, 0);
    p.list_special_player_gain_count = full(s.special_count, 4321);
    p.list_artifact_amount = full(s.artifact_count, 1);
    p.list_artifact_level = full(s.artifact_count, 150);
    for (int i = 0; i < 45; ++i) {
        p.list_possesion_player_idx.push_back(i % s.character_count);
        p.list_possesion_player_is_special.push_back(i % 7 == 0 && i < s.special_count);
    }
    p.list_saved_character_id = full(kMaxLockerSlots, 37);
    p.list_saved_character_is_special = std::vector<bool>(kMaxLockerSlots, true);
    p.list_progress_of_quest = full(s.quest_count, 100000);
    p.com_QuestGetRewardInfo.ResetAllRewardInfo(s);
    p.list_is_get_reward_mission = full(s.quest_count, 99999);
    p.list_get_reward_mission_count = full(s.quest_count, 99999);
    p.saved_creatable_character_count = 20;
    return p;
}

struct Bench {
    std::string dir = "/tmp/tavrin_save_bench_" + std::to_string(getpid());
    engine::World world;
    PlayerStatusManager* psm = nullptr;
    PlayerRecordShape shape = GrownShape();

    Bench() {
        engine::Log::SetQuiet(true);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Prefs::SetStore(engine::OpenPrefStore(dir + "/prefs.db"));
        ZuvFramework::SingletonResetters::ResetAll();
        engine::Prefs::Store().Set(PlayerRecordStore::RecordKey(), PlayerInfoToText(GrownRecord(shape)));
        psm = NewManager();
    }
    ~Bench() {
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        std::filesystem::remove_all(dir);
    }
    PlayerStatusManager* NewManager() {
        auto* m = engine::Object::Create("PlayerStatusManager")->AddComponent<PlayerStatusManager>();
        m->SetShape(shape);
        m->SetScoreValues(1, 100);
        m->LoadPlayerData();
        return m;
    }
};

void BM_WriteThroughSave(benchmark::State& state) {
    Bench b;
    int32_t gold = 0;
    for (auto _ : state) b.psm->SetGold(++gold);  // one change: the whole record saved in one transaction
    state.SetLabel(std::to_string(b.psm->Store().LastSaved().size()) + " bytes");
}
BENCHMARK(BM_WriteThroughSave);

// The same three values (record, previous record, registry) in one transaction, with no record work.
// Two record texts alternate so that, as in a real save, the stored bytes change every time.
void BM_BareStoreWriteSameBatch(benchmark::State& state) {
    Bench b;
    const std::string a = b.psm->Store().LastSaved();
    b.psm->SetGold(b.psm->Com_PlayerInfo().gold - 1);
    const std::string c = b.psm->Store().LastSaved();
    const std::string registry = engine::Prefs::Store().GetString("FrameWork_Zuv");
    const std::vector<std::pair<std::string, std::string>> pairs[2] = {
        {{PlayerRecordStore::PreviousKey(), a}, {PlayerRecordStore::RecordKey(), c}, {"FrameWork_Zuv", registry}},
        {{PlayerRecordStore::PreviousKey(), c}, {PlayerRecordStore::RecordKey(), a}, {"FrameWork_Zuv", registry}}};
    int n = 0;
    for (auto _ : state) engine::Prefs::Store().SetMany(pairs[n++ & 1]);
}
BENCHMARK(BM_BareStoreWriteSameBatch);

// Only the record's bytes, one value in one transaction.
void BM_BareStoreWriteRecordOnly(benchmark::State& state) {
    Bench b;
    const std::string a = b.psm->Store().LastSaved();
    b.psm->SetGold(b.psm->Com_PlayerInfo().gold - 1);
    const std::string c = b.psm->Store().LastSaved();
    int n = 0;
    for (auto _ : state) engine::Prefs::Store().Set(PlayerRecordStore::RecordKey(), (n++ & 1) ? a : c);
}
BENCHMARK(BM_BareStoreWriteRecordOnly);

// The record's text alone (the part of a save that is not the store).
void BM_RecordToText(benchmark::State& state) {
    const PlayerInfo record = GrownRecord(GrownShape());
    for (auto _ : state) benchmark::DoNotOptimize(PlayerInfoToText(record));
}
BENCHMARK(BM_RecordToText);

// Start-up's read: parse, default, repair and size the stored record, then its one save.
void BM_LoadPlayerData(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.psm->LoadPlayerData();
}
BENCHMARK(BM_LoadPlayerData);

// The reading alone, without the store.
void BM_ParseGrownRecord(benchmark::State& state) {
    const PlayerRecordShape shape = GrownShape();
    const std::string text = PlayerInfoToText(GrownRecord(shape));
    for (auto _ : state) {
        PlayerInfo out;
        benchmark::DoNotOptimize(PlayerInfoFromText(text, &shape, out));
    }
}
BENCHMARK(BM_ParseGrownRecord);

}  // namespace

BENCHMARK_MAIN();
