#pragma once
// Turns touches on the home field into gestures: select, double tap, drag onto a partner or onto the
// locker button. Elsewhere (battle, an open panel or popup) a touch only says "OnClick" to what it hits.
#include <functional>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "framework/core/Singleton.h"

namespace engine {
class Camera;
class Object;
struct Ray;
}  // namespace engine

namespace Tavrin {

class PlayerObject;

class GameRayManager : public ZuvFramework::SingletoneMonoClass<GameRayManager> {
public:
    static constexpr float kDoubleClickSeconds = 0.35f;
    static constexpr float kDragPixels = 10.f;

    // Fields, in declaration order.
    engine::Camera* cam_object = nullptr;          // scene
    engine::Object* cam_combine_object = nullptr;  // scene
    engine::Ref<PlayerObject> dragged_CharacterObjectBase;
    engine::Ref<PlayerObject> first_clicked_CharacterObjectBase;
    bool is_clicked = false;
    bool is_drag = false;
    float last_click_time = -kDoubleClickSeconds;
    engine::Vector2 v2_down_position{};
    engine::Vector3 v3_drag_start_position{};

    // Whether a release at this screen point lands on the locker button (set by the scene).
    std::function<bool(engine::Vector2)> is_over_locker;

    PlayerObject* dragged_CharacterObject() const { return dragged_CharacterObjectBase.get(); }
    PlayerObject* first_clicked() const { return first_clicked_CharacterObjectBase.get(); }
    bool Is_clicked() const { return is_clicked; }

    // One frame of touch handling (Update runs it).
    void Step();
    void DoubleClick();
    void OnDragToLocker();
    void ResetClickStatus();

    // The top-down ray through a screen point of the field camera.
    engine::Ray ScreenRay(engine::Vector2 screen) const;
    // The hero whose touch area lies under a screen point, or null.
    PlayerObject* HeroAt(engine::Vector2 screen) const;
    engine::Vector3 WorldPointAt(engine::Vector2 screen) const;

protected:
    void Update() override { Step(); }

private:
    void StepHome();
    void StepElsewhere();
    void Select(PlayerObject* hero);
    void Unselect();
    void Release(engine::Vector2 pos);
    bool Touchable() const;
    engine::Ref<PlayerObject> last_clicked_hero_;  // the hero the last touch landed on
};

}  // namespace Tavrin
