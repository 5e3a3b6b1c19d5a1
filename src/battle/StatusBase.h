#pragma once
// A unit's numbers: the stat store (health, attack, interval, critical) and the combat statuses that
// boss behaviour lays on a unit (immunities, "only" rules, bonuses, the low-hit floor).
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "framework/core/EnumReflection.h"
#include "framework/pool/PooledObjectBase.h"
#include "tables/TableEnums.h"

namespace Tavrin {

// The kind of a combat status. Named apart from the stat key StatusType, which the tables already use.
TAVRIN_ENUM(CombatStatusType, Immune_Physical_Attack = 0, Immune_Magical_Attack = 1, Only_Physical_Attack = 2,
            Only_Magical_Attack = 3, More_Physical_Attack = 4, More_Magical_Attack = 5,
            Immune_Melee_Attack = 6, Immune_Range_Attack = 7, Only_Melee_Attack = 8, Only_Range_Attack = 9,
            More_Melee_Attack = 10, More_Range_Attack = 11, Ignore_Below_Attack_Value = 12,
            Ignore_Below_Attack_Rate = 13)

struct StatusInfo {
    CombatStatusType e_StatusType = CombatStatusType::Immune_Physical_Attack;
    float duration = 0;  // seconds; kept, never counted down
    float value = 0;     // percent or amount
    StatusInfo(CombatStatusType t, float d, float v) : e_StatusType(t), duration(d), value(v) {}
};

// The values under each stat key. A key that was never stored reads 0. Kept in a fixed array: the
// keys are few and the hit formula reads them every hit.
class CharacterStatusInfoBase {
public:
    virtual ~CharacterStatusInfoBase() = default;
    static constexpr size_t kKeys = 8;

    virtual void SetStatus() {}
    virtual void SetSpecificStatus(StatusType type, float value, float rate);
    virtual float ReturnStatusValue(StatusType type) const;
    virtual float AddStatusValue(StatusType type, float delta);
    virtual float SetStatusValue(StatusType type, float value);
    virtual float GetStatusRate(StatusType type, float rate) const { return ReturnStatusValue(type) * rate; }
    virtual float ReturnHealthByMaxHealthRate(float rate) const {
        return ReturnStatusValue(StatusType::MaxHealth) * rate;
    }
    virtual float ReturnHealthRate() const;
    virtual float ReturnMaxManaRate(float rate) const {
        return ReturnStatusValue(StatusType::MaxMana) * rate;
    }
    virtual float ReturnManaRate() const;
    bool Has(StatusType type) const;

private:
    std::array<float, kKeys> values_{};
    uint32_t present_ = 0;
};

class CharacterStatusBase {
public:
    virtual ~CharacterStatusBase() = default;
    CharacterStatusInfoBase& My_CharacterStatusInfo() { return my_CharacterStatusInfo; }
    const CharacterStatusInfoBase& My_CharacterStatusInfo() const { return my_CharacterStatusInfo; }

    virtual void SetStatus() { my_CharacterStatusInfo.SetStatus(); }
    virtual void SetSpecificStatus(StatusType t, float v, float rate) {
        my_CharacterStatusInfo.SetSpecificStatus(t, v, rate);
    }
    virtual float ReturnStatusValue(StatusType t) const {
        return my_CharacterStatusInfo.ReturnStatusValue(t);
    }
    virtual float AddStatusValue(StatusType t, float d) {
        return my_CharacterStatusInfo.AddStatusValue(t, d);
    }
    virtual float SetStatusValue(StatusType t, float v) {
        return my_CharacterStatusInfo.SetStatusValue(t, v);
    }
    virtual float GetStatusRate(StatusType t, float r) const {
        return my_CharacterStatusInfo.GetStatusRate(t, r);
    }
    virtual float ReturnHealthByMaxHealthRate(float r) const {
        return my_CharacterStatusInfo.ReturnHealthByMaxHealthRate(r);
    }
    virtual float ReturnHealthRate() const { return my_CharacterStatusInfo.ReturnHealthRate(); }
    virtual float ReturnMaxManaRate(float r) const { return my_CharacterStatusInfo.ReturnMaxManaRate(r); }
    virtual float ReturnManaRate() const { return my_CharacterStatusInfo.ReturnManaRate(); }

private:
    CharacterStatusInfoBase my_CharacterStatusInfo;
};

class StatusBase : public ZuvFramework::PooledObjectBase {
public:
    std::map<CombatStatusType, std::vector<StatusInfo>> dic_status;

    void AddSkillStatus(CombatStatusType kind, float duration, float value);
    bool IsSkillExist(CombatStatusType kind) const { return dic_status.count(kind) != 0; }
    // The sum of the kind's values, kept within 0..100; 0 when absent.
    float ReturnSkillStatusValue(CombatStatusType kind) const;
    // Physical and magical immunity alternate: laying one lifts the other.
    void TriggerImmuneAttackStatus(bool is_physical);
};

}  // namespace Tavrin
