/*
 * Polls the pointer once per frame and splits the work by phase: StepHome handles the home field
 * with no panel open, StepElsewhere handles simple clicks. At home a press finds a hero with a
 * downward physics ray and selects it, later frames may turn the held touch into a drag, and
 * letting go leads to Release, which picks between locker, merge and plain drop. The last block of
 * StepHome then sets a dragged hero back on the ground once is_clicked is false. The selected,
 * dragged and last touched heroes are kept between frames, so ending a gesture means clearing
 * references and flags together.
 */
#include "roster/GameRayManager.h"

#include "battle/PlayerObject.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "framework/core/SceneManager.h"
#include "roster/GameManager.h"
#include "tables/TavrinGameConstants.h"
#include "ui/GameUIManager.h"
#include "ui/TutorialPopup.h"
#include "widgets/UIRoot.h"

namespace Tavrin {

namespace {
// Physics queries take a bit mask and not a layer number: layer 3, for example, becomes 1 << 3 =
// 8.
constexpr int kHeroMask = 1 << TavrinGameConstants::layer_player_click_collider;
constexpr int kObjectMask = 1 << TavrinGameConstants::layer_object;
// Height at which a dragged hero is held; dropping it sets y back to 0.
constexpr float kDragHeight = 5.f;

TutorialPopup* RunningTutorial(GameManager* gm) {
    return gm && gm->is_tutorial ? gm->com_TutorialPopup : nullptr;
}
// Gives None when no tutorial runs, so callers can compare phases without a null check.
StatusTutorialPhase Phase(GameManager* gm) {
    TutorialPopup* t = RunningTutorial(gm);
    return t ? t->e_StatusTutorialPhase : StatusTutorialPhase::None;
}

// A touch that starts on a control of the interface belongs to it, not to the field (the tutorial's
// see-through blockers excepted).
bool OverInterface(engine::Vector2 pos) {
    // If the camera, the root or a hit is missing, the answer is false and the touch goes to the
    // field.
    widgets::UICamera* cam = widgets::UICamera::Current();
    widgets::UIRoot* root = cam ? cam->GetComponent<widgets::UIRoot>() : nullptr;
    engine::Object* under = root ? root->Raycast(pos) : nullptr;
    return under && under->tag != "FieldPassThrough";
}
}  // namespace

// Takes only x and z from the screen point and starts at the camera's height, pointing straight
// down. This fits a camera that looks down on the field; without a camera the ray starts at (0,
// 10, 0).
engine::Ray GameRayManager::ScreenRay(engine::Vector2 screen) const {
    engine::Vector3 w = WorldPointAt(screen);
    const float top = cam_object ? cam_object->transform()->position().y : 10.f;
    return engine::Ray{{w.x, top, w.z}, {0, -1, 0}};
}

engine::Vector3 GameRayManager::WorldPointAt(engine::Vector2 screen) const {
    if (!cam_object) return {};
    return cam_object->ScreenToWorldPoint({screen.x, screen.y, 0});
}

PlayerObject* GameRayManager::HeroAt(engine::Vector2 screen) const {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ScreenRay(screen), hit, 1e9f, kHeroMask, true) || !hit.collider)
        return nullptr;
    // The collider may sit on a child of the hero, so the hero is searched for up the parent
    // chain.
    return hit.collider->GetComponentInParent<PlayerObject>();
}

bool GameRayManager::Touchable() const {
    auto* sm = SceneManager::Instance();
    return sm && sm->statusScene() == StatusScene::Game && cam_object;
}

void GameRayManager::Step() {
    if (!Touchable()) return;
    GameManager* gm = GameManager::Instance();
    GameUIManager* ui = GameUIManager::Instance();
    // A missing GameUIManager counts as no open panel, so the home gestures still work then.
    const bool home = gm && gm->e_StatusPhase == StatusPhase::Home && !(ui && ui->IsInPanel());
    if (home)
        StepHome();
    else
        StepElsewhere();
}

void GameRayManager::Select(PlayerObject* hero) {
    first_clicked_CharacterObjectBase.Reset(hero);
    // SetClickStatus(true) switches the touch area off, so the call that switches it on again must
    // come second.
    hero->SetClickStatus(true);
    hero->SetClickCollider(true);  // a second tap on it must still land
}

// Also returns the hero to its normal layer and re-enables its touch area, both through
// SetClickStatus(false). With nothing selected it only resets an empty reference.
void GameRayManager::Unselect() {
    if (PlayerObject* s = first_clicked()) s->SetClickStatus(false);
    first_clicked_CharacterObjectBase.Reset();
}

void GameRayManager::StepHome() {
    GameManager* gm = GameManager::Instance();
    const engine::Vector2 pos = engine::Input::mousePosition();
    const float now = engine::Time::realtimeSinceStartup();

    if (engine::Input::GetMouseButtonDown(0) && !OverInterface(pos)) {
        PlayerObject* hero = HeroAt(pos);
        if (hero) {
            if (PlayerObject* sel = first_clicked()) {
                is_clicked = false;
                if (hero != sel) {
                    sel->SetClickStatus(false);
                    Select(hero);
                } else {
                    // Outside the DoubleClick phase the tutorial must not see a double tap.
                    // Setting the time to -0.35 makes the limit below 0, which the running clock
                    // is never under, so the second tap just deselects.
                    if (RunningTutorial(gm) && Phase(gm) != StatusTutorialPhase::DoubleClick)
                        last_click_time = -kDoubleClickSeconds;
                    // With the last touch at 10.0 s, a second one at 10.3 s is under the 10.35 s
                    // limit and merges; one at 10.4 s only drops the selection.
                    if (now < last_click_time + kDoubleClickSeconds)
                        DoubleClick();
                    else
                        Unselect();
                }
            } else {
                // Set only when nothing was selected before, so only such a touch can grow into a
                // drag. A touch made while a hero is selected clears the flag instead.
                is_clicked = true;
                Select(hero);
                if (TutorialPopup* t = RunningTutorial(gm)) {
                    if (t->e_StatusTutorialPhase == StatusTutorialPhase::Drag) t->DragStartObject(hero);
                    if (t->e_StatusTutorialPhase != StatusTutorialPhase::DoubleClick)
                        last_click_time = -kDoubleClickSeconds;
                }
                // A double tap is two taps on the same hero: a touch on another starts a new gesture.
                if (now < last_click_time + kDoubleClickSeconds && last_clicked_hero_.get() == hero)
                    DoubleClick();
            }
            // Stored after the comparisons above, which need the time and hero of the previous
            // touch.
            last_click_time = now;
            last_clicked_hero_.Reset(hero);
        } else {
            // A touch on empty ground drops the selection and also forgets the last hero, so it
            // breaks up a double tap.
            is_clicked = false;
            Unselect();
            last_clicked_hero_.Reset();
        }
        v2_down_position = pos;
    }

    if (is_clicked) {
        const bool up = engine::Input::GetMouseButtonUp(0);
        if (!up && engine::Input::GetMouseButton(0)) {
            // The distance must exceed 10 pixels: from (100, 100) to (106, 108) is exactly 10 and
            // still a tap. Once is_drag is set, moving back towards the start does not end the
            // drag.
            const bool far = (pos - v2_down_position).magnitude() > kDragPixels;
            // The selection is checked as well because DoubleClick can drop it while is_clicked
            // stays true.
            if ((far || is_drag) && Phase(gm) != StatusTutorialPhase::DoubleClick && first_clicked()) {
                PlayerObject* sel = first_clicked();
                // Runs once, at the start of a drag. The touch area goes off so that HeroAt finds
                // the hero underneath on release, and the position is saved before the first move
                // because OnDragToLocker may need to restore it.
                if (dragged_CharacterObject() != sel) {
                    if (cam_combine_object) cam_combine_object->SetActive(true);
                    dragged_CharacterObjectBase.Reset(sel);
                    sel->SetDragStatus(true);
                    sel->SetClickCollider(false);
                    v3_drag_start_position = sel->transform()->position();
                }
                is_drag = true;
                engine::Vector3 w = WorldPointAt(pos);
                sel->transform()->SetPosition({w.x, kDragHeight, w.z});
            }
        } else if (up) {
            Release(pos);
        }
    }

    // Reached in the same frame as a finished drag, since Release clears is_clicked. The hero
    // keeps the x and z where it was dropped, and only its height, touch area and layer are
    // restored.
    if (!is_clicked && dragged_CharacterObject()) {
        PlayerObject* d = dragged_CharacterObject();
        engine::Vector3 p = d->transform()->position();
        d->transform()->SetPosition({p.x, 0, p.z});
        d->SetClickCollider(true);
        d->SetDragStatus(false);
        dragged_CharacterObjectBase.Reset();
    }
}

// Ends a touch. Without a drag it normally changes nothing: the hero stays selected and waits for
// a second tap.
void GameRayManager::Release(engine::Vector2 pos) {
    GameManager* gm = GameManager::Instance();
    if (is_drag) {
        bool handled = false;
        if (is_over_locker && is_over_locker(pos) && dragged_CharacterObject()) {
            if (auto* ui = GameUIManager::Instance())
                ui->OnDragOutLocker();
            else
                OnDragToLocker();
            // Read again because the locker call may have cleared the reference. If the hero is
            // still on the field, handled stays false and the release is treated as an ordinary
            // drop.
            PlayerObject* d = dragged_CharacterObject();
            if (!d || !gm || !gm->IsOnField(d)) {  // stored: it has left the field
                dragged_CharacterObjectBase.Reset();
                first_clicked_CharacterObjectBase.Reset();
                handled = true;
            }
        }
        if (!handled) {
            PlayerObject* target = HeroAt(pos);
            PlayerObject* sel = first_clicked();
            if (target && target != dragged_CharacterObject() && sel && gm) {
                // Filled in by ReturnIsUpgradable; a pair for which it comes back true is not
                // merged by dragging.
                bool anySpecial = false;
                if (gm->ReturnIsUpgradable(sel, target, anySpecial) && !anySpecial) {
                    // Both heroes walk towards each other, but only the one given true calls
                    // UpgradePlayer on arrival, so the pair is merged once.
                    sel->SetUpgradeTarget(target, true);
                    target->SetUpgradeTarget(sel, false);
                }
                Unselect();
            } else if (!target) {
                // A drop on empty ground does not complete either drag lesson, so the tutorial is
                // told to return to the matching step.
                if (TutorialPopup* t = RunningTutorial(gm)) {
                    if (t->e_StatusTutorialPhase == StatusTutorialPhase::Drag)
                        t->ReturnDragObject();
                    else if (t->e_StatusTutorialPhase == StatusTutorialPhase::DragToLocker)
                        t->ReturnDragToLockerObject();
                }
                Unselect();
            } else {
                Unselect();
            }
            if (PlayerObject* d = dragged_CharacterObject()) {
                engine::Vector3 p = d->transform()->position();
                d->transform()->SetPosition({p.x, 0, p.z});
                d->SetClickCollider(true);
            }
        }
        // Clearing this flag is what lets StepHome finish the drop right after this call.
        is_clicked = false;
        is_drag = false;
    } else if (Phase(gm) == StatusTutorialPhase::Drag) {
        Unselect();
        if (TutorialPopup* t = RunningTutorial(gm)) t->ReturnDragObject();
    }
}

void GameRayManager::StepElsewhere() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    const engine::Vector2 pos = engine::Input::mousePosition();
    // A touch on a control (a HUD button, a popup) is the control's, never also a hero's or a chest's.
    if (OverInterface(pos)) return;
    const engine::Ray ray = ScreenRay(pos);
    // Heroes come first: if this query hits anything, the object layer is not asked at all.
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray, 1e9f, kHeroMask, true, 5);
    if (!hits.empty()) {
        // The targets are collected before any message goes out and checked again one by one,
        // because an OnClick handler may remove an object later in the list.
        std::vector<engine::Ref<engine::Object>> objs;
        for (auto& h : hits)
            if (h.collider) objs.emplace_back(h.collider->gameObject());
        for (auto& o : objs)
            if (o) o->SendMessage("OnClick");
        return;
    }
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray, hit, 1e9f, kObjectMask, true) && hit.collider)
        hit.collider->gameObject()->SendMessage("OnClick");
}

// AutoUpgradePlayer_2 gets the selected hero before Unselect clears the reference to it.
void GameRayManager::DoubleClick() {
    PlayerObject* sel = first_clicked();
    if (!sel) return;
    if (GameManager* gm = GameManager::Instance()) gm->AutoUpgradePlayer_2(sel);
    Unselect();
}

void GameRayManager::OnDragToLocker() {
    PlayerObject* hero = dragged_CharacterObject();
    if (!hero) return;
    GameManager* gm = GameManager::Instance();
    // When the hero cannot be stored it returns to where the drag began, and Release then finds it
    // still on the field.
    if (!gm || !gm->DragCharacter(hero)) {
        hero->SetDragStatus(false);
        hero->transform()->SetPosition(v3_drag_start_position);
    }
    // Only this tutorial step clears the references here; in other cases that is left to the
    // caller.
    if (Phase(gm) == StatusTutorialPhase::DragToLocker) {
        dragged_CharacterObjectBase.Reset();
        Unselect();
        if (TutorialPopup* t = RunningTutorial(gm)) t->EndDragToLockerObject();
    }
}

// Abandons a gesture halfway without merging or storing. The flags go first, then the selection,
// the drag layer and the combine camera object.
void GameRayManager::ResetClickStatus() {
    is_drag = false;
    is_clicked = false;
    Unselect();
    if (PlayerObject* d = dragged_CharacterObject()) d->SetDragStatus(false);
    dragged_CharacterObjectBase.Reset();
    if (cam_combine_object) cam_combine_object->SetActive(false);
}

}  // namespace Tavrin
