/*
 * Checks sound effects, the music switch and delayed playback by ticking a world at 60 frames a
 * second instead of waiting in real time. The pool tests share a fixture with one half-second clip
 * in the slots and judge the manager by its pool counts. The other tests build their own world and
 * look at object activity or the playing state.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "engine/Prefs.h"
#include "engine/World.h"

using namespace Tavrin;
using engine::AudioClip;

namespace {
struct SoundFixture : ::testing::Test {
    engine::World world;
    AudioClip shortClip{"blip", 0.5f, nullptr};
    SoundManager* mgr = nullptr;
    void SetUp() override {
        world.BeginBuild();
        engine::Object* o = engine::Object::Create("SoundManager");
        mgr = o->AddComponent<SoundManager>();
        world.EndBuild();
        mgr->m_MuteSound = false;
        mgr->m_AudioClips.assign(15, &shortClip);
        // One slot stays null to stand for a sound without a clip.
        mgr->m_AudioClips[static_cast<int>(SoundType::Buy)] = nullptr;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.4 s gives 24 ticks and 0.2 s gives 12.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Tick(1 / 60.f);
    }
};
}  // namespace

TEST_F(SoundFixture, MissingOrOutOfRangeClipsPlayNothing) {
    mgr->m_AudioClips.resize(5);
    mgr->PlayOneShot(SoundType::GetJewel);  // beyond the array
    // Restores the full array, so the next call can only be stopped by the null slot.
    mgr->m_AudioClips.assign(15, &shortClip);
    mgr->m_AudioClips[static_cast<int>(SoundType::Buy)] = nullptr;
    mgr->PlayOneShot(SoundType::Buy);  // empty slot
    // CountAll covers parked sources too, so zero means that none was even created.
    EXPECT_EQ(mgr->m_Pools->CountAll(), 0);
    mgr->m_MuteSound = true;
    mgr->PlayOneShot(SoundType::GetCoin);
    EXPECT_EQ(mgr->m_Pools->CountAll(), 0);
}

TEST_F(SoundFixture, SixteenEffectsInOneFrameGrowThePoolAndReturnAfterTheClip) {
    for (int i = 0; i < 16; ++i) mgr->PlayOneShot(SoundType::GetCoin);
    EXPECT_EQ(mgr->m_Pools->CountAll(), 16);
    EXPECT_EQ(mgr->m_Pools->CountActive(), 16);
    // At 0.4 s the half-second clips are still running; the next 12 ticks bring the time to 0.6 s.
    Run(0.4f);
    EXPECT_EQ(mgr->m_Pools->CountActive(), 16);
    Run(0.2f);  // past the 0.5 s clip
    EXPECT_EQ(mgr->m_Pools->CountActive(), 0);
    mgr->PlayOneShot(SoundType::GetCoin);  // reuses a parked source
    EXPECT_EQ(mgr->m_Pools->CountAll(), 16);
}

TEST(SoundSwitch, MusicOffAtStartHidesTheMusicObjectBeforeTheFirstFrame) {
    // Preferences are global, so a store in memory is put in place before the switch is built and
    // reads it.
    engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
    engine::Prefs::Store().SetInt("SoundChk", 1);
    engine::World world;
    world.BeginBuild();
    engine::Object* bgm = engine::Object::Create("BGM");
    engine::Object* on = engine::Object::Create("On");
    engine::Object* off = engine::Object::Create("Off");
    auto* sw = engine::Object::Create("Switch")->AddComponent<Sound_Off>();
    sw->BGM = bgm;
    sw->SSoundOn = on;
    sw->SSoundOff = off;
    world.EndBuild();
    // No Tick has run yet, so the state must already be right when EndBuild returns.
    EXPECT_FALSE(bgm->activeSelf());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    // The store outlives this test, so the value is reset for those that follow.
    engine::Prefs::Store().SetInt("SoundChk", 0);
}

TEST(SoundPlayer, DelayedOneShotStoppedBeforeItsTimePlaysNothing) {
    engine::World world;
    auto* player = engine::Object::Create("SFX")->AddComponent<ZuvFramework::Sound::SFXSoundPlayer>();
    AudioClip clip{"c", 1.f, nullptr};
    player->list_audio_clip_datas = {{&clip, 1.f}};
    player->PlayOneShotDelayed(0, 2.f);
    // One second passes before Stop; the 120 ticks after it run to 3 s, well past the 2 s delay.
    for (int i = 0; i < 60; ++i) world.Tick(1 / 60.f);
    player->Stop();
    for (int i = 0; i < 120; ++i) world.Tick(1 / 60.f);
    EXPECT_FALSE(player->AsThis()->isPlaying());
    player->PlayOneShotDelayed(0, 2.f);
    // One tick more than 2 s allows for rounding in the summed steps, and the one-second clip is
    // still playing then.
    for (int i = 0; i < 121; ++i) world.Tick(1 / 60.f);
    EXPECT_TRUE(player->AsThis()->isPlaying());
}
