#include "engine/Atlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine::Atlas {
namespace {

struct Page {
    std::string path;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    void* textureOwner = nullptr;  // renderer the texture belongs to
    bool failed = false;
};

struct State {
    std::unordered_map<std::string, Sprite> sprites;  // node-based: pointers stay valid
    std::vector<Page> pages;
    std::unordered_set<std::string> mounted;
    bool imgReady = false;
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

}  // namespace

bool IsMounted(const std::string& manifestPath) { return S().mounted.count(manifestPath) != 0; }

bool Mount(const std::string& manifestPath) {
    auto& s = S();
    if (s.mounted.count(manifestPath)) return true;
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        Log::Warning("atlas: no manifest at {}", manifestPath);
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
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
    if (format != 1) Log::Warning("atlas: {} has format {}, reading it as format 1", manifestPath, format);
    const float ppu = j.value("ppu", 100.f);
    const std::filesystem::path dir = std::filesystem::path(manifestPath).parent_path();
    const int base = static_cast<int>(s.pages.size());
    const int pageCount = static_cast<int>(j["pages"].size());
    for (const auto& p : j["pages"]) {
        Page pg;
        pg.path = p.is_string() ? (dir / p.get<std::string>()).string() : std::string();
        s.pages.push_back(std::move(pg));
    }
    int bad = 0;
    for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
        const auto& a = it.value();
        if (!a.is_array() || a.size() < 7) {
            ++bad;
            continue;
        }
        try {
            Sprite sp;
            sp.name = it.key();
            const int page = a[0].get<int>();
            if (page < 0 || page >= pageCount) {
                ++bad;
                continue;
            }
            sp.page = base + page;
            sp.x = a[1].get<int>();
            sp.y = a[2].get<int>();
            sp.w = a[3].get<int>();
            sp.h = a[4].get<int>();
            sp.pivotX = a[5].get<float>();
            sp.pivotY = a[6].get<float>();
            sp.ppu = ppu;
            if (a.size() >= 11)
                for (int i = 0; i < 4; ++i) sp.border[i] = a[7 + static_cast<size_t>(i)].get<int>();
            if (sp.w <= 0 || sp.h <= 0) {
                ++bad;
                continue;
            }
            s.sprites.try_emplace(sp.name, std::move(sp));
        } catch (const std::exception&) {
            ++bad;
        }
    }
    if (bad) Log::Warning("atlas: {} has {} unreadable sprite entries, skipped", manifestPath, bad);
    s.mounted.insert(manifestPath);
    Log::Info("atlas: mounted {} ({} pages, {} sprites)", manifestPath, pageCount, j["sprites"].size());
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
    s.pages.push_back(std::move(pg));
    Sprite sp;
    sp.name = name;
    sp.page = static_cast<int>(s.pages.size()) - 1;
    sp.w = surf->w;
    sp.h = surf->h;
    sp.pivotX = surf->w * 0.5f;
    sp.pivotY = static_cast<float>(surf->h);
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

size_t SpriteCount() { return S().sprites.size(); }
int PageCount() { return static_cast<int>(S().pages.size()); }
const std::string& PagePath(int page) { return S().pages.at(static_cast<size_t>(page)).path; }

SDL_Surface* PageSurface(int page) {
    auto& s = S();
    if (page < 0 || page >= static_cast<int>(s.pages.size())) return nullptr;
    Page& pg = s.pages[static_cast<size_t>(page)];
    if (pg.surface || pg.failed) return pg.surface;
    EnsureImg();
    SDL_Surface* raw = IMG_Load(pg.path.c_str());
    if (!raw) {
        pg.failed = true;
        Log::Error("atlas: cannot read page {}: {}", pg.path, IMG_GetError());
        return nullptr;
    }
    // One pixel format for every page keeps blits and texture uploads on the fast path.
    if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        raw = conv;
    }
    pg.surface = raw;
    return pg.surface;
}

SDL_Texture* PageTexture(int page) {
    auto& s = S();
    if (page < 0 || page >= static_cast<int>(s.pages.size())) return nullptr;
    Page& pg = s.pages[static_cast<size_t>(page)];
    void* owner = Render::NativeRenderer();
    if (!owner) return nullptr;
    if (pg.texture && pg.textureOwner == owner) return pg.texture;
    if (pg.texture) {
        SDL_DestroyTexture(pg.texture);
        pg.texture = nullptr;
    }
    SDL_Surface* surf = PageSurface(page);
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
    return pg.texture;
}

int LoadAllPages() {
    int n = 0;
    const bool gpu = Render::NativeRenderer() != nullptr;
    for (int i = 0; i < PageCount(); ++i)
        if (gpu ? PageTexture(i) != nullptr : PageSurface(i) != nullptr) ++n;
    return n;
}

void ReleaseTextures() {
    for (auto& pg : S().pages) {
        if (pg.texture) SDL_DestroyTexture(pg.texture);
        pg.texture = nullptr;
        pg.textureOwner = nullptr;
    }
}

void Clear() {
    ReleaseTextures();
    for (auto& pg : S().pages)
        if (pg.surface) SDL_FreeSurface(pg.surface);
    S().pages.clear();
    S().sprites.clear();
    S().mounted.clear();
}

}  // namespace engine::Atlas
