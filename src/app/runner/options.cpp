#include "app/runner/options.h"

#include <algorithm>
#include <cstdlib>

namespace app {

std::string ResolveProfileDir(const Options& options) {
    if (!options.profileDir.empty()) return options.profileDir;
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/snake-arena";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return std::string(home) + "/.local/share/snake-arena";
    }
    return {};
}

std::string CheckAnalyticsStatus(const std::string& status) {
    const bool letters = std::all_of(status.begin(), status.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (status.empty() || status.size() > 64 || !letters) return "expected a word of letters, for example available";
    return {};
}

}  // namespace app
