/*
 * Exercises the static Device functions: turning a locale into a language code, choosing the
 * system language from the environment, accepting or refusing addresses, handing an address to
 * xdg-open, and reporting on the machine. The environment belongs to the whole process, so the
 * tests that change it put the earlier values back. The launch tests point PATH at a temporary
 * folder, so the test decides whether an xdg-open is found there and what it does. The launch
 * switch, the last opened address and the quit flag live in Device between calls as well.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <filesystem>
#include <unistd.h>
#include <fcntl.h>

#include <cstdlib>
#include <string>

#include "engine/Device.h"
#include "engine/Log.h"

using namespace engine;

TEST(DeviceLanguage, LocaleToShortCode) {
    // The encoding and the @ suffix are dropped, then the region, so de_DE@euro gives de. Chinese
    // is the exception: zh_TW and zh_HK both give zh_TW, while zh_CN gives plain zh. C, POSIX and
    // an empty locale fall back to en.
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {
        {"ko_KR.UTF-8", "ko"}, {"en_US.UTF-8", "en"}, {"en_GB", "en"},   {"ja_JP.eucJP", "ja"},
        {"ru_RU.UTF-8", "ru"}, {"de_DE@euro", "de"},  {"hi_IN", "hi"},   {"th_TH.UTF-8", "th"},
        {"es_MX.UTF-8", "es"}, {"es_ES", "es"},       {"vi_VN", "vi"},   {"zh_TW.UTF-8", "zh_TW"},
        {"zh_HK.UTF-8", "zh_TW"}, {"zh_CN.UTF-8", "zh"}, {"fr_FR.UTF-8", "fr"}, {"fr", "fr"},
        {"C", "en"},           {"POSIX", "en"},       {"C.UTF-8", "en"}, {"", "en"},
    };
    for (auto& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.code) << c.locale;
}

namespace {
// Restores one environment variable (or its absence) when the test ends.
struct SavedEnv {
    // The value is copied into a string because a later setenv may invalidate the pointer from
    // getenv. The had flag keeps an unset variable apart from one set to an empty string.
    explicit SavedEnv(const char* n) : name(n), had(getenv(n) != nullptr), value(had ? getenv(n) : "") {}
    ~SavedEnv() {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name;
    bool had;
    std::string value;
};
}  // namespace

TEST(DeviceLanguage, LcAllWinsOverLang) {
    SavedEnv all("LC_ALL"), msg("LC_MESSAGES"), lang("LANG");
    // Cleared so that a value from the host cannot decide the language in place of LANG.
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ko_KR.UTF-8", 1);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Device::SystemLanguage(), "ja");
    // An empty LC_ALL counts as not set, so LANG decides again.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Device::SystemLanguage(), "ko");
    unsetenv("LANG");
    unsetenv("LC_ALL");
    EXPECT_EQ(Device::SystemLanguage(), "en");
}

TEST(DeviceUrl, OnlyWebAndMailAddresses) {
    // The scheme is matched without regard to case and needs something after it. A space, a line
    // break or a leading dash makes an address unacceptable.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/help", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:support@example.org?subject=Hi%20there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"mailto:", false},
        {"example.org", false},
        {"https://a.org/x y", false},
        {"https://a.org/\n--flag", false},
        {"-https://a.org", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Device::IsOpenableURL(c.url), c.ok) << c.url;
}

TEST(DeviceUrl, RefusedAddressIsNeverRecorded) {
    Device::SetLaunchURLs(false);
    EXPECT_TRUE(Device::OpenURL("https://example.org/a"));
    EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
    // The refused address leaves the earlier accepted one in place.
    EXPECT_EQ(Device::LastOpenedURL(), "https://example.org/a");
    Device::SetLaunchURLs(true);
}

// Runs OpenURL with PATH set to folder only, restoring PATH after.
bool OpenWithPath(const std::string& folder, const std::string& url) {
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.c_str(), 1);
    Device::SetLaunchURLs(true);
    const bool ok = Device::OpenURL(url);
    setenv("PATH", saved.c_str(), 1);
    return ok;
}

TEST(DeviceUrl, NothingToOpenTheAddressIsAFailure) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavrin_url_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(OpenWithPath(dir.string(), "https://example.org/")) << "no xdg-open on the path";
    // The temporary stream closes the file at the end of the statement. A file made this way has
    // no execute permission, so finding it on the path is not enough to start it.
    std::ofstream(dir / "xdg-open") << "not a program\n";  // there, but cannot run
    EXPECT_FALSE(OpenWithPath(dir.string(), "https://example.org/"));
    std::filesystem::remove_all(dir);
}

TEST(DeviceUrl, TheOpenerInheritsNoFileOfTheGame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tavrin_url_fds_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "fds.txt";
    {
        // The inner scope closes the script before it is launched; Linux refuses to run a file
        // that is still open for writing.
        std::ofstream script(dir / "xdg-open");
        // $$ is the shell's own process id, so the list shows what the opener inherited. It is
        // written under a .tmp name and then renamed, so the wait below cannot read a half-written
        // file.
        script << "#!/bin/sh\nls -l /proc/$$/fd > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
               << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // A file opened without close-on-exec, and the log file.
    const int plain = open((dir / "plain.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(plain, 0);
    Log::SetLogFile((dir / "log.txt").string());
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front of the old PATH instead of replacing it, because the script needs
    // ls and mv.
    setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);
    Device::SetLaunchURLs(true);
    const bool ok = Device::OpenURL("https://example.org/");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(ok);
    // The opener runs on its own; wait for what it saw.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10000);
    std::ifstream in(out);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this check an opener that wrote nothing would pass the two searches below.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.find("plain.txt"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("log.txt"), std::string::npos) << seen;
    close(plain);
    // Moves the log out of the folder before the folder is deleted.
    Log::SetLogFile("/dev/null");
    fs::remove_all(dir);
}

TEST(DeviceInfo, DescribesTheMachine) {
    EXPECT_FALSE(Device::DeviceModel().empty());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(Device::OperatingSystemDescription().rfind("Linux", 0), 0u);
    EXPECT_EQ(Device::ApplicationVersion(), TAVRIN_VERSION);
    // The flag outlasts a test, so it is cleared first for a known start and again at the end for
    // whatever runs next.
    Device::ClearQuit();
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
    Device::ClearQuit();
}
