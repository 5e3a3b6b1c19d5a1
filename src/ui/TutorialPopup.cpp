/*
 * Plays a guided lesson as one coroutine, RunTutorial, which prepares a step, waits for its
 * condition and moves on. Calls from outside steer it through shared state: the phase decides
 * whether the drag handlers act, the heroes' grade ends the two merge steps, and is_saved ends the
 * wait for storing and the wait for taking out. Heroes are picked by index from the game manager's
 * list, so the steps depend on the order in which heroes are created and merged. EndTutorial gives
 * scrolling and touch back and hands over to the game manager.
 */
#include "ui/TutorialPopup.h"

#include <algorithm>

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
// Seconds between one step and the next, so that its message can be read.
constexpr float kStepWait = 2.f;
// The hero merged in the drag step is parked here during the later steps; it must stay alive,
// since EndTutorial brings it back.
const engine::Vector3 kOutOfSight{7500, 7500, 7500};

// Null without a game manager or when the list is too short. Touchable and PointerPosition accept
// null, so the steps pass the result on unchecked.
PlayerObject* HeroAt(size_t i) {
    GameManager* gm = GameManager::Instance();
    return gm && i < gm->list_PlayerObject.size() ? gm->list_PlayerObject[i] : nullptr;
}
void Touchable(PlayerObject* h, bool on) {
    if (h) h->SetClickCollider(on);
}
}  // namespace

engine::Vector3 TutorialPopup::PointerPosition(PlayerObject* hero, engine::Object* pointer) const {
    // With the hero, camera or pointer missing the result is the zero vector, the pointer's own
    // origin.
    if (!hero || !world_cam_object || !pointer) return {};
    const engine::Vector3 screen = world_cam_object->WorldToScreenPoint(hero->transform()->position());
    engine::Vector3 ui = widgets::ScreenToUI({screen.x, screen.y});
    ui.z = 0;
    // The offset is added after the conversion, so it counts in the pointer's local units and not
    // in screen pixels.
    return pointer->transform()->InverseTransformPoint(ui) + maker_local_offset;
}

void TutorialPopup::PointTweens(engine::Object* pointer, const std::vector<widgets::TweenPosition*>& tweens,
                                engine::Vector3 from, engine::Vector3 to) {
    if (!pointer) return;
    for (auto* tw : tweens) {
        tw->from = from;
        tw->to = to;
        // Placed at the start at once, so the pointer does not show at its old spot before the
        // tween's first step. The ends are set before the reset, so the replay uses the new path.
        tw->transform()->SetLocalPosition(from);
        tw->ResetToBeginning();
        tw->PlayForward();
    }
}

namespace {
std::vector<widgets::TweenPosition*> TweensOf(engine::Object* pointer) {
    if (!pointer) return {};
    // The true asks for inactive children as well, because RunTutorial collects the tweens before
    // it switches the pointer on.
    return pointer->GetComponentsInChildren<widgets::TweenPosition>(true);
}
}  // namespace

void TutorialPopup::SetText(StatusGameTextType key) {
    if (lb_text) lb_text->SetText(GameText(key));
}

// The dragged hero has to be the one that survives the merge: a hero that is gone reads as null
// and counts as not combined.
bool TutorialPopup::IsDragObjectCombined() const {
    PlayerObject* d = drag_com_PlayerObject.get();
    return d && d->grade == 1;
}

// Either hero may be the survivor of a double tap, so grade 1 on one of them is enough.
bool TutorialPopup::IsDoubleClickObjectCombined() const {
    PlayerObject* a = click_com_PlayerObject.get();
    PlayerObject* b = click_target_com_PlayerObject.get();
    return (a && a->grade == 1) || (b && b->grade == 1);
}

// The target takes no touches until its partner is being dragged, so the player cannot pick it up
// first.
void TutorialPopup::DragStartObject(PlayerObject* hero) {
    if (e_StatusTutorialPhase == StatusTutorialPhase::Drag && hero == drag_com_PlayerObject.get())
        Touchable(drag_target_com_PlayerObject.get(), true);
}

// Undoes a drag that ended without a merge: the hero goes back to its start and the target stops
// taking touches. EndDragObject sets the phase to None, so a late call cannot pull the merged hero
// back.
void TutorialPopup::ReturnDragObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::Drag) return;
    if (PlayerObject* d = drag_com_PlayerObject.get()) d->transform()->SetPosition(v3_behaviour_origin_pos);
    Touchable(drag_target_com_PlayerObject.get(), false);
}

void TutorialPopup::ReturnDragToLockerObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::DragToLocker) return;
    // The drag, double-tap and locker steps share this origin; by this phase RunTutorial has
    // stored the place of the locker hero in it.
    if (PlayerObject* l = locker_com_PlayerObject.get()) l->transform()->SetPosition(v3_behaviour_origin_pos);
    Touchable(drag_target_com_PlayerObject.get(), false);
}

void TutorialPopup::EndDragToLockerObject() {
    // Releases the wait of step 6. The phase goes to None below, so ReturnDragToLockerObject no
    // longer moves the hero.
    is_saved = true;
    if (obj_drag_to_locker) obj_drag_to_locker->SetActive(false);
    if (obj_locker_collider) obj_locker_collider->SetActive(false);
    SetText(StatusGameTextType::TUTORIAL_SAVE_TO_LOCKER);
    e_StatusTutorialPhase = StatusTutorialPhase::None;
}

// Takes down what step 8 set up for the locker and, by clearing is_saved, releases the last wait
// of RunTutorial. With the phase at None, LateUpdate leaves the highlight alone.
void TutorialPopup::EndPopupLocker() {
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    if (obj_locker) obj_locker->SetActive(false);
    // Only if step 8 moved the box; before that text_box_home_ does not hold its place and the box
    // would jump.
    if (obj_text_box && text_box_moved_) obj_text_box->transform()->SetPosition(text_box_home_);
    text_box_moved_ = false;
    SetText(StatusGameTextType::TUTORIAL_DROP_TO_FIELD);
    is_saved = false;
    if (obj_block) obj_block->SetActive(true);
    if (auto* pm = PopupManager::Instance()) pm->CloseOpenedPopup();
}

void TutorialPopup::LateUpdate() {
    // Repeated each frame of the phase, because the locker can be closed or opened again at any
    // time.
    if (e_StatusTutorialPhase == StatusTutorialPhase::PopupLocker) PlaceLockerHighlight();
}

// Over the slot holding the stored hero while the locker is open, else over the locker button
// (where the scene put it), so a player who closed the locker finds the way back.
void TutorialPopup::PlaceLockerHighlight() {
    if (!obj_locker) return;
    auto* hs = obj_locker->GetComponent<widgets::Widget>();
    // Stored once, before the first move; read later, a slot's place would be taken for the
    // button's.
    if (!locker_home_known_) {
        locker_home_ = obj_locker->transform()->position();
        if (hs) locker_home_size_ = {hs->width, hs->height};
        locker_home_known_ = true;
    }
    widgets::Widget* slot = nullptr;
    if (com_LockerPopup && com_LockerPopup->IsShown())
        for (UILockerContainer* row : com_LockerPopup->list_UILockerContainer)
            for (UILockerPanel* p : row ? row->list_UILockerPanel : std::vector<UILockerPanel*>{})
                if (!slot && p && p->is_saved && p->gameObject()->activeInHierarchy())
                    slot = p->gameObject()->GetComponent<widgets::Widget>();
    if (slot) {
        obj_locker->transform()->SetPosition(slot->transform()->position());
        // A frame slightly larger than the slot: 100 by 100 becomes 122 by 122.
        if (hs) hs->SetSize(slot->width + 22, slot->height + 22);
    } else {
        obj_locker->transform()->SetPosition(locker_home_);
        if (hs) hs->SetSize(locker_home_size_.x, locker_home_size_.y);
    }
}

void TutorialPopup::EndDragObject() {
    if (e_StatusTutorialPhase != StatusTutorialPhase::Drag) return;
    if (obj_drag) obj_drag->SetActive(false);
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    SetText(StatusGameTextType::TUTORIAL_COMBINE_NOTIFY);
    if (PlayerObject* d = drag_com_PlayerObject.get()) {
        Touchable(d, false);
        // The merged hero settles where the target stood and stays untouchable until the tutorial
        // ends.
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
    // The blocker goes up once the player is home (RunTutorial): over the title it would take the tap
    // that enters the game.
    for (engine::Object* o : {obj_drag, obj_click, obj_drag_to_locker, obj_locker, obj_locker_collider,
                              obj_bottom_block, obj_block})
        if (o) o->SetActive(false);
    // A lesson still running from an earlier opening would otherwise go on beside the new one and
    // change the same phase and fields.
    engine::StopAllRoutines(*this);
    // The heroes are created right after the popup is switched on; start with them in place.
    engine::StartRoutine(*this, RunTutorial());
}

engine::Routine TutorialPopup::RunTutorial() {
    co_await engine::NextFrame();
    GameManager* gm = GameManager::Instance();
    // The game scene starts the lesson while the title still shows: begin once the player is home,
    // so the welcome step is seen and nothing is drawn over the title.
    if (obj_text_box) obj_text_box->SetActive(false);
    co_await engine::WaitUntil([] {
        // Looked up on each check; a missing manager ends the wait too.
        GameManager* g = GameManager::Instance();
        return !g || g->e_StatusPhase == StatusPhase::Home;
    });
    if (obj_text_box) obj_text_box->SetActive(true);
    if (obj_block) obj_block->SetActive(true);

    // 1. Start.
    e_StatusTutorialPhase = StatusTutorialPhase::None;
    SetText(StatusGameTextType::TUTORIAL_START);
    // Hero 1 will be dragged onto hero 0. Neither takes touches while the welcome text shows.
    drag_com_PlayerObject.Reset(HeroAt(1));
    drag_target_com_PlayerObject.Reset(HeroAt(0));
    Touchable(drag_com_PlayerObject.get(), false);
    Touchable(drag_target_com_PlayerObject.get(), false);
    // Saved before either hero can move: the first is where a failed drag returns to, the second
    // where the merged hero ends up.
    if (auto* d = drag_com_PlayerObject.get()) v3_behaviour_origin_pos = d->transform()->position();
    if (auto* t = drag_target_com_PlayerObject.get()) v3_target_origin_pos = t->transform()->position();
    co_await engine::WaitForSeconds(kStepWait);

    // 2. Drag one onto the other.
    e_StatusTutorialPhase = StatusTutorialPhase::Drag;
    SetText(StatusGameTextType::TUTORIAL_DRAG_TO_COMBINE);
    // Only the dragged hero takes touches now; DragStartObject switches the target on.
    Touchable(drag_com_PlayerObject.get(), true);
    PointTweens(obj_drag, TweensOf(obj_drag), PointerPosition(drag_com_PlayerObject.get(), obj_drag),
                PointerPosition(drag_target_com_PlayerObject.get(), obj_drag));
    if (obj_drag) obj_drag->SetActive(true);
    co_await engine::WaitUntil([this] { return IsDragObjectCombined(); });

    // 3. Merged.
    EndDragObject();
    co_await engine::WaitForSeconds(kStepWait);

    // 4. Double tap.
    e_StatusTutorialPhase = StatusTutorialPhase::DoubleClick;
    SetText(StatusGameTextType::TUTORIAL_DOUBLE_CLICK);
    // Moved away but still in the list. The indices below count on it being the only hero left, at
    // 0, so that the two created next are 1 and 2.
    if (PlayerObject* d = drag_com_PlayerObject.get()) d->transform()->SetLocalPosition(kOutOfSight);
    if (gm) {
        gm->CreatePlayer(0, 0, false, false, false, true, {-2000, 0, 2000});
        gm->CreatePlayer(0, 0, false, false, false, true, {2000, 0, 2000});
    }
    // Index 2 is the hero created second, at x 2000, and index 1 the one at x -2000. Only the
    // first of the pair takes the double tap.
    click_com_PlayerObject.Reset(HeroAt(2));
    click_target_com_PlayerObject.Reset(HeroAt(1));
    Touchable(click_com_PlayerObject.get(), true);
    Touchable(click_target_com_PlayerObject.get(), false);
    {
        const engine::Vector3 at = PointerPosition(click_com_PlayerObject.get(), obj_click);
        // Both ends come from one measured point, 15 units apart in height, so the pointer bobs
        // over the hero.
        PointTweens(obj_click, TweensOf(obj_click), at, at + engine::Vector3{0, 15, 0});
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
    // The parked hero still holds index 0, so the survivor of the double tap is expected at 1.
    locker_com_PlayerObject.Reset(HeroAt(1));
    Touchable(locker_com_PlayerObject.get(), true);
    {
        // The drop area's place in the pointer's space, where the tweens run.
        const engine::Vector3 from = PointerPosition(locker_com_PlayerObject.get(), obj_drag_to_locker);
        // Without a drop area both ends stay equal and the pointer rests on the hero.
        engine::Vector3 to = from;
        if (obj_locker_collider && obj_drag_to_locker)
            to = obj_drag_to_locker->transform()->InverseTransformPoint(
                obj_locker_collider->transform()->position());
        PointTweens(obj_drag_to_locker, array_tween_locker, from, to);
    }
    if (auto* l = locker_com_PlayerObject.get()) v3_behaviour_origin_pos = l->transform()->position();
    // May still be true from an interrupted lesson, and the wait would then pass at once.
    is_saved = false;
    co_await engine::WaitUntil([this] { return IsSaved(); });

    // 7.
    co_await engine::WaitForSeconds(kStepWait);

    // 8. Take it out again.
    e_StatusTutorialPhase = StatusTutorialPhase::PopupLocker;
    SetText(StatusGameTextType::TUTORIAL_CLICK_TO_LOCKER);
    // For this step obj_bottom_block stands in for obj_block, so the locker can be reached.
    // EndPopupLocker raises obj_block again and EndTutorial lowers the other.
    if (obj_block) obj_block->SetActive(false);
    if (obj_bottom_block) obj_bottom_block->SetActive(true);
    if (obj_locker) obj_locker->SetActive(true);
    if (auto* pm = PopupManager::Instance(); pm && pm->HasPopup(StatusPopup::LockerPopup)) {
        pm->OpenPopup(StatusPopup::LockerPopup);
        if (!com_LockerPopup)
            com_LockerPopup = dynamic_cast<LockerPopup*>(pm->ReturnPopupBase(StatusPopup::LockerPopup));
    }
    // Keeps the list still under the highlight; EndTutorial turns scrolling back on.
    if (com_LockerPopup) com_LockerPopup->SetScrollEnabled(false);
    // The instruction and the highlight must show over the locker popup, the text below its window.
    if (obj_text_box) {
        // Saved before the move; text_box_moved_ tells EndPopupLocker that this place is valid.
        text_box_home_ = obj_text_box->transform()->position();
        obj_text_box->transform()->SetPosition(v3_text_box_locker_pos);
        text_box_moved_ = true;
    }
    // Depths are only ever raised: with the locker at 20, a panel at 5 goes to 21 and one at 30
    // keeps its depth.
    if (auto* lp = com_LockerPopup ? com_LockerPopup->gameObject()->GetComponent<widgets::Panel>() : nullptr)
        for (engine::Object* o : {obj_text_box, obj_locker})
            if (auto* p = o ? o->GetComponent<widgets::Panel>() : nullptr)
                p->depth = std::max(p->depth, lp->depth + 1);
    // Placed right away and not first at the next LateUpdate.
    PlaceLockerHighlight();
    // is_saved is still true from step 6; EndPopupLocker clears it once the hero is out.
    co_await engine::WaitWhile([this] { return IsSaved(); });

    // 9.
    co_await engine::WaitForSeconds(kStepWait);

    // 10. End.
    EndTutorial();
}

void TutorialPopup::EndTutorial() {
    if (com_LockerPopup) com_LockerPopup->SetScrollEnabled(true);
    // Brings the parked hero back before SortCharacters arranges the field.
    if (PlayerObject* d = drag_com_PlayerObject.get())
        d->transform()->SetLocalPosition(engine::Vector3::zero());
    Touchable(drag_com_PlayerObject.get(), true);
    Touchable(drag_target_com_PlayerObject.get(), true);
    if (obj_bottom_block) obj_bottom_block->SetActive(false);
    GameManager* gm = GameManager::Instance();
    // Scrolling and touch are restored above, so they come back even without a game manager.
    if (!gm) return;
    gm->SortCharacters();
    gm->EndTutorial();
}

}  // namespace Tavrin
