// The home HUD and its popups driven the way a player and the tools do: the real tavrin binary,
// headless, with a script of taps, presses and keys, observed through its state dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ScriptRunSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reaches the home screen: past the intro logo and the title animation, then a tap on the title.
const char* kToHome =
    "wait 5\n"
    "tap 360 640\n"
    "wait 4\n"
    "tap 360 640\n"
    "wait 1\n"
    "dump home.json\n";

class HudScript : public tavrin_test::ScriptRun {
protected:
    // Runs the script in the test folder (dump names are relative to it); the exit code.
    // A player past the home tutorial, whose blocker would take these taps.
    int Run(const std::string& script, const std::string& lang = "1") {
        return RunGame(R"({"is_tutorial":true})", script, "--lang " + lang);
    }
    static bool HasPopup(const json& d, const std::string& name) {
        if (!d.contains("popups")) return false;
        for (auto& p : d["popups"])
            if (p == name) return true;
        return false;
    }
};

}  // namespace

TEST_F(HudScript, BottomButtonOpensThenClosesAndAnotherSwitchesUnderTheSameFrame) {
    // The first button is tapped where it is drawn; the others are pressed by name.
    ASSERT_EQ(Run(std::string(kToHome) +
                  "tap 74 1208\nwait 0.5\ndump open0.json\n"
                  "tap 74 1208\nwait 0.5\ndump closed.json\n"
                  "press BottomButton_2\nframes 1\ndump open2.json\n"
                  "press BottomButton_4\nframes 1\ndump open4.json\n"
                  "press PanelSub/BackButton\nframes 1\ndump back.json\n"),
              0)
        << Err();
    ASSERT_EQ(Dump("home.json")["phase"], "Home");
    EXPECT_EQ(Dump("home.json")["panel"], -1);
    EXPECT_EQ(Dump("home.json")["panel_frame"], false);

    struct Step {
        const char* dump;
        int panel;
        bool frame;
    } steps[] = {{"open0.json", 0, true},  // the same button twice: open, then closed
                 {"closed.json", -1, false},
                 {"open2.json", 2, true},  // another button while one is open: the frame stays
                 {"open4.json", 4, true},
                 {"back.json", -1, false}};
    for (const Step& s : steps) {
        json d = Dump(s.dump);
        EXPECT_EQ(d["panel"], s.panel) << s.dump;
        EXPECT_EQ(d["panel_frame"], s.frame) << s.dump;
    }
}

TEST_F(HudScript, EscapeOpensTheExitQuestionOnTheTitleAndAtHome) {
    ASSERT_EQ(Run("wait 3\nkey Escape\nwait 0.5\ndump title.json\n"
                  "press ExitPopup/Window/CloseButton\nwait 1\ndump title_closed.json\n" +
                  std::string(kToHome) + "key Escape\nwait 0.5\ndump home_exit.json\n"
                  "press ExitPopup/Window/CloseButton\nwait 1\ndump home_closed.json\n"),
              0)
        << Err();
    json title = Dump("title.json");
    EXPECT_EQ(title["phase"], "Title");
    EXPECT_TRUE(HasPopup(title, "ExitPopoup")) << title["popups"];
    EXPECT_FALSE(HasPopup(Dump("title_closed.json"), "ExitPopoup"));

    json home = Dump("home_exit.json");
    EXPECT_EQ(home["phase"], "Home");
    EXPECT_TRUE(HasPopup(home, "ExitPopoup")) << home["popups"];
    EXPECT_FALSE(HasPopup(Dump("home_closed.json"), "ExitPopoup"));
}

TEST_F(HudScript, ConfirmingTheExitQuestionEndsTheRun) {
    // The run stops at the confirmation: the dump after it is never written.
    ASSERT_EQ(Run("wait 3\nkey Escape\nwait 0.5\npress ExitPopup/Window/ConfirmButton\nframes 5\ndump after.json\n"),
              0)
        << Err();
    EXPECT_FALSE(fs::exists(dir / "after.json"));
}

TEST_F(HudScript, AlertNoticeClosesItselfAfterTwoSeconds) {
    ASSERT_EQ(Run(std::string(kToHome) +
                  "open-popup AlertPopup \"The field is full.\"\n"
                  "wait 1.9\ndump shown.json\n"
                  "wait 0.15\ndump gone.json\n"),
              0)
        << Err();
    json shown = Dump("shown.json");
    EXPECT_TRUE(HasPopup(shown, "AlertPopup")) << shown["popups"];
    EXPECT_EQ(shown["alerts"], json::array({"The field is full."}));
    json gone = Dump("gone.json");
    EXPECT_FALSE(HasPopup(gone, "AlertPopup")) << gone["popups"];
    EXPECT_EQ(gone["alerts"], json::array({"The field is full."})) << "still among the recent alerts";
}
