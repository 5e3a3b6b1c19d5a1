#pragma once
// Prepared copies for the software renderer. SDL's software renderer draws a copy that is scaled,
// colour- or alpha-modulated or mirrored through its generic per-pixel blitter (or, mirrored, through
// temporary surfaces made on every draw): several times the cost of a plain blended copy. A sprite drawn
// again at the same size, tint and mirroring is instead drawn from a copy prepared once (scaled by SDL's
// own nearest sampling, tinted, mirrored) with a plain copy. The copies live within a byte budget, least
// recently used out first, and none kept that 600 drawn frames (ten seconds of drawing) left out. A copy is
// kept only for a draw asked for again in the next frame; any other is drawn from a copy made for it alone
// and dropped, so that a sprite whose size or fade changes every frame fills nothing, and a frame's pixels
// never depend on what was drawn before it. Engine-internal.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "engine/Render.h"

namespace engine {

struct DrawCmd;

class CopyCache {
public:
    explicit CopyCache(int64_t budgetBytes) { SetBudget(budgetBytes); }
    ~CopyCache() { Clear(); }
    CopyCache(const CopyCache&) = delete;
    CopyCache& operator=(const CopyCache&) = delete;

    // Draws the command from a prepared copy, clipped to clip; false when the command is not one to
    // draw that way (the caller draws it as it is).
    bool Draw(SDL_Renderer* r, const DrawCmd& c, const SDL_Rect* clip);
    // A new frame: draws of the last frame are the ones worth keeping a copy of; copies not drawn for
    // Render::kCopyIdleFrames go (the screen that drew them has gone).
    void BeginFrame();
    // Copies made from this texture go (it is being destroyed; a new one may take its address).
    void Forget(SDL_Texture* source);
    void SetBudget(int64_t bytes);
    void Clear();
    const Render::CopyCacheStats& Stats() const { return stats_; }

    // The key of a prepared copy: everything that decides its pixels.
    struct Key {
        SDL_Texture* tex;
        int sx, sy, sw, sh;  // source rectangle
        int w, h;            // size drawn (SDL truncates the target rectangle)
        uint8_t flip, blend, r, g, b, a;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

private:
    struct Entry {
        Key key;
        SDL_Texture* copy;
        int64_t bytes;
        int64_t lastFrame;  // drawn last in this frame
    };
    SDL_Texture* Make(SDL_Renderer* r, const Key& k);
    void EvictTo(int64_t bytes);

    int64_t budget_ = 0;
    int64_t frame_ = 0;     // frames drawn
    std::list<Entry> lru_;  // most recently drawn first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    std::unordered_set<Key, KeyHash> seenNow_, seenBefore_;  // asked for this frame, the last frame
    Render::CopyCacheStats stats_;
};

}  // namespace engine
