#pragma once
// Position of each table file in the path list "_Data/Json/JsonCSVDataPath".
#include "framework/core/EnumReflection.h"

namespace ZuvFramework {

TAVRIN_ENUM(StatusCSVDataKey, CSVCharacterTable = 0, CSVCharacterResourceTable = 1,
            CSVSpecialCharacterTable = 2, CSVCharacterNameTable = 3, CSVCharacterStatusTable = 4,
            CSVDungeonTable = 5, CSVMonsterTable = 6, CSVBulletTable = 7, CSVBossDungeonTable = 8,
            CSVShopTable = 9, CSVArtifactTable = 10, CSVArtifactNameTable = 11, CSVQuestTable = 12,
            CSVQuestNameTable = 13, CSVTipTextTable = 14, CSVBossDungeonNameTable = 15, CSVGameTextTable = 16)

// Position of each XML file in "_Data/Json/JsonXMLDataPath".
TAVRIN_ENUM(StatusXMLDataKey, TemplateXMLData = 0, KeyBoardXMLData = 1)

}  // namespace ZuvFramework
