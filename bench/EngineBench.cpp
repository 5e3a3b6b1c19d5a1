// The engine's own per-frame costs, on a bare world (no game): destroying and making many objects in
// one frame, parking and reusing pooled objects, many routines that are waiting, and type queries.
// Every case builds its world outside the timed loop; each timed iteration is one frame's work.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "framework/pool/ObjectPoolingManager.h"
#include "framework/pool/PooledObjectBase.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// A unit-like object: something that moves every frame, and something that only holds data.
struct Mover : engine::Component {
    float speed = 1;
    void Update() override { transform()->Translate({speed * engine::Time::deltaTime(), 0, 0}); }
};
struct Stats : engine::Component {
    int hp = 10;
};
struct Unit : ZuvFramework::PooledObjectBase {};

engine::Object* MakeUnit(engine::Transform* parent, int i) {
    engine::Object* o = engine::Object::Create("unit" + std::to_string(i), parent);
    o->AddComponent<Mover>();
    o->AddComponent<Stats>();
    engine::Object::Create("shadow", o->transform());
    return o;
}

// N units under one field node are destroyed and N new ones made, all in one frame.
void BM_DestroyAndCreateInOneFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    engine::Object* field = engine::Object::Create("Field");
    for (int i = 0; i < 50; ++i) MakeUnit(nullptr, i);  // bystanders that live on
    std::vector<engine::Object*> units;
    for (int i = 0; i < n; ++i) units.push_back(MakeUnit(field->transform(), i));
    world.Tick(kFrame);
    for (auto _ : state) {
        for (engine::Object* u : units) engine::Object::Destroy(u);
        for (int i = 0; i < n; ++i) units[static_cast<size_t>(i)] = MakeUnit(field->transform(), i);
        world.Tick(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// N pooled units go back to the pool and come out again, all in one frame.
void BM_PoolParkAndReuseInOneFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    engine::Object::Create("Pool")->AddComponent<ZuvFramework::ObjectPoolingManager>();
    auto* pool = ZuvFramework::ObjectPoolingManager::Instance();
    engine::Object* field = engine::Object::Create("Field");
    std::vector<Unit*> units;
    for (int i = 0; i < n; ++i) {
        engine::Object* o = MakeUnit(field->transform(), i);
        auto* u = o->AddComponent<Unit>();
        u->Created(ZuvFramework::Status_PoolingObjectType::MonsterObject, "Slime", false);
        units.push_back(u);
    }
    world.Tick(kFrame);
    for (auto _ : state) {
        for (Unit* u : units) u->PoolingObject();
        for (auto& u : units)
            u = pool->ReturnComponent<Unit>(ZuvFramework::Status_PoolingObjectType::MonsterObject, "Slime",
                                            field->transform());
        world.Tick(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

struct Sleeper : engine::Component {
    engine::Routine Wait(float s) {
        while (true) co_await engine::WaitForSeconds(s);
    }
};

// 16,000 routines waiting on timers (a long wait each) over 2,000 components: a frame in which none is due.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    std::vector<Sleeper*> sleepers;
    for (int i = 0; i < n / 8; ++i) sleepers.push_back(engine::Object::Create("s")->AddComponent<Sleeper>());
    for (int i = 0; i < n; ++i) {
        Sleeper* s = sleepers[static_cast<size_t>(i) % sleepers.size()];
        engine::StartRoutine(*s, s->Wait(1000.f + static_cast<float>(i)));
    }
    world.Tick(kFrame);
    for (auto _ : state) world.Tick(kFrame);
    state.counters["routines"] = static_cast<double>(world.RunningRoutineCount());
}

// The same world with nothing waiting: what the frame costs without the routines.
void BM_FrameWithoutRoutines(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < n / 8; ++i) engine::Object::Create("s")->AddComponent<Sleeper>();
    world.Tick(kFrame);
    for (auto _ : state) world.Tick(kFrame);
}

struct Manager : engine::Component {};

// Looking up one manager and every mover among 2,000 units of several classes.
void BM_FindObjectOfType(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::World world;
    for (int i = 0; i < 2000; ++i) MakeUnit(nullptr, i);
    engine::Object::Create("Manager")->AddComponent<Manager>();
    world.Tick(kFrame);
    for (auto _ : state) benchmark::DoNotOptimize(world.FindObjectOfType<Manager>());
}

void BM_FindObjectsOfType(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::World world;
    for (int i = 0; i < 2000; ++i) MakeUnit(nullptr, i);
    world.Tick(kFrame);
    for (auto _ : state) benchmark::DoNotOptimize(world.FindObjectsOfType<Mover>());
}

// A frame of 2,000 moving units, and the same units with only data components (nothing to update).
void BM_FrameOfMovers(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::World world;
    for (int i = 0; i < 2000; ++i) MakeUnit(nullptr, i);
    world.Tick(kFrame);
    for (auto _ : state) world.Tick(kFrame);
}

void BM_FrameOfIdleObjects(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::World world;
    for (int i = 0; i < 2000; ++i) {
        engine::Object* o = engine::Object::Create("idle");
        o->AddComponent<Stats>();
        o->AddComponent<Manager>();
        engine::Object::Create("shadow", o->transform());
    }
    world.Tick(kFrame);
    for (auto _ : state) world.Tick(kFrame);
}

}  // namespace

BENCHMARK(BM_DestroyAndCreateInOneFrame)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolParkAndReuseInOneFrame)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(16000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutRoutines)->Arg(16000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectOfType)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectsOfType)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfMovers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfIdleObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
