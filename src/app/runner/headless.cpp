#include "app/runner/headless.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/runner/dump.h"
#include "app/runner/game.h"
#include "app/runner/keep_playing.h"
#include "app/runner/script.h"

namespace app {

std::string FrameTimeSummary(std::vector<float> seconds) {
    if (seconds.empty()) return "frame time: no frames";
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double q) {
        const auto i = static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1));
        return seconds[i] * 1000.0f;
    };
    char buf[160];
    std::snprintf(buf, sizeof buf, "frame time ms over %zu frames: p50 %.3f  p95 %.3f  p99 %.3f  max %.3f",
                  seconds.size(), at(0.5), at(0.95), at(0.99), seconds.back() * 1000.0f);
    return buf;
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::cerr << "snake-arena: " << e.what() << std::endl;
        return kExitGameError;
    }
}

namespace {

// Runs `frames` frames pressing Play as soon as the menu is up and after every game over, as a
// player would; says whether a match was played.
bool PlayFrames(Game& game, ScriptRunner& runner, long frames) {
    bool played = false;
    for (long i = 0; i < frames && !runner.finished(); ++i) {
        played = game.KeepPlaying() || played;
        runner.RunFrames(1);
    }
    return played;
}

}  // namespace

int RunHeadless(const Options& options) {
    return RunGuarded([&] {
        if (options.script.empty() && options.frames < 0 && !options.playback) {
            std::cerr << "snake-arena: --headless needs --script FILE (or -) or --frames N" << std::endl;
            return kExitBadInput;
        }
        Game game(options);
        int status = kExitOk;
        {
            ScriptRunner runner(game, std::cout, std::cerr, options.frames);
            if (!options.script.empty()) status = runner.RunNamed(options.script);
            // A replay without a script plays to its end.
            else if (game.replaying()) runner.RunFrames(options.frames >= 0 ? options.frames : LONG_MAX);
            // Without a script, autoplay plays a match as the window and the demo do.
            else if (options.autoplay) PlayFrames(game, runner, options.frames);
            else runner.RunFrames(options.frames);
            if (options.stats) std::cerr << FrameTimeSummary(runner.frameTimes()) << std::endl;
        }
        return game.FinishRun(status);
    });
}

namespace {

// A folder of its own under the system's temporary folder, removed with everything in it when the
// demo ends, so the demo never reads or writes the player's progress.
class ThrowAwayProfile {
public:
    ThrowAwayProfile() {
        std::error_code ec;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        where_ = ec ? std::string("/tmp") : tmp.string();
        std::string pattern = (std::filesystem::path(where_) / "snake-demo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        else error_ = std::strerror(errno);
    }
    ~ThrowAwayProfile() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ThrowAwayProfile(const ThrowAwayProfile&) = delete;
    ThrowAwayProfile& operator=(const ThrowAwayProfile&) = delete;

    // Empty when no folder could be made; `Problem()` then says why.
    const std::string& path() const { return path_; }
    std::string Problem() const { return "cannot make a temporary folder in " + where_ + " (" + error_ + ")"; }

private:
    std::string where_, path_, error_;
};

}  // namespace

int RunHeadlessDemo(const Options& base, double seconds) {
    const ThrowAwayProfile profile;
    if (profile.path().empty()) {
        std::cerr << "snake-arena: the demo plays on a throw-away profile and " << profile.Problem() << std::endl;
        return kExitGameError;
    }
    return RunGuarded([&] {
        Options options = base;
        options.headless = true;
        options.autoplay = true;
        options.profileDir = profile.path();
        Game game(options);
        ScriptRunner runner(game, std::cout, std::cerr);
        core::Engine& engine = game.engine();
        const bool played = PlayFrames(game, runner, static_cast<long>(seconds / options.dt));
        const nlohmann::json state = runner.Dump(true);
        std::string error;
        const nlohmann::json* points = FindPath(state, {"snakes", "player", "points"}, error);
        std::cout << "Headless demo: " << state["frame"] << " frames, " << state["time"].get<double>()
                  << " s of game time in scene " << state["scene"] << ", " << engine.objectCount() << " objects"
                  << (played ? ", match played" : ", no Play button yet")
                  << (points ? ", player points " + points->dump() : std::string()) << std::endl;
        if (options.stats) std::cerr << FrameTimeSummary(runner.frameTimes()) << std::endl;
        return kExitOk;
    });
}

}  // namespace app
