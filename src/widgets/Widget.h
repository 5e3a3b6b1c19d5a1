#pragma once
// Screen-space widgets drawn by the UI root over the field.
//
// UI space: reference pixels (720x1280) with the origin at the centre of the screen, x right, y up.
// A widget's rectangle comes from its object's world position and scale, its size and its pivot.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Canvas;
struct Sprite;
}  // namespace engine

namespace widgets {

// Axis-aligned rectangle in screen pixels (origin top-left, y down).
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(engine::Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    ScreenRect Intersect(const ScreenRect& o) const;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const ScreenRect&) const = default;
};

constexpr float kScreenWidth = 720.f;
constexpr float kScreenHeight = 1280.f;

// UI world position -> screen pixel and back.
engine::Vector2 UIToScreen(engine::Vector3 ui);
engine::Vector3 ScreenToUI(engine::Vector2 screen);

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// Fraction of the size left of / below the pivot point: (0,0) bottom-left, (1,1) top-right.
engine::Vector2 PivotOffset(Pivot p);

class Panel;

// Base of everything that draws: a sized, coloured rectangle with a depth inside its panel.
class Widget : public engine::Component {
public:
    float width = 100, height = 100;
    Pivot pivot = Pivot::Center;
    engine::Color color = engine::Color::white();
    int depth = 0;

    void SetSize(float w, float h) { width = w, height = h; }
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Own alpha times the alpha of the panels above.
    float FinalAlpha() const;
    // Rectangle in local space (before position and scale), y up.
    engine::Vector2 LocalMin() const;
    engine::Vector2 LocalMax() const;
    // Rectangle on screen, from the world position and scale of the object.
    ScreenRect ScreenRectangle() const;
    Panel* panel() const;

    virtual void Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) {}
    // The widget drawn in one flat colour over the given rectangle (shadow and outline effects).
    virtual void DrawEffect(engine::Canvas& canvas, const ScreenRect& rect, float alpha, engine::Color tint);
};

// Groups widgets: a depth among panels, an alpha for all of them, and an optional clip rectangle.
class Panel : public engine::Component {
public:
    int depth = 0;
    float alpha = 1;
    bool clipping = false;
    // Clip rectangle in the panel's local space: centre offset and size.
    engine::Vector2 clipOffset{};
    engine::Vector2 clipSize{kScreenWidth, kScreenHeight};

    float FinalAlpha() const;
    Panel* parentPanel() const;
    // Clip rectangle on screen including the clips of the panels above (the whole screen without clip).
    ScreenRect FinalClip() const;
};

// A plain filled rectangle (dimmers, bars, separators).
class ColorRect : public Widget {
public:
    void Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) override;
};

// An atlas sprite: simple, nine-sliced or filled.
class UISprite : public Widget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1;
    bool flipX = false;

    // Loads the sprite by resource path ("UI/Skin/button"); a missing sprite is logged once and
    // leaves the widget drawing nothing.
    void SetSpriteName(const std::string& path);
    const std::string& spriteName() const { return spriteName_; }
    void SetSprite(const engine::Sprite* s) { sprite_ = s; }
    const engine::Sprite* sprite() const { return sprite_; }
    // Size becomes the sprite's pixel size.
    void MakePixelPerfect();

    void Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) override;

private:
    std::string spriteName_;
    const engine::Sprite* sprite_ = nullptr;
};

// A picture that draws a rectangle of its texture (the mask), in pixels of the picture.
class UI2DSprite : public Widget {
public:
    bool useMask = false;
    float maskX = 0, maskY = 0, maskW = 100, maskH = 100;

    virtual void SetPicture(const engine::Sprite* s) { picture_ = s; }
    const engine::Sprite* picture() const { return picture_; }
    void Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) override;

protected:
    const engine::Sprite* picture_ = nullptr;
};

// Touch area for the UI camera. The rectangle is the own widget's unless a size is given.
class BoxCollider : public engine::Component {
public:
    bool useWidgetRect = true;
    engine::Vector2 center{};
    engine::Vector2 size{100, 100};
    int depth = 0;  // used when the object has no widget

    ScreenRect ScreenRectangle() const;
};

}  // namespace widgets
