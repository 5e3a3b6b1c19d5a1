/*
 * Holds the battle tutorial until a tap is reported. OnOpenPopup starts RunTutorial, which shows
 * the pointer and waits on is_saved; SetBuffObject picks the hero and places the pointer, and
 * EndClickObject sets the flag that releases the wait. The routine then tells the game manager
 * that the tutorial is over.
 */
#include "ui/BattleTutorialPopup.h"

#include "battle/PlayerObject.h"
#include "battle/UIBattleBuffGage.h"
#include "engine/Camera.h"
#include "roster/GameManager.h"
#include "widgets/Widget.h"

namespace Tavrin {

bool BattleTutorialPopup::PointerShown() const {
    return obj_click && obj_click->activeInHierarchy();
}

// Converts the hero's place from world to screen to UI space, then into the pointer parent's local
// space, where the offset is added. It places the pointer once and does not follow a moving hero.
void BattleTutorialPopup::PlacePointer() {
    PlayerObject* hero = buff_com_PlayerObject.get();
    if (!obj_click || !hero || !world_cam_object) return;
    const engine::Vector3 screen = world_cam_object->WorldToScreenPoint(hero->transform()->position());
    engine::Vector3 ui = widgets::ScreenToUI({screen.x, screen.y});
    ui.z = 0;
    engine::Transform* parent = obj_click->transform()->parent();
    engine::Vector3 local = parent ? parent->InverseTransformPoint(ui) : ui;
    obj_click->transform()->SetLocalPosition(local + maker_local_offset);
}

void BattleTutorialPopup::SetBuffObject(PlayerObject* hero) {
    e_StatusTutorialPhase = StatusBattleTutorialPhase::Click;
    buff_com_PlayerObject.Reset(hero);
    is_saved = false;
    if (obj_click) obj_click->SetActive(true);
    PlacePointer();
}

void BattleTutorialPopup::EndClickObject() {
    // Set before the phase test, so the wait is released in any phase. After a tap the routine
    // calls this method again, and the test makes that second call harmless.
    is_saved = true;
    if (e_StatusTutorialPhase != StatusBattleTutorialPhase::Click) return;
    e_StatusTutorialPhase = StatusBattleTutorialPhase::None;
    // The pointed hero stops breathing; it stays tappable, since tapping it is what was taught.
    if (PlayerObject* hero = buff_com_PlayerObject.get(); hero && hero->ui_buff_gage)
        hero->ui_buff_gage->ResetTween();
    if (obj_click) obj_click->SetActive(false);
}

void BattleTutorialPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    // A routine left from an earlier opening would also see is_saved and end the tutorial twice.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, RunTutorial());
}

engine::Routine BattleTutorialPopup::RunTutorial() {
    // The five labels are bound to their game texts by the scene (they follow a language change).
    e_StatusTutorialPhase = StatusBattleTutorialPhase::None;
    e_StatusTutorialPhase = StatusBattleTutorialPhase::Click;
    if (obj_click) obj_click->SetActive(true);
    // Must be cleared before the wait, or a reopened tutorial would end at once on the old tap.
    is_saved = false;
    co_await engine::WaitUntil([this] { return IsSaved(); });
    EndClickObject();
    EndTutorial();
}

void BattleTutorialPopup::EndTutorial() {
    if (GameManager* gm = GameManager::Instance()) gm->EndBattleTutorial();
}

}  // namespace Tavrin
