/*
 * Shows short alert lines on the HUD and keeps a log of their texts in memory. ShowAlertLine
 * records the text first, so the log also holds alerts raised while there is no world or no active
 * layer. It then pushes the lines still showing upwards and builds a new one below them, which its
 * alpha tween destroys at the end. Record, Recent and Clear work on the shared log without
 * touching the screen.
 */
#include "ui/UIAlerts.h"

#include <deque>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "ui/GameUIManager.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin::UIAlerts {

namespace {
struct Entry {
    // Real time in seconds; Recent compares it with the same clock.
    double at;
    std::string text;
};
std::deque<Entry>& Log() {
    // Built on first use, so it is ready whenever the first alert comes.
    static std::deque<Entry> d;
    return d;
}

// One alert line: rises and fades over 1.5 s of real time, then removes itself.
engine::Object* MakeLine(engine::Transform* parent, StatusAlertType type, const std::string& text,
                         int depth) {
    engine::Object* o = engine::Object::Create("AlertLine", parent);
    auto* panel = o->AddComponent<widgets::Panel>();
    panel->depth = depth;
    auto* bg = engine::Object::Create("Back", o->transform())->AddComponent<widgets::UISprite>();
    bg->SetSpriteName("UI/Skin/tooltip");
    bg->type = widgets::UISprite::Type::Sliced;
    bg->SetSize(640, 64);
    bg->color = {0, 0, 0, 0.7f};
    auto* lb = engine::Object::Create("Text", o->transform())->AddComponent<widgets::Label>();
    lb->SetSize(610, 56);
    lb->fontSize = 28;
    lb->outline = true;
    lb->color = type == StatusAlertType::Error     ? engine::Color(1, 0.25f, 0.25f)
                : type == StatusAlertType::Warning ? engine::Color(1, 0.9f, 0.2f)
                                                   : engine::Color::white();
    lb->SetText(text);
    auto* ta = o->AddComponent<widgets::TweenAlpha>();
    ta->from = 1;
    ta->to = 0;
    ta->duration = 1.6f;
    ta->ease = widgets::Tweener::Ease::EaseIn;
    auto* tp = o->AddComponent<widgets::TweenPosition>();
    tp->from = {0, 0, 0};
    tp->to = {0, 90, 0};
    tp->duration = 1.6f;
    tp->ease = widgets::Tweener::Ease::EaseOut;
    // ShowAlertLine can destroy a line before its tween ends, so the callback checks a Ref and
    // does not keep the raw pointer.
    engine::Ref<engine::Object> self(o);
    ta->onFinished.Add([self] {
        if (self) engine::Object::Destroy(self.get());
    });
    ta->ResetToBeginning();
    ta->PlayForward();
    tp->ResetToBeginning();
    tp->PlayForward();
    return o;
}
}  // namespace

void Record(const std::string& text) {
    Log().push_back({engine::Time::realtimeAsDouble(), text});
    while (Log().size() > 64) Log().pop_front();
}

std::vector<std::string> Recent(float seconds) {
    double now = engine::Time::realtimeAsDouble();
    std::vector<std::string> out;
    // Oldest first, both limits included: at time 10 with 3 seconds, entries from 7 to 10 are
    // returned. Entries stamped later than now are left out.
    for (auto& e : Log())
        if (now - e.at <= seconds && e.at <= now) out.push_back(e.text);
    return out;
}

void Clear() {
    Log().clear();
}

void ShowAlertLine(StatusAlertType type, const std::string& text) {
    Record(text);
    engine::Log::Info("alert: {}", text);
    engine::World* w = engine::World::Current();
    if (!w) return;
    engine::Object* layer = w->Find("UI Root/Game/HUD/AlertLayer");
    if (!layer || !layer->activeInHierarchy()) return;
    // Lines still showing move up by one line, so a new one (the same text again, say) never lands on
    // them; past a few, the oldest goes. A newer alert draws over older ones.
    constexpr float kLineStep = 72;
    constexpr size_t kMaxLines = 4;
    std::vector<engine::Object*> live;
    for (engine::Transform* t : layer->transform()->children())
        if (engine::Object* o = t->gameObject(); o->name == "AlertLine" && !o->IsDestroyed())
            live.push_back(o);
    for (size_t i = 0; i < live.size(); ++i) {
        // Children are taken as oldest first. With four lines live, index 0 gives 4 and is
        // destroyed, the other three move up, and the new line makes four again.
        if (live.size() - i >= kMaxLines) {
            engine::Object::Destroy(live[i]);
            continue;
        }
        if (auto* tp = live[i]->GetComponent<widgets::TweenPosition>()) {
            // Both ends of the running tween move along with the line; otherwise its next step
            // would pull the line back to the old path.
            tp->from.y += kLineStep;
            tp->to.y += kLineStep;
        }
        engine::Vector3 p = live[i]->transform()->localPosition();
        live[i]->transform()->SetLocalPosition({p.x, p.y + kLineStep, p.z});
    }
    // Gives each new line a higher depth than the last, starting at 31. After 1029 it begins again
    // at 30, so the depth stays bounded.
    static int s_create_count = 0;
    MakeLine(layer->transform(), type, text, 30 + (++s_create_count % 1000));
}

}  // namespace Tavrin::UIAlerts
