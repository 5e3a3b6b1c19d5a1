#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Nav.h"
#include "engine/World.h"

using namespace engine;

namespace {
constexpr float kStep = 0.02f;

float DistXZ(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

Object* Standing(Vector3 at, float radius) {
    Object* o = Object::Create("Standing");
    o->transform()->SetPosition(at);
    auto* ob = o->AddComponent<NavMeshObstacle>();
    ob->radius = radius;
    ob->carving = true;
    return o;
}

NavMeshAgent* Walker(Vector3 at, float radius = 0.2f, float speed = 2.f) {
    Object* o = Object::Create("Walker");
    o->transform()->SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->radius = radius;
    a->speed = speed;
    a->updateRotation = false;
    return a;
}
}  // namespace

TEST(NavMesh, BuildRefusesGroundThatIsNotAnArea) {
    World w;
    EXPECT_FALSE(NavMesh::Build(w, {{0, 0}, {1, 0}}));
    EXPECT_FALSE(NavMesh::BuildRect(w, 0, 0, 0, 5));
    EXPECT_FALSE(NavMesh::IsBuilt(w));
    EXPECT_TRUE(NavMesh::BuildRect(w, -2, -2, 2, 2));
    EXPECT_TRUE(NavMesh::IsBuilt(w));
}

TEST(NavMesh, SamplePositionStaysInsideTheGroundAndOutOfHoles) {
    World w;
    NavMeshBuildSettings s;
    s.agentRadius = 0.2f;
    // An L-shaped ground: the square x 2..4, z 2..4 is not walkable.
    ASSERT_TRUE(NavMesh::Build(w, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, s));
    Vector3 on;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0, 1}, on, 0.5f));
    EXPECT_LT(DistXZ(on, {1, 0, 1}), 0.01f);
    EXPECT_FALSE(NavMesh::SamplePosition({3.2f, 0, 3.2f}, on, 0.5f));  // in the missing corner
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0, -0.5f}, on, 1.f));      // outside, pulled in past the margin
    EXPECT_GE(on.z, 0.15f);

    Standing({1, 0, 1}, 0.3f);
    w.Tick(kStep);
    ASSERT_TRUE(NavMesh::UpToDate(w));
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0, 1}, on, 1.f));
    EXPECT_GE(DistXZ(on, {1, 0, 1}), 0.4f);  // obstacle radius and agent margin
}

// A far reach is answered as the nearest point of the mesh whether the walkable ground is close to
// the point (found by a small query first) or far from it: from the middle of a wide hole, from
// beside its rim, and from well outside the ground.
TEST(NavMesh, SamplePositionFindsTheNearestPointNearAndFar) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -4, -4, 4, 4));
    Standing({0, 0, 0}, 1.3f);  // a hole of about 1.5 (radius and agent margin)
    w.Tick(kStep);
    ASSERT_TRUE(NavMesh::UpToDate(w));
    Vector3 rim;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, rim, 4.f));
    const float hole = DistXZ(rim, {0, 0, 0});
    EXPECT_NEAR(hole, 1.5f, 0.1f);
    for (float d : {0.f, 0.4f, 0.8f, 1.1f, 1.3f, 1.4f}) {
        SCOPED_TRACE(d);
        const Vector3 p{d * 0.6f, 0, d * 0.8f};  // along a slant, so the nearest rim point is not on an axis
        Vector3 on;
        ASSERT_TRUE(NavMesh::SamplePosition(p, on, 4.f));
        EXPECT_NEAR(DistXZ(on, {0, 0, 0}), hole, 0.1f);  // on the rim
        EXPECT_NEAR(DistXZ(on, p), hole - d, 0.1f);      // and the nearest part of it
    }
    // Outside the ground (the mesh keeps 0.2 from its border): back to the border, straight in.
    Vector3 on;
    ASSERT_TRUE(NavMesh::SamplePosition({6, 0, 1}, on, 4.f));
    EXPECT_NEAR(on.x, 3.8f, 0.1f);
    EXPECT_NEAR(on.z, 1.f, 0.1f);
    EXPECT_FALSE(NavMesh::SamplePosition({9, 0, 1}, on, 4.f));  // beyond the reach
}

// A ring of standing units with gaps; the walker starts outside and goes in through a gap.
struct RingCase {
    Vector3 start;
    Vector3 target;
};
void PrintTo(const RingCase& c, std::ostream* os) {
    *os << "from " << c.start.x << "," << c.start.z << " to " << c.target.x << "," << c.target.z;
}
class NavRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(NavRing, WalksAroundStandingUnitsToTheTarget) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -5, -5, 5, 5));
    std::vector<Vector3> ring;
    const float unit = 0.3f;
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 4.f;
        ring.push_back({1.6f * std::cos(a), 0, 1.6f * std::sin(a)});
        Standing(ring.back(), unit);
    }
    const RingCase c = GetParam();
    NavMeshAgent* a = Walker(c.start);
    w.Tick(kStep);
    ASSERT_TRUE(a->SetDestination(c.target));
    float closestToUnit = 1e9f;
    for (int i = 0; i < 600; ++i) {
        w.Tick(kStep);
        Vector3 p = a->transform()->position();
        for (Vector3 r : ring) closestToUnit = std::min(closestToUnit, DistXZ(p, r));
    }
    EXPECT_LT(DistXZ(a->transform()->position(), c.target), 0.15f);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(a->hasPath());  // arrived
    // Never inside a standing unit: its radius plus most of the walker's own.
    EXPECT_GE(closestToUnit, unit + 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Targets, NavRing,
                         ::testing::Values(RingCase{{-4, 0, 0}, {0, 0, 0}},  // into the middle
                                           RingCase{{4, 0, 3},
                                                    {0.3f, 0, -0.4f}},         // off centre, from a corner
                                           RingCase{{0, 0, 4}, {0, 0, -4}}));  // across, through the ring

TEST(NavMesh, AgentsNeverWalkThroughAWallOfStandingUnits) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -4, -4, 4, 4));
    // A wall from x -4 to 2 along z = 0: the way round is past x 2.
    std::vector<Vector3> wall;
    for (float x = -3.8f; x <= 2.0f; x += 0.5f) {
        wall.push_back({x, 0, 0});
        Standing(wall.back(), 0.3f);
    }
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) agents.push_back(Walker({-3.f + static_cast<float>(i) * 0.6f, 0, -3}));
    w.Tick(kStep);
    for (auto* a : agents) a->SetDestination({a->transform()->position().x, 0, 3});
    for (int i = 0; i < 900; ++i) {
        w.Tick(kStep);
        for (auto* a : agents) {
            Vector3 p = a->transform()->position();
            for (Vector3 u : wall) ASSERT_GE(DistXZ(p, u), 0.4f) << "step " << i;
            ASSERT_GE(p.x, -4.f);
            ASSERT_LE(p.x, 4.f);
        }
    }
    for (auto* a : agents) EXPECT_GT(a->transform()->position().z, 2.5f);
}

TEST(NavMesh, AgentReplacingItsOwnObstacleStartsWhereItStood) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -3, -3, 3, 3));
    Object* unit = Object::Create("Unit");
    unit->transform()->SetPosition({0.5f, 0.7f, -0.25f});
    auto* agent = unit->AddComponent<NavMeshAgent>();
    agent->radius = 0.2f;
    auto* obstacle = unit->AddComponent<NavMeshObstacle>();
    obstacle->radius = 0.3f;
    obstacle->carving = true;
    agent->SetEnabled(false);  // standing
    for (int i = 0; i < 3; ++i) w.Tick(kStep);
    ASSERT_TRUE(obstacle->IsCarved());
    Vector3 on;
    ASSERT_FALSE(NavMesh::SamplePosition({0.5f, 0, -0.25f}, on, 0.3f));  // its own hole

    // Walks again: obstacle off, agent on, in the same frame.
    obstacle->carving = false;
    obstacle->SetEnabled(false);
    agent->SetEnabled(true);
    w.Tick(kStep);
    Vector3 p = unit->transform()->position();
    EXPECT_LT(DistXZ(p, {0.5f, 0, -0.25f}), 0.01f);
    EXPECT_FLOAT_EQ(p.y, 0.7f);  // y is the sprite order, never touched
    EXPECT_TRUE(agent->isOnNavMesh());
}

struct StopCase {
    float stoppingDistance;
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << "stopping distance " << c.stoppingDistance;
}
class NavStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(NavStop, StopsAtStoppingDistanceAndStays) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -1, -1, 9, 1));
    NavMeshAgent* a = Walker({0, 0, 0}, 0.2f, 3.f);
    a->stoppingDistance = GetParam().stoppingDistance;
    a->SetDestination({7, 0, 0});
    for (int i = 0; i < 300; ++i) w.Tick(kStep);
    const float left = 7.f - a->transform()->position().x;
    EXPECT_NEAR(left, GetParam().stoppingDistance, 0.08f);
    EXPECT_NEAR(a->remainingDistance(), left, 0.05f);
    EXPECT_FLOAT_EQ(a->velocity().magnitude(), 0.f);
    const float x = a->transform()->position().x;
    for (int i = 0; i < 50; ++i) w.Tick(kStep);
    EXPECT_FLOAT_EQ(a->transform()->position().x, x);
}

INSTANTIATE_TEST_SUITE_P(Distances, NavStop, ::testing::Values(StopCase{0.f}, StopCase{1.f}, StopCase{2.5f}));

TEST(NavMesh, SpeedIsStoppedAndWarpAreHonoured) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -1, -1, 20, 1));
    NavMeshAgent* a = Walker({0, 0, 0}, 0.2f, 2.f);
    a->acceleration = 1000.f;
    a->SetDestination({19, 0, 0});
    for (int i = 0; i < 50; ++i) w.Tick(kStep);  // one second
    const float x1 = a->transform()->position().x;
    EXPECT_NEAR(x1, 2.f, 0.1f);
    EXPECT_NEAR(a->velocity().x, 2.f, 0.05f);

    a->isStopped = true;
    for (int i = 0; i < 25; ++i) w.Tick(kStep);
    EXPECT_NEAR(a->transform()->position().x, x1, 0.05f);
    EXPECT_TRUE(a->hasPath());  // kept while stopped
    a->isStopped = false;
    for (int i = 0; i < 25; ++i) w.Tick(kStep);
    EXPECT_NEAR(a->transform()->position().x, x1 + 1.f, 0.1f);

    ASSERT_TRUE(a->Warp({10, 0, 0.5f}));
    EXPECT_NEAR(a->transform()->position().x, 10.f, 1e-4f);
    w.Tick(kStep);
    EXPECT_NEAR(a->transform()->position().x, 10.f, 1e-3f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->Warp({50, 0, 50}));
}

// Two walkers chasing each other are held apart by the crowd's spacing, wider than their radii;
// one that stops keeping its distance (read at the next step) walks in until the bodies touch.
TEST(NavMesh, SeparationHoldsChasersApartUntilSwitchedOff) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -5, -5, 5, 5));
    NavMeshAgent* a = Walker({-2, 0, 0}, 0.2f, 1.6f);
    NavMeshAgent* b = Walker({2, 0, 0}, 0.2f, 1.3f);
    auto chase = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            a->SetDestination(b->transform()->position());
            b->SetDestination(a->transform()->position());
            w.Tick(kStep);
        }
        return DistXZ(a->transform()->position(), b->transform()->position());
    };
    EXPECT_GT(chase(500), 0.6f);
    a->separation = false;
    EXPECT_LT(chase(150), 0.45f);
}

TEST(NavMesh, MovingTheTransformMovesTheAgent) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -5, -5, 5, 5));
    NavMeshAgent* a = Walker({-4, 0, 0});
    w.Tick(kStep);
    a->transform()->SetPosition({3, 0, 3});  // a pooled unit placed at its spawn point
    a->SetDestination({3, 0, -3});
    for (int i = 0; i < 250; ++i) w.Tick(kStep);
    EXPECT_LT(DistXZ(a->transform()->position(), {3, 0, -3}), 0.15f);
}

TEST(NavMesh, SameScriptSameWalk) {
    auto run = [] {
        World w;
        NavMesh::BuildRect(w, -5, -5, 5, 5);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i)
            agents.push_back(Walker(
                {-4.f + static_cast<float>(i % 4) * 0.5f, 0, -4.f + static_cast<float>(i / 4) * 0.5f}));
        for (int i = 0; i < 5; ++i)
            Standing({static_cast<float>(i) - 2.f, 0, 0.3f * static_cast<float>(i % 2)}, 0.3f);
        w.Tick(kStep);
        for (size_t i = 0; i < agents.size(); ++i)
            agents[i]->SetDestination({3.f - static_cast<float>(i) * 0.3f, 0, 4});
        std::vector<float> trace;
        for (int f = 0; f < 200; ++f) {
            w.Tick(1.f / 60.f);
            if (f == 80) agents[3]->SetEnabled(false);
            if (f == 120) agents[3]->SetEnabled(true);
        }
        for (auto* a : agents) {
            trace.push_back(a->transform()->position().x);
            trace.push_back(a->transform()->position().z);
        }
        return trace;
    };
    EXPECT_EQ(run(), run());
}

TEST(NavMesh, ProxiesGoWithTheirComponents) {
    World w;
    ASSERT_TRUE(NavMesh::BuildRect(w, -3, -3, 3, 3));
    Object* blocker = Standing({0, 0, 0}, 0.5f);
    NavMeshAgent* a = Walker({-2, 0, 0});
    Object* agentObj = a->gameObject();
    w.Tick(kStep);
    a->SetDestination({2, 0, 0});
    w.Tick(kStep);
    Vector3 on;
    ASSERT_FALSE(NavMesh::SamplePosition({0, 0, 0}, on, 0.3f));
    // Both go in the same frame; the hole closes at the next step and nothing touches the freed agent.
    Object::Destroy(blocker);
    Object::Destroy(agentObj);
    for (int i = 0; i < 3; ++i) w.Tick(kStep);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, on, 0.3f));
    // A new mesh with a live agent: it joins the new mesh.
    NavMeshAgent* b = Walker({1, 0, 1});
    w.Tick(kStep);
    ASSERT_TRUE(NavMesh::BuildRect(w, -6, -6, 6, 6));
    b->SetDestination({5, 0, 5});
    for (int i = 0; i < 300; ++i) w.Tick(kStep);
    EXPECT_LT(DistXZ(b->transform()->position(), {5, 0, 5}), 0.15f);
}
