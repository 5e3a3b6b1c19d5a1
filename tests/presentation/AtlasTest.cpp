// The atlas manifest in both its forms, page names that try to leave the manifest's folder, pages
// decoded in the background, and pages released when no draw has wanted them for a while.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include "engine/Atlas.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace fs = std::filesystem;

namespace {

// Holds the same atlas in both manifest forms beside its page images, so tests can mount either
// one and expect equal results.
const std::string kGen = std::string(TAVRIN_BINARY_DIR) + "/gen/atlas";
const std::string kColors = std::string(TAVRIN_TEST_DATA_DIR) + "/presentation/colors";

using Key = std::tuple<int, int, int, int, int, float, float, int, int, int, int>;

// Copies every mounted sprite's values into a map keyed by name, so two snapshots compare equal
// whatever order the sprites are visited in. The copies stay usable after Atlas::Clear. Pivots are
// compared as exact floats, without tolerance, so both manifest forms must yield identical values.
std::map<std::string, Key> Snapshot() {
    std::map<std::string, Key> out;
    engine::Atlas::ForEachSprite([&](const engine::Sprite& s) {
        out[s.name] = {s.page, s.x, s.y, s.w, s.h, s.pivotX, s.pivotY, s.border[0], s.border[1], s.border[2],
                       s.border[3]};
    });
    return out;
}

// The atlas is static state shared by the whole process, so it is emptied before and after each
// test. Files a test writes go under a folder of its own, which is deleted at the end.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Atlas::Clear();
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir = fs::temp_directory_path() / ("tavrin_atlas_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Creates the parent as well, so tests can write into either level at once.
        fs::create_directories(dir / "inner");
    }
    void TearDown() override {
        engine::Atlas::Clear();
        // Drops a sink left by a test, whose lambda may refer to locals of the finished test body.
        engine::Log::SetSink(nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(AtlasTest, CompactManifestHoldsExactlyWhatTheJsonOneHolds) {
    ASSERT_TRUE(fs::exists(kGen + "/manifest.bin"));
    ASSERT_TRUE(engine::Atlas::Mount(kGen + "/manifest.json"));
    const auto fromJson = Snapshot();
    const int pages = engine::Atlas::PageCount();
    // Without this the second snapshot could show sprites left from the JSON mount.
    engine::Atlas::Clear();
    ASSERT_TRUE(engine::Atlas::Mount(kGen + "/manifest.bin"));
    EXPECT_EQ(engine::Atlas::PageCount(), pages);
    // Two empty snapshots would also be equal, so the size is checked before the comparison counts
    // for anything.
    EXPECT_GT(fromJson.size(), 1000u);
    EXPECT_EQ(Snapshot(), fromJson);
    // Page paths come out joined to the manifest's own folder, numbered from 0: page 0 is
    // page0.png beside the manifest.
    for (int i = 0; i < pages; ++i) EXPECT_EQ(engine::Atlas::PagePath(i), kGen + "/page" + std::to_string(i) + ".png");
}

TEST_F(AtlasTest, CutOrDamagedCompactManifestIsRefused) {
    std::ifstream in(kGen + "/manifest.bin", std::ios::binary);
    std::string bin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // More than 100 bytes makes the half length at least 50, so the four lengths below are
    // distinct, rising and all shorter than the file.
    ASSERT_GT(bin.size(), 100u);
    for (size_t len : {size_t{8}, size_t{20}, bin.size() / 2, bin.size() - 1}) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Mount reads them.
        std::ofstream(dir / "cut.bin", std::ios::binary) << bin.substr(0, len);
        EXPECT_FALSE(engine::Atlas::Mount((dir / "cut.bin").string())) << len;
        // A refused manifest must leave nothing behind, not even the sprites that come before the
        // cut.
        EXPECT_EQ(engine::Atlas::SpriteCount(), 0u) << len;
    }
    // One byte too many is refused too: the content has to end exactly where the file does.
    std::ofstream(dir / "long.bin", std::ios::binary) << bin << "x";
    EXPECT_FALSE(engine::Atlas::Mount((dir / "long.bin").string()));
}

TEST_F(AtlasTest, PageNamesLeavingTheManifestFolderAreNeverOpened) {
    // A real picture sits outside the folder, so only the check can keep it out.
    fs::copy_file(kColors + "/colors.png", dir / "outside.png");
    const std::string outside = (dir / "outside.png").string();
    // The first number of a sprite is its index into pages, so Up is on the parent-relative page,
    // Abs on the absolute one and Ok on the one inside the folder.
    std::ofstream(dir / "inner" / "manifest.json")
        << R"({"format":1,"ppu":8,"pages":["../outside.png",")" << outside
        << R"(","colors.png"],"sprites":{"Up":[0,0,0,8,8,4,4],"Abs":[1,0,0,8,8,4,4],"Ok":[2,0,0,8,8,4,4]}})";
    fs::copy_file(kColors + "/colors.png", dir / "inner" / "colors.png");
    std::string errors;
    // Installed before Mount, so an error counts whether it is logged while mounting or when a
    // page is asked for.
    engine::Log::SetSink([&](engine::Log::Level level, const std::string& msg) {
        if (level == engine::Log::Level::Error) errors += msg + "\n";
    });
    // Bad page names do not fail the mount as a whole. Their pages just give no surface, while the
    // good page in the same manifest still loads.
    ASSERT_TRUE(engine::Atlas::Mount((dir / "inner" / "manifest.json").string()));
    EXPECT_EQ(engine::Atlas::PageSurface(engine::Atlas::Find("Up")->page), nullptr);
    EXPECT_EQ(engine::Atlas::PageSurface(engine::Atlas::Find("Abs")->page), nullptr);
    EXPECT_NE(engine::Atlas::PageSurface(engine::Atlas::Find("Ok")->page), nullptr);
    EXPECT_NE(errors.find("outside its folder"), std::string::npos) << errors;
}

TEST_F(AtlasTest, BackgroundDecodeAndDrawsThatWantAPageAgreeOnItsPixels) {
    ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280));
    ASSERT_TRUE(engine::Atlas::Mount(kGen + "/manifest.bin"));
    const int pages = engine::Atlas::PageCount();
    ASSERT_GT(pages, 1);
    engine::Atlas::DecodeInBackground();
    // Wanted from this thread while the worker runs: every page ends up with exactly one texture.
    for (int i = pages - 1; i >= 0; --i) EXPECT_NE(engine::Atlas::PageTexture(i), nullptr) << i;
    // Takes over whatever the worker has decoded, until a call reports that nothing was uploaded.
    while (engine::Atlas::UploadDecoded(pages) > 0) {
    }
    EXPECT_EQ(engine::Atlas::ResidentPages(), static_cast<size_t>(pages));
    // Asking twice must give the same texture, not a new one for each call.
    for (int i = 0; i < pages; ++i) EXPECT_EQ(engine::Atlas::PageTexture(i), engine::Atlas::PageTexture(i));
    engine::Render::Shutdown();
}


TEST_F(AtlasTest, PagesNoDrawWantsAreReleasedAndDecodedAgainWhenDrawn) {
    ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280));
    // Three pages of the same pixels: one drawn every frame, one drawn and then left, one decoded ahead
    // of any draw (as the background decoder does) and never drawn.
    for (const char* page : {"a.png", "b.png", "c.png"}) fs::copy_file(kColors + "/colors.png", dir / page);
    // The sprites differ only in page and x: A and C start at 0, which is red in the picture, and
    // B at 8, which is blue. The pixel checks below rely on that.
    std::ofstream(dir / "manifest.json") << R"({"format":1,"ppu":8,"pages":["a.png","b.png","c.png"],)"
                                         << R"("sprites":{"A":[0,0,0,8,8,4,4],"B":[1,8,0,8,8,4,4],)"
                                         << R"("C":[2,0,0,8,8,4,4]}})";
    ASSERT_TRUE(engine::Atlas::Mount((dir / "manifest.json").string()));
    const engine::Sprite* a = engine::Atlas::Find("A");
    const engine::Sprite* b = engine::Atlas::Find("B");
    const engine::Sprite* c = engine::Atlas::Find("C");
    ASSERT_TRUE(a && b && c);
    // The overlay pass reads this by reference on each frame, so flipping it changes what the next
    // DrawFrame draws.
    bool drawB = true;
    engine::World world;
    const int pass = engine::Render::AddOverlayPass(0, [&](engine::Canvas& canvas) {
        canvas.FillRect({0, 0, 720, 1280}, {0, 0, 0, 1});
        canvas.DrawSprite(a, {100, 100, 8, 8});
        if (drawB) canvas.DrawSprite(b, {200, 200, 8, 8});
    });
    const engine::Color blue{0, 0, 1, 1};
    engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Always);
    engine::Render::DrawFrame(world);
    // Asking for the surface decodes page c without any draw, which puts it under the longer idle
    // limit.
    ASSERT_NE(engine::Atlas::PageSurface(c->page), nullptr);
    EXPECT_TRUE(engine::Atlas::IsPageResident(a->page) && engine::Atlas::IsPageResident(b->page));
    // B covers 200 to 208 on both axes, so 204 is its middle, away from its edges.
    EXPECT_EQ(engine::Render::ReadPixel(204, 204), blue);

    drawB = false;
    int frames = 0;
    // The frame limit ends the loop even if the page is never released; the upper bound below then
    // reports the failure.
    while (engine::Atlas::IsPageResident(b->page) && frames < engine::Atlas::kAheadIdleFrames) {
        engine::Render::DrawFrame(world);
        ++frames;
    }
    // The release may fall up to 30 frames to either side of kPageIdleFrames.
    EXPECT_GE(frames, engine::Atlas::kPageIdleFrames - 30) << "released before its age";
    EXPECT_LE(frames, engine::Atlas::kPageIdleFrames + 30) << "kept long after its age";
    EXPECT_TRUE(engine::Atlas::IsPageResident(a->page)) << "the page drawn every frame stays";
    EXPECT_TRUE(engine::Atlas::IsPageResident(c->page)) << "a page decoded ahead waits longer for its draw";

    // Drawn again: decoded on the spot, the changed part drawn, and the frame as a whole draw makes it.
    drawB = true;
    engine::Render::DrawFrame(world);
    EXPECT_TRUE(engine::Atlas::IsPageResident(b->page));
    EXPECT_TRUE(engine::Render::LastFrameStats().drawn);
    EXPECT_TRUE(engine::Render::LastFrameStats().partial);
    EXPECT_EQ(engine::Render::ReadPixel(204, 204), blue);
    // A full redraw has to give the same pixels as the partial one just checked.
    engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Never);
    engine::Render::DrawFrame(world);
    EXPECT_EQ(engine::Render::ReadPixel(204, 204), blue);
    EXPECT_EQ(engine::Render::ReadPixel(104, 104), (engine::Color{1, 0, 0, 1}));

    // Page c has already aged through the frames above, so this many more are enough to pass its
    // limit.
    for (int i = 0; i < engine::Atlas::kAheadIdleFrames && engine::Atlas::IsPageResident(c->page); ++i)
        engine::Render::DrawFrame(world);
    EXPECT_FALSE(engine::Atlas::IsPageResident(c->page)) << "a page no draw ever wanted goes in the end";
    EXPECT_TRUE(engine::Atlas::IsPageResident(a->page) && engine::Atlas::IsPageResident(b->page));
    // The pass refers to locals of this test, so it has to go before they do.
    engine::Render::RemoveOverlayPass(pass);
    engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Auto);
    engine::Render::Shutdown();
}

}  // namespace
