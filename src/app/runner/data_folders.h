#pragma once
// Where a run reads the game's data: the scene data (JSON files, screens, art manifests, pages) and
// the pictures and sounds generated at build time. An installed copy reads the data installed
// beside it, a developer's build reads the tree it was built in, and $SNAKE_ASSETS_DIR comes last.
// The headless runner and the window both start from the same lookup.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct DataFolders {
    std::filesystem::path scenes;     // arena.json, screens/, art/, pages/
    std::filesystem::path generated;  // the drawn pictures and synthesised sounds
};

// Everything the lookup looks at, so it can be tried on made-up folders.
struct DataPlaces {
    std::filesystem::path executable;     // this program's file; empty when unknown
    std::filesystem::path installed;      // the installed data folder relative to the executable's folder
    std::filesystem::path buildTree;      // the build folder the program was compiled in
    DataFolders built;                    // that build's scene data and generated folder
    std::string environment;              // $SNAKE_ASSETS_DIR; empty when unset
};

struct DataLookup {
    std::optional<DataFolders> found;
    std::vector<std::filesystem::path> lookedIn;  // the scene folders tried, in order

    // One line saying that no folder held the data, naming the folders looked in.
    std::string Failure() const;
};

// The first place whose scene folder holds arena.json: the installed folder beside the executable
// (its pictures and sounds in gen/), then the build tree (only for a program inside that tree, so an
// installed copy never reads a developer's files), then $SNAKE_ASSETS_DIR laid out like the
// installed folder.
DataLookup FindDataFolders(const DataPlaces& places);

// This run's places: the running executable, the compiled-in build tree and the environment.
DataPlaces ThisRunsDataPlaces();

}  // namespace app
