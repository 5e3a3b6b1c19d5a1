#pragma once
// The renderer: atlas sprites, screen-space drawing for the widget toolkit, world sprites seen through
// cameras, and PNG screenshots. One process-wide SDL renderer: hardware on a window, software headless.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class World;

// Reference pixels (720x1280 portrait), origin top-left, y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool operator==(const Rect&) const = default;
};

// A picture inside an atlas page. Pivot is the pixel offset of the anchor (feet or centre) from the
// sprite's top-left corner; ppu is pixels per world unit.
struct Sprite {
    std::string name;
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
    float pivotX = 0, pivotY = 0;
    float ppu = 100;
    int border[4] = {0, 0, 0, 0};  // l,t,r,b nine-slice, 0 = none
    bool opaque = false;           // every pixel fully opaque: drawn untinted without blending
};

struct TextRun {
    std::string utf8;
    Color color;
};

struct TextStyle {
    int size = 28;
    bool bold = false;
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    int wrapWidth = 0;  // 0 = no wrap
    int align = 0;      // 0 left, 1 centre, 2 right
    // Bold text may be drawn from the language names' small fonts where they hold all of it.
    bool nameFonts = false;
};

// A laid-out text block. Pointers stay valid for the process lifetime; the pixels behind them are
// rebuilt on demand if they were released after a long time unused.
struct TextImage {
    TextImage() = default;
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;
    ~TextImage();
    int w = 0, h = 0;
    int lines = 0;
    struct Impl;
    Impl* impl = nullptr;  // opaque, owned by this image
};

struct DrawList;
struct DrawCmd;

// Screen-space drawing in reference pixels. Draws are recorded and issued when the frame ends
// (Render::DrawFrame), so that what did not change since the last frame is not drawn again.
class Canvas {
public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void DrawSprite(const Sprite*, Rect dst, Color tint = {}, bool flipX = false, float rotationDeg = 0);
    void DrawSpriteSliced(const Sprite*, Rect dst, Color tint = {});  // nine-slice by border
    // fill 0..1; mode 0 horizontal (from the left), 1 vertical (from the bottom), 2 radial (clockwise
    // from 12 o'clock).
    void DrawSpriteFilled(const Sprite*, Rect dst, float fill, int mode, Color tint = {});
    void FillRect(Rect, Color);
    void PushClip(Rect);
    void PopClip();
    const Rect* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }
    // Cached by content. Lay text out in every frame it is drawn and do not keep the pointer: entries
    // unused for about ten seconds are dropped.
    const TextImage* LayoutText(const std::vector<TextRun>&, const TextStyle&);
    void DrawText(const TextImage*, float x, float y, float alpha = 1);

    // Draw calls recorded since the frame began (for benchmarks and diagnostics).
    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }
    DrawList& list() { return *list_; }

private:
    void ApplyClip();
    void Record(DrawCmd& cmd);
    std::vector<Rect> clips_;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
    bool hasClip_ = false;
    int drawCalls_ = 0;
    std::unique_ptr<DrawList> list_;
};

namespace Render {
// sdlWindow: an SDL_Window*, or nullptr for the headless software target of refW x refH.
bool Init(void* sdlWindow, int refW, int refH);
void Shutdown();
bool IsInitialised();
bool IsHeadless();
void OnWindowResized(int w, int h);              // letterboxes the reference into the window
Vector2 WindowToReference(Vector2 windowPixel);  // for input mapping
Vector2 ReferenceSize();
// Under-world passes, world sprites through cameras, overlay passes. The draws are compared with the
// last frame's: an unchanged frame is neither drawn nor presented again; otherwise, on a renderer that
// keeps the frame (a hardware render target), only the screen tiles whose draws changed are redrawn.
void DrawFrame(World& world);
void Present();
// The next frame is drawn and presented whole (the window was exposed, resized or lost its pixels).
void Invalidate();
// Called before a texture (an SDL_Texture*) is destroyed: a later texture at the same address must not
// pass for it in the comparison with the last frame.
void TextureDestroyed(void* texture);
// Redrawing only the changed tiles: Auto where the result is exact (hardware render target), Always
// (tests of the tile bookkeeping, with draws that clip exactly), Never (every changed frame whole).
enum class PartialRedraw { Auto, Always, Never };
void SetPartialRedraw(PartialRedraw mode);
struct FrameStats {
    bool drawn = false;    // false: the frame equalled the last one and was left as it was
    bool partial = false;  // only changed tiles were redrawn
    int rects = 0;         // rectangles redrawn (partial)
    int64_t pixels = 0;    // pixels redrawn
    int commands = 0;      // draw commands recorded
};
const FrameStats& LastFrameStats();
// Software renderer (headless, or a window without a hardware renderer): scaled, tinted and mirrored
// sprite copies drawn again at the same size are drawn from prepared copies kept within a byte budget
// (least recently drawn out first). 0 turns it off: every copy takes SDL's generic path. The hardware
// renderer never uses it.
constexpr int64_t kCopyCacheBudget = 3 << 20;
constexpr int64_t kCopyIdleFrames = 600;  // a copy no drawn frame has used for this long goes
void SetCopyCacheBudget(int64_t bytes);
struct CopyCacheStats {
    int entries = 0;
    int64_t bytes = 0, budget = 0;
    int64_t hits = 0, builds = 0, evictions = 0;
    int64_t oneOffs = 0;  // drawn from a copy made for that draw alone (not seen in the last frames)
    int64_t passed = 0;   // drawn the generic way: larger than a quarter of the budget
};
// Zeros without the software renderer.
CopyCacheStats CopyCacheInfo();
bool SaveScreenshot(const std::string& pngPath);  // the current frame as PNG (headless and window)
// Screen-space passes in ascending order; passes of order < 0 draw under the world cameras
// (backgrounds), the others over them (the widget toolkit). Returns an id for RemoveOverlayPass.
int AddOverlayPass(int order, std::function<void(Canvas&)> pass);
void RemoveOverlayPass(int id);
void SetClearColor(Color c);
Canvas& ScreenCanvas();
// Reads one pixel of the current frame (reference coordinates), for tests and tools.
Color ReadPixel(int x, int y);
// Native renderer handle (SDL_Renderer*), for engine-internal code only.
void* NativeRenderer();
}  // namespace Render

}  // namespace engine
