#include "atlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace artgen {

namespace {
uint64_t imageHash(const Image& im) {
    uint64_t h = mixHash(uint64_t(im.w) << 32 | uint32_t(im.h));
    for (const Col& c : im.px) h = mixHash(h ^ (uint64_t(c.r) | uint64_t(c.g) << 8 | uint64_t(c.b) << 16 | uint64_t(c.a) << 24));
    return h;
}
std::string jsonEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        o += c;
    }
    return o;
}
constexpr int kPad = 2;

// Pictures the first frames draw get small pages of their own, ahead of the rest: the intro's (its
// crest, the alert strip's skin), then the title's. A first frame then waits for one small page, not
// for the big pages that share a sprite with it. Then the interface's: everything the HUD and the popups
// draw (and what flies over them: particles, pickups, party markers), so that a popup needs no page the
// home screen has not already decoded, instead of a stray skin piece sitting among 13 MB of hero frames.
// Then the home field's ground, which the home screen always draws, on a page just its size rather than
// keeping a 2048 x 2048 page of hero frames resident.
const std::vector<std::vector<std::string>> kFirstPages = {
    {"Logo/", "UI/Skin/tooltip"},
    {"Title/"},
    {"UI/", "Effect/Particle/", "Marker/", "Object/Drop/"},
    {"Map/StartBG"}};

int FirstPageGroup(const std::string& path) {
    for (size_t g = 0; g < kFirstPages.size(); ++g)
        for (const std::string& prefix : kFirstPages[g])
            if (path.compare(0, prefix.size(), prefix) == 0) return int(g);
    return int(kFirstPages.size());
}
}  // namespace

void Atlas::add(const std::string& path, const Image& img, int pivotX, int pivotY, bool crop, const SliceBorder* slice) {
    Image stored;
    int px = pivotX, py = pivotY;
    int x0, y0, x1, y1;
    if (crop && img.bounds(x0, y0, x1, y1)) {
        stored = img.sub(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        px -= x0, py -= y0;
    } else if (crop) {
        stored = Image(1, 1);  // an empty picture still gets a (transparent) pixel so the path exists
        px = py = 0;
    } else {
        stored = img;
    }
    uint64_t h = imageHash(stored);
    int idx = -1;
    for (int cand : byHash_[h])
        if (images_[cand].w == stored.w && images_[cand].h == stored.h && images_[cand].px == stored.px) idx = cand;
    if (idx < 0) {
        idx = int(images_.size());
        images_.push_back(std::move(stored));
        byHash_[h].push_back(idx);
    }
    Entry e;
    e.image = idx, e.px = px, e.py = py;
    if (slice) e.sliced = true, e.slice = *slice;
    entries_[path] = e;
}

const Image* Atlas::image(const std::string& path, int* px, int* py) const {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    if (px) *px = it->second.px;
    if (py) *py = it->second.py;
    return &images_[it->second.image];
}

bool Atlas::write(const std::string& dir, std::string& err, int pageSize) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Tallest first packs well; ties broken by index so the result never depends on anything else.
    std::vector<int> order(images_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (images_[a].h != images_[b].h) return images_[a].h > images_[b].h;
        return images_[a].w > images_[b].w;
    });
    struct Place {
        int page = -1, x = 0, y = 0;
    };
    std::vector<Place> place(images_.size());
    // A picture shared by several paths goes with the earliest group any of them is in.
    std::vector<int> group(images_.size(), int(kFirstPages.size()));
    for (const auto& [path, e] : entries_) group[e.image] = std::min(group[e.image], FirstPageGroup(path));
    int page = 0;
    for (int g = 0; g <= int(kFirstPages.size()); ++g) {
        std::vector<int> pending;
        for (int i : order)
            if (group[i] == g) pending.push_back(i);
        while (!pending.empty()) {
            std::vector<stbrp_rect> rects(pending.size());
            for (size_t i = 0; i < pending.size(); ++i) {
                const Image& im = images_[pending[i]];
                if (im.w + kPad > pageSize || im.h + kPad > pageSize) {
                    err = "sprite larger than an atlas page";
                    return false;
                }
                rects[i].id = int(i);
                rects[i].w = im.w + kPad;
                rects[i].h = im.h + kPad;
            }
            stbrp_context ctx;
            std::vector<stbrp_node> nodes(pageSize);
            stbrp_init_target(&ctx, pageSize, pageSize, nodes.data(), int(nodes.size()));
            stbrp_pack_rects(&ctx, rects.data(), int(rects.size()));
            std::vector<int> rest;
            for (auto& r : rects) {
                if (r.was_packed)
                    place[pending[r.id]] = Place{page, r.x + kPad / 2, r.y + kPad / 2};
                else
                    rest.push_back(pending[r.id]);
            }
            if (rest.size() == pending.size()) {
                err = "atlas packing made no progress";
                return false;
            }
            pending = std::move(rest);
            ++page;
        }
    }
    // Pages are cut to the used height so small atlases stay small on disk and in memory.
    std::vector<Image> pages(page);
    std::vector<int> used(page, 0), usedW(page, 0);
    for (size_t i = 0; i < images_.size(); ++i) {
        used[place[i].page] = std::max(used[place[i].page], place[i].y + images_[i].h + kPad / 2);
        usedW[place[i].page] = std::max(usedW[place[i].page], place[i].x + images_[i].w + kPad / 2);
    }
    for (int p = 0; p < page; ++p) pages[p] = Image(usedW[p], used[p]);
    for (size_t i = 0; i < images_.size(); ++i) {
        Image& pg = pages[place[i].page];
        const Image& im = images_[i];
        for (int y = 0; y < im.h; ++y)
            std::copy(im.px.begin() + size_t(y) * im.w, im.px.begin() + size_t(y + 1) * im.w,
                      pg.px.begin() + size_t(place[i].y + y) * pg.w + place[i].x);
    }
    std::vector<std::thread> th;
    std::vector<char> ok(page, 0);
    for (int p = 0; p < page; ++p)
        th.emplace_back([&, p] { ok[p] = writePng(dir + "/page" + std::to_string(p) + ".png", pages[p]); });
    for (auto& t : th) t.join();
    for (int p = 0; p < page; ++p)
        if (!ok[p]) {
            err = "cannot write page " + std::to_string(p);
            return false;
        }
    std::string tmp = dir + "/manifest.json.tmp";
    {
        std::ofstream m(tmp, std::ios::binary);
        m << "{\n  \"format\": 1,\n  \"ppu\": 100,\n  \"pages\": [";
        for (int p = 0; p < page; ++p) m << (p ? ", " : "") << "\"page" << p << ".png\"";
        m << "],\n  \"sprites\": {\n";
        size_t k = 0;
        for (auto& [path, e] : entries_) {
            const Place& pl = place[e.image];
            const Image& im = images_[e.image];
            m << "    \"" << jsonEscape(path) << "\": [" << pl.page << ", " << pl.x << ", " << pl.y << ", " << im.w << ", "
              << im.h << ", " << e.px << ", " << e.py;
            if (e.sliced) m << ", " << e.slice.l << ", " << e.slice.t << ", " << e.slice.r << ", " << e.slice.b;
            m << "]" << (++k < entries_.size() ? "," : "") << "\n";
        }
        m << "  }\n}\n";
        if (!m) {
            err = "cannot write manifest";
            return false;
        }
    }
    // The same manifest in the compact form the game loads (docs/art.md): little-endian, strings as a
    // 16-bit length and bytes.
    {
        std::string bin = "TAVATLS1";
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) bin += char((v >> (8 * i)) & 0xFF);
        };
        auto str = [&](const std::string& t) {
            bin += char(t.size() & 0xFF);
            bin += char((t.size() >> 8) & 0xFF);
            bin += t;
        };
        u32(100);
        u32(uint32_t(page));
        for (int p = 0; p < page; ++p) str("page" + std::to_string(p) + ".png");
        u32(uint32_t(entries_.size()));
        for (auto& [path, e] : entries_) {
            const Place& pl = place[e.image];
            const Image& im = images_[e.image];
            str(path);
            for (int v : {pl.page, pl.x, pl.y, im.w, im.h, e.px, e.py}) u32(uint32_t(v));
            // Flags: 1 nine-slice border follows, 2 every pixel opaque (drawn without blending).
            const bool opaque = std::all_of(im.px.begin(), im.px.end(), [](const Col& c) { return c.a == 255; });
            bin += char((e.sliced ? 1 : 0) | (opaque ? 2 : 0));
            if (e.sliced)
                for (int v : {e.slice.l, e.slice.t, e.slice.r, e.slice.b}) u32(uint32_t(v));
        }
        const std::string binTmp = dir + "/manifest.bin.tmp";
        std::ofstream b(binTmp, std::ios::binary);
        b.write(bin.data(), std::streamsize(bin.size()));
        b.close();
        if (!b) {
            err = "cannot write the compact manifest";
            return false;
        }
        fs::rename(binTmp, dir + "/manifest.bin", ec);
        if (ec) {
            err = "cannot move the compact manifest into place: " + ec.message();
            return false;
        }
    }
    // Pages left over from an earlier, larger run would only confuse a reader of the folder.
    for (int p = page;; ++p) {
        std::string old = dir + "/page" + std::to_string(p) + ".png";
        if (!fs::exists(old)) break;
        fs::remove(old, ec);
    }
    fs::rename(tmp, dir + "/manifest.json", ec);
    if (ec) {
        err = "cannot move manifest into place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace artgen
