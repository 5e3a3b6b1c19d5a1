#pragma once
// A throw-away folder in which a test runs the real tavrin binary headless with a player record and a
// script, then reads the dumps the script wrote (names relative to the folder) and what it logged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tavrin_test {

template <class Base = ::testing::Test>
class ScriptRunT : public Base {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() /
              ("tavrin_script_" + std::to_string(getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // `tavrin --headless --prefs :memory: --record record.json ARGS --script script.txt` in the folder;
    // the exit code (-1 when it did not exit by itself).
    int RunGame(const std::string& record, const std::string& script, const std::string& args = "") {
        std::ofstream(dir / "record.json") << record;
        std::ofstream(dir / "script.txt") << script;
        const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_BINARY_DIR) +
                                "/tavrin' --headless --prefs :memory: --record record.json " + args +
                                " --script script.txt >out.txt 2>err.txt </dev/null";
        const int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(dir / name);
        if (!in) return nlohmann::json();
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string Err() const {
        std::ifstream in(dir / "err.txt");
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir;
};

using ScriptRun = ScriptRunT<>;

}  // namespace tavrin_test
