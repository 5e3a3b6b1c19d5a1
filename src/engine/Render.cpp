#include "engine/Render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/Atlas.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace engine::Render {
namespace {

struct Pass {
    int id;
    int order;
    std::function<void(Canvas&)> fn;
};

struct State {
    bool ready = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Texture* target = nullptr;   // window: the reference frame, scaled into the window on Present
    int refW = 720, refH = 1280;
    int outW = 720, outH = 1280;
    SDL_Rect letterbox{0, 0, 720, 1280};
    Color clear{0, 0, 0, 1};
    std::vector<Pass> passes;
    int nextPassId = 1;
    Canvas canvas;
    bool videoInitByUs = false;
};

State& S() {
    static State s;
    return s;
}

void ComputeLetterbox() {
    auto& s = S();
    if (!s.window) {
        s.letterbox = {0, 0, s.refW, s.refH};
        return;
    }
    if (s.renderer) SDL_GetRendererOutputSize(s.renderer, &s.outW, &s.outH);
    const float scale = std::min(static_cast<float>(s.outW) / s.refW, static_cast<float>(s.outH) / s.refH);
    const int w = std::max(1, static_cast<int>(s.refW * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(s.refH * scale + 0.5f));
    s.letterbox = {(s.outW - w) / 2, (s.outH - h) / 2, w, h};
}

uint8_t To8(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

bool Init(void* sdlWindow, int refW, int refH) {
    auto& s = S();
    if (s.ready) Shutdown();
    s.refW = refW > 0 ? refW : 720;
    s.refH = refH > 0 ? refH : 1280;
    s.window = static_cast<SDL_Window*>(sdlWindow);
    IMG_Init(IMG_INIT_PNG);
    if (s.window) {
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!s.renderer) {
            Log::Warning("render: no accelerated renderer ({}), using the software one", SDL_GetError());
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!s.renderer) {
            Log::Error("render: cannot create a renderer: {}", SDL_GetError());
            s.window = nullptr;
            return false;
        }
        if (SDL_RenderTargetSupported(s.renderer)) {
            s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         s.refW, s.refH);
            if (s.target) SDL_SetTextureScaleMode(s.target, SDL_ScaleModeLinear);
        }
        if (!s.target) {
            Log::Warning("render: no render targets, drawing straight into the window");
            SDL_RenderSetLogicalSize(s.renderer, s.refW, s.refH);
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(s.renderer, &info);
        Log::Info("render: {} renderer", info.name ? info.name : "?");
    } else {
        s.surface = SDL_CreateRGBSurfaceWithFormat(0, s.refW, s.refH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s.surface) {
            Log::Error("render: cannot create the frame surface: {}", SDL_GetError());
            return false;
        }
        s.renderer = SDL_CreateSoftwareRenderer(s.surface);
        if (!s.renderer) {
            Log::Error("render: cannot create the software renderer: {}", SDL_GetError());
            SDL_FreeSurface(s.surface);
            s.surface = nullptr;
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    s.outW = s.refW;
    s.outH = s.refH;
    ComputeLetterbox();
    s.ready = true;
    return true;
}

void Shutdown() {
    auto& s = S();
    Text::ReleaseTextures();
    Atlas::ReleaseTextures();
    if (s.target) SDL_DestroyTexture(s.target);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.target = nullptr;
    s.renderer = nullptr;
    s.surface = nullptr;
    s.window = nullptr;
    s.ready = false;
}

bool IsInitialised() {
    return S().ready;
}
bool IsHeadless() {
    return S().ready && !S().window;
}
void* NativeRenderer() {
    return S().renderer;
}
Vector2 ReferenceSize() {
    return {static_cast<float>(S().refW), static_cast<float>(S().refH)};
}
Canvas& ScreenCanvas() {
    return S().canvas;
}
void SetClearColor(Color c) {
    S().clear = c;
}

void OnWindowResized(int w, int h) {
    auto& s = S();
    if (!s.window) return;
    s.outW = w;
    s.outH = h;
    ComputeLetterbox();
}

Vector2 WindowToReference(Vector2 p) {
    auto& s = S();
    if (!s.window) return p;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    ComputeLetterbox();
    // Window coordinates may differ from output pixels on high-density screens.
    const float sx = ww > 0 ? static_cast<float>(s.outW) / ww : 1.f;
    const float sy = wh > 0 ? static_cast<float>(s.outH) / wh : 1.f;
    const float px = p.x * sx - s.letterbox.x, py = p.y * sy - s.letterbox.y;
    return {px * s.refW / std::max(1, s.letterbox.w), py * s.refH / std::max(1, s.letterbox.h)};
}

void DrawFrame(World& world) {
    auto& s = S();
    if (!s.ready) return;
    if (s.target) SDL_SetRenderTarget(s.renderer, s.target);
    SDL_SetRenderDrawColor(s.renderer, To8(s.clear.r), To8(s.clear.g), To8(s.clear.b), 255);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_RenderClear(s.renderer);
    s.canvas.ResetStats();
    // Passes below order 0 lie under the world (backgrounds); the rest over it. A pass may add or
    // remove passes while drawing, so each is called through a copy.
    size_t i = 0;
    for (; i < s.passes.size() && s.passes[i].order < 0; ++i) {
        auto fn = s.passes[i].fn;
        if (fn) fn(s.canvas);
    }
    while (s.canvas.CurrentClip()) s.canvas.PopClip();
    Camera::RenderAll(world, s.canvas);
    for (; i < s.passes.size(); ++i) {
        auto fn = s.passes[i].fn;
        if (fn) fn(s.canvas);
    }
    while (s.canvas.CurrentClip()) s.canvas.PopClip();
    Text::EndFrame();
}

void Present() {
    auto& s = S();
    if (!s.ready) return;
    if (s.target) {
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetClipRect(s.renderer, nullptr);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        SDL_RenderCopy(s.renderer, s.target, nullptr, &s.letterbox);
    }
    SDL_RenderPresent(s.renderer);
    // Pages the background decoder finished become textures one a frame, after the frame is shown.
    if (s.window) Atlas::UploadDecoded(1);
}

bool SaveScreenshot(const std::string& pngPath) {
    auto& s = S();
    if (!s.ready) {
        Log::Error("render: screenshot {} requested before the renderer started", pngPath);
        return false;
    }
    if (s.target) SDL_SetRenderTarget(s.renderer, s.target);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, s.refW, s.refH, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                           shot->pitch) == 0;
    if (ok) {
        // The frame is opaque whatever the alpha the drawing left behind.
        SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
        auto* px = static_cast<uint32_t*>(shot->pixels);
        const int stride = shot->pitch / 4;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x) px[y * stride + x] |= 0xff000000u;
        ok = IMG_SavePNG(shot, pngPath.c_str()) == 0;
    }
    if (!ok) Log::Error("render: cannot write screenshot {}: {}", pngPath, SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    if (s.target) SDL_SetRenderTarget(s.renderer, nullptr);
    return ok;
}

Color ReadPixel(int x, int y) {
    auto& s = S();
    if (!s.ready) return Color::clear();
    if (s.target) SDL_SetRenderTarget(s.renderer, s.target);
    SDL_Rect r{x, y, 1, 1};
    uint32_t v = 0;
    SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_ARGB8888, &v, 4);
    if (s.target) SDL_SetRenderTarget(s.renderer, nullptr);
    return Color::FromRGBA8((v >> 16) & 255, (v >> 8) & 255, v & 255, 255);
}

int AddOverlayPass(int order, std::function<void(Canvas&)> pass) {
    auto& s = S();
    const int id = s.nextPassId++;
    Pass p{id, order, std::move(pass)};
    auto it = std::upper_bound(s.passes.begin(), s.passes.end(), order,
                               [](int o, const Pass& q) { return o < q.order; });
    s.passes.insert(it, std::move(p));
    return id;
}

void RemoveOverlayPass(int id) {
    auto& s = S();
    std::erase_if(s.passes, [id](const Pass& p) { return p.id == id; });
}

}  // namespace engine::Render
