/*
 * Turns sprite, rectangle and text calls into commands appended to a DrawList; nothing is rendered
 * here. A sprite call gets its page texture and colour from Prepare, works out source and
 * destination, and passes the command to Record, which stamps the current clip on it. Clips form a
 * stack in which each entry is already cut to the one below, and the top one is kept rounded to
 * whole pixels. Without a renderer no commands are recorded.
 */
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Atlas.h"
#include "engine/DrawList.h"
#include "engine/Render.h"
#include "engine/Text.h"

namespace engine {
namespace {

SDL_Renderer* R() {
    return static_cast<SDL_Renderer*>(Render::NativeRenderer());
}
uint8_t To8(float v) {
    // Adding 0.5 rounds to nearest, as the cast alone would cut off: 0.5 becomes 127.5 + 0.5 =
    // 128.
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// An opaque sprite drawn untransparent needs no blending: a plain copy, several times cheaper per
// pixel on the software renderer (a full-screen background most of all).
SDL_Texture* Prepare(const Sprite* sp, Color tint, DrawCmd& cmd) {
    // Tested before asking for the texture, so a fully transparent sprite does not cause its page
    // to be loaded.
    if (!sp || !R() || tint.a <= 0.f) return nullptr;
    SDL_Texture* tex = Atlas::PageTexture(sp->page);
    if (!tex) return nullptr;
    cmd.tex = tex;
    cmd.r = To8(tint.r);
    cmd.g = To8(tint.g);
    cmd.b = To8(tint.b);
    cmd.a = To8(tint.a);
    // Compares the rounded byte rather than the float, so an alpha of 0.999 still counts as
    // opaque.
    cmd.blend = sp->opaque && cmd.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    return tex;
}

// Xors in each byte and then multiplies, so the order of the bytes matters as well as their
// values. SDL_Vertex is floats and four colour bytes with no padding, so equal vertices hash
// equally.
uint64_t HashVertices(const SDL_Vertex* v, int n) {
    uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const unsigned char*>(v);
    for (size_t i = 0; i < sizeof(SDL_Vertex) * static_cast<size_t>(n); ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

Canvas::Canvas() : list_(std::make_unique<DrawList>()) {}
Canvas::~Canvas() = default;

void Canvas::DrawSprite(const Sprite* sp, Rect dst, Color tint, bool flipX, float rotationDeg) {
    DrawCmd cmd;
    SDL_Texture* tex = Prepare(sp, tint, cmd);
    if (!tex || dst.w == 0 || dst.h == 0) return;
    cmd.src = {sp->x, sp->y, sp->w, sp->h};
    cmd.dst = {dst.x, dst.y, dst.w, dst.h};
    // A sprite neither flipped nor rotated keeps the command's default kind.
    if (flipX || rotationDeg != 0.f) {
        cmd.kind = DrawCmd::CopyEx;
        cmd.angle = rotationDeg;
        cmd.flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    }
    Record(cmd);
}

void Canvas::DrawSpriteSliced(const Sprite* sp, Rect dst, Color tint) {
    if (!sp) return;
    const int l = sp->border[0], t = sp->border[1], r = sp->border[2], b = sp->border[3];
    if (l + t + r + b == 0) {
        DrawSprite(sp, dst, tint);
        return;
    }
    DrawCmd cmd;
    SDL_Texture* tex = Prepare(sp, tint, cmd);
    if (!tex || dst.w <= 0 || dst.h <= 0) return;
    // Corners keep their size unless the box is too small for them, then they shrink together.
    const float sx = (l + r) > dst.w ? dst.w / static_cast<float>(l + r) : 1.f;
    // Each axis shrinks on its own. Borders of 20 and 20 in a box 30 high give 30 / 40 = 0.75, so
    // both become 15 and the middle row has no height left.
    const float sy = (t + b) > dst.h ? dst.h / static_cast<float>(t + b) : 1.f;
    const float dl = l * sx, dr = r * sx, dt = t * sy, db = b * sy;
    // Four cut lines per axis bound three cells, cell i lying between lines i and i + 1. Source
    // and destination use the same indices, so corners map to corners, edges stretch along one
    // axis and the centre along both.
    const int sxs[4] = {sp->x, sp->x + l, sp->x + sp->w - r, sp->x + sp->w};
    const int sys[4] = {sp->y, sp->y + t, sp->y + sp->h - b, sp->y + sp->h};
    const float dxs[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
    const float dys[4] = {dst.y, dst.y + dt, dst.y + dst.h - db, dst.y + dst.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect src{sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j]};
            SDL_FRect d{dxs[i], dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]};
            // Skips cells that vanish, such as the middle of a box too small for its borders or a
            // side whose border is 0.
            if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            cmd.src = src;
            cmd.dst = d;
            Record(cmd);
        }
}

void Canvas::DrawSpriteFilled(const Sprite* sp, Rect dst, float fill, int mode, Color tint) {
    fill = std::clamp(fill, 0.f, 1.f);
    if (!sp || fill <= 0.f) return;
    if (fill >= 1.f) {
        DrawSprite(sp, dst, tint);
        return;
    }
    DrawCmd cmd;
    SDL_Texture* tex = Prepare(sp, tint, cmd);
    if (!tex) return;
    if (mode == 0 || mode == 1) {
        SDL_FRect src{static_cast<float>(sp->x), static_cast<float>(sp->y), static_cast<float>(sp->w),
                      static_cast<float>(sp->h)};
        SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
        // Mode 0 keeps the left part and mode 1 the bottom part. Source and destination are cut
        // alike, so the picture is revealed, not squeezed: at fill 0.25 a 40-pixel sprite in mode
        // 1 skips its top 30 rows and shows the last 10.
        if (mode == 0) {
            src.w *= fill;
            d.w *= fill;
        } else {
            const float cut = src.h * (1.f - fill);
            src.y += cut;
            src.h -= cut;
            d.y += d.h * (1.f - fill);
            d.h *= fill;
        }
        // The source must be whole pixels, at least one, so that a very small fill still has
        // something to copy; the destination keeps its fraction and grows smoothly.
        SDL_Rect isrc{static_cast<int>(src.x), static_cast<int>(src.y),
                      std::max(1, static_cast<int>(src.w + 0.5f)),
                      std::max(1, static_cast<int>(src.h + 0.5f))};
        cmd.src = isrc;
        cmd.dst = d;
        Record(cmd);
        return;
    }
    // Radial: a fan from the centre, clockwise from 12 o'clock, traced along the rectangle's edge.
    int tw = 0, th = 0;
    // Vertex texture coordinates are fractions of the whole page texture, so its size is needed as
    // the divisor.
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    const SDL_Color col{To8(tint.r), To8(tint.g), To8(tint.b), To8(tint.a)};
    auto vertexAt = [&](float nx, float ny) {  // nx, ny in -1..1 of the rectangle
        SDL_Vertex v;
        v.position = {dst.x + (nx + 1) * 0.5f * dst.w, dst.y + (ny + 1) * 0.5f * dst.h};
        v.color = col;
        v.tex_coord = {(sp->x + (nx + 1) * 0.5f * sp->w) / tw, (sp->y + (ny + 1) * 0.5f * sp->h) / th};
        return v;
    };
    auto edgePoint = [&](float angle) {  // angle 0 = up, clockwise
        const float dx = std::sin(angle), dy = -std::cos(angle);
        // Dividing by the larger component pushes the direction out from the circle to the
        // square's edge: 45 degrees gives (0.707, -0.707), which becomes (1, -1), the top right
        // corner.
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        return vertexAt(dx / m, dy / m);
    };
    constexpr float kTau = 6.2831853f;
    const float end = fill * kTau;
    // The fan's angles: the start, each corner passed, and the end. Corners must be stops, because
    // a triangle's straight outer side would otherwise cut them off. Fill 0.5 ends at 3.14 and
    // passes corners at 0.785 and 2.356, making 3 triangles. At most there are 6 stops and 5
    // triangles, 15 vertices, which fits both arrays.
    std::array<float, 8> stops{};
    int n = 0;
    stops[n++] = 0.f;
    for (float c : {kTau / 8, kTau * 3 / 8, kTau * 5 / 8, kTau * 7 / 8})
        if (c < end) stops[n++] = c;
    stops[n++] = end;
    std::array<SDL_Vertex, 24> verts{};
    int nv = 0;
    const SDL_Vertex centre = vertexAt(0, 0);
    for (int i = 0; i + 1 < n; ++i) {
        verts[nv++] = centre;
        verts[nv++] = edgePoint(stops[i]);
        verts[nv++] = edgePoint(stops[i + 1]);
    }
    auto& vs = list_->vertices;
    cmd.kind = DrawCmd::Geometry;
    // For Geometry the source rectangle carries the first vertex index and the vertex count
    // instead of pixels. The index has to be read before the insert below moves the end.
    cmd.src = {static_cast<int>(vs.size()), nv, 0, 0};
    cmd.vertexHash = HashVertices(verts.data(), nv);
    vs.insert(vs.end(), verts.begin(), verts.begin() + nv);
    Record(cmd);
}

void Canvas::FillRect(Rect rc, Color c) {
    if (!R() || c.a <= 0.f || rc.w <= 0 || rc.h <= 0) return;
    DrawCmd cmd;
    cmd.kind = DrawCmd::Fill;
    cmd.r = To8(c.r);
    cmd.g = To8(c.g);
    cmd.b = To8(c.b);
    cmd.a = To8(c.a);
    cmd.dst = {rc.x, rc.y, rc.w, rc.h};
    Record(cmd);
}

// Copies the clip into the command, so later pushes and pops do not affect what is already
// recorded. The command is stored by value, which lets DrawSpriteSliced reuse one object for all
// its cells.
void Canvas::Record(DrawCmd& cmd) {
    cmd.hasClip = hasClip_ ? 1 : 0;
    if (hasClip_) cmd.clip = {clipX_, clipY_, clipW_, clipH_};
    list_->cmds.push_back(cmd);
    ++drawCalls_;
}

void Canvas::ApplyClip() {
    if (clips_.empty()) {
        hasClip_ = false;
        return;
    }
    const Rect& c = clips_.back();
    // Rounds outwards so that partly covered pixels stay visible: x 10.4 with width 5.2 ends at
    // 15.6 and becomes 10 to 16.
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    // An empty clip must still clip everything away: SDL treats a zero-sized rectangle as "no clip".
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // One pixel outside the frame stands for "nothing visible".
    if (x1 <= x0 || y1 <= y0) r = {-10, -10, 1, 1};
    hasClip_ = true;
    clipX_ = r.x;
    clipY_ = r.y;
    clipW_ = r.w;
    clipH_ = r.h;
}

void Canvas::PushClip(Rect rc) {
    // Cuts the new clip to the enclosing one, so a nested clip cannot widen it: 80 to 150 inside 0
    // to 100 becomes 80 to 100. Without overlap the size is held at 0 instead of going negative.
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        const float x0 = std::max(p.x, rc.x), y0 = std::max(p.y, rc.y);
        const float x1 = std::min(p.x + p.w, rc.x + rc.w), y1 = std::min(p.y + p.h, rc.y + rc.h);
        rc = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips_.push_back(rc);
    ApplyClip();
}

void Canvas::PopClip() {
    // Popping an empty stack does nothing; otherwise the enclosing clip comes back into force.
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

const TextImage* Canvas::LayoutText(const std::vector<TextRun>& runs, const TextStyle& style) {
    return Text::Layout(runs, style);
}

void Canvas::DrawText(const TextImage* img, float x, float y, float alpha) {
    if (!img || !R() || alpha <= 0.f || img->w <= 0 || img->h <= 0) return;
    // A block wholly outside the clip (a list row scrolled out of its view) or the frame draws
    // nothing: it is not rasterised until it can be seen.
    const Vector2 frame = Render::ReferenceSize();
    float x0 = 0, y0 = 0, x1 = frame.x, y1 = frame.y;
    // Uses the same rounded clip that Record stores, so the test agrees with what the command
    // would show.
    if (hasClip_) {
        x0 = std::max(x0, static_cast<float>(clipX_));
        y0 = std::max(y0, static_cast<float>(clipY_));
        x1 = std::min(x1, static_cast<float>(clipX_ + clipW_));
        y1 = std::min(y1, static_cast<float>(clipY_ + clipH_));
    }
    if (x + img->w <= x0 || x >= x1 || y + img->h <= y0 || y >= y1) return;
    SDL_Texture* tex = Text::Texture(img);
    if (!tex) return;
    DrawCmd cmd;
    cmd.tex = tex;
    cmd.a = To8(alpha);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // The source is the whole texture at its own size, while the destination uses the layout's
    // size, so the two may differ and the text is scaled to fit.
    cmd.src = {0, 0, tw, th};
    cmd.dst = {x, y, static_cast<float>(img->w), static_cast<float>(img->h)};
    Record(cmd);
}

}  // namespace engine
