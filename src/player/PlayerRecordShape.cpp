/*
 * Gathers row counts, per-row facts and damage flags from the table holders into one plain struct,
 * which PlayerInfoFromText takes when it reads a stored record. Each holder is tested for null
 * before use, so a missing one leaves its count at 0 and its lists empty. The result is a snapshot
 * and does not follow later changes to the tables.
 */
#include "player/PlayerRecordShape.h"

#include <unordered_set>

#include "engine/Log.h"
#include "framework/data/TableHealth.h"
#include "tables/CSVArtifactTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/CSVCharacterTable.h"
#include "tables/CSVQuestTable.h"
#include "tables/CSVSpecialCharacterTable.h"

namespace Tavrin {

using ZuvFramework::StatusCSVDataKey;
namespace Health = ZuvFramework::TableHealth;

PlayerRecordShape PlayerRecordShape::FromTables() {
    PlayerRecordShape s;
    s.character_whole = Health::IsWhole(StatusCSVDataKey::CSVCharacterTable, "CSVCharacterTable");
    s.special_whole = Health::IsWhole(StatusCSVDataKey::CSVSpecialCharacterTable, "CSVSpecialCharacterTable");
    s.artifact_whole = Health::IsWhole(StatusCSVDataKey::CSVArtifactTable, "CSVArtifactTable");
    s.quest_whole = Health::IsWhole(StatusCSVDataKey::CSVQuestTable, "CSVQuestTable");
    s.looks_whole =
        Health::IsWhole(StatusCSVDataKey::CSVCharacterResourceTable, "CSVCharacterResourcesTable");
    // The file name labels the entry when there is one, otherwise the table name does.
    for (const Health::Damage& d : Health::Damaged())
        s.damaged.push_back((d.file.empty() ? d.table : d.file) + ": " + d.what);

    auto* ct = CSVCharacterTable::Instance();
    auto* st = CSVSpecialCharacterTable::Instance();
    if (ct) s.character_count = ct->ReturnLength();
    if (st) s.special_count = st->ReturnLength();
    // Which kinds the field can place: a kind whose look (or evolved form's look) is missing would be
    // dropped from the field, so it is kept aside instead while the tables are damaged.
    if (auto* rt = CSVCharacterResourcesTable::Instance()) {
        // Without the resource holder both placeable lists stay empty, which HeroPlaceable reads
        // as no restriction.
        std::unordered_set<int32_t> looks;
        for (const CharacterResourceInfo& r : rt->List_CharacterResourceInfo()) looks.insert(r.id);
        if (ct) {
            const auto& all = ct->List_all_of_normal_CharacterTable();
            const auto& normal = ct->List_normal_CharacterTable();
            const auto& upgraded = ct->List_upgraded_CharacterTable();
            for (size_t i = 0; i < all.size(); ++i) {
                bool ok = looks.count(all[i]->char_id) != 0;
                if (all[i]->e_StatusPlayerCharacterType == StatusPlayerCharacterType::Upgradable) {
                    // The evolved form is found by position: with 10 normal rows, row 12 pairs
                    // with upgraded row 2. For i below 10 the unsigned subtraction wraps to a huge
                    // number, and the i >= normal.size() test keeps it from being used as an
                    // index.
                    const size_t u = i - normal.size();
                    ok = ok && i >= normal.size() && u < upgraded.size() &&
                         looks.count(upgraded[u]->char_id) != 0;
                }
                // Pushed for every row, placeable or not, since HeroPlaceable looks entries up by
                // position.
                s.normal_placeable.push_back(ok);
            }
        }
        if (st)
            for (const SpecialCharacterTable& row : st->List_SpecialCharacterTable())
                s.special_placeable.push_back(looks.count(row.char_id) != 0);
    }
    if (auto* t = CSVArtifactTable::Instance()) {
        s.artifact_count = t->ReturnLength();
        for (const ArtifactInfo& row : t->List_ArtifactInfo())
            s.artifact_item_type.push_back(static_cast<int32_t>(row.e_StatusItemType));
    }
    if (auto* t = CSVQuestTable::Instance()) {
        s.quest_count = t->ReturnLength();
        s.mission_count = t->ReturnMissionLength();
        for (const QuestInfo& row : t->List_QuestInfo()) {
            s.quest_reward_steps.push_back(static_cast<int32_t>(row.list_reward_amount.size()));
            // Calling back() on an empty list is undefined, so a quest without step counts records
            // 0, the same value QuestLastStepCount gives for an unknown row.
            s.quest_last_step_count.push_back(row.list_step_count.empty() ? 0 : row.list_step_count.back());
        }
    }
    return s;
}

}  // namespace Tavrin
