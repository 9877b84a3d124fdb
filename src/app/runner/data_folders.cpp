/*
 * Tries a fixed series of folders and settles on the first that passes a file test.
 * ThisRunsDataPlaces gathers what depends on the process; FindDataFolders works from that argument
 * and the disk, noting each scene folder before testing it. Failure turns those notes into a
 * message that names the folders in the order tried. The disk checks use error_code overloads, so
 * an unreadable folder counts as one without data and the search goes on.
 */
#include "app/runner/data_folders.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// Every run reads the arena first, so a folder without it cannot be the game's data.
constexpr const char* kMarker = "arena.json";

bool HoldsData(const fs::path& scenes) {
    std::error_code ec;
    return fs::is_regular_file(scenes / kMarker, ec);
}

// The folders a build-tree marker names; nullopt when it is unreadable or lacks either line. A
// relative folder is taken from the marker's own folder.
std::optional<DataFolders> ReadMarker(const fs::path& marker) {
    std::ifstream in(marker);
    if (!in) return std::nullopt;
    DataFolders folders;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // The first = splits the line, so a folder name may contain another. An empty value is
        // skipped, because joining it would yield the marker's own folder.
        if (eq == std::string::npos || eq + 1 == line.size()) continue;
        const std::string key = line.substr(0, eq);
        // An absolute folder replaces the left side of the join; for a marker in /b/bin,
        // scenes=../data gives /b/data.
        const fs::path value = marker.parent_path() / line.substr(eq + 1);
        if (key == "scenes") folders.scenes = value.lexically_normal();
        if (key == "generated") folders.generated = value.lexically_normal();
    }
    if (folders.scenes.empty() || folders.generated.empty()) return std::nullopt;
    return folders;
}

}  // namespace

std::string DataLookup::Failure() const {
    std::string line = "cannot find the game's data (" + std::string(kMarker) + "); looked in ";
    if (lookedIn.empty()) line += "no folder";
    for (std::size_t i = 0; i < lookedIn.size(); ++i) {
        if (i > 0) line += ", ";
        line += lookedIn[i].string();
    }
    return line + " (install the game, or set SNAKE_ASSETS_DIR to a folder laid out like the installed data folder)";
}

DataLookup FindDataFolders(const DataPlaces& places) {
    DataLookup lookup;
    const auto tryFolders = [&lookup](DataFolders folders) {
        lookup.lookedIn.push_back(folders.scenes);
        if (!HoldsData(folders.scenes)) return false;
        lookup.found = std::move(folders);
        return true;
    };
    if (!places.executable.empty()) {
        // The .. is folded as text, without consulting the disk: /opt/bin/game with ../share/x
        // gives /opt/share/x.
        const fs::path dir = (places.executable.parent_path() / places.installed).lexically_normal();
        if (tryFolders({dir, dir / "gen"})) return lookup;
        const fs::path marker = places.executable.parent_path() / kBuildTreeMarker;
        std::error_code ec;
        if (fs::exists(marker, ec)) {
            if (std::optional<DataFolders> built = ReadMarker(marker)) {
                if (tryFolders(std::move(*built))) return lookup;
            } else {
                lookup.lookedIn.push_back(marker);
            }
        }
    }
    if (!places.environment.empty()) {
        const fs::path dir = places.environment;
        if (tryFolders({dir, dir / "gen"})) return lookup;
    }
    return lookup;
}

DataPlaces ThisRunsDataPlaces() {
    DataPlaces places;
    std::error_code ec;
    places.executable = fs::read_symlink("/proc/self/exe", ec);
    // An empty path makes the lookup skip both the installed folder and the marker.
    if (ec) places.executable.clear();
#ifdef SNAKE_INSTALLED_DATA
    places.installed = SNAKE_INSTALLED_DATA;
#else
    places.installed = "../share/games/snake-arena";
#endif
    if (const char* env = std::getenv("SNAKE_ASSETS_DIR"); env && *env) {
        // Fixed against the current directory now, so a later change of directory cannot move it.
        places.environment = fs::absolute(env, ec).lexically_normal().string();
        if (ec) places.environment = env;
    }
    return places;
}

}  // namespace app
