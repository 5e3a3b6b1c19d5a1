#pragma once
// A unit's sense of reach: the body marker on its collider and the range sensor on its sphere trigger,
// which keeps the units inside that the unit may act on and starts attacks when the target is there.
#include <vector>

#include "engine/Object.h"

namespace engine {
class Collider;
}

namespace Tavrin {

class CharacterObjectBase;

class PhysicsEventReceiver : public engine::Component {
public:
    CharacterObjectBase* my_CharacterObjectBase = nullptr;  // scene
    CharacterObjectBase* My_CharacterObjectBase() const { return my_CharacterObjectBase; }
    // The unit behind a collider, or null when it carries no receiver.
    static CharacterObjectBase* UnitOf(engine::Collider* c);
};

class PhysicsEventBehaviour : public engine::Component {
public:
    CharacterObjectBase* my_CharacterObjectBase = nullptr;  // scene
    std::vector<CharacterObjectBase*> list_inbound_CharacterObjectBase;
    std::vector<CharacterObjectBase*> list_rush_attacked_CharacterObjectBase;

    CharacterObjectBase* My_CharacterObjectBase() const { return my_CharacterObjectBase; }
    bool IsInbound(const CharacterObjectBase* unit) const;
    void ResetInboundCharacter() { list_inbound_CharacterObjectBase.clear(); }
    void ResetRushCharacter() { list_rush_attacked_CharacterObjectBase.clear(); }

    // Contact handlers (public so tests can feed contacts without physics).
    void Begin(CharacterObjectBase* other);
    void Stay(CharacterObjectBase* other);
    void End(CharacterObjectBase* other);

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    bool Ignored() const;
    // Whether the other unit is of the side this unit acts on; strict = the stay rule (monsters always
    // want heroes).
    bool SideMatches(const CharacterObjectBase* other, bool strict) const;
    bool Rush(CharacterObjectBase* other, bool trace);
    void AddInbound(CharacterObjectBase* other);
};

}  // namespace Tavrin
