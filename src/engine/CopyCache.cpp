#include "engine/CopyCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/DrawList.h"

namespace engine {

size_t CopyCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.tex);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    const uint64_t rest = (uint64_t{k.flip} << 40) | (uint64_t{k.blend} << 32) | (uint64_t{k.r} << 24) |
                          (uint64_t{k.g} << 16) | (uint64_t{k.b} << 8) | k.a;
    h = (h ^ rest) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool CopyCache::Draw(SDL_Renderer* r, const DrawCmd& c, const SDL_Rect* clip) {
    if (budget_ <= 0 || !c.tex) return false;
    if (c.kind != DrawCmd::Copy && !(c.kind == DrawCmd::CopyEx && c.angle == 0.f)) return false;
    if (c.blend != SDL_BLENDMODE_NONE && c.blend != SDL_BLENDMODE_BLEND) return false;
    // The target rectangle as SDL's software renderer takes it: each number truncated.
    const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
    if (w <= 0 || h <= 0 || c.src.w <= 0 || c.src.h <= 0) return false;
    const uint8_t flip = c.kind == DrawCmd::CopyEx ? c.flip : 0;
    const bool scaled = w != c.src.w || h != c.src.h;
    const bool tinted = (c.r & c.g & c.b & c.a) != 255;
    // A plain copy is already SDL's fast path.
    if (!scaled && !tinted && !flip) return false;
    if (scaled) {
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (SDL_GetTextureScaleMode(c.tex, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    }
    const int64_t bytes = int64_t{w} * h * 4;
    // One copy never takes more than a quarter of the budget (a full-screen picture would push out
    // every small one).
    if (bytes * 4 > budget_) {
        ++stats_.passed;
        return false;
    }
    const Key key{c.tex, c.src.x, c.src.y, c.src.w, c.src.h, w, h, flip, c.blend, c.r, c.g, c.b, c.a};
    SDL_Texture* copy = nullptr;
    bool keep = true;
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        it->second->lastFrame = frame_;
        copy = it->second->copy;
        ++stats_.hits;
    } else {
        copy = Make(r, key);
        if (!copy) {
            ++stats_.passed;
            return false;
        }
        // Only a draw seen again in the next frame is worth keeping: one whose size or fade changes
        // every frame is drawn from a copy made for it alone (the same pixels: whatever was drawn
        // before, a frame looks the same) and fills nothing.
        keep = seenBefore_.contains(key);
        if (keep) {
            EvictTo(budget_ - bytes);
            lru_.push_front({key, copy, bytes, frame_});
            index_[key] = lru_.begin();
            stats_.bytes += bytes;
            ++stats_.builds;
        } else {
            ++stats_.oneOffs;
        }
    }
    stats_.entries = static_cast<int>(index_.size());
    seenNow_.insert(key);
    SDL_RenderSetClipRect(r, clip);
    const SDL_FRect d{c.dst.x, c.dst.y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(r, copy, nullptr, &d);
    if (!keep) SDL_DestroyTexture(copy);  // SDL draws what is queued from it first
    return true;
}

// Scaled with SDL's own sampling (the one its scaled blit uses) and tinted with its own arithmetic, by
// drawing unblended into a target of the copy's size; mirrored afterwards.
SDL_Texture* CopyCache::Make(SDL_Renderer* r, const Key& k) {
    SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, k.w, k.h);
    if (!copy) return nullptr;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    bool ok = SDL_SetRenderTarget(r, copy) == 0;
    if (ok) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetTextureBlendMode(k.tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(k.tex, k.r, k.g, k.b);
        SDL_SetTextureAlphaMod(k.tex, k.a);
        const SDL_Rect src{k.sx, k.sy, k.sw, k.sh};
        ok = SDL_RenderCopy(r, k.tex, &src, nullptr) == 0;
        if (ok && k.flip) {
            std::vector<uint32_t> px(static_cast<size_t>(k.w) * static_cast<size_t>(k.h));
            const int pitch = k.w * 4;
            ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), pitch) == 0;
            const auto row = [&](int y) { return px.begin() + static_cast<ptrdiff_t>(y) * k.w; };
            if (k.flip & SDL_FLIP_HORIZONTAL)
                for (int y = 0; y < k.h; ++y) std::reverse(row(y), row(y) + k.w);
            if (k.flip & SDL_FLIP_VERTICAL)
                for (int y = 0; y < k.h / 2; ++y) std::swap_ranges(row(y), row(y) + k.w, row(k.h - 1 - y));
            if (ok) ok = SDL_UpdateTexture(copy, nullptr, px.data(), pitch) == 0;
        }
    }
    SDL_SetRenderTarget(r, prev);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, static_cast<SDL_BlendMode>(k.blend));
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    return copy;
}

void CopyCache::EvictTo(int64_t bytes) {
    while (stats_.bytes > std::max<int64_t>(0, bytes) && !lru_.empty()) {
        Entry& e = lru_.back();
        SDL_DestroyTexture(e.copy);
        stats_.bytes -= e.bytes;
        index_.erase(e.key);
        lru_.pop_back();
        ++stats_.evictions;
    }
    stats_.entries = static_cast<int>(index_.size());
}

void CopyCache::BeginFrame() {
    std::swap(seenNow_, seenBefore_);
    seenNow_.clear();
    ++frame_;
    while (!lru_.empty() && lru_.back().lastFrame + Render::kCopyIdleFrames < frame_) {
        Entry& e = lru_.back();
        SDL_DestroyTexture(e.copy);
        stats_.bytes -= e.bytes;
        index_.erase(e.key);
        lru_.pop_back();
    }
    stats_.entries = static_cast<int>(index_.size());
}

void CopyCache::Forget(SDL_Texture* source) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        if (it->key.tex != source) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->copy);
        stats_.bytes -= it->bytes;
        index_.erase(it->key);
        it = lru_.erase(it);
    }
    std::erase_if(seenNow_, [&](const Key& k) { return k.tex == source; });
    std::erase_if(seenBefore_, [&](const Key& k) { return k.tex == source; });
    stats_.entries = static_cast<int>(index_.size());
}

void CopyCache::SetBudget(int64_t bytes) {
    budget_ = std::max<int64_t>(0, bytes);
    stats_.budget = budget_;
    EvictTo(budget_);
}

void CopyCache::Clear() {
    EvictTo(0);
    seenNow_.clear();
    seenBefore_.clear();
}

}  // namespace engine
