#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "presentation/SpriteAnimation.h"

using namespace Tavrin;
using D = StatusDirection;
using B = StatusBehaviour;

namespace {

// A 0.075 s frame lasts 4.5 of these ticks, so a change is often seen up to one tick late. The
// timing checks allow for that with margins of one kTick.
constexpr float kTick = 1.f / 60.f;

// Frames are plain sprites; only their identity matters to the animator.
struct Frames {
    // Names count from 1 while at() counts from 0: with the tag "atk", at(3) is "atk4". The vector
    // gets its full size before any address is taken, since growing it later would leave the
    // pointers in list dangling.
    explicit Frames(int n, const std::string& tag) {
        sprites.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) sprites[static_cast<size_t>(i)].name = tag + std::to_string(i + 1);
        for (auto& s : sprites) list.push_back(&s);
    }
    // Owns the sprites that list points into, so a Frames must outlive every use of its list, and
    // a copy's list would still point into the source object.
    std::vector<engine::Sprite> sprites;
    SpriteList list;
    const engine::Sprite* at(int i) const { return list[static_cast<size_t>(i)]; }
};

class SpriteAnimationTest : public ::testing::Test {
protected:
    // The world member already exists when this runs, so the objects are created with a world in
    // place. The clock is reset for each test, and tests still measure from their own t0.
    void SetUp() override {
        engine::Time::Reset();
        obj = engine::Object::Create("Unit");
        renderer = obj->AddComponent<engine::SpriteRenderer>();
        anim = obj->AddComponent<SpriteAnimation>();
    }
    // Real time rather than game time, so a changed time scale does not alter what the tests
    // measure.
    double Now() const { return engine::Time::realtimeAsDouble(); }
    // Runs frames until the virtual clock has reached t (seconds of real time).
    void RunUntil(double t) {
        while (Now() + 1e-9 < t) world.Tick(kTick);
    }

    engine::World world;
    engine::Object* obj = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    SpriteAnimation* anim = nullptr;
};

// The empty list leaves the key free, so the list of 3 can still take it. The list of 5 is then
// ignored until ClearAllSprite frees the key again.
TEST_F(SpriteAnimationTest, FirstRegistrationOfAKeyWins) {
    Frames a(3, "a"), b(5, "b"), none(0, "x");
    anim->SetSprites(D::Front, B::Walk, none.list);
    EXPECT_EQ(anim->ReturnAnimationLength("FrontWalk"), 0);  // an empty set is never registered
    anim->SetSprites(D::Front, B::Walk, a.list);
    anim->SetSprites(D::Front, B::Walk, b.list);
    EXPECT_EQ(anim->ReturnAnimationLength("FrontWalk"), 3);
    anim->ClearAllSprite();
    anim->SetSprites(D::Front, B::Walk, b.list);
    EXPECT_EQ(anim->ReturnAnimationLength("FrontWalk"), 5);
    EXPECT_EQ(SpriteAnimation::AnimationKey(D::Default, B::Default), "DefaultDefault");
}

// A six-frame attack played once with a hit at frame 3 and an end callback.
class OneShotTiming : public SpriteAnimationTest, public ::testing::WithParamInterface<bool> {};

// Six frames of 0.075 s end at 0.45 s, and frame 3 is reached at 3 * 0.075 = 0.225 s. Each moment
// is bracketed: nothing one tick before, fired by one tick after. Lateness must not add up:
// rounding each frame up to 5 whole ticks would end the play at 0.5 s, beyond the bracket.
TEST_P(OneShotTiming, FrameAndEndCallbacksFireOnTimeAndTheLastFrameStaysUnlessOff) {
    const bool off = GetParam();
    Frames attack(6, "atk");
    anim->SetSprites(D::Front, B::Attack, attack.list);
    double hitAt = -1, endAt = -1;
    std::vector<const engine::Sprite*> shownAtHit;
    anim->SetFrameEvent(3, [&] {
        hitAt = Now();
        shownAtHit.push_back(renderer->sprite());
    });
    anim->SetEndEvent([&] { endAt = Now(); });
    const double t0 = Now();
    // After the direction and behaviour come loop, off at the end, mirroring, force, the rate that
    // stretches the frame time, and the wait in seconds before the start.
    anim->Play(D::Front, B::Attack, false, off, false, false, 1.f, 0.f);
    EXPECT_EQ(renderer->sprite(), attack.at(0));  // the first frame shows at once

    RunUntil(t0 + 0.225 - kTick);
    EXPECT_LT(hitAt, 0);
    RunUntil(t0 + 0.225 + kTick);
    ASSERT_GE(hitAt, t0 + 0.225 - 1e-6);
    EXPECT_LE(hitAt, t0 + 0.225 + kTick);
    ASSERT_EQ(shownAtHit.size(), 1u);
    EXPECT_EQ(shownAtHit[0], attack.at(2));  // fires before frame 3 (index 3) is shown

    RunUntil(t0 + 0.45 - kTick);
    EXPECT_LT(endAt, 0);
    EXPECT_EQ(renderer->sprite(), attack.at(5));
    RunUntil(t0 + 0.45 + kTick);
    ASSERT_GE(endAt, t0 + 0.45 - 1e-6);
    EXPECT_LE(endAt, t0 + 0.45 + kTick);
    if (off)
        EXPECT_EQ(renderer->sprite(), nullptr);
    else
        EXPECT_EQ(renderer->sprite(), attack.at(5));
    // One-shot: nothing fires again and the play does not restart.
    endAt = -1;
    // endAt was put back to -1, so a second end callback in this stretch would show.
    RunUntil(t0 + 1.0);
    EXPECT_LT(endAt, 0);
    EXPECT_EQ(renderer->sprite(), off ? nullptr : attack.at(5));
}

INSTANTIATE_TEST_SUITE_P(OffOrNot, OneShotTiming, ::testing::Bool());

TEST_F(SpriteAnimationTest, MirroringOnlyForTheSideDirection) {
    Frames side(4, "s"), front(4, "f");
    anim->SetSprites(D::Side, B::Walk, side.list);
    anim->SetSprites(D::Front, B::Walk, front.list);
    anim->Play(D::Side, B::Walk, true, false, true, false);
    EXPECT_TRUE(renderer->flipX());
    anim->Play(D::Front, B::Walk, true, false, true, false);
    EXPECT_FALSE(renderer->flipX());
    // Same set again without force: only the mirroring changes.
    anim->Play(D::Side, B::Walk, true, false, true, false);
    anim->Play(D::Side, B::Walk, true, false, false, false);
    EXPECT_FALSE(renderer->flipX());
}

// Play is called before every tick; if it restarted the set, the picture would stay on frame 0.
// The loop stops at the first tick past 9 * 0.075 = 0.675 s, which is tick 41 and just shows the
// tenth picture, 9 % 4 = 1.
TEST_F(SpriteAnimationTest, RepeatedPlayWithoutForceNeverRestartsTheLoop) {
    Frames idle(4, "i");
    anim->SetSprites(D::Front, B::Idle, idle.list);
    const double t0 = Now();
    anim->Play(D::Front, B::Idle, true, false, false, true);
    std::vector<const engine::Sprite*> seen;
    while (Now() < t0 + 0.075 * 9 + 1e-6) {
        anim->Play(D::Front, B::Idle, true, false, false, false);
        world.Tick(kTick);
        if (seen.empty() || seen.back() != renderer->sprite()) seen.push_back(renderer->sprite());
    }
    // Ten frame times: the loop went round 0 1 2 3 0 1 2 3 0 1 without ever starting over.
    std::vector<const engine::Sprite*> expect;
    for (int k = 0; k < 10; ++k) expect.push_back(idle.at(k % 4));
    EXPECT_EQ(seen, expect);
}

TEST_F(SpriteAnimationTest, AttackEffectOrderDependsOnFacing) {
    Frames fx(3, "fx");
    for (D d : {D::Front, D::Side, D::Back}) anim->SetSprites(d, B::AttackFX, fx.list);
    const struct {
        D dir;
        int order;
    } cases[] = {{D::Back, 0}, {D::Front, 2}, {D::Side, 2}, {D::Back, 0}};
    for (const auto& c : cases) {
        // Starts each case from 1, which no case expects, so a value left by the previous case
        // cannot pass for the result of Play.
        renderer->sortingOrder(1);
        anim->Play(c.dir, B::AttackFX, false, true, false, true);
        EXPECT_EQ(renderer->sortingOrder(), c.order) << static_cast<int>(c.dir);
    }
}

// The 0.3 s wait is 18 ticks: the idle picture must still show after 17, and the first effect
// frame by 19. The frame time counts from the end of the wait, so the set ends at 0.6 s.
TEST_F(SpriteAnimationTest, WaitTimeHoldsTheOldPictureThenStartsAtTheFirstFrame) {
    Frames idle(2, "i"), fx(4, "fx");
    anim->SetSprites(D::Front, B::Idle, idle.list);
    anim->SetSprites(D::Front, B::AttackFX, fx.list);
    anim->ChangeSpriteImmediately(D::Front, B::Idle);
    ASSERT_EQ(renderer->sprite(), idle.at(0));
    const double t0 = Now();
    anim->Play(D::Front, B::AttackFX, false, true, false, true, 1.f, 0.3f);
    RunUntil(t0 + 0.3 - kTick);
    EXPECT_EQ(renderer->sprite(), idle.at(0));
    RunUntil(t0 + 0.3 + kTick / 2);
    EXPECT_EQ(renderer->sprite(), fx.at(0));
    // Then the set runs its normal course: four frames, and off at the end.
    RunUntil(t0 + 0.3 + 0.075 * 4 + kTick);
    EXPECT_EQ(renderer->sprite(), nullptr);
}

TEST_F(SpriteAnimationTest, PlayingAMissingSetLetsTheRunningStepFinishThenFreezes) {
    Frames walk(4, "w");
    anim->SetSprites(D::Front, B::Walk, walk.list);
    int hits = 0, ends = 0;
    anim->SetFrameEvent(1, [&] { ++hits; });
    anim->SetEndEvent([&] { ++ends; });
    const double t0 = Now();
    anim->Play(D::Side, B::Walk, true, false, false, true);  // not registered: nothing starts
    EXPECT_FALSE(anim->IsFramesRunning());
    anim->Play(D::Front, B::Walk, false, false, false, true);
    RunUntil(t0 + 0.03);
    // Comes 0.03 s into the first 0.075 s step. The key changes at once, but the pending step
    // still runs out and fires the frame 1 event; walk.at(1) is never shown because the current
    // key has no frames.
    anim->Play(D::Side, B::Idle, true, false, true, false);  // side idle has no frames
    EXPECT_EQ(anim->ReturnAnimationKey(), "SideIdle");
    RunUntil(t0 + 1.0);
    EXPECT_EQ(hits, 1);  // the step that was running completed and reached frame 1
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(renderer->sprite(), walk.at(0));
    EXPECT_FALSE(anim->IsFramesRunning());
    EXPECT_TRUE(renderer->flipX());  // side direction honours the mirroring even without frames
}

TEST_F(SpriteAnimationTest, StopFreezesOnTheFirstFrameAndResumeRestarts) {
    Frames walk(3, "w");
    anim->SetSprites(D::Back, B::Walk, walk.list);
    const double t0 = Now();
    anim->Play(D::Back, B::Walk, true, false, false, true, 2.f);  // 0.15 s per frame
    // One step at rate 2 is due at 0.15 s and the next at 0.3 s, so at 0.16 s the second frame
    // shows.
    RunUntil(t0 + 0.16);
    EXPECT_EQ(renderer->sprite(), walk.at(1));
    anim->Stop();
    EXPECT_EQ(renderer->sprite(), walk.at(0));
    RunUntil(t0 + 1.0);
    EXPECT_EQ(renderer->sprite(), walk.at(0));
    const double t1 = Now();
    anim->Resume();
    RunUntil(t1 + 0.15 + kTick);
    EXPECT_EQ(renderer->sprite(), walk.at(1));  // same loop and rate as before
}

// The walk's end makes ends 1 and starts an attack, whose end makes it 2 and starts another, whose
// end makes it 3 and arms nothing. That is three runs of 4 * 0.075 = 0.3 s, with 0.1 s to spare.
TEST_F(SpriteAnimationTest, CallbacksSurviveAPlayOfAnotherSetAndMayArmTheNextOne) {
    Frames attack(4, "a"), walk(4, "w");
    anim->SetSprites(D::Front, B::Attack, attack.list);
    anim->SetSprites(D::Front, B::Walk, walk.list);
    anim->SetFrameEvent(2, [] {});
    int ends = 0;
    // Captures itself by reference, so the variable has to stay alive as long as the animator may
    // call it.
    std::function<void()> again = [&] {
        ++ends;
        if (ends < 3) {
            anim->SetEndEvent(again);  // re-armed from inside the callback
            anim->Play(D::Front, B::Attack, false, false, false, true);
        }
    };
    anim->SetEndEvent(again);
    anim->Play(D::Front, B::Walk, false, false, false, true);
    const double t0 = Now();
    RunUntil(t0 + 0.075 * 4 * 3 + 0.1);
    EXPECT_EQ(ends, 3);
    // -1 means no frame event is armed: the one set for frame 2 was used up and did not stay for
    // later plays.
    EXPECT_EQ(anim->event_frame, -1);
}

TEST_F(SpriteAnimationTest, SpeedRateStretchesTheFrameTime) {
    Frames idle(4, "i");
    anim->SetSprites(D::Front, B::Idle, idle.list);
    double endAt = -1;
    anim->SetEndEvent([&] { endAt = Now(); });
    const double t0 = Now();
    anim->Play(D::Front, B::Idle, false, false, false, true, 2.f);
    // Four frames at rate 2 take 4 * 0.15 = 0.6 s. If the scale of 0.25 applied, they would need
    // 2.4 s and endAt would still be -1 after the 1 s run.
    engine::Time::SetTimeScale(0.25f);  // game-time scaling does not touch the real-time frames
    RunUntil(t0 + 1.0);
    engine::Time::SetTimeScale(1.f);
    EXPECT_NEAR(endAt - t0, 4 * 0.075 * 2, kTick + 1e-6);
}

TEST(ManuallySpriteAnimationTest, RegistersItsListOnceAndAutoPlaysWhenShown) {
    engine::Time::Reset();
    engine::World world;
    Frames loop(3, "m");
    auto* o = engine::Object::Create("Deco");
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    // Switched off before the component is added, so that its list and flags are filled in before
    // activation registers and plays them.
    o->SetActive(false);
    auto* m = o->AddComponent<ManuallySpriteAnimation>();
    m->list_spr_manually = loop.list;
    m->is_loop = true;
    m->is_auto_play = true;
    o->SetActive(true);
    EXPECT_TRUE(m->is_set_component);
    EXPECT_EQ(m->ReturnAnimationKey(), "DefaultDefault");
    EXPECT_EQ(r->sprite(), loop.at(0));
    // Ten ticks are about 0.167 s, past the second step at 0.15 s and short of the third at 0.225
    // s, hence index 2.
    for (int i = 0; i < 10; ++i) world.Tick(kTick);
    EXPECT_EQ(r->sprite(), loop.at(2));
    // Shown again: replays from the first frame; the set is not registered twice.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(r->sprite(), loop.at(0));
    EXPECT_EQ(m->dic_sprites_data.size(), 1u);
}

}  // namespace
