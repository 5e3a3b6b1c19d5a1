#include "engine/Render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Atlas.h"
#include "engine/Camera.h"
#include "engine/CopyCache.h"
#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace engine::Render {
namespace {

struct IRect {
    int x0, y0, x1, y1;  // half-open
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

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
    // The last frame drawn, kept to compare the next one against.
    DrawList last;
    Color lastClear{0, 0, 0, 0};
    std::vector<uint64_t> tileHash, lastTileHash;
    bool haveLast = false;   // `last` is what the frame holds
    bool retained = false;   // the frame keeps its pixels between frames (a render target)
    bool exactClip = false;  // clipped draws give exactly the pixels of unclipped ones
    bool presentDue = true;  // the frame changed since it was last presented
    PartialRedraw partial = PartialRedraw::Auto;
    FrameStats stats;
    // Software renderer: prepared scaled/tinted/mirrored copies.
    std::unique_ptr<CopyCache> copies;
    int64_t copyBudget = kCopyCacheBudget;
    // Presenting: what changed in the frame since the last present, and whether the window's back
    // buffer still holds the last presented picture afterwards (found out on the first presents; then
    // only the changed rectangles are copied into it).
    std::vector<IRect> damage;
    bool presentWhole = true;
    int probe = 0;  // presents into the probe; kProbed when decided
    bool preserved = false;
};

constexpr int kProbed = 3;
// Planted in the window's corner pixel on the probing presents (one frame each, under the frame's
// own corner).
constexpr SDL_Color kProbeColors[2] = {{1, 2, 3, 255}, {3, 2, 1, 255}};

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

// Screen tiles of the changed-area bookkeeping.
constexpr int kTile = 32;

IRect Intersect(IRect a, IRect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The pixels a command may touch, a pixel wider than its rectangle all round, clipped.
IRect Bounds(const DrawCmd& c, const DrawList& list) {
    float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (c.kind == DrawCmd::CopyEx && c.angle != 0.f) {
        // Turned about its centre: within the circle through its corners.
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float r = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)) / 2;
        x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
    } else if (c.kind == DrawCmd::Geometry) {
        x0 = y0 = 1e9f;
        x1 = y1 = -1e9f;
        for (int i = 0; i < c.src.y; ++i) {
            const SDL_FPoint p =
                list.vertices[static_cast<size_t>(c.src.x) + static_cast<size_t>(i)].position;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    constexpr float kLimit = 1e6f;  // far off-screen draws stay far off-screen without overflowing
    IRect r{static_cast<int>(std::floor(std::clamp(x0, -kLimit, kLimit))) - 1,
            static_cast<int>(std::floor(std::clamp(y0, -kLimit, kLimit))) - 1,
            static_cast<int>(std::ceil(std::clamp(x1, -kLimit, kLimit))) + 1,
            static_cast<int>(std::ceil(std::clamp(y1, -kLimit, kLimit))) + 1};
    if (c.hasClip) r = Intersect(r, {c.clip.x, c.clip.y, c.clip.x + c.clip.w, c.clip.y + c.clip.h});
    return r;
}

uint64_t HashBytes(const void* data, size_t n) {
    uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

void Issue(SDL_Renderer* r, const DrawCmd& c, const DrawList& list, const SDL_Rect* clip) {
    if (S().copies && S().copies->Draw(r, c, clip)) return;
    SDL_RenderSetClipRect(r, clip);
    if (c.kind == DrawCmd::Fill) {
        // An opaque fill gives the same pixels blended or not; unblended is a plain fill (the
        // software renderer blends a full-screen background at several times the cost).
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(r, &c.dst);
        return;
    }
    SDL_SetTextureColorMod(c.tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(c.tex, c.a);
    SDL_SetTextureBlendMode(c.tex, static_cast<SDL_BlendMode>(c.blend));
    switch (c.kind) {
        case DrawCmd::Copy:
            SDL_RenderCopyF(r, c.tex, &c.src, &c.dst);
            break;
        case DrawCmd::CopyEx:
            SDL_RenderCopyExF(r, c.tex, &c.src, &c.dst, c.angle, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
            break;
        case DrawCmd::Geometry:
            SDL_RenderGeometry(r, c.tex, list.vertices.data() + c.src.x, c.src.y, nullptr, 0);
            break;
        default:
            break;
    }
}

bool SameFrame(const DrawList& a, const DrawList& b) {
    if (a.cmds.size() != b.cmds.size() || a.vertices.size() != b.vertices.size()) return false;
    if (!a.cmds.empty() && std::memcmp(a.cmds.data(), b.cmds.data(), a.cmds.size() * sizeof(DrawCmd)) != 0)
        return false;
    return a.vertices.empty() ||
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0;
}

size_t TileIndex(int tx, int ty, int cols) {
    return static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx);
}

// Each tile's hash covers, in order, every command that may touch it.
void HashTiles(const DrawList& list, Color clear, int refW, int refH, std::vector<uint64_t>& out) {
    const int cols = (refW + kTile - 1) / kTile, rows = (refH + kTile - 1) / kTile;
    out.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), HashBytes(&clear, sizeof clear));
    const IRect screen{0, 0, refW, refH};
    for (const DrawCmd& c : list.cmds) {
        const IRect b = Intersect(Bounds(c, list), screen);
        if (b.Empty()) continue;
        const uint64_t h = HashBytes(&c, sizeof c);
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ++ty)
            for (int tx = b.x0 / kTile; tx <= (b.x1 - 1) / kTile; ++tx) {
                uint64_t& t = out[TileIndex(tx, ty, cols)];
                t = Mix(t, h);
            }
    }
}

// The changed tiles as rectangles: runs along each row, joined with the run above when they line up.
std::vector<IRect> ChangedRects(const std::vector<uint64_t>& now, const std::vector<uint64_t>& before,
                                int refW, int refH, int64_t& pixels) {
    const int cols = (refW + kTile - 1) / kTile, rows = (refH + kTile - 1) / kTile;
    std::vector<IRect> rects;
    std::vector<size_t> open, nextOpen;  // rectangles ending on the row above
    pixels = 0;
    for (int ty = 0; ty < rows; ++ty) {
        nextOpen.clear();
        for (int tx = 0; tx < cols;) {
            const size_t i = TileIndex(tx, ty, cols);
            if (now[i] == before[i]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && now[TileIndex(end, ty, cols)] != before[TileIndex(end, ty, cols)]) ++end;
            const IRect run{tx * kTile, ty * kTile, std::min(refW, end * kTile),
                            std::min(refH, (ty + 1) * kTile)};
            pixels += static_cast<int64_t>(run.x1 - run.x0) * (run.y1 - run.y0);
            bool joined = false;
            for (size_t k : open)
                if (rects[k].x0 == run.x0 && rects[k].x1 == run.x1) {
                    rects[k].y1 = run.y1;
                    nextOpen.push_back(k);
                    joined = true;
                    break;
                }
            if (!joined) {
                nextOpen.push_back(rects.size());
                rects.push_back(run);
            }
            tx = end;
        }
        std::swap(open, nextOpen);
    }
    return rects;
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
        // A hardware renderer clips by scissor (exact); the software one clips a scaled copy by moving
        // its source rectangle, which may shift the sampled pixels by one.
        s.retained = s.target != nullptr;
        s.exactClip = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        if (info.flags & SDL_RENDERER_SOFTWARE) s.copies = std::make_unique<CopyCache>(s.copyBudget);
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
    if (!s.window) {
        s.retained = true;  // the frame surface keeps its pixels
        s.exactClip = false;
        s.copies = std::make_unique<CopyCache>(s.copyBudget);
    }
    s.haveLast = false;
    s.presentDue = true;
    s.presentWhole = true;
    s.damage.clear();
    s.probe = 0;
    s.preserved = false;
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
    s.copies.reset();
    if (s.target) SDL_DestroyTexture(s.target);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.target = nullptr;
    s.renderer = nullptr;
    s.surface = nullptr;
    s.window = nullptr;
    s.ready = false;
    s.haveLast = false;
    s.last.Clear();
    s.retained = s.exactClip = false;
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
    s.presentDue = true;
    s.presentWhole = true;
}

void Invalidate() {
    S().haveLast = false;
    S().presentDue = true;
    S().presentWhole = true;
}

void TextureDestroyed(void* texture) {
    auto& s = S();
    if (s.copies) s.copies->Forget(static_cast<SDL_Texture*>(texture));
    if (!s.haveLast) return;
    for (const DrawCmd& c : s.last.cmds)
        if (c.tex == texture) {
            s.haveLast = false;
            return;
        }
}

void SetPartialRedraw(PartialRedraw mode) {
    S().partial = mode;
    S().haveLast = false;
}

const FrameStats& LastFrameStats() {
    return S().stats;
}

void SetCopyCacheBudget(int64_t bytes) {
    auto& s = S();
    s.copyBudget = bytes;
    if (s.copies) s.copies->SetBudget(bytes);
    s.haveLast = false;  // the next frame is drawn, by the path now chosen
}

CopyCacheStats CopyCacheInfo() {
    return S().copies ? S().copies->Stats() : CopyCacheStats{};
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

namespace {

// Draws the list into the frame: whole, or (rects not empty) only inside those rectangles, each
// cleared and drawn again with every command that may touch it.
void Redraw(const DrawList& list, const std::vector<IRect>& rects) {
    auto& s = S();
    SDL_Renderer* r = s.renderer;
    if (s.target) SDL_SetRenderTarget(r, s.target);
    if (s.copies) s.copies->BeginFrame();
    SDL_RenderSetClipRect(r, nullptr);
    if (rects.empty()) {
        SDL_SetRenderDrawColor(r, To8(s.clear.r), To8(s.clear.g), To8(s.clear.b), 255);
        SDL_RenderClear(r);
        for (const DrawCmd& c : list.cmds) Issue(r, c, list, c.hasClip ? &c.clip : nullptr);
    } else {
        const IRect screen{0, 0, s.refW, s.refH};
        static std::vector<IRect> bounds;
        bounds.resize(list.cmds.size());
        for (size_t k = 0; k < list.cmds.size(); ++k)
            bounds[k] = Intersect(Bounds(list.cmds[k], list), screen);
        for (const IRect& rc : rects) {
            const SDL_Rect area{rc.x0, rc.y0, rc.x1 - rc.x0, rc.y1 - rc.y0};
            SDL_RenderSetClipRect(r, &area);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, To8(s.clear.r), To8(s.clear.g), To8(s.clear.b), 255);
            SDL_RenderFillRect(r, &area);
            for (size_t k = 0; k < list.cmds.size(); ++k) {
                const IRect b = Intersect(bounds[k], rc);
                if (b.Empty()) continue;
                const SDL_Rect clip{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
                Issue(r, list.cmds[k], list, &clip);
            }
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

}  // namespace

void DrawFrame(World& world) {
    auto& s = S();
    if (!s.ready) return;
    s.canvas.ResetStats();
    DrawList& list = s.canvas.list();
    list.Clear();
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

    FrameStats& st = s.stats;
    st = {};
    st.commands = static_cast<int>(list.cmds.size());
    if (!(s.haveLast && s.retained && s.lastClear == s.clear && SameFrame(list, s.last))) {
        const bool partialOk = s.retained && (s.partial == PartialRedraw::Always ||
                                              (s.partial == PartialRedraw::Auto && s.exactClip));
        if (partialOk) HashTiles(list, s.clear, s.refW, s.refH, s.tileHash);
        std::vector<IRect> rects;
        bool seen = true;
        if (partialOk && s.haveLast) {
            rects = ChangedRects(s.tileHash, s.lastTileHash, s.refW, s.refH, st.pixels);
            // Only draws off the screen changed: nothing to draw or show, but the next frame compares
            // against this one.
            seen = !rects.empty();
            // Most of the screen changed: one whole draw costs less than many clipped ones.
            if (st.pixels * 10 > static_cast<int64_t>(s.refW) * s.refH * 6) rects.clear();
        }
        if (seen) {
            Redraw(list, rects);
            st.drawn = true;
            st.partial = !rects.empty();
            st.rects = static_cast<int>(rects.size());
            if (rects.empty()) st.pixels = static_cast<int64_t>(s.refW) * s.refH;
            s.presentDue = true;
            if (rects.empty())
                s.presentWhole = true;
            else
                s.damage.insert(s.damage.end(), rects.begin(), rects.end());
        }
        std::swap(s.tileHash, s.lastTileHash);
        std::swap(s.last, list);
        s.lastClear = s.clear;
        s.haveLast = true;
    }
    Text::EndFrame();
    Atlas::EndFrame();
}

namespace {

// Whether the back buffer keeps the presented picture (a swap that copies, as software GL does) or
// hands back an older buffer (a flip): the corner pixel planted on one present is read back before the
// next. Two rounds with different colours, so that a flip between two buffers cannot pass. Returns the
// colour to plant on this present, or -1.
int ProbeBackBuffer() {
    auto& s = S();
    auto corner = [&] {
        uint32_t v = 0;
        const SDL_Rect px{0, 0, 1, 1};
        SDL_RenderReadPixels(s.renderer, &px, SDL_PIXELFORMAT_ARGB8888, &v, 4);
        return v & 0xffffffu;
    };
    auto rgb = [](SDL_Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; };
    switch (s.probe) {
        case 0:
            s.probe = 1;
            return 0;
        case 1:
            if (corner() == rgb(kProbeColors[0])) {
                s.probe = 2;
                return 1;
            }
            s.probe = kProbed;
            return -1;
        case 2:
            s.preserved = corner() == rgb(kProbeColors[1]);
            s.probe = kProbed;
            s.presentWhole = true;  // over the planted pixel
            if (s.preserved) Log::Info("render: the window keeps its picture between presents");
            return -1;
        default:
            return -1;
    }
}

}  // namespace

void Present() {
    auto& s = S();
    if (!s.ready) return;
    // An unchanged frame stays on screen as it is.
    if (!s.presentDue) {
        if (s.window) Atlas::UploadDecoded(1);
        return;
    }
    s.presentDue = false;
    if (s.target) {
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetClipRect(s.renderer, nullptr);
        const int plant = ProbeBackBuffer();
        const bool oneToOne = s.letterbox.w == s.refW && s.letterbox.h == s.refH;
        // A frame shown at its own size is copied pixel for pixel (filtering it would cost far more
        // for the same pixels).
        SDL_SetTextureScaleMode(s.target, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(s.target, SDL_BLENDMODE_NONE);
        if (s.presentWhole || !s.preserved) {
            // Bars only where the frame does not cover the window.
            const bool covers = s.letterbox.x <= 0 && s.letterbox.y <= 0 && s.letterbox.w >= s.outW &&
                                s.letterbox.h >= s.outH;
            if (!covers) {
                SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
                SDL_RenderClear(s.renderer);
            }
            SDL_RenderCopy(s.renderer, s.target, nullptr, &s.letterbox);
        } else {
            // The back buffer holds the last presented picture: only what changed is copied, a pixel
            // wider all round so that a scaled copy samples its edges as the whole copy does.
            const float sx = static_cast<float>(s.letterbox.w) / s.refW;
            const float sy = static_cast<float>(s.letterbox.h) / s.refH;
            for (const IRect& d : s.damage) {
                const int m = oneToOne ? 0 : 1;
                const IRect r = Intersect({d.x0 - m, d.y0 - m, d.x1 + m, d.y1 + m}, {0, 0, s.refW, s.refH});
                const SDL_Rect src{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
                const SDL_FRect dst{s.letterbox.x + r.x0 * sx, s.letterbox.y + r.y0 * sy, src.w * sx,
                                    src.h * sy};
                SDL_RenderCopyF(s.renderer, s.target, &src, &dst);
            }
        }
        if (plant >= 0) {
            const SDL_Color c = kProbeColors[plant];
            // Blended at full alpha: the plain colour, drawn the way every filled rectangle is.
            SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, 255);
            const SDL_Rect corner{0, 0, 1, 1};
            SDL_RenderFillRect(s.renderer, &corner);
        }
        s.presentWhole = false;
        s.damage.clear();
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
