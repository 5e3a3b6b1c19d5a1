#include "engine/Atlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {
// A texture leaving the renderer leaves its record of the last frame too.
void DestroyTexture(SDL_Texture* t) {
    engine::Render::TextureDestroyed(t);
    SDL_DestroyTexture(t);
}
}  // namespace

namespace engine::Atlas {
namespace {

// Pixels of a page go Pending -> Decoding -> Decoded (surface) -> Uploaded (texture, surface freed).
// The background decoder and a draw that needs the page may race for it; whoever takes it first
// decodes it and the other waits.
enum class PixelState { Pending, Decoding, Decoded };

struct Page {
    std::string path;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    void* textureOwner = nullptr;  // renderer the texture belongs to
    bool failed = false;
    PixelState state = PixelState::Pending;
    std::string error;  // why the decode failed, until the drawing thread has logged it
    // Drawn frame of the last draw that wanted the page (or of its decode, until one does).
    int64_t lastUsed = 0;
    bool drawn = false;  // some draw has wanted it since it was last decoded
};

struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { StopDecoder(); }
    std::unordered_map<std::string, Sprite> sprites;  // node-based: pointers stay valid
    std::deque<Page> pages;  // grows without moving pages (the decoder holds indexes)
    std::unordered_set<std::string> mounted;
    bool imgReady = false;
    // Guards every page's pixels and state, and the page list while the decoder runs.
    std::mutex m;
    std::condition_variable decoded;
    std::vector<std::thread> decoders;
    int decoding = 0;  // background workers still going through the pages
    bool stop = false;
    int64_t frame = 0;  // drawn frames (EndFrame)
    bool decodeAfterPresent = false;
    size_t generation = 0;  // changes whenever the sprite set does

    void StopDecoder() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        for (auto& d : decoders) d.join();
        decoders.clear();
        stop = false;
    }
};

State& S() {
    static State s;
    return s;
}

void EnsureImg() {
    if (!S().imgReady) {
        IMG_Init(IMG_INIT_PNG);
        S().imgReady = true;
    }
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarned(png_structp, png_const_charp) {}

// The pages artgen writes (8-bit RGBA, not interlaced) read straight into the page format: libpng
// hands the bytes over as B, G, R, A, which is ARGB8888 in memory, so no second pass converts them;
// and the compressed stream's own checksum is skipped (each chunk's CRC is still checked). Together
// these are about a third of a page's decoding. Nullptr for anything else or any error: SDL_image
// then reads the file and says what is wrong with it.
SDL_Surface* ReadPlainRgbaPng(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    SDL_Surface* volatile surf = nullptr;
    png_bytep* volatile rows = nullptr;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(png, info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        if (depth == 8 && type == PNG_COLOR_TYPE_RGB_ALPHA && interlace == PNG_INTERLACE_NONE && w > 0 &&
            h > 0 && w <= 16384 && h <= 16384) {
            png_set_bgr(png);
            png_read_update_info(png, info);
            surf = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
            rows = surf ? static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h)) : nullptr;
            if (rows) {
                for (png_uint_32 y = 0; y < h; ++y)
                    rows[y] = static_cast<png_bytep>(surf->pixels) + static_cast<ptrdiff_t>(y) * surf->pitch;
                png_read_image(png, rows);
                png_read_end(png, nullptr);
            } else if (surf) {
                SDL_FreeSurface(surf);
                surf = nullptr;
            }
        }
    } else if (surf) {  // libpng stopped on an error
        SDL_FreeSurface(surf);
        surf = nullptr;
    }
    std::free(rows);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return surf;
}

// One pixel format for every page keeps blits and texture uploads on the fast path.
SDL_Surface* DecodeFile(const std::string& path) {
    if (SDL_Surface* plain = ReadPlainRgbaPng(path)) return plain;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw && raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        raw = conv;
    }
    return raw;
}

// Decodes page i if nobody has taken it yet, or waits for whoever did. Called with the lock held.
void DecodeLocked(std::unique_lock<std::mutex>& lock, size_t i) {
    auto& s = S();
    Page& pg = s.pages[i];
    if (pg.state == PixelState::Decoding) {
        s.decoded.wait(lock, [&] { return pg.state != PixelState::Decoding; });
        return;
    }
    if (pg.state != PixelState::Pending) return;
    pg.state = PixelState::Decoding;
    const std::string path = pg.path;
    lock.unlock();
    SDL_Surface* surf = path.empty() ? nullptr : DecodeFile(path);
    const std::string why = surf           ? std::string()
                            : path.empty() ? std::string("refused path")
                                           : IMG_GetError();
    lock.lock();
    Page& done = s.pages[i];
    done.surface = surf;
    done.failed = surf == nullptr;
    done.state = PixelState::Decoded;
    done.lastUsed = s.frame;
    done.drawn = false;
    if (!surf) done.error = why;
    s.decoded.notify_all();
}

// The log is the drawing thread's: a failure the worker met is reported when the page is wanted.
void ReportLocked(Page& pg) {
    if (pg.error.empty()) return;
    Log::Error("atlas: cannot read page {}: {}", pg.path.empty() ? std::string("(refused)") : pg.path,
               pg.error);
    pg.error.clear();
}

// A page name from a manifest stays inside the manifest's folder: the same check as every resource
// path (no "..", nothing absolute, no backslash).
std::string PagePathFor(const std::filesystem::path& dir, const std::string& name,
                        const std::string& manifest) {
    if (!Resources::IsSafePath(name)) {
        Log::Error("atlas: {} names a page outside its folder, refused", manifest);
        return {};
    }
    return (dir / name).string();
}

struct ParsedSprite {
    std::string name;
    int page, x, y, w, h, px, py;
    int border[4];
    bool opaque = false;
};

// The compact form artgen writes beside the JSON: "TAVATLS1", then little-endian fields (see docs/art.md).
class Reader {
public:
    explicit Reader(const std::string& data) : d_(data) {}
    bool U32(uint32_t& v) { return Raw(&v, 4); }
    bool I32(int& v) {
        int32_t x = 0;
        if (!Raw(&x, 4)) return false;
        v = x;
        return true;
    }
    bool Str(std::string& out) {
        uint16_t n = 0;
        if (!Raw(&n, 2) || pos_ + n > d_.size()) return false;
        out.assign(d_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool AtEnd() const { return pos_ == d_.size(); }

private:
    bool Raw(void* out, size_t n) {
        if (pos_ + n > d_.size()) return false;
        std::memcpy(out, d_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    const std::string& d_;
    size_t pos_ = 8;
};

constexpr char kBinaryMagic[] = "TAVATLS1";

bool ParseBinary(const std::string& data, float& ppu, std::vector<std::string>& pages,
                 std::vector<ParsedSprite>& sprites) {
    Reader r(data);
    uint32_t ppuInt = 0, pageCount = 0, spriteCount = 0;
    if (!r.U32(ppuInt) || !r.U32(pageCount) || pageCount > 4096) return false;
    ppu = static_cast<float>(ppuInt);
    pages.resize(pageCount);
    for (auto& p : pages)
        if (!r.Str(p)) return false;
    if (!r.U32(spriteCount) || spriteCount > data.size()) return false;
    sprites.resize(spriteCount);
    for (auto& sp : sprites) {
        uint8_t flags = 0;
        if (!r.Str(sp.name) || !r.I32(sp.page) || !r.I32(sp.x) || !r.I32(sp.y) || !r.I32(sp.w) ||
            !r.I32(sp.h) || !r.I32(sp.px) || !r.I32(sp.py) || !r.U8(flags) || flags > 3)
            return false;
        for (int& b : sp.border) b = 0;
        sp.opaque = (flags & 2) != 0;
        if (flags & 1)
            for (int& b : sp.border)
                if (!r.I32(b)) return false;
    }
    return r.AtEnd();
}

}  // namespace

bool IsMounted(const std::string& manifestPath) {
    return S().mounted.count(manifestPath) != 0;
}

bool Mount(const std::string& manifestPath) {
    auto& s = S();
    if (s.mounted.count(manifestPath)) return true;
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        Log::Warning("atlas: no manifest at {}", manifestPath);
        return false;
    }
    std::string data;
    {
        std::ostringstream whole;
        whole << in.rdbuf();  // one bulk copy; a character iterator walks 850 KB byte by byte
        data = std::move(whole).str();
    }
    float ppu = 100.f;
    std::vector<std::string> pageNames;
    std::vector<ParsedSprite> parsed;
    std::vector<float> pivots;  // JSON pivots may be fractional
    int bad = 0;
    if (data.compare(0, 8, kBinaryMagic) == 0) {
        if (!ParseBinary(data, ppu, pageNames, parsed)) {
            Log::Error("atlas: {} is cut short or damaged", manifestPath);
            return false;
        }
    } else {
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(data);
        } catch (const std::exception& e) {
            Log::Error("atlas: {} is not valid JSON: {}", manifestPath, e.what());
            return false;
        }
        if (!j.is_object() || !j.contains("pages") || !j.contains("sprites") || !j["pages"].is_array() ||
            !j["sprites"].is_object()) {
            Log::Error("atlas: {} lacks pages or sprites", manifestPath);
            return false;
        }
        const int format = j.value("format", 1);
        if (format != 1)
            Log::Warning("atlas: {} has format {}, reading it as format 1", manifestPath, format);
        ppu = j.value("ppu", 100.f);
        for (const auto& p : j["pages"])
            pageNames.push_back(p.is_string() ? p.get<std::string>() : std::string());
        for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
            const auto& a = it.value();
            if (!a.is_array() || a.size() < 7) {
                ++bad;
                continue;
            }
            try {
                ParsedSprite sp{it.key(),
                                a[0].get<int>(),
                                a[1].get<int>(),
                                a[2].get<int>(),
                                a[3].get<int>(),
                                a[4].get<int>(),
                                0,
                                0,
                                {0, 0, 0, 0}};
                if (a.size() >= 11)
                    for (int i = 0; i < 4; ++i) sp.border[i] = a[7 + static_cast<size_t>(i)].get<int>();
                pivots.push_back(a[5].get<float>());
                pivots.push_back(a[6].get<float>());
                parsed.push_back(std::move(sp));
            } catch (const std::exception&) {
                ++bad;
            }
        }
    }
    const std::filesystem::path dir = std::filesystem::path(manifestPath).parent_path();
    const int pageCount = static_cast<int>(pageNames.size());
    int base = 0;
    {
        std::lock_guard lock(s.m);
        base = static_cast<int>(s.pages.size());
        for (const auto& name : pageNames) {
            Page pg;
            pg.path = name.empty() ? std::string() : PagePathFor(dir, name, manifestPath);
            s.pages.push_back(std::move(pg));
        }
    }
    s.sprites.reserve(s.sprites.size() + parsed.size());
    for (size_t k = 0; k < parsed.size(); ++k) {
        ParsedSprite& p = parsed[k];
        if (p.page < 0 || p.page >= pageCount || p.w <= 0 || p.h <= 0) {
            ++bad;
            continue;
        }
        Sprite sp;
        sp.name = std::move(p.name);
        sp.page = base + p.page;
        sp.x = p.x;
        sp.y = p.y;
        sp.w = p.w;
        sp.h = p.h;
        sp.pivotX = pivots.empty() ? static_cast<float>(p.px) : pivots[2 * k];
        sp.pivotY = pivots.empty() ? static_cast<float>(p.py) : pivots[2 * k + 1];
        sp.ppu = ppu;
        for (int i = 0; i < 4; ++i) sp.border[i] = p.border[i];
        sp.opaque = p.opaque;
        s.sprites.try_emplace(sp.name, std::move(sp));
    }
    if (bad) Log::Warning("atlas: {} has {} unreadable sprite entries, skipped", manifestPath, bad);
    s.mounted.insert(manifestPath);
    ++s.generation;
    Log::Info("atlas: mounted {} ({} pages, {} sprites)", manifestPath, pageCount, parsed.size());
    return true;
}

const Sprite* AddImage(const std::string& name, const std::string& pngPath) {
    auto& s = S();
    if (auto it = s.sprites.find(name); it != s.sprites.end()) return &it->second;
    EnsureImg();
    SDL_Surface* surf = IMG_Load(pngPath.c_str());
    if (!surf) {
        Log::Warning("atlas: cannot read image {}: {}", pngPath, IMG_GetError());
        return nullptr;
    }
    Page pg;
    pg.path = pngPath;
    pg.surface = surf;
    pg.state = PixelState::Decoded;
    int page = 0;
    {
        std::lock_guard lock(s.m);
        s.pages.push_back(std::move(pg));
        page = static_cast<int>(s.pages.size()) - 1;
    }
    Sprite sp;
    sp.name = name;
    sp.page = page;
    sp.w = surf->w;
    sp.h = surf->h;
    sp.pivotX = surf->w * 0.5f;
    sp.pivotY = static_cast<float>(surf->h);
    ++s.generation;
    return &s.sprites.try_emplace(name, std::move(sp)).first->second;
}

const Sprite* Find(const std::string& name) {
    auto& s = S();
    auto it = s.sprites.find(name);
    return it == s.sprites.end() ? nullptr : &it->second;
}

void ForEachSprite(const std::function<void(const Sprite&)>& fn) {
    for (auto& [k, v] : S().sprites) fn(v);
}

size_t Generation() {
    return S().generation;
}

size_t SpriteCount() {
    return S().sprites.size();
}
int PageCount() {
    std::lock_guard lock(S().m);
    return static_cast<int>(S().pages.size());
}
const std::string& PagePath(int page) {
    std::lock_guard lock(S().m);
    return S().pages.at(static_cast<size_t>(page)).path;
}

SDL_Surface* PageSurface(int page) {
    auto& s = S();
    std::unique_lock lock(s.m);
    if (page < 0 || page >= static_cast<int>(s.pages.size())) return nullptr;
    Page& pg = s.pages[static_cast<size_t>(page)];
    // A page uploaded and then released decodes again from its file.
    if (pg.state == PixelState::Decoded && !pg.surface && !pg.failed) pg.state = PixelState::Pending;
    EnsureImg();

    DecodeLocked(lock, static_cast<size_t>(page));
    ReportLocked(pg);
    return pg.surface;
}

namespace {
// The texture of a page, made if needed; `draw` marks the page wanted by this frame's drawing (an
// upload of what the background decoder finished is not a use).
SDL_Texture* TextureFor(int page, bool draw) {
    auto& s = S();
    void* owner = Render::NativeRenderer();
    if (!owner || page < 0) return nullptr;
    {
        std::lock_guard lock(s.m);
        if (page >= static_cast<int>(s.pages.size())) return nullptr;
        Page& pg = s.pages[static_cast<size_t>(page)];
        if (draw) pg.lastUsed = s.frame, pg.drawn = true;
        if (pg.texture && pg.textureOwner == owner) return pg.texture;
        if (pg.failed) {
            ReportLocked(pg);
            return nullptr;
        }
        if (pg.texture) {
            DestroyTexture(pg.texture);
            pg.texture = nullptr;
        }
    }
    SDL_Surface* surf = PageSurface(page);
    std::lock_guard lock(s.m);
    Page& pg = s.pages[static_cast<size_t>(page)];
    if (!surf) return nullptr;
    auto* r = static_cast<SDL_Renderer*>(owner);
    pg.texture = SDL_CreateTextureFromSurface(r, surf);
    if (!pg.texture) {
        pg.failed = true;
        Log::Error("atlas: cannot upload page {}: {}", pg.path, SDL_GetError());
        return nullptr;
    }
    pg.textureOwner = owner;
    SDL_SetTextureBlendMode(pg.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(pg.texture, SDL_ScaleModeNearest);
    // The texture keeps its own copy of the pixels; file-backed pages can be decoded again later.
    SDL_FreeSurface(pg.surface);
    pg.surface = nullptr;
    if (draw) pg.lastUsed = s.frame, pg.drawn = true;  // a fresh decode stamped it: still this frame's
    return pg.texture;
}
}  // namespace

SDL_Texture* PageTexture(int page) {
    return TextureFor(page, true);
}

int LoadAllPages() {
    int n = 0;
    const bool gpu = Render::NativeRenderer() != nullptr;
    for (int i = 0; i < PageCount(); ++i)
        if (gpu ? PageTexture(i) != nullptr : PageSurface(i) != nullptr) ++n;
    return n;
}

void DecodeInBackground() {
    auto& s = S();
    if (!s.decoders.empty()) return;
    EnsureImg();
    // A few workers, each taking the next page nobody has taken; a page a draw is waiting for is
    // decoded by whoever took it.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const unsigned workers = std::min(3u, cores - 1);
    {
        std::lock_guard lock(s.m);
        s.decoding = static_cast<int>(workers);
    }
    for (unsigned w = 0; w < workers; ++w)
        s.decoders.emplace_back([] {
            auto& st = S();
            std::unique_lock lock(st.m);
            for (size_t i = 0; i < st.pages.size() && !st.stop; ++i)
                if (st.pages[i].state == PixelState::Pending) DecodeLocked(lock, i);
            --st.decoding;
        });
}

void DecodeInBackgroundAfterPresent() {
    S().decodeAfterPresent = true;
}

int UploadDecoded(int most) {
    auto& s = S();
    if (s.decodeAfterPresent) {
        s.decodeAfterPresent = false;
        DecodeInBackground();
    }
    if (!Render::NativeRenderer()) return 0;
    std::vector<int> ready;
    {
        std::lock_guard lock(s.m);
        for (size_t i = 0; i < s.pages.size() && static_cast<int>(ready.size()) < most; ++i) {
            const Page& pg = s.pages[i];
            if (pg.state == PixelState::Decoded && pg.surface && !pg.texture)
                ready.push_back(static_cast<int>(i));
        }
    }
    for (int i : ready) TextureFor(i, false);
    return static_cast<int>(ready.size());
}

size_t ResidentPages() {
    std::lock_guard lock(S().m);
    size_t n = 0;
    for (const auto& pg : S().pages) n += (pg.surface || pg.texture) ? 1 : 0;
    return n;
}

bool IsPageResident(int page) {
    std::lock_guard lock(S().m);
    if (page < 0 || page >= static_cast<int>(S().pages.size())) return false;
    const Page& pg = S().pages[static_cast<size_t>(page)];
    return pg.surface || pg.texture;
}

int EndFrame() {
    auto& s = S();
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Surface*> surfaces;
    {
        std::lock_guard lock(s.m);
        ++s.frame;
        // While the background workers go through the pages, a page released behind them would be
        // taken up again as pending; they finish within the intro.
        if (s.frame % 30 != 0 || s.decoding > 0 || s.decodeAfterPresent) return 0;
        for (Page& pg : s.pages) {
            if (pg.state != PixelState::Decoded || pg.failed || pg.path.empty() ||
                (!pg.surface && !pg.texture))
                continue;
            const int64_t idle = pg.drawn ? kPageIdleFrames : kAheadIdleFrames;
            if (s.frame - pg.lastUsed < idle) continue;
            if (pg.texture) textures.push_back(pg.texture);
            if (pg.surface) surfaces.push_back(pg.surface);
            pg.texture = nullptr;
            pg.textureOwner = nullptr;
            pg.surface = nullptr;
            pg.state = PixelState::Pending;  // decoded again from its file when next drawn
            pg.drawn = false;
        }
    }
    // Outside the lock: a texture the last frame used makes the next frame whole.
    for (SDL_Texture* t : textures) DestroyTexture(t);
    for (SDL_Surface* f : surfaces) SDL_FreeSurface(f);
    const int released = static_cast<int>(std::max(textures.size(), surfaces.size()));
#ifdef __GLIBC__
    // Pages are big blocks the allocator may keep in its heap once large frees have raised its
    // threshold; hand them back.
    if (released > 0) malloc_trim(0);
#endif
    return released;
}

void ReleaseTextures() {
    std::lock_guard lock(S().m);
    for (auto& pg : S().pages) {
        if (pg.texture) DestroyTexture(pg.texture);
        pg.texture = nullptr;
        pg.textureOwner = nullptr;
    }
}

void Clear() {
    S().StopDecoder();
    ++S().generation;
    S().decodeAfterPresent = false;
    ReleaseTextures();
    std::lock_guard lock(S().m);
    for (auto& pg : S().pages)
        if (pg.surface) SDL_FreeSurface(pg.surface);
    S().pages.clear();
    S().sprites.clear();
    S().mounted.clear();
}

}  // namespace engine::Atlas
