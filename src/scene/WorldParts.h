/*
 * Creates a placed object on a given layer and, as a separate step, attaches a sprite renderer to
 * it. Child returns the object that Renderer takes, so the two calls can be chained, and plain
 * grouping nodes can do without a renderer.
 */
#pragma once
// Small builders for world-space scene objects, shared by the home field and the battlefield.
#include <string>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"

namespace Tavrin::scene {

inline engine::Object* Child(const std::string& name, engine::Transform* parent, int layer,
                             engine::Vector3 pos = {}, engine::Vector3 scale = {1, 1, 1}) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->layer = layer;
    o->transform()->SetLocalPosition(pos);
    o->transform()->SetLocalScale(scale);
    return o;
}

inline engine::SpriteRenderer* Renderer(engine::Object* o, const std::string& sprite,
                                        engine::Color c = engine::Color::white(), int order = 0) {
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    // An empty name loads nothing and leaves the sprite for the caller to set; colour and order
    // still apply.
    if (!sprite.empty()) r->sprite(engine::Resources::LoadSprite(sprite));
    r->color(c);
    r->sortingOrder(order);
    return r;
}

}  // namespace Tavrin::scene
