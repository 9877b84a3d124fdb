#include "app/runner/options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/catalogue.h"
#include "core/text.h"

namespace app {

namespace {

// A folder of the player's under an XDG base directory: $VARIABLE/snake-arena when the variable holds
// an absolute path (relative ones are invalid by the XDG rules and are ignored), else
// $HOME/FALLBACK/snake-arena; empty when neither is known.
std::string XdgFolder(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return std::string(xdg) + "/snake-arena";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        return std::string(home) + "/" + fallback + "/snake-arena";
    }
    return {};
}

}  // namespace

std::string ResolveProfileDir(const Options& options) {
    if (!options.profileDir.empty()) return options.profileDir;
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string ResolveLogDir(const Options& options) {
    if (!options.profileDir.empty()) return options.profileDir;
    return XdgFolder("XDG_STATE_HOME", ".local/state");
}

std::string CheckAnalyticsStatus(const std::string& status) {
    const bool letters = std::all_of(status.begin(), status.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (status.empty() || status.size() > 64 || !letters) return "expected a word of letters, for example available";
    return {};
}

std::string CheckSeed(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign and reports a number past 64 bits instead of wrapping it.
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || p != end) return "expected a whole number from 0 to 18446744073709551615";
    return {};
}

std::string CheckFrameTime(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // NaN fails every comparison, so it is turned away by name rather than by the range.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 1e-4 || v > 1.0) {
        return "expected a number of seconds from 0.0001 to 1";
    }
    return {};
}

std::string CheckScriptSource(const std::string& path) {
    if (path == "-") return {};
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "cannot read " + path + ": no such file";
    if (std::filesystem::is_directory(status)) return "cannot read " + path + ": it is a folder, not a script file";
    // A device never ends (/dev/zero) or fails on the first read; a pipe is a script arriving.
    if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status) ||
        std::filesystem::is_socket(status)) {
        return "cannot read " + path + ": it is a device, not a script file (- reads standard input)";
    }
    if (!std::ifstream(path)) return "cannot read " + path;
    return {};
}

namespace {

// A file the run will make, of the kind `what` names ("PNG file", "replay file").
std::string CheckNewFile(const std::string& path, const std::string& what) {
    if (path.empty()) return "needs the name of the " + what + " to write";
    const auto refuse = [&path](const std::string& why) { return "cannot write " + path + ": " + why; };
    // The system would refuse these names only once the file is written.
    if (path.size() >= PATH_MAX) return refuse("the name is longer than " + std::to_string(PATH_MAX - 1) + " bytes");
    const std::filesystem::path file(path);
    for (const std::filesystem::path& part : file) {
        if (part.native().size() > NAME_MAX) return refuse("a part of the name is longer than " + std::to_string(NAME_MAX) + " bytes");
    }
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return refuse("it is a folder; name a " + what + " in it");
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) return refuse("there is no folder " + folder.string());
    if (!std::filesystem::is_directory(status)) return refuse(folder.string() + " is not a folder");
    return {};
}

}  // namespace

std::string CheckPictureFile(const std::string& path) { return CheckNewFile(path, "PNG file"); }

std::string CheckReplayFile(const std::string& path) { return CheckNewFile(path, "replay file"); }

std::string CheckProfileDir(const std::string& path) {
    if (path.empty()) return "needs a folder name (leave the option out for the usual save folder)";
    return {};
}

std::string CheckLanguage(const std::string& code) {
    if (!core::MatchLanguage(code).empty()) return {};
    std::string known;
    for (const core::LanguageInfo& l : core::Languages()) known += std::string(known.empty() ? "" : ", ") + l.code;
    return "\"" + core::Printable(code, 40) + "\" is not a language the game speaks (" + known + ")";
}

std::string CheckOptionMix(const Options& options) {
    if (options.headless && !options.screenshot.empty()) {
        return "--screenshot: a headless run draws nothing; use --offscreen for a picture without a display";
    }
    if (!options.screenshot.empty() && options.frames < 1) return "--screenshot: needs --frames N, N from 1 (the frame to capture)";
    return {};
}

}  // namespace app
