// The framework's general widget bases: state colours for children, click rules, argument
// buttons, effect lists and the colour-keeping components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "ui/UIWidgetBases.h"
#include "widgets/UIRoot.h"

using namespace ZuvFramework::UI;
using engine::Color;
using engine::Object;
using engine::Vector2;

namespace {

struct CountingButton : UIButtonBase {
    int clicked = 0;
    // Reached through a listener that the button adds to itself when it starts, so clicks before
    // the first frame are not counted here.
    void OnClickButton() override { ++clicked; }
};

struct WidgetBases : ::testing::Test {
    engine::World world;
    Object* root = nullptr;
    widgets::UICamera* cam = nullptr;
    void SetUp() override {
        // Resets static time before any object exists, so that no test inherits the clock of the
        // one before.
        engine::Time::Reset();
        root = Object::Create("UI");
        root->AddComponent<widgets::UIRoot>();
        // The camera is kept because Tap feeds pointer events straight into it.
        cam = root->AddComponent<widgets::UICamera>();
    }
    // A 100 x 100 touch area at the screen centre with a coloured background and one child widget.
    template <class B>
    B* MakeButton(widgets::Widget** child = nullptr) {
        Object* o = Object::Create("Button", root->transform());
        // Placed at the very point that Tap presses, 360,640, which is the middle of a 720 x 1280
        // screen.
        o->transform()->SetPosition(widgets::ScreenToUI({360, 640}));
        o->AddComponent<widgets::ColorRect>()->color = {0.5f, 0.5f, 1, 1};
        o->AddComponent<widgets::BoxCollider>();
        auto* b = o->AddComponent<B>();
        auto* c = Object::Create("Child", o->transform())->AddComponent<widgets::ColorRect>();
        // White at half alpha, unlike the background in every channel except blue, so a test can
        // tell a copied colour from a copied alpha.
        c->color = {1, 1, 1, 0.5f};
        if (child) *child = c;
        return b;
    }
    // Press and release at one point, passed to the camera without a frame in between. The press
    // also puts the pointer over the button, which is what makes the click count.
    void Tap() {
        cam->Process({{360, 640}, true, true, false});
        cam->Process({{360, 640}, false, false, true});
    }
    // Start-up work, colour updates and the removal of destroyed objects happen in a tick, so
    // tests call this before they check any of them.
    void Frame() { world.Tick(1 / 60.f); }
};

}  // namespace

TEST_F(WidgetBases, ChildrenTakeTheColourOfTheButtonStateByTheOption) {
    widgets::Widget* child = nullptr;
    auto* b = MakeButton<ButtonColorChangeChildrenGraphics>(&child);
    // Takes red, green and blue from the button state and leaves the child's alpha, 0.5, as it
    // was.
    b->status_color_option = StatusColorOption::ColorOnly;
    Frame();
    EXPECT_EQ(child->color, Color(0.5f, 0.5f, 1, 0.5f)) << "normal colour, own alpha kept";

    b->OnHover(true);
    Frame();
    // Asks the button for its colour instead of repeating numbers, so the test holds if the
    // default tints change.
    const Color hover = b->ColorOf(widgets::Button::State::Hover);
    EXPECT_EQ(child->color, Color(hover.r, hover.g, hover.b, 0.5f));

    b->colorTintTransition = false;  // a sprite-swap button: children stay at the normal colour
    // The button is still hovered here, so the return to the normal colour comes from the
    // transition flag alone.
    Frame();
    EXPECT_EQ(child->color, Color(0.5f, 0.5f, 1, 0.5f));

    b->SetInteractable(false);  // refused: the disabled colour, whatever the transition
    Frame();
    const Color off = b->ColorOf(widgets::Button::State::Disabled);
    EXPECT_EQ(child->color, Color(off.r, off.g, off.b, 0.5f));

    b->status_color_option = StatusColorOption::AlphaOnly;
    b->SetInteractable(true);
    // Set by hand to values found nowhere else: the first three must survive, and only the 0.4 may
    // change, to the normal colour's alpha of 1.
    child->color = {0.1f, 0.2f, 0.3f, 0.4f};
    Frame();
    EXPECT_EQ(child->color, Color(0.1f, 0.2f, 0.3f, 1)) << "alpha only";
}

TEST_F(WidgetBases, ButtonClicksOnlyWhileInteractableAndHighlighted) {
    auto* b = MakeButton<CountingButton>();
    int heard = 0;
    // A second way to hear a click, beside the overridden method; both must count the same clicks.
    b->AddEvent([&] { ++heard; });
    Frame();  // start adds the overridable listener

    Tap();  // the pointer comes down over the button: highlighted when it is released
    EXPECT_EQ(b->clicked, 1);
    EXPECT_EQ(heard, 1);

    // A click delivered while the pointer is not over the button does not count.
    b->OnHover(false);
    b->OnClick();
    // Still 1: an accepting button also needs the pointer over it before a click counts.
    EXPECT_EQ(b->clicked, 1);

    b->SetInteractable(false);
    // Here the pointer is over the button, so the refusal alone blocks the click.
    Tap();
    EXPECT_EQ(b->clicked, 1);
    b->SetInteractable(true);

    b->RemoveAllEvents();  // takes the start listener too
    Tap();
    // The button accepts clicks and is highlighted again, so both counters stand still only
    // because no listener is left.
    EXPECT_EQ(b->clicked, 1);
    EXPECT_EQ(heard, 1);
}

TEST_F(WidgetBases, ArgumentButtonKeepsTheStoredValueWhenANewOneIsEmpty) {
    auto* b = MakeButton<UIButtonBaseWith2<int, std::string>>();
    std::vector<std::string> got;
    // Stores 7 and "a" along with the listener.
    b->AddEvent([&](int n, std::string s) { got.push_back(std::to_string(n) + s); }, 7, std::string("a"));
    // The empty first value keeps the 7, while "b" replaces "a". The values belong to the button
    // and not to each listener, so the first listener also receives "b" and the results are 7b and
    // b7.
    b->AddEvent([&](int n, std::string s) { got.push_back(s + std::to_string(n)); }, std::nullopt, std::string("b"));
    Frame();
    Tap();
    EXPECT_EQ(got, (std::vector<std::string>{"7b", "b7"}));

    b->SetInteractable(false);
    // Highlighted on purpose, so that only the refusal can explain why no values arrive.
    b->OnHover(true);
    b->OnClick();
    EXPECT_EQ(got.size(), 2u) << "a refused button passes no values";
}

TEST_F(WidgetBases, ToggleFlipsOnAnyClickButItsClickEventNeedsTheHighlight) {
    auto* t = MakeButton<UIToggleBaseWith<int>>();
    std::vector<bool> changes;
    // The id is the handle for taking this listener off again later.
    auto id = t->AddValueChangedListener([&](bool v) { changes.push_back(v); });
    int clicks = 0, value = 0;
    t->AddEvent([&] { ++clicks; });
    // This form stores the 3 and passes it on with each counted click.
    t->AddEvent([&](int n) { value = n; }, 3);
    Frame();

    Tap();
    EXPECT_TRUE(t->value());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(value, 3);

    t->OnHover(false);
    t->OnClick();  // not highlighted: the toggle still flips, nothing else happens
    // Flipping does not depend on the highlight, unlike the two click events, so the click count
    // below stays at 1.
    EXPECT_FALSE(t->value());
    EXPECT_EQ(clicks, 1);

    t->RemoveValueChangedListener(id);
    Tap();
    // The last tap comes after the listener was removed, so only the first two changes are on
    // record.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(WidgetBases, EffectListForgetsDestroyedEffectsAndRemovesByIndex) {
    Object* o = Object::Create("Image", root->transform());
    auto* img = o->AddComponent<UIImageBase>();
    auto* shadow = img->AddEffectComponent<widgets::Shadow>();
    auto* outline = img->AddEffectComponent<widgets::Outline>();
    ASSERT_EQ(img->list_comp_effect.size(), 2u);

    img->RemoveEffectComponent(5);  // outside the list: nothing
    // Position 0 is the shadow, the first effect added. It is switched off at once and the outline
    // moves down to position 0.
    img->RemoveEffectComponent(0);
    EXPECT_FALSE(shadow->enabled());
    ASSERT_EQ(img->list_comp_effect.size(), 1u);
    EXPECT_EQ(img->list_comp_effect[0].get(), outline);

    Object::Destroy(outline);
    // Destruction takes effect at the end of the frame, so the outline is gone only after this
    // call.
    Frame();
    img->AddEffectComponent<widgets::Shadow>();
    // Adding first drops the dead entry and then appends: one dead and one new leave a count of 1.
    EXPECT_EQ(img->list_comp_effect.size(), 1u) << "the destroyed outline was dropped";
    // The shadow removed earlier has really left the object, so only the new one is found.
    EXPECT_EQ(o->GetComponents<widgets::Shadow>().size(), 1u);
}

TEST_F(WidgetBases, ShadowDrawsTheWidgetAgainInItsColourAtTheOffset) {
    // The size fixes the pixel coordinates read below; 360,640 is the centre.
    ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280));
    Object* drawn = Object::Create("DrawnUI");  // its draw pass is registered with the renderer up
    drawn->AddComponent<widgets::UIRoot>();
    Object* o = Object::Create("Box", drawn->transform());
    o->transform()->SetPosition(widgets::ScreenToUI({360, 640}));
    auto* box = o->AddComponent<widgets::ColorRect>();
    box->color = {0, 0, 1, 1};
    auto* fx = o->AddComponent<widgets::Shadow>();
    fx->effectColor = {1, 0, 0, 1};
    fx->effectDistance = {20, -20};  // right and down
    // Draws without ticking the world, so the picture shows the values just set.
    engine::Render::DrawFrame(world);
    EXPECT_EQ(engine::Render::ReadPixel(360, 640), Color(0, 0, 1, 1)) << "the widget over its shadow";
    // A 100 x 100 box at the centre spans x 310 to 410 and y 590 to 690. The offset moves its
    // shadow to 330 to 430 and 610 to 710, so 420,680 lies in the shadow but outside the box.
    EXPECT_EQ(engine::Render::ReadPixel(420, 680), Color(1, 0, 0, 1)) << "the shadow below right";
    // This point is outside both rectangles; a shadow moved the wrong way, up and to the left,
    // would cover it.
    EXPECT_NE(engine::Render::ReadPixel(305, 595), Color(1, 0, 0, 1)) << "nothing above left";
    engine::Render::Shutdown();
}

TEST_F(WidgetBases, TextBaseStartsCentredAndTakesOverAPlainLabel) {
    Object* o = Object::Create("Text", root->transform());
    auto* t = o->AddComponent<UITextBase>();
    EXPECT_EQ(t->alignment, widgets::Label::Alignment::Center);
    EXPECT_EQ(t->overflow, widgets::Label::Overflow::ResizeFreely);

    Object* p = Object::Create("Plain", root->transform());
    auto* plain = p->AddComponent<widgets::Label>();
    plain->SetText("[ff0000]Hi[-]");
    plain->fontSize = 40;
    plain->bold = true;
    // Each of these settings is one that ReplaceComponent must carry over; this one differs from
    // the ResizeFreely that the new text starts with.
    plain->overflow = widgets::Label::Overflow::ShrinkContent;
    plain->minFontSize = 14;
    plain->color = {0, 1, 0, 1};
    p->AddComponent<widgets::BoxCollider>();
    // Copies from a label on another object, so the receiving text keeps its own place in the
    // tree.
    t->ReplaceComponent(*plain);
    EXPECT_EQ(t->text(), "[ff0000]Hi[-]");
    EXPECT_EQ(t->fontSize, 40);
    EXPECT_TRUE(t->bold);
    EXPECT_EQ(t->overflow, widgets::Label::Overflow::ShrinkContent);
    EXPECT_EQ(t->minFontSize, 14);
    EXPECT_EQ(t->color, Color(0, 1, 0, 1));
    // Looked up on the receiving object, which had no collider of its own.
    ASSERT_NE(o->GetComponent<widgets::BoxCollider>(), nullptr) << "the hit-test flag came along";
}

TEST_F(WidgetBases, ColourKeepersCopyByTheirOptions) {
    Object* parent = Object::Create("Group", root->transform());
    auto* a = Object::Create("A", parent->transform())->AddComponent<widgets::ColorRect>();
    a->color = {0.2f, 0.2f, 0.2f, 1};
    auto* group = parent->AddComponent<ColorChangeChildrenGraphics>();  // alpha only by default
    // Red at alpha 0.25 is passed in; with alpha only, the child takes the 0.25 and keeps its
    // grey.
    group->ChangeColor({1, 0, 0, 0.25f});
    EXPECT_EQ(a->color, Color(0.2f, 0.2f, 0.2f, 0.25f));

    // The source copies its colour to targets: 0 all of it, 1 without alpha, other alpha only.
    struct Case {
        // The same option numbers are used for both directions: a source pushing its colour to
        // targets and a follower pulling it from a source.
        int option;
        Color expect;
    } cases[] = {{0, {0.9f, 0.8f, 0.7f, 0.6f}}, {1, {0.9f, 0.8f, 0.7f, 1}}, {2, {0, 0, 0, 0.6f}}};
    for (const Case& c : cases) {
        Object* src = Object::Create("Source", root->transform());
        src->AddComponent<widgets::ColorRect>()->color = {0.9f, 0.8f, 0.7f, 0.6f};
        auto* change = src->AddComponent<ImageColorChange>();
        change->status_follow_option = c.option;
        auto* target = Object::Create("Target", root->transform())->AddComponent<widgets::ColorRect>();
        // Opaque black shows what was left alone: option 1 keeps the alpha of 1 and option 2 keeps
        // the black.
        target->color = {0, 0, 0, 1};
        change->AddChangeTarget(target);
        // Added twice on purpose; a target already in the list is not entered again.
        change->AddChangeTarget(target);
        EXPECT_EQ(change->list_graphic_target.size(), 1u);
        Frame();
        EXPECT_EQ(target->color, c.expect) << "change option " << c.option;

        Object* follower = Object::Create("Follower", root->transform());
        auto* own = follower->AddComponent<widgets::ColorRect>();
        own->color = {0, 0, 0, 1};
        follower->AddComponent<ImageColorFollow>()->status_follow_option = c.option;
        // The follower reads from the very source used above, so both directions must end with the
        // same expected colour.
        follower->GetComponent<ImageColorFollow>()->SetFollowTarget(src->GetComponent<widgets::ColorRect>());
        Frame();
        EXPECT_EQ(own->color, c.expect) << "follow option " << c.option;

        Object::Destroy(target->gameObject());
        Frame();  // gone at the end of this frame
        // The second frame gives the source a tick in which it finds the target gone and drops it.
        Frame();
        EXPECT_TRUE(change->list_graphic_target.empty()) << "destroyed targets are dropped";
    }
}

TEST_F(WidgetBases, FreshButtonsAndTogglesGetTheStandardClickSound) {
    auto* b = MakeButton<UIButtonBase>();
    auto* t = MakeButton<UIToggleBase>();
    // The default sound is given by Reset, which the test calls itself on both widgets.
    b->Reset();
    t->Reset();
    ASSERT_NE(b->ac_click, nullptr) << "the generated button click is missing";
    // Compares the clips themselves, so the button and the toggle must share one clip and not
    // merely hold equal ones.
    EXPECT_EQ(b->ac_click, t->ac_click);
}
