#include "app/runner/options.h"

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

}  // namespace app
