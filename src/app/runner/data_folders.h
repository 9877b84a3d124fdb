#pragma once
// Where a run reads the game's data: the scene data (JSON files, screens, art manifests, pages) and
// the pictures and sounds generated at build time. An installed copy reads the data installed
// beside it, a developer's build reads the folders its build-tree marker names, and
// $SNAKE_ASSETS_DIR comes last. The headless runner and the window both start from the same lookup.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct DataFolders {
    std::filesystem::path scenes;     // arena.json, screens/, art/, pages/
    std::filesystem::path generated;  // the drawn pictures and synthesised sounds
};

// A build tree writes this file beside the program it links, naming the tree's data folders in two
// lines, "scenes=FOLDER" and "generated=FOLDER". An installed copy has none, so the program itself
// carries no folder of the machine it was built on.
inline constexpr const char* kBuildTreeMarker = "snake-arena.build-data";

// Everything the lookup looks at, so it can be tried on made-up folders.
struct DataPlaces {
    std::filesystem::path executable;     // this program's file; empty when unknown
    std::filesystem::path installed;      // the installed data folder relative to the executable's folder
    std::string environment;              // $SNAKE_ASSETS_DIR; empty when unset
};

struct DataLookup {
    std::optional<DataFolders> found;
    std::vector<std::filesystem::path> lookedIn;  // the scene folders tried, in order (a marker that
                                                  // names none is listed itself)

    // One line saying that no folder held the data, naming the folders looked in.
    std::string Failure() const;
};

// The first place whose scene folder holds arena.json: the installed folder beside the executable
// (its pictures and sounds in gen/), then the folders of the build-tree marker beside the executable
// (a copy taken out of the tree has none, so it never reads a developer's files), then
// $SNAKE_ASSETS_DIR laid out like the installed folder.
DataLookup FindDataFolders(const DataPlaces& places);

// This run's places: the running executable, where its install keeps the data, and the environment.
DataPlaces ThisRunsDataPlaces();

}  // namespace app
