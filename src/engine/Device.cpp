/*
 * Answers questions about the machine (language, model, system, user name), hands addresses to
 * xdg-open, and holds the quit flag and the focus listeners. The state lives in file-level
 * variables, with no locking around it. Facts are read afresh from the environment, uname and
 * /etc/os-release on each call unless a pinned set replaces them. An address is checked first,
 * then noted, and a process is started for it only while launching is enabled.
 */
#include "engine/Device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Replay.h"

namespace engine {
namespace {
bool g_quit = false;
bool g_launch = true;
std::string g_lastUrl;
// While this holds a value, the four fact getters return its fields and read nothing from the
// machine.
std::optional<engine::Device::Facts> g_pinned;

// In the child about to run another program: no file of the game stays open in it, whatever flags
// the file was opened with.
void CloseInheritedFiles() {
#ifdef SYS_close_range
    // Descriptors from 3 up are only marked close-on-exec, not closed, so the caller's report pipe
    // can still carry an error if the exec fails.
    if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
    const long max = std::min(sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 3; fd < max; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}
}  // namespace

// Cuts the codeset and modifier, then splits language from region at the first separator.
// "zh_Hant_TW.UTF-8" becomes "zh_Hant_TW", then "zh" and "HANT_TW", which the prefix test turns
// into "zh_TW".
std::string Device::LanguageFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string s = locale.substr(0, locale.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return "en";
    size_t sep = s.find_first_of("_-");
    std::string lang = Lower(s.substr(0, sep));
    std::string region = sep == std::string::npos ? "" : s.substr(sep + 1);
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang == "zh") {
        // Taiwan, Hong Kong, Macau and an explicit Hant script read Traditional Chinese.
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT" ||
            region.rfind("HANT", 0) == 0)
            return "zh_TW";
        return "zh";
    }
    if (lang.empty() || !std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return "en";
    return lang;
}

std::string Device::SystemLanguage() {
    if (g_pinned) return g_pinned->systemLanguage;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset, but a set one ends the search: LC_ALL=C gives "en"
        // even when LANG is "ko_KR.UTF-8".
        if (v && *v) return LanguageFromLocale(v);
    }
    return "en";
}

std::string Device::DeviceModel() {
    if (g_pinned) return g_pinned->deviceModel;
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.machine) + " PC";
}

std::string Device::OperatingSystemDescription() {
    if (g_pinned) return g_pinned->operatingSystem;
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    std::string d = std::string(u.sysname) + " " + u.release;
    std::string distro = OsReleaseName();
    if (!distro.empty()) d += " (" + distro + ")";
    return d;
}

bool Device::IsOpenableURL(const std::string& url) {
    std::string l = Lower(url.substr(0, 8));
    bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("mailto:", 0) == 0;
    if (!scheme) return false;
    size_t rest = l.rfind("mailto:", 0) == 0 ? 7 : (l.rfind("https://", 0) == 0 ? 8 : 7);
    if (url.size() <= rest) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f || c == ' ') return false;
    return true;
}

bool Device::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("refused to open address \"{}\"", url);
        return false;
    }
    // Noted before any launch, so it stays set when launching is off or fails; a refused address
    // leaves the previous one.
    g_lastUrl = url;
    if (!g_launch) {
        Log::Info("open address (not launched): {}", url);
        return true;
    }
    // Double fork so the browser is never our child to reap, and no shell ever sees the address. A
    // close-on-exec pipe tells the middle child whether the exec itself worked (xdg-open missing or
    // not runnable is a failure the caller hears of).
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Error("cannot start xdg-open for {}", url);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        Log::Error("cannot start xdg-open for {}", url);
        return false;
    }
    if (pid == 0) {
        pid_t inner = fork();
        if (inner == 0) {
            close(report[0]);
            setsid();
            CloseInheritedFiles();
            const char* argv[] = {"xdg-open", url.c_str(), nullptr};
            execvp("xdg-open", const_cast<char* const*>(argv));
            // Reached only when execvp fails; errno is saved before another call can change it.
            const int err = errno;
            ssize_t n = write(report[1], &err, sizeof err);
            (void)n;
            // _exit skips the exit handlers and stdio buffers this process copied from the game.
            _exit(127);
        }
        // The read below ends only when no write end is open, so this copy must go first. A
        // successful exec closes the grandchild's copy and read returns 0; a failed one delivers a
        // whole int.
        close(report[1]);
        if (inner < 0) _exit(1);
        int err = 0;
        ssize_t n;
        do n = read(report[0], &err, sizeof err);
        while (n < 0 && errno == EINTR);
        // Exit status for the parent: 0 when xdg-open started, 1 when the second fork failed, 2
        // when the exec failed.
        _exit(n == static_cast<ssize_t>(sizeof err) ? 2 : 0);
    }
    // Both ends are closed before waiting: a write end held here would keep the middle child's
    // read, and so waitpid, blocked forever.
    close(report[0]);
    close(report[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Error("cannot open {}: {}", url,
                   WIFEXITED(status) && WEXITSTATUS(status) == 2 ? "xdg-open is missing or cannot run"
                                                                 : "cannot start xdg-open");
        return false;
    }
    Log::Info("opened address {}", url);
    return true;
}

const std::string& Device::LastOpenedURL() {
    return g_lastUrl;
}
void Device::SetLaunchURLs(bool launch) {
    g_launch = launch;
}

void Device::Quit() {
    g_quit = true;
}
bool Device::QuitRequested() {
    return g_quit;
}
// A request stays set until this is called; Engine::Run started with it still set returns without
// running a frame.
void Device::ClearQuit() {
    g_quit = false;
}

namespace {
// Built on first use, so a listener can be added even during static initialisation.
std::vector<std::pair<int, std::function<void(bool)>>>& FocusListeners() {
    static std::vector<std::pair<int, std::function<void(bool)>>> v;
    return v;
}
}  // namespace

int Device::AddFocusListener(std::function<void(bool)> fn) {
    static int next = 0;
    FocusListeners().emplace_back(++next, std::move(fn));
    return next;
}

void Device::RemoveFocusListener(int id) {
    std::erase_if(FocusListeners(), [&](const auto& e) { return e.first == id; });
}

void Device::NotifyFocus(bool focused) {
    Replay::RecordFocus(focused);
    auto listeners = FocusListeners();  // a listener may unregister itself
    // Since this walks the copy, listeners added or removed by a callback change only later
    // notifications.
    for (auto& [id, fn] : listeners)
        if (fn) fn(focused);
}

std::string Device::UserName() {
    if (g_pinned) return g_pinned->userName;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    char buf[64] = {};
    if (getlogin_r(buf, sizeof buf - 1) == 0) return buf;
    return {};
}

Device::Facts Device::CurrentFacts() {
    // The pin is lifted while the getters run, so they report the real machine, and is put back
    // afterwards.
    auto pinned = std::exchange(g_pinned, std::nullopt);
    Facts f{SystemLanguage(), DeviceModel(), OperatingSystemDescription(), UserName()};
    g_pinned = std::move(pinned);
    return f;
}

void Device::PinFacts(std::optional<Facts> facts) {
    g_pinned = std::move(facts);
}

std::string Device::ApplicationVersion() {
    return TAVRIN_VERSION;
}

}  // namespace engine
