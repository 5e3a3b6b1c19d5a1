// The intro and title screens: a studio crest that fades in and out, then the title backdrop with
// drifting clouds, the game logo dropping in and the version label.
#include <string>

#include "engine/Animator.h"
#include "engine/Ref.h"
#include "scene/Screens.h"
#include "widgets/Label.h"
#include "widgets/UIRoot.h"
#include "widgets/Widget.h"

namespace Tavrin::scene {

namespace {

using engine::Color;
using engine::Keyframe;
using engine::Vector3;

// The end event is placed at exactly this time. The crest is transparent again by 2.2 s, so the
// last 0.2 s shows the background alone.
constexpr float kIntroLength = 2.4f;
// The title's motion is over at 1.4 s, but TitleScene ignores taps until the event at this time
// has set end_title_animation.
constexpr float kTitleLength = 1.6f;

engine::Object* Child(engine::Object* parent, const std::string& name, Vector3 local = {}) {
    engine::Object* o = engine::Object::Create(name, parent->transform());
    o->transform()->SetLocalPosition(local);
    return o;
}

// A caller that wants another size must set it after this returns, as the title backdrop does with
// FullScreen, because MakePixelPerfect has already run here.
widgets::UISprite* Sprite(engine::Object* parent, const std::string& name, const std::string& sprite,
                          int depth, Vector3 local = {}) {
    engine::Object* o = Child(parent, name, local);
    auto* s = o->AddComponent<widgets::UISprite>();
    s->SetSpriteName(sprite);
    s->MakePixelPerfect();
    s->depth = depth;
    return s;
}

// The setter keeps an engine::Ref and tests it on each call, so a colour key is written only while
// the reference still holds a widget.
std::function<void(Color)> ColorOf(widgets::Widget* w) {
    engine::Ref<widgets::Widget> ref(w);
    return [ref](Color c) {
        if (ref) ref->color = c;
    };
}

void FullScreen(widgets::Widget* w) {
    w->SetSize(widgets::kScreenWidth, widgets::kScreenHeight);
}

engine::Object* BuildIntro(engine::Object* uiRoot) {
    engine::Object* root = Child(uiRoot, "Intro");
    auto* bg = Child(root, "Background")->AddComponent<widgets::ColorRect>();
    FullScreen(bg);
    bg->color = Color::FromRGBA8(0x14, 0x12, 0x24);
    bg->depth = 0;
    widgets::UISprite* crest = Sprite(root, "Crest", "Logo/Studio", 1, {0, 40, 0});
    // Starts transparent like the clip's first colour key, so the crest does not show at full
    // strength before the animator applies that key.
    crest->color = {1, 1, 1, 0};

    root->AddComponent<IntroScene>();
    auto* anim = root->AddComponent<engine::Animator>();
    // The crest reaches full alpha at 0.6 s, holds it until 1.7 s and is gone at 2.2 s. Its scale
    // goes on growing from 1 to 1.04 through the hold, so the picture does not stand still.
    anim->AddClip("TwinLogo", kIntroLength)
        .Color(ColorOf(crest),
               {{0.f, {1, 1, 1, 0}}, {0.6f, {1, 1, 1, 1}}, {1.7f, {1, 1, 1, 1}}, {2.2f, {1, 1, 1, 0}}})
        .LocalScale(crest->transform(),
                    {{0.f, {0.9f, 0.9f, 1}}, {0.6f, {1, 1, 1}}, {2.2f, {1.04f, 1.04f, 1}}})
        .Event(kIntroLength, "OnEndTwinLogo");
    anim->defaultState = "TwinLogo";
    return root;
}

engine::Object* BuildTitle(engine::Object* uiRoot) {
    engine::Object* root = Child(uiRoot, "Title");
    auto* sky = Child(root, "Sky")->AddComponent<widgets::ColorRect>();
    FullScreen(sky);
    sky->color = Color::FromRGBA8(0x7c, 0xc4, 0xf0);
    sky->depth = 0;
    widgets::UISprite* back = Sprite(root, "Background", "Title/Background", 1);
    FullScreen(back);

    // Clouds drift across and wrap, each at its own height and pace.
    const float cloudY[3] = {420, 180, -120};
    // Each period serves as the clip's length and as the time of its last key, so the drift fills
    // the whole loop. Every cloud covers 1040 units: 26 s gives 40 units a second, 21 s about 50.
    const float cloudPeriod[3] = {26, 34, 21};
    for (int i = 0; i < 3; ++i) {
        widgets::UISprite* cloud = Sprite(root, "Cloud" + std::to_string(i + 1),
                                          "Title/Cloud" + std::to_string(i + 1), 2, {0, cloudY[i], 0});
        auto* drift = cloud->gameObject()->AddComponent<engine::Animator>();
        // Gives start positions of -520, -180 and 160, which spread the clouds out. The x of 0
        // passed to Sprite is replaced by this track.
        const float start = -520.f + 340.f * static_cast<float>(i);
        drift->AddClip("Drift", cloudPeriod[i], true)
            .LocalPosition(cloud->transform(),
                           {{0.f, {start, cloudY[i], 0}}, {cloudPeriod[i], {start + 1040.f, cloudY[i], 0}}});
        drift->defaultState = "Drift";
    }

    widgets::UISprite* logo = Sprite(root, "Logo", "Title/Logo", 4, {0, 300, 0});
    logo->color = {1, 1, 1, 0};

    // The prompt: sparkles that twinkle around the logo once it has landed.
    engine::Object* start = Child(root, "Start", {0, -360, 0});
    // Written relative to the title root, like the logo's position. The sprites hang under
    // "Start", so its offset is subtracted below: (-150, 380) becomes (-150, 740) locally. If
    // "Start" moves, the same offset must change in the subtraction too.
    const Vector3 sparklePos[2] = {{-150, 380, 0}, {170, 250, 0}};
    for (int i = 0; i < 2; ++i) {
        widgets::UISprite* sp = Sprite(start, "Sparkle" + std::to_string(i + 1), "Title/Sparkle_1", 5,
                                       sparklePos[i] - Vector3{0, -360, 0});
        auto* tw = sp->gameObject()->AddComponent<engine::Animator>();
        // Delays only the first scale key: 0 for the first sparkle, 0.225 s for the second, while
        // the peak stays at 0.6 s for both. The shifted key must stay before 0.6 s to keep the
        // keys in order, so a fourth sparkle (0.675 s) would need another formula.
        const float phase = 0.45f * static_cast<float>(i);
        tw->AddClip("Twinkle", 1.2f, true)
            .LocalScale(
                sp->transform(),
                {{0.f + phase * 0.5f, {0.6f, 0.6f, 1}}, {0.6f, {1.2f, 1.2f, 1}}, {1.2f, {0.6f, 0.6f, 1}}})
            .Color(ColorOf(sp), {{0.f, {1, 1, 1, 0.2f}}, {0.6f, {1, 1, 1, 1}}, {1.2f, {1, 1, 1, 0.2f}}});
        tw->defaultState = "Twinkle";
    }

    engine::Object* version = Child(root, "Version", {340, -620, 0});
    auto* label = version->AddComponent<widgets::Label>();
    label->fontSize = 26;
    label->outline = true;
    label->overflow = widgets::Label::Overflow::ResizeFreely;
    // The label sizes itself to its text, so this pivot pins the bottom right corner and a longer
    // version string grows to the left.
    label->pivot = widgets::Pivot::BottomRight;
    label->depth = 6;

    // The whole screen takes the tap; it sits above everything else of the title.
    engine::Object* touch = Child(root, "TouchArea");
    auto* collider = touch->AddComponent<widgets::BoxCollider>();
    // The touch object carries no widget to take a rectangle from, so the size is given by hand.
    collider->useWidgetRect = false;
    collider->size = {widgets::kScreenWidth, widgets::kScreenHeight};
    collider->depth = 100;
    auto* area = touch->AddComponent<TitleTouchArea>();

    // TitleScene and the title animator share the root object, because TitleScene registers its
    // handler for the clip's end event by name.
    auto* title = root->AddComponent<TitleScene>();
    title->obj_start = start;
    title->lb_version = label;
    area->com_TitleScene = title;

    auto* anim = root->AddComponent<engine::Animator>();
    // The logo falls past its resting height to 270, rebounds to 320 and settles at 300 after 1 s.
    // "Start" is held at zero scale until then, which hides the sparkles although their own loops
    // are already running, and it opens to full size by 1.4 s.
    anim->AddClip("Title", kTitleLength)
        .LocalPosition(logo->transform(),
                       {{0.f, {0, 760, 0}}, {0.7f, {0, 270, 0}}, {0.85f, {0, 320, 0}}, {1.0f, {0, 300, 0}}})
        .Color(ColorOf(logo), {{0.f, {1, 1, 1, 0}}, {0.3f, {1, 1, 1, 1}}})
        .LocalScale(start->transform(), {{0.f, {0, 0, 1}}, {1.0f, {0, 0, 1}}, {1.4f, {1, 1, 1}}})
        .Event(kTitleLength, "OnEndTitleAnimation");
    anim->defaultState = "Title";
    return root;
}

}  // namespace

// The game root is left as an empty node, and none of the three roots is hidden here. `uiRoot`
// must not be null, since its transform is used at once.
ScreenRoots BuildScreens(engine::Object* uiRoot) {
    ScreenRoots roots;
    roots.intro = BuildIntro(uiRoot);
    roots.title = BuildTitle(uiRoot);
    roots.game = Child(uiRoot, "Game");
    return roots;
}

}  // namespace Tavrin::scene
