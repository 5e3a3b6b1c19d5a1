/*
 * Turns a table of parts into objects in one pass, from first to last. Each part is created under
 * the root or under a part already built, recorded by name, and then given the widgets of its
 * kind. Parents are looked up among the finished parts, so a parent must stand before its children
 * in the table. The result holds plain pointers for lookup and does not own the objects.
 */
#include "scene/WindowLayout.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "scene/HudWidgets.h"
#include "ui/NGUIExtensions.h"
#include "widgets/Widget.h"

namespace Tavrin::scene::layout {

using engine::Object;

// An unknown name is logged and gives null, which Get passes on, so callers need to check when a
// part may be absent.
Object* Built::operator[](const std::string& name) const {
    auto it = objects.find(name);
    if (it == objects.end()) {
        engine::Log::Error("layout: no part named {}", name);
        return nullptr;
    }
    return it->second;
}

Built Build(engine::Transform* root, std::span<const Part> parts) {
    Built b;
    for (const Part& p : parts) {
        engine::Transform* parent = root;
        if (*p.parent) {
            auto it = b.objects.find(p.parent);
            // The part is skipped and the rest are still built. Its own children then fail the
            // same lookup and are skipped too, unless another part has that name.
            if (it == b.objects.end()) {
                engine::Log::Error("layout: part {} names unknown parent {}", p.name, p.parent);
                continue;
            }
            parent = it->second->transform();
        }
        Object* o = Object::Create(p.name, parent);
        // Tables count y downwards and transforms upwards, hence the sign: a y of -30 puts the
        // part 30 above its parent's centre.
        o->transform()->SetLocalPosition({p.x, -p.y, 0});
        // A name repeated under different parents ("Caption" of each button) is also kept as "Parent/Name".
        if (*p.parent) b.objects[std::string(p.parent) + "/" + p.name] = o;
        // Keeps the first part under a bare name. With "Caption" under A and then B, "Caption"
        // finds A's and "B/Caption" finds B's.
        b.objects.try_emplace(p.name, o);
        switch (p.kind) {
            case Kind::Node:
                break;
            case Kind::Sprite:
            case Kind::Sliced: {
                auto* s = o->AddComponent<widgets::UISprite>();
                // An empty look leaves the sprite name unset, for the caller to fill in later.
                if (*p.look) s->SetSpriteName(p.look);
                s->type = p.kind == Kind::Sliced ? widgets::UISprite::Type::Sliced
                                                 : widgets::UISprite::Type::Simple;
                s->SetSize(p.w, p.h);
                s->depth = p.depth;
                s->color = p.color;
                break;
            }
            case Kind::Rect:
            case Kind::Blocker: {
                auto* r = o->AddComponent<widgets::ColorRect>();
                r->SetSize(p.w, p.h);
                r->color = p.color;
                r->depth = p.depth;
                if (p.kind == Kind::Blocker) o->AddComponent<widgets::BoxCollider>();
                break;
            }
            case Kind::Text: {
                auto* l = o->AddComponent<widgets::Label>();
                l->SetSize(p.w, p.h);
                l->fontSize = p.font > 0 ? p.font : 24;
                l->color = p.color;
                l->outline = p.outline;
                l->outlineColor = {0.12f, 0.08f, 0.05f, 1};
                l->bold = true;
                l->depth = p.depth;
                l->alignment = p.align;
                // Wraps only when the box is clearly taller than one line: at font 20 the limit is
                // 36, so a height of 26 stays on one line and 40 may wrap.
                l->multiLine = p.h > p.font * 1.8f;
                if (p.text) hud::BindText(l, *p.text);
                break;
            }
            case Kind::Button: {
                auto* bg = o->AddComponent<widgets::UISprite>();
                bg->SetSpriteName(p.look);
                bg->type = widgets::UISprite::Type::Sliced;
                bg->SetSize(p.w, p.h);
                bg->depth = p.depth;
                o->AddComponent<widgets::BoxCollider>();
                auto* btn = o->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
                btn->normalSprite = p.look;
                const std::string pressed = std::string(p.look) + "_pressed";
                // The pressed look is optional: "UI/Skin/button_green" tries
                // "UI/Skin/button_green_pressed" and sets it only if that sprite loads.
                if (engine::Resources::LoadSprite(pressed)) btn->pressedSprite = pressed;
                // Only looks with "button_" in their path switch to the grey button skin; others,
                // such as a panel used as a button, get just the disabled colour.
                if (std::string(p.look).find("button_") != std::string::npos)
                    btn->disabledSprite = "UI/Skin/button_disabled";
                btn->disabledColor = {0.8f, 0.8f, 0.8f, 1};
                break;
            }
        }
    }
    return b;
}

}  // namespace Tavrin::scene::layout
