// The home HUD and the popups on the real scene, headless and in-process: the back key in every
// phase, and a notice that closes itself on real time while the game runs slowly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "roster/GameManager.h"
#include "scene/GameScene.h"
#include "scene/Screens.h"
#include "support/ErrorLogGuard.h"
#include "ui/GameUIManager.h"
#include "ui/NGUIExtensions.h"
#include "ui/PopupManager.h"
#include "ui/UIAlerts.h"
#include "ui/UIPanels.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {

// Counts how often its object is hidden.
struct HideCounter : engine::Component {
    // A panel switch could turn the frame off and on again within one press, and a look at
    // activeSelf afterwards would miss it. The count keeps a trace of it.
    int hidden = 0;
    void OnDisable() override { ++hidden; }
};

class HudFlow : public ::testing::Test {
protected:
    // The store, the clock and the saved tutorial flag are in place before the game is built, so
    // that it starts from them. A memory store and a fixed time give each test the same starting
    // point, and the error guard already exists when the game starts.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        errors.emplace();
        engine::Prefs::SetStore(engine::MakeMemoryPrefStore());
        engine::WallClock::SetNow(engine::DateTime::FromCivil(2024, 5, 1, 9, 0, 0));
        // Past the home tutorial, whose blocker would take the HUD's touches.
        engine::Prefs::Store().SetString("Data_Player_FrameWork_Zuv", R"({"is_tutorial":true})");
        game = Tavrin::scene::MakeHeadlessGame();
        ASSERT_TRUE(game->Start());
    }
    // The time scale outlives the game object, so it goes back to 1 before another test can run.
    // The game is torn down before the guard's check, which lets that check take in errors logged
    // during the shutdown.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        game.reset();
        errors->Check();
    }

    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last. The default limit of 1200 frames is 20 s at 60 frames a second.
    bool RunUntil(const std::function<bool()>& cond, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            game->Frame();
        }
        return cond();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame();
    }
    // Press and release go into separate frames, so the game gets a frame with the pointer down
    // before it goes up. Each tap therefore moves the game on by two frames.
    void Tap(float x, float y) {
        engine::Input::QueuePointerDown(0, {x, y});
        game->Frame();
        engine::Input::QueuePointerUp(0, {x, y});
        game->Frame();
    }
    // Two frames pass here too, and the key ends released, so the next call is a new press.
    void Escape() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        game->Frame();
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        game->Frame();
    }
    static bool Shown(StatusPopup s) {
        auto shown = PopupManager::Instance()->ShownPopups();
        return std::find(shown.begin(), shown.end(), s) != shown.end();
    }
    // Looked up afresh on each call and null while no title scene exists, which is how the tests
    // wait out the intro.
    Tavrin::TitleScene* Title() { return engine::World::Current()->FindObjectOfType<Tavrin::TitleScene>(); }
    void GoHome() {
        // During the intro Title() is null, and the first half of the condition keeps the flag
        // from being read through it. The tap has to wait for the flag, and the phase is checked
        // right after the tap's two frames.
        ASSERT_TRUE(RunUntil([&] { return Title() && Title()->end_title_animation; }));
        Tap(360, 640);
        ASSERT_EQ(Tavrin::GameManager::Instance()->e_StatusPhase, Tavrin::StatusPhase::Home);
    }
    // The exit question is answered "no": its close animation runs to the end.
    void CloseExitQuestion() {
        // The popup still counts as shown while it closes, so up to 120 frames (2 s) are run.
        // Callers need it gone, because their next press must be what brings the question up.
        PopupManager::Instance()->ClosePopup(StatusPopup::ExitPopoup);
        ASSERT_TRUE(RunUntil([] { return !Shown(StatusPopup::ExitPopoup); }, 120)) << "the close never ended";
    }

    std::unique_ptr<engine::Engine> game;
    std::optional<testsupport::ErrorLogGuard> errors;
};

}  // namespace

TEST_F(HudFlow, BackKeyOpensTheExitQuestionInEveryPhase) {
    ASSERT_NE(PopupManager::Instance(), nullptr);
    // The intro logo, then the title screen: both in the title phase.
    Escape();
    EXPECT_TRUE(Shown(StatusPopup::ExitPopoup)) << "intro";
    CloseExitQuestion();
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr; }));
    Escape();
    EXPECT_TRUE(Shown(StatusPopup::ExitPopoup)) << "title";
    CloseExitQuestion();

    GoHome();
    auto* gm = Tavrin::GameManager::Instance();
    // Battles are entered by setting the phase: the battle flow is driven elsewhere.
    for (Tavrin::StatusPhase phase :
         {Tavrin::StatusPhase::Home, Tavrin::StatusPhase::Battle, Tavrin::StatusPhase::BossBattle}) {
        gm->e_StatusPhase = phase;
        ASSERT_FALSE(Shown(StatusPopup::ExitPopoup));
        Escape();
        EXPECT_TRUE(Shown(StatusPopup::ExitPopoup)) << ZuvFramework::EnumName(phase);
        // A second press while it is shown keeps one exit question.
        Escape();
        auto shown = PopupManager::Instance()->ShownPopups();
        // Shown() would also be true with two entries, so the entries are counted.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), StatusPopup::ExitPopoup), 1);
        CloseExitQuestion();
    }
}

TEST_F(HudFlow, NoticeClosesAfterTwoSecondsOfRealTimeWhileTheGameRunsSlowly) {
    GoHome();
    auto* pm = PopupManager::Instance();
    ASSERT_TRUE(pm->HasPopup(StatusPopup::AlertPopup));
    // At a quarter of the speed the 123 frames of a round are 2.05 s of real time but only about
    // 0.51 s of game time. A wait on game time would leave the notice open at the second check.
    engine::Time::SetTimeScale(0.25f);
    for (int round = 0; round < 2; ++round) {  // the wait starts again at each opening
        pm->OpenPopup(StatusPopup::AlertPopup, std::string("Field is full"));
        Frames(114);  // 1.9 s
        EXPECT_TRUE(Shown(StatusPopup::AlertPopup)) << "round " << round;
        Frames(9);  // 2.05 s
        EXPECT_FALSE(Shown(StatusPopup::AlertPopup)) << "round " << round;
    }
}

TEST_F(HudFlow, SwitchingPanelsNeverHidesTheFrameBehindThem) {
    GoHome();
    auto* ui = Tavrin::GameUIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->obj_panel_sub, nullptr);
    auto* frame = ui->obj_panel_sub->AddComponent<HideCounter>();
    // The test runs no frame of its own between presses, so the checks below see what the clicks
    // themselves did. An empty string from the command means success.
    auto press = [&](const std::string& path) {
        const auto* cmd = engine::Automation::FindCommand("press");
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ((*cmd)({path}), "") << path;
    };
    auto panelShown = [&](int i) { return ui->arr_UIPanelBase[static_cast<size_t>(i)]->gameObject()->activeSelf(); };

    press("BottomButton_1");
    press("BottomButton_3");
    press("BottomButton_0");
    // Opening 1, then 3, then 0 makes two switches, and neither may hide the frame.
    EXPECT_EQ(frame->hidden, 0);
    EXPECT_TRUE(ui->obj_panel_sub->activeSelf());
    EXPECT_EQ(ui->now_opened_panel, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panelShown(i), i == 0) << "panel " << i;
    auto tabSkin = [&](int i) {
        auto* o = widgets::FindByPathSuffix("BottomButton_" + std::to_string(i));
        return o->GetComponent<ZuvFramework::NGUI::NGUIButtonExtension>()->normalSprite;
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabSkin(i), i == 0 ? "UI/Skin/tab_active" : "UI/Skin/tab") << "tab " << i;

    press("BottomButton_0");  // the same one again: all closed
    EXPECT_EQ(frame->hidden, 1);
    EXPECT_EQ(ui->now_opened_panel, -1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(panelShown(i)) << "panel " << i;
    EXPECT_EQ(tabSkin(0), "UI/Skin/tab");
}

TEST_F(HudFlow, AlertLinesInQuickSuccessionStackInsteadOfOverlapping) {
    GoHome();
    engine::Object* layer = engine::World::Current()->Find("UI Root/Game/HUD/AlertLayer");
    ASSERT_NE(layer, nullptr);
    // Measures the Back widget of each live alert line. A line already marked destroyed can still
    // be among the layer's children, so it is left out.
    auto lines = [&] {
        std::vector<widgets::ScreenRect> r;
        for (engine::Transform* t : layer->transform()->children())
            if (t->gameObject()->name == "AlertLine" && !t->gameObject()->IsDestroyed())
                r.push_back(t->Find("Back")->gameObject()->GetComponent<widgets::Widget>()->ScreenRectangle());
        return r;
    };
    // The same text three times, a few frames apart, then a fourth and fifth: at most four show.
    for (int i = 0; i < 5; ++i) {
        Tavrin::UIAlerts::ShowAlertLine(Tavrin::StatusAlertType::Normal, "Not enough jewels.");
        Frames(4);
        const auto r = lines();
        // The expected counts are 1, 2, 3, 4 and again 4 after the fifth alert, when one line must
        // have made room. The size is asserted first, since with no lines the overlap loops would
        // pass without comparing anything.
        ASSERT_EQ(r.size(), std::min<size_t>(i + 1, 4)) << "after alert " << i;
        for (size_t a = 0; a < r.size(); ++a)
            for (size_t b = a + 1; b < r.size(); ++b)
                EXPECT_TRUE(r[a].Intersect(r[b]).Empty()) << "lines " << a << " and " << b << " overlap after alert " << i;
    }
}
