// The software renderer's prepared copies (scaled, tinted, mirrored sprites drawn again at the same
// size): they draw what SDL's generic path draws, never serve a copy made for another tint or size, and
// stay within their budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Render::CopyCacheInfo;

const std::string kData = std::string(TAVRIN_TEST_DATA_DIR) + "/presentation";

// A region of the frame as 8-bit colours.
using Pixels = std::vector<std::array<int, 3>>;

class CopyCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280));
        ASSERT_TRUE(engine::Atlas::Mount(kData + "/shades/manifest.json"));
        shades = engine::Atlas::Find("Tst/Shades");
        ASSERT_NE(shades, nullptr);
        solid = *engine::Atlas::Find("Tst/Solid");
        solid.opaque = true;  // every pixel of it is: drawn unblended
        pass = engine::Render::AddOverlayPass(0, [this](engine::Canvas& c) {
            // Stripes under the sprites, so that a blend gone wrong shows.
            const Color ground[] = {{0.9f, 0.2f, 0.1f, 1},
                                    {0.1f, 0.7f, 0.3f, 1},
                                    {0.2f, 0.3f, 0.95f, 1},
                                    {0.95f, 0.95f, 0.9f, 1}};
            for (int i = 0; i < 4; ++i) c.FillRect({static_cast<float>(i * 9), 0, 9, 80}, ground[i]);
            if (draw) draw(c);
        });
    }
    void TearDown() override {
        engine::Render::RemoveOverlayPass(pass);
        engine::Render::SetCopyCacheBudget(engine::Render::kCopyCacheBudget);
        engine::Render::Shutdown();
        engine::Atlas::Clear();
    }
    // One drawn frame (never skipped as unchanged), and the top-left corner of it.
    Pixels Frame() {
        engine::Render::Invalidate();
        engine::Render::DrawFrame(world);
        Pixels px;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const Color c = engine::Render::ReadPixel(x, y);
                px.push_back({static_cast<int>(std::lround(c.r * 255)),
                              static_cast<int>(std::lround(c.g * 255)),
                              static_cast<int>(std::lround(c.b * 255))});
            }
        return px;
    }
    // What SDL's generic path draws.
    Pixels Reference() {
        const int64_t budget = CopyCacheInfo().budget;
        engine::Render::SetCopyCacheBudget(0);
        Pixels px = Frame();
        engine::Render::SetCopyCacheBudget(budget);
        return px;
    }
    static int MaxDiff(const Pixels& a, const Pixels& b) {
        int m = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 3; ++k) m = std::max(m, std::abs(a[i][k] - b[i][k]));
        return m;
    }
    const engine::Sprite* shades = nullptr;
    engine::Sprite solid;
    std::function<void(engine::Canvas&)> draw;
    int pass = 0;
    engine::World world;
};

// A copy drawn again comes from a prepared copy and gives the generic path's pixels. Mirrored and
// unblended copies give them exactly; a blended copy differs only in SDL's blend rounding (its generic
// blitter divides by 255, its plain blended copy shifts by 8: at most 2 levels where a pixel is partly
// transparent).
TEST_F(CopyCacheTest, APreparedCopyDrawsWhatTheGenericPathDraws) {
    const Color white{1, 1, 1, 1}, tint{1, 0.5f, 0.25f, 1}, faded{1, 1, 1, 0.5f};
    enum Kind { kPlain, kSliced, kFilled };
    engine::Sprite sliced = *shades;  // corners of 3 x 2 pixels kept, edges and middle stretched
    sliced.border[0] = sliced.border[2] = 3;
    sliced.border[1] = sliced.border[3] = 2;
    const struct {
        const char* what;
        Kind kind;
        bool opaque;
        Rect dst;
        Color tint;
        bool flip;
        int maxDiff;
    } cases[] = {
        {"scaled up", kPlain, false, {4, 4, 20, 20}, white, false, 2},
        {"scaled down", kPlain, false, {4, 4, 5, 6}, white, false, 2},
        {"fractional place and size", kPlain, false, {3.6f, 4.3f, 19.7f, 13.2f}, white, false, 2},
        {"tinted", kPlain, false, {4, 4, 8, 8}, tint, false, 2},
        {"faded", kPlain, false, {4, 4, 8, 8}, faded, false, 2},
        {"mirrored", kPlain, false, {4, 4, 8, 8}, white, true, 0},
        {"mirrored and scaled", kPlain, false, {4, 4, 20, 14}, white, true, 0},
        {"mirrored, scaled and tinted", kPlain, false, {4, 4, 20, 14}, tint, true, 2},
        {"past the screen's edge", kPlain, false, {-7, 4, 20, 20}, tint, false, 2},
        {"opaque, scaled", kPlain, true, {4, 4, 20, 20}, white, false, 0},
        {"opaque, scaled and tinted", kPlain, true, {4, 4, 20, 17}, tint, false, 0},
        {"opaque, mirrored and scaled", kPlain, true, {4, 4, 21, 17}, white, true, 0},
        {"nine-slice", kSliced, false, {4, 4, 30, 21}, white, false, 2},
        {"nine-slice, tinted", kSliced, false, {4, 4, 30, 21}, tint, false, 2},
        {"filled from the left", kFilled, false, {4, 4, 24, 24}, white, false, 2},
        {"filled from the bottom, faded", kFilled, false, {4, 4, 24, 24}, faded, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Sprite* sp = c.opaque ? &solid : c.kind == kSliced ? &sliced : shades;
        draw = [&](engine::Canvas& canvas) {
            if (c.kind == kSliced) {
                canvas.DrawSpriteSliced(sp, c.dst, c.tint);
            } else if (c.kind == kFilled) {
                canvas.DrawSpriteFilled(sp, c.dst, 0.6f, c.tint.a < 1 ? 1 : 0, c.tint);
            } else {
                canvas.DrawSprite(sp, c.dst, c.tint, c.flip);
            }
        };
        const Pixels want = Reference();
        const auto before = CopyCacheInfo();
        const Pixels once = Frame();  // first sight: copies for this frame alone
        const int64_t pieces = CopyCacheInfo().oneOffs - before.oneOffs;
        EXPECT_GE(pieces, 1);
        EXPECT_EQ(CopyCacheInfo().builds, before.builds);
        const Pixels made = Frame(), reused = Frame();
        const auto after = CopyCacheInfo();
        EXPECT_EQ(after.builds, before.builds + pieces);  // kept on the second sight, drawn on the third
        EXPECT_EQ(after.hits, before.hits + pieces);
        EXPECT_LE(MaxDiff(made, want), c.maxDiff);
        EXPECT_EQ(once, made);  // the same whatever was drawn before
        EXPECT_EQ(made, reused);
    }
}

// A clip cuts a prepared copy exactly: the pixels inside are those of the copy drawn whole (SDL's
// scaled blit clips by moving its source rectangle instead, which may shift the sampling by a pixel).
TEST_F(CopyCacheTest, AClippedCopyIsTheWholeCopyCut) {
    const Rect dst{2, 3, 30, 27};
    Rect clip{0, 0, 720, 1280};
    draw = [&](engine::Canvas& c) {
        c.PushClip(clip);
        c.DrawSprite(shades, dst, {1, 0.8f, 0.6f, 1});
        c.PopClip();
    };
    Frame();
    const Pixels whole = Frame();
    clip = {9, 11, 13, 10};
    Frame();
    const Pixels cut = Frame();
    EXPECT_GT(CopyCacheInfo().hits, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const size_t i = static_cast<size_t>(y * 48 + x);
            const bool inside = x >= 9 && x < 22 && y >= 11 && y < 21;
            if (inside) {
                EXPECT_EQ(cut[i], whole[i]) << x << "," << y;
            } else {
                EXPECT_EQ(cut[i], cut[static_cast<size_t>(x)]) << x << "," << y;  // only the stripes
            }
        }
}

// A changed tint or size is never served the copy of the old one; a draw whose size changes every
// frame (a tween) never makes copies; a texture destroyed takes its copies with it.
TEST_F(CopyCacheTest, ACopyFollowsTintAndSizeAndATweenMakesNone) {
    struct Look {
        Color tint;
        Rect dst;
    };
    Look look;
    draw = [&](engine::Canvas& c) { c.DrawSprite(shades, look.dst, look.tint); };
    const Look first{{1, 0.5f, 0.5f, 1}, {4, 4, 20, 20}};
    const struct {
        const char* what;
        Look to;
    } changes[] = {
        {"tint", {{0.3f, 1, 0.6f, 1}, first.dst}},
        {"alpha", {{1, 0.5f, 0.5f, 0.4f}, first.dst}},
        {"width", {first.tint, {4, 4, 24, 20}}},
        {"height", {first.tint, {4, 4, 20, 21}}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        look = c.to;
        const Pixels want = Reference();
        look = first;
        Frame();
        const int64_t builds = CopyCacheInfo().builds;
        Frame();
        ASSERT_EQ(CopyCacheInfo().builds, builds + 1);  // the first look is prepared
        look = c.to;
        const Pixels once = Frame();  // first sight of the new look: a copy for it alone
        EXPECT_LE(MaxDiff(once, want), 2);
        EXPECT_EQ(Frame(), once);  // its own kept copy
        EXPECT_EQ(Frame(), once);
    }

    Rect& dst = look.dst;
    const auto before = CopyCacheInfo();
    for (int i = 0; i < 20; ++i) {
        dst.w = static_cast<float>(10 + i);
        dst.h = 10.f + static_cast<float>(i) * 0.5f;
        Frame();
    }
    EXPECT_EQ(CopyCacheInfo().builds, before.builds);
    EXPECT_EQ(CopyCacheInfo().oneOffs, before.oneOffs + 20);
    EXPECT_EQ(CopyCacheInfo().entries, before.entries);

    ASSERT_GT(CopyCacheInfo().entries, 0);
    engine::Atlas::ReleaseTextures();
    EXPECT_EQ(CopyCacheInfo().entries, 0);
    EXPECT_EQ(CopyCacheInfo().bytes, 0);
}

// Copies stay within the budget, the least recently drawn going first; a copy larger than a quarter of
// the budget is never made.
TEST_F(CopyCacheTest, CopiesStayWithinTheBudgetLeastRecentlyDrawnOutFirst) {
    constexpr int64_t kCopy = 20 * 20 * 4;
    engine::Render::SetCopyCacheBudget(4 * kCopy);
    std::vector<int> looks;  // tints drawn this frame
    draw = [&](engine::Canvas& c) {
        for (int t : looks) c.DrawSprite(shades, {4, 4, 20, 20}, {1, 1, 0.1f * static_cast<float>(t), 1});
    };
    auto frames = [&](std::vector<int> l) {
        looks = std::move(l);
        Frame();
    };
    frames({0, 1, 2, 3});
    frames({0, 1, 2, 3});  // four copies, the budget full
    auto st = CopyCacheInfo();
    EXPECT_EQ(st.entries, 4);
    EXPECT_EQ(st.bytes, 4 * kCopy);
    frames({0});  // 0 is now the most recently drawn, 1 the least
    frames({4});
    frames({4});  // a fifth copy pushes out 1
    st = CopyCacheInfo();
    EXPECT_EQ(st.entries, 4);
    EXPECT_LE(st.bytes, 4 * kCopy);
    EXPECT_EQ(st.evictions, 1);
    const int64_t builds = st.builds, hits = st.hits;
    frames({0, 2, 3});
    EXPECT_EQ(CopyCacheInfo().builds, builds);
    EXPECT_EQ(CopyCacheInfo().hits, hits + 3);
    frames({1});
    frames({1});
    EXPECT_EQ(CopyCacheInfo().builds, builds + 1);  // made again
    EXPECT_LE(CopyCacheInfo().bytes, 4 * kCopy);

    // A copy no frame has drawn for a while goes even within the budget (its screen has gone).
    looks = {0};
    for (int64_t i = 0; i <= engine::Render::kCopyIdleFrames; ++i) {
        engine::Render::Invalidate();
        engine::Render::DrawFrame(world);
    }
    EXPECT_EQ(CopyCacheInfo().entries, 1);
    EXPECT_EQ(CopyCacheInfo().bytes, kCopy);

    // Larger than a quarter of the budget: always the generic path.
    draw = [&](engine::Canvas& c) { c.DrawSprite(shades, {0, 0, 21, 20}, {1, 1, 0.5f, 1}); };
    const auto big = CopyCacheInfo();
    const Pixels want = Reference();
    EXPECT_EQ(Frame(), want);
    EXPECT_EQ(Frame(), want);
    EXPECT_EQ(CopyCacheInfo().builds, big.builds);
    EXPECT_EQ(CopyCacheInfo().oneOffs, big.oneOffs);
    EXPECT_EQ(CopyCacheInfo().passed, big.passed + 2);
}

}  // namespace
