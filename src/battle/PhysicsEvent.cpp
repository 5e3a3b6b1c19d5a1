/*
 * Turns trigger contacts between units into attacks. Each engine callback resolves the collider to
 * its unit, then Begin, Stay or End handles it. Begin and Stay drop contacts that do not matter
 * now or are on the wrong side, let a rush claim the contact, and otherwise note the unit as
 * inbound and attack if it is the target. End takes it off the inbound list, which IsInbound
 * reads.
 */
#include "battle/PhysicsEvent.h"

#include <algorithm>

#include "battle/CharacterObjectBase.h"
#include "engine/Log.h"
#include "engine/Physics.h"

namespace Tavrin {

// Gives null for a collider without a receiver; Begin, Stay and End all ignore a null unit.
CharacterObjectBase* PhysicsEventReceiver::UnitOf(engine::Collider* c) {
    if (!c) return nullptr;
    auto* r = c->gameObject()->GetComponent<PhysicsEventReceiver>();
    return r ? r->my_CharacterObjectBase : nullptr;
}

bool PhysicsEventBehaviour::IsInbound(const CharacterObjectBase* unit) const {
    return unit && std::find(list_inbound_CharacterObjectBase.begin(), list_inbound_CharacterObjectBase.end(),
                             unit) != list_inbound_CharacterObjectBase.end();
}

// Begin and Stay must ask this first: a false answer also means the owner and its target exist,
// and the code after it uses both without checking.
bool PhysicsEventBehaviour::Ignored() const {
    CharacterObjectBase* u = my_CharacterObjectBase;
    return !u || !u->Target() || u->e_StatusBattle == StatusBattle::Dead ||
           u->e_StatusBattle == StatusBattle::PreBattle;
}

namespace {
bool IsHero(const CharacterObjectBase* c) {
    return c->e_StatusCharacterType == StatusCharacterType::Player;
}
}  // namespace

// The side is seen from the owner: a healing hero looks for heroes, any other hero for the
// opposing side, and a monster that does not heal for heroes.
bool PhysicsEventBehaviour::SideMatches(const CharacterObjectBase* other, bool strict) const {
    const CharacterObjectBase* u = my_CharacterObjectBase;
    const bool heals = u->e_StatusAttackType == StatusAttackType::Heal;
    if (!IsHero(u)) {
        if (heals && !strict) return !IsHero(other);
        return IsHero(other);
    }
    return heals ? IsHero(other) : !IsHero(other);
}

// Enter and stay both report the same contact, so the check keeps a unit from being listed again
// at every stay.
void PhysicsEventBehaviour::AddInbound(CharacterObjectBase* other) {
    if (!IsInbound(other)) list_inbound_CharacterObjectBase.push_back(other);
}

// A rushing unit strikes each hero it runs into once per rush; range and attacks do not apply.
bool PhysicsEventBehaviour::Rush(CharacterObjectBase* other, bool trace) {
    CharacterObjectBase* u = my_CharacterObjectBase;
    if (IsHero(u) || u->e_StatusAttackType != StatusAttackType::Rush) return false;
    auto& hit = list_rush_attacked_CharacterObjectBase;
    if (std::find(hit.begin(), hit.end(), other) == hit.end()) {
        // Listed before the damage is dealt, so later contacts with this hero find it here and do
        // not strike again.
        hit.push_back(other);
        if (trace) engine::Log::Debug("rush3");
        other->SetHealth(DamageInfo(u, StatusAttackType::Rush, StatusDamageType::Physical, u->Damage(),
                                    u->IsCritical(), u->CriticalDamageRate()));
    }
    // True even when the hero was struck before: the contact belongs to the rush, and the caller
    // must not go on to a normal attack.
    return true;
}

void PhysicsEventBehaviour::Begin(CharacterObjectBase* other) {
    if (Ignored() || !other) return;
    CharacterObjectBase* u = my_CharacterObjectBase;
    if (!SideMatches(other, false)) return;
    if (Rush(other, false)) return;
    AddInbound(other);
    CharacterObjectBase* target = u->Target();
    // While the target lives, contact with another unit is noted as inbound but starts no attack.
    // Once the target is dead, the unit that has just arrived takes its place.
    if (!target->IsDead()) {
        if (other != target) return;
    } else {
        u->target_CharacterObjectBase = other;
    }
    u->Attack();
    u->SetNavMesh(false, true);
}

void PhysicsEventBehaviour::Stay(CharacterObjectBase* other) {
    if (Ignored() || !other) return;
    CharacterObjectBase* u = my_CharacterObjectBase;
    if (!SideMatches(other, true)) return;
    if (Rush(other, true)) return;
    AddInbound(other);
    // Covers a target chosen while it was already touching, for which no new enter comes. Unlike
    // Begin, this leaves the target as it is.
    if (other == u->Target()) {
        u->Attack();
        u->SetNavMesh(false, true);
    }
}

// Does not use Ignored, because a unit that leaves must come off the list even while the owner has
// no target; otherwise it would still count as inbound.
void PhysicsEventBehaviour::End(CharacterObjectBase* other) {
    CharacterObjectBase* u = my_CharacterObjectBase;
    if (!u || !other || u->e_StatusBattle == StatusBattle::Dead ||
        u->e_StatusBattle == StatusBattle::PreBattle)
        return;
    auto& v = list_inbound_CharacterObjectBase;
    v.erase(std::remove(v.begin(), v.end(), other), v.end());
}

void PhysicsEventBehaviour::OnTriggerEnter(engine::Collider* other) {
    Begin(PhysicsEventReceiver::UnitOf(other));
}
void PhysicsEventBehaviour::OnTriggerStay(engine::Collider* other) {
    Stay(PhysicsEventReceiver::UnitOf(other));
}
void PhysicsEventBehaviour::OnTriggerExit(engine::Collider* other) {
    End(PhysicsEventReceiver::UnitOf(other));
}

}  // namespace Tavrin
