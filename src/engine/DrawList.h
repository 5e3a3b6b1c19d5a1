#pragma once
// A frame's draws as the Canvas records them, issued when the frame ends. The list is kept for the next
// frame: a frame whose draws did not change is not drawn (nor presented) again, and with a retained
// frame only the screen tiles whose draws changed are drawn again. Engine-internal.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

struct DrawCmd {
    enum Kind : uint8_t { Copy, CopyEx, Geometry, Fill };
    uint8_t kind = Copy;
    uint8_t blend = SDL_BLENDMODE_BLEND;
    uint8_t flip = 0;
    uint8_t hasClip = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;  // colour and alpha mod, or the fill colour
    SDL_Texture* tex = nullptr;
    uint64_t vertexHash = 0;  // Geometry: the vertices' content (they live in DrawList::vertices)
    SDL_Rect src{};           // Copy, CopyEx; Geometry: x = first vertex, y = vertex count
    SDL_FRect dst{};
    SDL_Rect clip{};
    float angle = 0;
    uint32_t unused = 0;  // no padding: commands are compared and hashed as bytes
};
static_assert(sizeof(DrawCmd) == 80, "DrawCmd must have no padding");

struct DrawList {
    std::vector<DrawCmd> cmds;
    std::vector<SDL_Vertex> vertices;
    void Clear() {
        cmds.clear();
        vertices.clear();
    }
};

}  // namespace engine
