// Singletons, start-up order, the local store, pooling, countdowns and value animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "framework/anim/AnimationBase.h"
#include "framework/core/CachedComponent.h"
#include "framework/core/Singleton.h"
#include "framework/pool/ObjectPool.h"
#include "framework/pool/ObjectPoolingManager.h"
#include "framework/store/LocalData.h"
#include "framework/time/TimeCheckBase.h"
#include "framework/time/TimeCheckManager.h"

using namespace ZuvFramework;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Gives each test an empty in-memory store, new singletons and a clock set to 2024-03-01 12:00:00,
// so the end times in the tests can be worked out by hand.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is replaced before the reset, so that a singleton created afterwards reads the
        // empty store and not the one from the previous test.
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        SingletonResetters::ResetAll();
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 3, 1, 12, 0, 0));
    }
    void TearDown() override { SingletonResetters::ResetAll(); }
    // The world ticks before the clock moves, so the first frame still sees exactly 12:00:00. A
    // period of 60 s started in that frame therefore ends at 12:01:00. The clock step can differ
    // from the frame step, because the two are separate.
    void Frames(engine::World& w, int n, double clockPerFrame = kFrame) {
        for (int i = 0; i < n; ++i) {
            w.Tick(kFrame);
            engine::WallClock::Advance(clockPerFrame);
        }
    }
};

class Manager : public SingletoneMonoClass<Manager> {};
class Plain : public SingletoneNoneMonoClass<Plain> {
public:
    int value = 0;
};

struct Tag : engine::Component {};

// Writes its hooks into a shared list. The log pointer must be set before Awake runs, which works
// only while the world is being built, as Awake then waits for EndBuild.
struct Recorder : engine::Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Awake() override { log->push_back("awake " + tag); }
    void Start() override { log->push_back("start " + tag); }
};

}  // namespace

// Instance looks for a component in the scene and remembers it, but never makes one: without a
// Manager it returns null and the object count stays the same. When the remembered one is
// destroyed, the next call searches again and finds the second. The checks follow a tick, after
// the destroyed object has been dealt with.
TEST_F(FrameworkTest, SceneSingletonFindsCreatesNothingAndSearchesAgainAfterDestroy) {
    engine::World world;
    world.BeginBuild();
    world.EndBuild();
    const size_t before = world.ObjectCount();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(world.ObjectCount(), before);

    engine::Object* a = engine::Object::Create("A");
    Manager* first = a->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    engine::Object* b = engine::Object::Create("B");
    Manager* second = b->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);  // kept, duplicates not detected

    engine::Object::Destroy(a);
    world.Tick(kFrame);
    EXPECT_EQ(Manager::Instance(), second);
    engine::Object::Destroy(b);
    world.Tick(kFrame);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

// The reset is shown by the value going back to 0. Comparing addresses would prove nothing, since
// a new object may get the old address, and p must not be used after the reset.
TEST_F(FrameworkTest, PlainSingletonIsOneObjectUntilReset) {
    Plain* p = Plain::Instance();
    p->value = 7;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Plain::Instance(), p);
    SingletonResetters::ResetAll();
    EXPECT_EQ(Plain::Instance()->value, 0);
}

TEST_F(FrameworkTest, EveryCreationHookRunsBeforeAnyStartHook) {
    std::vector<std::string> log;
    engine::World world;
    world.BeginBuild();
    for (const char* tag : {"a", "b"}) {
        // The fields are filled after AddComponent returns; outside a build block this would be
        // too late for an Awake that runs at once.
        auto* r = engine::Object::Create(tag)->AddComponent<Recorder>();
        r->log = &log;
        r->tag = tag;
    }
    world.EndBuild();
    // EndBuild runs both Awake hooks and no Start; the Start hooks wait for the first tick. A
    // Start may therefore rely on every object of the build having been through Awake.
    EXPECT_EQ(log, (std::vector<std::string>{"awake a", "awake b"}));
    world.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"awake a", "awake b", "start a", "start b"}));
}

TEST_F(FrameworkTest, AddCachedComponentKeepsTheEarlierComponent) {
    engine::World world;
    engine::Object* o = engine::Object::Create("O");
    auto* cached = o->AddComponent<CachedComponent>();
    auto* earlier = o->AddComponent<Tag>();
    // The call does add a second Tag, as the count of 2 below shows, but returns the first one
    // found on the object. Code that configures the result changes the earlier component.
    EXPECT_EQ(cached->AddCachedComponent<Tag>(), earlier);
    EXPECT_EQ(o->GetComponents<Tag>().size(), 2u);
    EXPECT_EQ(cached->GetCachedComponent<Manager>(), nullptr);
}

// A full key is the key's name followed by _FrameWork_Zuv, and by one more underscore and a suffix
// if one is given. LocalData also keeps a registry of the full keys it has saved, joined by
// slashes under the key FrameWork_Zuv; it does not exist before the first save.
TEST_F(FrameworkTest, LocalDataKeysAndRegistryText) {
    LocalData* data = LocalData::Instance();
    auto& store = engine::Prefs::Store();
    EXPECT_EQ(LocalData::FullKey(StatusLocalDataKey::Data_Language), "Data_Language_FrameWork_Zuv");
    EXPECT_EQ(LocalData::FullKey(StatusLocalDataKey::Data_Key_Item, "7"), "Data_Key_Item_FrameWork_Zuv_7");
    EXPECT_FALSE(store.HasKey("FrameWork_Zuv"));

    data->SaveStringData(StatusLocalDataKey::Data_Player, "{}");
    EXPECT_EQ(store.GetString("FrameWork_Zuv"), "Data_Player_FrameWork_Zuv");
    data->SaveStringData(StatusLocalDataKey::Data_Language, "1");
    data->SaveStringData(StatusLocalDataKey::Data_Player, "{\"a\":1}");
    // Saving Data_Player a second time changes its value but adds no second entry, and the
    // registry keeps the order of first saves.
    EXPECT_EQ(store.GetString("FrameWork_Zuv"), "Data_Player_FrameWork_Zuv/Data_Language_FrameWork_Zuv");
    EXPECT_EQ(data->LoadStringData(StatusLocalDataKey::Data_Player), "{\"a\":1}");

    data->DeleteKey(StatusLocalDataKey::Data_Player);
    EXPECT_FALSE(data->HasKey(StatusLocalDataKey::Data_Player));
    // Deleting removes the value but leaves the key in the registry, so being listed does not mean
    // that a value exists.
    EXPECT_EQ(data->list_data_key().size(), 2u);
    EXPECT_EQ(data->LoadStringData(StatusLocalDataKey::Data_Player), "");
    // The fallback is only returned, not written, so the key is still absent afterwards.
    EXPECT_EQ(data->LoadStringData("False", StatusLocalDataKey::Data_FirstLanguage_Check), "False");
    EXPECT_FALSE(data->HasKey(StatusLocalDataKey::Data_FirstLanguage_Check));

    // A new run reads the registry back, empty pieces included.
    store.Set("FrameWork_Zuv", "x//y");
    // The registry text was changed directly in the store, which the living LocalData does not
    // notice; only a new instance reads it.
    SingletonResetters::ResetAll();
    EXPECT_EQ(LocalData::Instance()->list_data_key(), (std::vector<std::string>{"x", "", "y"}));
}

namespace {
// Counts the OnCreated calls, which tell a real wake-up from a Created call that was ignored.
struct Pooled : PooledObjectBase {
    int created = 0;
    void OnCreated() override { ++created; }
};
Pooled* MakePooled(const char* name) { return engine::Object::Create(name)->AddComponent<Pooled>(); }
}  // namespace

// Parked objects wait in a queue by type and name: a is parked first and handed out first, then b.
// Taking one removes it from the queue, and an empty queue gives null, which tells the caller to
// create an object itself.
TEST_F(FrameworkTest, PoolHandsOutInParkingOrderAndWakesOncePerReuse) {
    engine::World world;
    auto* pool = engine::Object::Create("Pool")->AddComponent<ObjectPoolingManager>();
    using K = Status_PoolingObjectType;
    Pooled* a = MakePooled("a");
    Pooled* b = MakePooled("b");
    a->Created(K::BulletObject, "Arrow", false);
    b->Created(K::BulletObject, "Arrow", false);
    EXPECT_EQ(a->created, 1);
    a->PoolingObject();
    b->PoolingObject();
    EXPECT_TRUE(a->Is_pooled());
    // Parking switches the object off and moves it under the pool's transform; handing it out
    // switches it on again under the parent that is passed in.
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pool->transform());

    EXPECT_FALSE(pool->IsExistPooledObject(K::MonsterObject, "Arrow"));  // own map
    EXPECT_TRUE(pool->IsExistPooledObject(K::RoundObject, "Arrow"));     // shared general map
    engine::Object* parent = engine::Object::Create("Field");
    Pooled* got = pool->ReturnComponent<Pooled>(K::BulletObject, "Arrow", parent->transform());
    ASSERT_EQ(got, a);
    got->Created(K::BulletObject, "Arrow", false);  // the spawner's call leaves a reused object alone
    // One wake-up came from the first Created call and one from ReturnComponent. If the later
    // Created call counted as well, this would be 3 and a spawner would set up each reused object
    // twice.
    EXPECT_EQ(a->created, 2);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_EQ(pool->ReturnLoadResources(K::BulletObject, "Arrow"), b);
    EXPECT_FALSE(pool->IsExistPooledObject(K::BulletObject, "Arrow"));
    EXPECT_EQ(pool->ReturnLoadResources(K::BulletObject, "Arrow"), nullptr);

    // A parked object destroyed meanwhile yields null.
    Pooled* c = MakePooled("c");
    c->Created(K::MonsterObject, "Slime", false);
    c->PoolingObject();
    engine::Object::Destroy(c->gameObject());
    world.Tick(kFrame);
    // The queue still had an entry for c, but its object is gone; callers must expect null even
    // after parking something.
    EXPECT_EQ(pool->ReturnLoadResources(K::MonsterObject, "Slime"), nullptr);
}

// A Handle remembers the life of the object it was made for, not just its address. The life ends
// both on parking and on handing out, so a handle taken in either state goes stale at the next
// change. This keeps an old owner from acting on a unit that now belongs to another.
TEST_F(FrameworkTest, HandlesToAPooledObjectReadAsGoneOnceItIsParkedAndReused) {
    engine::World world;
    engine::Object::Create("Pool")->AddComponent<ObjectPoolingManager>();
    auto* pool = ObjectPoolingManager::Instance();
    using K = Status_PoolingObjectType;
    Pooled* unit = MakePooled("unit");
    engine::Object* child = engine::Object::Create("shadow", unit->transform());
    unit->Created(K::MonsterObject, "Slime", false);
    engine::Handle<Pooled> target(unit);
    engine::Handle<engine::Object> shadow(child);
    engine::Ref<Pooled> plain(unit);
    ASSERT_EQ(target.get(), unit);

    unit->PoolingObject();
    EXPECT_EQ(target.get(), nullptr);  // parked: the old owner's target is gone
    EXPECT_EQ(shadow.get(), nullptr);  // so is everything under it
    // Taken while the object is parked, this handle checks that handing out ends a life too, and
    // not only parking.
    engine::Handle<Pooled> parked(unit);
    ASSERT_EQ(pool->ReturnComponent<Pooled>(K::MonsterObject, "Slime", nullptr), unit);
    EXPECT_EQ(target.get(), nullptr);  // handed to a new owner: still gone for the first one
    EXPECT_EQ(parked.get(), nullptr);
    EXPECT_EQ(plain.get(), unit);      // a plain Ref follows the object through its lives
    engine::Handle<Pooled> second(unit);
    EXPECT_EQ(second.get(), unit);
    // Both handles were made from the same address, so only the generation tells the old one from
    // the new one.
    EXPECT_NE(second.generation(), target.generation());
    engine::Handle<engine::Component> base = second;  // converts to a base handle, same life
    EXPECT_EQ(base.get(), unit);

    engine::Object::Destroy(unit->gameObject());
    world.Tick(kFrame);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(base.get(), nullptr);
}

// The pool calls its creation function only when nothing is waiting: x is made, released and
// handed out again. Releasing null is ignored, so the inactive count stays 0 and a later Get
// cannot receive null from it.
TEST_F(FrameworkTest, GenericPoolCountsAndReuses) {
    int made = 0;
    ObjectPool<int*> pool(2, [&](uint16_t) { return new int(++made); }, nullptr, nullptr, "p", 0);
    int* x = pool.Get();
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    pool.Release(x);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.Get(), x);
    pool.Release(nullptr);
    EXPECT_EQ(pool.CountInactive(), 0);
    // x is out of the pool at this point, so the test has to delete it.
    delete x;
    // A pool without a creation function could not serve its first Get, so the constructor throws.
    EXPECT_THROW(ObjectPool<int>(1, nullptr, nullptr, nullptr, "q", 0), std::invalid_argument);
}

// From one hour up the text is hours and minutes, below that minutes and seconds. 3725 s is 1 h 2
// min 5 s and gives "01:02"; 90000 s is 25 h, and as whole days are dropped it gives "01:00".
// Fractions are cut off, so 59.9 shows 59. Negative spans use the short form whatever their size:
// -3725 s loses its hour and shows "-02:-05".
TEST(RemainTimeText, Spans) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {3725, "01:02"}, {125, "02:05"}, {90000, "01:00"}, {59.9, "00:59"}, {0, "00:00"},
        {-65, "-01:-05"}, {-3725, "-02:-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeCheckManager::FormatRemainSpan(c.seconds), c.text) << c.seconds;
}

namespace {
// Counts completions and then calls the base, which starts the next period; without that call the
// countdown would not repeat.
struct AutoTimer : TimeCheckAutoChecked {
    int completed = 0;
    void OnCompleteTime() override {
        ++completed;
        TimeCheckAutoChecked::OnCompleteTime();
    }
};
struct OnceTimer : TimeCheckBase {
    int completed = 0;
    void OnCompleteTime() override {
        ++completed;
        TimeCheckBase::OnCompleteTime();
    }
};
// Key and period must be set before the next tick, because the first frame is when the timer reads
// its stored end time and decides whether to start, resume or complete.
template <class T>
T* AddTimer(StatusLocalDataKey key, float period) {
    auto* t = engine::Object::Create("Timer")->AddComponent<T>();
    t->eStatusLocalDataKey = key;
    t->added_second = period;
    return t;
}
}  // namespace

TEST_F(FrameworkTest, CountdownStoresEndTimeAndCatchesUpAfterTimeAway) {
    const auto key = StatusLocalDataKey::Data_HeroCreateTime;
    {
        engine::World world;
        AddTimer<AutoTimer>(key, 60);
        Frames(world, 1);
        EXPECT_EQ(LocalData::Instance()->LoadStringData(key), "2024-03-01 12:01:00");
        // The clock moved one frame after the tick, so 60 - 1/60 seconds of 60 remain, which is
        // the rate 1 - kFrame / 60.
        EXPECT_NEAR(TimeCheckManager::Instance()->ReturnRemainTimeRate(key, 60), 1.0 - kFrame / 60.0, 1e-6);
    }
    SingletonResetters::ResetAll();  // the game is closed: only the stored text remains
    // The clock goes to about 12:08:20, so both stored end times, 12:01:00 and 12:00:10, have
    // passed when the timers start.
    engine::WallClock::Advance(500);
    engine::World world;
    auto* t = AddTimer<AutoTimer>(key, 60);
    auto* once = AddTimer<OnceTimer>(StatusLocalDataKey::Data_AutoCombine, 30);
    // Saving this after the timer was added still works, as the stored text is not read before the
    // first frame.
    LocalData::Instance()->SaveStringData(StatusLocalDataKey::Data_AutoCombine, "2024-03-01 12:00:10");
    Frames(world, 1);
    EXPECT_TRUE(t->is_time_check);
    // The repeating timer does not complete at the start, even though its end has passed; it
    // begins checking and completes at a later poll.
    EXPECT_EQ(t->completed, 0);
    EXPECT_EQ(once->completed, 1);  // past at start: done without polling
    EXPECT_FALSE(once->is_time_check);
    // Six frames are a tenth of a second. The whole absence counts as one completion, not one per
    // missed period, and the new period runs from now, not from the old end.
    Frames(world, 6);  // first poll completes, then a full period from now
    EXPECT_EQ(t->completed, 1);
    EXPECT_NEAR(t->remain_time, 60, 0.2);
    const engine::DateTime stored = *engine::DateTime::Parse(LocalData::Instance()->LoadStringData(key));
    // The stored text has whole seconds only, so it can be almost a second earlier than the real
    // end; hence the wider tolerance.
    EXPECT_NEAR(stored - engine::WallClock::Now(), 60, 1.0);

    // Turning the clock back lengthens the period by as much.
    engine::WallClock::Advance(-3600);
    Frames(world, 4);
    // The end time is fixed, so an hour taken off the clock adds 3600 to the 60 s that were left.
    EXPECT_NEAR(t->remain_time, 3660, 1.0);
}

// Text that is not a date counts as no stored time: the timer starts a full period, 12:00:00 plus
// 120 s, and overwrites the text. The single error quotes the old text, since it is lost from the
// store.
TEST_F(FrameworkTest, UnreadableStoredEndTimeStartsANewPeriodAndIsLogged) {
    const auto key = StatusLocalDataKey::Data_Normal_Gacha;
    LocalData::Instance()->SaveStringData(key, "yesterday");
    std::vector<std::string> errors;
    auto old = engine::Log::SetSink([&](engine::Log::Level l, const std::string& m) {
        if (l == engine::Log::Level::Error) errors.push_back(m);
    });
    engine::World world;
    auto* t = AddTimer<OnceTimer>(key, 120);
    Frames(world, 1);
    // The sink goes back before the checks, because a failing ASSERT leaves the test at once and
    // would leave a sink that refers to a destroyed local.
    engine::Log::SetSink(old);
    EXPECT_TRUE(t->is_time_check);
    EXPECT_EQ(LocalData::Instance()->LoadStringData(key), "2024-03-01 12:02:00");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("yesterday"), std::string::npos);
}

// A countdown never stores an end later than now plus its period, so anything beyond that is
// replaced. 12:01:30 is 90 s ahead and stays, 12:02:00 is exactly 120 s and stays, 12:10:00 is 600
// s ahead and becomes 12:02:00 with one warning. Both kinds of timer have to follow the rule.
TEST_F(FrameworkTest, StoredEndBeyondAWholePeriodIsTamperedAndStartsANewPeriod) {
    struct Case {
        const char* stored;
        bool tampered;
    };
    // Now is 2024-03-01 12:00:00; the period is 120 s.
    const Case cases[] = {
        {"2024-03-01 12:01:30", false},  // inside the period: kept
        {"2024-03-01 12:02:00", false},  // exactly one period
        {"2024-03-01 12:10:00", true},
        {"9999-12-31 00:00:00", true},   // would hold the countdown still for good
    };
    for (const Case& c : cases)
        for (bool autoTimer : {false, true}) {
            SCOPED_TRACE(std::string(c.stored) + (autoTimer ? " auto" : " once"));
            const auto key = StatusLocalDataKey::Data_Premium_Gacha;
            SingletonResetters::ResetAll();  // a new start: only the stored text remains
            LocalData::Instance()->SaveStringData(key, c.stored);
            std::vector<std::string> warnings;
            auto old = engine::Log::SetSink([&](engine::Log::Level l, const std::string& m) {
                if (l == engine::Log::Level::Warning) warnings.push_back(m);
            });
            {
                engine::World world;
                if (autoTimer) AddTimer<AutoTimer>(key, 120);
                else AddTimer<OnceTimer>(key, 120);
                // The clock is not set back between the eight runs, so the last one starts about
                // 0.12 s after noon. The expected text is still 12:02:00, because fractions are
                // dropped when the end time is stored.
                Frames(world, 1);
            }
            engine::Log::SetSink(old);
            EXPECT_EQ(LocalData::Instance()->LoadStringData(key), c.tampered ? "2024-03-01 12:02:00" : c.stored);
            EXPECT_EQ(warnings.size(), c.tampered ? 1u : 0u);
        }
}

namespace {
// Registers a counter for the end event, which tells an animation that finished from one that was
// stopped.
struct CountingAnimation : AnimationBase {
    int ends = 0;
    void Awake() override { AddEvent([this] { ++ends; }); }
};
}  // namespace

// A cycle of 0.1 s takes about 6 frames, so three cycles are over after about 18 of the 63 frames.
// The event marks the end of the last cycle, not of each one. The animation whose cycle count
// keeps its default goes on repeating and never fires it.
TEST_F(FrameworkTest, AnimationCyclesFireTheEndEventOnceAtTheEnd) {
    engine::World world;
    auto* three = engine::Object::Create("Three")->AddComponent<CountingAnimation>();
    auto* forever = engine::Object::Create("Forever")->AddComponent<CountingAnimation>();
    auto* stopped = engine::Object::Create("Stopped")->AddComponent<CountingAnimation>();
    for (auto* a : {three, forever, stopped}) a->animation_time = 0.1f;
    three->animation_cycle = 3;
    three->Play();
    forever->Play();
    stopped->animation_cycle = 1;
    stopped->Play();
    Frames(world, 3);
    // Three frames are half a cycle, so this stops the animation before its end, and stopping does
    // not fire the event.
    stopped->Stop();
    Frames(world, 60);
    EXPECT_EQ(three->ends, 1);
    EXPECT_FALSE(three->IsPlaying());
    EXPECT_EQ(three->now_cycle_count, 3);
    EXPECT_EQ(forever->ends, 0);
    EXPECT_TRUE(forever->IsPlaying());
    EXPECT_EQ(stopped->ends, 0);
}

// Each cycle flips the target's active state: after three flips it goes from on to off, on and off
// again. The flicker does not restore it on finishing; that takes a call to Stop, which works even
// though the animation has already ended.
TEST_F(FrameworkTest, FlickerWithAnOddCycleCountEndsInverted) {
    engine::World world;
    world.BeginBuild();
    engine::Object* target = engine::Object::Create("Target");
    auto* flicker = engine::Object::Create("Flicker")->AddComponent<AnimationFlicker>();
    flicker->obj_target = target;
    flicker->animation_time = 0.05f;
    flicker->animation_cycle = 3;
    // The fields have to be set before EndBuild, because the automatic start happens there: the
    // flicker is already playing before the first tick.
    flicker->is_autoplay = true;
    world.EndBuild();
    EXPECT_TRUE(flicker->IsPlaying());
    // Three cycles of 0.05 s are about 9 frames, so 30 leave ample room for rounding.
    Frames(world, 30);
    EXPECT_FALSE(flicker->IsPlaying());
    EXPECT_FALSE(target->activeSelf());
    flicker->Stop();
    EXPECT_TRUE(target->activeSelf());  // back to the state remembered on enable
}
