#pragma once
// The player-path tests' base: a game on the test's own profile, driven by script lines through the
// headless runner, with the dump read back by path. Launching again keeps the profile, as a
// player's next launch would.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "test_support.h"

namespace testing_support {

// The value at a dump path (as `expect` reads it) of the runner's game now; a path that names
// nothing fails the test and reads as null.
inline nlohmann::json DumpAt(app::ScriptRunner& runner, const std::string& path) {
    std::string error;
    const nlohmann::json state = runner.Dump(false);
    const auto segments = app::ParsePath(path, error);
    const nlohmann::json* v = segments ? app::FindPath(state, *segments, error) : nullptr;
    EXPECT_NE(v, nullptr) << error;
    return v ? *v : nlohmann::json();
}

class HeadlessGameTest : public ::testing::Test {
protected:
    // `source` names the script in failure messages.
    explicit HeadlessGameTest(std::string source) : source_(std::move(source)) {}

    // (Re)starts the game on the test's profile with these options and runs `start`. `device`
    // stands in for the game's own simulated device services when given, for the game's life.
    void LaunchWith(app::Options o, const std::string& start, std::unique_ptr<core::DeviceServices> device = nullptr) {
        // The last game lets go of the profile before the next one opens it.
        runner_.reset();
        game_.reset();
        device_ = std::move(device);
        o.profileDir = profile_.path().string();
        o.seedGiven = true;
        game_ = std::make_unique<app::Game>(o, device_.get());
        runner_ = std::make_unique<app::ScriptRunner>(*game_, out_, err_);
        Run(start);
    }

    void Run(const std::string& script) {
        err_.str("");
        ASSERT_EQ(Execute(script), app::kExitOk) << err_.str();
    }

    // A script that may fail: its exit status, with only what it printed in out_ and err_.
    int RunScript(const std::string& script) {
        out_.str("");
        err_.str("");
        return Execute(script);
    }

    nlohmann::json At(const std::string& path) { return DumpAt(*runner_, path); }

    TempDir profile_;
    std::ostringstream out_, err_;
    std::unique_ptr<core::DeviceServices> device_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<app::ScriptRunner> runner_;

private:
    int Execute(const std::string& script) {
        std::istringstream in(script);
        return runner_->Run(in, source_);
    }

    std::string source_;
};

}  // namespace testing_support
