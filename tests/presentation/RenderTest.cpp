#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280)); }
    void TearDown() override {
        engine::Render::Shutdown();
        engine::Render::SetClearColor({0, 0, 0, 1});
    }
};

TEST_F(RenderTest, OverlayPassesDrawInOrderAndScreenshotIsWritten) {
    engine::World world;
    std::vector<int> order;
    int a = engine::Render::AddOverlayPass(10, [&](engine::Canvas& c) {
        order.push_back(10);
        c.FillRect({0, 0, 100, 100}, {0, 0, 1, 1});
    });
    int b = engine::Render::AddOverlayPass(5, [&](engine::Canvas& c) {
        order.push_back(5);
        c.FillRect({50, 50, 100, 100}, {1, 0, 0, 1});
    });
    engine::Render::DrawFrame(world);
    EXPECT_EQ(order, (std::vector<int>{5, 10}));
    // The later pass (order 10, blue) covers the earlier one where they overlap.
    EXPECT_EQ(engine::Render::ReadPixel(60, 60), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(engine::Render::ReadPixel(120, 120), engine::Color(1, 0, 0, 1));
    const auto path = std::filesystem::temp_directory_path() / "tavrin_render_test.png";
    EXPECT_TRUE(engine::Render::SaveScreenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    engine::Render::RemoveOverlayPass(a);
    engine::Render::RemoveOverlayPass(b);
}

}  // namespace
