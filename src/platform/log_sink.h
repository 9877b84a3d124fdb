#pragma once
// Platform objects start before the game's engine exists; their log lines wait here until the app
// connects the engine's debug log, which keeps them with the rest (the log file, and standard
// error with --verbose).

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace platform {

class LogSink {
public:
    void Line(const std::string& text) {
        if (target_) target_(text);
        else pending_.push_back(text);
    }
    // Something the player notices is missing (a sound device, a font): one line on standard
    // error saying what the game does instead, and the same in the debug log.
    void Notice(const std::string& text) {
        std::cerr << "snake-arena: " << text << std::endl;
        Line(text);
    }
    void Connect(std::function<void(const std::string&)> target) {
        target_ = std::move(target);
        if (!target_) return;
        for (const std::string& line : pending_) target_(line);
        pending_.clear();
    }

private:
    std::function<void(const std::string&)> target_;
    std::vector<std::string> pending_;
};

}  // namespace platform
