// Fuzzes the dump-path parser and the lookup behind `dump PATH` and `expect PATH ...`: any bytes as
// a path, looked up in the dump of a real game on its menu. Nothing may crash, and the work must
// stay linear in the path's length (libFuzzer's -timeout catches a slow input).

#include <cstdint>
#include <string>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/script.h"
#include "fuzz_support.h"

namespace {

const nlohmann::json& State() {
    static const nlohmann::json state = [] {
        app::Options options;
        options.headless = true;
        options.seed = 1;
        options.seedGiven = true;
        options.profileDir = (fuzz_support::Scratch() / "profile").string();
        app::Game game(options);
        app::ScriptRunner runner(game, fuzz_support::Discard(), fuzz_support::Discard());
        runner.RunFrames(40);  // past the splash, onto the menu
        return runner.Dump(true);
    }();
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    State();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto segments = app::ParsePath(path, error);
    if (!segments) return 0;
    if (const nlohmann::json* value = app::FindPath(State(), *segments, error)) (void)app::DumpText(*value);
    return 0;
}
