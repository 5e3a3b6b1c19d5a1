#include <algorithm>
#include <cmath>
#include <vector>

#include "font.h"
#include "generate.h"
#include "units.h"

namespace artgen {

namespace {
const char* dirName(Dir d) { return d == Dir::Front ? "Front" : d == Dir::Side ? "Side" : "Back"; }

// The eleven body sets and six effect sets the catalogue loads (no side idle).
struct SetSpec {
    Dir dir;
    Beh beh;
};
const SetSpec kSets[] = {
    {Dir::Front, Beh::Idle},     {Dir::Back, Beh::Idle},      {Dir::Front, Beh::Walk},    {Dir::Side, Beh::Walk},
    {Dir::Back, Beh::Walk},      {Dir::Front, Beh::Attack},   {Dir::Side, Beh::Attack},   {Dir::Back, Beh::Attack},
    {Dir::Front, Beh::Skill},    {Dir::Side, Beh::Skill},     {Dir::Back, Beh::Skill},    {Dir::Front, Beh::AttackFX},
    {Dir::Side, Beh::AttackFX},  {Dir::Back, Beh::AttackFX},  {Dir::Front, Beh::SkillFX}, {Dir::Side, Beh::SkillFX},
    {Dir::Back, Beh::SkillFX},
};

std::string framePath(const std::string& name, Dir d, Beh b, int frame) {
    // Character/<Dir>/<Behaviour>/<name>_<Dir>_<Behaviour>_ani00<n>; effects live beside their behaviour as _FX00<n>.
    std::string dn = dirName(d);
    std::string folder = (b == Beh::Idle ? "Idle" : b == Beh::Walk ? "Walk" : (b == Beh::Attack || b == Beh::AttackFX) ? "Attack" : "Skill");
    bool fx = b == Beh::AttackFX || b == Beh::SkillFX;
    return "Character/" + dn + "/" + folder + "/" + name + "_" + dn + "_" + folder + (fx ? "_FX00" : "_ani00") +
           std::to_string(frame);
}

// The front idle pose, cropped to its visible pixels.
Image figure(const Look& l, float scale) {
    Frame fr = renderUnit(l, Dir::Front, Beh::Idle, 0, scale);
    int x0, y0, x1, y1;
    if (!fr.img.bounds(x0, y0, x1, y1)) return Image();
    return fr.img.sub(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// The box of the solid pixels (a boss's faint aura left out).
bool solidBounds(const Image& im, int& x0, int& y0, int& x1, int& y1) {
    x0 = im.w, y0 = im.h, x1 = -1, y1 = -1;
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            if (im.get(x, y).a >= 160) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

// The front idle pose drawn so its solid body just fits a w x h box, with its aura around it; the
// body's box is at (bx, by) inside the returned picture.
struct Fitted {
    Image img;
    int bx = 0, by = 0, bw = 0, bh = 0;
};

Fitted fittedFigure(const Look& l, int w, int h) {
    const float base = 1.6f;
    Fitted out;
    Frame fr = renderUnit(l, Dir::Front, Beh::Idle, 0, base);
    int x0, y0, x1, y1;
    if (!solidBounds(fr.img, x0, y0, x1, y1)) return out;
    float k = std::min(float(w) / float(x1 - x0 + 1), float(h) / float(y1 - y0 + 1));
    k = std::clamp(k, 0.5f, 3.5f);
    for (int attempt = 0; attempt < 4; ++attempt, k *= 0.95f) {
        fr = renderUnit(l, Dir::Front, Beh::Idle, 0, base * k);
        if (!solidBounds(fr.img, x0, y0, x1, y1)) return out;
        if (x1 - x0 + 1 <= w && y1 - y0 + 1 <= h) break;
    }
    // Keep a margin of aura around the body.
    const int m = 8;
    const int cx0 = std::max(0, x0 - m), cy0 = std::max(0, y0 - m);
    const int cx1 = std::min(fr.img.w - 1, x1 + m), cy1 = std::min(fr.img.h - 1, y1 + m);
    out.img = fr.img.sub(cx0, cy0, cx1 - cx0 + 1, cy1 - cy0 + 1);
    out.bx = x0 - cx0, out.by = y0 - cy0, out.bw = x1 - x0 + 1, out.bh = y1 - y0 + 1;
    return out;
}

// Draws a fitted figure with its body centred on cx and its feet on `foot`.
void place(Image& dst, const Fitted& f, int cx, int foot) {
    if (f.img.w == 0) return;
    dst.draw(f.img, cx - f.bw / 2 - f.bx, foot - f.bh - f.by);
}

// Two or three looks standing together: the first in front and centre, the others behind at its
// sides, each a little smaller.
Image groupPortrait(const std::vector<const Look*>& group) {
    Image port(112, 112);
    const int n = int(group.size());
    struct Place {
        int cx, foot, w, h;
    };
    const Place two[] = {{38, 106, 66, 84}, {78, 100, 58, 74}};
    const Place three[] = {{56, 108, 60, 80}, {24, 98, 46, 62}, {88, 98, 46, 62}};
    const Place* places = n == 2 ? two : three;
    // Back row first so the front figure covers them.
    for (int i = n - 1; i >= 0; --i) {
        const Place& p = places[i];
        place(port, fittedFigure(*group[size_t(i)], p.w, p.h), p.cx, p.foot);
    }
    return port;
}
}  // namespace

std::string unitFramePath(const std::string& name, int dir, int beh, int frame) {
    return framePath(name, Dir(dir), Beh(beh), frame);
}

void addUnits(Atlas& a, const Tables& t) {
    for (const Look& l : t.looks) {
        for (const SetSpec& s : kSets) {
            int n = frameCount(l, s.beh);
            for (int f = 0; f < n; ++f) {
                Frame fr = renderUnit(l, s.dir, s.beh, f);
                a.add(framePath(l.name, s.dir, s.beh, f + 1), fr.img, fr.pivotX, fr.pivotY);
            }
        }
        // Portrait for panels: the front idle pose drawn at twice the detail, centred on a fixed square.
        // A boss fills its square whatever its size in the field, so the raid list shows it big.
        Image port(112, 112);
        if (l.kind == Kind::Boss) {
            place(port, fittedFigure(l, 100, 100), 56, 108);
        } else {
            const Image fig = figure(l, 2.f);
            if (fig.w > 0) port.draw(fig, (112 - fig.w) / 2, std::max(0, 112 - 4 - fig.h));
        }
        a.add("UI/Character/" + l.name, port, 56, 108, false);
    }
    // Raid list pictures named by the raid table and not a look's own portrait: the raid's looks as a
    // group (up to three, the first in front), else the first matching boss look's portrait.
    for (size_t k = 0; k < t.raidPictures.size(); ++k) {
        const std::string& pic = t.raidPictures[k];
        std::string path = "UI/Character/" + pic;
        if (a.has(path)) continue;
        std::vector<const Look*> group;
        if (k < t.raidLooks.size())
            for (int id : t.raidLooks[k])
                for (const Look& l : t.looks)
                    if (l.res_id == id && group.size() < 3) {
                        group.push_back(&l);
                        break;
                    }
        if (group.size() > 1) {
            a.add(path, groupPortrait(group), 56, 108, false);
            continue;
        }
        const Look* best = nullptr;
        for (const Look& l : t.looks)
            if (l.kind == Kind::Boss && (!best || pic.find(l.name) != std::string::npos)) best = &l;
        if (!best && !t.looks.empty()) best = &t.looks.front();
        if (!best) continue;
        Frame fr = renderUnit(*best, Dir::Front, Beh::Idle, 0, 1.6f);
        a.add(path, fr.img, fr.pivotX, fr.pivotY);
    }
}

Image contactSheet(const Atlas& a, const Tables& t) {
    const int cellW = 200, cellH = 150, cols = 6;
    int rows = (int(t.looks.size()) + cols - 1) / cols;
    Image sheet(cols * cellW, std::max(1, rows) * cellH + 30);
    sheet.fill(rgb(0x2a2f45));
    drawTextOutlined(sheet, 8, 8, "TAVRIN LOOKS - FRONT IDLE 1 / SIDE WALK 1 (2X)", rgb(0xffe27a), rgb(0x101018), 2);
    for (size_t i = 0; i < t.looks.size(); ++i) {
        const Look& l = t.looks[i];
        int cx = int(i % cols) * cellW, cy = 30 + int(i / cols) * cellH;
        Col bg = (i + i / cols) % 2 ? rgb(0x6a9a5a) : rgb(0x5f8f52);  // meadow-coloured checker
        sheet.rect(cx + 2, cy + 2, cellW - 4, cellH - 4, bg);
        float k = l.kind == Kind::Boss ? 0.6f : 1.f;
        int scale = k < 1 ? 1 : 2;
        int n = 0;
        for (auto [d, b] : {std::pair{Dir::Front, Beh::Idle}, std::pair{Dir::Side, Beh::Walk}}) {
            int px = 0, py = 0;
            const Image* im = a.image(framePath(l.name, d, b, 1), &px, &py);
            if (!im) continue;
            int footX = cx + (n == 0 ? cellW / 4 + 6 : 3 * cellW / 4 - 6), footY = cy + cellH - 30;
            sheet.draw(*im, footX - px * scale, footY - py * scale, scale);
            ++n;
        }
        std::string label = l.name;
        if (label.size() > 32) label = label.substr(0, 32);
        drawTextOutlined(sheet, cx + 6, cy + cellH - 22, label, rgb(0xffffff), rgb(0x101018));
        std::string info = l.kind == Kind::Hero ? std::string(jobName(l.job)) + " " + raceName(l.race) + " T" + std::to_string(l.tier) +
                                                     (l.special ? " SP" : "") + (l.upgraded ? " UP" : "")
                           : std::string(l.kind == Kind::Boss ? "BOSS " : "MOB ") + beastName(l.beast);
        drawTextOutlined(sheet, cx + 6, cy + cellH - 12, info, rgb(0xffe27a), rgb(0x101018));
    }
    return sheet;
}

}  // namespace artgen

namespace artgen {
Image frameStrip(const Atlas& a, const Tables& t, const std::string& name) {
    const Look* look = nullptr;
    for (const Look& l : t.looks)
        if (l.name == name) look = &l;
    int scale = look && look->kind == Kind::Boss ? 2 : 4;
    int cw = (look && look->kind == Kind::Boss ? 170 : 70) * scale / (look && look->kind == Kind::Boss ? 2 : 1) / (look && look->kind == Kind::Boss ? 1 : 1);
    if (!look) cw = 280;
    int chh = cw;
    Image img(110 + 6 * cw, 17 * chh);
    img.fill(rgb(0x5f8f52));
    if (!look) return img;
    int row = 0;
    for (const SetSpec& s : kSets) {
        int y = row * chh;
        img.rect(0, y, img.w, 1, rgb(0x3a5a32));
        std::string p = framePath(name, s.dir, s.beh, 1);
        drawTextOutlined(img, 4, y + 4, p.substr(10, p.find('/', 15) - 10), rgb(0xffffff), rgb(0x101018));
        drawTextOutlined(img, 4, y + 14, (s.beh == Beh::AttackFX || s.beh == Beh::SkillFX) ? "FX" : "", rgb(0xffe27a), rgb(0x101018));
        for (int f = 1; f <= 8; ++f) {
            int px, py;
            const Image* im = a.image(framePath(name, s.dir, s.beh, f), &px, &py);
            if (!im) break;
            int fx = 110 + (f - 1) * cw + cw / 2, fy = y + chh * 8 / 10;
            img.rect(fx - 1, fy, 3, 1, rgb(0xff0000));
            img.draw(*im, fx - px * scale, fy - py * scale, scale);
        }
        ++row;
    }
    return img;
}
}  // namespace artgen
