// The assembled game is whole: after the scene build every manager the game's code asks for exists,
// and every dump key the driver's documentation lists is present at home. Both lists are read from
// the source tree, so a subsystem added but not wired into the scene fails here.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "tables/CSVQuestNameTable.h"
#include "progression/GameAchievementManager.h"
#include "services/GPGSManager.h"
#include "RosterTestSupport.h"
#include "audio/SoundBase.h"
#include "battle/DamageTextObject.h"
#include "audio/SoundManager.h"
#include "framework/core/SceneManager.h"
#include "framework/data/CSVDataManager.h"
#include "framework/data/ReadCSVData.h"
#include "framework/pool/ObjectPoolingManager.h"
#include "framework/store/LocalData.h"
#include "framework/time/TimeCheckManager.h"
#include "lang/GlobalLanguageManager.h"
#include "player/GameResourceManager.h"
#include "presentation/CharacterSpriteManager.h"
#include "presentation/GamePrefabManager.h"
#include "presentation/MapSpriteManager.h"
#include "presentation/ObjectSpriteManager.h"
#include "progression/GameArtifactsStatusManager.h"
#include "roster/GameRayManager.h"
#include "tables/AllTables.h"
#include "tables/TavrinUtility.h"
#include "ui/EscapeEventManager.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"

namespace fs = std::filesystem;

namespace {

// Turns the source tree and the driver's manual into sets of names and holds the running game to
// them. Two scanners collect the names with regular expressions, and the tests that loop over a
// collected set first assert that it is not empty or too small, since a loop over nothing would
// pass. Manager, command and sound checks run in process on the home fixture, while the dump key
// check starts the built program as a separate process. The root is two levels above the test data
// directory: /a/tests/data gives /a. A trailing slash in the macro would use up one of those
// levels.
const fs::path kSource = fs::path(TAVRIN_TEST_DATA_DIR).parent_path().parent_path();

// A file that cannot be opened yields an empty string and no error, so callers have to notice
// missing input themselves, by a minimum count or by a failed parse.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names X of every `X::Instance()` in the game's code (comments left out).
std::set<std::string> InstanceCallsInSource() {
    std::set<std::string> names;
    // Captures only the name directly before ::Instance(), so Tavrin::GameManager::Instance()
    // gives GameManager. Namespaces are dropped, and the keys of the manager table must be written
    // the same way.
    const std::regex call(R"(\b([A-Z]\w+)::Instance\(\))");
    for (const auto& e : fs::recursive_directory_iterator(kSource / "src")) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::istringstream in(ReadText(e.path()));
        for (std::string line; std::getline(in, line);) {
            // The cut comes before the search so that a call in a line comment does not demand a
            // table entry.
            if (auto c = line.find("//"); c != std::string::npos) line.resize(c);
            for (std::sregex_iterator m(line.begin(), line.end(), call), end; m != end; ++m)
                names.insert((*m)[1]);
        }
    }
    return names;
}

// Keys in the first column of docs/driver.md's dump tables (header `| key | ...`). A row whose text
// says *battle only* names keys that exist only while a battle runs.
std::set<std::string> DocumentedHomeKeys() {
    std::set<std::string> keys;
    std::istringstream in(ReadText(kSource / "docs" / "driver.md"));
    bool inKeyTable = false;
    const std::regex tick("`([a-z_]+)`");
    for (std::string line; std::getline(in, line);) {
        // A search for the last match limited to position 0 is a starts-with test. Only this
        // header switches collecting on, so tables with other headers add no keys.
        if (line.rfind("| key |", 0) == 0) {
            inKeyTable = true;
            continue;
        }
        // The first line that does not begin with a bar ends the table, and collecting stays off
        // until the next key header.
        if (line.rfind("|", 0) != 0) {
            inKeyTable = false;
            continue;
        }
        if (!inKeyTable || line.rfind("|---", 0) == 0 || line.find("*battle only*") != std::string::npos)
            continue;
        // Takes the text between the first two bars. For "| `a` | x |" the second bar is at 6, so
        // five characters from position 1 give " `a` ". Backticked words in later columns are thus
        // not mistaken for keys.
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        // One cell may name several keys, and each backticked word is added. The pattern accepts
        // lowercase letters and underscores only, so a word with a digit or a dot is skipped.
        for (std::sregex_iterator m(first.begin(), first.end(), tick), end; m != end; ++m)
            keys.insert((*m)[1]);
    }
    return keys;
}

// Keeps the fixture's defaults, so both tutorials count as finished and the field starts empty,
// which the merge test below relies on for its hero indices.
class WholeScene : public rostertest::HomeField {};

// The check runs from the source to the table: a called name without an entry fails, while an
// entry that is no longer called is ignored. A nullptr probe marks a name as known with nothing to
// check.
TEST_F(WholeScene, EveryManagerTheCodeAsksForIsBuilt) {
    // Plain objects made on first use need no scene object; the rest are scene components.
    const std::map<std::string, std::function<bool()>> managers = {
        {"GameManager", [] { return Tavrin::GameManager::Instance() != nullptr; }},
        {"PopupManager", [] { return ZuvFramework::UI::PopupManager::Instance() != nullptr; }},
        {"GameUIManager", [] { return Tavrin::GameUIManager::Instance() != nullptr; }},
        {"PlayerStatusManager", [] { return Tavrin::PlayerStatusManager::Instance() != nullptr; }},
        {"GameResourceManager", [] { return Tavrin::GameResourceManager::Instance() != nullptr; }},
        {"SoundManager", [] { return Tavrin::SoundManager::Instance() != nullptr; }},
        {"SFXSoundPlayer", [] { return ZuvFramework::Sound::SFXSoundPlayer::Instance() != nullptr; }},
        {"GamePrefabManager", [] { return Tavrin::GamePrefabManager::Instance() != nullptr; }},
        {"SceneManager", [] { return Tavrin::SceneManager::Instance() != nullptr; }},
        {"CharacterSpriteManager", [] { return Tavrin::CharacterSpriteManager::Instance() != nullptr; }},
        {"ObjectSpriteManager", [] { return Tavrin::ObjectSpriteManager::Instance() != nullptr; }},
        {"GlobalLanguageManager", [] { return Tavrin::GlobalLanguageManager::Instance() != nullptr; }},
        {"ObjectPoolingManager", [] { return ZuvFramework::ObjectPoolingManager::Instance() != nullptr; }},
        {"GameRayManager", [] { return Tavrin::GameRayManager::Instance() != nullptr; }},
        {"CSVDataManager", [] { return ZuvFramework::CSVDataManager::Instance() != nullptr; }},
        {"CSVCharacterTable", [] { return Tavrin::CSVCharacterTable::Instance() != nullptr; }},
        {"CSVSpecialCharacterTable", [] { return Tavrin::CSVSpecialCharacterTable::Instance() != nullptr; }},
        {"CSVCharacterResourcesTable",
         [] { return Tavrin::CSVCharacterResourcesTable::Instance() != nullptr; }},
        {"CSVCharacterNameTable", [] { return Tavrin::CSVCharacterNameTable::Instance() != nullptr; }},
        {"CSVGameTextTable", [] { return Tavrin::CSVGameTextTable::Instance() != nullptr; }},
        {"CSVTipTextTable", [] { return Tavrin::CSVTipTextTable::Instance() != nullptr; }},
        {"CSVArtifactTable", [] { return Tavrin::CSVArtifactTable::Instance() != nullptr; }},
        {"CSVArtifactNameTable", [] { return Tavrin::CSVArtifactNameTable::Instance() != nullptr; }},
        {"CSVCharacterStatusTable", [] { return Tavrin::CSVCharacterStatusTable::Instance() != nullptr; }},
        {"CSVShopTable", [] { return Tavrin::CSVShopTable::Instance() != nullptr; }},
        {"CSVQuestTable", [] { return Tavrin::CSVQuestTable::Instance() != nullptr; }},
        {"CSVQuestNameTable", [] { return Tavrin::CSVQuestNameTable::Instance() != nullptr; }},
        {"CSVBulletTable", [] { return Tavrin::CSVBulletTable::Instance() != nullptr; }},
        {"CSVBossDungeonTable", [] { return Tavrin::CSVBossDungeonTable::Instance() != nullptr; }},
        {"CSVBossDungeonNameTable", [] { return Tavrin::CSVBossDungeonNameTable::Instance() != nullptr; }},
        {"CameraShaking", [] { return Tavrin::CameraShaking::Instance() != nullptr; }},
        {"GameAchievementManager", [] { return Tavrin::GameAchievementManager::Instance() != nullptr; }},
        {"GPGSManager", [] { return Tavrin::GPGSManager::Instance() != nullptr; }},
        {"LocalGameServices", nullptr},
        {"CSVCharacterStatusTable", [] { return Tavrin::CSVCharacterStatusTable::Instance() != nullptr; }},
        {"CSVDungeonTable", [] { return Tavrin::CSVDungeonTable::Instance() != nullptr; }},
        {"CSVMonsterTable", [] { return Tavrin::CSVMonsterTable::Instance() != nullptr; }},
        {"MapSpriteManager", [] { return Tavrin::MapSpriteManager::Instance() != nullptr; }},
        {"GameArtifactsStatusManager", nullptr},
        {"EscapeEventManager", nullptr},
        {"TimeCheckManager", nullptr},
        {"LocalData", nullptr},
        {"ReadCSVData", nullptr},
        {"TavrinUtility", nullptr},
    };
    const std::set<std::string> called = InstanceCallsInSource();
    ASSERT_GT(called.size(), 10u) << "the source tree was not found at " << kSource;
    for (const std::string& name : called) {
        auto it = managers.find(name);
        if (it == managers.end()) {
            ADD_FAILURE() << name << "::Instance() is called in src/: add it to this table";
            continue;
        }
        // An empty std::function tests false here; calling it would throw instead of skipping the
        // entry.
        if (it->second) {
            EXPECT_TRUE(it->second()) << name << " is not built by the scene";
        }
    }
}

// One-way check: each registered command needs a declaration with identical usage text, but a
// declaration without a registered command passes.
TEST_F(WholeScene, EveryRegisteredCommandIsDeclaredForTheHelp) {
    // `tavrin --help` lists the declared usages without building the game.
    std::map<std::string, std::string> declared;
    for (auto& [name, usage] : engine::Automation::DeclaredUsages()) declared[name] = usage;
    const auto registered = engine::Automation::CommandUsages();
    ASSERT_FALSE(registered.empty());
    for (auto& [name, usage] : registered) {
        auto it = declared.find(name);
        if (it == declared.end()) {
            ADD_FAILURE() << name << " is registered but has no engine::Automation::Usage declaration";
            continue;
        }
        EXPECT_EQ(usage, it->second) << name;
    }
}

// Uses no fixture, because the game under test lives in a child process and is seen only through
// its exit status and the files it writes.
TEST(WholeGame, EveryDocumentedDumpKeyIsPresentAtHome) {
    const std::set<std::string> keys = DocumentedHomeKeys();
    ASSERT_GT(keys.size(), 10u) << "no dump tables read from docs/driver.md";
    // The real binary, so the driver's own keys count too.
    const fs::path dir = fs::temp_directory_path() / ("tavrin_whole_" + std::to_string(getpid()));
    // The process id keeps parallel runs apart; clearing first removes what an earlier run with
    // the same id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // the child reads it.
    std::ofstream(dir / "record.json") << R"({"is_tutorial":true})";
    std::ofstream(dir / "script.txt") << "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\ndump home.json\n";
    // Changing directory first lets the record, script and dump use bare file names. Input comes
    // from /dev/null so the child cannot wait on a terminal, and its error output is kept for the
    // failure message.
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_BINARY_DIR) +
                            "/tavrin' --headless --prefs :memory: --record record.json --script script.txt "
                            ">out.txt 2>err.txt </dev/null";
    // A failure returns here, before the cleanup, so the directory stays behind for inspection.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(dir / "err.txt");
    // With exceptions off, bad or empty text gives a discarded value, which the is_object check
    // below turns into a plain test failure.
    const auto dump = nlohmann::json::parse(ReadText(dir / "home.json"), nullptr, false);
    // Everything needed is in memory by now, so the directory goes before the remaining assertions
    // can end the test.
    fs::remove_all(dir);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["phase"], "Home");
    for (const std::string& k : keys)
        EXPECT_TRUE(dump.contains(k)) << "dump key " << k << " is documented but missing";
}

TEST_F(WholeScene, TheTitleTapStartsTheHomeMusicAndAMergeAndAButtonRequestTheirEffects) {
    // The fixture's title tap brought the player home.
    auto requests = [&] { return Dump("sounds"); };
    // Takes a new dump on every call, so it sees requests made since the last one.
    auto has = [&](const std::string& s) {
        const auto r = requests();
        return std::find(r.begin(), r.end(), s) != r.end();
    };
    EXPECT_TRUE(has("bgm_main")) << requests();
    // The button's effect is not checked by name; a longer request list after the press is the
    // evidence.
    const size_t before = requests().size();
    ASSERT_EQ(Run("press", {"SortButton"}), "");
    EXPECT_GT(requests().size(), before) << "a button's tap asks for its effect: " << requests();
    // Two ordinary heroes of the same grade, placed apart on x, become indices 0 and 1 on the
    // empty field, the pair the drag command names.
    Make(0, false, -1000, 0);
    Make(0, false, 1000, 0);
    ASSERT_EQ(Run("drag-hero", {"0", "1"}), "");
    // The merge finishes over later frames, so the test steps up to 600 of them until two heroes
    // have become one, and only then looks for the sound.
    ASSERT_TRUE(RunUntil([&] { return Count() == 1; }, 600));
    EXPECT_TRUE(has("CombineNormalCharacter")) << requests();
}

}  // namespace
