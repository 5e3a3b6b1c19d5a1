// The home tutorial on the real scene: every step driven by real touches.
#include "RosterTestSupport.h"
#include "ui/PopupManager.h"
#include "roster/GameRayManager.h"
#include "ui/TutorialPopup.h"
#include "engine/Camera.h"
#include "ui/LockerPopup.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

#include <string>
#include <vector>

namespace {

class NewPlayer : public rostertest::HomeField {
protected:
    bool TutorialDone() const override { return false; }
    std::string Phase() { return Dump("tutorial_phase").get<std::string>(); }
    // Where a pointer's arrow tip is drawn, and where a hero stands, in screen pixels.
    static engine::Vector2 Tip(engine::Object* pointer) {
        const widgets::ScreenRect r = pointer->GetComponentInChildren<widgets::Widget>()->ScreenRectangle();
        return {r.x, r.y + r.h / 2};
    }
    static engine::Vector2 OnScreen(Tavrin::PlayerObject* h) {
        const engine::Vector3 s = Tavrin::GameRayManager::Instance()->cam_object->WorldToScreenPoint(h->transform()->position());
        return {s.x, s.y};
    }
    // The tip sits just right of the hero's body, level with it (a hero's place is at its feet).
    static void ExpectPointsAt(engine::Object* pointer, Tavrin::PlayerObject* h) {
        ASSERT_TRUE(pointer->activeInHierarchy());
        const engine::Vector2 tip = Tip(pointer), at = OnScreen(h);
        EXPECT_GT(tip.x, at.x);
        EXPECT_LT(tip.x, at.x + 60);
        EXPECT_LT(tip.y, at.y);
        EXPECT_GT(tip.y, at.y - 80);
    }
    bool WaitPhase(const char* p) { return RunUntil([&] { return Phase() == p; }, 600); }
    // A player's tap on the centre of a HUD control, wherever the lesson stands, and the proof that
    // nothing changed: the field stays put, no panel opens, no popup but the lesson's own appears.
    void TapsOnTheHudChangeNothing(const std::vector<std::string>& expectPopups) {
        std::vector<engine::Vector3> before;
        for (Tavrin::PlayerObject* h : GM()->list_PlayerObject) before.push_back(h->transform()->position());
        const std::string phase = Phase();
        for (const char* c : {"AutoCombineButton", "SortButton", "BottomButton_0", "BottomButton_2", "BottomButton_4"}) {
            EXPECT_NE(Run("press", {c}).find(" is covered by UI Root/Popups/"), std::string::npos) << c << " in " << phase;
            auto* o = widgets::FindByPathSuffix(c);
            ASSERT_NE(o, nullptr) << c;
            const widgets::ScreenRect r = o->GetComponent<widgets::BoxCollider>()->ScreenRectangle();
            const engine::Vector2 p{r.x + r.w / 2, r.y + r.h / 2};
            engine::Input::QueuePointerMove(p);
            engine::Input::QueuePointerDown(0, p);
            Frames(1);
            engine::Input::QueuePointerUp(0, p);
            Frames(1);
        }
        Frames(30);
        EXPECT_EQ(Phase(), phase);
        ASSERT_EQ(Count(), before.size()) << phase;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR((Hero(i)->transform()->position() - before[i]).magnitude(), 0.f, 1e-3f) << phase << " hero " << i;
            EXPECT_FALSE(Hero(i)->is_upgrade_moving || Hero(i)->is_sort_moving) << phase << " hero " << i;
        }
        EXPECT_EQ(Dump("panel"), -1) << phase;
        EXPECT_EQ(Dump("popups"), nlohmann::ordered_json(expectPopups)) << phase;
    }
};

TEST_F(NewPlayer, IsLedThroughTheWholeTutorialAndASecondStartSkipsIt) {
    ASSERT_EQ(Count(), 2u);
    // The welcome step waits for the player to reach home; it is not spent behind the title.
    EXPECT_EQ(Phase(), "None");
    ASSERT_TRUE(WaitPhase("Drag")) << Phase();
    Tavrin::TutorialPopup* tut = GM()->com_TutorialPopup;
    ExpectPointsAt(tut->obj_drag, Hero(1));
    // The lesson's two heroes would merge under the auto-combine button: the blocker takes the tap.
    TapsOnTheHudChangeNothing({"TutorialPopup"});

    // A drop away from the target puts the hero back and keeps the step.
    const engine::Vector3 start = Hero(1)->transform()->position();
    ASSERT_EQ(Run("drag-world", {std::to_string(start.x), std::to_string(start.z), "0", "-2"}), "");
    Frames(2);
    EXPECT_NEAR((Hero(1)->transform()->position() - start).magnitude(), 0.f, 1e-3f);
    EXPECT_EQ(Phase(), "Drag");
    // A double tap is not recognised outside its step.
    Frames(30);
    ASSERT_EQ(Run("double-tap-hero", {"1"}), "");
    EXPECT_FALSE(Hero(1)->is_upgrade_moving);

    Frames(30);
    ASSERT_EQ(Run("drag-hero", {"1", "0"}), "");
    ASSERT_TRUE(WaitPhase("DoubleClick")) << Phase();
    ASSERT_EQ(Count(), 3u) << "two new heroes for the double tap";
    ExpectPointsAt(tut->obj_click, Hero(2));
    EXPECT_EQ(Hero(0)->grade, 1) << "a tutorial merge climbs exactly one grade";

    // Inside the double-tap step no drag starts.
    auto* ray = Tavrin::GameRayManager::Instance();
    const engine::Vector3 c = Hero(2)->transform()->position();
    ASSERT_EQ(Run("drag-world", {std::to_string(c.x), std::to_string(c.z + 0.3f), "0", "0"}), "");
    EXPECT_FALSE(ray->is_drag);
    EXPECT_NEAR(Hero(2)->transform()->position().x, c.x, 1e-3f);

    Frames(30);
    ASSERT_EQ(Run("double-tap-hero", {"2"}), "");
    ASSERT_TRUE(WaitPhase("DragToLocker")) << Phase();
    ASSERT_EQ(Count(), 2u);
    ExpectPointsAt(tut->obj_drag_to_locker, Hero(1));

    Frames(30);
    ASSERT_EQ(Run("drag-hero-to-locker", {"1"}), "");
    EXPECT_EQ(Count(), 1u);
    EXPECT_NE(Dump("locker")[0]["id"].get<int>(), 0);
    ASSERT_TRUE(WaitPhase("PopupLocker")) << Phase();
    EXPECT_TRUE(ZuvFramework::UI::PopupManager::Instance()->ReturnPopupBase(ZuvFramework::UI::StatusPopup::LockerPopup)->IsShown());
    {
        // The highlight frames the stored hero's slot, above the locker popup.
        auto* slot = widgets::FindByPathSuffix("LockerSlot_0");
        ASSERT_NE(slot, nullptr);
        const widgets::ScreenRect s = slot->GetComponent<widgets::Widget>()->ScreenRectangle();
        const widgets::ScreenRect h = tut->obj_locker->GetComponent<widgets::Widget>()->ScreenRectangle();
        EXPECT_TRUE(tut->obj_locker->activeInHierarchy());
        EXPECT_TRUE(h.Contains({s.x + 1, s.y + 1}) && h.Contains({s.x + s.w - 1, s.y + s.h - 1}));
        EXPECT_LT(h.w, s.w * 1.5f) << "one slot, not the row";
        EXPECT_GT(tut->obj_locker->GetComponent<widgets::Panel>()->depth,
                  tut->com_LockerPopup->gameObject()->GetComponent<widgets::Panel>()->depth);
    }

    TapsOnTheHudChangeNothing({"TutorialPopup", "LockerPopup"});

    ASSERT_EQ(Run("press", {"LockerSlot_0"}), "");
    EXPECT_EQ(Count(), 2u);
    ASSERT_TRUE(WaitPhase("Off")) << Phase();
    EXPECT_TRUE(Record().is_tutorial);
    EXPECT_FALSE(GM()->is_tutorial);
    EXPECT_FALSE(ZuvFramework::UI::PopupManager::Instance()->ReturnPopupBase(ZuvFramework::UI::StatusPopup::LockerPopup)->IsShown());
    const auto reported = Dump("quests_reported");
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "FirstGetHeroByGrade"), 1) << "only the first hero ever";

    game->Restart();
    ASSERT_TRUE(EnterHome());
    Frames(5);
    EXPECT_EQ(Phase(), "Off");
    EXPECT_EQ(Count(), 2u) << "the roster comes back, no tutorial heroes are added";
    for (Tavrin::PlayerObject* h : GM()->list_PlayerObject) EXPECT_EQ(h->grade, 1);
}

}  // namespace
