#pragma once
// Fails the running test when an error is logged while the guard lives, unless the test said it
// expects errors. A test that installs its own log sink takes the lines it catches for itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

namespace testsupport {

class ErrorLogGuard {
  public:
    ErrorLogGuard() {
        previous_ = engine::Log::SetSink([this](engine::Log::Level l, const std::string& m) {
            if (l == engine::Log::Level::Error) errors_.push_back(m);
            if (previous_) previous_(l, m);
        });
    }
    ~ErrorLogGuard() { engine::Log::SetSink(previous_); }
    ErrorLogGuard(const ErrorLogGuard&) = delete;
    ErrorLogGuard& operator=(const ErrorLogGuard&) = delete;

    // The test provokes errors on purpose.
    void ExpectErrors() { expected_ = true; }
    const std::vector<std::string>& errors() const { return errors_; }
    // Called from the fixture's TearDown.
    void Check() const {
        if (expected_) return;
        std::string all;
        for (const std::string& e : errors_) all += "\n  " + e;
        EXPECT_TRUE(errors_.empty()) << "errors were logged:" << all;
    }

  private:
    engine::Log::Sink previous_;
    std::vector<std::string> errors_;
    bool expected_ = false;
};

}  // namespace testsupport
