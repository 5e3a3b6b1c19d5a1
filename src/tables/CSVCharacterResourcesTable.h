/*
 * Defines one look record and the table that owns the records and three search caches. Callers
 * take a whole record through the cached methods, which are non-const because they fill a map, or
 * a single field through the const getters. Loading replaces the records and empties the caches,
 * so record pointers obtained earlier are invalid afterwards.
 */
#pragma once
// The look of every unit, heroes, monsters and bosses alike.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/data/DataTableBase.h"
#include "framework/data/StatusCSVDataKey.h"
#include "tables/TableEnums.h"
#include "tables/TableHolder.h"

namespace Tavrin {

class CharacterResourceInfo : public ZuvFramework::DataTableBase {
public:
    CharacterResourceInfo() = default;
    explicit CharacterResourceInfo(const ZuvFramework::DataTableBase& row);

    int32_t data_count = 0;
    // The key that ReturnCharacterResourceInfoByCharID compares with its char_id.
    int32_t id = 0;
    int32_t res_id = 0;
    std::string res_name;
    // 0: melee (damage kind of bullet row 0); n > 0: fires bullet row n - 1.
    int32_t bullet_id = 0;
    StatusJob e_StatusJob = StatusJob::None;
    StatusRace e_StatusRace = StatusRace::None;
    float scale_factor = 0;
    float ui_scale_factor = 0;
    float position_y = 0;
    float ui_position_y = 0;
};

class CSVCharacterResourcesTable : public TableHolder<CSVCharacterResourcesTable> {
public:
    static constexpr ZuvFramework::StatusCSVDataKey kKey =
        ZuvFramework::StatusCSVDataKey::CSVCharacterResourceTable;

    void LoadTableData();
    // Searches made before a load store null, and the load clears them, so they do not hide rows
    // that arrive later.
    void LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows);

    const std::vector<CharacterResourceInfo>& List_CharacterResourceInfo() const {
        return list_CharacterResourceInfo;
    }
    int32_t ReturnLength() const { return static_cast<int32_t>(list_CharacterResourceInfo.size()); }

    // Cached: the first search result for a key (null included) is kept and never searched again.
    const CharacterResourceInfo* ReturnCharacterResourceInfoByCharID(int32_t char_id);
    // Unlike the field look-ups, a miss returns null without a log entry, so the caller has to
    // test the pointer.
    const CharacterResourceInfo* ReturnCharacterResourceInfoByResID(int32_t res_id);
    const CharacterResourceInfo* ReturnCharacterResourceInfoByResName(const std::string& res_name);

    // Field look-ups; an id no row has is a data error: logged, and the empty text or 0.
    std::string ReturnResNameByResID(int32_t res_id) const;
    std::string ReturnResNameByID(int32_t id) const;
    int32_t ReturnResIDByID(int32_t id) const;
    int32_t ReturnIDByResID(int32_t res_id) const;
    int32_t ReturnBulletIDByResID(int32_t res_id) const;
    float ReturnScaleFactorByResID(int32_t res_id) const;
    float ReturnPositionYByResID(int32_t res_id) const;
    // An unknown id gives StatusJob::None, which is also the default of the field.
    StatusJob ReturnStatusJobByID(int32_t id) const;

    // Shows just the keys asked for since the last load, with null for the misses; it is not an
    // index of all rows.
    const std::unordered_map<int32_t, const CharacterResourceInfo*>& Dic_CharacterResourceInfoByCharID()
        const {
        return dic_CharacterResourceInfoByCharID;
    }
    const std::unordered_map<int32_t, const CharacterResourceInfo*>& Dic_CharacterResourceInfoByResID()
        const {
        return dic_CharacterResourceInfoByResID;
    }
    const std::unordered_map<std::string, const CharacterResourceInfo*>& Dic_CharacterResourceInfoByResName()
        const {
        return dic_CharacterResourceInfoByResName;
    }

private:
    const CharacterResourceInfo* FindByID(int32_t id, const char* what) const;
    const CharacterResourceInfo* FindByResID(int32_t res_id, const char* what) const;

    // Owns the records; the maps below point into it, so it must not be changed without clearing
    // them.
    std::vector<CharacterResourceInfo> list_CharacterResourceInfo;
    std::unordered_map<int32_t, const CharacterResourceInfo*> dic_CharacterResourceInfoByCharID;
    std::unordered_map<int32_t, const CharacterResourceInfo*> dic_CharacterResourceInfoByResID;
    std::unordered_map<std::string, const CharacterResourceInfo*> dic_CharacterResourceInfoByResName;
};

}  // namespace Tavrin
