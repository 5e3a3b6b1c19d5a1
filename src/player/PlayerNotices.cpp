#include "player/PlayerNotices.h"

#include <array>
#include <cstdlib>

#include "framework/store/LocalData.h"
#include "lang/GlobalLanguageManager.h"

namespace Tavrin::PlayerNotices {

namespace {

// Language order: KOR, USA, JPN, RUS, GER, IND, THA, MEX, VIE, TWN, FRA, SPA.
const std::array<const char*, 12> kRestored = {
    "저장 데이터가 손상되어 직전 저장 데이터를 복구했습니다.",
    "Your save data was damaged. The previous save was restored.",
    "セーブデータが破損していたため、一つ前のセーブデータを復元しました。",
    "Сохранение повреждено. Восстановлено предыдущее сохранение.",
    "Der Spielstand war beschädigt. Der vorherige Spielstand wurde wiederhergestellt.",
    "सेव डेटा खराब हो गया था। पिछला सेव वापस लाया गया।",
    "ข้อมูลเซฟเสียหาย ได้กู้คืนข้อมูลเซฟก่อนหน้าแล้ว",
    "Tus datos guardados estaban dañados. Se recuperó tu partida anterior.",
    "Dữ liệu lưu bị hỏng. Đã khôi phục bản lưu trước đó.",
    "存檔資料已損毀，已還原上一份存檔。",
    "La sauvegarde était endommagée. La sauvegarde précédente a été restaurée.",
    "Los datos guardados estaban dañados. Se ha restaurado la partida anterior.",
};

const std::array<const char*, 12> kStartedNew = {
    "저장 데이터가 손상되어 복구할 수 없습니다. 새 게임을 시작합니다.",
    "Your save data was damaged and could not be restored. A new game has started.",
    "セーブデータが破損していて復元できませんでした。新しいゲームを始めます。",
    "Сохранение повреждено и не может быть восстановлено. Начата новая игра.",
    "Der Spielstand war beschädigt und konnte nicht wiederhergestellt werden. Ein neues Spiel beginnt.",
    "सेव डेटा खराब हो गया था और वापस नहीं लाया जा सका। नया खेल शुरू हुआ।",
    "ข้อมูลเซฟเสียหายและกู้คืนไม่ได้ จึงเริ่มเกมใหม่",
    "Tus datos guardados estaban dañados y no se pudieron recuperar. Empezó una partida nueva.",
    "Dữ liệu lưu bị hỏng và không thể khôi phục. Đã bắt đầu trò chơi mới.",
    "存檔資料已損毀且無法還原，已開始新遊戲。",
    "La sauvegarde était endommagée et n'a pas pu être restaurée. Une nouvelle partie commence.",
    "Los datos guardados estaban dañados y no se han podido restaurar. Ha empezado una partida nueva.",
};

const char* Pick(const std::array<const char*, 12>& texts, int language) {
    return texts[static_cast<size_t>(language >= 0 && language < 12 ? language : 1)];
}

}  // namespace

// The selected language of this run (the language manager's, --lang included); the stored choice
// when no manager is in the scene.
int Language() {
    if (const GlobalLanguageManager* lang = GlobalLanguageManager::Instance())
        return lang->selected_language >= 0 && lang->selected_language < 12 ? lang->selected_language : 0;
    const std::string text =
        ZuvFramework::LocalData::Instance()->LoadStringData("0", ZuvFramework::StatusLocalDataKey::Data_Language);
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    return (end && *end == '\0' && v >= 0 && v < 12) ? static_cast<int>(v) : 0;
}

std::string RestoredPreviousSave(int language) { return Pick(kRestored, language); }
std::string StartedNewSave(int language) { return Pick(kStartedNew, language); }

}  // namespace Tavrin::PlayerNotices
