#pragma once
// The automation script: one command per line, `#` starts a comment. See docs/automation.md.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/runner/game.h"

namespace app {

// Exit statuses of a headless run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitNotWritten = 1;  // a screenshot the system would not take
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitGameError = 3;

class ScriptRunner {
public:
    // `frameLimit` < 0: no limit; otherwise the run stops once that many frames have run.
    ScriptRunner(Game& game, std::ostream& out, std::ostream& err, long frameLimit = -1);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs every line of `in`; returns the exit status. `source` names the script in messages.
    int Run(std::istream& in, const std::string& source);
    // Runs the script --script names: a file, or "-" for standard input; exit 2 when it cannot be read.
    int RunNamed(const std::string& script);
    // One line; kExitOk to go on. `finished()` tells whether the frame limit was reached or the game
    // asked to quit.
    int RunLine(const std::string& line, int lineNumber);
    bool finished() const { return finished_; }

    // Runs frames of the fixed frame time (a replay's next steps when playing one back); stops early
    // at the frame limit or the replay's end.
    void RunFrames(long count);
    // Wall-clock duration of every frame run so far, in seconds.
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    // The dump as a `dump` command would print it; consumes the log lines when `consumeLog`.
    nlohmann::json Dump(bool consumeLog);

    // The window's part in a script run: `beforeFrame` runs ahead of every frame (window events),
    // `arm` asks for a picture of the next frame drawn and `problem` is empty once it is written in
    // full, else says why it was not; `background` draws a step with no frame (an advert on screen).
    struct WindowHooks {
        std::function<void()> beforeFrame;
        std::function<void(const std::string&)> arm;
        std::function<std::string()> problem;
        std::function<void()> background;
    };
    void SetWindow(WindowHooks hooks) { window_ = std::move(hooks); }

    // Finger id the `click` command presses with; script touches use ids 0 and up.
    static constexpr int kClickFinger = -100;

private:
    // The commands' table and their steps (script.cpp).
    friend struct ScriptCommands;

    int Bad(int lineNumber, const std::string& line, const std::string& what);
    int Click(const std::string& name, const std::string& line, int lineNumber);
    int Expect(const std::vector<std::string>& words, const std::string& line, int lineNumber);
    int Kill(const std::string& who, const std::string& line, int lineNumber);
    void CollectLog();

    Game& game_;
    std::ostream& out_;
    std::ostream& err_;
    long frameLimit_;
    bool finished_ = false;
    std::string source_ = "script";
    std::vector<std::string> pendingLog_;
    std::vector<float> frameTimes_;
    WindowHooks window_;
};

}  // namespace app
