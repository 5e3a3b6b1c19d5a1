#pragma once
// Hooks for the headless driver: script commands and state-dump sections registered by the
// subsystems that own them, so the driver in src/app needs to know none of them.
#include <functional>
#include <map>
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

    // Frames the driver must run to complete a gesture, queued by a command (e.g. a drag).
    static void Clear();
};

}  // namespace engine
