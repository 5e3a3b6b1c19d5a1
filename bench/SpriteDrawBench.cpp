// Drawing a frame of sprites on the software renderer (the headless one): 240 hero frames drawn at
// their own size, beside the same frame scaled, tinted, faded, mirrored, and scaled, tinted and
// mirrored together, and scaled to a new size every frame (a tween: nothing to reuse); each with the
// prepared-copy cache and without it (every copy through SDL's generic path). The atlas pages are decoded and
// the cache filled before the timed loop; every timed iteration draws the whole frame (the comparison with
// the last frame is reset each time).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Atlas.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace {

enum Look { kOwnSize, kScaled, kTinted, kFaded, kMirroredScaled, kAllTogether, kGrowing };

std::vector<const engine::Sprite*> HeroFrames() {
    std::vector<const engine::Sprite*> out;
    engine::Atlas::ForEachSprite([&](const engine::Sprite& s) {
        if (out.size() < 24 && s.name.starts_with("Character/") && !s.opaque && s.w >= 24 && s.h >= 24)
            out.push_back(&s);
    });
    return out;
}

void BM_SpriteFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const auto look = static_cast<Look>(state.range(0));
    const bool cached = state.range(1) != 0;
    if (!engine::Render::Init(nullptr, 720, 1280) ||
        !engine::Atlas::Mount(std::string(TAVRIN_BINARY_DIR) + "/gen/atlas/manifest.bin")) {
        state.SkipWithError("no renderer or no atlas");
        return;
    }
    engine::Render::SetCopyCacheBudget(cached ? engine::Render::kCopyCacheBudget : 0);
    const std::vector<const engine::Sprite*> frames = HeroFrames();
    if (frames.empty()) {
        state.SkipWithError("no hero frames in the atlas");
        return;
    }
    const float scale =
        look == kScaled || look == kMirroredScaled || look == kAllTogether || look == kGrowing ? 1.5f : 1.f;
    int frame = 0;
    engine::Color tint{1, 1, 1, 1};
    if (look == kTinted || look == kAllTogether) tint = {1, 0.55f, 0.55f, 1};
    if (look == kFaded) tint.a = 0.6f;
    const bool mirrored = look == kMirroredScaled || look == kAllTogether;
    int64_t pixels = 0;
    const int pass = engine::Render::AddOverlayPass(0, [&](engine::Canvas& c) {
        pixels = 0;
        ++frame;
        for (int i = 0; i < 240; ++i) {
            const engine::Sprite* sp = frames[static_cast<size_t>(i) % frames.size()];
            float w = static_cast<float>(sp->w) * scale, h = static_cast<float>(sp->h) * scale;
            // A tween: each sprite a pixel wider every frame (back after five), no two at one size.
            if (look == kGrowing) w += static_cast<float>(frame % 5 + 5 * (i / 24)) - 20.f;
            c.DrawSprite(sp, {static_cast<float>(i % 12) * 60.f, static_cast<float>(i / 12) * 62.f, w, h},
                         tint, mirrored);
            pixels += static_cast<int64_t>(w) * static_cast<int64_t>(h);
        }
    });
    engine::Render::SetClearColor({0.2f, 0.4f, 0.2f, 1});  // the ground the sprites stand on
    engine::World world;
    for (int i = 0; i < 3; ++i) {  // pages decoded, copies prepared
        engine::Render::Invalidate();
        engine::Render::DrawFrame(world);
    }
    for (auto _ : state) {
        engine::Render::Invalidate();
        engine::Render::DrawFrame(world);
    }
    const engine::Render::CopyCacheStats cs = engine::Render::CopyCacheInfo();
    state.counters["sprite_px"] = static_cast<double>(pixels);
    state.counters["cache_KB"] = static_cast<double>(cs.bytes) / 1024.0;
    state.counters["copies"] = cs.entries;
    engine::Render::RemoveOverlayPass(pass);
    engine::Render::SetCopyCacheBudget(engine::Render::kCopyCacheBudget);
    engine::Render::SetClearColor({0, 0, 0, 1});
    engine::Render::Shutdown();
    engine::Atlas::Clear();
}

}  // namespace

// Args: look, cache (1) or SDL's generic path (0).
BENCHMARK(BM_SpriteFrame)
    ->ArgsProduct({{kOwnSize, kScaled, kTinted, kFaded, kMirroredScaled, kAllTogether, kGrowing}, {0, 1}})
    ->ArgNames({"look", "cache"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
