/*
 * Loads the look rows and finds them by id, res_id or res_name. Two paths lead to a row: the
 * methods returning a whole record go through Cached and remember the answer, hit or miss, while
 * the field getters go through FindByID or FindByResID, which scan on each call and log a miss.
 * Both paths take the first matching row, so a later row with the same key is not found by it.
 */
#include "tables/CSVCharacterResourcesTable.h"

#include "engine/Log.h"
#include "framework/data/RecordReader.h"
#include "tables/TableCells.h"

namespace Tavrin {

CharacterResourceInfo::CharacterResourceInfo(const ZuvFramework::DataTableBase& row)
    : DataTableBase(row.MyData()) {
    ZuvFramework::RecordReader r(my_data, data_count);
    // The order of these reads is the column order; the four floats at the end would take each
    // other's values unnoticed if two lines were swapped.
    id = r.ReadInt();
    res_id = r.ReadInt();
    res_name = r.ReadText();
    bullet_id = r.ReadInt();
    e_StatusJob = r.ReadEnum<StatusJob>();
    e_StatusRace = r.ReadEnum<StatusRace>();
    scale_factor = r.ReadFloat();
    ui_scale_factor = r.ReadFloat();
    position_y = r.ReadFloat();
    ui_position_y = r.ReadFloat();
}

void CSVCharacterResourcesTable::LoadTableData() {
    LoadRows(TableSource::Rows(kKey));
}

void CSVCharacterResourcesTable::LoadRows(const std::vector<ZuvFramework::DataTableBase>& rows) {
    list_CharacterResourceInfo.clear();
    // The maps hold addresses of list elements, which rebuilding the list invalidates. Stored
    // nulls must go as well, or an id added by the new rows would still be reported as absent.
    dic_CharacterResourceInfoByCharID.clear();
    dic_CharacterResourceInfoByResID.clear();
    dic_CharacterResourceInfoByResName.clear();
    TableCells::BuildRecords(rows, list_CharacterResourceInfo, "CSVCharacterResourcesTable");
}

namespace {
// Looks up key in the cache and, on the first request, scans the list with match and stores the
// result. A miss is not logged here; the caller gets null. The list must not grow or be reordered
// while the cache has entries.
template <class Map, class Key, class Match>
const CharacterResourceInfo* Cached(Map& cache, const Key& key,
                                    const std::vector<CharacterResourceInfo>& list, Match match) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const CharacterResourceInfo* found = nullptr;
    for (const auto& row : list)
        if (match(row)) {
            found = &row;
            break;
        }
    cache.emplace(key, found);
    return found;
}
}  // namespace

const CharacterResourceInfo* CSVCharacterResourcesTable::ReturnCharacterResourceInfoByCharID(
    int32_t char_id) {
    // The char_id given here is compared with the record's id field.
    return Cached(dic_CharacterResourceInfoByCharID, char_id, list_CharacterResourceInfo,
                  [&](const CharacterResourceInfo& r) { return r.id == char_id; });
}

const CharacterResourceInfo* CSVCharacterResourcesTable::ReturnCharacterResourceInfoByResID(int32_t res_id) {
    return Cached(dic_CharacterResourceInfoByResID, res_id, list_CharacterResourceInfo,
                  [&](const CharacterResourceInfo& r) { return r.res_id == res_id; });
}

const CharacterResourceInfo* CSVCharacterResourcesTable::ReturnCharacterResourceInfoByResName(
    const std::string& res_name) {
    return Cached(dic_CharacterResourceInfoByResName, res_name, list_CharacterResourceInfo,
                  [&](const CharacterResourceInfo& r) { return r.res_name == res_name; });
}

// Scans the list and leaves the caches untouched, so it can be const; what names the calling
// method in the log.
const CharacterResourceInfo* CSVCharacterResourcesTable::FindByID(int32_t id, const char* what) const {
    for (const auto& row : list_CharacterResourceInfo)
        if (row.id == id) return &row;
    engine::Log::Error("CSVCharacterResourcesTable.{}: no look has id {}", what, id);
    return nullptr;
}

const CharacterResourceInfo* CSVCharacterResourcesTable::FindByResID(int32_t res_id, const char* what) const {
    for (const auto& row : list_CharacterResourceInfo)
        if (row.res_id == res_id) return &row;
    engine::Log::Error("CSVCharacterResourcesTable.{}: no look has res_id {}", what, res_id);
    return nullptr;
}

std::string CSVCharacterResourcesTable::ReturnResNameByResID(int32_t res_id) const {
    const auto* r = FindByResID(res_id, "ReturnResNameByResID");
    return r ? r->res_name : std::string();
}

std::string CSVCharacterResourcesTable::ReturnResNameByID(int32_t id) const {
    const auto* r = FindByID(id, "ReturnResNameByID");
    return r ? r->res_name : std::string();
}

int32_t CSVCharacterResourcesTable::ReturnResIDByID(int32_t id) const {
    const auto* r = FindByID(id, "ReturnResIDByID");
    return r ? r->res_id : 0;
}

int32_t CSVCharacterResourcesTable::ReturnIDByResID(int32_t res_id) const {
    const auto* r = FindByResID(res_id, "ReturnIDByResID");
    return r ? r->id : 0;
}

// An unknown res_id gives 0, the same value a melee look has, so only the log tells the two apart.
int32_t CSVCharacterResourcesTable::ReturnBulletIDByResID(int32_t res_id) const {
    const auto* r = FindByResID(res_id, "ReturnBulletIDByResID");
    return r ? r->bullet_id : 0;
}

float CSVCharacterResourcesTable::ReturnScaleFactorByResID(int32_t res_id) const {
    const auto* r = FindByResID(res_id, "ReturnScaleFactorByResID");
    return r ? r->scale_factor : 0;
}

float CSVCharacterResourcesTable::ReturnPositionYByResID(int32_t res_id) const {
    const auto* r = FindByResID(res_id, "ReturnPositionYByResID");
    return r ? r->position_y : 0;
}

StatusJob CSVCharacterResourcesTable::ReturnStatusJobByID(int32_t id) const {
    const auto* r = FindByID(id, "ReturnStatusJobByID");
    return r ? r->e_StatusJob : StatusJob::None;
}

}  // namespace Tavrin
