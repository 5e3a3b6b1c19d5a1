// The home side of a hero: selection ring, drag look, party marker, and walking to a sort place or
// to a merge partner.
#include "battle/PlayerObject.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "presentation/ObjectSpriteManager.h"
#include "roster/GameManager.h"
#include "tables/TavrinGameConstants.h"

namespace Tavrin {

namespace {
constexpr float kUpgradeSpeed = 10.f;  // world units per second
constexpr float kSortSpeed = 10000.f;  // local units per second
constexpr float kArrive = 0.00001f;

// A node already on the layer ends the descent, so this relies on children sharing their parent's
// layer.
void SetLayerDeep(engine::Object* o, int layer) {
    if (!o || o->layer == layer) return;
    o->layer = layer;
    for (engine::Transform* c : o->transform()->children()) SetLayerDeep(c->gameObject(), layer);
}

engine::Vector3 MoveTowards(engine::Vector3 from, engine::Vector3 to, float step) {
    const engine::Vector3 d = to - from;
    const float len = d.magnitude();
    // Returns the target itself when it is within one step, which prevents overshooting and a
    // division by zero. At distance 3 with step 1 the move covers a third of the way.
    if (len <= step || len <= kArrive) return to;
    return from + d * (step / len);
}
}  // namespace

bool PlayerObject::IsPicked() const {
    return spren_inbattle_marker && spren_inbattle_marker->gameObject()->activeSelf();
}

// The touch area is the opposite of the selection, so a caller that needs a selected hero to stay
// touchable must enable it afterwards. Deselecting also ends the drag look.
void PlayerObject::SetClickStatus(bool clicked) {
    is_clicked = clicked;
    if (obj_clicked) obj_clicked->SetActive(clicked);
    SetClickCollider(!clicked);
    if (!clicked) SetDragStatus(false);
}

void PlayerObject::SetClickCollider(bool active) {
    if (my_click_bound) my_click_bound->SetEnabled(active);
}

void PlayerObject::SetDragStatus(bool dragging) {
    const int layer = dragging ? TavrinGameConstants::layer_combine_drag : TavrinGameConstants::layer_player;
    SetLayerDeep(sprite_parent_object, layer);
    SetLayerDeep(obj_clicked, layer);
}

void PlayerObject::SetPickedObject(bool active, bool special) {
    if (!spren_inbattle_marker) return;
    spren_inbattle_marker->gameObject()->SetActive(active);
    if (auto* m = ObjectSpriteManager::Instance())
        spren_inbattle_marker->sprite(special ? m->Spr_maker_special() : m->Spr_maker_normal());
}

// The sort walk is cancelled because HomeStep moves nothing while both moving flags are set. The
// flag marks the hero that carries out the merge on arrival.
void PlayerObject::SetUpgradeTarget(PlayerObject* partner, bool flag) {
    upgrade_target_PlayerObject.Reset(partner);
    is_sort_moving = false;
    is_upgrade_moving = true;
    is_upgrade_target = flag;
}

// Clears the merge walk for the same reason; the target is in local space.
void PlayerObject::SetSortMoving(engine::Vector3 target) {
    v3_sort_moving_target = target;
    is_upgrade_moving = false;
    is_sort_moving = true;
}

// Places the hero at once and leaves the moving flags alone, so a walk already under way would go
// on from here.
void PlayerObject::SetSortDirectely(engine::Vector3 target) {
    transform()->SetLocalPosition(target);
}

void PlayerObject::Upgrade() {
    if (auto* an = Ani_this()) an->Play(TavrinGameConstants::anim_name_upgrade);
}

// Clears walking, merge and selection state, so nothing from earlier use of the object carries
// over.
void PlayerObject::OnCreated() {
    CharacterObjectBase::OnCreated();
    is_upgrade_moving = is_sort_moving = is_upgrade_target = false;
    upgrade_target_PlayerObject.Reset();
    walking_ = false;
    SetClickStatus(false);
    SetClickCollider(true);
}

void PlayerObject::Update() {
    GameManager* gm = GameManager::Instance();
    // In battle the base class drives the hero, and neither the idle restart nor the home walk
    // runs.
    if (gm && gm->IsBattlePhase()) {
        CharacterObjectBase::Update();
        return;
    }
    // A hero rebuilt while the field was hidden could not start its frames then.
    if (com_SpriteAnimation && !walking_ && !com_SpriteAnimation->IsFramesRunning())
        com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false, true);
    HomeStep(engine::Time::deltaTime());
}

// Advances one walk by one frame. The partner's position is read anew each time, since it is
// usually walking towards this hero as well.
void PlayerObject::HomeStep(float dt) {
    if (is_upgrade_moving && !is_sort_moving) {
        PlayerObject* partner = upgrade_target_PlayerObject.get();
        if (!partner || !partner->gameObject()->activeInHierarchy()) {
            // The partner left the field (stored, merged elsewhere): nothing to walk to.
            is_upgrade_moving = is_upgrade_target = false;
            upgrade_target_PlayerObject.Reset();
            StandIdle();
            return;
        }
        const engine::Vector3 from = transform()->position();
        const engine::Vector3 to = partner->transform()->position();
        FaceWalk(to.x - from.x);
        transform()->SetPosition(MoveTowards(from, to, kUpgradeSpeed * dt));
        if ((transform()->position() - to).magnitude() <= kArrive) {
            is_upgrade_moving = false;
            // The flag is copied and the walk state cleared before UpgradePlayer runs, so the
            // merge sees a hero that has finished walking and cannot start twice. The partner
            // stays reachable through the local pointer.
            const bool merge = is_upgrade_target;
            is_upgrade_target = false;
            upgrade_target_PlayerObject.Reset();
            StandIdle();
            if (merge)
                if (GameManager* gm = GameManager::Instance()) gm->UpgradePlayer(this, partner);
        }
        return;
    }
    if (is_sort_moving && !is_upgrade_moving) {
        const engine::Vector3 from = transform()->localPosition();
        FaceWalk(v3_sort_moving_target.x - from.x);
        transform()->SetLocalPosition(MoveTowards(from, v3_sort_moving_target, kSortSpeed * dt));
        // MoveTowards returns the exact target on the last step, so this tiny tolerance is enough
        // to detect arrival.
        if ((transform()->localPosition() - v3_sort_moving_target).magnitude() <= kArrive) {
            is_sort_moving = false;
            StandIdle();
        }
    }
}

// Walking shows the side walk (mirrored when going right); arriving shows the front idle again.
void PlayerObject::FaceWalk(float dx) {
    if (!com_SpriteAnimation) return;
    const bool right = dx > 0;
    // Play is called only when walking starts or the side changes; calling it each frame would
    // keep restarting the animation. A dx of 0 counts as left.
    if (!walking_ || right != is_flip) {
        walking_ = true;
        is_flip = right;
        com_SpriteAnimation->Play(StatusDirection::Side, StatusBehaviour::Walk, true, false, is_flip, true);
    }
}

void PlayerObject::StandIdle() {
    // Without a walk to end there is nothing to switch, so a running idle is not restarted.
    if (!walking_) return;
    walking_ = false;
    is_flip = false;
    if (com_SpriteAnimation)
        com_SpriteAnimation->Play(StatusDirection::Front, StatusBehaviour::Idle, true, false, false, true);
}

}  // namespace Tavrin
