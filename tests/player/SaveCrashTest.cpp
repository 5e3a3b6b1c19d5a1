#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "framework/core/Singleton.h"
#include "player/PlayerInfo.h"
#include "player/PlayerRecordStore.h"
#include "player/PlayerStatusManager.h"
#include "player/PlayerTestSupport.h"

using namespace Tavrin;

namespace {

// Child: saves the record in a tight loop on the store file, one byte to the parent after every save
// that returned. Never returns.
[[noreturn]] void SaveForever(const std::string& path, int out) {
    engine::Prefs::SetStore(engine::OpenPrefStore(path));
    ZuvFramework::SingletonResetters::ResetAll();
    engine::World world;
    auto* psm = engine::Object::Create("PlayerStatusManager")->AddComponent<PlayerStatusManager>();
    psm->SetShape(player_test::SmallShape());
    psm->SetScoreValues(1, 100);
    psm->LoadPlayerData();
    for (int32_t i = 0;; ++i) {
        psm->SetGold(psm->Com_PlayerInfo().gold + 1);
        if (i % 3 == 0) psm->AddPlayerCharacterLevel(i % 4);
        const char b = 1;
        if (write(out, &b, 1) != 1) _exit(3);
    }
}

struct Survivor {
    bool opened = false;
    bool recordParses = false;
    bool previousParses = false;
    int32_t gold = 0;
};

Survivor Inspect(const std::string& path) {
    Survivor s;
    std::unique_ptr<engine::PrefStore> store;
    try {
        store = engine::OpenPrefStore(path);
    } catch (const std::exception&) {
        return s;
    }
    s.opened = true;
    PlayerInfo info;
    s.recordParses = PlayerInfoFromText(store->GetString(PlayerRecordStore::RecordKey()), nullptr, info);
    s.gold = info.gold;
    PlayerInfo prev;
    s.previousParses = PlayerInfoFromText(store->GetString(PlayerRecordStore::PreviousKey()), nullptr, prev);
    return s;
}

}  // namespace

// A process killed at random moments while it saves never leaves a store that fails to open or a
// record that fails to parse, and every save it reported stays.
TEST(SaveCrash, KilledWhileSavingTheStoreStillOpensAndParses) {
    const std::string dir = testing::TempDir() + "tavrin_save_crash_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/prefs.db";
    std::mt19937 rng(20240601u);  // fixed: the same kill points every run
    int32_t lastGold = 20000;
    constexpr int kKills = 12;

    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(path, fds[1]);
        }
        close(fds[1]);
        // Let the child report a random number of finished saves, then stop it dead, sometimes right
        // after a report and sometimes a little later, inside the next save.
        const int reports = std::uniform_int_distribution<int>(1, 40)(rng);
        int got = 0;
        while (got < reports) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) break;  // a stuck child fails the round below
            char buf[64];
            const ssize_t n = read(fds[0], buf, std::min<size_t>(sizeof buf, static_cast<size_t>(reports - got)));
            if (n <= 0) break;
            got += static_cast<int>(n);
        }
        volatile uint64_t spin = 0;
        const int spins = std::uniform_int_distribution<int>(0, 200000)(rng);
        for (int i = 0; i < spins; ++i) spin = spin + static_cast<uint64_t>(i);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_EQ(got, reports) << "round " << round << ": the child stopped reporting";
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself";

        const Survivor s = Inspect(path);
        ASSERT_TRUE(s.opened) << "round " << round;
        EXPECT_TRUE(s.recordParses) << "round " << round;
        EXPECT_TRUE(s.previousParses) << "round " << round;
        // Every save the child reported is in the store (the gold went up by one per save).
        EXPECT_GE(s.gold, lastGold + reports) << "round " << round;
        lastGold = s.gold;
    }
    std::filesystem::remove_all(dir);
}
