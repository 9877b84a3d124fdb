#pragma once
// The debug log: plain lines in order, readable by tests and the automation dump.

#include <functional>
#include <string>
#include <vector>

namespace core {

class Log {
public:
    void Line(std::string text);

    const std::vector<std::string>& Lines() const { return lines_; }
    // Lines written since the previous call; used by the automation dump.
    std::vector<std::string> TakeNew();
    void Clear();

    // Optional mirror (for example stderr in the windowed game).
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::size_t readUpTo_ = 0;
    std::function<void(const std::string&)> sink_;
};

}  // namespace core
