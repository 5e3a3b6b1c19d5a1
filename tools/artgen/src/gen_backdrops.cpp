// Field backgrounds for the home meadow and every map, the title screen art and the logos.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "font.h"
#include "generate.h"

namespace artgen {

namespace {
constexpr int LW = 360, LH = 640;  // logical size, doubled to the 720x1280 reference screen

// The theme picks the palette in groundOf, the terrain overlay and the edge decorations in
// mapImage. A new value needs a case in groundOf, or its map is drawn with default colours, and a
// keyword or a pick entry in themeOf to be reached at all.
enum class Theme { Meadow, Forest, Cave, Desert, Snow, Lava, Castle, Graveyard, Swamp, Beach };

// Matches keywords anywhere in the lower-cased name, and the first hit wins, so the order of the
// tests is part of the result: "IceCave" becomes Cave because "cave" is tested before "ice", and
// "SnowCastle" becomes Snow.
Theme themeOf(const std::string& name) {
    std::string n = name;
    for (auto& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    if (n == "startbg" || has("home") || has("meadow") || has("start")) return Theme::Meadow;
    if (has("forest") || has("wood") || has("jungle")) return Theme::Forest;
    if (has("cave") || has("mine") || has("dungeon") || has("crypt")) return Theme::Cave;
    if (has("desert") || has("sand")) return Theme::Desert;
    if (has("snow") || has("ice") || has("frost") || has("winter")) return Theme::Snow;
    if (has("lava") || has("volcano") || has("fire") || has("hell")) return Theme::Lava;
    if (has("castle") || has("throne") || has("temple") || has("boss")) return Theme::Castle;
    if (has("grave") || has("tomb") || has("ghost")) return Theme::Graveyard;
    if (has("swamp") || has("marsh") || has("poison")) return Theme::Swamp;
    if (has("beach") || has("sea") || has("coast")) return Theme::Beach;
    static const Theme pick[] = {Theme::Forest, Theme::Cave, Theme::Desert, Theme::Snow, Theme::Lava,
                                 Theme::Castle, Theme::Graveyard, Theme::Swamp, Theme::Beach};
    // Names without a keyword get a theme from their hash, which ties the choice to the name. The
    // 9 must equal the length of pick, which leaves Meadow out. The hash takes the original
    // spelling, so a change of case can change the theme here.
    return pick[strHash(name) % 9];
}

struct Ground {
    Col a, b, c;  // light, mid, dark tones
    // Colours the winding path, and the carpet in Castle.
    Col path;
};
Ground groundOf(Theme t) {
    switch (t) {
        case Theme::Meadow: return {rgb(0x8fd460), rgb(0x72c050), rgb(0x5aa842), rgb(0xe0c890)};
        case Theme::Forest: return {rgb(0x5aa848), rgb(0x4a9040), rgb(0x3a7a36), rgb(0x9a7a4a)};
        case Theme::Cave: return {rgb(0x6a6478), rgb(0x58526a), rgb(0x464058), rgb(0x7a7088)};
        case Theme::Desert: return {rgb(0xf0d890), rgb(0xe6c878), rgb(0xd4b060), rgb(0xf8e8b0)};
        case Theme::Snow: return {rgb(0xf4f8ff), rgb(0xdce8f8), rgb(0xc0d4ec), rgb(0xb0c4e0)};
        case Theme::Lava: return {rgb(0x5a3a3a), rgb(0x4a2e30), rgb(0x3a2228), rgb(0x6a4a40)};
        case Theme::Castle: return {rgb(0x9a96a8), rgb(0x8a8698), rgb(0x767284), rgb(0xb03a3a)};
        case Theme::Graveyard: return {rgb(0x6a7a5a), rgb(0x5a6a4e), rgb(0x4a5a42), rgb(0x8a8070)};
        case Theme::Swamp: return {rgb(0x6a8a4a), rgb(0x5a7a40), rgb(0x4a6a36), rgb(0x7a8a50)};
        case Theme::Beach: return {rgb(0xf4e4b0), rgb(0xecd8a0), rgb(0xe0c888), rgb(0xfff4d0)};
    }
    return {};
}

// (x, y) is the foot of the trunk and y grows downwards, so everything is built at smaller y. The
// ground shadow comes first so that the trunk covers it.
void tree(Painter& P, float x, float y, float s, Col leaf, bool pine) {
    P.ellipse(x, y + 1, 9 * s, 3 * s, flat(rgb(0x000000, 60)));
    P.rrect(x - 2 * s, y - 10 * s, x + 2 * s, y, 1, mat(rgb(0x7a4a2a)));
    if (pine) {
        for (int i = 0; i < 3; ++i) {
            // Each tier is narrower and starts 7 * s higher while being 11 * s tall, so tiers
            // overlap by 4 * s. At s = 1 the bases lie 8, 15 and 22 above the foot and the top tip
            // 33 above it.
            float w = (10 - i * 2.5f) * s, yy = y - 8 * s - i * 7 * s;
            P.poly({{x - w, yy}, {x + w, yy}, {x, yy - 11 * s}}, mat(leaf));
        }
        return;
    }
    P.ellipse(x, y - 16 * s, 11 * s, 10 * s, mat(leaf));
    P.ellipse(x - 6 * s, y - 12 * s, 7 * s, 6 * s, mat(leaf));
    P.ellipse(x + 6 * s, y - 12 * s, 7 * s, 6 * s, mat(leaf));
}
void rock(Painter& P, float x, float y, float s, Col c) {
    P.ellipse(x, y + 1, 7 * s, 2.2f * s, flat(rgb(0x000000, 60)));
    P.poly({{x - 7 * s, y}, {x - 5 * s, y - 6 * s}, {x + 1 * s, y - 8 * s}, {x + 6 * s, y - 5 * s}, {x + 7 * s, y}}, mat(c));
}
void flower(Painter& P, float x, float y, Col c) {
    P.block(x - 1, y - 1, 3, 3, c);
    P.block(x, y, 1, 1, rgb(0xfff080));
}
void grassTuft(Painter& P, float x, float y, Col c) {
    P.block(x, y - 3, 1, 3, c);
    P.block(x - 2, y - 2, 1, 2, c);
    P.block(x + 2, y - 2, 1, 2, c);
}

// Builds a map in layers, each painting over the one before: ground, theme overlay, edge
// decorations, small details, then the vignette. Theme, noise and scatter all come from the name,
// so renaming a map redraws it.
Image mapImage(const std::string& name) {
    Theme th = themeOf(name);
    Ground g = groundOf(th);
    uint32_t seed = uint32_t(strHash(name));
    Image im(LW, LH);
    // Ground: banded noise gives the flat, tiled look of pixel-art terrain.
    for (int y = 0; y < LH; ++y)
        for (int x = 0; x < LW; ++x) {
            // The weights add up to 1, coarse noise shaping the patches and fine noise fraying
            // their edges. A coarse 0.7 with a fine 0.2 gives 0.56 + 0.04 = 0.60, just short of
            // the light tone, so the mid tone is used.
            float n = fbm(x * 0.05f, y * 0.05f, seed, 3) * 0.8f + valueNoise(x * 0.4f, y * 0.4f, seed + 9) * 0.2f;
            Col c = n > 0.62f ? g.a : (n > 0.36f ? g.b : g.c);
            if (th == Theme::Cave && fbm(x * 0.02f, y * 0.02f, seed + 3, 3) > 0.62f) c = shade(c, 0.85f);
            im.at(x, y) = c;
        }
    Painter P(im, 0, 0, 1.f);
    // All decorations and details draw from this one sequence, so adding or removing a draw moves
    // everything placed after it.
    Rng r(seed);
    // A winding path through the middle (home and forest) or cracks, water, ice patches.
    if (th == Theme::Meadow || th == Theme::Forest || th == Theme::Graveyard) {
        for (int y = 0; y < LH; ++y) {
            // The centre line swings 40 pixels either side of the middle, from 140 to 220. The
            // seed only shifts the phase, so maps bend at different heights.
            float cx = LW / 2 + std::sin(y * 0.012f + seed % 7) * 40;
            // The loop bounds cap the ragged edge at about 26 pixels from the centre line,
            // whatever the noise adds.
            for (int x = int(cx - 26); x <= int(cx + 26); ++x)
                if (std::fabs(x - cx) < 24 + valueNoise(x * 0.2f, y * 0.2f, seed) * 4)
                    im.set(x, y, valueNoise(x * 0.3f, y * 0.3f, seed + 5) > 0.7f ? shade(g.path, 0.92f) : g.path);
        }
    }
    if (th == Theme::Lava) {
        for (int y = 0; y < LH; ++y)
            for (int x = 0; x < LW; ++x) {
                // Distance from the 0.5 level is small along the contour where the noise crosses
                // it, which yields thin winding cracks instead of blobs. A noise value of 0.51
                // gives the bright core, 0.525 the dark red rim.
                float v = std::fabs(fbm(x * 0.02f, y * 0.02f, seed + 11, 3) - 0.5f);
                if (v < 0.018f) im.set(x, y, rgb(0xff7a1a));
                else if (v < 0.03f) im.set(x, y, rgb(0xc83a10));
            }
    }
    if (th == Theme::Swamp || th == Theme::Beach || th == Theme::Snow) {
        Col w = th == Theme::Swamp ? rgb(0x4a6a5a) : (th == Theme::Beach ? rgb(0x4ab0e0) : rgb(0xa8d8f0));
        for (int y = 0; y < LH; ++y)
            for (int x = 0; x < LW; ++x) {
                // The beach has a sea along the top with a wavy shore between y 142 and 158; swamp
                // and snow get scattered pools where slow noise peaks.
                bool water = th == Theme::Beach ? (y < 150 + std::sin(x * 0.05f) * 8) : fbm(x * 0.012f, y * 0.012f, seed + 21, 3) > 0.63f;
                // Sampling y twice as fast as x stretches the highlights sideways, like ripples.
                if (water) im.set(x, y, (valueNoise(x * 0.3f, y * 0.6f, seed) > 0.75f) ? shade(w, 1.25f) : w);
            }
    }
    if (th == Theme::Castle) {
        // Flagstones and a royal carpet.
        for (int y = 0; y < LH; ++y)
            for (int x = 0; x < LW; ++x) {
                // Odd columns shift their horizontal joints by half a stone: column 0 has them at
                // y 0 and 24, column 1 at 12 and 36.
                if (x % 24 == 0 || (y + (x / 24 % 2) * 12) % 24 == 0) im.set(x, y, shade(g.c, 0.85f));
                // Written after the joints so the carpet hides them. It spans x 147 to 213, the
                // outer three pixels on each side being gold trim.
                if (std::abs(x - LW / 2) < 34) im.set(x, y, std::abs(x - LW / 2) > 30 ? rgb(0xe8b830) : g.path);
            }
    }
    // Decorations, kept to the edges so units in the middle stay readable.
    auto edgeX = [&]() {
        // Gives a position within 55 pixels of the left or right edge. Only the foot is kept
        // there; crowns and pillars can reach further in.
        float e = r.f(0, 55);
        return r.f() < 0.5f ? e : LW - e;
    };
    int count = 26;
    for (int i = 0; i < count; ++i) {
        float x = edgeX(), y = r.f(10, LH - 10);
        switch (th) {
            case Theme::Meadow: tree(P, x, y, r.f(0.9f, 1.3f), rgb(0x4aa03a), false); break;
            case Theme::Forest: tree(P, x, y, r.f(1.1f, 1.6f), r.f() < 0.5f ? rgb(0x2f7a34) : rgb(0x3a8a3a), r.f() < 0.4f); break;
            case Theme::Cave: {
                rock(P, x, y, r.f(1.f, 2.f), rgb(0x7a7490));
                if (r.f() < 0.4f) {
                    // The glow goes down before the crystal so that it shows around it and not
                    // over it.
                    P.glow(x + 4, y - 10, 10, withA(rgb(0x60e0ff), 90));
                    P.poly({{x + 1, y - 4}, {x + 4, y - 16}, {x + 7, y - 4}}, mat(rgb(0x60d8ff)));
                }
                break;
            }
            case Theme::Desert:
                if (r.f() < 0.5f) {
                    P.rrect(x - 3, y - 20, x + 3, y, 3, mat(rgb(0x4a9a4a)));
                    P.rrect(x - 9, y - 14, x - 5, y - 6, 2, mat(rgb(0x4a9a4a)));
                    P.rrect(x + 5, y - 17, x + 9, y - 9, 2, mat(rgb(0x4a9a4a)));
                } else {
                    rock(P, x, y, r.f(1.f, 1.8f), rgb(0xc89a60));
                }
                break;
            case Theme::Snow: tree(P, x, y, r.f(1.f, 1.5f), rgb(0x3a7a6a), true); P.ellipse(x, y - 28, 4, 2, flat(rgb(0xffffff))); break;
            case Theme::Lava: rock(P, x, y, r.f(1.2f, 2.f), rgb(0x3a2a2e)); if (r.f() < 0.4f) P.glow(x, y - 4, 12, withA(rgb(0xff6010), 110)); break;
            case Theme::Castle:
                P.rrect(x - 8, y - 30, x + 8, y, 1, mat(rgb(0xb0acc0)));
                P.rrect(x - 10, y - 34, x + 10, y - 28, 1, mat(rgb(0xc4c0d4)));
                if (r.f() < 0.5f) P.glow(x, y - 40, 8, withA(rgb(0xffa040), 120)), P.ellipse(x, y - 40, 2, 3, flat(rgb(0xffd060)));
                break;
            case Theme::Graveyard:
                if (r.f() < 0.6f) {
                    P.rrect(x - 5, y - 12, x + 5, y, 4, mat(rgb(0x9a9eaa)));
                    P.block(x - 0.5f, y - 10, 1, 6, rgb(0x6a6e7a));
                    P.block(x - 2.5f, y - 8, 5, 1, rgb(0x6a6e7a));
                } else {
                    tree(P, x, y, 1.2f, rgb(0x4a4a3a), false);
                }
                break;
            case Theme::Swamp: tree(P, x, y, r.f(1.f, 1.4f), rgb(0x4a6a2a), false); break;
            case Theme::Beach:
                // Palms stand below the lowest point of the shoreline, 158. Positions above that
                // are dropped, not redrawn, so a beach can end up with fewer than count palms.
                if (y > 170) {
                    P.capsule(x, y, x + 4, y - 26, 1.6f, mat(rgb(0x9a6a3a)));
                    for (int k = 0; k < 5; ++k) {
                        // Fans five fronds from the trunk top: k = 0 gives -1.2 and ends about 11
                        // left and 1 up, k = 2 gives 0 and hangs 2 straight down.
                        float an = -1.2f + k * 0.6f;
                        P.capsule(x + 4, y - 26, x + 4 + std::sin(an) * 12, y - 26 + std::cos(an) * 5 - 3, 1.6f, mat(rgb(0x3aa04a)));
                    }
                }
                break;
        }
    }
    // Small details everywhere.
    for (int i = 0; i < 220; ++i) {
        float x = r.f(0, LW), y = r.f(0, LH);
        // The colour is taken from what is already painted there, so tufts and specks are a darker
        // tone of the path, water or tree they land on.
        Col base = im.get(int(x), int(y));
        if (th == Theme::Meadow && i % 3 == 0) flower(P, x, y, i % 2 ? rgb(0xffffff) : rgb(0xff7a9a));
        else if (th == Theme::Snow) P.block(x, y, 2, 1, rgb(0xffffff));
        else if (th == Theme::Desert || th == Theme::Beach) P.block(x, y, 1, 1, shade(base, 0.85f));
        else grassTuft(P, x, y, shade(base, 0.8f));
    }
    // Soft vignette keeps the eye in the middle.
    for (int y = 0; y < LH; ++y)
        for (int x = 0; x < LW; ++x) {
            float dx = (x - LW / 2.f) / (LW / 2.f), dy = (y - LH / 2.f) / (LH / 2.f);
            // Taking the larger of the two squares makes a rectangular frame instead of an oval.
            // The limit 0.8 is reached at about 89 % of the half size, so roughly the outer 19
            // columns and 34 rows are darkened, and those nearest the edge more strongly.
            float v = std::max(dx * dx, dy * dy);
            if (v > 0.8f) im.at(x, y) = shade(im.at(x, y), v > 0.93f ? 0.84f : 0.92f);
        }
    return im.upscale(2);
}

Image titleBackground() {
    Image im(LW, LH);
    for (int y = 0; y < LH; ++y) {
        float t = float(y) / LH;
        // Dividing by 0.55 stretches the sky gradient over the whole sky: row 176 has t = 0.275
        // and gets the even mix. Rows from 352 down start as plain grass.
        Col c = t < 0.55f ? mix(rgb(0x5ab0f0), rgb(0xc8ecff), t / 0.55f) : rgb(0x8fd460);
        for (int x = 0; x < LW; ++x) im.at(x, y) = c;
    }
    Painter P(im, 0, 0, 1.f);
    // Sun and clouds.
    P.glow(290, 90, 60, withA(rgb(0xfff6c0), 160));
    P.ellipse(290, 90, 22, 22, flat(rgb(0xfff6c0)));
    // A fixed seed keeps the scene the same. Clouds, trees and flowers share the sequence, so a
    // change to the cloud loop also moves the plants.
    Rng r(77);
    for (int i = 0; i < 6; ++i) {
        float x = r.f(0, LW), y = r.f(40, 250);
        for (int k = 0; k < 4; ++k) P.ellipse(x + k * 14 - 20, y - (k % 2) * 6, 16, 10, flat(rgb(0xffffff, 235)));
    }
    // Distant mountains, hills and a castle on the middle hill.
    for (int x = 0; x < LW; ++x) {
        // The layers go from far to near and each runs below the lowest crest of the next:
        // mountains down to 360 against 352 for the far hills, and those down to 400 against 384
        // for the near one. That leaves no gap of sky between them.
        float h1 = 300 + std::sin(x * 0.02f) * 30 + std::sin(x * 0.055f) * 14;
        for (int y = int(h1); y < 360; ++y) im.set(x, y, rgb(0x8a9ad8));
        float h2 = 330 + std::sin(x * 0.013f + 1.5f) * 22;
        for (int y = int(h2); y < 400; ++y) im.set(x, y, rgb(0x6ab860));
        float h3 = 370 + std::sin(x * 0.018f + 3) * 14;
        for (int y = int(h3); y < LH; ++y) im.set(x, y, y < h3 + 3 ? rgb(0xa8e070) : rgb(0x8fd460));
    }
    float cx = 180, cy = 322;
    P.rrect(cx - 34, cy - 36, cx + 34, cy, 1, mat(rgb(0xd8d8e8)));
    // The tower body runs from tx - 4 to tx + 12, so its middle is tx + 4, and -34 and 26 put the
    // towers evenly at -30 and +30. The window offsets further down work the same way, being left
    // edges of 4-wide blocks.
    for (float tx : {-34.f, 26.f}) {
        P.rrect(cx + tx - 4, cy - 58, cx + tx + 12, cy, 1, mat(rgb(0xe8e8f4)));
        P.poly({{cx + tx - 6, cy - 58}, {cx + tx + 4, cy - 76}, {cx + tx + 14, cy - 58}}, mat(rgb(0x3f6fd1)));
    }
    P.rrect(cx - 10, cy - 70, cx + 10, cy - 30, 1, mat(rgb(0xf0f0fa)));
    P.poly({{cx - 13, cy - 70}, {cx, cy - 96}, {cx + 13, cy - 70}}, mat(rgb(0xd83a3a)));
    P.capsule(cx, cy - 96, cx, cy - 106, 0.6f, flat(rgb(0x5a3a22)));
    P.poly({{cx, cy - 106}, {cx + 9, cy - 103}, {cx, cy - 100}}, flat(rgb(0xffd040)));
    P.rrect(cx - 6, cy - 16, cx + 6, cy, 6, mat(rgb(0x5a3a22)));
    for (float wx : {-20.f, 16.f}) P.block(cx + wx, cy - 26, 4, 6, rgb(0x3a4270));
    // Foreground trees and flowers.
    for (int i = 0; i < 8; ++i) tree(P, i < 4 ? r.f(0, 60) : r.f(300, LW), r.f(420, 600), r.f(1.4f, 2.f), rgb(0x3a9a3a), false);
    for (int i = 0; i < 160; ++i) flower(P, r.f(0, LW), r.f(400, LH), i % 3 ? rgb(0xffffff) : rgb(0xff7a9a));
    return im.upscale(2);
}

// Five puffs 14 apart, the odd ones raised, with a shaded strip as a flat underside. The outer
// puffs reach 43 from the origin at 45, so they just fit the width of 90. The variant changes only
// the vertical jitter.
Image cloud(int variant) {
    Image im(90, 44);
    Painter P(im, 45, 26, 1.f);
    Rng r(300 + variant);
    for (int k = 0; k < 5; ++k) P.ellipse(-28 + k * 14.f, -(k % 2) * 6.f + r.f(-2, 2), 15, 11, flat(rgb(0xffffff, 240)));
    P.block(-38, 6, 76, 3, rgb(0xdfeefa, 240));
    return im.upscale(2);
}

Image logo() {
    Image word = titleText("TAVRIN", 10, rgb(0xfff4a0), rgb(0xf08a10), rgb(0x3a1a08), 5, 8);
    Image im(word.w + 40, word.h + 70);
    // The origin lies 18 below the canvas centre to leave room for the crown, and the word is
    // drawn with the same 18 so that sword and letters stay aligned. Changing one needs the other
    // changed too.
    Painter P(im, im.w / 2.f, im.h / 2.f + 18, 1.f);
    // A sword behind the word and a small crown above it.
    P.capsule(0, -word.h / 2.f - 24, 0, word.h / 2.f + 6, 5, mat(rgb(0xdce6f4)));
    P.capsule(-34, word.h / 2.f - 2, 34, word.h / 2.f - 2, 4, mat(rgb(0xe8b830)));
    P.glow(0, -8, word.w / 2.f, withA(rgb(0xfff0a0), 70));
    // The word is drawn over the sword, so the blade shows only above, below and between the
    // letters.
    im.draw(word, (im.w - word.w) / 2, (im.h - word.h) / 2 + 18);
    Painter C(im, im.w / 2.f, 22, 2.f);
    C.poly({{-9, 6}, {9, 6}, {10.5f, -4}, {5, 0.5f}, {0, -6}, {-5, 0.5f}, {-10.5f, -4}}, mat(rgb(0xf2c94c)));
    C.block(-1, -0.5f, 2, 2, rgb(0xe8304a));
    return im;
}

Image studioLogo() {
    // The intro screen's team crest: a shield with two crossed swords and the team's name.
    Image im(360, 300);
    Painter P(im, 180, 120, 3.f);
    // The swords come first so the shield hides where they cross and only the ends stick out.
    P.capsule(-20, 20, 20, -20, 2.2f, mat(rgb(0xdce6f4)));
    P.capsule(-20, -20, 20, 20, 2.2f, mat(rgb(0xdce6f4)));
    P.poly({{-16, -18}, {0, -24}, {16, -18}, {15, 4}, {0, 22}, {-15, 4}}, mat(rgb(0x3f6fd1)));
    P.poly({{-11, -14}, {0, -18}, {11, -14}, {10, 2}, {0, 15}, {-10, 2}}, mat(rgb(0x2f5fc0)));
    P.poly({{0, -11}, {3, -3}, {11, -3}, {4, 2}, {7, 10}, {0, 5}, {-7, 10}, {-4, 2}, {-11, -3}, {-3, -3}}, mat(rgb(0xffd040)));
    Image t = titleText("TAVRIN TEAM", 4, rgb(0xffffff), rgb(0xc8d4f0), rgb(0x1a1028), 2, 3);
    // The title is 11 * 6 - 1 = 65 font pixels, so 260 plus a margin of 7 on each side makes it
    // 274 wide and 42 high; it ends at y 262, inside the canvas.
    im.draw(t, (im.w - t.w) / 2, 220);
    return im;
}

// The raid list's frame, in reference pixels, and the band of the raid's ground it shows: 45 % of the
// map's height from 30 % down, centred, as wide as the frame's shape allows.
constexpr int kBandW = 184, kBandH = 160;

// That band box-filtered down to the frame (every output pixel the area-weighted mean of the map pixels
// it covers), so the row draws a small picture 1:1 instead of scaling the whole map.
Image raidBand(const Image& map) {
    const float maskH = map.h * 0.45f;
    const float maskW = std::min(float(map.w), maskH * kBandW / kBandH);
    const float maskX = (map.w - maskW) * 0.5f, maskY = map.h * 0.3f;
    // Edges are rounded to whole map pixels before the step is derived, so the band starts and
    // ends on pixel borders. A 720 x 1280 map gives x 29 to 691 and y 384 to 960, hence steps of
    // about 3.598 and 3.6.
    const long x0 = std::lround(maskX), y0 = std::lround(maskY);
    const long x1 = std::lround(maskX + maskW), y1 = std::lround(maskY + maskH);
    const double sx = double(x1 - x0) / kBandW, sy = double(y1 - y0) / kBandH;
    Image out(kBandW, kBandH);
    for (int oy = 0; oy < kBandH; ++oy) {
        const double fy0 = y0 + oy * sy, fy1 = y0 + (oy + 1) * sy;
        for (int ox = 0; ox < kBandW; ++ox) {
            const double fx0 = x0 + ox * sx, fx1 = x0 + (ox + 1) * sx;
            double acc[4] = {0, 0, 0, 0}, area = 0;
            for (int y = int(fy0); y < int(std::ceil(fy1)); ++y) {
                // The weight is the part of the map row inside this output row. With a step of 3.6
                // from 384, rows 384 to 386 count fully and row 387 counts 0.6; the remaining 0.4
                // goes to the next output row.
                const double wy = std::min(fy1, y + 1.0) - std::max(fy0, double(y));
                for (int x = int(fx0); x < int(std::ceil(fx1)); ++x) {
                    const double wx = std::min(fx1, x + 1.0) - std::max(fx0, double(x));
                    const Col c = map.get(x, y);
                    const double w = wx * wy, wa = w * c.a / 255.0;  // colour weighted by coverage
                    acc[0] += c.r * wa, acc[1] += c.g * wa, acc[2] += c.b * wa, acc[3] += c.a * w;
                    area += w;
                }
            }
            const double alpha = acc[3] / area;
            Col& o = out.at(ox, oy);
            // Leaves a fully transparent pixel as the new image had it and avoids the division by
            // zero below.
            if (alpha <= 0) continue;
            // Undoes the alpha weighting. If half the area is opaque with red 200 and half is
            // transparent, acc[0] is 100 and alpha 127.5, so k is 2 and red returns to 200 instead
            // of darkening.
            const double k = 255.0 / (alpha * area);
            // The cap stops a rounding excess above 255 from wrapping round in uint8_t.
            o = Col{uint8_t(std::lround(std::min(255.0, acc[0] * k))), uint8_t(std::lround(std::min(255.0, acc[1] * k))),
                    uint8_t(std::lround(std::min(255.0, acc[2] * k))), uint8_t(std::lround(alpha))};
        }
    }
    return out;
}
}  // namespace

void addBackdrops(Atlas& a, const Tables& t) {
    for (const std::string& m : t.maps) {
        Image im = mapImage(m);
        a.add("Map/" + m, im, im.w / 2, im.h / 2, false);
        // The band is cut from the finished map, so it includes the decorations. A raid map gets
        // one only if it is also listed in t.maps.
        if (std::find(t.raidMaps.begin(), t.raidMaps.end(), m) != t.raidMaps.end()) {
            Image band = raidBand(im);
            a.add("UI/RaidBand/" + m, band, band.w / 2, band.h / 2, false);
        }
    }
    Image bg = titleBackground();
    a.add("Title/Background", bg, bg.w / 2, bg.h / 2, false);
    for (int i = 0; i < 3; ++i) {
        Image c = cloud(i);
        // Cropping is on here, but the pivot refers to the uncropped picture, so the cloud stays
        // centred on it.
        a.add("Title/Cloud" + std::to_string(i + 1), c, c.w / 2, c.h / 2);
    }
    Image lg = logo();
    a.add("Logo/Tavrin", lg, lg.w / 2, lg.h / 2, false);
    // The same picture is registered under two paths; the atlas stores it once.
    a.add("Title/Logo", lg, lg.w / 2, lg.h / 2, false);
    Image st = studioLogo();
    a.add("Logo/Studio", st, st.w / 2, st.h / 2);
    // Sparkle frames that drift over the logo.
    for (int f = 0; f < 4; ++f) {
        Image s(16, 16);
        Painter P(s, 8, 8, 1.f);
        // The arms measure 3, 6, 7 and 4 over the four frames, so the sparkle swells and shrinks
        // when looped.
        float r = f < 2 ? 3.f + f * 3 : 7.f - (f - 2) * 3;
        P.block(-0.5f, -r, 1, r * 2, rgb(0xffffff));
        P.block(-r, -0.5f, r * 2, 1, rgb(0xffffff));
        P.glow(0, 0, r, withA(rgb(0xfff6b0), 180));
        // The pivot is the centre 8 after doubling. Being the same for each frame, it keeps the
        // sparkle in place although each frame is cropped to a different size.
        a.add("Title/Sparkle_" + std::to_string(f + 1), s.upscale(2), 16, 16);
    }
}

}  // namespace artgen
