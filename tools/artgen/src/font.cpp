/*
 * Turns strings into pixels from a built-in table of 5x7 glyph patterns. The label functions and
 * the title builder look characters up through find, so they share one fallback for characters
 * without a pattern. Letters sit on a grid of six font pixels per character, five for the glyph
 * and one for the gap, and textWidth relies on the same pitch. Labels are painted straight into
 * the caller's image, while titleText first builds the letter fill on its own canvas, derives
 * shadow and outline from that fill, and returns a new image.
 */
#include "font.h"

#include <array>
#include <cctype>
#include <map>

namespace artgen {

namespace {
using Glyph = std::array<const char*, 7>;

// Each pattern is seven strings of five characters, and the drawing loops index them with those
// fixed sizes, so a new entry has to keep that shape. Only '#' counts as ink.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> g = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
        {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
        {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
        {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
        {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
        {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
        {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
        {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
        {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
        {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
        {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
        {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
        {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
        {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
        {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
        {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
        {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    };
    return g;
}

// The exact character is tried first, so 'x' keeps its own small glyph while 'a' borrows the one
// of 'A'. The '?' entry must stay in the table, because the last lookup is dereferenced without
// another check. The pointer stays valid after the call since the table is a function-local
// static.
const Glyph* find(char c) {
    auto& g = glyphs();
    auto it = g.find(c);
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // toupper does not accept.
    if (it == g.end()) it = g.find(char(std::toupper(static_cast<unsigned char>(c))));
    if (it == g.end()) it = g.find('?');
    return &it->second;
}
}  // namespace

// The last letter has no gap after it, hence the minus one: "AB" at scale 2 is (12 - 1) * 2 = 22
// pixels. Without the empty case the formula would give a negative width.
int textWidth(const std::string& s, int scale) { return s.empty() ? 0 : (int(s.size()) * 6 - 1) * scale; }

void drawText(Image& img, int x, int y, const std::string& s, Col c, int scale) {
    for (size_t i = 0; i < s.size(); ++i) {
        const Glyph* g = find(s[i]);
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 5; ++k)
                if ((*g)[r][k] == '#') img.rect(x + (int(i) * 6 + k) * scale, y + r * scale, scale, scale, c, true);
    }
}

// Stamps the text in the outline colour at the eight neighbouring offsets, then once in its own
// colour on top. The offsets are one font pixel, so the outline is scale pixels thick and reaches
// that far outside the box given by textWidth.
void drawTextOutlined(Image& img, int x, int y, const std::string& s, Col c, Col outline, int scale) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) drawText(img, x + dx * scale, y + dy * scale, s, outline, scale);
    drawText(img, x, y, s, c, scale);
}

Image titleText(const std::string& s, int cell, Col top, Col bottom, Col outline, int ow, int shadow) {
    int gw = int(s.size()) * 6 - 1;
    // The margin has to hold the outline (ow) plus the shadow's downward shift, with two pixels to
    // spare. For "TAVRIN" with cell 10, ow 5 and shadow 8, gw is 35 and pad 15, so the image is
    // 380 x 100.
    int pad = ow + shadow + 2;
    int W = gw * cell + pad * 2, H = 7 * cell + pad * 2;
    Image mask(W, H);
    auto on = [&](int gx, int gy) {
        // Negative gx must be refused before the division: -1 / 6 is 0 and -1 % 6 is -1, which
        // would index in front of the pattern string.
        if (gy < 0 || gy >= 7 || gx < 0) return false;
        int i = gx / 6, k = gx % 6;
        if (i >= int(s.size()) || k == 5) return false;
        return (*find(s[i]))[gy][k] == '#';
    };
    // Fill: rounded outer corners of each glyph pixel so the letters look moulded, not gridded.
    Image fillImg(W, H);
    for (int y = 0; y < 7 * cell; ++y)
        for (int x = 0; x < gw * cell; ++x) {
            int gx = x / cell, gy = y / cell, cx = x % cell, cy = y % cell;
            if (!on(gx, gy)) continue;
            int r = cell / 3;
            bool cut = false;
            // Rounds a corner only where both adjoining sides are empty, so strokes that continue
            // into the next font pixel stay joined. With cell 10, r is 3: the corner pixel has fx
            // = fy = 3, and 18 > 9 removes it, while one step in on both axes gives 8 and stays.
            // Cells under 3 give r = 0 and no rounding.
            auto corner = [&](bool nx, bool ny, int ddx, int ddy) {
                if (nx || ny) return false;
                float fx = ddx < 0 ? float(r - cx) : float(cx - (cell - 1 - r));
                float fy = ddy < 0 ? float(r - cy) : float(cy - (cell - 1 - r));
                return fx > 0 && fy > 0 && fx * fx + fy * fy > r * r;
            };
            cut = cut || corner(on(gx - 1, gy), on(gx, gy - 1), -1, -1);
            cut = cut || corner(on(gx + 1, gy), on(gx, gy - 1), 1, -1);
            cut = cut || corner(on(gx - 1, gy), on(gx, gy + 1), -1, 1);
            cut = cut || corner(on(gx + 1, gy), on(gx, gy + 1), 1, 1);
            if (cut) continue;
            float t = float(y) / float(7 * cell - 1);
            Col c = mix(top, bottom, t);
            // A bright band near the top of each letter row and a darker lip at the glyph bottom edge.
            if (!on(gx, gy - 1) && cy < cell / 4) c = shade(c, 1.35f);
            // Both bands test the neighbouring font pixel, so the underside of a crossbar gets a
            // lip too. They are cell / 4 rows high: two for cell 10, none below cell 4.
            if (!on(gx, gy + 1) && cy >= cell - cell / 4) c = shade(c, 0.78f);
            fillImg.set(x + pad, y + pad, c);
        }
    Image out(W, H);
    // Shadow, then outline (dilation), then fill.
    auto dilate = [&](int rad, int offx, int offy, Col c) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Growth is read from fillImg and written to out, so pixels painted here never
                // grow again. The limit rad * rad + rad gives a rounder disc than rad * rad: at
                // radius 2 it admits (2, 1) but not (2, 2).
                if (!fillImg.get(x, y).a) continue;
                for (int dy = -rad; dy <= rad; ++dy)
                    for (int dx = -rad; dx <= rad; ++dx)
                        if (dx * dx + dy * dy <= rad * rad + rad) out.set(x + dx + offx, y + dy + offy, c);
            }
    };
    if (shadow > 0) dilate(ow, shadow / 2, shadow, withA(shade(outline, 0.6f), 200));
    dilate(ow, 0, 0, outline);
    // Empty pixels are skipped so they don't wipe out the outline, which also shows through where
    // corners were cut away.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (fillImg.get(x, y).a) out.set(x, y, fillImg.get(x, y));
    return out;
}

}  // namespace artgen
