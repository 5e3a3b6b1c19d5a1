/*
 * Builds small scenes of sphere and box colliders, steps them with Tick, and checks trigger
 * messages, ray casts, overlap queries and velocity-driven movement. Each test declares its own
 * World first, because Object::Create and the Physics calls take no world argument. Two helpers
 * place the colliders, and a recording component turns the trigger callbacks into strings, so a
 * test can compare both what was heard and in which order. Contacts are reported during Tick, so a
 * change to a position, shape, layer or flag shows up in the record after the next one. Two tables
 * run the same scene over many queries or shape changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Physics.h"
#include "engine/World.h"

using namespace engine;

namespace {
// Each callback appends one entry made of the kind and the other collider's name, such as
// "enter:Unit". The vector is never cleared here, so front() is the first message since the
// component was added and back() the latest.
struct Recorder : Component {
    std::vector<std::string> events;
    void OnTriggerEnter(Collider* o) override { events.push_back("enter:" + o->name()); }
    void OnTriggerStay(Collider* o) override { events.push_back("stay:" + o->name()); }
    void OnTriggerExit(Collider* o) override { events.push_back("exit:" + o->name()); }
};

// Radius and trigger flag are set after the collider is attached, so the physics side has to pick
// up values written to a live component. The object is returned so a test can add a Recorder or
// move it later.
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

// The radii add up to 1.25, so the unit is clear at x 5, touches at 0.5 and is clear again at 9.
// The three ticks in between give one enter and then stays, and the tick after the last move must
// end with the exit.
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

// The spheres are 0.2 apart with radii 1 and 0.5, so they overlap deeply and only the ignored
// layer pair can keep the record empty.
TEST(Physics, IgnoredLayersNeverTouch) {
    World w;
    Physics::IgnoreLayerCollision(3, 4, true);
    Object* sensor = MakeSphere("Sensor", {0, 0, 0}, 1.f, true, 3);
    auto* rec = sensor->AddComponent<Recorder>();
    MakeSphere("Other", {0.2f, 0, 0}, 0.5f, false, 4);
    for (int i = 0; i < 3; ++i) w.Tick(0.02f);
    EXPECT_TRUE(rec->events.empty());
    // The call names no world, so the pair is switched back on here rather than left to the end of
    // w; otherwise a later test using layers 3 and 4 could lose its contacts.
    Physics::IgnoreLayerCollision(3, 4, false);
}

// The ray passes about 0.14 from the shared vertical axis of the three spheres, well inside their
// radius of 0.5, so it crosses all of them. What comes back is decided by height, mask and trigger
// flag alone.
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
    // The mask holds one bit per layer: 1 << 1 admits layer 1 only, so the ray passes High on
    // layer 2 although it is nearer.
    ASSERT_TRUE(Physics::Raycast(down, hit, 100, 1 << 1, false));
    EXPECT_EQ(hit.collider->name(), "Low");
    ASSERT_TRUE(Physics::Raycast(down, hit, 100, Physics::kAllLayers, true));
    EXPECT_EQ(hit.collider->name(), "Trigger");
    EXPECT_FALSE(Physics::Raycast({{3, 10, 3}, {0, -1, 0}}, hit));
    // With triggers included three colliders qualify, so a size of 1 shows that the last argument
    // caps the result.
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
    // Stays or an exit after the destruction are accepted; only a second enter is refused. rfind
    // with position 0 returns 0 exactly when the string starts with "enter".
    for (size_t i = 1; i < rec->events.size(); ++i) EXPECT_NE(rec->events[i].rfind("enter", 0), 0u);
}

namespace {
// The size is the full extent, not half of it: {4, 1, 1} at the origin covers x -2..2.
Object* MakeBox(const std::string& name, Vector3 pos, Vector3 size, bool trigger, int layer = 0) {
    Object* o = Object::Create(name);
    o->layer = layer;
    o->transform()->SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
}

// Sorting makes the comparison independent of the order a query reports in. Duplicates are kept,
// so a collider found twice fails the test. Entries must not be null, since name() is called on
// each.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

// Each collider is a real shape: boxes have extent, a sphere's centre offset and the object's scale count.
struct OverlapCase {
    const char* what;
    bool boxQuery;
    Vector3 at;
    float r;  // radius, or half extent on x and z
    // Must be listed in alphabetical order, because it is compared with the sorted output of
    // Names.
    std::vector<std::string> expect;
};
// GoogleTest finds this overload by the parameter's type and prints the label for a case instead
// of its raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.what;
}
class PhysicsOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PhysicsOverlap, FindsCollidersOnTheirTrueShapes) {
    World w;
    MakeBox("Wide", {0, 0, 0}, {4, 1, 1}, false);                // x -2..2, z -0.5..0.5
    Object* off = MakeSphere("Offset", {0, 0, 5}, 0.5f, false);  // drawn at z 5, collides at x 3
    off->GetComponent<SphereCollider>()->center = {3, 0, 0};
    Object* parent = Object::Create("Big");
    parent->transform()->SetLocalScale({2, 1, 2});
    parent->transform()->SetPosition({-5, 0, 5});
    Object* scaled = MakeSphere("Scaled", {0, 0, 0}, 0.5f, false);  // radius 1 in the world
    // Passing false keeps the local position, so the sphere lands on its parent at (-5, 0, 5), and
    // the parent's scale of 2 turns radius 0.5 into 1.
    scaled->transform()->SetParent(parent->transform(), false);
    MakeSphere("Sensor", {6, 0, -4}, 1.f, true, 3);
    const OverlapCase& c = GetParam();
    auto found = c.boxQuery ? Physics::OverlapBox(c.at, {c.r, 0, c.r}) : Physics::OverlapSphere(c.at, c.r);
    EXPECT_EQ(Names(found), c.expect) << c.what;
}

// The near misses separate true shapes from bounding boxes. At (2.3, 0.8) the distance to the box
// corner (2, 0.5) is about 0.42, just over the query radius 0.4. The box query at (-5.95, 4.05)
// has its nearest corner at (-5.75, 4.25), about 1.06 from the centre of the scaled sphere of
// radius 1, though it does cut into the square around it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsOverlap,
    ::testing::Values(
        OverlapCase{"touches the box's end, far from its centre", false, {2.2f, 0, 0}, 0.3f, {"Wide"}},
        OverlapCase{"just misses the box's end", false, {2.4f, 0, 0}, 0.3f, {}},
        OverlapCase{"near the box's corner but outside its rounded reach", false, {2.3f, 0, 0.8f}, 0.4f, {}},
        OverlapCase{"the sphere is where its centre offset puts it", false, {3, 0, 5.6f}, 0.2f, {"Offset"}},
        OverlapCase{"not where its object stands", false, {0, 0, 5}, 0.3f, {}},
        OverlapCase{"scaled with its parent", false, {-5, 0, 5.9f}, 0.1f, {"Scaled"}},
        OverlapCase{"a box query meets a circle at its corner reach", true, {-5.95f, 0, 4.05f}, 0.2f, {}},
        OverlapCase{"a box query meets a circle side on", true, {-3.9f, 0, 5}, 0.2f, {"Scaled"}},
        OverlapCase{"a box query meets a box", true, {0, 0, 0.9f}, 0.5f, {"Wide"}},
        OverlapCase{
            "a large query finds all", false, {0, 0, 0}, 20.f, {"Offset", "Scaled", "Sensor", "Wide"}}));

TEST(Physics, OverlapHonoursMaskAndTriggers) {
    World w;
    MakeSphere("Body", {0, 0, 0}, 0.5f, false, 1);
    MakeSphere("Sensor", {0.5f, 0, 0}, 0.5f, true, 2);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.f)), (std::vector<std::string>{"Body", "Sensor"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.f, Physics::kAllLayers, false)),
              (std::vector<std::string>{"Body"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.f, 1 << 2)), (std::vector<std::string>{"Sensor"}));
    // The vector goes in with three null entries, so the call has to shrink it to what it found; a
    // leftover null would be dereferenced in Names.
    std::vector<Collider*> out{nullptr, nullptr, nullptr};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {0.2f, 0, 0.2f}, out, 1 << 1), 1u);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Body"}));
}

// Covers the two ways a moved transform reaches the queries: an explicit SyncTransforms within the
// frame, and a Tick too short for a fixed step. The last check makes sure the shape also left its
// old place.
TEST(Physics, QueriesSeeTransformsMovedBeforeThisFrame) {
    World w;
    Object* o = MakeSphere("Unit", {0, 0, 0}, 0.5f, false);
    EXPECT_EQ(Physics::OverlapSphere({4, 0, 0}, 0.1f).size(), 0u);
    o->transform()->SetPosition({4, 0, 0});
    Physics::SyncTransforms();  // moved and queried in one frame
    EXPECT_EQ(Physics::OverlapSphere({4, 0, 0}, 0.1f).size(), 1u);
    o->transform()->SetPosition({-4, 0, 0});
    w.Tick(0.001f);  // a frame without a fixed step
    EXPECT_EQ(Physics::OverlapSphere({-4, 0, 0}, 0.1f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({4, 0, 0}, 0.1f).size(), 0u);
}

// Any change of a trigger's shape reaches Box2D: sizes, offsets, scale, trigger flag and layer.
struct ChangeCase {
    const char* what;
    // Receives the trigger object after it has lived through several steps, and must bring one of
    // its shapes into contact with the unit.
    std::function<void(Object* trigger)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.what;
}
class PhysicsShapeChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PhysicsShapeChange, TriggerSeesTheNewShape) {
    World w;
    Object* trig = MakeBox("Trigger", {0, 0, 0}, {2.6f, 1, 1.4f}, true);  // z -0.7..0.7
    trig->AddComponent<SphereCollider>()->radius = 0.1f;                  // a second, small shape
    trig->GetComponent<SphereCollider>()->isTrigger = true;
    auto* rec = trig->AddComponent<Recorder>();
    MakeSphere("Unit", {0, 0, 1.0f}, 0.1f, false);  // z 0.9..1.1: outside
    // These steps let the shapes exist in the simulation before the change, so the case tests an
    // update and not a first creation. The gap to the unit is 0.2 (0.7 to 0.9).
    for (int i = 0; i < 3; ++i) w.Tick(0.02f);
    ASSERT_TRUE(rec->events.empty());
    GetParam().change(trig);
    w.Tick(0.02f);
    ASSERT_FALSE(rec->events.empty()) << GetParam().what;
    EXPECT_EQ(rec->events.front(), "enter:Unit") << GetParam().what;
}

// Every case must reach past z 0.9. Resized, the box ends at 1.05; moved, at 1.2; scaled, at 0.7 *
// 1.5 = 1.05. The grown sphere ends at 1, and the moved one sits right on the unit.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsShapeChange,
    ::testing::Values(
        // Same weighted sum of sides as before (2.6·7 + 1.4·13 = 1.3·7 + 2.1·13): still a new shape.
        ChangeCase{"box resized",
                   [](Object* t) {
                       t->GetComponent<BoxCollider>()->size = {1.3f, 1, 2.1f};
                   }},
        ChangeCase{"box centre moved",
                   [](Object* t) {
                       t->GetComponent<BoxCollider>()->center = {0, 0, 0.5f};
                   }},
        ChangeCase{"sphere grown", [](Object* t) { t->GetComponent<SphereCollider>()->radius = 1.f; }},
        ChangeCase{"sphere centre moved",
                   [](Object* t) {
                       t->GetComponent<SphereCollider>()->center = {0, 0, 1};
                   }},
        ChangeCase{"object scaled",
                   [](Object* t) {
                       t->transform()->SetLocalScale({1, 1, 1.5f});
                   }},
        ChangeCase{"becomes a trigger", [](Object* t) {
                       auto* b = t->GetComponent<BoxCollider>();
                       // The flag goes off and on again before the next Tick, so by then the box
                       // differs only in size, now reaching z 1.5. With the sphere's flag off, the
                       // enter can only come from the box.
                       b->isTrigger = false;
                       b->size = {2.6f, 1, 3};
                       t->GetComponent<SphereCollider>()->isTrigger = false;
                       b->isTrigger = true;
                   }}));

// Nothing moves in this test. The unit stays inside the sensor throughout, so the exit and the
// second enter come from its layer alone: 7 is ignored by layer 6, 0 is not.
TEST(Physics, LayerChangeEndsAndStartsContacts) {
    World w;
    Physics::IgnoreLayerCollision(6, 7, true);
    Object* sensor = MakeSphere("Sensor", {0, 0, 0}, 1.f, true, 6);
    auto* rec = sensor->AddComponent<Recorder>();
    Object* unit = MakeSphere("Unit", {0.2f, 0, 0}, 0.3f, false, 0);
    w.Tick(0.02f);
    ASSERT_EQ(rec->events, (std::vector<std::string>{"enter:Unit"}));
    unit->layer = 7;
    w.Tick(0.02f);
    EXPECT_EQ(rec->events.back(), "exit:Unit");
    unit->layer = 0;
    w.Tick(0.02f);
    EXPECT_EQ(rec->events.back(), "enter:Unit");
    Physics::IgnoreLayerCollision(6, 7, false);
}

TEST(Physics, StandingPairsStayEveryStepAndMovingOnesExit) {
    World w;
    std::vector<Recorder*> recs;
    // Sensors of radius 1 stand 3 apart, and each unit reaches at most 0.7 from its own sensor's
    // centre, so each sensor touches exactly one unit. The numbered names let Find pick a single
    // unit later.
    for (int i = 0; i < 20; ++i) {
        Object* s = MakeSphere("Sensor", {static_cast<float>(i) * 3, 0, 0}, 1.f, true);
        recs.push_back(s->AddComponent<Recorder>());
        MakeSphere("Unit" + std::to_string(i), {static_cast<float>(i) * 3 + 0.5f, 0, 0}, 0.2f, false);
    }
    Object* walker = MakeSphere("Walker", {-10, 0, 0}, 0.2f, false);
    // Two seconds standing: long enough for Box2D to put every standing body to sleep.
    for (int i = 0; i < 100; ++i) w.Tick(0.02f);
    for (auto* r : recs) {
        // One message per step: an enter and 99 stays. A pair dropped when its bodies fall asleep
        // would leave fewer.
        ASSERT_EQ(r->events.size(), 100u);
        // substr(6) cuts off "enter:", so the last stay must name the same unit as the first
        // enter.
        EXPECT_EQ(r->events.back(), "stay:" + std::string(r->events.front().substr(6)));
    }
    // The walker reaches a sleeping sensor; a sleeping unit is carried away.
    walker->transform()->SetPosition({30, 0, 0.5f});
    // Sensor 4 stands at x 12, so z 5 takes its unit far out of reach. The walker was put at x 30,
    // where sensor 10 stands.
    w.Find("Unit4")->transform()->SetPosition({12, 0, 5});
    w.Tick(0.02f);
    EXPECT_EQ(std::vector<std::string>(recs[10]->events.end() - 2, recs[10]->events.end()),
              (std::vector<std::string>{"enter:Walker", "stay:Unit10"}));  // enters first
    EXPECT_EQ(recs[4]->events.back(), "exit:Unit4");
    const size_t before = recs[4]->events.size();
    w.Tick(0.02f);
    EXPECT_EQ(recs[4]->events.size(), before);  // nothing touches it any more
}

TEST(Physics, HandlerSwitchingCollidersOffStopsTheirMessages) {
    World w;
    struct Killer : Component {
        int calls = 0;
        void OnTriggerEnter(Collider* o) override {
            ++calls;
            o->gameObject()->SetActive(false);
        }
        // Stays are counted too, so a total of 3 proves one enter for each unit and no message
        // after it was switched off.
        void OnTriggerStay(Collider* o) override { ++calls; }
    };
    Object* sensor = MakeSphere("Sensor", {0, 0, 0}, 2.f, true);
    auto* k = sensor->AddComponent<Killer>();
    // The order of AddComponent matters: Killer hears each enter first and deactivates the unit,
    // and the same message must then not reach this recorder.
    auto* rec = sensor->AddComponent<Recorder>();  // after the killer: hears nothing of the dead
    for (int i = 0; i < 3; ++i) MakeSphere("Unit", {0.1f * static_cast<float>(i), 0, 0}, 0.2f, false);
    for (int i = 0; i < 3; ++i) w.Tick(0.02f);
    EXPECT_EQ(k->calls, 3);
    EXPECT_TRUE(rec->events.empty());
    // The sensor switching itself off mid-delivery.
    struct SelfOff : Component {
        int calls = 0;
        void OnTriggerEnter(Collider*) override {
            ++calls;
            gameObject()->SetActive(false);
        }
    };
    Object* s2 = MakeSphere("Sensor2", {10, 0, 0}, 2.f, true);
    auto* off = s2->AddComponent<SelfOff>();
    for (int i = 0; i < 3; ++i) MakeSphere("Other", {10.1f * static_cast<float>(i), 0, 0}, 0.2f, false);
    w.Tick(0.02f);
    EXPECT_EQ(off->calls, 1);
}

// The spheres overlap all the time and only B's flag changes. Each trigger side hears its own
// messages, so B's side can end and begin again while A's contact goes on.
TEST(Physics, TriggerFlagChangeWhileTouchingAddsOrDropsThatSide) {
    World w;
    Object* a = MakeSphere("A", {0, 0, 0}, 1.f, true);
    Object* b = MakeSphere("B", {0.5f, 0, 0}, 1.f, true);
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();
    w.Tick(0.02f);
    EXPECT_EQ(ra->events, (std::vector<std::string>{"enter:B"}));
    EXPECT_EQ(rb->events, (std::vector<std::string>{"enter:A"}));
    b->GetComponent<SphereCollider>()->isTrigger = false;  // B is a body now: only A senses
    w.Tick(0.02f);
    EXPECT_EQ(ra->events.back(), "stay:B");
    EXPECT_EQ(rb->events.back(), "exit:A");
    b->GetComponent<SphereCollider>()->isTrigger = true;
    w.Tick(0.02f);
    EXPECT_EQ(ra->events.back(), "stay:B");
    EXPECT_EQ(rb->events.back(), "enter:A");
    // One enter and two stays: had the flag change rebuilt the contact, A would have heard an
    // extra exit and enter.
    EXPECT_EQ(ra->events.size(), 3u);
}
