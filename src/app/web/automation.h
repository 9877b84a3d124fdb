#pragma once
// The page's automation: window.snakeAutomation.run(line) in the browser runs one line of the
// headless runner's script language on the game in the page, so browser tests drive the real game
// through the same names. A page opened with ?hold leaves every frame to the script (a seeded
// run then matches the headless runner's); otherwise the page plays as usual between lines. A page
// playing a replay (?replay=URL) is always held: `frames` and `seconds` advance the replay.

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/runner/script.h"

namespace app {

class PageAutomation {
public:
    // `draw` pictures the game as it stands (a held page, an advert's step).
    PageAutomation(Game& game, std::function<void()> draw);
    ~PageAutomation();
    PageAutomation(const PageAutomation&) = delete;
    PageAutomation& operator=(const PageAutomation&) = delete;

    // Whether the page's own frames are held: only the script runs the game.
    bool holding() const { return holding_; }

    // One line; a JSON object {"status", "out", "err"} with the exit status the line would end a
    // run with (0 to go on) and what it printed. A replay that ended in another state than its
    // recording did fails the line that reached its end, as it fails a headless run.
    std::string Run(const std::string& line);

private:
    Game& game_;
    std::ostringstream out_, err_;
    ScriptRunner runner_;
    bool holding_ = false;
    bool divergenceTold_ = false;
    int lineNumber_ = 0;
};

}  // namespace app
