/*
 * Keeps a locked list of reset callbacks for plain singletons and derives short type names for
 * components that make their own object.
 */
#include "framework/core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

namespace ZuvFramework {

namespace {
std::mutex& ResetLock() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Resetters() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void SingletonResetters::Register(std::function<void()> reset) {
    std::lock_guard<std::mutex> guard(ResetLock());
    Resetters().push_back(std::move(reset));
}

void SingletonResetters::ResetAll() {
    std::vector<std::function<void()>> list;
    {
        std::lock_guard<std::mutex> guard(ResetLock());
        // The list is emptied under the lock but run outside it, because a callback that ends up
        // creating a singleton calls Register and would deadlock.
        list.swap(Resetters());
    }
    // Newest first: a late singleton may refer to an earlier one while it goes away.
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangler allocates with malloc; free also accepts the null left by a failure.
    std::free(demangled);
    auto pos = name.rfind("::");
    if (pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace ZuvFramework
