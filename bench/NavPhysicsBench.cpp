// Navigation and physics of a battle: a fixed step of 60 walking agents among 12 standing units beside
// the same step's Box2D work, overlap queries beside a bare Box2D tree query of the same shapes, and a
// fixed step of a field full of range triggers. Worlds are built and warmed up outside the timed loops.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Nav.h"
#include "engine/Physics.h"
#include "engine/World.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
// The battle ground as the camera shows it: 9 by 16.
constexpr float kMinX = -4.5f, kMaxX = 4.5f, kMinZ = -8.f, kMaxZ = 8.f;

// Deterministic scatter in the ground (no clock, no global random state).
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float In(float a, float b) { return a + (b - a) * Next(); }
};

struct Battle {
    World world;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> standing;
    Lcg rng{12345};

    Battle(int walkers, int obstacles, bool colliders) {
        Log::SetQuiet(true);
        NavMesh::BuildRect(world, kMinX, kMinZ, kMaxX, kMaxZ);
        for (int i = 0; i < obstacles; ++i) {
            Object* o = Object::Create("Standing");
            o->transform()->SetPosition({rng.In(-3.5f, 3.5f), 0, rng.In(-6.f, 6.f)});
            auto* ob = o->AddComponent<NavMeshObstacle>();
            ob->radius = 0.3f;
            ob->carving = true;
            standing.push_back(ob);
            if (colliders) AddColliders(o);
        }
        for (int i = 0; i < walkers; ++i) {
            Object* o = Object::Create("Walker");
            o->transform()->SetPosition(
                {rng.In(-4.f, 4.f), 0, i % 2 ? rng.In(-7.5f, -6.f) : rng.In(6.f, 7.5f)});
            auto* a = o->AddComponent<NavMeshAgent>();
            a->radius = 0.25f;
            a->speed = 1.5f;
            a->updateRotation = false;
            agents.push_back(a);
            if (colliders) AddColliders(o);
        }
        world.Tick(kStep);
        for (auto* a : agents) NewGoal(a);
        for (int i = 0; i < 50; ++i) Step();  // paths found, everyone on the move
    }

    static void AddColliders(Object* o) {
        auto* body = o->AddComponent<SphereCollider>();
        body->radius = 0.25f;
        Object* range = Object::Create("Range", o->transform());
        auto* t = range->AddComponent<SphereCollider>();
        t->radius = 0.75f;
        t->isTrigger = true;
    }

    void NewGoal(NavMeshAgent* a) {
        const float z = a->transform()->position().z > 0 ? rng.In(-7.5f, -6.f) : rng.In(6.f, 7.5f);
        a->SetDestination({rng.In(-4.f, 4.f), 0, z});
    }

    // One fixed step; walkers that arrived turn round, as battle units pick their next target.
    void Step() {
        world.Tick(kStep);
        for (auto* a : agents)
            if (!a->pathPending() && !a->hasPath()) NewGoal(a);
    }
};

void BM_NavStep60Agents12Obstacles(benchmark::State& state) {
    Battle b(60, 12, false);
    for (auto _ : state) b.Step();
    state.counters["agents"] = 60;
}

// The same step with units that stop and start: every `period` steps one walker becomes a standing
// obstacle and one standing unit walks again (a hole carved and one closed). Period 1 is the worst case.
void BM_NavStep60Agents12ObstaclesSwapping(benchmark::State& state) {
    Battle b(60, 12, false);
    const int period = static_cast<int>(state.range(0));
    int tick = 0;
    size_t next = 0;
    for (auto* o : b.standing) o->gameObject()->AddComponent<NavMeshAgent>()->SetEnabled(false);
    for (auto* a : b.agents) {
        auto* ob = a->gameObject()->AddComponent<NavMeshObstacle>();
        ob->radius = 0.3f;
        ob->carving = true;
        ob->SetEnabled(false);
    }
    for (auto _ : state) {
        if (++tick % period != 0) {
            b.Step();
            continue;
        }
        NavMeshAgent* walker = b.agents[next % b.agents.size()];
        NavMeshObstacle* stand = b.standing[next % b.standing.size()];
        walker->SetEnabled(false);
        walker->GetComponent<NavMeshObstacle>()->SetEnabled(true);
        stand->SetEnabled(false);
        auto* again = stand->GetComponent<NavMeshAgent>();
        again->SetEnabled(true);
        b.NewGoal(again);
        b.standing[next % b.standing.size()] = walker->GetComponent<NavMeshObstacle>();
        b.agents[next % b.agents.size()] = again;
        ++next;
        b.Step();
    }
}

// Box2D's share of the same frame: the 72 units' bodies and range triggers, moving as the agents do.
void BM_PhysicsStep72UnitsWithNav(benchmark::State& state) {
    Battle b(60, 12, true);
    for (auto _ : state) b.Step();
}

// ---- overlap queries ----

struct Scatter {
    std::vector<GroundShape> shapes;
    std::vector<Vector3> probes;
    explicit Scatter(int n) {
        Lcg rng{99};
        for (int i = 0; i < n; ++i) {
            const bool box = i % 3 == 0;
            const float h = rng.In(0.1f, 0.4f);
            shapes.push_back(
                {box, rng.In(kMinX, kMaxX) * 3, rng.In(kMinZ, kMaxZ) * 2, h, box ? rng.In(0.1f, 0.4f) : 0});
        }
        for (int i = 0; i < 100; ++i)
            probes.push_back({rng.In(kMinX, kMaxX) * 3, 0, rng.In(kMinZ, kMaxZ) * 2});
    }
};

void BM_OverlapSphere100Among1000(benchmark::State& state) {
    Log::SetQuiet(true);
    World w;
    Scatter s(1000);
    for (const GroundShape& g : s.shapes) {
        Object* o = Object::Create("C");
        o->transform()->SetPosition({g.x, 0, g.z});
        if (g.box)
            o->AddComponent<BoxCollider>()->size = {g.hx * 2, 1, g.hz * 2};
        else
            o->AddComponent<SphereCollider>()->radius = g.hx;
    }
    w.Tick(kStep);
    std::vector<Collider*> out;
    size_t found = 0;
    for (auto _ : state) {
        for (const Vector3& p : s.probes) found += Physics::OverlapSphereNonAlloc(p, 0.6f, out);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * 100);
}

// The same with a fresh frame before each batch, so the batch pays for bringing Box2D up to date.
void BM_OverlapSphere100Among1000NewFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    World w;
    Scatter s(1000);
    for (const GroundShape& g : s.shapes) {
        Object* o = Object::Create("C");
        o->transform()->SetPosition({g.x, 0, g.z});
        o->AddComponent<SphereCollider>()->radius = g.hx;
    }
    w.Tick(kStep);
    std::vector<Collider*> out;
    size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Tick(0.001f);  // a frame without a fixed step
        state.ResumeTiming();
        for (const Vector3& p : s.probes) found += Physics::OverlapSphereNonAlloc(p, 0.6f, out);
        benchmark::DoNotOptimize(found);
    }
}

// Baseline: a bare Box2D world holding the same shapes, 100 tree queries with the query circle's box.
void BM_Box2DQueryAABB100Among1000(benchmark::State& state) {
    Scatter s(1000);
    b2World world(b2Vec2(0, 0));
    for (const GroundShape& g : s.shapes) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(g.x, g.z);
        b2Body* body = world.CreateBody(&bd);
        b2FixtureDef fd;
        fd.isSensor = true;
        b2CircleShape c;
        b2PolygonShape p;
        if (g.box) {
            p.SetAsBox(g.hx, g.hz);
            fd.shape = &p;
        } else {
            c.m_radius = g.hx;
            fd.shape = &c;
        }
        body->CreateFixture(&fd);
    }
    world.Step(kStep, 1, 1);
    struct Count : b2QueryCallback {
        std::vector<b2Fixture*> out;
        bool ReportFixture(b2Fixture* f) override {
            out.push_back(f);
            return true;
        }
    } cb;
    size_t found = 0;
    for (auto _ : state) {
        for (const Vector3& p : s.probes) {
            cb.out.clear();
            b2AABB box;
            box.lowerBound.Set(p.x - 0.6f, p.z - 0.6f);
            box.upperBound.Set(p.x + 0.6f, p.z + 0.6f);
            world.QueryAABB(&cb, box);
            found += cb.out.size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * 100);
}

// ---- a field of triggers ----

// n units, each a body and a range trigger; a quarter walk every step, the rest stand. Trigger stays go
// to every touching pair each step.
// With range(1) set, ranges sit on a layer that ignores itself (a range senses bodies, not other
// ranges); without, every two overlapping ranges are two more pairs.
void BM_FixedStepTriggerField(benchmark::State& state) {
    Log::SetQuiet(true);
    const int n = static_cast<int>(state.range(0));
    const bool rangesApart = state.range(1) != 0;
    constexpr int kRangeLayer = 13;
    Physics::IgnoreLayerCollision(kRangeLayer, kRangeLayer, rangesApart);
    World w;
    struct Stay : Component {
        int* count;
        void OnTriggerStay(Collider*) override { ++*count; }
    };
    int stays = 0;
    Lcg rng{7};
    std::vector<Transform*> walkers;
    for (int i = 0; i < n; ++i) {
        Object* o = Object::Create("Unit");
        o->transform()->SetPosition({rng.In(kMinX, kMaxX), 0, rng.In(kMinZ, kMaxZ)});
        o->AddComponent<SphereCollider>()->radius = 0.2f;
        Object* range = Object::Create("Range", o->transform());
        range->layer = kRangeLayer;
        auto* t = range->AddComponent<SphereCollider>();
        t->radius = 0.6f;
        t->isTrigger = true;
        range->AddComponent<Stay>()->count = &stays;
        if (i % 4 == 0) walkers.push_back(o->transform());
    }
    for (int i = 0; i < 60; ++i) w.Tick(kStep);
    float phase = 0;
    for (auto _ : state) {
        phase += 0.05f;
        for (size_t i = 0; i < walkers.size(); ++i) {
            Vector3 p = walkers[i]->position();
            p.x += 0.02f * std::cos(phase + static_cast<float>(i));
            p.z += 0.02f * std::sin(phase + static_cast<float>(i));
            walkers[i]->SetPosition(p);
        }
        w.Tick(kStep);
    }
    state.counters["stays/step"] = static_cast<double>(stays) / static_cast<double>(state.iterations() + 60);
    Physics::IgnoreLayerCollision(kRangeLayer, kRangeLayer, false);
}

}  // namespace

BENCHMARK(BM_NavStep60Agents12Obstacles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavStep60Agents12ObstaclesSwapping)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep72UnitsWithNav)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere100Among1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere100Among1000NewFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DQueryAABB100Among1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStepTriggerField)
    ->Args({100, 1})
    ->Args({400, 1})
    ->Args({100, 0})
    ->Args({400, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
