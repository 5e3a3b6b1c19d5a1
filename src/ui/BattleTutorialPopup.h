#pragma once
// The battle tutorial: at the first dungeon fight one hero carries the attack buff, a pointer shows it,
// and the fight waits until a tap fills any hero's buff gauge.
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/core/EnumReflection.h"
#include "ui/UIPopupBase.h"

namespace widgets {
class Label;
}
namespace engine {
class Camera;
}

namespace Tavrin {

class PlayerObject;

TAVRIN_ENUM(StatusBattleTutorialPhase, None = 0, Click = 1)

class BattleTutorialPopup : public ZuvFramework::UI::UIPopupBase {
public:
    engine::Camera* world_cam_object = nullptr;  // scene: the battlefield's camera
    engine::Object* ui_cam_object = nullptr;     // scene
    StatusBattleTutorialPhase e_StatusTutorialPhase = StatusBattleTutorialPhase::None;
    widgets::Label* lb_text_notify_0 = nullptr;
    widgets::Label* lb_text_notify_1 = nullptr;
    widgets::Label* lb_text_buff_attack = nullptr;
    widgets::Label* lb_text_buff_shield = nullptr;
    widgets::Label* lb_text_buff_attack_speed = nullptr;
    engine::Object* obj_block = nullptr;
    engine::Object* obj_click = nullptr;  // the pointer
    engine::Ref<PlayerObject> buff_com_PlayerObject;
    bool is_saved = false;
    // The pointer's tip beside the hero's body, in UI units from the hero's place (its feet).
    engine::Vector3 maker_local_offset{17, 17, 0};

    void SetBuffObject(PlayerObject* hero);
    // A tap that added to a hero's buff gauge while the tutorial runs.
    void EndClickObject();
    bool IsSaved() const { return is_saved; }
    bool PointerShown() const;

    void OnOpenPopup() override;

private:
    engine::Routine RunTutorial();
    void EndTutorial();
    void PlacePointer();
};

}  // namespace Tavrin
