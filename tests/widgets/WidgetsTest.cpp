/*
 * Exercises the widgets as real components in a live world. Most tests build a small tree under
 * one UI root, then feed pointer samples to the UI camera or ask the root for its raycast and draw
 * list, and compare the outcome with positions worked out on a 720 x 1280 screen. Screen y runs
 * down while UI y runs up, so signs flip between the two. Animation advances by stepping a tween
 * by hand or by ticking the world in frames of 1/60 s. Tests that draw text start the renderer if
 * it is not already running and leave it running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScrollView.h"
#include "widgets/Tween.h"
#include "widgets/UIRoot.h"

using namespace widgets;
using engine::Object;
using engine::Vector2;
using engine::Vector3;

namespace {

// Records the events an object receives.
struct Recorder : engine::Component, PointerHandler {
    // Events are kept as plain words in arrival order, so one vector comparison checks both which
    // events came and their sequence. Drag distances are not kept.
    std::vector<std::string> events;
    void OnHover(bool o) override { events.push_back(o ? "hover" : "unhover"); }
    void OnPress(bool p) override { events.push_back(p ? "press" : "release"); }
    void OnClick() override { events.push_back("click"); }
    void OnDragStart() override { events.push_back("dragstart"); }
    void OnDrag(Vector2) override { events.push_back("drag"); }
    void OnDragEnd() override { events.push_back("dragend"); }
};

// The world is a member and so exists before SetUp creates the first object. The root object is
// named UI and carries both the root and the camera, which is why paths reported by the tap test
// begin with "UI/".
struct UIFixture : ::testing::Test {
    engine::World world;
    Object* root = nullptr;
    UIRoot* ui = nullptr;
    UICamera* cam = nullptr;
    void SetUp() override {
        engine::Time::Reset();
        root = Object::Create("UI");
        ui = root->AddComponent<UIRoot>();
        cam = root->AddComponent<UICamera>();
    }
    // A touch area of w x h centred at screen point (sx, sy).
    Object* Area(const std::string& name, engine::Transform* parent, float sx, float sy, float w, float h, int depth = 0) {
        Object* o = Object::Create(name, parent ? parent : root->transform());
        // The position is set in world space after parenting, so the area ends up at the given
        // screen point wherever its parent stands.
        o->transform()->SetPosition(ScreenToUI({sx, sy}));
        auto* r = o->AddComponent<ColorRect>();
        // The size is given to the rectangle alone; the collider added below is passed none.
        r->SetSize(w, h);
        r->depth = depth;
        o->AddComponent<BoxCollider>();
        return o;
    }
    Object* PanelObj(const std::string& name, int depth) {
        Object* o = Object::Create(name, root->transform());
        o->AddComponent<Panel>()->depth = depth;
        return o;
    }
    // Three flags follow the point: the first is set on the sample that begins a touch, the second
    // while it is held, the third on the sample that ends it.
    void Down(Vector2 p) { cam->Process({p, true, true, false}); }
    void Move(Vector2 p) { cam->Process({p, false, true, false}); }
    void Up(Vector2 p) { cam->Process({p, false, false, true}); }
    // A player's tap where the driver would put it; false when it cannot land on the object.
    bool Tap(Object* o, std::string* why = nullptr) {
        Vector2 at;
        // A refused tap returns before any pointer sample is sent, so the object and its
        // neighbours see no events from it.
        if (!UICamera::TapPoint(o, at, why)) return false;
        Down(at);
        Up(at);
        return true;
    }
};

}  // namespace

TEST_F(UIFixture, RaycastFindsTheTopmostAreaByPanelDepthThenWidgetDepth) {
    Object* low = PanelObj("Low", 0);
    Object* high = PanelObj("High", 5);
    Object* a = Area("A", low->transform(), 360, 640, 200, 200, 100);  // high widget depth, low panel
    Object* b = Area("B", high->transform(), 360, 640, 100, 100, 0);
    Object* c = Area("C", high->transform(), 360, 640, 100, 100, 3);
    // C wins although A has widget depth 100: panel depth 5 beats 0 first, and widget depth 3 then
    // beats 0 inside the same panel.
    EXPECT_EQ(ui->Raycast({360, 640}), c);
    c->SetActive(false);
    EXPECT_EQ(ui->Raycast({360, 640}), b);
    // B is 100 wide around x 360 and ends at 410; A is 200 wide and ends at 460. So 450 hits A,
    // and 600 below hits neither.
    EXPECT_EQ(ui->Raycast({450, 640}), a);  // outside B, inside A
    EXPECT_EQ(ui->Raycast({600, 640}), nullptr);
    // A fully transparent panel still takes touches: an invisible blocker blocks.
    high->GetComponent<Panel>()->alpha = 0;
    EXPECT_EQ(ui->Raycast({360, 640}), b);
    // The same holds for the widget's own alpha: being invisible does not take it out of the
    // raycast.
    b->GetComponent<ColorRect>()->color.a = 0;
    EXPECT_EQ(ui->Raycast({360, 640}), b);
}

TEST_F(UIFixture, ClippedPartsOfAPanelTakeNoTouches) {
    Object* view = PanelObj("View", 1);
    view->transform()->SetPosition(ScreenToUI({360, 640}));
    auto* p = view->GetComponent<Panel>();
    p->clipping = true;
    p->clipSize = {100, 100};
    // The item spans x 160..560, but the panel's clip leaves 310..410 of it open to touches.
    Object* item = Area("Item", view->transform(), 360, 640, 400, 40);
    EXPECT_EQ(ui->Raycast({360, 640}), item);
    EXPECT_EQ(ui->Raycast({500, 640}), nullptr);  // on the item, outside the clip
}

TEST_F(UIFixture, PressReleaseClickAndDragReachThePressedObject) {
    Object* a = Area("A", nullptr, 200, 200, 100, 100);
    Object* b = Area("B", nullptr, 500, 200, 100, 100);
    auto* ra = a->AddComponent<Recorder>();
    auto* rb = b->AddComponent<Recorder>();

    Down({200, 200});
    Up({200, 200});
    // The first touch also brings the hover, which arrives before the press.
    EXPECT_EQ(ra->events, (std::vector<std::string>{"hover", "press", "release", "click"}));

    // Hover stays on A after the finger lifts, so the next touch on it starts with "press" and
    // gives no second "hover".
    ra->events.clear();
    Down({200, 200});
    Move({200, 220});
    Move({200, 240});
    Up({200, 240});
    // The first move yields both the start and a drag. Once a drag has begun the release is
    // followed by "dragend" in place of "click".
    EXPECT_EQ(ra->events,
              (std::vector<std::string>{"press", "dragstart", "drag", "drag", "release", "dragend"}));

    // Released over another object: the press object gets the drag and the release, nobody clicks.
    ra->events.clear();
    Down({200, 200});
    // No move is sent in between: the release sample itself carries the jump of 300 pixels, and
    // that is enough to start a drag. Hover then passes from A to B.
    Up({500, 200});
    EXPECT_EQ(ra->events,
              (std::vector<std::string>{"press", "dragstart", "drag", "release", "dragend", "unhover"}));
    EXPECT_EQ(rb->events, (std::vector<std::string>{"hover"}));
}

TEST_F(UIFixture, ADriverTapLandsOnTheVisibleCentreOrNamesWhatCoversIt) {
    Object* view = PanelObj("View", 1);
    view->transform()->SetPosition(ScreenToUI({360, 640}));
    auto* clip = view->GetComponent<Panel>();
    clip->clipping = true;
    // The clip covers 260..460 on both axes. Half spans x 410..510, so 410..460 is visible and its
    // centre is 435. Gone starts at x 580, beyond the clip.
    clip->clipSize = {200, 200};
    Object* item = Area("Item", view->transform(), 360, 640, 100, 100);
    Object* half = Area("Half", view->transform(), 460, 640, 100, 40);  // right half clipped away
    Object* gone = Area("Gone", view->transform(), 600, 640, 40, 40);  // wholly outside the clip
    Object* cover = PanelObj("Cover", 5);
    Object* blocker = Area("Blocker", cover->transform(), 360, 640, 50, 50);
    blocker->GetComponent<ColorRect>()->color.a = 0;  // invisible, still on top

    // One row per target: whether the tap lands, where, and the reason given when it does not.
    struct Case {
        Object* target;
        bool lands;
        Vector2 at;
        std::string why;
    };
    const Case cases[] = {
        {item, false, {}, "is covered by UI/Cover/Blocker"},
        {half, true, {435, 640}, ""},
        {gone, false, {}, "is out of view"},
    };
    for (const Case& c : cases) {
        Vector2 at;
        std::string why;
        EXPECT_EQ(UICamera::TapPoint(c.target, at, &why), c.lands) << c.target->name;
        EXPECT_EQ(why, c.why) << c.target->name;
        // The point is compared just for taps that land; for the others the table holds a
        // placeholder.
        if (c.lands) {
            EXPECT_EQ(at, c.at) << c.target->name;
        }
    }
    blocker->SetActive(false);
    std::string why;
    EXPECT_TRUE(Tap(item, &why)) << why;
    // The item itself is still active here. Hiding its parent is enough to make it count as not
    // shown.
    view->SetActive(false);
    EXPECT_FALSE(Tap(item, &why));
    EXPECT_EQ(why, "is not shown");
}

TEST_F(UIFixture, DisabledButtonIgnoresTouchesAndShowsTheDisabledLook) {
    Object* below = Area("Below", nullptr, 360, 640, 300, 300, 0);
    // Both areas sit directly under the root and overlap, so the button's depth of 1 puts it in
    // front while it takes touches.
    Object* o = Area("Btn", nullptr, 360, 640, 100, 100, 1);
    auto* btn = o->AddComponent<Button>();
    int clicks = 0;
    btn->onClick.Add([&] { ++clicks; });
    auto* belowRec = below->AddComponent<Recorder>();

    btn->SetEnabledState(false);
    EXPECT_EQ(btn->state(), Button::State::Disabled);
    EXPECT_EQ(o->GetComponent<ColorRect>()->color, btn->disabledColor);
    Down({360, 640});
    Up({360, 640});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowRec->events.back(), "click");  // the touch went through to what is below
    std::string why;
    // The driver's tap is refused with a reason and sends nothing, unlike the raw Down and Up
    // above, which passed through to the area below.
    EXPECT_FALSE(Tap(o, &why));
    EXPECT_EQ(why, "does not take touches now");
    EXPECT_EQ(clicks, 0);

    btn->SetEnabledState(true);
    EXPECT_EQ(btn->state(), Button::State::Normal);
    Down({360, 640});
    Up({360, 640});
    EXPECT_EQ(clicks, 1);
    // With the button enabled, the driver's tap goes the same way as the raw touch and adds one
    // more click.
    EXPECT_TRUE(Tap(o));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIFixture, TogglesInAGroupKeepOneOn) {
    std::vector<Toggle*> ts;
    for (int i = 0; i < 3; ++i) {
        // The centres are at x 100, 250 and 400 with a width of 100, so the toggles do not overlap
        // and a tap reaches the one meant.
        auto* t = Area("T" + std::to_string(i), nullptr, 100 + 150.f * i, 300, 100, 100)->AddComponent<Toggle>();
        t->group = 7;
        ts.push_back(t);
    }
    std::vector<std::pair<int, bool>> changes;
    // The index is captured by value because the loop variable is gone by the time the callbacks
    // run; the shared list records the order across all three toggles.
    for (int i = 0; i < 3; ++i) ts[i]->onChange.Add([&changes, i](bool v) { changes.push_back({i, v}); });
    ts[0]->Set(true);
    ASSERT_TRUE(Tap(ts[2]->gameObject()));
    EXPECT_FALSE(ts[0]->value());
    EXPECT_TRUE(ts[2]->value());
    // The toggle that was on reports false before the tapped one reports true, so a listener sees
    // the old choice leave first.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
    // A toggle outside a group flips.
    auto* solo = Area("Solo", nullptr, 600, 900, 50, 50)->AddComponent<Toggle>();
    // Two taps turn it on and off again; with no group nothing holds it on.
    ASSERT_TRUE(Tap(solo->gameObject()));
    ASSERT_TRUE(Tap(solo->gameObject()));
    EXPECT_FALSE(solo->value());
}

TEST_F(UIFixture, PanelsMultiplyAlphaAndIntersectClips) {
    Object* outer = PanelObj("Outer", 0);
    outer->transform()->SetPosition(ScreenToUI({360, 640}));
    auto* po = outer->GetComponent<Panel>();
    po->alpha = 0.5f;
    po->clipping = true;
    po->clipSize = {200, 200};
    Object* inner = Object::Create("Inner", outer->transform());
    inner->transform()->SetPosition(ScreenToUI({460, 640}));
    auto* pi = inner->AddComponent<Panel>();
    pi->alpha = 0.5f;
    pi->clipping = true;
    pi->clipSize = {200, 200};
    auto* w = Object::Create("W", inner->transform())->AddComponent<ColorRect>();
    w->color.a = 0.8f;
    // 0.5 from the outer panel times 0.5 from the inner one times the widget's own 0.8 gives 0.2.
    EXPECT_FLOAT_EQ(w->FinalAlpha(), 0.2f);
    // Outer covers x 260..460 and inner 360..560, both with y 540..740. They share x 360..460,
    // which gives a rectangle at 360, 540 that is 100 wide and 200 high.
    EXPECT_EQ(pi->FinalClip(), (ScreenRect{360, 540, 100, 200}));
    auto list = ui->CollectDrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].clip, (ScreenRect{360, 540, 100, 200}));
    // Zero alpha on an ancestor panel drops the widget from the draw list, whereas the raycast
    // still finds areas under such a panel.
    po->alpha = 0;
    EXPECT_TRUE(ui->CollectDrawList().empty());
}

TEST_F(UIFixture, DrawOrderFollowsPanelDepthThenWidgetDepth) {
    Object* top = PanelObj("Top", 10);
    Object* bottom = PanelObj("Bottom", -1);
    auto* a = Object::Create("A", top->transform())->AddComponent<ColorRect>();
    auto* b = Object::Create("B", bottom->transform())->AddComponent<ColorRect>();
    auto* c = Object::Create("C", bottom->transform())->AddComponent<ColorRect>();
    b->depth = 5;
    c->depth = 2;
    auto list = ui->CollectDrawList();
    // The list runs from back to front. B has the highest widget depth of the three but is drawn
    // before A, since its panel depth of -1 is compared first.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].widget, c);
    EXPECT_EQ(list[1].widget, b);
    EXPECT_EQ(list[2].widget, a);
}

TEST_F(UIFixture, ScrollViewMovesAlongItsAxisAndSpringsBackIntoBounds) {
    Object* view = PanelObj("View", 1);
    auto* panel = view->GetComponent<Panel>();
    panel->clipping = true;
    panel->clipSize = {400, 300};
    auto* sv = view->AddComponent<ScrollView>();
    Object* content = Object::Create("Content", view->transform());
    sv->content = content->transform();
    for (int i = 0; i < 10; ++i) {
        auto* r = Object::Create("Row" + std::to_string(i), content->transform())->AddComponent<ColorRect>();
        r->SetSize(400, 100);
        // The clip is 300 high, so its top edge is at y 150. Row 0 is centred at 100 and is 100
        // high, which puts its top at 150 as well. Ten rows make 1000, well over the visible
        // height.
        r->transform()->SetLocalPosition({0, 100.f - 100.f * i, 0});  // top row flush with the top edge
    }
    world.Tick(1 / 60.f);
    sv->Press(true);
    // An upward move on screen is negative in y but raises the content, so -80 becomes +80. The
    // sideways 50 is dropped because the view scrolls vertically.
    sv->Drag({50, -80});  // up and sideways on screen
    EXPECT_FLOAT_EQ(content->transform()->localPosition().x, 0);
    EXPECT_FLOAT_EQ(content->transform()->localPosition().y, 80);
    sv->Drag({0, 200});  // pulled down past the top: elastic
    // Only the sign is checked. The full 200 would put the content at -120, but past the edge the
    // pull is elastic and the exact figure depends on the resistance.
    EXPECT_LT(content->transform()->localPosition().y, 0);
    sv->Press(false);
    // 120 frames are two seconds, which is time for the spring to settle; the check below allows
    // half a unit of rest.
    for (int i = 0; i < 120; ++i) world.Tick(1 / 60.f);
    EXPECT_NEAR(content->transform()->localPosition().y, 0, 0.5f);
}

// The rows of a long list are laid out every frame but get pixels only once they scroll into view.
TEST_F(UIFixture, ListRowsOutsideTheViewAreRasterisedWhenTheyScrollIn) {
    // The fixture does not start the renderer, and another test in the same process may have, so
    // it is initialised here just when needed.
    ASSERT_TRUE(engine::Render::IsInitialised() || engine::Render::Init(nullptr, 720, 1280));
    Object* view = PanelObj("View", 1);
    view->transform()->SetPosition(ScreenToUI({360, 640}));
    auto* panel = view->GetComponent<Panel>();
    panel->clipping = true;
    panel->clipSize = {400, 300};  // screen rows 490..790
    Object* content = Object::Create("Content", view->transform());
    std::vector<Label*> rows;
    for (int i = 0; i < 10; ++i) {
        auto* l = Object::Create("Row" + std::to_string(i), content->transform())->AddComponent<Label>();
        l->SetSize(400, 100);
        l->transform()->SetLocalPosition({0, 100.f - 100.f * i, 0});
        // The texts differ from row to row, so no two rows could be counted as one because they
        // read the same.
        l->SetText("List row " + std::to_string(i) + " of the scroll test");
        rows.push_back(l);
    }
    for (int i = 0; i < 660; ++i) engine::Text::EndFrame();  // blocks earlier runs left are dropped
    engine::Canvas& canvas = engine::Render::ScreenCanvas();
    // Counts are taken relative to this value, since other text may still be resident.
    const size_t before = engine::Text::ResidentCount();
    ui->DrawAll(canvas);
    // The visible height of 300 holds exactly three rows of 100. Measuring is separate from
    // rasterising, so the other seven still report a printed size.
    EXPECT_EQ(engine::Text::ResidentCount(), before + 3);  // rows 0..2 show
    for (Label* l : rows) EXPECT_GT(l->printedSize().x, 0) << "every row is still measured";
    // Row i now sits at 600 - 100 * i, so rows 5, 6 and 7 are at 100, 0 and -100, where rows 0 to
    // 2 were. Those first three keep their blocks, hence six in the end.
    content->transform()->SetLocalPosition({0, 500, 0});  // rows 5..7 scroll in
    ui->DrawAll(canvas);
    EXPECT_EQ(engine::Text::ResidentCount(), before + 6);
}

TEST_F(UIFixture, DragHandleForwardsPressAndDragToItsScrollView) {
    Object* view = PanelObj("View", 1);
    view->GetComponent<Panel>()->clipping = true;
    auto* sv = view->AddComponent<ScrollView>();
    sv->movement = ScrollView::Movement::Horizontal;
    // Without bounds the content follows the finger one to one, so the exact distance can be
    // checked below.
    sv->restrictWithinPanel = false;
    Object* content = Object::Create("Content", view->transform());
    sv->content = content->transform();
    // The item is a child of the content and moves with it during the drag; the touch goes to the
    // item, not to the view.
    Object* item = Area("Item", content->transform(), 360, 640, 100, 100);
    item->AddComponent<DragScrollView>();
    world.Tick(1 / 60.f);
    Down({360, 640});
    Move({300, 650});
    Move({250, 650});
    EXPECT_TRUE(sv->isDragging());
    // The moves are 360 to 300 and 300 to 250, so -60 and -50 add up to -110. The 10 pixels of
    // vertical movement are ignored.
    EXPECT_FLOAT_EQ(content->transform()->localPosition().x, -110);
    EXPECT_FLOAT_EQ(content->transform()->localPosition().y, 0);
    Up({250, 650});
    EXPECT_FALSE(sv->isDragging());
}

TEST_F(UIFixture, GridOrdersByNameAndSkipsHiddenChildren) {
    Object* g = Object::Create("Grid", root->transform());
    auto* grid = g->AddComponent<Grid>();
    grid->sorting = Grid::Sorting::Alphabetic;
    grid->arrangement = Grid::Arrangement::Horizontal;
    grid->maxPerLine = 2;
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    // The names are created out of order, and "Hidden" sorts before "Row_". If the grid counted
    // it, it would take the first cell and push each row along by one.
    for (const char* n : {"Row_03", "Row_00", "Hidden", "Row_02", "Row_01"}) Object::Create(n, g->transform());
    g->transform()->Find("Hidden")->gameObject()->SetActive(false);
    grid->Reposition();
    std::vector<std::string> order;
    // The children are read in their stored order, so this checks that sorting reorders the
    // children themselves and not just their positions.
    for (auto* t : g->transform()->children())
        if (t->gameObject()->activeSelf()) order.push_back(t->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Row_00", "Row_01", "Row_02", "Row_03"}));
    auto pos = [&](const char* n) { return g->transform()->Find(n)->localPosition(); };
    EXPECT_EQ(pos("Row_00"), (Vector3{0, 0, 0}));
    EXPECT_EQ(pos("Row_01"), (Vector3{100, 0, 0}));
    // With two per line, the third visible child starts a new line: x returns to 0 and y drops by
    // one cell height of 50.
    EXPECT_EQ(pos("Row_02"), (Vector3{0, -50, 0}));
    EXPECT_EQ(pos("Row_03"), (Vector3{100, -50, 0}));
}

TEST_F(UIFixture, AnchorSticksToScreenCornersAndWidgets) {
    auto* a = Object::Create("A", root->transform())->AddComponent<Anchor>();
    a->side = Anchor::Side::TopRight;
    a->pixelOffset = {-20, -30};
    a->Apply();
    // The top right corner is at screen (720, 0). The offset is in UI units with y up, so -20
    // moves left to 700 and -30 moves down to 30.
    EXPECT_EQ(UIToScreen(a->transform()->position()), (Vector2{700, 30}));
    auto* box = Object::Create("Box", root->transform())->AddComponent<ColorRect>();
    box->SetSize(200, 100);
    box->transform()->SetPosition(ScreenToUI({360, 640}));
    // With a container set, the side refers to that widget's rectangle. The box spans x 260..460
    // and y 590..690 on screen, so its bottom left is (260, 690).
    a->container = box;
    a->side = Anchor::Side::BottomLeft;
    a->pixelOffset = {};
    a->Apply();
    EXPECT_EQ(UIToScreen(a->transform()->position()), (Vector2{260, 690}));
}

TEST(Tween, OnceFinishesOnceAndPingPongAndLoopWrap) {
    engine::World w;
    engine::Time::Reset();
    auto* tw = Object::Create("T")->AddComponent<TweenPosition>();
    tw->from = {0, 0, 0};
    tw->to = {100, 0, 0};
    tw->duration = 1;
    int finished = 0;
    tw->onFinished.Add([&] { ++finished; });
    tw->ResetToBeginning();
    tw->PlayForward();
    tw->Step(0.5f);
    EXPECT_FLOAT_EQ(tw->transform()->localPosition().x, 50);
    // The total of 1.1 s passes the duration, so the value is held at the end, the callback fires
    // once and the tween disables itself.
    tw->Step(0.6f);
    EXPECT_FLOAT_EQ(tw->transform()->localPosition().x, 100);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->enabled());
    // Restarting from the beginning plays it again.
    tw->ResetToBeginning();
    // Resetting applies the start value at once, without waiting for a step.
    EXPECT_FLOAT_EQ(tw->transform()->localPosition().x, 0);
    tw->PlayForward();
    // A step that lands exactly on the duration counts as finished.
    tw->Step(1.f);
    EXPECT_EQ(finished, 2);

    tw->style = Tweener::Style::PingPong;
    tw->ResetToBeginning();
    tw->PlayForward();
    tw->Step(1.25f);
    // 1.25 durations are one full run forward and a quarter of the way back, so x is 75 and the
    // direction is now backward.
    EXPECT_FLOAT_EQ(tw->transform()->localPosition().x, 75);
    EXPECT_FALSE(tw->playingForward());
    tw->style = Tweener::Style::Loop;
    // The ping-pong run left the tween playing backward, so forward is set before the reset in
    // this case.
    tw->PlayForward();
    tw->ResetToBeginning();
    tw->Step(1.25f);
    // Looping keeps the remainder of 1.25, which is 0.25, and starts again from the beginning,
    // giving 25.
    EXPECT_FLOAT_EQ(tw->transform()->localPosition().x, 25);
    EXPECT_EQ(finished, 2);  // repeating styles never finish
    EXPECT_TRUE(tw->enabled());
}

TEST(Tween, RealTimeTweensRunWhileGameTimeIsStopped) {
    engine::World w;
    engine::Time::Reset();
    auto* real = Object::Create("Real")->AddComponent<TweenScale>();
    auto* game = Object::Create("Game")->AddComponent<TweenScale>();
    for (auto* t : {real, game}) {
        t->from = {0, 0, 0};
        t->to = {1, 1, 1};
        t->duration = 1;
        t->ResetToBeginning();
        t->PlayForward();
    }
    real->ignoreTimeScale = true;
    game->ignoreTimeScale = false;
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) w.Tick(1 / 60.f);
    // The time scale is set through a global call, so it is put back before the checks and does
    // not stay at zero for later tests.
    engine::Time::SetTimeScale(1);
    // 30 frames of 1/60 s are half of the one-second duration. The tolerance of 0.02 is slightly
    // more than one frame.
    EXPECT_NEAR(real->transform()->localScale().x, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(game->transform()->localScale().x, 0);
}

TEST(Tween, AlphaDrivesThePanelOrElseTheWidget) {
    engine::World w;
    Object* p = Object::Create("P");
    auto* panel = p->AddComponent<Panel>();
    auto* ta = p->AddComponent<TweenAlpha>();
    ta->from = 1;
    ta->to = 0;
    // Sampling sets the value directly, with no clock involved: a quarter of the way from 1 to 0
    // is 0.75.
    ta->Sample(0.25f, false);
    EXPECT_FLOAT_EQ(panel->alpha, 0.75f);
    Object* q = Object::Create("Q");
    auto* r = q->AddComponent<ColorRect>();
    auto* tb = q->AddComponent<TweenAlpha>();
    tb->from = 0;
    tb->to = 1;
    // This object has no panel, so the same kind of tween writes to the widget's colour alpha.
    tb->Sample(1, true);
    EXPECT_FLOAT_EQ(r->color.a, 1);
}

TEST(ColorCodes, SplitsIntoColouredRuns) {
    using engine::Color;
    // The codes carry red, green and blue but no alpha, so each expected colour keeps the base
    // alpha of 0.5.
    const Color base{1, 1, 1, 0.5f};
    const Color black{0, 0, 0, 0.5f};
    const Color blue{0x32 / 255.f, 0x4f / 255.f, 0xd9 / 255.f, 0.5f};
    struct Case {
        std::string in;
        std::vector<ColoredRun> out;
    };
    // Colours nest like a stack: in the third case the first pop returns to black, the colour
    // before blue, and the second to the base. A code with no text after it gives no run at all.
    const std::vector<Case> cases{
        {"plain", {{"plain", base}}},
        {"[000000]12 ->[-] [324fd9]13[-]\n", {{"12 ->", black}, {" ", base}, {"13", blue}, {"\n", base}}},
        {"a[000000]b[324fd9]c[-]d[-]e", {{"a", base}, {"b", black}, {"c", blue}, {"d", black}, {"e", base}}},
        {"[-][-]x", {{"x", base}}},                        // unbalanced pops stay at the base colour
        {"[12345]x [gggggg] [b]", {{"[12345]x [gggggg] [b]", base}}},  // not colour codes
        {"[FFffFF]", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColorCodes(c.in, base), c.out) << c.in;
    // Stripping removes the codes and leaves the braces, so a format string can still be filled in
    // afterwards.
    EXPECT_EQ(StripColorCodes("[000000]{0}% ->[-] [324fd9]{1}%[-]"), "{0}% -> {1}%");
}

TEST(PathSuffix, MatchesWholeNamesOnly) {
    engine::World w;
    Object* a = Object::Create("HUD");
    Object* b = Object::Create("BottomButton_1", a->transform());
    // This sibling contains the searched name as a prefix, so a loose comparison could pick the
    // wrong object.
    Object::Create("BottomButton_11", a->transform());
    EXPECT_EQ(FindByPathSuffix("BottomButton_1"), b);
    EXPECT_EQ(FindByPathSuffix("HUD/BottomButton_1"), b);
    // The path does end in these letters, but they begin in the middle of a name, so nothing
    // matches.
    EXPECT_EQ(FindByPathSuffix("tomButton_1"), nullptr);
}

// Text layout through the real renderer (headless software target).
TEST(LabelLayout, ShrinksToFitItsBoxAndResizesFreely) {
    ASSERT_TRUE(engine::Render::IsInitialised() || engine::Render::Init(nullptr, 720, 1280));
    engine::World w;
    auto* fit = Object::Create("Fit")->AddComponent<Label>();
    fit->SetSize(120, 40);
    fit->fontSize = 40;
    // On a single line the caption cannot wrap, so shrinking the font is what makes it fit the
    // width of 120.
    fit->multiLine = false;
    fit->SetText("A rather long caption");
    auto* free = Object::Create("Free")->AddComponent<Label>();
    free->overflow = Label::Overflow::ResizeFreely;
    free->fontSize = 30;
    free->SetText("[ff0000]Tip[-] text");
    engine::Canvas& c = engine::Render::ScreenCanvas();
    // The printed sizes are read after drawing, with the labels drawn directly and no UI root or
    // tick involved.
    fit->Draw(c, fit->ScreenRectangle(), 1);
    free->Draw(c, free->ScreenRectangle(), 1);
    EXPECT_LT(fit->printedFontSize(), 40);
    // Half a pixel of slack allows for fractional text measurements.
    EXPECT_LE(fit->printedSize().x, 120.5f);
    EXPECT_LE(fit->printedSize().y, 40.5f);
    EXPECT_GT(free->width, 60);  // follows the text, colour codes not counted as text
    // A freely resizing label takes its width from the text it printed, so the two agree after the
    // draw.
    EXPECT_FLOAT_EQ(free->width, free->printedSize().x);
}
