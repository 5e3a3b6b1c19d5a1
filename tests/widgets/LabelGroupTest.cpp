// Labels side by side share the size that lets each of them fit.
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"

namespace {

// The renderer is started for each test and shut down after it, because the assertions read
// printed font sizes that come from drawing real frames.
struct LabelGroup : ::testing::Test {
    engine::World world;
    void SetUp() override {
        engine::Time::Reset();
        ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280));
    }
    void TearDown() override { engine::Render::Shutdown(); }
    widgets::Label* Caption(engine::Object* parent, const std::string& text, float x) {
        auto* l = engine::Object::Create("Caption", parent->transform())->AddComponent<widgets::Label>();
        l->transform()->SetPosition(widgets::ScreenToUI({x, 640}));
        l->SetSize(120, 44);
        l->fontSize = 24;
        l->multiLine = false;
        l->SetText(text);
        return l;
    }
    // The tick goes first so that component updates are in place when the labels are drawn.
    void Frame() {
        world.Tick(1 / 60.f);
        engine::Render::DrawFrame(world);
    }
};

}  // namespace

TEST_F(LabelGroup, AllTakeTheSmallestFittingSizeAndGrowBackWhenTextsChange) {
    engine::Object* bar = engine::Object::Create("Bar");
    bar->AddComponent<widgets::UIRoot>();
    auto* shortOne = Caption(bar, "Shop", 100);
    auto* longOne = Caption(bar, "Special Heroes Deluxe", 300);
    auto* group = bar->AddComponent<widgets::LabelSizeGroup>();
    group->labels = {shortOne, longOne};
    for (int i = 0; i < 3; ++i) Frame();

    const int fitted = longOne->printedFontSize();
    ASSERT_LT(fitted, 24) << "the long caption had to shrink";
    // The group writes the shared size into fontSize itself, so the short label prints smaller
    // although its own text fits at 24.
    EXPECT_EQ(shortOne->fontSize, fitted);
    EXPECT_EQ(shortOne->printedFontSize(), fitted);

    longOne->SetText("Heroes");  // both fit at the asked size again
    for (int i = 0; i < 3; ++i) Frame();
    // fontSize was lowered above and the test does not set it back, so getting 24 again needs the
    // size first asked for to be remembered.
    EXPECT_EQ(shortOne->printedFontSize(), 24);
    EXPECT_EQ(longOne->printedFontSize(), 24);
}
