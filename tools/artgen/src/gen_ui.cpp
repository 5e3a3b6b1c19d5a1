// The UI skin: nine-slice friendly buttons, panels, frames, gauges, toggles and tabs.
#include <cmath>

#include "generate.h"

namespace artgen {

namespace {
// Pieces are drawn at 1:1 and doubled, like every UI picture; slice borders are given in final pixels.
void piece(Atlas& a, const std::string& name, const Image& im, int border) {
    // The border arrives in drawn pixels and is doubled with the picture: a 24 x 18 button with
    // border 6 is stored at 48 x 36 with borders of 12. The pivot is the centre of the doubled
    // picture.
    Image up = im.upscale(2);
    SliceBorder s{border * 2, border * 2, border * 2, border * 2};
    a.add("UI/Skin/" + name, up, up.w / 2, up.h / 2, false, &s);
}

// Each pixel is tested against the box twice, at inset 0 and at inset 1: passing only the first
// makes it outline, passing both makes it face. The radius r may be at most half of either side,
// or the clamp ranges in the inside test turn upside down.
Image roundBox(int w, int h, int r, Col fill, Col line, Col hi, Col lo, int lip) {
    Image im(w, h);
    auto inside = [&](int x, int y, int inset) {
        float rr = float(r - inset);
        // The nearest point of the box shrunk by r serves as the corner's circle centre. Along a
        // straight side that point lies level with the pixel, so the distance test only bites in
        // the corners.
        float cx = std::clamp(float(x) + 0.5f, float(r), float(w - r)), cy = std::clamp(float(y) + 0.5f, float(r), float(h - r));
        if (x < inset || y < inset || x >= w - inset || y >= h - inset) return false;
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        // The extra 0.5 lets in pixels that just miss the circle, which fills out small corners.
        // An inset as large as r leaves no radius and gives a square corner.
        return rr <= 0 || dx * dx + dy * dy <= rr * rr + 0.5f;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y, 0)) continue;
            Col c = line;
            if (inside(x, y, 1)) {
                c = fill;
                // A pixel in the top three rows is lit when the one above it is outline or
                // outside, so the highlight follows the steps of the rounded corners.
                if (y < 3 && inside(x, y - 1, 1) == false) c = hi;
                // The last row is outline, so the lip takes the lip rows above it: with h 18 and
                // lip 3 these are rows 14 to 16. A lip of 0 gives none. It is tested last and so
                // wins over the highlight.
                if (y >= h - 1 - lip) c = lo;
            }
            im.set(x, y, c);
        }
    // A soft highlight band near the top.
    for (int x = 3; x < w - 3; ++x)
        if (im.get(x, 2).a && im.get(x, 2) == fill) im.set(x, 2, hi);
    return im;
}

// The pressed picture has a darker face and a lip of 1 where the raised one has 3, which makes the
// button look pushed in. Size, outline and border are the same in both, so swapping them does not
// shift the layout.
void button(Atlas& a, const std::string& name, Col c) {
    Image up = roundBox(24, 18, 5, c, outlineOf(c), shade(c, 1.35f), shade(c, 0.68f), 3);
    Image down = roundBox(24, 18, 5, shade(c, 0.9f), outlineOf(c), shade(c, 1.1f), shade(c, 0.68f), 1);
    // A border of 6 takes in the whole corner radius of 5, so stretching leaves the corners alone.
    piece(a, "button_" + name, up, 6);
    piece(a, "button_" + name + "_pressed", down, 6);
}
}  // namespace

void addUiSkin(Atlas& a) {
    button(a, "yellow", rgb(0xf0b030));
    button(a, "green", rgb(0x4ab85a));
    button(a, "blue", rgb(0x3f7fe0));
    button(a, "red", rgb(0xd83a3a));
    button(a, "purple", rgb(0x8a50d0));
    button(a, "grey", rgb(0x8a8a96));
    // The default button and its disabled look.
    button(a, "default", rgb(0xf0b030));
    // Disabled has fixed greys and no pressed partner, but keeps the size, lip and border of the
    // other buttons.
    piece(a, "button_disabled", roundBox(24, 18, 5, rgb(0x7a7a84), rgb(0x3a3a44), rgb(0x9a9aa4), rgb(0x5a5a64), 3), 6);

    // Parchment panel and dark panel.
    {
        Image p = roundBox(32, 32, 6, rgb(0xf4e6c0), rgb(0x5a3a22), rgb(0xfff4d8), rgb(0xd8c49a), 2);
        // Speckle only pixels that still have the exact fill colour, so outline, highlight and lip
        // stay as they are. The fixed noise seed gives the same parchment on each run.
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x)
                if (p.get(x, y) == rgb(0xf4e6c0) && valueNoise(x * 0.7f, y * 0.7f, 7) > 0.78f) p.set(x, y, rgb(0xecdcb2));
        // Inner border line.
        for (int i = 4; i < 28; ++i) p.set(i, 4, rgb(0xc8a870)), p.set(i, 27, rgb(0xc8a870)), p.set(4, i, rgb(0xc8a870)), p.set(27, i, rgb(0xc8a870));
        // The border of 8 holds the inner line at 4 as well as the corners, so the line keeps its
        // distance from the edge when the panel is stretched.
        piece(a, "panel", p, 8);
    }
    piece(a, "panel_dark", roundBox(32, 32, 6, rgb(0x2a3050), rgb(0x12142a), rgb(0x3a4270), rgb(0x20243e), 2), 8);
    piece(a, "panel_light", roundBox(32, 32, 6, rgb(0xfafaff), rgb(0x5a5a7a), rgb(0xffffff), rgb(0xd8d8e8), 2), 8);
    // Popup background: parchment with a gold rim and corner studs.
    {
        Image p = roundBox(40, 40, 7, rgb(0xf4e6c0), rgb(0x3a2412), rgb(0xfff4d8), rgb(0xd8c49a), 2);
        for (int i = 2; i < 38; ++i)
            for (int k : {1, 2}) {
                // The alpha test leaves the cut-off corners empty and the colour test spares the
                // dark outline; gold replaces only what lies within it. Top and left get the
                // bright gold, bottom and right the dark one, as if lit from the top left.
                if (p.get(i, k).a && p.get(i, k) != rgb(0x3a2412)) p.set(i, k, rgb(0xe8b830));
                if (p.get(i, 39 - k).a && p.get(i, 39 - k) != rgb(0x3a2412)) p.set(i, 39 - k, rgb(0xb88a20));
                if (p.get(k, i).a && p.get(k, i) != rgb(0x3a2412)) p.set(k, i, rgb(0xe8b830));
                if (p.get(39 - k, i).a && p.get(39 - k, i) != rgb(0x3a2412)) p.set(39 - k, i, rgb(0xb88a20));
            }
        // The studs sit inside the slice border of 10, so they stay 2 x 2 squares in the corners
        // at any panel size.
        for (auto [x, y] : {std::pair{5, 5}, {33, 5}, {5, 33}, {33, 33}}) p.rect(x, y, 2, 2, rgb(0xe8b830));
        piece(a, "popup_bg", p, 10);
    }
    // Gold frame with an empty middle (portrait and slot frames).
    {
        Image f(24, 24);
        Image outer = roundBox(24, 24, 4, rgb(0xe8b830), rgb(0x5a3a10), rgb(0xfff0a0), rgb(0xb88a20), 1);
        // Only a ring 4 pixels wide is copied from the full box; the middle of f is never written.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (!(x >= 4 && y >= 4 && x < 20 && y < 20)) f.set(x, y, outer.get(x, y));
        // A dark line at 4 and 19 closes the ring on its inner side. The rim is then 5 pixels
        // wide, still inside the border of 6.
        for (int i = 4; i < 20; ++i) f.set(i, 4, rgb(0x5a3a10)), f.set(i, 19, rgb(0x5a3a10)), f.set(4, i, rgb(0x5a3a10)), f.set(19, i, rgb(0x5a3a10));
        piece(a, "frame", f, 6);
        // Here the highlight colour is darker than the face and the lip is lighter, the reverse of
        // a button, so the slot looks sunken.
        Image s = roundBox(24, 24, 4, rgb(0x3a3250), rgb(0x1a1428), rgb(0x2a2440), rgb(0x4a4266), 1);
        piece(a, "slot", s, 6);
        Image sp = roundBox(24, 24, 4, rgb(0x5a3a70), rgb(0xe8b830), rgb(0x4a2a60), rgb(0x7a4a90), 1);
        piece(a, "slot_special", sp, 6);
    }
    // Gauges: background and fills in the usual colours.
    piece(a, "gauge_bg", roundBox(16, 8, 3, rgb(0x2a2238), rgb(0x100c18), rgb(0x1a1428), rgb(0x3a3250), 1), 3);
    for (auto [name, c] : {std::pair{"gauge_fill", rgb(0x5ad06a)}, {"gauge_fill_green", rgb(0x5ad06a)}, {"gauge_fill_red", rgb(0xe8404a)},
                           {"gauge_fill_blue", rgb(0x40a0f0)}, {"gauge_fill_yellow", rgb(0xf0c030)}, {"gauge_fill_purple", rgb(0xa060f0)}}) {
        // Size, radius and border match the gauge background, so a fill laid over it lines up.
        Image g = roundBox(16, 8, 3, c, shade(c, 0.55f), shade(c, 1.4f), shade(c, 0.78f), 2);
        piece(a, name, g, 3);
    }
    // Toggles.
    for (int on = 0; on < 2; ++on) {
        Col c = on ? rgb(0x4ab85a) : rgb(0x6a6a78);
        // A radius of 7 is half the height of 14, which turns both ends into half circles.
        Image t = roundBox(28, 14, 7, c, outlineOf(c), shade(c, 1.3f), shade(c, 0.7f), 2);
        Painter P(t, 0, 0, 1.f);
        // The knob centre is 7 pixels from whichever end it rests at: 7 when off, 28 - 7 = 21 when
        // on.
        float kx = on ? 21.f : 7.f;
        P.ellipse(kx, 7, 5.5f, 5.5f, mat(rgb(0xfafaff)));
        Image up = t.upscale(2);
        a.add(on ? "UI/Skin/toggle_on" : "UI/Skin/toggle_off", up, up.w / 2, up.h / 2, false);
    }
    // Check box.
    for (int on = 0; on < 2; ++on) {
        Image b = roundBox(14, 14, 3, rgb(0xfafaff), rgb(0x3a3a50), rgb(0xffffff), rgb(0xd0d0e0), 1);
        if (on) {
            // The origin is the middle of the 14 x 14 box, so the tick's points are offsets from
            // the centre.
            Painter P(b, 7, 7, 1.f);
            P.poly({{-4, 0}, {-1.5f, 3}, {4, -4}, {5, -2.5f}, {-1.5f, 5.5f}, {-5.5f, 1.5f}}, flat(rgb(0x3aa04a)));
        }
        Image up = b.upscale(2);
        a.add(on ? "UI/Skin/check_on" : "UI/Skin/check_off", up, up.w / 2, up.h / 2, false);
    }
    // Tabs: rounded on top only.
    for (int act = 0; act < 2; ++act) {
        Col c = act ? rgb(0xf4e6c0) : rgb(0xa08a66);
        Image t = roundBox(24, 20, 5, c, rgb(0x3a2412), shade(c, 1.2f), c, 0);
        // Repaint the lower rows so the bottom outline disappears: in columns 1 to 22 the tab
        // colour runs down to row 19 and the tab opens onto whatever lies below it. Transparent
        // pixels in the two outer columns stay empty.
        for (int y = 14; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
                if (t.get(x, y).a || (x > 0 && x < 23)) t.set(x, y, (x == 0 || x == 23) ? rgb(0x3a2412) : c);
        piece(a, act ? "tab_active" : "tab", t, 6);
    }
    // Speech bubble (boss lines), tooltip, ribbon title, dimmer, divider.
    {
        Image b(32, 32);
        // The body takes the upper 26 rows and leaves the rest of the canvas for the tail.
        Image body = roundBox(32, 26, 7, rgb(0xffffff), rgb(0x2a2238), rgb(0xffffff), rgb(0xe8e8f0), 1);
        b.draw(body, 0, 0);
        Painter P(b, 0, 0, 1.f);
        P.poly({{12, 24}, {19, 24}, {13, 31}}, mat(rgb(0xffffff)));
        // Row 24 is both the body's lip and the tail's top edge. Painting it white after the tail
        // is drawn joins the two without a line between them.
        for (int x = 12; x < 19; ++x) b.set(x, 24, rgb(0xffffff));
        // The bottom border of 8 covers rows 24 to 31, the whole tail, so the tail does not
        // stretch in height.
        piece(a, "bubble", b, 8);
        piece(a, "tooltip", roundBox(20, 14, 4, rgb(0x1a1428, 230), rgb(0x000000, 230), rgb(0x2a2240, 230), rgb(0x120e1c, 230), 1), 5);
    }
    {
        Image r(48, 16);
        Painter P(r, 0, 0, 1.f);
        P.poly({{0, 3}, {9, 3}, {9, 15}, {0, 15}, {4, 9}}, mat(rgb(0x9a2030)));
        P.poly({{48, 3}, {39, 3}, {39, 15}, {48, 15}, {44, 9}}, mat(rgb(0x9a2030)));
        // The band is drawn after the tails and hides their inner ends, so they seem to come from
        // behind it.
        r.draw(roundBox(38, 13, 2, rgb(0xd83a3a), rgb(0x5a1018), rgb(0xf06a6a), rgb(0xa82a30), 2), 5, 0);
        // Sliced across only: the tails keep their width, the band stretches as one piece. Top and
        // bottom borders as deep as the picture would leave no middle and split the band in two.
        Image up = r.upscale(2);
        // These borders go straight to the atlas and are therefore already in doubled pixels: 20
        // is 10 drawn pixels, enough for a tail 9 wide.
        SliceBorder s{20, 0, 20, 0};
        a.add("UI/Skin/ribbon", up, up.w / 2, up.h / 2, false, &s);
    }
    {
        // Flat colour has no detail to keep, so this picture and the white one are added at 4 x 4
        // without doubling or slicing.
        Image d(4, 4);
        d.fill(rgb(0x000000, 160));
        a.add("UI/Skin/dim", d, 2, 2, false);
        Image w(4, 4);
        w.fill(rgb(0xffffff));
        a.add("UI/Skin/white", w, 2, 2, false);
        Image dv(16, 2);
        dv.rect(0, 0, 16, 1, rgb(0xc8a870));
        dv.rect(0, 1, 16, 1, rgb(0xfff4d8));
        piece(a, "divider", dv, 0);
    }
    // Round icon button backgrounds (HUD side buttons).
    for (auto [name, c] : {std::pair{"round_button", rgb(0x3a4270)}, {"round_button_gold", rgb(0xf0b030)}}) {
        Image r(24, 24);
        // With the origin at the centre, a radius of 11.5 leaves half a pixel free on each side of
        // the 24-pixel square.
        Painter P(r, 12, 12, 1.f);
        P.ellipse(0, 0, 11.5f, 11.5f, mat(c));
        P.ellipse(-3, -5, 4, 2, flat(withA(rgb(0xffffff), 70)));
        Image up = r.upscale(2);
        a.add(std::string("UI/Skin/") + name, up, up.w / 2, up.h / 2, false);
    }
}

}  // namespace artgen
