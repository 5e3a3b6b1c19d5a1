#pragma once
// What the game may ask of the device: its language, model and system, opening an address, quitting.
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Device {
public:
    // Short language code of the user's locale (LC_ALL, then LC_MESSAGES, then LANG): "ko", "en", "ja",
    // "ru", "de", "hi", "th", "es", "vi", "zh_TW" (Traditional Chinese), "zh", "fr", ... "en" when unset.
    static std::string SystemLanguage();
    // The same mapping for one locale text such as "ko_KR.UTF-8" or "zh_TW"; testable without the
    // environment.
    static std::string LanguageFromLocale(const std::string& locale);

    // The machine as uname reports it, e.g. "x86_64 PC".
    static std::string DeviceModel();
    // e.g. "Linux 6.1.0-13-amd64 (Debian GNU/Linux 12 (bookworm))".
    static std::string OperatingSystemDescription();

    // Whether OpenURL would accept the address: http://, https:// or mailto:, no control characters.
    static bool IsOpenableURL(const std::string& url);
    // Hands the address to xdg-open (fork/exec, no shell). False when refused or it cannot be started.
    static bool OpenURL(const std::string& url);
    // The last address handed to OpenURL (tests and the driver read it; headless runs never launch).
    static const std::string& LastOpenedURL();
    // Headless runs record addresses instead of launching a browser.
    static void SetLaunchURLs(bool launch);

    // Asks the frame loop to stop after this frame.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();

    // The window gained (true) or lost (false) the input focus; the game recounts timers on return.
    static int AddFocusListener(std::function<void(bool)> fn);
    static void RemoveFocusListener(int id);
    static void NotifyFocus(bool focused);

    // The login name of the user (USER, then the login record); empty when neither names one.
    static std::string UserName();

    // What the game reads of the machine it runs on. A recorded game keeps these, and its replay pins
    // them, so a replay on another machine (another locale, user or system) reads the same.
    struct Facts {
        std::string systemLanguage, deviceModel, operatingSystem, userName;
    };
    static Facts CurrentFacts();
    static void PinFacts(std::optional<Facts> facts);

    // TAVRIN_VERSION, e.g. "0.1.0".
    static std::string ApplicationVersion();
};

}  // namespace engine
