/*
 * Builds the save notices shown to the player: a language number picks one of twelve compiled-in
 * texts, and two of the notices also get a file or folder name put into them. Language() can
 * supply that number, and nothing here is kept between calls.
 */
#include "player/PlayerNotices.h"

#include <array>
#include <cstdlib>

#include "framework/store/LocalData.h"
#include "lang/GlobalLanguageManager.h"

namespace Tavrin::PlayerNotices {

namespace {

#include "player/PlayerNoticeTexts.inc"

// A number outside 0..11 reads entry 1, so the array is not indexed out of bounds.
const char* Pick(const std::array<const char*, 12>& texts, int language) {
    return texts[static_cast<size_t>(language >= 0 && language < 12 ? language : 1)];
}

}  // namespace

// The selected language of this run (the language manager's, --lang included); the stored choice
// when no manager is in the scene.
int Language() {
    if (const GlobalLanguageManager* lang = GlobalLanguageManager::Instance())
        return lang->selected_language >= 0 && lang->selected_language < 12 ? lang->selected_language : 0;
    const std::string text = ZuvFramework::LocalData::Instance()->LoadStringData(
        "0", ZuvFramework::StatusLocalDataKey::Data_Language);
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number in range: "7" gives 7, while "7x" and "12" both give 0.
    return (end && *end == '\0' && v >= 0 && v < 12) ? static_cast<int>(v) : 0;
}

static std::string Fill(const char* text, const std::string& value) {
    std::string out = text;
    // Replaces the first {0} alone; a text without one comes back unchanged.
    if (size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}

std::string RestoredPreviousSave(int language) {
    return Pick(kRestoredPreviousSave, language);
}
std::string StartedNewSave(int language) {
    return Pick(kStartedNewSave, language);
}
std::string DataFilesDamaged(int language) {
    return Pick(kDataFilesDamaged, language);
}
std::string SaveFileSetAside(int language, const std::string& file) {
    return Fill(Pick(kSaveFileSetAside, language), file);
}
std::string SaveFailing(int language, const std::string& folder) {
    return Fill(Pick(kSaveFailing, language), folder);
}

}  // namespace Tavrin::PlayerNotices
