#pragma once
// Floating numbers over units: hits (white, red when critical), heals (green) and buff taps. Drawn in
// the screen layer over the unit's place; each rises and fades, then goes back to the pool.
#include <deque>
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/pool/PooledObjectBase.h"
#include "tables/TableEnums.h"

namespace engine {
class Camera;
}
namespace widgets {
class Label;
}

namespace Tavrin {

class DamageTextObject : public ZuvFramework::PooledObjectBase {
public:
    static constexpr float kLife = 0.8f;  // seconds of the rise and fade

    widgets::Label* lb_damage = nullptr;  // scene
    engine::Vector3 world_position{};

    void SetUp(StatusDamageType kind, bool is_critical, const std::string& text);
    void OnAnimEnd();
    static engine::Color ColourOf(StatusDamageType kind, bool is_critical);

    // The camera the numbers follow (the battlefield's).
    static inline engine::Ref<engine::Camera> s_camera;
    struct Shown {
        std::string text;
        engine::Color colour;
        bool critical;
    };
    // The last numbers shown (newest last), for the driver.
    static std::deque<Shown>& Recent();

protected:
    void LateUpdate() override;

private:
    void Place();
    bool registered_ = false;
    float age_ = 0;
    float jitter_ = 0;  // screen pixels: numbers of one spot spread apart
};

class ChatBubbleObject : public engine::Component {
public:
    widgets::Label* lb_text = nullptr;  // scene
    void SetUp(const std::string& text, engine::Vector3 position, float auto_close_time);
};

class CameraShaking : public engine::Component {
public:
    static inline engine::Ref<CameraShaking> s_instance;
    static CameraShaking* Instance() { return s_instance.get(); }
    engine::Vector3 v3_origin_pos{};
    float shaking_bound = 0.08f;  // scene
    float shaking_time = 0.02f;   // scene
    bool is_shaking = false;
    int32_t shaking_count = 0;
    int32_t limit_count = 10;
    void PlayShaking(float value);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Shake();
    engine::RoutineHandle crt_shake_;
};

}  // namespace Tavrin
