#pragma once
// Base attack, attack speed and health of each normal hero kind; stats grow by the base per level.
#include <cstdint>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class CharacterTableInfo : public ZuvFramework::DataTableBase {
public:
    CharacterTableInfo() = default;
    explicit CharacterTableInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    int32_t id = 0;
    float atk = 0;
    float aspd = 0;
    float health = 0;
};

// value + level * value, in 32-bit floats: level 0 is the base, level 1 twice the base.
inline float ScaleByLevel(float value, int32_t level) {
    return value + static_cast<float>(level) * value;
}

class CSVCharacterStatusTable : public TableHolder<CSVCharacterStatusTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVCharacterStatusTable;

    void LoadTableData();
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<CharacterTableInfo>& List_template_data_class() const {
        return list_CharacterTableInfo;
    }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_CharacterTableInfo.size()); }

    float ReturnStatusValue(StatusType status_type, int32_t grade, int32_t level) const;
    float ReturnAtkByLevel(int32_t idx, int32_t level) const;
    float ReturnHPByLevel(int32_t idx, int32_t level) const;
    float ReturnAspdByLevel(int32_t idx, int32_t level) const;

private:
    std::vector<CharacterTableInfo> list_CharacterTableInfo;
};

}  // namespace Tavrin
