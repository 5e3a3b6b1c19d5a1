#pragma once
// The short notices the player sees once after a save could not be read, in the selected language.
#include <string>

namespace Tavrin::PlayerNotices {

// The language number of this run (0 Korean .. 11 Spanish).
int Language();
std::string RestoredPreviousSave(int language);
std::string StartedNewSave(int language);
inline std::string RestoredPreviousSave() { return RestoredPreviousSave(Language()); }
inline std::string StartedNewSave() { return StartedNewSave(Language()); }

}  // namespace Tavrin::PlayerNotices
