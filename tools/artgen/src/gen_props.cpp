// Bullets, effects, chest, drops, markers, currency, buff, shop, artifact, quest, result and HUD icons.
#include <cmath>
#include <functional>

#include "font.h"
#include "generate.h"

namespace artgen {

namespace {
// Draws the game's small pictures from simple shapes in code and stores them in an Atlas under
// string paths. The one entry point at the end runs the groups in turn, and the data tables decide
// which bullets and artifacts are made. Small shared motifs draw at a given centre and size, so
// the same coin, star or sword serves drops, currency, shop packs, badges and particles. Single
// icons go through one helper that draws, enlarges and stores them, while animations go through
// another that numbers their frames from 1. Coordinates are pixels with y growing downwards, so
// negative y is up.
constexpr float PI = 3.14159265f;
using Draw = std::function<void(Painter&)>;

// Icons are drawn at 1:1 on a small canvas, centred at (0,0), then enlarged so the UI keeps chunky pixels.
Image icon(int size, int up, const Draw& fn) {
    // The Painter's origin sits at half the size with scale 1, so a drawing function can use
    // offsets from -size/2 to size/2. A 28 pixel icon has room for about 14 pixels on each side of
    // the centre.
    Image im(size, size);
    Painter P(im, size / 2.f, size / 2.f, 1.f);
    fn(P);
    // Enlarging happens after drawing, so shapes are designed on the small grid and then grow in
    // whole steps. With size 28 and up 2 the result is 56 by 56; an up of 1 or less returns the
    // picture unchanged.
    return up > 1 ? im.upscale(up) : im;
}
void addIcon(Atlas& a, const std::string& path, int size, int up, const Draw& fn) {
    // The anchor is taken from the finished image rather than from size, because upscaling has
    // already changed the dimensions. A 24 pixel icon at 2x is 48 wide, so its anchor is 24, not
    // 12.
    Image im = icon(size, up, fn);
    a.add(path, im, im.w / 2, im.h / 2, false);
}

// Shared motifs ------------------------------------------------------------------------------------------
void coin(Painter& P, float x, float y, float r) {
    // Drawn back to front: the rim first, then a darker face at 62% of the radius, then the light
    // stripe and the glint. A different order would hide the inner details under the larger
    // ellipse.
    P.ellipse(x, y, r, r, mat(rgb(0xf5c542)));
    P.ellipse(x, y, r * 0.62f, r * 0.62f, mat(rgb(0xe0a820)));
    // The stripe stays one pixel wide at any radius and only its height follows r, so small coins
    // still read as coins.
    P.block(x - 0.5f, y - r * 0.4f, 1, r * 0.8f, rgb(0xfff0a0));
    P.block(x - r * 0.55f, y - r * 0.6f, 1, 1, rgb(0xffffff));
}
void jewel(Painter& P, float x, float y, float r, Col c) {
    // The outline spans 2r across but is not even vertically: its top is at 0.85r above the centre
    // and its point at r below. The smaller lighter facet drawn next keeps inside it.
    P.poly({{x - r, y - r * 0.3f}, {x - r * 0.5f, y - r * 0.85f}, {x + r * 0.5f, y - r * 0.85f}, {x + r, y - r * 0.3f}, {x, y + r}},
           mat(c));
    P.poly({{x - r * 0.5f, y - r * 0.3f}, {x + r * 0.5f, y - r * 0.3f}, {x, y + r * 0.6f}}, flat(shade(c, 1.3f)));
    P.block(x - r * 0.4f, y - r * 0.7f, 2, 1, rgb(0xffffff));
}
void manaStone(Painter& P, float x, float y, float r) {
    // The glow goes down first so that the crystal covers its middle. It reaches 1.6r, further
    // than the crystal's own tip at 1.2r, so the canvas needs that extra room: r = 5 needs 8
    // pixels, exactly half of the 16 pixel drop icon.
    P.glow(x, y, r * 1.6f, withA(rgb(0x60a0ff), 110));
    P.poly({{x, y - r * 1.2f}, {x + r * 0.75f, y - r * 0.2f}, {x + r * 0.4f, y + r}, {x - r * 0.4f, y + r}, {x - r * 0.75f, y - r * 0.2f}},
           mat(rgb(0x5a7cff)));
    P.poly({{x, y - r * 0.9f}, {x + r * 0.35f, y - r * 0.1f}, {x, y + r * 0.7f}}, flat(rgb(0xa8c4ff)));
    P.block(x - r * 0.35f, y - r * 0.4f, 1, 2, rgb(0xffffff));
}
void heart(Painter& P, float x, float y, float r, Col c) {
    // A pixel test instead of a polygon gives the round lobes. The function receives canvas
    // coordinates, so it first turns them into units of r around the centre. The box passed before
    // it covers r on each side.
    P.shape(x - r, y - r, x + r, y + r, [=](float px, float py) {
        // v is negated because the curve expects y to grow upwards, and 0.25 shifts the heart down
        // so it looks centred. On the middle line the curve ends at v = -0.74, which puts the
        // lower tip about 0.99r below the centre, just inside the box.
        float u = (px - x) / r, v = -(py - y) / r + 0.25f;
        float q = u * u + v * v - 0.55f;
        // This is the well-known implicit heart curve, with 0.55 in place of the usual 1 to shrink
        // it. A value of zero or less means the point is inside.
        return q * q * q - u * u * v * v * v <= 0;
    }, mat(c));
    P.block(x - r * 0.55f, y - r * 0.45f, 2, 1, rgb(0xffffff));
}
void swordIcon(Painter& P, float x, float y, float L, Col blade) {
    // The sword lies on the diagonal, with the hilt at lower left and the tip at upper right. L is
    // the length along each axis, not along the blade: L = 18 runs from about -9 to 7 in x.
    P.capsule(x - L * 0.45f, y + L * 0.45f, x + L * 0.4f, y - L * 0.4f, 1.6f, mat(blade));
    // The guard crosses the blade at right angles. Its half length is a fixed 3 pixels rather than
    // a share of L, so it stays visible on the tiny swords used in corners of other icons.
    P.capsule(x - L * 0.28f - 3, y + L * 0.28f - 3, x - L * 0.28f + 3, y + L * 0.28f + 3, 1.1f, mat(rgb(0xc89a40)));
    P.capsule(x - L * 0.5f, y + L * 0.5f, x - L * 0.36f, y + L * 0.36f, 1.2f, mat(rgb(0x7a4a24)));
}
void shieldIcon(Painter& P, float x, float y, float r, Col c) {
    // Six points form a shallow peaked top, nearly straight sides and a point at the bottom. The
    // two bands below are one pixel thick at any r and reuse the body colour at 1.4 times its
    // shade.
    P.poly({{x - r, y - r * 0.8f}, {x, y - r}, {x + r, y - r * 0.8f}, {x + r * 0.9f, y + r * 0.2f}, {x, y + r}, {x - r * 0.9f, y + r * 0.2f}}, mat(c));
    P.block(x - 0.5f, y - r * 0.7f, 1, r * 1.4f, shade(c, 1.4f));
    P.block(x - r * 0.6f, y - r * 0.2f, r * 1.2f, 1, shade(c, 1.4f));
}
// rot is in radians and turns the star clockwise; at 0 one tip points straight up.
void star(Painter& P, float x, float y, float r, Col c, float rot = 0) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners are spaced 36 degrees apart, with even ones on the outer radius and odd ones
        // at 45% of it. That alternation makes the five tips; for r = 10 the notches lie at 4.5.
        float a = rot + i * PI / 5, rr = i % 2 ? r * 0.45f : r;
        // Sine for x and minus cosine for y puts angle 0 at the top, because y grows downwards.
        // The effects below place their particles with the same convention.
        pts.push_back({x + std::sin(a) * rr, y - std::cos(a) * rr});
    }
    P.poly(pts, mat(c));
}
void bolt(Painter& P, float x, float y, float r, Col c) {
    // The six corners run round the outline in order, down one side of the zigzag and up the
    // other. Changing their order would make the edges cross.
    P.poly({{x + r * 0.2f, y - r}, {x - r * 0.6f, y + r * 0.15f}, {x - r * 0.05f, y + r * 0.15f}, {x - r * 0.25f, y + r},
            {x + r * 0.65f, y - r * 0.2f}, {x + r * 0.05f, y - r * 0.2f}},
           mat(c));
}
void badge(Painter& P, float r, Col ring, Col fill) {
    // Unlike the other motifs, the badge has no position and is centred on the origin. It has to
    // be drawn before the symbol that sits on it. The ring is 2 pixels wide, so r must be above 2.
    P.ellipse(0, 0, r, r, mat(ring));
    P.ellipse(0, 0, r - 2.f, r - 2.f, mat(fill));
}

// Bullets ----------------------------------------------------------------------------------------------------
void bulletFrames(Atlas& a, const std::string& name, const std::string& kind) {
    // Only this copy is made lower case, for matching words. The atlas path further down uses the
    // name as given, so its capitals are kept.
    std::string n = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    for (auto& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    for (int f = 0; f < 4; ++f) {
        Image im(24, 24);
        Painter P(im, 12, 12, 1.f);
        // A quarter turn per frame, so four frames make one full turn before the animation
        // repeats.
        float spin = f * PI / 2;
        // The order of these tests decides mixed names. A name with both fire and arrow is drawn
        // as an arrow, and one containing fireball becomes a flame because fire is tested before
        // ball. Heal and Magical kinds also apply without a matching word, but an arrow name comes
        // before both.
        if (has("arrow")) {
            // Points right; the game turns projectiles towards their target.
            P.capsule(-8, 0, 6, 0, 0.7f, mat(rgb(0x9a6232)));
            P.poly({{5, -2.5f}, {10, 0}, {5, 2.5f}}, mat(rgb(0xd8e0ea)));
            P.poly({{-9, -2.5f}, {-5, 0}, {-9, 2.5f}, {-7, 0}}, mat(rgb(0xf0f0f0)));
            // A faint streak behind the tail on every second frame is the arrow's only change, so
            // it flickers instead of spinning.
            if (f % 2) P.block(-11, -0.5f, 2, 1, withA(rgb(0xffffff), 140));
        } else if (kind == "Heal" || has("heal")) {
            P.glow(0, 0, 8 + (f % 2), withA(rgb(0x7dff9a), 160));
            P.ellipse(0, 0, 4, 4, mat(rgb(0x7dff9a)));
            P.block(-0.5f, -2.5f, 1, 5, rgb(0xffffff));
            P.block(-2.5f, -0.5f, 5, 1, rgb(0xffffff));
        } else if (has("fire") || has("flame")) {
            P.glow(0, 0, 9, withA(rgb(0xff8020), 170));
            P.ellipse(1, 0, 4.5f, 4, mat(rgb(0xff7a1a)));
            // The flame trails to the left, since projectiles are drawn pointing right. The frame
            // number shortens both tips, the upper one from -9 to -6, and f % 2 moves them one
            // pixel outwards on odd frames.
            P.poly({{-1, -3.5f}, {-9 + f, -1 - f % 2}, {-2, 0}, {-8 + f, 2 + f % 2}, {-1, 3.5f}}, mat(rgb(0xff5010)));
            P.ellipse(1.5f, -0.5f, 2.f, 1.8f, flat(rgb(0xffe080)));
        } else if (kind == "Magical" || has("magic") || has("ball") || has("orb")) {
            // Dark is checked before ice, so a name with both gets the purple colour. A name with
            // neither falls back to blue.
            Col c = has("dark") ? rgb(0xb060ff) : (has("ice") ? rgb(0x9ae8ff) : rgb(0x60c8ff));
            P.glow(0, 0, 9, withA(c, 170));
            P.ellipse(0, 0, 4, 4, mat(c));
            P.ellipse(-1, -1, 1.6f, 1.6f, flat(rgb(0xffffff)));
            for (int i = 0; i < 3; ++i) {
                // Three sparks sit 120 degrees apart on a circle of radius 7, and spin turns all
                // of them together. The half pixel taken off in the next line centres each
                // one-pixel block on its point.
                float ang = spin + i * 2 * PI / 3;
                P.block(std::cos(ang) * 7 - 0.5f, std::sin(ang) * 7 - 0.5f, 1, 1, rgb(0xffffff));
            }
        } else {
            // A spinning throwing star for anything else physical.
            star(P, 0, 0, 6, rgb(0xc8ccd8), spin / 2);
            P.ellipse(0, 0, 1.2f, 1.2f, flat(rgb(0x404050)));
        }
        // Frames are stored with suffixes 1 to 4, although f counts from 0.
        a.add("Bullet/" + name + "_" + std::to_string(f + 1), im, 12, 12);
    }
}

// Frame sets of one-shot effects -----------------------------------------------------------------------------
void effectSet(Atlas& a, const std::string& base, int n, int size, const std::function<void(Painter&, int, float)>& fn) {
    // The drawing function gets both the frame number f, for steps and choices, and t, for smooth
    // change. Each frame starts on a new canvas, so nothing is carried over from the previous one.
    for (int f = 0; f < n; ++f) {
        Image im(size, size);
        Painter P(im, size / 2.f, size / 2.f, 1.f);
        // t runs from exactly 0 on the first frame to exactly 1 on the last: with six frames it
        // goes 0, 0.2, 0.4, 0.6, 0.8, 1. The test for a single frame avoids dividing zero by zero.
        fn(P, f, n > 1 ? float(f) / float(n - 1) : 0.f);
        a.add(base + "_" + std::to_string(f + 1), im, size / 2, size / 2);
    }
}

void plus(Painter& P, float x, float y, float r, Col c) {
    // Bars are 2 pixels thick when r is above 2 and otherwise 1. The offset is half the thickness,
    // which keeps the cross centred in both cases.
    P.block(x - 0.5f * (r > 2 ? 2 : 1), y - r, r > 2 ? 2 : 1, r * 2, c);
    P.block(x - r, y - 0.5f * (r > 2 ? 2 : 1), r * 2, r > 2 ? 2 : 1, c);
}

void ringFx(Painter& P, float r, float w, Col c) {
    // w is measured inwards from the outer radius r. The clamp keeps the inner radius from going
    // negative when the ring is narrower than its own width, which gives a full disc instead.
    P.arc(0, 0, std::max(0.f, r - w), r, -180, 180, flat(c));
}

void addEffects(Atlas& a) {
    effectSet(a, "Effect/Heal", 6, 48, [](Painter& P, int f, float t) {
        // The crosses keep about a fifth of their opacity on the last frame, while the glow fades
        // to nothing by then.
        int al = int(255 * (1 - t * 0.8f));
        P.glow(0, 4, 16 - f, withA(rgb(0x7dff9a), int(120 * (1 - t))));
        for (int i = 0; i < 6; ++i) {
            // Six crosses stand 5 pixels apart from -12 to 13 and rise 26 pixels over the
            // animation. The i % 3 term staggers them into three heights so they do not move as
            // one row.
            float x = -12 + i * 5.f, y = 12 - t * 26 - (i % 3) * 5;
            plus(P, x, y, i % 2 ? 2.f : 3.f, withA(i % 2 ? rgb(0xffffff) : rgb(0x7dff9a), al));
        }
    });
    static const uint32_t summonCol[5] = {0xffffff, 0x7dd8ff, 0xb080ff, 0xffd040, 0xff6a50};
    for (int k = 0; k < 5; ++k) {
        // k selects the colour here, and inside the drawing it also sets the pillar width and the
        // number of stars.
        Col c = rgb(summonCol[k]);
        effectSet(a, "Effect/Summon" + std::to_string(k), 6, 64, [c, k](Painter& P, int f, float t) {
            int al = int(255 * (1 - t * 0.7f));
            float r = 6 + t * 22;
            // The ring lies flat on the ground, so it is an ellipse whose height is 0.42 of its
            // width, centred 14 pixels below the middle. r grows from 6 to 28, which still fits
            // the 32 pixels on each side of the canvas.
            P.shape(-r - 1, -r * 0.45f - 1 + 14, r + 1, r * 0.45f + 1 + 14, [=](float x, float y) {
                // A pixel belongs to the ring if it is inside the outer ellipse and outside one
                // with a radius 2.5 smaller. The smallest r is 6, so the inner radius is at least
                // 3.5 and the divisions are valid. Because of the squash, the band is 2.5 pixels
                // thick at the sides but only about 1 at front and back.
                float a = x / r, b = (y - 14) / (r * 0.42f), a2 = x / (r - 2.5f), b2 = (y - 14) / ((r - 2.5f) * 0.42f);
                return a * a + b * b <= 1 && a2 * a2 + b2 * b2 > 1;
            }, flat(withA(c, al)));
            // A pillar of light, brighter for higher grades.
            float w = 5 + k * 1.2f - t * 4;
            // w is half the pillar's width. It starts at 5 for k = 0 and 9.8 for k = 4, and loses
            // 4 by the last frame. The opacity depends on t alone, so higher values of k show as a
            // wider pillar.
            if (w > 0) P.rrect(-w, -30 + t * 10, w, 14, w, flat(withA(c, int(130 * (1 - t)))));
            for (int i = 0; i < 5 + k; ++i) {
                // Between 5 and 9 stars are spread evenly round the circle. Adding 2t turns them
                // by 2 radians in total while they move outwards and up, which makes a spiral.
                float ang = i * 2 * PI / (5 + k) + t * 2;
                float x = std::sin(ang) * (8 + t * 12), y = 10 - t * 30 - (i % 2) * 4;
                star(P, x, y, 2.f + (i % 2), withA(c, al));
            }
        });
    }
    // The fallen hero's picture: a little tombstone.
    {
        Image im(32, 32);
        // The origin is near the bottom of the canvas, so y = 0 is the ground line and the stone
        // is built upwards with negative y. The same point, 16 and 28, is passed as the anchor;
        // change both together or the stone will no longer stand on its position.
        Painter P(im, 16, 28, 1.f);
        P.ellipse(0, 0, 9, 2.2f, flat(rgb(0x000000, 70)));
        P.rrect(-6, -16, 6, 0, 5, mat(rgb(0xa8acb8)));
        P.block(-0.5f, -13, 1, 8, rgb(0x6a6e7a));
        P.block(-3, -11, 6, 1, rgb(0x6a6e7a));
        P.ellipse(-6, -1, 2.5f, 1.5f, mat(rgb(0x5aa04a)));
        P.ellipse(5, -1, 2, 1.2f, mat(rgb(0x5aa04a)));
        a.add("Effect/DeadHero", im, 16, 28);
    }
    effectSet(a, "Effect/DeadMonster", 6, 48, [](Painter& P, int f, float t) {
        int al = int(235 * (1 - t * 0.8f));
        for (int i = 0; i < 6; ++i) {
            float ang = i * PI / 3 + 0.4f;
            float d = 4 + t * 14;
            // Six puffs start 4 pixels from the middle and end at 18, shrinking as they go. The
            // 0.6 factor flattens the circle, and the last term lifts the whole cloud by 6 pixels.
            P.ellipse(std::sin(ang) * d, 6 - std::cos(ang) * d * 0.6f - t * 6, 5 - t * 2.5f, 4.5f - t * 2.f,
                      mat(withA(rgb(0xe8e4f0), al)));
        }
        // A short flash shows on the first two frames only, with radius 6 and then 4.
        if (f < 2) star(P, 0, 2, 6 - f * 2.f, rgb(0xffffff));
    });
    effectSet(a, "Effect/ChangeSlime", 6, 56, [](Painter& P, int f, float t) {
        int al = int(255 * (1 - t * 0.6f));
        float r = 4 + t * 20;
        for (int i = 0; i < 8; ++i) {
            float ang = i * PI / 4;
            P.ellipse(std::sin(ang) * r, 8 - std::cos(ang) * r * 0.6f, 3 - t, 3 - t, mat(withA(rgb(0x5ad06a), al)));
        }
        // The added 2 keeps the glow at a positive radius on the last frame, where the first term
        // is zero.
        P.glow(0, 4, 14 * (1 - t) + 2, withA(rgb(0x9aff9a), 150));
        // The body shrinks from 9 by 6 to 7 by 4.5 and then 5 by 3, and is gone from the fourth
        // frame, leaving only the drops that fly apart.
        if (f < 3) P.ellipse(0, 8, 9 - f * 2.f, 6 - f * 1.5f, mat(withA(rgb(0x5ad06a), 230)));
    });
    effectSet(a, "Effect/Merge", 6, 64, [](Painter& P, int f, float t) {
        int al = int(255 * (1 - t * 0.7f));
        P.glow(0, 0, 20 * (1 - t * 0.5f), withA(rgb(0xfff0a0), int(200 * (1 - t))));
        // The ring's outer radius grows from 6 to 30 and so stays within the 32 pixels from centre
        // to edge. The stars travel from 6 to 28, just inside its outer edge.
        ringFx(P, 6 + t * 24, 2.5f, withA(rgb(0xffe070), al));
        for (int i = 0; i < 8; ++i) {
            float ang = i * PI / 4 + 0.3f;
            float d = 6 + t * 22;
            star(P, std::sin(ang) * d, -std::cos(ang) * d, 2.5f, withA(rgb(0xffffff), al));
        }
    });
    effectSet(a, "Effect/LevelUp", 6, 48, [](Painter& P, int f, float t) {
        int al = int(255 * (1 - t * 0.7f));
        for (int i = 0; i < 3; ++i) {
            // Each arrow head starts 6 pixels higher than the one before and 5 pixels further
            // right, so the three climb in a diagonal as t moves them up.
            float y = 12 - t * 24 - i * 6;
            P.poly({{-5.f + i * 5 - 3, y}, {-5.f + i * 5, y - 4}, {-5.f + i * 5 + 3, y}}, mat(withA(rgb(0x7dff9a), al)));
        }
    });
    // This set changes through the frame number rather than t: the fill's opacity steps through
    // 50, 70, 90 and 110 while its size stays fixed.
    effectSet(a, "Effect/RoundObject", 4, 64, [](Painter& P, int f, float t) {
        float r = 26;
        P.shape(-r - 1, -r * 0.5f, r + 1, r * 0.5f, [=](float x, float y) {
            float a = x / r, b = y / (r * 0.45f);
            return a * a + b * b <= 1;
        }, flat(withA(rgb(0xff3020), 50 + f * 20)));
        ringFx(P, 0, 0, rgb(0));
        // The rim goes over the fill at a constant opacity, so the edge of the area stays clear
        // even on the faintest frame. It is 2 pixels wide at the sides and 0.9 at front and back
        // because of the 0.45 squash.
        P.shape(-r - 1, -r * 0.5f, r + 1, r * 0.5f, [=](float x, float y) {
            float a = x / r, b = y / (r * 0.45f), a2 = x / (r - 2), b2 = y / ((r - 2) * 0.45f);
            return a * a + b * b <= 1 && a2 * a2 + b2 * b2 > 1;
        }, flat(withA(rgb(0xff5030), 200)));
        (void)t;
    });
    // The demon king's aura: a glowing sigil on the ground under his throne, shown by his intro.
    {
        constexpr int n = 128;
        Image im(n, n);
        Painter P(im, n / 2.f, n / 2.f, 1.f);
        P.glow(0, 0, 60, withA(rgb(0xff2a40), 120));
        P.glow(0, 0, 30, withA(rgb(0xb040ff), 90));
        P.arc(0, 0, 56, 61, -180, 180, flat(rgb(0xff4a50)));
        P.arc(0, 0, 50, 52, -180, 180, flat(rgb(0xc060ff)));
        P.arc(0, 0, 30, 33, -180, 180, flat(rgb(0xff4a50)));
        // Runes between the two outer rings, and six spokes from the inner ring.
        for (int i = 0; i < 24; ++i) {
            const float ang = i * PI / 12;
            // Together with the 0.5 taken off in the next line this gives a radius of 53, inside
            // the gap between the rings that end at 52 and begin at 56. The marks are 15 degrees
            // apart and alternate between crosses and squares.
            const float r = 54 - 0.5f;
            const float x = std::sin(ang) * (r - 0.5f), y = -std::cos(ang) * (r - 0.5f);
            if (i % 2)
                P.block(x - 1, y - 1, 2, 2, rgb(0xffd0e0));
            else
                plus(P, x, y, 1.5f, rgb(0xffb0c0));
        }
        for (int i = 0; i < 6; ++i) {
            const float a0 = i * 60.f;
            // Each spoke is an arc only 4 degrees wide, running from radius 33 to 50. Those are
            // the outer edge of the inner ring and the inner edge of the middle one, so changing
            // either ring means changing this too.
            P.arc(0, 0, 33, 50, a0 - 2, a0 + 2, flat(withA(rgb(0xff6a70), 220)));
            // The dots sit halfway between two spokes, which are 60 degrees apart. The arc takes
            // degrees while sin and cos need radians, hence the conversion.
            const float ang = (a0 + 30) * PI / 180;
            P.ellipse(std::sin(ang) * 41, -std::cos(ang) * 41, 3, 3, flat(rgb(0xffe0a0)));
        }
        P.ellipse(0, 0, 9, 9, flat(withA(rgb(0xff8090), 200)));
        P.ellipse(0, 0, 4, 4, flat(rgb(0xfff0f0)));
        a.add("Effect/DemonAura01", im, n / 2, n / 2, false);
    }
    // Small particle sprites for the particle systems.
    addIcon(a, "Effect/Particle/Star", 12, 1, [](Painter& P) { star(P, 0, 0, 5, rgb(0xffffff)); });
    addIcon(a, "Effect/Particle/Spark", 8, 1, [](Painter& P) { plus(P, 0, 0, 3, rgb(0xffffff)); P.block(-0.5f, -0.5f, 1, 1, rgb(0xffffff)); });
    addIcon(a, "Effect/Particle/Circle", 12, 1, [](Painter& P) { P.ellipse(0, 0, 5, 5, flat(rgb(0xffffff))); });
    addIcon(a, "Effect/Particle/Glow", 24, 1, [](Painter& P) { P.glow(0, 0, 11, rgb(0xffffff)); });
    {
        // A halo drawn large behind a picture (the first-hero portrait): smooth, unbanded and big
        // enough that scaling it up shows no steps or corners.
        constexpr int n = 128;
        Image g(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Distance is measured from pixel centres and divided by the half width, so 0 is
                // the middle and 1 touches the edge. Without the added 0.5 the halo would sit half
                // a pixel off centre.
                const float d = std::hypot(x + 0.5f - n / 2.f, y + 0.5f - n / 2.f) / (n / 2.f);
                // Pixels in the corners, outside the circle, are not written.
                if (d >= 1) continue;
                // This curve falls to zero with a slope of zero at the edge, so no rim is visible
                // there. Halfway out, d = 0.5 gives 0.5625 and an opacity of 143 out of 255.
                const float k = (1 - d * d) * (1 - d * d);
                g.set(x, y, withA(rgb(0xffffff), int(std::lround(255 * k))));
            }
        a.add("Effect/Particle/SoftGlow", g, n / 2, n / 2, false);
    }
    addIcon(a, "Effect/Particle/Heart", 12, 1, [](Painter& P) { heart(P, 0, 0, 5, rgb(0xff5a7a)); });
    addIcon(a, "Effect/Particle/Smoke", 16, 1, [](Painter& P) { P.ellipse(0, 0, 7, 6, mat(rgb(0xe0e0e8))); });
    addIcon(a, "Effect/Particle/Coin", 12, 1, [](Painter& P) { coin(P, 0, 0, 5); });
}

// Chest, drops, markers, currency -------------------------------------------------------------------------------
void addObjects(Atlas& a) {
    for (int f = 0; f < 6; ++f) {
        Image im(48, 48);
        // The origin is on the ground line at 24, 40, and the same point is the anchor, so the
        // chest stays in place while its lid and sparkles change height.
        Painter P(im, 24, 40, 1.f);
        P.ellipse(0, 0, 15, 3, flat(rgb(0x000000, 70)));
        // The lid is closed for the first two frames, then opens by a third, two thirds and fully.
        // The sixth frame would reach 4/3, so min holds it at 1 and only the sparkles still move.
        float open = f < 2 ? 0.f : std::min(1.f, (f - 1) / 3.f);
        // The second frame shifts the closed chest one pixel to the right, a small jolt before it
        // opens.
        float shake = f == 1 ? 1.f : 0.f;
        P.rrect(-13 + shake, -14, 13 + shake, 0, 2, mat(rgb(0x9a5a2a)));
        P.block(-13 + shake, -9, 26, 2, rgb(0xd8a030));
        P.block(-2 + shake, -11, 4, 5, rgb(0xf2c94c));
        if (open > 0) {
            // The lid swings back: its inside shows above the body, the coins inside catch the light.
            P.rrect(-13, -14 - open * 9, 13, -12, 2, mat(rgb(0x7a4520)));
            P.block(-11, -12 - open * 9, 22, 2, rgb(0xd8a030));
            P.block(-12, -14, 24, 3, rgb(0x4a2a10));
            // The coins appear from the fourth frame, when open is 2/3; at 1/3 the gap is still
            // too small for them.
            if (open > 0.5f) {
                coin(P, -6, -14, 3);
                coin(P, 6, -14, 3);
                coin(P, 0, -15, 3);
            }
            P.glow(0, -17, 8 + open * 9, withA(rgb(0xfff0a0), int(190 * open)));
            // Sparkles rising from the gold: small light crosses, no outline.
            for (int i = 0; i < 4 && f >= 3; ++i) {
                // Four sparkles stand 6 pixels apart and climb 4 pixels per frame, starting from
                // the fourth. Odd ones are 3 pixels higher to break up the row.
                float sx = -9 + i * 6.f, sy = -22 - (f - 3) * 4 - (i % 2) * 3;
                Col c = i % 2 ? rgb(0xfff6c0) : rgb(0xffffff);
                P.block(sx - 1, sy, 3, 1, c);
                P.block(sx, sy - 1, 1, 3, c);
            }
        } else {
            P.rrect(-13 + shake, -20, 13 + shake, -13, 4, mat(rgb(0xb06a30)));
            P.block(-13 + shake, -15, 26, 2, rgb(0xd8a030));
        }
        a.add("Object/Chest/ChestObject_" + std::to_string(f + 1), im, 24, 40);
    }
    addIcon(a, "Object/Drop/Gold", 16, 1, [](Painter& P) { coin(P, 0, 0, 6); });
    // The drop uses the same jewel and colour as the larger HUD icon, so the two are recognised as
    // one currency.
    addIcon(a, "Object/Drop/Cash", 16, 1, [](Painter& P) { jewel(P, 0, 0, 6, rgb(0xff4a8a)); });
    addIcon(a, "Object/Drop/ManaStone", 16, 1, [](Painter& P) { manaStone(P, 0, 0, 5); });
    // Currency icons (HUD counters, prices).
    struct Cur {
        const char* names[2];
        Draw d;
    };
    Draw gold = [](Painter& P) { coin(P, -2, 2, 8); coin(P, 4, -3, 7); };
    Draw jew = [](Painter& P) { jewel(P, 0, 0, 11, rgb(0xff4a8a)); };
    Draw mana = [](Painter& P) { manaStone(P, 0, 0, 9); };
    // One drawing is stored under two paths, so both names give the same picture. The markers
    // below do the same.
    for (const char* n : {"UI/Icon/Gold", "UI/Icon/Gold01"}) addIcon(a, n, 28, 2, gold);
    for (const char* n : {"UI/Icon/Jewel", "UI/Icon/Jewel01"}) addIcon(a, n, 28, 2, jew);
    addIcon(a, "UI/Icon/ManaStone", 28, 2, mana);
    // Party markers over heroes chosen for battle.
    Draw mk = [](Painter& P) {
        P.poly({{-6, -6}, {6, -6}, {0, 5}}, mat(rgb(0x40c8ff)));
        P.block(-3, -5, 2, 2, rgb(0xffffff));
    };
    Draw mks = [](Painter& P) {
        star(P, 0, -1, 7, rgb(0xffd040));
        P.block(-2, -4, 2, 2, rgb(0xffffff));
    };
    for (const char* n : {"Marker/Normal", "UI/Marker/Tavrin_UseCharacter_Choiceicon01"}) addIcon(a, n, 16, 2, mk);
    for (const char* n : {"Marker/Special", "UI/Marker/Tavrin_UseCharacter_ChoiceSpecialicon01"}) addIcon(a, n, 16, 2, mks);
}

// Touch buffs: fill, base, frame and icon for shield, attack speed and attack.
void addBuffs(Atlas& a) {
    struct B {
        const char* key;
        uint32_t col;
        int kind;
    };
    // kind selects the symbol on the icon, and key becomes part of the atlas path.
    for (const B& b : {B{"Defence", 0xa8ee01, 0}, B{"AttackSpeed", 0x05ebfa, 1}, B{"Attack", 0xfee608, 2}}) {
        Col c = rgb(b.col);
        std::string base = std::string("UI/Buff/Tavrin_Touchicon_") + b.key;
        // Gauge pieces: a 48x8 bar at 2x (fill is a solid strip the widget crops by its fill amount).
        Image fill(24, 4), bg(24, 4), bar(26, 6);
        fill.fill(c);
        // A lighter top row and a darker bottom row make the strip look rounded. Both run the full
        // length, so cropping the fill at any point leaves the same profile.
        fill.rect(0, 0, 24, 1, shade(c, 1.35f));
        fill.rect(0, 3, 24, 1, shade(c, 0.75f));
        bg.fill(rgb(0x20182a, 220));
        // Only the border and one pale highlight row are painted. The remaining inner pixels are
        // left alone so the gauge below can show through.
        bar.rect(0, 0, 26, 1, rgb(0x1a1028)), bar.rect(0, 5, 26, 1, rgb(0x1a1028));
        bar.rect(0, 0, 1, 6, rgb(0x1a1028)), bar.rect(25, 0, 1, 6, rgb(0x1a1028));
        bar.rect(1, 1, 24, 1, withA(rgb(0xffffff), 90));
        a.add(base + "_gauge01", fill.upscale(2), 0, 4, false);
        a.add(base + "_base01", bg.upscale(2), 0, 4, false);
        // After doubling, the border is 2 pixels thick. The anchor at 2, 6 is therefore the left
        // middle of the inner area and matches the anchor 0, 4 of the fill and base, so the three
        // line up at one position.
        a.add(base + "_bar01", bar.upscale(2), 2, 6, false);
        addIcon(a, base + "_icon01", 16, 2, [c, b](Painter& P) {
            badge(P, 7.5f, rgb(0x2a2238), shade(c, 0.75f));
            if (b.kind == 0) shieldIcon(P, 0, 0, 4.5f, c);
            if (b.kind == 1) bolt(P, 0, 0, 5, c);
            if (b.kind == 2) swordIcon(P, 0, 0, 10, shade(c, 1.2f));
        });
    }
}

// Shop packs: a pile that grows with the pack.
void addShop(Atlas& a) {
    for (int k = 0; k < 3; ++k) {
        // The three packs hold 1, 3 and 5 pieces.
        int n = 1 + k * 2;
        addIcon(a, "UI/Shop/Tavrin_Store_Gold0" + std::to_string(k + 1), 40, 2, [n, k](Painter& P) {
            // The crate of the largest pack is drawn first, so the coins cover its upper part and
            // seem to lie in it.
            if (k == 2) P.rrect(-15, 2, 15, 14, 3, mat(rgb(0x8a5a2a)));
            // Coins fill rows of three from the bottom: i % 3 picks the column and the integer
            // division i / 3 the row. With five coins, the fourth (i = 3) lands at x = -8, y = -3.
            // Odd coins sit 2 pixels higher for an uneven pile.
            for (int i = 0; i < n; ++i) coin(P, -8 + (i % 3) * 8.f, 6 - (i / 3) * 7.f - (i % 2) * 2, 6);
            if (k >= 1) coin(P, 0, -8, 7);
        });
        addIcon(a, "UI/Shop/Tavrin_Store_MagicStone0" + std::to_string(k + 1), 40, 2, [n](Painter& P) {
            // The stone at index n / 2 gets radius 7 instead of 5. For one stone that is the stone
            // itself, for three it is the middle one, and for five it is the right end of the
            // bottom row.
            for (int i = 0; i < n; ++i) manaStone(P, -9 + (i % 3) * 9.f, 5 - (i / 3) * 9.f, 5 + (i == n / 2 ? 2 : 0));
        });
        addIcon(a, "UI/Shop/Tavrin_Store_Jewel0" + std::to_string(k + 1), 40, 2, [n, k](Painter& P) {
            if (k == 2) P.rrect(-16, 4, 16, 15, 3, mat(rgb(0x6a3a8a)));
            for (int i = 0; i < n; ++i) jewel(P, -9 + (i % 3) * 9.f, 6 - (i / 3) * 9.f, 5 + (i == n / 2 ? 2 : 0), rgb(0xff4a8a));
        });
    }
}

// Artifact icons: a motif per bonus kind on a round badge (gold rim for artifacts, steel for equipment).
const char* const kArtifactTypes[43] = {
    "Normal_Attack", "Normal_Health", "Normal_Damage_Reduce", "Normal_Critical_Damage_Rate", "Normal_Critical_Prob",
    "Normal_AttackSpeed", "Add_Coin_At_Monster", "Player_Attack_Grade_1", "Player_Health_Grade_1", "God_bless",
    "Increase_Damage_Dragon", "Decrease_Damage_Dragon", "Increase_Damage_Satan", "Decrease_Damage_Satan", "Rebirth_Rate",
    "Special_Attack", "Special_Health", "Special_Damage_Reduce", "Hero_Max_Count", "Hero_Keep_Count", "Job_Warrior",
    "Job_Fighter", "Job_Archer", "Job_Magician", "Job_Healer", "Job_BattleCleric", "Job_Thief",
    "Attack_Special_Character_Per_Count", "UpGrade_Hero_Prob_2", "UpGrade_Hero_Prob_3", "UpGrade_Hero_Prob_4",
    "Special_Appearance_Prob_0", "Special_Appearance_Prob_1", "Special_Appearance_Prob_2", "Premium_Gacha_Grade",
    "Normal_Gacha_Grade", "Decrease_Enchant_Price", "Get_Gold_At_Leave", "Decrease_Auto_Combine_Duration",
    "Base_Create_Prob_0", "Base_Create_Prob_1", "Base_Create_Prob_2", "Base_Create_Prob_3"};

// Picks the drawing by looking for words inside the type name; the first match wins and returns.
// Specific words therefore have to be tested before general ones they contain or share a name
// with. The caller has already drawn the badge underneath.
void artifactMotif(Painter& P, const std::string& type, int idx) {
    auto has = [&](const char* w) { return type.find(w) != std::string::npos; };
    Col special = rgb(0xffd040);
    // This turns the shield, sword and heart motifs gold. Attack_Special_Character_Per_Count
    // matches it too, but that type is drawn by the count branch, which picks its own colour.
    bool sp = has("Special_");
    if (has("Dragon")) {
        P.poly({{-7, 4}, {-3, -7}, {0, -2}, {3, -7}, {7, 4}, {0, 8}}, mat(rgb(0x3aa06a)));
        P.block(-3, -1, 2, 2, rgb(0xffe040)), P.block(1, -1, 2, 2, rgb(0xffe040));
        // A small shield marks reduced damage and a small sword increased damage. It goes in the
        // lower right corner, over the head, so it has to be drawn last.
        if (has("Decrease")) shieldIcon(P, 5, 5, 4, rgb(0x8aa0c0));
        else swordIcon(P, 5, 5, 8, rgb(0xe0e8f0));
        return;
    }
    if (has("Satan")) {
        P.ellipse(0, 1, 6, 6, mat(rgb(0xc02030)));
        P.poly({{-5, -3}, {-7, -9}, {-2, -5}}, mat(rgb(0x2a1a2a)));
        P.poly({{5, -3}, {7, -9}, {2, -5}}, mat(rgb(0x2a1a2a)));
        P.block(-3, 0, 2, 2, rgb(0xffe040)), P.block(1, 0, 2, 2, rgb(0xffe040));
        if (has("Decrease")) shieldIcon(P, 5, 5, 4, rgb(0x8aa0c0));
        else swordIcon(P, 5, 5, 8, rgb(0xe0e8f0));
        return;
    }
    // All Job_ types end in this block. A job without its own test, such as Thief in the default
    // list, gets the two crossed blades at the end.
    if (has("Job_")) {
        if (has("Warrior")) swordIcon(P, 0, 0, 18, rgb(0xe0e8f0));
        else if (has("Fighter")) P.ellipse(0, 0, 6, 5.5f, mat(rgb(0xc8303a))), P.block(-4, -3, 8, 1, rgb(0x8a1a20));
        else if (has("Archer")) {
            P.arc(-3, 0, 6.5f, 8, 20, 160, mat(rgb(0x9a6232)));
            P.capsule(-7, 0, 7, 0, 0.6f, mat(rgb(0xd8e0ea)));
        } else if (has("Magician")) {
            P.capsule(-6, 7, 4, -3, 0.9f, mat(rgb(0x8a5a2b)));
            P.ellipse(5, -5, 3.2f, 3.2f, mat(rgb(0x60c8ff)));
        } else if (has("Healer")) {
            P.ellipse(0, 0, 6.5f, 6.5f, mat(rgb(0xf4f4f8)));
            plus(P, 0, 0, 4, rgb(0x40c860));
        } else if (has("BattleCleric")) {
            P.capsule(-6, 7, 3, -2, 0.9f, mat(rgb(0x8a5a2b)));
            P.rrect(0, -9, 8, -2, 1, mat(rgb(0xc8ccd8)));
        } else {
            P.capsule(-5, 5, 5, -5, 1.f, mat(rgb(0xd8e0ea)));
            P.capsule(-5, -5, 5, 5, 1.f, mat(rgb(0xd8e0ea)));
        }
        return;
    }
    if (has("Critical_Damage")) { star(P, 0, 0, 8, rgb(0xff5030)); swordIcon(P, 2, 2, 9, rgb(0xffffff)); return; }
    if (has("Critical_Prob")) { star(P, 0, 0, 8, rgb(0xffd040)); return; }
    // This has to come before the plain Attack test, since AttackSpeed contains that word and
    // would otherwise be drawn as a sword.
    if (has("AttackSpeed")) { bolt(P, 0, 0, 8, rgb(0x40e0ff)); return; }
    if (has("Damage_Reduce")) { shieldIcon(P, 0, 0, 8, sp ? special : rgb(0x5a8ae0)); return; }
    // Per_Count is excluded so that Attack_Special_Character_Per_Count goes on to the group of
    // figures further down. Among the rest, Special_ types are gold, Grade types orange and others
    // pale.
    if (has("Attack") && !has("Per_Count")) { swordIcon(P, 0, 0, 17, sp ? special : (has("Grade") ? rgb(0xff9a40) : rgb(0xe0e8f0))); return; }
    if (has("Health")) { heart(P, 0, 0, 8, sp ? special : (has("Grade") ? rgb(0xff9a40) : rgb(0xff4a6a))); return; }
    if (has("Coin") || has("Gold_At_Leave")) {
        coin(P, -3, 2, 6), coin(P, 3, -2, 6);
        if (has("Leave")) P.capsule(4, 6, 8, 2, 0.8f, mat(rgb(0x8a5a2b)));
        return;
    }
    if (has("God_bless")) {
        P.arc(0, -5, 3, 4.5f, -180, 180, mat(rgb(0xffe066)));
        P.poly({{-8, 0}, {-2, -2}, {-1, 6}, {-6, 5}}, mat(rgb(0xffffff)));
        P.poly({{8, 0}, {2, -2}, {1, 6}, {6, 5}}, mat(rgb(0xffffff)));
        return;
    }
    if (has("Rebirth")) {
        P.arc(0, 0, 5, 7.5f, -150, 150, mat(rgb(0x7dff9a)));
        P.poly({{-5, -6}, {-1, -8}, {-2, -3}}, mat(rgb(0x7dff9a)));
        return;
    }
    if (has("Max_Count") || has("Keep_Count") || has("Per_Count")) {
        // Three figures stand side by side, and the middle one is raised by 2 pixels, head and
        // body alike, to make a small group.
        for (int i = 0; i < 3; ++i) {
            float x = -5 + i * 5.f;
            P.ellipse(x, -2 - (i == 1 ? 2 : 0), 2.6f, 2.6f, mat(rgb(0xf4c7a0)));
            P.rrect(x - 2.5f, 1 - (i == 1 ? 2 : 0), x + 2.5f, 6, 1.5f, mat(has("Per_Count") ? special : rgb(0x3f6fd1)));
        }
        if (has("Keep")) P.rrect(-8, 4, 8, 8, 1, mat(rgb(0x8a5a2a)));
        return;
    }
    if (has("UpGrade_Hero_Prob")) {
        // The last character is read as a digit, so these types must end in one.
        // UpGrade_Hero_Prob_3 gives 3 arrow heads, stacked 5 pixels apart going upwards.
        int n = type.back() - '0';
        for (int i = 0; i < n; ++i) P.poly({{-5.f + i * 0, 6.f - i * 5}, {0, 1.f - i * 5}, {5, 6.f - i * 5}}, mat(rgb(0x7dff9a)));
        return;
    }
    if (has("Special_Appearance")) {
        star(P, 0, 0, 8, rgb(0xffd040));
        // The loop includes the digit itself, so a type ending in 0 still shows one dot and one
        // ending in 2 shows three.
        for (int i = 0; i <= type.back() - '0'; ++i) P.block(-4 + i * 3.f, 7, 2, 2, rgb(0xffffff));
        return;
    }
    if (has("Gacha")) {
        P.ellipse(0, 2, 7, 6, mat(has("Premium") ? rgb(0xb060ff) : rgb(0x60c8ff)));
        P.rrect(-4, -8, 4, -3, 1, mat(rgb(0xd8b040)));
        star(P, 0, 2, 3, rgb(0xffffff));
        return;
    }
    if (has("Enchant_Price")) {
        coin(P, 0, 0, 7);
        P.poly({{-3, -4}, {3, -4}, {0, 1}}, flat(rgb(0xe03040)));
        return;
    }
    if (has("Auto_Combine")) {
        P.arc(0, 0, 5, 7.5f, -180, 180, mat(rgb(0xe8e8f0)));
        P.block(-0.5f, -5, 1, 5, rgb(0x2a2238));
        P.block(-0.5f, -0.5f, 4, 1, rgb(0x2a2238));
        return;
    }
    if (has("Base_Create_Prob")) {
        // Adding 1 gives the type ending in 0 one star and the one ending in 3 four stars. Their
        // positions, -4.5 to 4.5 in steps of 3, are centred only for the full four.
        int n = type.back() - '0' + 1;
        P.ellipse(0, 0, 7, 7, mat(rgb(0x7a4ad0)));
        for (int i = 0; i < n; ++i) star(P, -4.5f + i * 3.f, 0, 2, rgb(0xffe070));
        return;
    }
    // Types that match nothing, including an empty one, get a white star. The row number is used
    // as an angle in radians, so different unknown rows are turned differently and can be told
    // apart.
    star(P, 0, 0, 7, rgb(0xffffff), float(idx));
}

void addArtifacts(Atlas& a, const Tables& t) {
    // With no artifact names in the tables, the 43 default rows are drawn, so the atlas still has
    // a full set.
    size_t n = t.artifacts.empty() ? 43 : t.artifacts.size();
    for (size_t i = 0; i < n; ++i) {
        // The type comes from the tables if they reach this row, then from the default list, and
        // is otherwise empty. The bounds checks let the two table lists differ in length.
        std::string type = i < t.artifactTypes.size() ? t.artifactTypes[i] : (i < 43 ? kArtifactTypes[i] : "");
        // A name from the tables is used as it stands; the fallback name is built from the type
        // chosen above.
        std::string name = i < t.artifacts.size() ? t.artifacts[i] : "Tavrin_Artifact_" + type;
        bool equipment = i < 6;  // the first rows are the always-owned items
        addIcon(a, "UI/Artifact/" + name, 28, 2, [type, equipment, i](Painter& P) {
            badge(P, 13, equipment ? rgb(0xa8b0c0) : rgb(0xe8b830), equipment ? rgb(0x34405a) : rgb(0x4a2a5a));
            artifactMotif(P, type, int(i));
        });
    }
}

// Quest, result, dungeon state and HUD icons ------------------------------------------------------------------
Image wordBanner(const std::string& word, Col top, Col bottom, Col ribbon) {
    Image txt = titleText(word, 5, top, bottom, rgb(0x1a1028), 3, 4);
    // The canvas is sized from the finished text, with 60 extra pixels across and 30 down for the
    // ribbon, so a longer word gets a wider banner.
    Image im(txt.w + 60, txt.h + 30);
    Painter P(im, im.w / 2.f, im.h / 2.f, 1.f);
    float hw = im.w / 2.f - 4, hh = txt.h / 2.f - 4;
    // The ribbon's end pieces are darker and drawn first. Each is 18 pixels wide and the front
    // strip starts 12 pixels in, so 6 pixels are hidden behind it and the ends seem folded back.
    // The fifth point cuts the notch.
    P.poly({{-hw, -hh + 6}, {-hw + 18, -hh + 6}, {-hw + 18, hh + 8}, {-hw, hh + 8}, {-hw + 8, 1}}, mat(shade(ribbon, 0.7f)));
    P.poly({{hw, -hh + 6}, {hw - 18, -hh + 6}, {hw - 18, hh + 8}, {hw, hh + 8}, {hw - 8, 1}}, mat(shade(ribbon, 0.7f)));
    P.rrect(-hw + 12, -hh, hw - 12, hh + 4, 3, mat(ribbon));
    // The text goes on last, over the ribbon, and is centred except for a 2 pixel lift, because
    // the front strip reaches 4 pixels further down than up.
    im.draw(txt, (im.w - txt.w) / 2, (im.h - txt.h) / 2 - 2);
    return im;
}

void addUiPictures(Atlas& a) {
    // "Get all" quest button: bright when something can be claimed.
    for (int k = 0; k < 2; ++k) {
        Image im(56, 22);
        Painter P(im, 28, 11, 1.f);
        Col c = k == 0 ? rgb(0xf0b030) : rgb(0x8a8a96);
        P.rrect(-27, -10, 27, 10, 5, mat(c));
        P.block(-23, -8, 46, 2, shade(c, 1.3f));
        P.poly({{-6, 0}, {-3, 4}, {5, -5}, {6, -3}, {-3, 7}, {-8, 2}}, flat(k == 0 ? rgb(0xffffff) : rgb(0xc8c8d0), true));
        // Only the bright version gets the two stars, so the states differ by more than colour.
        if (k == 0) star(P, 16, -2, 4, rgb(0xfff6b0)), star(P, -17, 1, 3, rgb(0xfff6b0));
        Image up = im.upscale(2);
        a.add(k == 0 ? "UI/Quest/Tavrin_Quest_allaccept01" : "UI/Quest/Tavrin_Quest_Cantallaccept01", up, up.w / 2, up.h / 2, false);
    }
    Image clear = wordBanner("CLEAR!", rgb(0xfff6a0), rgb(0xf0a020), rgb(0x3f6fd1));
    Image fail = wordBanner("FAILED", rgb(0xe0e0f0), rgb(0x8a8aa0), rgb(0x7a2a3a));
    a.add("UI/Result/Tavrin_GameResult_Clear01", clear, clear.w / 2, clear.h / 2, false);
    a.add("UI/Result/Tavrin_GameResult_Failed01", fail, fail.w / 2, fail.h / 2, false);
    addIcon(a, "UI/Dungeon/ui_dungeon_enterable", 24, 2, [](Painter& P) {
        badge(P, 11, rgb(0x2a6a3a), rgb(0x4ac060));
        P.poly({{-5, 0}, {-2, 4}, {5, -4}, {6, -2}, {-2, 6}, {-7, 2}}, flat(rgb(0xffffff), true));
    });
    addIcon(a, "UI/Dungeon/ui_dungeon_not_enterable", 24, 2, [](Painter& P) {
        badge(P, 11, rgb(0x4a4a56), rgb(0x8a8a96));
        // The shackle is drawn before the lock body, which covers its lower ends.
        P.arc(0, -2, 2.5f, 4.2f, -90, 90, mat(rgb(0xd8dce4)));
        P.rrect(-5, -1, 5, 6, 1, mat(rgb(0xf2c94c)));
        P.block(-0.5f, 1, 1, 3, rgb(0x5a4010));
    });
    // HUD and popup icons.
    struct I {
        const char* name;
        std::function<void(Painter&)> d;
    };
    // The name is only the last part of the atlas path, and the loop after the list adds the
    // folder. All of these are drawn on a 24 pixel canvas, so shapes should stay within 12 pixels
    // of the centre. To add an icon, add one entry here.
    std::vector<I> icons = {
        {"CreateHero", [](Painter& P) { P.ellipse(0, -3, 5, 5, mat(rgb(0xf4c7a0))); P.rrect(-6, 2, 6, 10, 3, mat(rgb(0x3f6fd1))); plus(P, 7, -7, 3, rgb(0x7dff9a)); }},
        {"Sort", [](Painter& P) { for (int i = 0; i < 3; ++i) P.rrect(-8, -7 + i * 5.f, 2 + i * 3.f, -4 + i * 5.f, 1, mat(rgb(0xe8e8f0))); P.poly({{5, -8}, {9, -3}, {1, -3}}, mat(rgb(0x7dff9a))); }},
        {"AutoCombine", [](Painter& P) { P.arc(0, 0, 5, 8, -160, 160, mat(rgb(0xffd040))); P.poly({{-4, -9}, {1, -6}, {-4, -3}}, mat(rgb(0xffd040))); star(P, 0, 0, 3.5f, rgb(0xffffff)); }},
        {"Dungeon", [](Painter& P) { P.rrect(-9, -6, 9, 9, 2, mat(rgb(0x8a8a96))); P.rrect(-4, -2, 4, 9, 4, mat(rgb(0x2a2238))); P.poly({{-10, -6}, {0, -11}, {10, -6}}, mat(rgb(0xb04a3a))); }},
        {"Raid", [](Painter& P) { P.ellipse(0, 0, 8, 7, mat(rgb(0xe8e4d8))); P.block(-4, -2, 3, 3, rgb(0xc02030)); P.block(1, -2, 3, 3, rgb(0xc02030)); P.poly({{-6, -5}, {-9, -11}, {-3, -6}}, mat(rgb(0x3a2a3a))); P.poly({{6, -5}, {9, -11}, {3, -6}}, mat(rgb(0x3a2a3a))); }},
        {"Locker", [](Painter& P) { P.rrect(-9, -7, 9, 8, 2, mat(rgb(0x9a5a2a))); P.block(-9, -2, 18, 2, rgb(0xd8a030)); P.block(-1.5f, -3, 3, 4, rgb(0xf2c94c)); }},
        {"Quest", [](Painter& P) { P.rrect(-7, -9, 7, 9, 1, mat(rgb(0xf4e6c0))); for (int i = 0; i < 3; ++i) P.block(-4, -5 + i * 4.f, 8, 1, rgb(0x8a6a40)); P.block(3, 4, 4, 4, rgb(0xe03040)); }},
        {"Mission", [](Painter& P) { P.capsule(-6, 9, -6, -9, 0.9f, mat(rgb(0x8a5a2b))); P.poly({{-5, -9}, {8, -6}, {-5, -2}}, mat(rgb(0xe03040))); }},
        {"Mail", [](Painter& P) { P.rrect(-9, -6, 9, 7, 1, mat(rgb(0xf4f0e0))); P.poly({{-9, -6}, {0, 1}, {9, -6}}, mat(rgb(0xe0dcc8))); P.block(-1.5f, -1, 3, 3, rgb(0xe03040)); }},
        {"Dictionary", [](Painter& P) { P.rrect(-8, -9, 8, 9, 1, mat(rgb(0x3f6fd1))); P.block(-6, -7, 2, 14, rgb(0x2a4aa0)); star(P, 1, 0, 4, rgb(0xffd040)); }},
        {"Setting", [](Painter& P) { for (int i = 0; i < 8; ++i) { float an = i * PI / 4; P.capsule(0, 0, std::sin(an) * 8, -std::cos(an) * 8, 1.8f, mat(rgb(0xb8c0cc))); } P.ellipse(0, 0, 6, 6, mat(rgb(0xb8c0cc))); P.ellipse(0, 0, 2.5f, 2.5f, flat(rgb(0x4a4a56))); }},
        {"Ranking", [](Painter& P) { P.rrect(-9, 0, -3, 8, 1, mat(rgb(0xb8c0cc))); P.rrect(-3, -5, 3, 8, 1, mat(rgb(0xf2c94c))); P.rrect(3, 2, 9, 8, 1, mat(rgb(0xc88a50))); star(P, 0, -9, 3, rgb(0xfff6b0)); }},
        {"ArtifactGacha", [](Painter& P) { badge(P, 9, rgb(0xe8b830), rgb(0x4a2a5a)); jewel(P, 0, 0, 5, rgb(0x60c8ff)); }},
        {"HeroGacha", [](Painter& P) { P.ellipse(0, 2, 8, 7, mat(rgb(0xb060ff))); P.rrect(-4, -9, 4, -4, 1, mat(rgb(0xd8b040))); star(P, 0, 2, 4, rgb(0xffffff)); }},
        {"Lock", [](Painter& P) { P.arc(0, -3, 3, 5, -90, 90, mat(rgb(0xd8dce4))); P.rrect(-6, -2, 6, 8, 1, mat(rgb(0xf2c94c))); P.block(-0.5f, 1, 1, 3, rgb(0x5a4010)); }},
        {"New", [](Painter& P) { P.ellipse(0, 0, 7, 7, mat(rgb(0xe8304a))); P.block(-0.5f, -4, 1.5f, 5, rgb(0xffffff)); P.block(-0.5f, 2.5f, 1.5f, 1.5f, rgb(0xffffff)); }},
        {"Close", [](Painter& P) { P.ellipse(0, 0, 9, 9, mat(rgb(0xd83a3a))); P.capsule(-4, -4, 4, 4, 1.3f, flat(rgb(0xffffff))); P.capsule(-4, 4, 4, -4, 1.3f, flat(rgb(0xffffff))); }},
        {"Back", [](Painter& P) { P.ellipse(0, 0, 9, 9, mat(rgb(0x3f6fd1))); P.poly({{-5, 0}, {1, -6}, {1, -2}, {5, -2}, {5, 2}, {1, 2}, {1, 6}}, flat(rgb(0xffffff))); }},
        {"Sound", [](Painter& P) { P.poly({{-8, -3}, {-4, -3}, {1, -8}, {1, 8}, {-4, 3}, {-8, 3}}, mat(rgb(0xe8e8f0))); P.arc(1, 0, 4, 5.5f, 40, 140, flat(rgb(0xe8e8f0))); P.arc(1, 0, 7, 8.5f, 40, 140, flat(rgb(0xe8e8f0))); }},
        {"Music", [](Painter& P) { P.ellipse(-4, 6, 3, 2.5f, mat(rgb(0xe8e8f0))); P.ellipse(5, 4, 3, 2.5f, mat(rgb(0xe8e8f0))); P.capsule(-1.5f, 6, -1.5f, -7, 0.8f, flat(rgb(0xe8e8f0))); P.capsule(7.5f, 4, 7.5f, -9, 0.8f, flat(rgb(0xe8e8f0))); P.capsule(-1.5f, -7, 7.5f, -9, 1.2f, flat(rgb(0xe8e8f0))); }},
        {"Language", [](Painter& P) { P.ellipse(0, 0, 9, 9, mat(rgb(0x40a0e0))); P.ellipse(-3, -2, 3, 4, flat(rgb(0x5ac060))); P.ellipse(4, 3, 3, 2.5f, flat(rgb(0x5ac060))); }},
        {"Star", [](Painter& P) { star(P, 0, 0, 9, rgb(0xffd040)); }},
        {"StarEmpty", [](Painter& P) { star(P, 0, 0, 9, rgb(0x4a4a56)); }},
        {"Check", [](Painter& P) { P.poly({{-7, 0}, {-3, 5}, {7, -6}, {8, -3}, {-3, 9}, {-9, 3}}, mat(rgb(0x5ad06a))); }},
        {"Plus", [](Painter& P) { P.ellipse(0, 0, 9, 9, mat(rgb(0x5ad06a))); plus(P, 0, 0, 5, rgb(0xffffff)); }},
        {"Minus", [](Painter& P) { P.ellipse(0, 0, 9, 9, mat(rgb(0xd83a3a))); P.block(-5, -1, 10, 2, rgb(0xffffff)); }},
        {"Arrow", [](Painter& P) { P.poly({{-6, -4}, {2, -4}, {2, -8}, {9, 0}, {2, 8}, {2, 4}, {-6, 4}}, mat(rgb(0xffd040))); }},
        {"Timer", [](Painter& P) { P.ellipse(0, 1, 8, 8, mat(rgb(0xe8e8f0))); P.block(-0.5f, -4, 1, 5, rgb(0x2a2238)); P.block(-0.5f, 0.5f, 4, 1, rgb(0x2a2238)); P.rrect(-2, -10, 2, -7, 1, mat(rgb(0xd83a3a))); }},
        {"HeroCount", [](Painter& P) { P.ellipse(0, -4, 4.5f, 4.5f, mat(rgb(0xf4c7a0))); P.rrect(-7, 1, 7, 9, 3, mat(rgb(0x3f6fd1))); }},
        {"Upgrade", [](Painter& P) { P.poly({{-7, 1}, {0, -8}, {7, 1}, {3, 1}, {3, 8}, {-3, 8}, {-3, 1}}, mat(rgb(0x5ad06a))); }},
        {"Sword", [](Painter& P) { swordIcon(P, 0, 0, 18, rgb(0xe0e8f0)); }},
        {"Heart", [](Painter& P) { heart(P, 0, 0, 8, rgb(0xff4a6a)); }},
        {"Speed", [](Painter& P) { bolt(P, 0, 0, 8, rgb(0x40e0ff)); }},
        {"Gift", [](Painter& P) { P.rrect(-8, -3, 8, 8, 1, mat(rgb(0xe03a5a))); P.rrect(-9, -6, 9, -2, 1, mat(rgb(0xf04a6a))); P.block(-1, -6, 2, 14, rgb(0xffd040)); P.ellipse(-3, -8, 3, 2, mat(rgb(0xffd040))); P.ellipse(3, -8, 3, 2, mat(rgb(0xffd040))); }},
        {"Leave", [](Painter& P) { P.ellipse(0, 0, 8, 8, mat(rgb(0x3a3a6a))); P.ellipse(3, -2, 6, 6, flat(rgb(0x3a3a6a))); P.ellipse(-2, -1, 5, 5, flat(rgb(0xfff0a0))); }},
    };
    for (auto& ic : icons) addIcon(a, std::string("UI/Icon/") + ic.name, 24, 2, ic.d);
}
}  // namespace

void addProps(Atlas& a, const Tables& t) {
    // Names and kinds are parallel lists read with the same index, so bulletKinds needs at least
    // as many entries as bullets.
    for (size_t i = 0; i < t.bullets.size(); ++i) bulletFrames(a, t.bullets[i], t.bulletKinds[i]);
    addEffects(a);
    addObjects(a);
    addBuffs(a);
    addShop(a);
    addArtifacts(a, t);
    addUiPictures(a);
}

}  // namespace artgen
