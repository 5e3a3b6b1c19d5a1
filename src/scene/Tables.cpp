#include "scene/Tables.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "tables/AllTables.h"

namespace Tavrin::scene {

namespace {
template <class Holder>
void AddHolder(engine::Object* parent, const char* name) {
    engine::Object* obj = engine::Object::Create(name, parent->transform());
    obj->AddComponent<Holder>();
}
}  // namespace

void BuildTableHolders(engine::Object* csvDataManagerObject) {
    if (!csvDataManagerObject) {
        engine::Log::Error("BuildTableHolders: no data manager object to put the tables under");
        return;
    }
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
