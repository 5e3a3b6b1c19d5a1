/*
 * Holds three process-wide registries: commands, declared usage lines and dump sections. Usage
 * objects fill the declarations as they are constructed, and a command registered without a usage
 * looks its own up there. Dump calls the sections in the order they were first registered, and the
 * two number parsers turn command words into checked values.
 */
#include "engine/Automation.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {
struct CommandEntry {
    std::string usage;
    Automation::Command fn;
};
std::map<std::string, CommandEntry>& Commands() {
    static std::map<std::string, CommandEntry> m;
    return m;
}
// A function-local static is built on first use, so Usage objects at namespace scope in other
// sources can write to it whatever the initialization order.
std::map<std::string, std::string>& Declared() {
    static std::map<std::string, std::string> m;
    return m;
}
std::vector<std::pair<std::string, Automation::Section>>& Sections() {
    static std::vector<std::pair<std::string, Automation::Section>> v;
    return v;
}
}  // namespace

void Automation::RegisterCommand(const std::string& name, std::string usage, Command fn) {
    Commands()[name] = {std::move(usage), std::move(fn)};
}

void Automation::RegisterCommand(const std::string& name, Command fn) {
    // The usage is copied at this moment: a declaration made later does not reach the command,
    // which keeps an empty usage.
    auto it = Declared().find(name);
    RegisterCommand(name, it == Declared().end() ? std::string() : it->second, std::move(fn));
}

const Automation::Command* Automation::FindCommand(const std::string& name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second.fn;
}

std::vector<std::pair<std::string, std::string>> Automation::CommandUsages() {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [k, v] : Commands()) out.emplace_back(k, v.usage);
    return out;
}

Automation::Usage::Usage(const char* name, const char* usage) {
    Declared()[name] = usage;
}

std::vector<std::pair<std::string, std::string>> Automation::DeclaredUsages() {
    return {Declared().begin(), Declared().end()};
}

void Automation::RegisterDumpSection(const std::string& key, Section fn) {
    // Registering a key again replaces its function but keeps its place in the dump.
    for (auto& s : Sections())
        if (s.first == key) {
            s.second = std::move(fn);
            return;
        }
    Sections().emplace_back(key, std::move(fn));
}

nlohmann::ordered_json Automation::Dump() {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [k, fn] : Sections()) j[k] = fn();
    return j;
}

std::optional<double> Automation::Real(const std::string& word, double lo, double hi) {
    if (word.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars stops at the first character that does not fit, so the end pointer must reach the
    // end of the word. It also accepts "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    if (!(v >= lo && v <= hi)) return std::nullopt;
    return v;
}

std::optional<int64_t> Automation::Whole(const std::string& word, int64_t lo, int64_t hi) {
    if (word.empty()) return std::nullopt;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size()) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

void Automation::Clear() {
    // Declared usages stay, since their constructors run only once and could not bring them back.
    Commands().clear();
    Sections().clear();
}

}  // namespace engine
