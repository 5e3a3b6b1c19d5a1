// Font faces stay bounded however much text is shown: every popup of the build opened and drawn in
// one language, then the driver's text counters read. Faces are shared across sizes, so the count is
// at most the number of font files (six scripts, regular and bold), never one per size tried.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kPopups[] = {"ConfirmCombineSelectPopup", "GetHeroAtFirstPopup", "LockerPopup",
                               "ConfirmPurchasePopup",      "ConfirmMaxCharacterPopup", "TutorialPopup",
                               "ExitPopoup"};
constexpr size_t kFontFiles = 12;

class TextFaces : public ::testing::TestWithParam<int> {};

TEST_P(TextFaces, EveryPopupDrawnKeepsOneFacePerFontFile) {
    const int lang = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("tavrin_faces_" + std::to_string(getpid()) + "_" +
                                                      std::to_string(lang));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The popups open with a scale animation: a few drawn frames lay each one out at several scales.
    std::string script = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\nscreenshot home.png\n";
    for (const char* p : kPopups) {
        script += std::string("open-popup ") + p + "\n";
        for (int i = 0; i < 3; ++i) script += "frames 4\nscreenshot shot.png\n";
    }
    script += "open-popup AlertPopup a notice long enough to be shrunk to fit its box\nframes 4\n"
              "screenshot shot.png\ndump end.json\n";
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_BINARY_DIR) +
                            "/tavrin' --headless --prefs :memory: --lang " + std::to_string(lang) +
                            " --script script.txt >out.txt 2>err.txt </dev/null";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << std::ifstream(dir / "err.txt").rdbuf();
    std::ifstream in(dir / "end.json");
    const json d = json::parse(in, nullptr, false);
    ASSERT_TRUE(d.contains("text")) << "no text counters in the dump";
    ASSERT_EQ(d["phase"], "Home");
    ASSERT_FALSE(d["popups"].empty());
    EXPECT_GT(d["text"]["blocks"].get<size_t>(), 10u) << "the popups drew no text";
    EXPECT_GE(d["text"]["faces"].get<size_t>(), 1u);
    EXPECT_LE(d["text"]["faces"].get<size_t>(), kFontFiles);
    EXPECT_GT(d["text"]["pixels_kb"].get<size_t>(), 0u) << "the last frame drew text: it has pixels";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, TextFaces, ::testing::Range(0, 12));

}  // namespace
