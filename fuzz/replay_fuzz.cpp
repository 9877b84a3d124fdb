// Fuzzes the replay reader: any bytes as a replay file. A file it accepts must come back the same
// through the writer, and is then played back for a few steps on a real game (its version and
// scene data not checked), so the values the reader lets through are ones the game can take.
// A crash, a sanitizer report, running out of memory or time is a finding.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/runner/game.h"
#include "app/runner/replay.h"
#include "app/runner/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<app::Replay> replay = app::DecodeReplay(bytes, error);
    if (!replay) return 0;
    std::string again;
    const std::optional<app::Replay> back = app::DecodeReplay(app::EncodeReplay(*replay), again);
    if (!back || app::EncodeReplay(*back) != app::EncodeReplay(*replay)) std::abort();

    constexpr std::size_t kSteps = 60;
    if (replay->steps.size() > kSteps) replay->steps.resize(kSteps);
    app::Options options;
    options.headless = true;
    options.profileDir = (fuzz_support::Scratch() / "profile").string();
    options.playback = std::make_shared<const app::Replay>(std::move(*replay));
    app::Game game(options);
    app::ScriptRunner runner(game, fuzz_support::Discard(), fuzz_support::Discard());
    runner.RunFrames(static_cast<long>(kSteps));
    return 0;
}
