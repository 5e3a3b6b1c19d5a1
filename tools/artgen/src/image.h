// RGBA images, colours and a small shape rasteriser for the procedural art.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Col {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Col&) const = default;
};

inline Col rgb(uint32_t hex, uint8_t a = 255) {
    return Col{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), a};
}
inline Col withA(Col c, int a) {
    c.a = uint8_t(std::clamp(a, 0, 255));
    return c;
}
inline Col mix(Col a, Col b, float t) {
    auto l = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * std::clamp(t, 0.f, 1.f))); };
    return Col{l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}
inline Col shade(Col c, float f) {  // f < 1 darker, f > 1 lighter (towards white)
    if (f <= 1.f) return Col{uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f), c.a};
    return mix(c, Col{255, 255, 255, c.a}, f - 1.f);
}
// Darker and slightly hue-shifted towards purple: reads better than plain black outlines.
inline Col outlineOf(Col c) {
    Col d = shade(c, 0.38f);
    return mix(d, rgb(0x1a1028), 0.45f);
}

struct Image {
    int w = 0, h = 0;
    std::vector<Col> px;
    Image() = default;
    Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Col& at(int x, int y) { return px[size_t(y) * w + x]; }
    Col get(int x, int y) const { return in(x, y) ? px[size_t(y) * w + x] : Col{}; }
    void set(int x, int y, Col c) {
        if (in(x, y)) at(x, y) = c;
    }
    void blend(int x, int y, Col s) {
        if (!in(x, y) || s.a == 0) return;
        Col& d = at(x, y);
        if (s.a == 255 || d.a == 0) {
            d = s;
            return;
        }
        float sa = s.a / 255.f, da = d.a / 255.f;
        float oa = sa + da * (1 - sa);
        auto ch = [&](uint8_t sc, uint8_t dc) { return uint8_t(std::lround((sc * sa + dc * da * (1 - sa)) / oa)); };
        d = Col{ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), uint8_t(std::lround(oa * 255))};
    }
    void add(int x, int y, Col s) {  // additive glow, keeps alpha at least the source's
        if (!in(x, y) || s.a == 0) return;
        Col& d = at(x, y);
        float k = s.a / 255.f;
        if (d.a == 0) {
            d = s;
            return;
        }
        d.r = uint8_t(std::min(255.f, d.r + s.r * k));
        d.g = uint8_t(std::min(255.f, d.g + s.g * k));
        d.b = uint8_t(std::min(255.f, d.b + s.b * k));
        d.a = std::max(d.a, s.a);
    }
    void fill(Col c) { std::fill(px.begin(), px.end(), c); }
    void rect(int x0, int y0, int w_, int h_, Col c, bool blendIt = false) {
        for (int y = y0; y < y0 + h_; ++y)
            for (int x = x0; x < x0 + w_; ++x) blendIt ? blend(x, y, c) : set(x, y, c);
    }
    // Blit with alpha blending; optional integer upscale and horizontal mirror.
    void draw(const Image& s, int dx, int dy, int scale = 1, bool flip = false) {
        for (int y = 0; y < s.h * scale; ++y)
            for (int x = 0; x < s.w * scale; ++x) {
                int sx = x / scale, sy = y / scale;
                if (flip) sx = s.w - 1 - sx;
                blend(dx + x, dy + y, s.px[size_t(sy) * s.w + sx]);
            }
    }
    Image upscale(int k) const {
        Image o(w * k, h * k);
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) o.at(x, y) = px[size_t(y / k) * w + x / k];
        return o;
    }
    Image sub(int x0, int y0, int w_, int h_) const {
        Image o(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) o.at(x, y) = get(x0 + x, y0 + y);
        return o;
    }
    // Tight box of the non-transparent pixels; false when empty.
    bool bounds(int& x0, int& y0, int& x1, int& y1) const {
        x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[size_t(y) * w + x].a) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        return x1 >= 0;
    }
};

bool writePng(const std::string& path, const Image& img);

// Deterministic hashing / random numbers (never std distributions: their output differs between libraries).
inline uint64_t mixHash(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
inline uint64_t strHash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return mixHash(h);
}
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(mixHash(seed)) {}
    uint64_t next() { return s = mixHash(s); }
    float f() { return float(next() >> 40) / float(1ull << 24); }  // [0,1)
    float f(float a, float b) { return a + (b - a) * f(); }
    int i(int a, int b) { return a + int(next() % uint64_t(b - a)); }  // [a,b)
};
// Smooth value noise in [0,1], used for terrain textures.
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int oct = 4);

// A material: base colour with light and shadow tones and an outline.
struct Mat {
    Col base, light, dark, line;
    bool outline = true;
    bool shaded = true;
};
inline Mat mat(Col base, bool outline = true) {
    return Mat{base, shade(base, 1.28f), shade(base, 0.72f), outlineOf(base), outline, true};
}
inline Mat flat(Col base, bool outline = false) {
    Mat m = mat(base, outline);
    m.shaded = false;
    return m;
}

// Paints shapes given in logical units onto an image: pixel = origin + logical * scale, optional mirror.
class Painter {
public:
    Painter(Image& img, float ox, float oy, float scale, bool mirror = false)
        : img_(img), ox_(ox), oy_(oy), s_(scale), mirror_(mirror) {}
    float scale() const { return s_; }
    Image& image() { return img_; }
    int line() const { return s_ >= 2.2f ? 2 : 1; }

    void ellipse(float cx, float cy, float rx, float ry, const Mat& m);
    void rrect(float x0, float y0, float x1, float y1, float r, const Mat& m);
    void poly(const std::vector<std::pair<float, float>>& pts, const Mat& m);
    void capsule(float x0, float y0, float x1, float y1, float r, const Mat& m);
    // Ring segment between radii r0 < r1, angles in degrees (0 = up, clockwise).
    void arc(float cx, float cy, float r0, float r1, float a0, float a1, const Mat& m);
    // Axis-aligned block snapped to pixels, no outline (eyes, trims, small details).
    void block(float x, float y, float w, float h, Col c);
    // Soft radial glow blended additively.
    void glow(float cx, float cy, float r, Col c);
    // Generic shape from an inside-test in logical units and a logical bounding box.
    void shape(float bx0, float by0, float bx1, float by1, const std::function<bool(float, float)>& inside,
               const Mat& m);

private:
    float lx(int px) const;
    float ly(int py) const { return (py + 0.5f - oy_) / s_; }
    Image& img_;
    float ox_, oy_, s_;
    bool mirror_;
};

}  // namespace artgen
