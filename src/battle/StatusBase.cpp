/*
 * Holds a unit's stats in a fixed array with one presence bit per key, and its combat statuses as
 * a list per kind. Stat writes end in SetStatusValue and reads go through ReturnStatusValue, so
 * the key range is checked in one place for each direction.
 */
#include "battle/StatusBase.h"

#include <algorithm>
#include <limits>

namespace Tavrin {

namespace {
size_t Slot(StatusType t) {
    return static_cast<size_t>(t);
}
bool InRange(StatusType t) {
    return static_cast<int>(t) >= 0 && Slot(t) < CharacterStatusInfoBase::kKeys;
}
}  // namespace

void CharacterStatusInfoBase::SetSpecificStatus(StatusType type, float value, float rate) {
    // Stores the product over the old value: 200 at rate 0.5 leaves 100.
    SetStatusValue(type, value * rate);
}

float CharacterStatusInfoBase::ReturnStatusValue(StatusType type) const {
    return InRange(type) && Has(type) ? values_[Slot(type)] : 0.f;
}

bool CharacterStatusInfoBase::Has(StatusType type) const {
    // Key 3 tests the mask 8. The range test comes first, which keeps the shift below kKeys.
    return InRange(type) && (present_ & (1u << Slot(type))) != 0;
}

float CharacterStatusInfoBase::AddStatusValue(StatusType type, float delta) {
    return SetStatusValue(type, ReturnStatusValue(type) + delta);
}

float CharacterStatusInfoBase::SetStatusValue(StatusType type, float value) {
    if (!InRange(type)) return 0;
    values_[Slot(type)] = value;
    present_ |= 1u << Slot(type);
    return value;
}

float CharacterStatusInfoBase::ReturnHealthRate() const {
    const float max = ReturnStatusValue(StatusType::MaxHealth);
    if (max <= 0) return 0;
    // Health 150 of 100 reads 1, and negative health reads 0.
    return std::clamp(ReturnStatusValue(StatusType::Health) / max, 0.f, 1.f);
}

float CharacterStatusInfoBase::ReturnManaRate() const {
    const float max = ReturnStatusValue(StatusType::MaxMana);
    if (max <= 0) return 0;
    return std::clamp(ReturnStatusValue(StatusType::Mana) / max, 0.f, 1.f);
}

void StatusBase::AddSkillStatus(CombatStatusType kind, float duration, float value) {
    dic_status[kind].emplace_back(kind, duration, value);
}

float StatusBase::ReturnSkillStatusValue(CombatStatusType kind) const {
    auto it = dic_status.find(kind);
    if (it == dic_status.end()) return 0;
    float sum = 0;
    for (const StatusInfo& s : it->second) sum += s.value;
    // Entries add up before the limit: 60 and 70 give 100.
    return std::clamp(sum, 0.f, 100.f);
}

void StatusBase::TriggerImmuneAttackStatus(bool is_physical) {
    const float forever = std::numeric_limits<float>::max();
    if (is_physical) {
        AddSkillStatus(CombatStatusType::Immune_Physical_Attack, forever, 100);
        // The key itself has to go, since IsSkillExist looks for the key and not for values under
        // it.
        dic_status.erase(CombatStatusType::Immune_Magical_Attack);
    } else {
        AddSkillStatus(CombatStatusType::Immune_Magical_Attack, forever, 100);
        dic_status.erase(CombatStatusType::Immune_Physical_Attack);
    }
}

}  // namespace Tavrin
