/*
 * Reports how many characters the special or the normal table holds, asking the table instance
 * afresh on each call.
 */
#include "tables/TavrinUtility.h"

#include "engine/Log.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVSpecialCharacterTable.h"

namespace Tavrin {

int32_t TavrinUtility::ReturnLengthByPlayerCharacterType(bool is_special) const {
    if (is_special) {
        if (auto* t = CSVSpecialCharacterTable::Instance()) return t->ReturnLength();
    } else {
        if (auto* t = CSVCharacterTable::Instance()) return t->ReturnLength();
    }
    // Reached only when the chosen table has no instance; the other table is not tried.
    engine::Log::Error("ReturnLengthByPlayerCharacterType: the character table is not in the scene");
    return 0;
}

}  // namespace Tavrin
