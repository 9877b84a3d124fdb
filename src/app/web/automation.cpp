#include "app/web/automation.h"

#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/prefs.h"

namespace app {

namespace {

// The page has one game; its automation is reached from JavaScript through this.
PageAutomation* page = nullptr;

}  // namespace

PageAutomation::PageAutomation(Game& game, std::function<void()> draw)
    : game_(game), runner_(game, out_, err_),
      holding_(std::getenv("SNAKE_PAGE_HOLD") != nullptr || game.replaying()) {
    runner_.SetWindow({nullptr, nullptr, nullptr, std::move(draw)});
    page = this;
    EM_ASM({
        if (Module.snakeAutomationReady) Module.snakeAutomationReady();
    });
}

PageAutomation::~PageAutomation() {
    if (page == this) page = nullptr;
}

std::string PageAutomation::Run(const std::string& line) {
    out_.str({});
    err_.str({});
    int status = kExitOk;
    try {
        status = runner_.RunLine(line, ++lineNumber_);
        if (status == kExitOk && !game_.replayDiverged().empty() && !divergenceTold_) {
            err_ << "snake-arena: --replay: " << game_.replayDiverged() << '\n';
            divergenceTold_ = true;
            status = kExitExpectFailed;
        }
    } catch (const std::exception& e) {
        err_ << "snake-arena: " << e.what() << '\n';
        status = kExitGameError;
    }
    return nlohmann::json{{"status", status}, {"out", out_.str()}, {"err", err_.str()}}.dump();
}

}  // namespace app

// window.snakeAutomation.run's way in: the line's JSON answer, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* snake_automation_run(const char* line) {
    static std::string answer;
    answer = app::page ? app::page->Run(line)
                       : nlohmann::json{{"status", app::kExitGameError}, {"out", ""}, {"err", "the game is not running"}}.dump();
    return answer.c_str();
}

// The page calls this before each write-back to IndexedDB (every second, and when the page is
// hidden or closed): a write the game has made but not saved yet goes into the store's file first,
// as the main loop saves it only at the next frame and a hidden tab draws none.
extern "C" EMSCRIPTEN_KEEPALIVE void snake_save_now() {
    core::PlayerPrefs::Get().WaitForSaves(std::chrono::milliseconds(0));
}
