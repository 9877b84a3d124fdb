#pragma once
// Replays: a whole session as the game read it, step by step, so it can be played back exactly
// (docs/replays.md). A replay is not a seeded recording of tests/replays/ (those are dumps of
// seeded scripts): it carries every input itself, whatever produced it.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/prefs.h"
#include "core/services.h"

namespace app {

inline constexpr std::uint32_t kReplayFormat = 2;
// The largest replay file read: about ten hours of play, far beyond any report.
inline constexpr std::size_t kMaxReplayBytes = 64u << 20;
// The longest script line a replay carries, as the script reader allows.
inline constexpr std::size_t kMaxReplayCommandBytes = 65536;

// One thing that happened between two steps, in the order it happened.
struct ReplayEvent {
    enum class Kind : std::uint8_t {
        Input,        // an event queued for the engine's input phase (`input`)
        Axes,         // the joystick's axes set from outside (keys, a pad): `a`
        Screen,       // the screen's size changed (a resize): `a`
        Internet,     // the device's internet reachability changed: `flag`
        RealTime,     // real time passed with no frame (a hidden window, `realtime`): `seconds`
        Pause,        // the player looked away (focus lost, minimised): the match pauses
        KeepPlaying,  // autoplay pressed what a player would to keep playing
        AdPointer,    // a pointer event over the advert's card: `pointer`, `phase`, `a`, `b` (screen)
        AdBack,       // the back key, which the advert's card takes first
        AdClose,      // the advert's close button pressed at its centre: `b` (screen)
        Command,      // a script line that changes the game (prefs set, ads, kill, ...): `text`
        ReviewWaits,  // the device's review prompt stays up until the player closes it: `flag`
        Answer,       // what the device answered on its own (a closed review card, a page): `answer`
    };
    Kind kind = Kind::Input;
    core::InputEvent input{core::InputType::TouchDown, 0, core::Vec2{0.0f}, {}};
    core::Vec2 a{0.0f}, b{0.0f};
    double seconds = 0.0;
    std::int64_t pointer = 0;
    std::uint8_t phase = 0;
    bool flag = false;
    std::string text;
    core::DeviceAnswer answer;

    bool operator==(const ReplayEvent& o) const;
};

// One call of Game::Frame: what happened before it, and the real time it was given.
struct ReplayStep {
    std::vector<ReplayEvent> events;
    double elapsed = 0.0;
};

struct Replay {
    std::string version;          // the game's version that recorded it
    std::uint64_t sceneData = 0;  // digest of the scene data (SceneDataDigest)
    std::uint64_t seed = 0;
    int screenWidth = 1280, screenHeight = 720;
    bool autoplay = false;
    double dt = 1.0 / 60.0;       // the fixed frame time of the recording run (script `seconds`)
    std::map<std::string, core::PrefValue> prefs;  // the progress store at the start
    std::vector<ReplayStep> steps;
    // A digest of the recorded run's state after its last step (StateDigest), when it was written:
    // a playback that ends elsewhere says so.
    std::optional<std::uint64_t> endState;
};

// A digest of a dump of the game's state, leaving out what belongs to the platform rather than the
// game (its log lines, the kind of its vibration motor), so a window's and a headless run's agree.
std::uint64_t StateDigest(nlohmann::json dump);

// Whether a script line changes the game (prefs set, internet, review, opener, kill, ads), so a
// recording keeps it; a replay carries no other line.
bool IsReplayCommand(const std::string& line);

// The bytes of a replay file.
std::string EncodeReplay(const Replay& replay);
// Reads a replay from `bytes`; on failure nullopt and `error` says what is wrong and where (the
// byte offset). Every count and length is checked against what is left, so no input can make it
// allocate more than the input's size or run longer than one pass.
std::optional<Replay> DecodeReplay(const std::string& bytes, std::string& error);

// Reads and decodes FILE; a missing, unreadable, oversized or damaged file gives nullopt and one
// line naming the file in `error`.
std::optional<Replay> ReadReplayFile(const std::string& file, std::string& error);
// Writes `replay` to FILE through a temporary file beside it, so a reader never sees half a file;
// empty on success, else why not.
std::string WriteReplayFile(const std::string& file, const Replay& replay);

// A digest of every file of the game's scene data (paths and contents), so a replay made with other
// data is recognised.
std::uint64_t SceneDataDigest();
// The folder of generated art inside the scene data (the browser's layout), which the digest leaves out.
inline constexpr const char* kGeneratedFolder = "gen";

// Empty when `replay` was made by this game with this scene data; else one line naming what
// differs.
std::string ReplayMismatch(const Replay& replay, const std::string& version, std::uint64_t sceneData);

}  // namespace app
