#include "core/log.h"

namespace core {

void Log::Line(std::string text) {
    if (sink_) sink_(text);
    lines_.push_back(std::move(text));
    // Long soaks must not grow without bound; keep the most recent lines.
    constexpr std::size_t kKeep = 20000;
    if (lines_.size() > 2 * kKeep) {
        const std::size_t drop = lines_.size() - kKeep;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        readUpTo_ = readUpTo_ > drop ? readUpTo_ - drop : 0;
    }
}

std::vector<std::string> Log::TakeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(readUpTo_), lines_.end());
    readUpTo_ = lines_.size();
    return out;
}

void Log::Clear() {
    lines_.clear();
    readUpTo_ = 0;
}

}  // namespace core
