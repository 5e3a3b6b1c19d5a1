#pragma once
// Orthographic cameras looking straight down on the x-z ground plane: screen right = +x, screen up = +z.
// Screen points are reference pixels (origin top-left, y down); viewport points are 0..1 of the
// camera's viewport with the same orientation. The z of a screen point is the distance below the camera.
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"

namespace engine {

class Camera : public Component {
public:
    ~Camera() override;
    float orthographicSize() const { return orthographicSize_; }  // half the view height in world units
    void orthographicSize(float v) { orthographicSize_ = v > 1e-4f ? v : 1e-4f; }
    float depth() const { return depth_; }
    void depth(float d) { depth_ = d; }
    uint32_t cullingMask() const { return cullingMask_; }  // bit n = object layer n
    void cullingMask(uint32_t m) { cullingMask_ = m; }
    Rect rect() const { return rect_; }  // normalized viewport
    void rect(Rect r) { rect_ = r; }
    // Clear the viewport with backgroundColor before drawing (otherwise draw over what is there).
    bool clearWithColor() const { return clear_; }
    void clearWithColor(bool c) { clear_ = c; }
    Color backgroundColor() const { return background_; }
    void backgroundColor(Color c) { background_ = c; }

    Rect pixelRect() const;
    float PixelsPerUnit() const;  // reference pixels per world unit
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    bool Sees(const Object& o) const { return (cullingMask_ >> (o.layer & 31)) & 1u; }

    // The camera tagged "MainCamera", else the enabled camera of lowest depth; nullptr if none.
    static Camera* main();
    static const std::vector<Camera*>& All();
    // Draws every enabled camera of the world in depth order.
    static void RenderAll(World& world, Canvas& canvas);
    void Render(Canvas& canvas);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 5;
    float depth_ = 0;
    uint32_t cullingMask_ = 0xffffffffu;
    Rect rect_{0, 0, 1, 1};
    bool clear_ = false;
    Color background_{0, 0, 0, 1};
    bool listed_ = false;
};

}  // namespace engine
