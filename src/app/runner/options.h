#pragma once
// Command-line options shared by the headless runner and the window runner.

#include <cstdint>
#include <memory>
#include <string>

namespace app {

struct Replay;

struct Options {
    std::string profileDir;            // empty: $XDG_DATA_HOME/snake-arena, else ~/.local/share/snake-arena
    std::uint64_t seed = 0;
    bool seedGiven = false;
    double dt = 1.0 / 60.0;            // headless fixed frame time
    long frames = -1;                  // -1: until the script ends (headless) / until closed (window)
    std::string script;                // file, or "-" for standard input
    int screenWidth = 1280, screenHeight = 720;
    bool headless = false;
    std::string screenshot;            // window: write a PNG of frame `frames` and exit
    bool offscreen = false;            // window: SDL dummy video driver + software renderer
    bool fullscreen = false;
    bool stats = false;                // print frame-time percentiles at exit
    bool autoplay = false;             // the player's snake steers itself
    bool verbose = false;              // the debug log goes to standard error too
    std::string analytics = "available";  // what the analytics dependency check reports
    std::string language;              // a language code (en, zh_CN); empty: Settings', else the system's
    std::string record;                // --record FILE: the session's replay is written there
    bool recordSession = false;        // keep the session's replay (--record, the window's last.replay)
    std::string lastReplay;            // the window's replays/last.replay, written as matches start and end
    std::shared_ptr<const Replay> playback;  // --replay FILE, read and checked
};

// The profile directory the options name, or the player's data directory when none is given.
std::string ResolveProfileDir(const Options& options);

// The folder of the debug log: a profile named on the command line keeps its log beside it (a
// test's or a second player's run stays in one folder); the player's own profile logs to the state
// directory, $XDG_STATE_HOME/snake-arena, else ~/.local/state/snake-arena.
std::string ResolveLogDir(const Options& options);

// Empty when `status` can be the analytics check's status (a word of letters), else what is wrong.
std::string CheckAnalyticsStatus(const std::string& status);

// Checks of single option values for the command line; each is empty when the value is good, else
// says what is wrong (the caller names the option).
std::string CheckSeed(const std::string& text);          // a whole number from 0 to 2^64 - 1
std::string CheckFrameTime(const std::string& text);     // finite seconds from 0.0001 to 1
std::string CheckScriptSource(const std::string& path);  // "-", a file or a pipe that can be read
std::string CheckProfileDir(const std::string& path);    // a folder name, never empty
std::string CheckLanguage(const std::string& code);      // a language the game has a catalogue of
std::string CheckPictureFile(const std::string& path);   // a file that can be made in a folder that exists
std::string CheckReplayFile(const std::string& path);    // the same, for --record

// Options that cannot work together, as "--option: what is wrong"; empty when they can.
std::string CheckOptionMix(const Options& options);

}  // namespace app
