#pragma once
// A monster of a floor: values from the monster table's row for the floor, gold and sometimes a mana
// stone when it falls.
#include <vector>

#include "battle/CharacterObjectBase.h"
#include "tables/CSVMonsterTable.h"

namespace Tavrin {

class MonsterObject : public CharacterObjectBase {
public:
    MonsterInfo my_MonsterInfo;

    ZuvFramework::Status_PoolingObjectType ReturnStatus_PoolingObjectType() const override {
        return ZuvFramework::Status_PoolingObjectType::MonsterObject;
    }
    // Row idx of the monster table; rates[0] scales attack, rates[2] health. False (logged) when the
    // row or the rates are missing.
    bool SetStatus(int32_t idx, const std::vector<float>& rates);
    bool Dead() override;
    float AttackSpeed() override;
};

}  // namespace Tavrin
