#pragma once
// The home tutorial: drag-merge, double-tap merge, storing a hero in the locker and taking it out.
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/core/EnumReflection.h"
#include "tables/TableEnums.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
class TweenPosition;
}  // namespace widgets
namespace engine {
class Camera;
}

namespace Tavrin {

class PlayerObject;
class LockerPopup;

TAVRIN_ENUM(StatusTutorialPhase, None = 0, Drag = 1, DoubleClick = 2, DragToLocker = 3, PopupLocker = 4)

class TutorialPopup : public ZuvFramework::UI::UIPopupBase {
public:
    StatusTutorialPhase e_StatusTutorialPhase = StatusTutorialPhase::None;
    widgets::Label* lb_text = nullptr;
    engine::Object* obj_block = nullptr;
    engine::Object* obj_bottom_block = nullptr;
    engine::Object* obj_locker_collider = nullptr;
    engine::Object* obj_drag = nullptr;
    engine::Object* obj_click = nullptr;
    engine::Object* obj_drag_to_locker = nullptr;
    engine::Object* obj_locker = nullptr;
    std::vector<widgets::TweenPosition*> array_tween_locker;
    engine::Camera* world_cam_object = nullptr;
    engine::Vector3 v3_behaviour_origin_pos{}, v3_target_origin_pos{};
    engine::Ref<PlayerObject> drag_com_PlayerObject, drag_target_com_PlayerObject, click_com_PlayerObject,
        click_target_com_PlayerObject, locker_com_PlayerObject;
    LockerPopup* com_LockerPopup = nullptr;
    bool is_saved = false;
    engine::Vector3 maker_local_offset{15, -15, 0};

    void DragStartObject(PlayerObject* hero);
    void ReturnDragObject();
    void ReturnDragToLockerObject();
    void EndDragToLockerObject();
    void EndPopupLocker();
    bool IsSaved() const { return is_saved; }
    bool IsDragObjectCombined() const;
    bool IsDoubleClickObjectCombined() const;

    // A hero's place in the local space of a pointer (field camera -> screen -> UI), plus the offset.
    engine::Vector3 PointerPosition(PlayerObject* hero, engine::Object* pointer) const;
    // Shown over the locker popup while the tutorial points into it (scene; optional).
    engine::Object* obj_text_box = nullptr;
    engine::Vector3 v3_text_box_locker_pos{};

    void OnOpenPopup() override;

protected:
    void LateUpdate() override;

private:
    engine::Routine RunTutorial();
    void SetText(StatusGameTextType key);
    void EndDragObject();
    void EndDoubleClickObject();
    void EndTutorial();
    // Every position tween under the pointer runs from one place to the other (pointer-local).
    static void PointTweens(engine::Object* pointer, const std::vector<widgets::TweenPosition*>& tweens,
                            engine::Vector3 from, engine::Vector3 to);
    void PlaceLockerHighlight();
    engine::Vector3 text_box_home_{};
    bool text_box_moved_ = false;
    engine::Vector3 locker_home_{};
    engine::Vector2 locker_home_size_{};
    bool locker_home_known_ = false;
};

}  // namespace Tavrin
