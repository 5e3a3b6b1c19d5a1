#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Particle.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

const std::string kData = std::string(TAVRIN_TEST_DATA_DIR) + "/presentation";
const engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::Render::Init(nullptr, 720, 1280)); }
    void TearDown() override {
        engine::Render::Shutdown();
        engine::Render::SetClearColor({0, 0, 0, 1});
    }
    engine::Camera* MakeCamera(engine::Vector3 pos, float size) {
        auto* o = engine::Object::Create("Camera");
        o->transform()->SetPosition(pos);
        auto* c = o->AddComponent<engine::Camera>();
        c->orthographicSize(size);
        return c;
    }
    engine::World world;
};

TEST_F(RenderTest, PassesDrawInOrderUnderAndOverTheWorldAndTheFrameSavesAsPng) {
    std::vector<int> order;
    ASSERT_TRUE(engine::Atlas::Mount(kData + "/colors/manifest.json"));
    MakeCamera({0, 10, 0}, 8.f);
    auto* sprite = engine::Object::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->sprite(engine::Atlas::Find("Tst/Red"));  // 1x1 world unit around the origin = screen centre
    int a = engine::Render::AddOverlayPass(10, [&](engine::Canvas& c) {
        order.push_back(10);
        c.FillRect({0, 0, 100, 100}, kBlue);
    });
    int b = engine::Render::AddOverlayPass(5, [&](engine::Canvas& c) {
        order.push_back(5);
        c.FillRect({50, 50, 100, 100}, kRed);
    });
    int under = engine::Render::AddOverlayPass(-1, [&](engine::Canvas& c) {
        order.push_back(-1);
        c.FillRect({0, 0, 720, 1280}, {0, 1, 0, 1});
    });
    engine::Render::DrawFrame(world);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 10}));
    EXPECT_EQ(engine::Render::ReadPixel(60, 60), kBlue);  // the later pass covers the earlier one
    EXPECT_EQ(engine::Render::ReadPixel(120, 120), kRed);
    EXPECT_EQ(engine::Render::ReadPixel(360, 640), kRed);  // the world sprite over the background
    EXPECT_EQ(engine::Render::ReadPixel(360, 700), engine::Color(0, 1, 0, 1));
    // Per process: two builds' suites may run at once on one machine.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavrin_render_test_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(engine::Render::SaveScreenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
    for (int id : {a, b, under}) engine::Render::RemoveOverlayPass(id);
}

// Opaque fills are drawn unblended (a plain fill); what shows must be what blending gives.
TEST_F(RenderTest, FillsShowTheirColourOpaqueAndBlendWhenTranslucent) {
    const struct {
        engine::Color fill;
        engine::Color shown;  // over a blue ground
    } cases[] = {{kRed, kRed},
                 {{0.2f, 0.6f, 0.4f, 1}, {51 / 255.f, 153 / 255.f, 102 / 255.f, 1}},
                 {{1, 0, 0, 0.5f}, {128 / 255.f, 0, 127 / 255.f, 1}},
                 {{1, 1, 1, 0}, kBlue}};
    for (const auto& c : cases) {
        int pass = engine::Render::AddOverlayPass(1, [&](engine::Canvas& canvas) {
            canvas.FillRect({0, 0, 720, 1280}, kBlue);
            canvas.FillRect({100, 100, 200, 200}, c.fill);
        });
        engine::Render::DrawFrame(world);
        const engine::Color got = engine::Render::ReadPixel(150, 150);
        EXPECT_NEAR(got.r, c.shown.r, 1.5 / 255) << c.fill.r << " " << c.fill.a;
        EXPECT_NEAR(got.g, c.shown.g, 1.5 / 255) << c.fill.r << " " << c.fill.a;
        EXPECT_NEAR(got.b, c.shown.b, 1.5 / 255) << c.fill.r << " " << c.fill.a;
        EXPECT_EQ(got.a, 1.f);
        EXPECT_EQ(engine::Render::ReadPixel(50, 50), kBlue);
        engine::Render::RemoveOverlayPass(pass);
    }
}

TEST_F(RenderTest, CameraMapsTheGroundPlaneWithRightAsXAndUpAsZ) {
    engine::Camera* cam = MakeCamera({2, 10, -1}, 8.f);  // 1280 px tall / 16 units = 80 px per unit
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 80.f);
    const struct {
        engine::Vector3 world;
        engine::Vector2 screen;
    } cases[] = {{{2, 0, -1}, {360, 640}},
                 {{3, 0, -1}, {440, 640}},
                 {{2, 0, 0}, {360, 560}},
                 {{-2.5f, 0, -9}, {0, 1280}}};
    for (const auto& c : cases) {
        const engine::Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        const engine::Vector3 back = cam->ScreenToWorldPoint({s.x, s.y, 10});
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.z, c.world.z, 1e-4);
        EXPECT_NEAR(back.y, 0, 1e-4);  // screen z is the distance below the camera
    }
    const engine::Vector3 corner = cam->ViewportToWorldPoint({1, 0, 10});  // top right
    EXPECT_NEAR(corner.x, 2 + 4.5f, 1e-4);
    EXPECT_NEAR(corner.z, -1 + 8, 1e-4);
}

TEST_F(RenderTest, DrawOrderIsLayerThenOrderThenFurtherUpFirst) {
    ASSERT_TRUE(engine::Atlas::Mount(kData + "/colors/manifest.json"));
    MakeCamera({0, 10, 0}, 8.f);
    auto make = [](const char* sprite) {
        auto* r = engine::Object::Create(sprite)->AddComponent<engine::SpriteRenderer>();
        r->sprite(engine::Atlas::Find(sprite));
        return r;
    };
    engine::SpriteRenderer* red = make("Tst/Red");
    engine::SpriteRenderer* blue = make("Tst/Blue");
    const struct {
        int redLayer, redOrder;
        float redZ;
        int blueLayer, blueOrder;
        float blueZ;
        engine::Color top;
    } cases[] = {
        {1, 0, 0, 0, 9, 0, kRed},      // layer beats order
        {0, 3, 0, 0, 2, 0, kRed},      // order beats position
        {0, 0, 0.1f, 0, 0, 0, kBlue},  // red is further up the screen: drawn first, behind
        {0, 0, -0.1f, 0, 0, 0, kRed}, {0, 0, 0.1f, 0, 1, 0.4f, kBlue},  // order wins over position again
    };
    for (const auto& c : cases) {
        red->sortingLayer(c.redLayer);
        red->sortingOrder(c.redOrder);
        red->transform()->SetPosition({0, 0, c.redZ});
        blue->sortingLayer(c.blueLayer);
        blue->sortingOrder(c.blueOrder);
        blue->transform()->SetPosition({0, 0, c.blueZ});
        engine::Render::DrawFrame(world);
        EXPECT_EQ(engine::Render::ReadPixel(360, 640), c.top) << c.redLayer << c.redOrder << c.redZ;
    }
    // A renderer switched off is not drawn; a camera whose mask leaves the layer out does not draw it.
    red->transform()->SetPosition({0, 0, 0});
    blue->SetEnabled(false);
    red->gameObject()->layer = 5;
    engine::Camera::main()->cullingMask(~(1u << 5));
    engine::Render::DrawFrame(world);
    EXPECT_EQ(engine::Render::ReadPixel(360, 640), engine::Color(0, 0, 0, 1));
}

// A frame is compared with the last one drawn: unchanged, it is left as it is; changed, only the tiles
// whose draws changed are drawn again (forced here on the software frame, with draws it clips exactly),
// and the result is the frame a whole draw gives.
TEST_F(RenderTest, OnlyWhatChangedIsDrawnAgainAndTheFrameEqualsAWholeDraw) {
    ASSERT_TRUE(engine::Atlas::Mount(kData + "/colors/manifest.json"));
    const engine::Sprite* blueSprite = engine::Atlas::Find("Tst/Blue");
    ASSERT_NE(blueSprite, nullptr);
    struct Scene {
        engine::Color ground{0, 1, 0, 1};
        engine::Rect a{100, 100, 80, 80}, b{150, 150, 80, 80}, clip{0, 0, 720, 1280};
        engine::Rect off{-500, 10, 40, 40};  // wholly off the screen
        engine::Vector2 sprite{300, 1100};   // drawn at its own size, where the frame is only cleared
        bool bFirst = false;
    } scene;
    const int pass = engine::Render::AddOverlayPass(0, [&](engine::Canvas& c) {
        c.FillRect({0, 0, 720, 1000}, scene.ground);
        c.FillRect(scene.off, kRed);
        c.PushClip(scene.clip);
        const engine::Color translucent{0, 0, 1, 0.5f};
        if (scene.bFirst) c.FillRect(scene.b, translucent);
        c.FillRect(scene.a, kRed);
        if (!scene.bFirst) c.FillRect(scene.b, translucent);
        c.DrawSprite(blueSprite, {scene.sprite.x, scene.sprite.y, 8, 8});
        c.PopClip();
    });
    const auto dir = std::filesystem::temp_directory_path();
    const auto partPng = dir / ("tavrin_render_part_" + std::to_string(::getpid()) + ".png");
    const auto wholePng = dir / ("tavrin_render_whole_" + std::to_string(::getpid()) + ".png");
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct {
        const char* what;
        std::function<void(Scene&)> change;
        bool drawn, partial;
    } cases[] = {
        {"nothing", [](Scene&) {}, false, false},
        {"moved", [](Scene& s) { s.a.x += 200; }, true, true},
        {"gone", [](Scene& s) { s.a.w = 0; }, true, true},
        {"order swapped", [](Scene& s) { s.bFirst = true; }, true, true},
        {"clipped",
         [](Scene& s) {
             s.clip = {0, 0, 140, 1280};
         },
         true, true},
        {"sprite moved a pixel", [](Scene& s) { s.sprite.x += 1; }, true, true},
        {"off the screen only", [](Scene& s) { s.off.x += 100; }, false, false},
        {"the whole ground",
         [](Scene& s) {
             s.ground = {0, 0.5f, 0, 1};
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene = Scene{};
        engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Always);
        engine::Render::DrawFrame(world);
        EXPECT_TRUE(engine::Render::LastFrameStats().drawn);  // the first frame after a mode change is whole
        c.change(scene);
        engine::Render::DrawFrame(world);
        const auto& st = engine::Render::LastFrameStats();
        EXPECT_EQ(st.drawn, c.drawn);
        EXPECT_EQ(st.partial, c.partial);
        if (st.partial) {
            EXPECT_LT(st.pixels, 720 * 1280 / 4);
        }
        ASSERT_TRUE(engine::Render::SaveScreenshot(partPng.string()));
        engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Never);
        engine::Render::DrawFrame(world);
        ASSERT_TRUE(engine::Render::SaveScreenshot(wholePng.string()));
        EXPECT_TRUE(bytes(partPng) == bytes(wholePng)) << "the frame differs from a whole draw";
    }
    std::filesystem::remove(partPng);
    std::filesystem::remove(wholePng);
    engine::Render::RemoveOverlayPass(pass);
    engine::Render::SetPartialRedraw(engine::Render::PartialRedraw::Auto);
}

// Text in the twelve languages lays out without a missing glyph, one cache entry per content.
TEST_F(RenderTest, TextInEveryLanguageFindsItsFontsAndIsCachedByContent) {
    std::vector<std::string> warnings;
    auto old = engine::Log::SetSink([&](engine::Log::Level l, const std::string& m) {
        if (l >= engine::Log::Level::Warning && m.find("text:") != std::string::npos) warnings.push_back(m);
    });
    const char* samples[] = {"영웅을 소환하세요", "Summon a hero",     "英雄を召喚しよう",
                             "Призовите героя",   "Rufe einen Helden", "नायक को बुलाएँ",
                             "เรียกฮีโร่",           "Invoca a un héroe", "Triệu hồi anh hùng",
                             "召喚英雄",          "Invoquez un héros", "Mix 영웅 ヒーロー हीरो ฮีโร่ 1,234"};
    engine::Canvas& canvas = engine::Render::ScreenCanvas();
    for (const char* s : samples) {
        const engine::TextImage* img = canvas.LayoutText({{s, engine::Color::white()}}, {});
        ASSERT_NE(img, nullptr);
        EXPECT_GT(img->w, 20) << s;
        EXPECT_GE(img->h, 28) << s;
        EXPECT_EQ(img, canvas.LayoutText({{s, engine::Color::white()}}, {}));  // same content, same block
        EXPECT_NE(img, canvas.LayoutText({{s, engine::Color(1, 0, 0, 1)}}, {}));
    }
    engine::Log::SetSink(old);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(RenderTest, WrappingKeepsLinesInsideTheWidth) {
    engine::TextStyle st;
    st.wrapWidth = 220;
    const struct {
        const char* text;
        int minLines;
    } cases[] = {
        {"The merged hero walks to the party and waits for the next battle", 3},
        {"合併した英雄はパーティーに歩いて次の戦いを待ちます", 2},  // no spaces: breaks between characters
        {"합쳐진 영웅은 파티로 걸어가 다음 전투를 기다립니다", 2},
        {"Supercalifragilisticexpialidociousnessness", 2},  // one word wider than the line
    };
    for (const auto& c : cases) {
        const engine::TextImage* img = engine::Text::Layout({{c.text, engine::Color::white()}}, st);
        EXPECT_LE(img->w, st.wrapWidth) << c.text;
        EXPECT_GE(img->lines, c.minLines) << c.text;
    }
    st.wrapWidth = 0;
    EXPECT_EQ(engine::Text::Layout({{"one\ntwo\nthree", engine::Color::white()}}, st)->lines, 3);
}

// Ages the text cache until every block and face left by earlier tests (or runs) is gone.
void ForgetText() {
    for (int i = 0; i < 660; ++i) engine::Text::EndFrame();
}

// Reads the frame's pixels in a rectangle, to compare two draws of the same text.
std::vector<engine::Color> PixelsIn(int x0, int y0, int w, int h) {
    std::vector<engine::Color> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) out.push_back(engine::Render::ReadPixel(x, y));
    return out;
}

// Beyond its budget the cache releases the least recently drawn pixels first, never those of the
// frame just drawn, and a released block comes back pixel for pixel when it is drawn again.
TEST_F(RenderTest, PixelBudgetReleasesTheLeastRecentlyDrawnAndARedrawMatches) {
    ForgetText();
    engine::Canvas& canvas = engine::Render::ScreenCanvas();
    // Same text and size in three colours: three blocks of the same size.
    const engine::Color colours[3] = {kRed, kBlue, {0, 1, 0, 1}};
    auto layout = [&](int i) { return canvas.LayoutText({{"Budget block 한글", colours[i]}}, {}); };
    const engine::TextImage* blocks[3] = {layout(0), layout(1), layout(2)};
    for (auto* b : blocks) EXPECT_FALSE(engine::Text::IsResident(b)) << "laid out, not drawn yet";
    const size_t one = static_cast<size_t>(blocks[0]->w) * static_cast<size_t>(blocks[0]->h) * 4;
    engine::Text::SetPixelBudget(2 * one + one / 2);  // room for two blocks
    int drawn = 0;
    const int pass =
        engine::Render::AddOverlayPass(0, [&](engine::Canvas& c) { c.DrawText(layout(drawn), 100, 100); });
    auto frame = [&](int i) {
        drawn = i;
        engine::Render::DrawFrame(world);
    };
    frame(0);
    const std::vector<engine::Color> first = PixelsIn(100, 100, blocks[0]->w, blocks[0]->h);
    frame(1);
    frame(2);
    EXPECT_FALSE(engine::Text::IsResident(blocks[0]));  // the least recently drawn
    EXPECT_TRUE(engine::Text::IsResident(blocks[1]));
    EXPECT_TRUE(engine::Text::IsResident(blocks[2]));
    frame(0);
    EXPECT_TRUE(engine::Text::IsResident(blocks[0]));
    EXPECT_FALSE(engine::Text::IsResident(blocks[1]));  // now the oldest
    EXPECT_TRUE(engine::Text::IsResident(blocks[2]));
    EXPECT_EQ(PixelsIn(100, 100, blocks[0]->w, blocks[0]->h), first);
    // A frame that needs more than the budget keeps all it draws.
    engine::Text::SetPixelBudget(1);
    frame(1);
    EXPECT_TRUE(engine::Text::IsResident(blocks[1]));
    EXPECT_FALSE(engine::Text::IsResident(blocks[0]));
    EXPECT_FALSE(engine::Text::IsResident(blocks[2]));
    engine::Text::SetPixelBudget(0);
    engine::Render::RemoveOverlayPass(pass);
}

// Text drawn wholly outside the clip or the frame gets no pixels; once any of it can be seen it does.
TEST_F(RenderTest, TextOutsideTheClipIsNotRasterised) {
    ForgetText();
    engine::Canvas& canvas = engine::Render::ScreenCanvas();
    const engine::TextImage* img = canvas.LayoutText({{"Clipped row text", engine::Color::white()}}, {});
    ASSERT_GT(img->w, 0);
    canvas.PushClip({100, 100, 300, 200});
    canvas.DrawText(img, 100, 300);           // just below the clip
    canvas.DrawText(img, 100 - img->w, 150);  // just left of it
    EXPECT_FALSE(engine::Text::IsResident(img));
    canvas.PopClip();
    canvas.DrawText(img, 720, 10);      // right of the frame
    canvas.DrawText(img, 10, -img->h);  // above it
    EXPECT_FALSE(engine::Text::IsResident(img));
    canvas.PushClip({100, 100, 300, 200});
    canvas.DrawText(img, 100, 300 - 1);  // its top row shows
    EXPECT_TRUE(engine::Text::IsResident(img));
    canvas.PopClip();
}

// Bold text opens the bold face only: its coverage is asked of the face that draws it.
TEST_F(RenderTest, BoldTextOpensOnlyTheBoldFace) {
    ForgetText();
    ASSERT_EQ(engine::Text::FaceCount(), 0u);
    engine::TextStyle bold;
    bold.bold = true;
    engine::Text::Layout({{"굵은 글씨", engine::Color::white()}}, bold);
    EXPECT_EQ(engine::Text::FaceCount(), 1u);
    engine::Text::Layout({{"보통 글씨", engine::Color::white()}}, {});
    EXPECT_EQ(engine::Text::FaceCount(), engine::Text::FontFile(engine::Text::Face::CjkKR, true) ==
                                                 engine::Text::FontFile(engine::Text::Face::CjkKR, false)
                                             ? 1u
                                             : 2u);
}

// The language list draws each name from the small fonts cut for the names at build time, but only a
// text they hold whole: one character more and the full faces draw it all. Either way, the same pixels.
TEST_F(RenderTest, LanguageNamesUseTheirSmallFontsOnlyWhereTheyHoldEveryCharacter) {
    if (!std::filesystem::exists(engine::Resources::GenRoot() + "/fonts/names-kr.from"))
        GTEST_SKIP() << "the build cut no fonts for the language names (python3-fonttools missing)";
    engine::TextStyle names;
    names.bold = true;
    names.nameFonts = true;
    engine::TextStyle full = names;
    full.nameFonts = false;
    const struct {
        const char* text;
        bool small;
    } cases[] = {
        {"한국어 (ko)", true},      {"ไทย (th)", true},  {"हिन्दी (hi)", true},
        {"繁體中文 (zh-TW)", true}, {"ไทยก (th)", true},  // the auto-hinted scripts keep their whole block
        {"한국어 값", false},       {"中文 値", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto* a = engine::Text::Layout({{c.text, engine::Color::white()}}, names);
        const auto* b = engine::Text::Layout({{c.text, engine::Color::white()}}, full);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(engine::Text::UsesNameFonts(a), c.small);
        EXPECT_FALSE(engine::Text::UsesNameFonts(b));
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        const int pass = engine::Render::AddOverlayPass(0, [&](engine::Canvas& cv) {
            cv.DrawText(a, 20, 100);
            cv.DrawText(b, 20, 400);
        });
        engine::Render::DrawFrame(world);
        engine::Render::RemoveOverlayPass(pass);
        EXPECT_EQ(PixelsIn(20, 100, a->w, a->h), PixelsIn(20, 400, b->w, b->h));
    }
    engine::TextStyle plain = names;
    plain.bold = false;  // the names' fonts are cut from the bold faces only
    EXPECT_FALSE(
        engine::Text::UsesNameFonts(engine::Text::Layout({{"한국어 (ko)", engine::Color::white()}}, plain)));
}

TEST(ParticleSystemTest, OneShotEmitsForItsDurationAndPlaysUntilTheLastParticleDies) {
    engine::Time::Reset();
    engine::World world;
    auto* o = engine::Object::Create("Sparks");
    o->SetActive(false);
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->loop(false);
    ps->duration(0.5f);
    ps->startLifetime(0.4f);
    ps->emissionRate(20);
    ps->burstCount(5);
    o->SetActive(true);  // plays on awake
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);
    for (int i = 0; i < 30; ++i) world.Tick(1 / 60.f);  // through the 0.5 s of emission
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 5);
    for (int i = 0; i < 30; ++i) world.Tick(1 / 60.f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop(true);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
