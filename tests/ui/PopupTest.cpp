/*
 * Drives popups, drag and button extensions, the bottom-button panels and the blinking markers
 * inside a live engine world. Each test builds its objects in code, acts on them through the calls
 * that input would cause, and checks the resulting state. Popups must be registered in a manager
 * slot before they can be opened through it. Time passes only when a test ticks the world, so
 * delays are counted in frames of 1/60 s and do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "ui/EscapeEventManager.h"
#include "ui/GameUIManager.h"
#include "ui/NGUIExtensions.h"
#include "ui/PopupManager.h"
#include "ui/UIPanels.h"
#include "widgets/ScrollView.h"
#include "widgets/UIRoot.h"

using namespace ZuvFramework::UI;
using engine::Object;
using engine::Vector2;

namespace {

// Counts openings and records the arguments it was given.
struct TextPopup : UIPopupBaseWith<std::string> {
    // Counts real openings only, while args grows with each argument passed; comparing the two
    // shows whether an open call found the popup already shown.
    int opened = 0;
    std::vector<std::string> args;
    void SetPopup(std::string t) override { args.push_back(t); }
    void OnOpenPopup() override {
        ++opened;
        // Calls on to the base so that the override only adds a count. Inside the class the
        // template name alone means the base with its string argument.
        UIPopupBaseWith::OnOpenPopup();
    }
};

struct Fixture : ::testing::Test {
    // Built together with the fixture, so it already exists when SetUp creates the first object.
    engine::World world;
    PopupManager* pm = nullptr;
    void SetUp() override {
        // Time is static state that outlives a test, so it is reset before anything is created.
        engine::Time::Reset();
        pm = Object::Create("PopupManager")->AddComponent<PopupManager>();
    }
    template <class P>
    P* Popup(StatusPopup slot, const std::string& name) {
        Object* o = Object::Create(name);
        // Switched off before the component is added, so the popup starts hidden and is first
        // shown by an open call.
        o->SetActive(false);
        auto* p = o->AddComponent<P>();
        // Ties the popup to its slot; from here on tests open it by slot and use the returned
        // pointer only to inspect or close it.
        pm->SetPopup(slot, p);
        return p;
    }
    // Turns seconds into whole frames: 1.9 gives 114 and 0.2 gives 12. Adding 0.5 before the cast
    // keeps a product that falls just under a whole number from losing a frame.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Tick(1 / 60.f);
    }
};

}  // namespace

TEST_F(Fixture, TwoPopupsOpenAndCloseOpenedPopupClosesTheNewer) {
    auto* a = Popup<TextPopup>(StatusPopup::AlertPopup, "A");
    auto* b = Popup<UIPopupBase>(StatusPopup::ExitPopoup, "B");
    pm->OpenPopup(StatusPopup::AlertPopup, std::string("first"));
    pm->OpenPopup(StatusPopup::ExitPopoup);
    EXPECT_TRUE(a->IsShown());
    EXPECT_TRUE(b->IsShown());
    EXPECT_EQ(pm->ShownPopups(), (std::vector<StatusPopup>{StatusPopup::AlertPopup, StatusPopup::ExitPopoup}));
    // Acts on the one remembered popup, the last opened, and not on everything shown.
    pm->CloseOpenedPopup();
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    // Closing B does not bring A back as the remembered popup, although A is still shown: the
    // memory holds one entry and is not a stack.
    EXPECT_EQ(pm->ReturnOpenedPopop(), nullptr);
    // Nothing remembered any more: a second call closes nothing.
    pm->CloseOpenedPopup();
    EXPECT_TRUE(a->IsShown());
}

TEST_F(Fixture, ReopeningAShownPopupPassesTheArgumentWithoutReopening) {
    auto* a = Popup<TextPopup>(StatusPopup::AlertPopup, "A");
    pm->OpenPopup(StatusPopup::AlertPopup, std::string("one"));
    pm->OpenPopup(StatusPopup::AlertPopup, std::string("two"));
    // The second call reaches SetPopup but not OnOpenPopup, so the text changes while the opening
    // count stays at 1.
    EXPECT_EQ(a->opened, 1);
    EXPECT_EQ(a->args, (std::vector<std::string>{"one", "two"}));
    a->ClosePopup();
    pm->OpenPopup(StatusPopup::AlertPopup, std::string("three"));
    // After a close, the same call counts as an opening again.
    EXPECT_EQ(a->opened, 2);
}

TEST_F(Fixture, AnyCloseForgetsTheRememberedPopupAndNoneSaveIsNotRemembered) {
    auto* a = Popup<TextPopup>(StatusPopup::AlertPopup, "A");
    auto* b = Popup<UIPopupBase>(StatusPopup::ExitPopoup, "B");
    pm->OpenPopup(StatusPopup::ExitPopoup);
    // Goes through the manager without replacing the remembered popup, which therefore remains B.
    pm->SetOpenPopupNoneSave(StatusPopup::AlertPopup);
    EXPECT_EQ(pm->ReturnOpenedPopop(), b->gameObject());
    a->ClosePopup();  // another popup's close clears the memory too
    EXPECT_EQ(pm->ReturnOpenedPopop(), nullptr);
    // Forgetting a popup does not hide it: B stays shown, but the manager no longer holds it for
    // CloseOpenedPopup.
    EXPECT_TRUE(b->IsShown());
}

TEST_F(Fixture, AutoCloseWaitsRealTimeAfterEachOpening) {
    auto* a = Popup<TextPopup>(StatusPopup::AlertPopup, "A");
    // The delay is in real seconds. At a quarter of normal speed, 2.1 s of frames are only about
    // 0.5 s of game time, so a timer on game time would leave the popup open at the check after
    // the second Run.
    a->auto_close_time = 2;
    engine::Time::SetTimeScale(0.25f);  // game time runs slowly; the close does not
    pm->OpenPopup(StatusPopup::AlertPopup, std::string("x"));
    Run(1.9f);
    EXPECT_TRUE(a->IsShown());
    Run(0.2f);
    EXPECT_FALSE(a->IsShown());
    // Opening again must start a new full delay: the popup has to last another 1.9 s and be gone
    // by 2.1 s.
    pm->OpenPopup(StatusPopup::AlertPopup, std::string("y"));
    Run(1.9f);
    EXPECT_TRUE(a->IsShown());
    Run(0.2f);
    EXPECT_FALSE(a->IsShown());
    // The scale is static and would otherwise stay slow after this test.
    engine::Time::SetTimeScale(1);
}

TEST_F(Fixture, AnimatedPopupStaysUntilItsCloseEndsAndOnceListenersRunOnce) {
    Object* o = Object::Create("Anim");
    o->SetActive(false);
    // The animator sits on the same object as the popup and must have its states before the first
    // opening.
    auto* an = o->AddComponent<PopupAnimator>();
    auto* p = o->AddComponent<UIPopupAnimationBase>();
    pm->SetPopup(StatusPopup::ExitPopoup, p);
    // Builds the callback that tells the popup which animation, opening or closing, the state
    // belongs to.
    auto cb = [](StatusPopupAnimation s) {
        auto c = std::make_shared<PopupAnimatorCallback>();
        c->status_popup_animation = s;
        return c;
    };
    // The first number is the length of the state in seconds: 0.2 for opening, 0.5 for closing.
    an->AddState("Open", {0.2f, nullptr, {cb(StatusPopupAnimation::Open)}});
    an->AddState("Close", {0.5f, nullptr, {cb(StatusPopupAnimation::Close)}});
    int every = 0, once = 0;
    // Added to the popup itself, so it is heard at the end of every close, unlike the function
    // handed to one ClosePopup call.
    p->uevent_end.Add([&] { ++every; });
    pm->OpenPopup(StatusPopup::ExitPopoup);
    EXPECT_EQ(an->currentState(), "Open");
    // Longer than the 0.2 s opening, so the close starts from a popup that has finished opening.
    Run(0.3f);
    p->ClosePopup([&] { ++once; });
    Run(0.4f);
    // After 0.4 s of the 0.5 s closing animation the object must still be visible; 0.2 s later the
    // animation has ended and it is hidden.
    EXPECT_TRUE(p->IsShown());
    Run(0.2f);
    EXPECT_FALSE(p->IsShown());
    EXPECT_EQ(every, 1);
    EXPECT_EQ(once, 1);
    pm->OpenPopup(StatusPopup::ExitPopoup);
    Run(0.3f);
    p->ClosePopup();
    Run(0.6f);
    // The second close passes no function. The lasting listener reaches 2, while the earlier
    // one-time function stays at 1 because it was dropped after its run.
    EXPECT_EQ(every, 2);
    EXPECT_EQ(once, 1);
}

TEST_F(Fixture, EscapableRegistersClosingAndUnescapableSwitchesTheBackKeyOff) {
    auto* esc = Popup<PopupBaseEscapable>(StatusPopup::SettingPopup, "Esc");
    auto* unesc = Popup<PopupBaseUnescapable>(StatusPopup::TutorialPopup, "Unesc");
    auto* em = ZuvFramework::Event::EscapeEventManager::Instance();
    pm->OpenPopup(StatusPopup::SettingPopup);
    em->ua_escape();  // the registered action closes the remembered popup
    EXPECT_FALSE(esc->IsShown());
    pm->OpenPopup(StatusPopup::TutorialPopup);
    // The flag belongs to the manager and not to the popup, so it holds for the back key as a
    // whole until the popup closes.
    EXPECT_FALSE(em->Is_Escapable());
    unesc->ClosePopup();
    EXPECT_TRUE(em->Is_Escapable());
}

// A vertical list holding a horizontal row: after more than 25 px the drag goes to the list when
// mostly vertical and stays with the row when mostly sideways; 20 px decides nothing.
TEST_F(Fixture, DragAxisIsDecidedAfterTheCheckDistance) {
    using ZuvFramework::NGUI::NGUICheckDragAxis;
    using ZuvFramework::NGUI::NGUIDragScrollViewExtension;
    using ZuvFramework::NGUI::STATUS_DRAGSTATUS;
    // The nesting is list, then row, then item. The axis component sits on the list, while the
    // item's handle normally drags the row.
    Object* outerObj = Object::Create("List");
    auto* outer = outerObj->AddComponent<widgets::ScrollView>();
    outer->movement = widgets::ScrollView::Movement::Vertical;
    auto* axis = outerObj->AddComponent<NGUICheckDragAxis>();
    Object* rowObj = Object::Create("Row", outerObj->transform());
    auto* row = rowObj->AddComponent<widgets::ScrollView>();
    row->movement = widgets::ScrollView::Movement::Horizontal;
    auto* handle = Object::Create("Item", rowObj->transform())->AddComponent<NGUIDragScrollViewExtension>();
    world.Tick(1 / 60.f);  // starts: the handle finds its row and the axis component
    ASSERT_EQ(handle->scrollView, row);
    ASSERT_EQ(axis->change_UIScrollView, outer);

    struct Case {
        Vector2 move;
        STATUS_DRAGSTATUS state;
        widgets::ScrollView* view;
    };
    // Lengths of the moves are about 20.4, 30.6 and 30.6 pixels, so only the last two pass the 25
    // pixel check distance.
    const Case cases[] = {
        {{4, 20}, STATUS_DRAGSTATUS::STARTSCROLL, row},   // 20 px: undecided
        {{6, 30}, STATUS_DRAGSTATUS::CHECKAXIS, outer},   // 30 px mostly vertical: the list
        {{30, 6}, STATUS_DRAGSTATUS::CHECKAXIS, row},     // 30 px mostly sideways: the row
    };
    for (const Case& c : cases) {
        Vector2 start{300, 600};
        handle->OnPress(true);
        // The three flags mean pressed now, held, and released now. The handle is pressed first,
        // so the axis check has a drag in progress to redirect.
        axis->Process(start, true, true, false);
        // The move is subtracted: the second case takes the pointer from 300,600 to 294,570.
        axis->Process(start - c.move, false, true, false);
        EXPECT_EQ(axis->eSTATUS_DRAGSTATUS, c.state) << c.move.x << "," << c.move.y;
        EXPECT_EQ(handle->scrollView, c.view) << c.move.x << "," << c.move.y;
        // The release happens at the same point as the move, so it adds no distance of its own.
        axis->Process(start - c.move, false, false, true);
        handle->OnPress(false);
        if (c.state == STATUS_DRAGSTATUS::CHECKAXIS) {
            EXPECT_EQ(axis->eSTATUS_DRAGSTATUS, STATUS_DRAGSTATUS::NONE);
            EXPECT_EQ(handle->scrollView, row);  // back to its own view
        } else {
            // A tap leaves the state: the next press measures from the earlier origin.
            EXPECT_EQ(axis->eSTATUS_DRAGSTATUS, STATUS_DRAGSTATUS::STARTSCROLL);
            // Ends the undecided drag by hand so that the next case starts afresh.
            axis->EndDragState();
        }
        // Whichever view received the drag, neither may still be dragging after the release.
        EXPECT_FALSE(outer->isDragging());
        EXPECT_FALSE(row->isDragging());
    }
}

TEST_F(Fixture, RefusedButtonShowsDisabledLookAndClicksAgainWhenAccepted) {
    Object* o = Object::Create("Btn");
    auto* sprite = o->AddComponent<widgets::UISprite>();
    o->AddComponent<widgets::BoxCollider>();
    auto* b = o->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    // Keeps the clicks from asking for a sound, which plays no part in this test.
    b->isSoundPlay = false;
    int clicks = 0;
    b->AddEvent([&] { ++clicks; });
    // One call has three effects checked below: the disabled state and colour, no point for a tap
    // to land on, and a click that does nothing.
    b->SetButtonCollider(false);
    EXPECT_EQ(b->state(), widgets::Button::State::Disabled);
    EXPECT_EQ(sprite->color, b->disabledColor);
    engine::Vector2 at;
    EXPECT_FALSE(widgets::UICamera::TapPoint(o, at));  // a tap would not land on it
    b->OnClick();  // even a direct click is refused
    EXPECT_EQ(clicks, 0);
    b->SetButtonCollider(true);
    // Accepting clicks again restores the same button; the listener added earlier is still
    // attached.
    EXPECT_TRUE(b->isEnabled());
    b->OnClick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Fixture, BottomButtonsOpenCloseAndSwitchPanels) {
    Object* uiObj = Object::Create("HUD");
    auto* ui = uiObj->AddComponent<Tavrin::GameUIManager>();
    Object* sub = Object::Create("Sub", uiObj->transform());
    sub->SetActive(false);
    ui->obj_panel_sub = sub;
    // The position in arr_UIPanelBase is the number passed to OnClickBottomButton, so the panels
    // must be added in button order.
    for (int i = 0; i < 5; ++i) {
        Object* p = Object::Create("P" + std::to_string(i), uiObj->transform());
        p->SetActive(false);
        ui->arr_UIPanelBase.push_back(p->AddComponent<Tavrin::UIPanelBase>());
    }
    // Looks at the panel's own active flag, without regard to its parents.
    auto shown = [&](int i) { return ui->arr_UIPanelBase[static_cast<size_t>(i)]->gameObject()->activeSelf(); };
    ui->OnClickBottomButton(2);
    EXPECT_TRUE(shown(2));
    EXPECT_TRUE(sub->activeSelf());
    EXPECT_TRUE(ui->IsInPanel());
    ui->OnClickBottomButton(4);  // switch: the frame stays
    EXPECT_FALSE(shown(2));
    EXPECT_TRUE(shown(4));
    EXPECT_TRUE(sub->activeSelf());
    EXPECT_EQ(ui->Now_opened_panel(), 4);
    ui->OnClickBottomButton(4);  // the same button again closes
    EXPECT_FALSE(shown(4));
    EXPECT_FALSE(sub->activeSelf());
    // The value -1 stands for no open panel, since 0 is a valid panel number.
    EXPECT_EQ(ui->Now_opened_panel(), -1);
    EXPECT_FALSE(ui->IsInPanel());
}

TEST_F(Fixture, MarkersBlinkTogetherOnOneHalfSecondTimer) {
    Object* uiObj = Object::Create("HUD");
    auto* ui = uiObj->AddComponent<Tavrin::GameUIManager>();
    std::vector<Tavrin::UINewObject*> marks;
    for (int i = 0; i < 2; ++i) {
        Object* m = Object::Create("New" + std::to_string(i), uiObj->transform());
        // The sprite lives on a child object and the marker reaches it through Spr_new. Blinking
        // switches this sprite on and off, not the marker object.
        Object::Create("Spr", m->transform())->AddComponent<widgets::UISprite>();
        m->SetActive(false);
        auto* n = m->AddComponent<Tavrin::UINewObject>();
        marks.push_back(n);
    }
    marks[0]->ActiveNotify(true);  // shown and flicking: registers and starts the timer
    marks[1]->ActiveNotify(true);
    Object* steady = Object::Create("Steady", uiObj->transform());
    Object::Create("Spr", steady->transform())->AddComponent<widgets::UISprite>();
    auto* st = steady->AddComponent<Tavrin::UINewObject>();  // shown, not flicking
    // The steady marker is registered as well, so the list holds shown markers whether they blink
    // or not.
    ASSERT_EQ(ui->list_new_notify.size(), 3u);
    std::vector<bool> seen;
    // 120 frames of 1/60 s make two seconds.
    for (int f = 0; f < 120; ++f) {
        world.Tick(1 / 60.f);
        bool a = marks[0]->Spr_new()->enabled(), b = marks[1]->Spr_new()->enabled();
        // Compared in every frame, so markers with timers of their own would fail as soon as they
        // drifted apart.
        EXPECT_EQ(a, b);
        EXPECT_TRUE(st->Spr_new()->enabled());
        // Stores a value only when it differs from the last one, which reduces 120 frames to the
        // sequence of changes.
        if (seen.empty() || seen.back() != a) seen.push_back(a);
    }
    // Flips at once and then every 0.5 s: at 0, 0.5, 1, 1.5 and 2 s.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true}));
    for (auto* m : marks) m->ActiveNotify(false);
    // Switched off directly and not through ActiveNotify: leaving the list must follow from the
    // object going inactive.
    steady->SetActive(false);
    EXPECT_TRUE(ui->list_new_notify.empty());
    // With the last marker gone the repeating call has to stop too.
    EXPECT_FALSE(ui->IsInvoking(ui->toggle_method_name));
}
