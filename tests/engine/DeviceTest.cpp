#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Device.h"

using namespace engine;

TEST(DeviceLanguage, LocaleToShortCode) {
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
    explicit SavedEnv(const char* n) : name(n), had(getenv(n) != nullptr), value(had ? getenv(n) : "") {}
    ~SavedEnv() {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    bool had;
    std::string value;
};
}  // namespace

TEST(DeviceLanguage, LcAllWinsOverLang) {
    SavedEnv all("LC_ALL"), msg("LC_MESSAGES"), lang("LANG");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ko_KR.UTF-8", 1);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Device::SystemLanguage(), "ja");
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(Device::SystemLanguage(), "ko");
    unsetenv("LANG");
    unsetenv("LC_ALL");
    EXPECT_EQ(Device::SystemLanguage(), "en");
}

TEST(DeviceUrl, OnlyWebAndMailAddresses) {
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
    EXPECT_EQ(Device::LastOpenedURL(), "https://example.org/a");
    Device::SetLaunchURLs(true);
}

TEST(DeviceInfo, DescribesTheMachine) {
    EXPECT_FALSE(Device::DeviceModel().empty());
    EXPECT_EQ(Device::OperatingSystemDescription().rfind("Linux", 0), 0u);
    EXPECT_EQ(Device::ApplicationVersion(), TAVRIN_VERSION);
    Device::ClearQuit();
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
    Device::ClearQuit();
}
