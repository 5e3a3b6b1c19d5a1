#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

using namespace engine;

namespace {
struct Recorder : Component {
    std::vector<std::string> events;
    void OnTriggerEnter(Collider* o) override { events.push_back("enter:" + o->name()); }
    void OnTriggerStay(Collider* o) override { events.push_back("stay:" + o->name()); }
    void OnTriggerExit(Collider* o) override { events.push_back("exit:" + o->name()); }
};

Object* MakeSphere(const std::string& name, Vector3 pos, float r, bool trigger, int layer = 0) {
    Object* o = Object::Create(name);
    o->layer = layer;
    o->transform()->SetPosition(pos);
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = r;
    c->isTrigger = trigger;
    return o;
}
}  // namespace

TEST(Physics, TriggerEnterStayExitGoToTheTriggersComponents) {
    World w;
    Object* sensor = MakeSphere("Sensor", {0, 0, 0}, 1.f, true);
    auto* rec = sensor->AddComponent<Recorder>();
    Object* unit = MakeSphere("Unit", {5, 0, 0}, 0.25f, false);
    auto* unitRec = unit->AddComponent<Recorder>();
    w.Tick(0.02f);
    EXPECT_TRUE(rec->events.empty());
    unit->transform()->SetPosition({0.5f, 0, 0});
    w.Tick(0.02f);
    w.Tick(0.02f);
    w.Tick(0.02f);
    ASSERT_GE(rec->events.size(), 3u);
    EXPECT_EQ(rec->events[0], "enter:Unit");
    EXPECT_EQ(rec->events[1], "stay:Unit");  // every fixed step while touching
    unit->transform()->SetPosition({9, 0, 0});
    w.Tick(0.02f);
    EXPECT_EQ(rec->events.back(), "exit:Unit");
    EXPECT_TRUE(unitRec->events.empty());  // the body collider's side hears nothing
}

TEST(Physics, IgnoredLayersNeverTouch) {
    World w;
    Physics::IgnoreLayerCollision(3, 4, true);
    Object* sensor = MakeSphere("Sensor", {0, 0, 0}, 1.f, true, 3);
    auto* rec = sensor->AddComponent<Recorder>();
    MakeSphere("Other", {0.2f, 0, 0}, 0.5f, false, 4);
    for (int i = 0; i < 3; ++i) w.Tick(0.02f);
    EXPECT_TRUE(rec->events.empty());
    Physics::IgnoreLayerCollision(3, 4, false);
}

TEST(Physics, TopDownRayHitsHighestColliderFirstAndHonoursMaskAndTriggers) {
    World w;
    MakeSphere("Low", {1, 0, 1}, 0.5f, false, 1);
    MakeSphere("High", {1, 2, 1}, 0.5f, false, 2);
    MakeSphere("Trigger", {1, 5, 1}, 0.5f, true, 2);
    Ray down{{1.1f, 10, 1.1f}, {0, -1, 0}};
    auto all = Physics::RaycastAll(down, 100, Physics::kAllLayers, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "High");
    EXPECT_EQ(all[1].collider->name(), "Low");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit, 100, 1 << 1, false));
    EXPECT_EQ(hit.collider->name(), "Low");
    ASSERT_TRUE(Physics::Raycast(down, hit, 100, Physics::kAllLayers, true));
    EXPECT_EQ(hit.collider->name(), "Trigger");
    EXPECT_FALSE(Physics::Raycast({{3, 10, 3}, {0, -1, 0}}, hit));
    EXPECT_EQ(Physics::RaycastAll(down, 100, Physics::kAllLayers, true, 1).size(), 1u);
}

TEST(Physics, RigidbodyVelocityMovesEachFixedStep) {
    World w;
    Object* o = MakeSphere("Mover", {0, 0, 0}, 0.5f, false);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = false;
    rb->velocity = {1, 0, 2};
    for (int i = 0; i < 50; ++i) w.Tick(0.02f);  // one second of fixed steps
    EXPECT_NEAR(o->transform()->position().x, 1.f, 1e-3);
    EXPECT_NEAR(o->transform()->position().z, 2.f, 1e-3);
}

TEST(Physics, DestroyedOtherLeavesNoDanglingContact) {
    World w;
    Object* sensor = MakeSphere("Sensor", {0, 0, 0}, 1.f, true);
    auto* rec = sensor->AddComponent<Recorder>();
    Object* unit = MakeSphere("Unit", {0.1f, 0, 0}, 0.3f, false);
    w.Tick(0.02f);
    Object::Destroy(unit);
    for (int i = 0; i < 3; ++i) w.Tick(0.02f);
    EXPECT_EQ(rec->events.front(), "enter:Unit");
    for (size_t i = 1; i < rec->events.size(); ++i) EXPECT_NE(rec->events[i].rfind("enter", 0), 0u);
}
