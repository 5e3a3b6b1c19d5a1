/*
 * Saves pictures as PNG, makes repeatable noise and rasterises the Painter's shapes. Most drawing
 * methods hand shape() a bounding box in logical units and an inside test; shape() samples that
 * test at pixel centres, then colours each covered pixel as outline, light, base or dark and
 * blends it into the image. Logical units are scaled by s_ and moved by ox_ and oy_, and a
 * mirrored painter flips x about ox_. block and glow skip the mask and write to the image
 * directly.
 */
#include "image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>

namespace artgen {

bool writePng(const std::string& path, const Image& img) {
    // Both settings are globals of stb_image_write, so they also hold for later PNG writes
    // elsewhere in the program. Forcing one filter spares the library from trying each of them on
    // every row.
    stbi_write_png_compression_level = 6;
    stbi_write_force_png_filter = 2;
    // The pixels must be tightly packed rows of four bytes each, as the stride of w * 4 says. The
    // library returns 0 on failure, which becomes false here.
    return stbi_write_png(path.c_str(), img.w, img.h, 4, img.px.data(), img.w * 4) != 0;
}

static float hash2(int x, int y, uint32_t seed) {
    // Going through uint32_t keeps a negative y from spreading its sign bits over the half of the
    // key that holds x.
    uint64_t h = mixHash((uint64_t(uint32_t(x)) << 32) ^ uint32_t(y) ^ (uint64_t(seed) << 17));
    // The top 24 bits divided by 2^24 fit a float exactly and give a value from 0 up to but not
    // including 1.
    return float(h >> 40) / float(1ull << 24);
}

// Blends the hashes of the four surrounding grid points, so equal input and seed give equal
// output. floor, unlike a plain cast, keeps the cells even across zero: -0.3 belongs to cell -1
// with fraction 0.7. The 3 - 2f curve flattens the blend at grid points and hides the cell edges.
float valueNoise(float x, float y, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed);
    float c = hash2(xi, yi + 1, seed), d = hash2(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave has half the weight of the one before and its own seed. Dividing by the summed
// weights, 0.875 for three octaves, keeps the result between 0 and 1. oct must be at least 1, or
// this divides zero by zero.
float fbm(float x, float y, uint32_t seed, int oct) {
    float v = 0, amp = 0.5f, tot = 0;
    for (int i = 0; i < oct; ++i) {
        v += valueNoise(x, y, seed + i * 101) * amp;
        tot += amp;
        x *= 2.03f, y *= 2.03f, amp *= 0.5f;
    }
    return v / tot;
}

// Takes the pixel's centre, hence the 0.5: with ox_ 12 and s_ 1, pixel 12 gives 0.5, or -0.5 when
// mirrored.
float Painter::lx(int px) const {
    float x = (px + 0.5f - ox_) / s_;
    return mirror_ ? -x : x;
}

void Painter::shape(float bx0, float by0, float bx1, float by1, const std::function<bool(float, float)>& inside,
                    const Mat& m) {
    // Pixel box of the logical box (mirroring swaps the x range).
    float px0 = mirror_ ? ox_ - bx1 * s_ : ox_ + bx0 * s_;
    float px1 = mirror_ ? ox_ - bx0 * s_ : ox_ + bx1 * s_;
    // One spare pixel on each side absorbs rounding; the box is then clipped to the image, and a
    // shape wholly outside it returns early.
    int x0 = int(std::floor(px0)) - 1, x1 = int(std::ceil(px1)) + 1;
    int y0 = int(std::floor(oy_ + by0 * s_)) - 1, y1 = int(std::ceil(oy_ + by1 * s_)) + 1;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, img_.w - 1), y1 = std::min(y1, img_.h - 1);
    if (x1 < x0 || y1 < y0) return;
    int W = x1 - x0 + 1, H = y1 - y0 + 1;
    // The inside test runs once per pixel into this mask, so the outline search can look at
    // neighbours without calling it again.
    std::vector<uint8_t> mask(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) mask[size_t(y) * W + x] = inside(lx(x0 + x), ly(y0 + y)) ? 1 : 0;
    // Anything beyond the clipped box counts as outside, so a shape cut off by the image edge gets
    // an outline along that edge.
    auto ins = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && mask[size_t(y) * W + x]; };
    const int t = line();
    // The lower limit avoids dividing by zero for a shape with no width or height.
    float bw = std::max(bx1 - bx0, 0.01f), bh = std::max(by1 - by0, 0.01f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!mask[size_t(y) * W + x]) continue;
            Col c = m.base;
            bool edge = false;
            // A pixel is edge when, within t steps left, right, up or down, one lies outside. The
            // outline thus grows inwards and never widens the shape.
            if (m.outline)
                for (int d = 1; d <= t && !edge; ++d)
                    edge = !ins(x - d, y) || !ins(x + d, y) || !ins(x, y - d) || !ins(x, y + d);
            if (edge) {
                c = m.line;
            } else if (m.shaded) {
                float u = (lx(x0 + x) - bx0) / bw, v = (ly(y0 + y) - by0) / bh;
                if (mirror_) u = 1 - u;  // keep the light coming from the top-left on screen
                // Positive towards the top left and about twice as sensitive to height as to
                // width. In the middle column u is 0.5, so the light colour ends at v = 0.2 and
                // the dark one starts at v = 0.72.
                float s = -(u - 0.5f) * 0.55f - (v - 0.5f) * 1.0f;
                if (s > 0.30f)
                    c = m.light;
                else if (s < -0.22f)
                    c = m.dark;
            }
            img_.blend(x0 + x, y0 + y, c);
        }
}

void Painter::ellipse(float cx, float cy, float rx, float ry, const Mat& m) {
    shape(cx - rx, cy - ry, cx + rx, cy + ry,
          [=](float x, float y) {
              float dx = (x - cx) / rx, dy = (y - cy) / ry;
              return dx * dx + dy * dy <= 1.f;
          },
          m);
}

void Painter::rrect(float x0, float y0, float x1, float y1, float r, const Mat& m) {
    // Capping the radius at half the shorter side keeps the clamps below in order: a 10 x 4 box
    // asked for radius 5 gets 2.
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    shape(x0, y0, x1, y1,
          [=](float x, float y) {
              if (x < x0 || x > x1 || y < y0 || y > y1) return false;
              float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
              return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
          },
          m);
}

void Painter::poly(const std::vector<std::pair<float, float>>& p, const Mat& m) {
    if (p.size() < 3) return;
    float bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
    for (auto& [x, y] : p) bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
    shape(bx0, by0, bx1, by1,
          [&p](float x, float y) {
              bool in = false;
              for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                  auto [xi, yi] = p[i];
                  auto [xj, yj] = p[j];
                  // Even-odd rule: each side crossed by a ray to the right flips the answer. The
                  // first condition is false for level sides, so yj - yi is never zero in the
                  // division.
                  if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) in = !in;
              }
              return in;
          },
          m);
}

void Painter::capsule(float x0, float y0, float x1, float y1, float r, const Mat& m) {
    // The floor on the squared length lets both ends coincide; the capsule is then a circle of
    // radius r.
    float dx = x1 - x0, dy = y1 - y0, L2 = std::max(dx * dx + dy * dy, 1e-6f);
    shape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
          [=](float x, float y) {
              float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / L2, 0.f, 1.f);
              float ex = x - (x0 + dx * t), ey = y - (y0 + dy * t);
              return ex * ex + ey * ey <= r * r;
          },
          m);
}

void Painter::arc(float cx, float cy, float r0, float r1, float a0, float a1, const Mat& m) {
    const float PI = 3.14159265f;
    shape(cx - r1, cy - r1, cx + r1, cy + r1,
          [=](float x, float y) {
              float dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
              if (d2 < r0 * r0 || d2 > r1 * r1) return false;
              float a = std::atan2(dx, -dy) * 180.f / PI;  // 0 = up, clockwise
              // atan2 gives -180 to 180, so whole turns are added to reach ranges beyond that: for
              // 300 to 400 degrees, a point at 10 matches as 370.
              for (float k = -720; k <= 720; k += 360)
                  if (a + k >= a0 && a + k <= a1) return true;
              return false;
          },
          m);
}

void Painter::block(float x, float y, float w, float h, Col c) {
    // Mirroring turns the right edge into the left one, so the start is taken from x + w.
    float px0 = mirror_ ? ox_ - (x + w) * s_ : ox_ + x * s_;
    int X0 = int(std::lround(px0)), Y0 = int(std::lround(oy_ + y * s_));
    // At least one pixel each way, so thin details survive small scales.
    int W = std::max(1, int(std::lround(w * s_))), H = std::max(1, int(std::lround(h * s_)));
    img_.rect(X0, Y0, W, H, c, true);
}

void Painter::glow(float cx, float cy, float r, Col c) {
    float pcx = mirror_ ? ox_ - cx * s_ : ox_ + cx * s_, pcy = oy_ + cy * s_, pr = r * s_;
    for (int y = int(pcy - pr) - 1; y <= int(pcy + pr) + 1; ++y)
        for (int x = int(pcx - pr) - 1; x <= int(pcx + pr) + 1; ++x) {
            float d = std::hypot(x + 0.5f - pcx, y + 0.5f - pcy) / pr;
            if (d >= 1) continue;
            float k = (1 - d) * (1 - d);
            // Rounding down to quarters ends the visible glow at half of r: at d = 0.5 k is
            // exactly 0.25, and further out it drops to 0.
            k = std::floor(k * 4) / 4;  // banded, pixel-art style glow
            if (k <= 0) continue;
            img_.add(x, y, withA(c, int(c.a * k)));
        }
}

}  // namespace artgen
