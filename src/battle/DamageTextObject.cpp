/*
 * Shows damage numbers, places the chat bubble and shakes the camera. A number is set up with its
 * world position already filled in, then each LateUpdate ages it and projects that point again,
 * until OnAnimEnd pools it. The chat bubble projects its point once, through the same static
 * camera. The shake runs as a routine that Update or a direct PlayShaking call starts afresh.
 */
#include "battle/DamageTextObject.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "roster/GameManager.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace Tavrin {

namespace {
constexpr size_t kRecent = 20;
engine::Color Rgb(int r, int g, int b) {
    return {r / 255.f, g / 255.f, b / 255.f, 1};
}
}  // namespace

// A function-local static is built on first use and shared by all the numbers; SetUp trims it to
// kRecent entries.
std::deque<DamageTextObject::Shown>& DamageTextObject::Recent() {
    static std::deque<Shown> recent;
    return recent;
}

engine::Color DamageTextObject::ColourOf(StatusDamageType kind, bool is_critical) {
    switch (kind) {
        case StatusDamageType::Physical:
        case StatusDamageType::Magical:
            return is_critical ? Rgb(255, 0, 0) : Rgb(255, 255, 255);
        case StatusDamageType::Heal:
            return Rgb(0, 255, 0);
        case StatusDamageType::BuffAttack:
            return Rgb(254, 230, 8);
        case StatusDamageType::BuffShield:
            return Rgb(168, 238, 1);
        case StatusDamageType::BuffAttackSpeed:
            return Rgb(5, 235, 250);
    }
    return Rgb(255, 255, 255);
}

void DamageTextObject::SetUp(StatusDamageType kind, bool is_critical, const std::string& text) {
    // Created runs once per object, while the GameManager listing below is renewed at each
    // showing, because OnAnimEnd removes it.
    if (!registered_) {
        registered_ = true;
        Created(ZuvFramework::Status_PoolingObjectType::DamageObject, "DamageTextObject", true);
    }
    if (GameManager* gm = GameManager::Instance()) gm->AddPoolingObject(this);
    const engine::Color c = ColourOf(kind, is_critical);
    if (lb_damage) {
        lb_damage->color = c;
        // Every number is outlined: the buff taps' lime, cyan and yellow would vanish on a grass map.
        lb_damage->outline = true;
        lb_damage->fontSize = is_critical ? 30 : 22;
        lb_damage->SetText(text);
    }
    auto& recent = Recent();
    recent.push_back({text, c, is_critical});
    while (recent.size() > kRecent) recent.pop_front();
    age_ = 0;
    // A spread drawn from the hit count, not the game's random source: looks never change a fight.
    static uint32_t s_count = 0;
    // The top five bits of the wrapped product give 0 to 31, so the shift is -40 to 37.5 pixels.
    // The first number gets 19, hence (19 - 16) * 2.5 = 7.5; the second gets 7, hence -22.5.
    jitter_ = static_cast<float>(static_cast<int>((++s_count * 2654435761u) >> 27) - 16) * 2.5f;
    // Places it at once, so the first frame does not show the spot of an earlier use.
    Place();
}

void DamageTextObject::Place() {
    engine::Camera* cam = s_camera.get();
    if (!cam) return;
    const engine::Vector3 s = cam->WorldToScreenPoint(world_position);
    // Rise 60 pixels over its life.
    const float rise = 60.f * std::min(1.f, age_ / kLife);
    transform()->SetPosition(widgets::ScreenToUI({s.x + jitter_, s.y - 70.f - rise}));
    // Opaque for the first 0.48 of the 0.8 seconds, then a linear fade: at 0.64 the alpha is 1 -
    // 0.16 / 0.32 = 0.5. The max holds it at 0 when a long frame passes the end.
    if (lb_damage)
        lb_damage->SetAlpha(age_ < kLife * 0.6f ? 1.f
                                                : std::max(0.f, 1 - (age_ - kLife * 0.6f) / (kLife * 0.4f)));
}

void DamageTextObject::LateUpdate() {
    if (Is_pooled()) return;
    age_ += engine::Time::deltaTime();
    Place();
    if (age_ >= kLife) OnAnimEnd();
}

void DamageTextObject::OnAnimEnd() {
    if (GameManager* gm = GameManager::Instance()) gm->RemovePoolingObject(this);
    PoolingObject();
}

void ChatBubbleObject::SetUp(const std::string& text, engine::Vector3 position, float auto_close_time) {
    if (lb_text) lb_text->SetText(text);
    // Over the speaker's head: the battlefield point through the field camera onto the screen, kept
    // whole on the screen.
    if (engine::Camera* cam = DamageTextObject::s_camera.get()) {
        const engine::Vector3 s = cam->WorldToScreenPoint(position);
        const float x = std::clamp(s.x, 230.f, 490.f);
        // A point at y 400 would put the bubble at 170, so it is held at 232.
        const float y = std::clamp(s.y - 230.f, 232.f, 1000.f);
        transform()->SetPosition(widgets::ScreenToUI({x, y}));
    }
    // A new line replaces the old one, and with it the old line's pending close.
    CancelInvoke("CloseChatBubble");
    // A time of 0 schedules no close, and the bubble stays until something else hides it.
    if (auto_close_time != 0) {
        engine::Object* o = gameObject();
        Invoke("CloseChatBubble", auto_close_time, [o] { o->SetActive(false); });
    }
}

void CameraShaking::Awake() {
    s_instance = this;
}

void CameraShaking::Start() {
    v3_origin_pos = transform()->localPosition();
}

void CameraShaking::Update() {
    if (!is_shaking) return;
    // The flag is a request, not a state: it is cleared here so that one setting starts one shake.
    is_shaking = false;
    PlayShaking(0);
}

void CameraShaking::PlayShaking(float) {
    shaking_count = 0;
    // Two routines would share shaking_count and fight over the position. A shake cut short leaves
    // the camera displaced, but the new one ends at v3_origin_pos all the same.
    engine::StopRoutine(crt_shake_);
    crt_shake_ = engine::StartRoutine(*this, Shake());
}

engine::Routine CameraShaking::Shake() {
    while (true) {
        co_await engine::WaitForSeconds(shaking_time);
        ++shaking_count;
        const engine::Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition({engine::Random::Range(-shaking_bound, shaking_bound), p.y,
                                       engine::Random::Range(-shaking_bound, shaking_bound)});
        // With the default values this is the tenth step, 0.2 seconds in. Its random offset is
        // replaced by the resting position at once.
        if (shaking_count >= limit_count) {
            transform()->SetLocalPosition(v3_origin_pos);
            shaking_count = 0;
            co_return;
        }
    }
}

}  // namespace Tavrin
