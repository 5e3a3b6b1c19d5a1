#pragma once
// The notices the player sees about their save, in the selected language. The texts are compiled in
// (generated from tools/content/texts_notices.py): they must show even when the tables are damaged.
#include <string>

namespace Tavrin::PlayerNotices {

// The language number of this run (0 Korean .. 11 Spanish).
int Language();
std::string RestoredPreviousSave(int language);
std::string StartedNewSave(int language);
// Game data files are damaged; the progress is kept.
std::string DataFilesDamaged(int language);
// The save file could not be read and was kept under file (a name, not a path).
std::string SaveFileSetAside(int language, const std::string& file);
// Saves are failing; folder is where the game tries to write.
std::string SaveFailing(int language, const std::string& folder);

}  // namespace Tavrin::PlayerNotices
