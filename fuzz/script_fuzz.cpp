// Fuzzes the automation script interpreter: each input is a script, run against a fresh game on a
// scratch profile for at most kFrames frames (past the splash into the menu). Every script must end
// in one of the runner's statuses (0, 1 or 2): a crash, a sanitizer report or an exception that
// escapes the runner (which the game would turn into exit 3) is a finding.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "app/runner/game.h"
#include "app/runner/script.h"
#include "fuzz_support.h"

namespace {

constexpr long kFrames = 40;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store's messages go to standard error; thousands of them would hide a finding.
    std::cerr.rdbuf(fuzz_support::Discard().rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path profile = fuzz_support::Scratch() / "profile";
    std::error_code ec;
    // Each script starts from a first launch, so a finding replays on its own.
    std::filesystem::remove_all(profile, ec);
    app::Options options;
    options.headless = true;
    options.seed = 1;
    options.seedGiven = true;
    options.profileDir = profile.string();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int status = 0;
    try {
        app::Game game(options);
        app::ScriptRunner runner(game, fuzz_support::Discard(), fuzz_support::Discard(), kFrames);
        status = runner.Run(in, "fuzz");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "script fuzz: exception escaped the runner: %s\n", e.what());
        std::abort();
    }
    if (status != app::kExitOk && status != app::kExitExpectFailed && status != app::kExitBadInput) std::abort();
    return 0;
}
