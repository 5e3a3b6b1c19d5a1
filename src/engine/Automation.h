#pragma once
// Hooks for the headless driver: script commands and state-dump sections registered by the
// subsystems that own them, so the driver in src/app needs to know none of them.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Automation {
public:
    // A command handler gets the words after the command name; returns an empty text on success or
    // an error message (the driver then stops with the script line number).
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    static void RegisterCommand(const std::string& name, std::string usage, Command fn);
    // The same with the usage declared for the name (see Usage below).
    static void RegisterCommand(const std::string& name, Command fn);
    static const Command* FindCommand(const std::string& name);
    static std::vector<std::pair<std::string, std::string>> CommandUsages();

    // A command's usage line, declared at namespace scope beside the code that registers it, so that
    // `tavrin --help` lists every command without building the game:
    //     const engine::Automation::Usage kTapHeroUsage{"tap-hero", "tap-hero I  tap hero I"};
    // A whole-game test checks that every registered command is declared with the same usage.
    struct Usage {
        Usage(const char* name, const char* usage);
    };
    // Declared usages, by command name.
    static std::vector<std::pair<std::string, std::string>> DeclaredUsages();

    // A dump section: the returned JSON is stored under key in the state dump.
    using Section = std::function<nlohmann::ordered_json()>;
    static void RegisterDumpSection(const std::string& key, Section fn);
    static nlohmann::ordered_json Dump();

    // Number words of command arguments, checked before anything is converted: the whole word is the
    // number (no blanks, no trailing text), it is finite and within [lo, hi]. Anything else, "1e300",
    // "nan", "inf", "-1" below a bound of 0, "" or "5x", gives nullopt, so a command answers with its
    // usage instead of converting an out-of-range value.
    static std::optional<double> Real(const std::string& word, double lo, double hi);
    // A whole number written in decimal digits with an optional '-', within [lo, hi].
    static std::optional<int64_t> Whole(const std::string& word, int64_t lo, int64_t hi);

    // Frames the driver must run to complete a gesture, queued by a command (e.g. a drag).
    static void Clear();
};

}  // namespace engine
