#include "app/runner/data_folders.h"

#include <cstdlib>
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

// Whether `file` lies inside `folder`, with links and dots resolved in both.
bool Inside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec || f.empty()) return false;
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec || d.empty()) return false;
    const fs::path relative = f.lexically_relative(d);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string DataLookup::Failure() const {
    std::string line = "cannot find the game's data (" + std::string(kMarker) + "); looked in ";
    if (lookedIn.empty()) line += "no folder";
    for (std::size_t i = 0; i < lookedIn.size(); ++i) {
        if (i > 0) line += ", ";
        line += lookedIn[i].string();
    }
    return line + " (install the game, or set SNAKE_ASSETS_DIR to a folder laid out like share/snake-arena)";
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
        const fs::path dir = (places.executable.parent_path() / places.installed).lexically_normal();
        if (tryFolders({dir, dir / "gen"})) return lookup;
    }
    if (!places.buildTree.empty() && !places.built.scenes.empty() && Inside(places.executable, places.buildTree)) {
        if (tryFolders(places.built)) return lookup;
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
    if (ec) places.executable.clear();
#ifdef SNAKE_INSTALLED_DATA
    places.installed = SNAKE_INSTALLED_DATA;
#else
    places.installed = "../share/snake-arena";
#endif
#ifdef SNAKE_BUILD_DIR
    places.buildTree = SNAKE_BUILD_DIR;
#endif
#ifdef SNAKE_ASSET_DIR
    places.built.scenes = SNAKE_ASSET_DIR;
#endif
#ifdef SNAKE_BUILD_GENERATED_DIR
    places.built.generated = SNAKE_BUILD_GENERATED_DIR;
#endif
    if (const char* env = std::getenv("SNAKE_ASSETS_DIR"); env && *env) {
        places.environment = fs::absolute(env, ec).lexically_normal().string();
        if (ec) places.environment = env;
    }
    return places;
}

}  // namespace app
