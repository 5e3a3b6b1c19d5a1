#pragma once
// World-space drawables: the base every camera sorts and draws, and the sprite renderer.
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Render.h"

namespace engine {

class Camera;

// Something a camera draws. Order: sorting layer, sorting order, then world z (further up the screen
// drawn first), then registration order.
class Renderer : public Component {
public:
    ~Renderer() override;
    int sortingLayer() const { return sortingLayer_; }
    void sortingLayer(int v) { sortingLayer_ = v; }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int v) { sortingOrder_ = v; }

    virtual void Draw(Canvas& canvas, const Camera& cam) = 0;
    // Every renderer now enabled on an active object.
    static const std::vector<Renderer*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
    int sortingLayer_ = 0;
    int sortingOrder_ = 0;
    int listed_ = -1;
    uint64_t serial_ = 0;
    friend class Camera;
};

class SpriteRenderer : public Renderer {
public:
    const Sprite* sprite() const { return sprite_; }
    void sprite(const Sprite* s) { sprite_ = s; }
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void flipX(bool f) { flipX_ = f; }

    // Screen rectangle (reference pixels) the sprite covers through a camera; false when nothing shows.
    bool ScreenRect(const Camera& cam, Rect& out) const;
    void Draw(Canvas& canvas, const Camera& cam) override;

private:
    const Sprite* sprite_ = nullptr;
    Color color_{1, 1, 1, 1};
    bool flipX_ = false;
};

}  // namespace engine
