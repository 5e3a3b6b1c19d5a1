#pragma once
// A price: its currency and amount.
#include <cstdint>

#include "tables/TableEnums.h"

namespace Tavrin {

struct PurchaseInfo {
    StatusPriceType e_StatusPriceType = StatusPriceType::Gold;
    int32_t price = 0;

    PurchaseInfo() = default;
    PurchaseInfo(StatusPriceType type, int32_t p) : e_StatusPriceType(type), price(p) {}
    bool operator==(const PurchaseInfo&) const = default;
};

}  // namespace Tavrin
