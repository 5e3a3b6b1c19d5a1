/*
 * Creates the table holders under the data manager's object and links the table code to the live
 * player record. That link is a set of callbacks which look up PlayerStatusManager on each call,
 * so the tables can be built before that manager exists; until then they read 0. The shared value
 * data is reset and handed to the data manager before the first holder is added.
 */
#include "scene/Tables.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "framework/data/CSVDataManager.h"
#include "player/PlayerStatusManager.h"
#include "tables/AllTables.h"

namespace Tavrin::scene {

namespace {
// An index outside the list reads as 0: with three entries, index 2 gives the last one, while 3
// and -1 give 0. A record with a short list therefore counts as level 0 or amount 0.
int32_t Entry(const std::vector<int32_t>& list, int32_t idx) {
    return idx >= 0 && static_cast<size_t>(idx) < list.size() ? list[static_cast<size_t>(idx)] : 0;
}

// The player-record values the tables read (evolved hero kinds, artifact levels and amounts).
void ConnectPlayerRecord() {
    TableContext::SetUpgradedLevelSource([](int32_t idx) {
        auto* m = PlayerStatusManager::Instance();
        return m ? Entry(m->Com_PlayerInfo().list_player_upgraded_level_info, idx) : 0;
    });
    // The type number is used directly as the list index, here and for the amounts, so both lists
    // must keep the order of the artifact types.
    TableContext::SetArtifactLevelSource([](int32_t type) {
        auto* m = PlayerStatusManager::Instance();
        return m ? Entry(m->Com_PlayerInfo().list_artifact_level, type) : 0;
    });
    TableContext::SetArtifactAmountSource([](int32_t type) {
        auto* m = PlayerStatusManager::Instance();
        return m ? Entry(m->Com_PlayerInfo().list_artifact_amount, type) : 0;
    });
}

template <class Holder>
void AddHolder(engine::Object* parent, const char* name) {
    engine::Object* obj = engine::Object::Create(name, parent->transform());
    obj->AddComponent<Holder>();
}
}  // namespace

void BuildTableHolders(engine::Object* csvDataManagerObject) {
    // Checked before anything is connected or reset, so a call with null changes nothing.
    if (!csvDataManagerObject) {
        engine::Log::Error("BuildTableHolders: no data manager object to put the tables under");
        return;
    }
    ConnectPlayerRecord();
    // Comes before the manager receives its pointer, so that values from an earlier build are not
    // carried over.
    ResetGameValueData();
    // The manager gets a pointer to the shared data, not a copy. Without that component the
    // holders are still added.
    if (auto* manager = csvDataManagerObject->GetComponent<ZuvFramework::CSVDataManager>())
        manager->m_ValueData = &GameValueData();
    // The children are created in the order of these lines, and a new table needs a line here to
    // get its holder.
    AddHolder<CSVCharacterTable>(csvDataManagerObject, "CSVCharacterTable");
    AddHolder<CSVCharacterResourcesTable>(csvDataManagerObject, "CSVCharacterResourcesTable");
    AddHolder<CSVSpecialCharacterTable>(csvDataManagerObject, "CSVSpecialCharacterTable");
    AddHolder<CSVCharacterNameTable>(csvDataManagerObject, "CSVCharacterNameTable");
    AddHolder<CSVCharacterStatusTable>(csvDataManagerObject, "CSVCharacterStatusTable");
    AddHolder<CSVDungeonTable>(csvDataManagerObject, "CSVDungeonTable");
    AddHolder<CSVMonsterTable>(csvDataManagerObject, "CSVMonsterTable");
    AddHolder<CSVBulletTable>(csvDataManagerObject, "CSVBulletTable");
    AddHolder<CSVBossDungeonTable>(csvDataManagerObject, "CSVBossDungeonTable");
    AddHolder<CSVShopTable>(csvDataManagerObject, "CSVShopTable");
    AddHolder<CSVArtifactTable>(csvDataManagerObject, "CSVArtifactTable");
    AddHolder<CSVArtifactNameTable>(csvDataManagerObject, "CSVArtifactNameTable");
    AddHolder<CSVQuestTable>(csvDataManagerObject, "CSVQuestTable");
    AddHolder<CSVQuestNameTable>(csvDataManagerObject, "CSVQuestNameTable");
    AddHolder<CSVTipTextTable>(csvDataManagerObject, "CSVTipTextTable");
    AddHolder<CSVBossDungeonNameTable>(csvDataManagerObject, "CSVBossDungeonNameTable");
    AddHolder<CSVGameTextTable>(csvDataManagerObject, "CSVGameTextTable");
}

}  // namespace Tavrin::scene
