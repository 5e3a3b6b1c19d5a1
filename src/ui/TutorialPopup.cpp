#include "ui/TutorialPopup.h"

#include "battle/PlayerObject.h"
#include "engine/Camera.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "ui/LockerPopup.h"
#include "ui/PopupManager.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

using namespace roster;
using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {
constexpr float kStepWait = 2.f;
const engine::Vector3 kOutOfSight{7500, 7500, 7500};

PlayerObject* HeroAt(size_t i) {
    GameManager* gm = GameManager::Instance();
    return gm && i < gm->list_PlayerObject.size() ? gm->list_PlayerObject[i] : nullptr;
}
void Touchable(PlayerObject* h, bool on) {
    if (h) h->SetClickCollider(on);
}
}  // namespace

engine::Vector3 TutorialPopup::PointerPosition(PlayerObject* hero) const {
    if (!hero || !world_cam_object) return {};
    const engine::Vector3 screen = world_cam_object->WorldToScreenPoint(hero->transform()->position());
    engine::Vector3 ui = widgets::ScreenToUI({screen.x, screen.y});
    ui.z = 0;
    return ui + maker_local_offset;
}

void TutorialPopup::PointTweens(engine::Object* pointer, engine::Vector3 from, engine::Vector3 to) {
    if (!pointer) return;
    pointer->transform()->SetLocalPosition(from);
    for (auto* tw : pointer->GetComponentsInChildren<widgets::TweenPosition>(true)) {
        tw->from = from;
        tw->to = to;
        tw->transform()->SetLocalPosition(from);
        tw->ResetToBeginning();
        tw->PlayForward();
    }
}

void TutorialPopup::SetText(StatusGameTextType key) {
    if (lb_text) lb_text->SetText(GameText(key));
}

bool TutorialPopup::IsDragObjectCombined() const {
    PlayerObject* d = drag_com_PlayerObject.get();
    return d && d->grade == 1;
}

bool TutorialPopup::IsDoubleClickObjectCombined() const {
    PlayerObject* a = click_com_PlayerObject.get();
    PlayerObject* b = click_target_com_PlayerObject.get();
    return (a && a->grade == 1) || (b && b->grade == 1);
}

void TutorialPopup::DragStartObject(PlayerObject* hero) {
    if (e_StatusTutorialPhase == StatusTutorialPhase::Drag && hero == drag_com_PlayerObject.get())
        Touchable(drag_target_com_PlayerObject.get(), true);
}

void TutorialPopup::ReturnDragObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::Drag) return;
    if (PlayerObject* d = drag_com_PlayerObject.get()) d->transform()->SetPosition(v3_behaviour_origin_pos);
    Touchable(drag_target_com_PlayerObject.get(), false);
}

void TutorialPopup::ReturnDragToLockerObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::DragToLocker) return;
    if (PlayerObject* l = locker_com_PlayerObject.get()) l->transform()->SetPosition(v3_behaviour_origin_pos);
    Touchable(drag_target_com_PlayerObject.get(), false);
}

void TutorialPopup::EndDragToLockerObject() {
    is_saved = true;
    if (obj_drag_to_locker) obj_drag_to_locker->SetActive(false);
    if (obj_locker_collider) obj_locker_collider->SetActive(false);
    SetText(StatusGameTextType::TUTORIAL_SAVE_TO_LOCKER);
    e_StatusTutorialPhase = StatusTutorialPhase::None;
}

void TutorialPopup::EndPopupLocker() {
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    if (obj_locker) obj_locker->SetActive(false);
    SetText(StatusGameTextType::TUTORIAL_DROP_TO_FIELD);
    is_saved = false;
    if (obj_block) obj_block->SetActive(true);
    if (auto* pm = PopupManager::Instance()) pm->CloseOpenedPopup();
}

void TutorialPopup::EndDragObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::Drag) return;
    if (obj_drag) obj_drag->SetActive(false);
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    SetText(StatusGameTextType::TUTORIAL_COMBINE_NOTIFY);
    if (PlayerObject* d = drag_com_PlayerObject.get()) {
        Touchable(d, false);
        d->transform()->SetPosition(v3_target_origin_pos);
    }
}

void TutorialPopup::EndDoubleClickObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::DoubleClick) return;
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    Touchable(click_com_PlayerObject.get(), false);
    SetText(StatusGameTextType::TUTORIAL_COMBINE_DESC);
    if (obj_click) obj_click->SetActive(false);
}

void TutorialPopup::OnOpenPopup() {
    UIPopupBase::OnOpenPopup();
    for (engine::Object* o : {obj_drag, obj_click, obj_drag_to_locker, obj_locker, obj_locker_collider, obj_bottom_block})
        if (o) o->SetActive(false);
    if (obj_block) obj_block->SetActive(true);
    engine::StopAllRoutines(*this);
    // The heroes are created right after the popup is switched on; start with them in place.
    engine::StartRoutine(*this, RunTutorial());
}

engine::Routine TutorialPopup::RunTutorial() {
    co_await engine::NextFrame();
    GameManager* gm = GameManager::Instance();

    // 1. Start.
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    SetText(StatusGameTextType::TUTORIAL_START);
    drag_com_PlayerObject.Reset(HeroAt(1));
    drag_target_com_PlayerObject.Reset(HeroAt(0));
    Touchable(drag_com_PlayerObject.get(), false);
    Touchable(drag_target_com_PlayerObject.get(), false);
    if (auto* d = drag_com_PlayerObject.get()) v3_behaviour_origin_pos = d->transform()->position();
    if (auto* t = drag_target_com_PlayerObject.get()) v3_target_origin_pos = t->transform()->position();
    co_await engine::WaitForSeconds(kStepWait);

    // 2. Drag one onto the other.
    e_StatusTutorialPhase = StatusTutorialPhase::Drag;
    SetText(StatusGameTextType::TUTORIAL_DRAG_TO_COMBINE);
    Touchable(drag_com_PlayerObject.get(), true);
    PointTweens(obj_drag, PointerPosition(drag_com_PlayerObject.get()), PointerPosition(drag_target_com_PlayerObject.get()));
    if (obj_drag) obj_drag->SetActive(true);
    co_await engine::WaitUntil([this] { return IsDragObjectCombined(); });

    // 3. Merged.
    EndDragObject();
    co_await engine::WaitForSeconds(kStepWait);

    // 4. Double tap.
    e_StatusTutorialPhase = StatusTutorialPhase::DoubleClick;
    SetText(StatusGameTextType::TUTORIAL_DOUBLE_CLICK);
    if (PlayerObject* d = drag_com_PlayerObject.get()) d->transform()->SetLocalPosition(kOutOfSight);
    if (gm) {
        gm->CreatePlayer(0, 0, false, false, false, true, {-2000, 0, 2000});
        gm->CreatePlayer(0, 0, false, false, false, true, {2000, 0, 2000});
    }
    click_com_PlayerObject.Reset(HeroAt(2));
    click_target_com_PlayerObject.Reset(HeroAt(1));
    Touchable(click_com_PlayerObject.get(), true);
    Touchable(click_target_com_PlayerObject.get(), false);
    {
        const engine::Vector3 at = PointerPosition(click_com_PlayerObject.get());
        PointTweens(obj_click, at, at + engine::Vector3{0, 15, 0});
    }
    if (obj_click) obj_click->SetActive(true);
    if (auto* c = click_com_PlayerObject.get()) v3_behaviour_origin_pos = c->transform()->position();
    if (auto* t = click_target_com_PlayerObject.get()) v3_target_origin_pos = t->transform()->position();
    co_await engine::WaitUntil([this] { return IsDoubleClickObjectCombined(); });

    // 5. Merged again.
    EndDoubleClickObject();
    co_await engine::WaitForSeconds(kStepWait);

    // 6. Into the locker.
    e_StatusTutorialPhase = StatusTutorialPhase::DragToLocker;
    SetText(StatusGameTextType::TUTORIAL_DRAG_TO_LOCKER);
    if (obj_drag_to_locker) obj_drag_to_locker->SetActive(true);
    if (obj_locker_collider) obj_locker_collider->SetActive(true);
    locker_com_PlayerObject.Reset(HeroAt(1));
    Touchable(locker_com_PlayerObject.get(), true);
    {
        const engine::Vector3 from = PointerPosition(locker_com_PlayerObject.get());
        const engine::Vector3 to = obj_locker_collider ? obj_locker_collider->transform()->localPosition() : from;
        if (obj_drag_to_locker) obj_drag_to_locker->transform()->SetLocalPosition(from);
        for (auto* tw : array_tween_locker) {
            tw->from = from;
            tw->to = to;
            tw->transform()->SetLocalPosition(from);
            tw->ResetToBeginning();
            tw->PlayForward();
        }
    }
    if (auto* l = locker_com_PlayerObject.get()) v3_behaviour_origin_pos = l->transform()->position();
    is_saved = false;
    co_await engine::WaitUntil([this] { return IsSaved(); });

    // 7.
    co_await engine::WaitForSeconds(kStepWait);

    // 8. Take it out again.
    e_StatusTutorialPhase = StatusTutorialPhase::PopupLocker;
    SetText(StatusGameTextType::TUTORIAL_CLICK_TO_LOCKER);
    if (obj_block) obj_block->SetActive(false);
    if (obj_bottom_block) obj_bottom_block->SetActive(true);
    if (obj_locker) obj_locker->SetActive(true);
    if (auto* pm = PopupManager::Instance(); pm && pm->HasPopup(StatusPopup::LockerPopup)) {
        pm->OpenPopup(StatusPopup::LockerPopup);
        if (!com_LockerPopup) com_LockerPopup = dynamic_cast<LockerPopup*>(pm->ReturnPopupBase(StatusPopup::LockerPopup));
    }
    if (com_LockerPopup) com_LockerPopup->SetScrollEnabled(false);
    co_await engine::WaitWhile([this] { return IsSaved(); });

    // 9.
    co_await engine::WaitForSeconds(kStepWait);

    // 10. End.
    EndTutorial();
}

void TutorialPopup::EndTutorial() {
    if (com_LockerPopup) com_LockerPopup->SetScrollEnabled(true);
    if (PlayerObject* d = drag_com_PlayerObject.get()) d->transform()->SetLocalPosition(engine::Vector3::zero());
    Touchable(drag_com_PlayerObject.get(), true);
    Touchable(drag_target_com_PlayerObject.get(), true);
    if (obj_bottom_block) obj_bottom_block->SetActive(false);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->SortCharacters();
    gm->EndTutorial();
}

}  // namespace Tavrin
