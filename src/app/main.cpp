// The game's command line: the window by default, `--headless` for scripts and tests.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

#include "app/runner/data_folders.h"
#include "app/runner/game.h"
#include "app/runner/headless.h"
#include "app/runner/script.h"
#include "scenes/data.h"
#if SNAKE_HAS_WINDOW
#include "app/window.h"
#include "platform/sprite_atlas.h"
#endif

namespace {

// "1280x720" → width and height; empty string on success, else what is wrong.
std::string ParseScreen(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return "expected WxH, for example 1280x720";
    const auto number = [](const std::string& s, int& out) {
        const char* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc{} && p == end && out >= 16 && out <= 8192;
    };
    if (!number(text.substr(0, x), width) || !number(text.substr(x + 1), height)) {
        return "width and height must be whole numbers from 16 to 8192";
    }
    // Every frame is drawn in full, in software for --offscreen: an 8K display is the largest
    // picture worth the wait.
    if (static_cast<long>(width) * height > 7680L * 4320L) return "at most 7680x4320 pixels in all (an 8K display)";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    std::string screen = "1280x720";
    CLI::App cli{"Snake Arena: steer your snake, eat, grow and outlast the bots."};
    cli.add_flag("--headless", options.headless, "Run with no window, driven by --script or --frames");
    cli.add_option("--profile", options.profileDir,
                   "Folder of the saved progress (default $XDG_DATA_HOME/snake-arena or ~/.local/share/snake-arena)")
        ->check(app::CheckProfileDir);
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random numbers (same seed and script, same run)")
                     ->check(app::CheckSeed);
    cli.add_option("--dt", options.dt, "Headless frame time in seconds (default 1/60)")->check(app::CheckFrameTime);
    cli.add_option("--frames", options.frames, "Frames to run (headless), or the frame of --screenshot")
        ->check(CLI::Range(0L, 1000000000L));
    cli.add_option("--script", options.script, "Automation script file, or - for standard input")
        ->check(app::CheckScriptSource);
    cli.add_option("--screen", screen, "Virtual screen size for touches and layout, WxH (default 1280x720)");
    cli.add_option("--screenshot", options.screenshot, "Window: write a PNG of frame --frames and exit");
    cli.add_flag("--offscreen", options.offscreen, "Window: render with no visible window (software renderer)");
    cli.add_flag("--fullscreen", options.fullscreen, "Window: start full screen");
    cli.add_flag("--stats", options.stats, "Print frame-time percentiles at exit");
    cli.add_flag("--autoplay", options.autoplay, "The player's snake steers itself, and without a script Play is pressed as a player would");
    cli.add_flag("--verbose", options.verbose, "Copy the debug log to standard error (it always goes to snake.log in the profile folder)");
    cli.add_option("--analytics", options.analytics,
                   "Status the analytics dependency check reports: available (default) or a failure's name")
        ->check([](const std::string& status) { return app::CheckAnalyticsStatus(status); });
    cli.footer("Game data: ../share/games/snake-arena beside the executable, else the build tree for a program run "
               "from it, else $SNAKE_ASSETS_DIR (scene data, with the pictures and sounds in gen/).");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "snake-arena: " << e.what() << " (see --help)" << std::endl;
        return app::kExitBadInput;
    }
    options.seedGiven = seed->count() > 0;
    if (const std::string why = ParseScreen(screen, options.screenWidth, options.screenHeight); !why.empty()) {
        std::cerr << "snake-arena: --screen " << screen << ": " << why << std::endl;
        return app::kExitBadInput;
    }
    if (const std::string why = app::CheckOptionMix(options); !why.empty()) {
        std::cerr << "snake-arena: " << why << std::endl;
        return app::kExitBadInput;
    }
    const app::DataLookup data = app::FindDataFolders(app::ThisRunsDataPlaces());
    if (!data.found) {
        std::cerr << "snake-arena: " << data.Failure() << std::endl;
        return app::kExitGameError;
    }
    scenes::SetAssetDir(data.found->scenes);
#if SNAKE_HAS_WINDOW
    platform::SetGeneratedAssetDir(data.found->generated);
#endif

    if (options.headless) return app::RunHeadless(options);
#if SNAKE_HAS_WINDOW
    const int status = app::RunWindow(options);
    if (status != app::kNoDisplay) return status;
#else
    std::cout << "This build has no window: running a short headless demo instead." << std::endl;
#endif
    return app::RunHeadlessDemo(options);
}
