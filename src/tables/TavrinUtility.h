#pragma once
// Small game-wide helpers.
#include <cstdint>

#include "framework/core/Singleton.h"

namespace Tavrin {

class TavrinUtility : public ZuvFramework::SingletoneNoneMonoClass<TavrinUtility> {
public:
    // Number of special heroes, or of normal hero kinds (0, logged, when the table is missing).
    int32_t ReturnLengthByPlayerCharacterType(bool is_special) const;
};

}  // namespace Tavrin
