// The game's command line: the window by default, `--headless` for scripts and tests.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/data_folders.h"
#include "app/runner/game.h"
#include "app/runner/headless.h"
#include "app/runner/replay.h"
#include "app/runner/script.h"
#include "core/catalogue.h"
#include "scenes/data.h"
#if SNAKE_HAS_WINDOW
#include "app/window.h"
#include "platform/sprite_atlas.h"
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

// A start refused before the frame loop runs: the browser's page hears of an end only when it is
// ended, and then shows the game's line on its message page.
int Refused(int status) {
#if defined(__EMSCRIPTEN__)
    // Ends the browser's runtime with this status; elsewhere main simply returns it.
    emscripten_force_exit(status);
#endif
    return status;
}

// "1280x720" → width and height; empty string on success, else what is wrong.
std::string ParseScreen(const std::string& text, int& width, int& height) {
    // Splits at the first x, so 1280x720x2 leaves 720x2 for the height and is refused there.
    const auto x = text.find('x');
    if (x == std::string::npos) return "expected WxH, for example 1280x720";
    // from_chars skips no spaces and takes no plus sign, and p == end demands that the whole text
    // was read: 720p and an empty side both fail, as does a number too big for int, before the
    // range is looked at.
    const auto number = [](const std::string& s, int& out) {
        const char* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc{} && p == end && out >= 16 && out <= 8192;
    };
    // The width may already be written when the height is refused, so the results count only when
    // the returned string is empty.
    if (!number(text.substr(0, x), width) || !number(text.substr(x + 1), height)) {
        return "width and height must be whole numbers from 16 to 8192";
    }
    // Every frame is drawn in full, in software for --offscreen: an 8K display is the largest
    // picture worth the wait.
    if (static_cast<long>(width) * height > 7680L * 4320L) return "at most 7680x4320 pixels in all (an 8K display)";
    // Sides within their range can still be refused for their area: 8192x4320 makes 35389440
    // pixels, over the limit of 33177600, while 8192x4050 meets it exactly and passes.
    return {};
}

// The sections after the options, each a title line and entries in the options' two columns; the
// manual page is made from this text, so it has the same sections.
std::string Footer(const std::string& installedData) {
    struct Section {
        const char* title;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Scripts rely on the exit statuses listed here, so a changed return value in main or the
    // runners needs its line changed too. The data path is the one entry worked out at run time.
    const Section sections[] = {
        {"Controls",
         {{"Steer", "W A S D or the arrow keys; press and drag the joystick (lower screen); a pad's left stick"},
          {"Sprint", "Space or Shift; the right mouse button or a second finger while steering; a pad's A, shoulders or triggers (costs length)"},
          {"Buttons", "Click or tap; Enter: Play, Play again, OK; a pad's D-pad moves the gold frame and A presses"},
          {"Back", "Escape or a pad's B: closes a panel or dialog, or goes home; on the main menu asks whether to quit"},
          {"Full screen", "F11"}}},
        {"Files",
         {{"~/.local/share/snake-arena/prefs.db", "Progress ($XDG_DATA_HOME/snake-arena when set, or the --profile folder)"},
          {"~/.local/share/snake-arena/prefs.db.lock", "Held by the copy of the game that saves to the profile; a second copy plays from memory"},
          {"~/.local/share/snake-arena/replays/last.replay", "The last match's replay, for a bug report (--replay plays it)"},
          {"~/.local/state/snake-arena/snake.log", "Debug log of this run, and snake.previous.log of the run before ($XDG_STATE_HOME/snake-arena when set, or the --profile folder)"},
          {installedData, "The game's data, relative to the executable's folder (scene data, with the pictures and sounds in gen/)"}}},
        {"Environment",
         {{"XDG_DATA_HOME", "Folder of the profile folder (default ~/.local/share)"},
          {"XDG_STATE_HOME", "Folder of the log's folder (default ~/.local/state)"},
          {"SNAKE_ASSETS_DIR", "The game's data, when it is neither installed beside the executable nor in the build tree it runs from"},
          {"DISPLAY, WAYLAND_DISPLAY", "The display of the window; with neither the game plays a short headless demo"}}},
        {"Exit status",
         {{"0", "The game ended normally"},
          {"1", "An expect line of a script failed, or --screenshot could not write its picture"},
          {"2", "A bad option or script line, or a replay that cannot be played (the message names it)"},
          {"3", "The game could not run: its data is missing or damaged, or another fault stopped it (one line says what)"}}},
    };
    constexpr std::size_t kColumn = 30;  // where CLI11 starts an option's description
    std::string text;
    for (const Section& section : sections) {
        text += "\n" + std::string(section.title) + ":\n";
        for (const auto& [term, description] : section.entries) {
            std::string line = "  " + term;
            // A term is padded to column 30 when at least two spaces remain, else its description
            // starts on the next line: F11 with its indent is 5 characters and gets 25 spaces,
            // while the prefs.db path makes 37 and wraps. Sizes are bytes, which equal columns for
            // plain ASCII terms.
            line += line.size() + 2 <= kColumn ? std::string(kColumn - line.size(), ' ') : "\n" + std::string(kColumn, ' ');
            text += line + description + "\n";
        }
    }
    return text;
}

}  // namespace

// Refuses in stages: first the options, then their combinations, then the data folder, then the
// replay, and after those a runner is started. A refusal goes to standard error and returns
// kExitBadInput, or kExitGameError when the data is not found, so a script can tell a bad command
// from missing data.
int main(int argc, char** argv) {
    app::Options options;
    // Kept as text because ParseScreen splits it after parsing; the default takes the same path as
    // a typed size.
    std::string screen = "1280x720";
    CLI::App cli{"Snake Arena: steer your snake, eat, grow and outlast the bots.\n\n"
                 "Steer a snake around a round arena against 35 computer-driven snakes. Eat to grow longer and\n"
                 "wider, keep your head off the other snakes' bodies, and collect coins and power-ups; between\n"
                 "matches the coins buy longer powers and new skins, grounds and food.",
                 "snake-arena"};
    cli.set_version_flag("--version", std::string("snake-arena ") + SNAKE_VERSION, "Print the version and exit");
    // The options a player may want come first; the rest drive the game from scripts and tests.
    const std::string player = "Options", automation = "Automation and tests";
    // CLI11 keeps references to these variables and fills them during parse, so they have to live
    // until then. A check that returns a message becomes a ParseError, caught below.
    cli.add_flag("--fullscreen", options.fullscreen, "Start full screen (F11 switches)")->group(player);
    cli.add_option("--screen", screen, "Window size (headless: the virtual screen of touches and layout), default 1280x720")
        ->type_name("WxH")
        ->group(player);
    cli.add_option("--profile", options.profileDir,
                   "Folder of the saved progress and its log (default $XDG_DATA_HOME/snake-arena or ~/.local/share/snake-arena)")
        ->check(app::CheckProfileDir)
        ->type_name("FOLDER")
        ->group(player);
    cli.add_option("--record", options.record, "Record the session to FILE, to play it back with --replay")
        ->check(app::CheckReplayFile)
        ->type_name("FILE")
        ->group(player);
    // Holds the path alone: the file is read once the data folder is known, and its content goes
    // into options.playback.
    std::string replayFile;
    cli.add_option("--replay", replayFile, "Play back a recorded session (the window: Space pauses, 1 and 2 set the speed)")
        ->type_name("FILE")
        ->group(player);
    cli.add_flag("--headless", options.headless, "Run with no window, driven by --script or --frames")->group(automation);
    cli.add_option("--script", options.script, "Automation script file, or - for standard input")
        ->check(app::CheckScriptSource)
        ->type_name("FILE")
        ->group(automation);
    // The range is still enforced; its own wording is blanked because the help sentence already
    // names the limits.
    cli.add_option("--frames", options.frames, "Frames to run (headless), or the frame of --screenshot; from 0 to 1000000000")
        ->check(CLI::Range(0L, 1000000000L).description(""))
        ->type_name("N")
        ->group(automation);
    cli.add_option("--dt", options.dt, "Headless frame time (default 1/60)")
        ->check(app::CheckFrameTime)
        ->type_name("SECONDS")
        ->group(automation);
    // The option itself is kept so its count can tell a typed seed from the default value, even
    // when both are the same number.
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random numbers (same seed and script, same run)")
                     ->check(app::CheckSeed)
                     ->type_name("N")
                     ->group(automation);
    cli.add_option("--screenshot", options.screenshot, "Window: write a PNG of frame --frames and exit")
        ->check(app::CheckPictureFile)
        ->type_name("FILE")
        ->group(automation);
    cli.add_flag("--offscreen", options.offscreen, "Window: render with no visible window (software renderer)")->group(automation);
    cli.add_flag("--autoplay", options.autoplay, "The player's snake steers itself, and without a script Play is pressed as a player would")
        ->group(automation);
    cli.add_flag("--stats", options.stats, "Print frame-time percentiles at exit")->group(automation);
    cli.add_flag("--verbose", options.verbose, "Copy the debug log to standard error (it always goes to snake.log, see Files)")
        ->group(automation);
    cli.add_option("--analytics", options.analytics,
                   "Status the analytics dependency check reports: available (default) or a failure's name")
        ->check([](const std::string& status) { return app::CheckAnalyticsStatus(status); })
        ->type_name("STATUS")
        ->group(automation);
    cli.add_option("--language", options.language,
                   "Language of the game's texts for this run: en or zh_CN (default: the one chosen in Settings, "
                   "else the system's from LANGUAGE, LC_ALL, LC_MESSAGES or LANG)")
        ->check(app::CheckLanguage)
        ->type_name("CODE");
    // Built from the places this run would look in, so --help can name the data folder even where
    // the data is missing.
    cli.footer(Footer(app::ThisRunsDataPlaces().installed.string()));

    // Success derives from ParseError, so it must be caught first: --help and --version end that
    // way, and cli.exit prints their text and gives 0.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11's own error codes are passed over in favour of the documented status for bad
        // input.
        std::cerr << "snake-arena: " << e.what() << " (see --help)" << std::endl;
        return app::kExitBadInput;
    }
    options.seedGiven = seed->count() > 0;
    if (const std::string why = ParseScreen(screen, options.screenWidth, options.screenHeight); !why.empty()) {
        std::cerr << "snake-arena: --screen " << screen << ": " << why << std::endl;
        return app::kExitBadInput;
    }
    options.recordSession = !options.record.empty();
    // Tested here and not in CheckOptionMix, which is given options alone: replayFile is a local
    // of main.
    if (!replayFile.empty() && !options.record.empty()) {
        std::cerr << "snake-arena: --record: a replay plays back a recorded session and records none" << std::endl;
        return app::kExitBadInput;
    }
    if (!replayFile.empty() && !options.screenshot.empty()) {
        std::cerr << "snake-arena: --screenshot: a replay takes its pictures with a script's screenshot lines" << std::endl;
        return app::kExitBadInput;
    }
    // Comes after the seed, screen and record fields are filled in, so it judges the finished
    // options.
    if (const std::string why = app::CheckOptionMix(options); !why.empty()) {
        std::cerr << "snake-arena: " << why << std::endl;
        return app::kExitBadInput;
    }
    const app::DataLookup data = app::FindDataFolders(app::ThisRunsDataPlaces());
    if (!data.found) {
        std::cerr << "snake-arena: " << data.Failure() << std::endl;
        return app::kExitGameError;
    }
    // The scene folder is set before the replay is read, because checking a replay takes a digest
    // of this run's scene data.
    scenes::SetAssetDir(data.found->scenes);
    core::Translator::SetFolder(data.found->generated / "locale");
    if (!replayFile.empty()) {
        std::string error;
        std::optional<app::Replay> replay = app::ReadReplayFile(replayFile, error);
        // A file that was read still has to match this game's version and scene data; an empty
        // result means it does.
        if (replay) error = app::ReplayMismatch(*replay, SNAKE_VERSION, app::SceneDataDigest());
        if (!error.empty()) {
            // A mismatch gets the file name put in front, while a reading error is printed as it
            // came.
            std::cerr << "snake-arena: --replay " << (replay ? replayFile + ": cannot play it back: " : "") << error << std::endl;
            return Refused(app::kExitBadInput);
        }
        // Shared and const, so copies of the options all point at one replay and none changes it.
        options.playback = std::make_shared<const app::Replay>(std::move(*replay));
    }
#if SNAKE_HAS_WINDOW
    platform::SetGeneratedAssetDir(data.found->generated);
#endif

    // Decided first, so a build with a window honours --headless without trying for a display.
    if (options.headless) return app::RunHeadless(options);
#if SNAKE_HAS_WINDOW
    const int status = app::RunWindow(options);
    // kNoDisplay alone falls through to the demo; any other status, a fault's included, is the
    // window run's final answer.
    if (status != app::kNoDisplay) return status;
#else
    std::cout << "This build has no window: running a short headless demo instead." << std::endl;
#endif
    return app::RunHeadlessDemo(options);
}
