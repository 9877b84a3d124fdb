// The start-up data lookup: installed data beside the executable first, the build tree only for a
// program with the tree's marker beside it, $SNAKE_ASSETS_DIR last, and one line naming the folders
// when none holds data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/data_folders.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

// Under a fresh folder: prefix/games/snake-arena with prefix/share/games/snake-arena; build/src/snake-arena
// built from source/assets with pictures in build/assets/gen, which its marker names; env for
// $SNAKE_ASSETS_DIR.
void Hold(const fs::path& folder) {
    fs::create_directories(folder);
    // A folder counts as holding data when it has an arena.json. An empty object will do, as these
    // tests only locate the folder.
    WriteFile(folder / "arena.json", "{}");
}

// Only the marker is written, into the folder the executable would be in. The executable itself is
// never created, so the lookup has to work from its path alone.
void Mark(const fs::path& executable, const std::string& text) {
    fs::create_directories(executable.parent_path());
    WriteFile(executable.parent_path() / app::kBuildTreeMarker, text);
}

app::DataPlaces Places(const fs::path& root, const std::string& executable, bool environment) {
    app::DataPlaces places;
    places.executable = root / executable;
    // The installed path is relative to the executable's folder: from prefix/games it leads to
    // prefix/share/games/snake-arena.
    places.installed = "../share/games/snake-arena";
    // The variable is filled in whether or not the env folder exists, which lets a case point it
    // at a place without data.
    if (environment) places.environment = (root / "env").string();
    return places;
}

TEST(DataFolders, TakesTheFirstPlaceThatHoldsTheData) {
    struct Case {
        const char* what;
        const char* executable;
        bool marker;                       // the build tree's marker beside the executable
        std::vector<const char*> holding;  // folders with an arena.json
        bool environment;
        const char* scenes;     // expected; nullptr when none is found
        const char* generated;
        std::vector<const char*> lookedIn;
    };
    // `lookedIn` ends with the folder that supplied the data, so the first row lists one folder
    // although three hold some. Where there is no marker, source/assets is missing from the list
    // even if it holds data.
    const Case cases[] = {
        {"installed copy, every place holds data", "prefix/games/snake-arena", false,
         {"prefix/share/games/snake-arena", "source/assets", "env"}, true,
         "prefix/share/games/snake-arena", "prefix/share/games/snake-arena/gen", {"prefix/share/games/snake-arena"}},
        {"installed copy without its data never reads the build tree", "prefix/games/snake-arena", false,
         {"source/assets", "env"}, true, "env", "env/gen", {"prefix/share/games/snake-arena", "env"}},
        {"developer's run from the build tree", "build/src/snake-arena", true, {"source/assets", "env"}, true,
         "source/assets", "build/assets/gen", {"build/share/games/snake-arena", "source/assets"}},
        {"an install into the build folder still comes first", "build/src/snake-arena", true,
         {"build/share/games/snake-arena", "source/assets"}, false,
         "build/share/games/snake-arena", "build/share/games/snake-arena/gen", {"build/share/games/snake-arena"}},
        {"build tree whose sources are gone falls back to the environment", "build/src/snake-arena", true, {"env"},
         true, "env", "env/gen", {"build/share/games/snake-arena", "source/assets", "env"}},
        {"the build's program copied out without its marker", "copy/src/snake-arena", false, {"source/assets"},
         false, nullptr, nullptr, {"copy/share/games/snake-arena"}},
        {"nothing anywhere", "prefix/games/snake-arena", false, {}, true, nullptr, nullptr,
         {"prefix/share/games/snake-arena", "env"}},
        {"environment set to a folder without data", "prefix/games/snake-arena", false, {"source/assets"}, true,
         nullptr, nullptr, {"prefix/share/games/snake-arena", "env"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so data or a marker left by an earlier one cannot change
        // the result.
        const TempDir dir;
        for (const char* folder : c.holding) Hold(dir / folder);
        if (c.marker) {
            // The marker carries absolute paths here. The next test covers paths relative to the
            // marker.
            Mark(dir / c.executable, "scenes=" + (dir / "source/assets").string() + "\ngenerated=" +
                                         (dir / "build/assets/gen").string() + "\n");
        }
        const app::DataLookup lookup = app::FindDataFolders(Places(dir.path(), c.executable, c.environment));
        std::vector<fs::path> expected;
        for (const char* folder : c.lookedIn) expected.push_back(dir / folder);
        // Comparing the whole lists checks the order of the search too, and that no further folder
        // was tried. Paths compare by their text, so the lookup must return them with the ".."
        // already resolved.
        EXPECT_EQ(lookup.lookedIn, expected);
        EXPECT_EQ(lookup.found.has_value(), c.scenes != nullptr);
        // Both conditions are needed: if the line above has already reported a mismatch, one of
        // the two is empty and must not be read.
        if (lookup.found && c.scenes) {
            EXPECT_EQ(lookup.found->scenes, dir / c.scenes);
            EXPECT_EQ(lookup.found->generated, dir / c.generated);
        }
    }
}

TEST(DataFolders, BuildTreeMarkerNamesBothFoldersOrIsNamedItself) {
    // Relative paths start at the marker's folder, build/src, so ../../source/assets leads to
    // source/assets and ../assets/gen to build/assets/gen. Unknown keys are skipped, but both
    // known ones must be there, and an empty scenes value is refused.
    const struct {
        const char* what;
        const char* text;
        const char* scenes;  // expected; nullptr when the marker is turned away
    } cases[] = {
        {"both folders, relative to the marker", "scenes=../../source/assets\ngenerated=../assets/gen\n",
         "source/assets"},
        {"lines in the other order, with an unknown one", "generated=../assets/gen\nflavour=x\nscenes=../../source/assets",
         "source/assets"},
        {"no generated folder", "scenes=../../source/assets\n", nullptr},
        {"an empty scenes folder", "scenes=\ngenerated=../assets/gen\n", nullptr},
        {"no key at all", "../../source/assets\n", nullptr},
        {"an empty file", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        // The scene data is there in every case and no environment folder is given, so a failed
        // lookup can only come from the marker's text.
        Hold(dir / "source/assets");
        Mark(dir / "build/src/snake-arena", c.text);
        const app::DataLookup lookup = app::FindDataFolders(Places(dir.path(), "build/src/snake-arena", false));
        ASSERT_EQ(lookup.found.has_value(), c.scenes != nullptr);
        if (c.scenes) {
            EXPECT_EQ(lookup.found->scenes, dir / c.scenes);
            // The generated folder is taken from the marker as named. It was never created here,
            // so its absence does not stop the lookup.
            EXPECT_EQ(lookup.found->generated, dir / "build/assets/gen");
        } else {
            // When the marker is turned away, the message gives the path of the marker file, so a
            // developer can see which file to look at.
            const std::string line = lookup.Failure();
            EXPECT_NE(line.find((dir / "build/src" / app::kBuildTreeMarker).string()), std::string::npos) << line;
        }
    }
}

TEST(DataFolders, FailureIsOneLineNamingEveryFolderLookedIn) {
    const TempDir dir;
    // Neither folder has been created, so the lookup tries the installed place and the
    // environment's folder and finds nothing.
    const app::DataLookup lookup = app::FindDataFolders(Places(dir.path(), "prefix/games/snake-arena", true));
    ASSERT_FALSE(lookup.found.has_value());
    const std::string line = lookup.Failure();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find((dir / "prefix/share/games/snake-arena").string()), std::string::npos) << line;
    // The space after the path makes sure it ends there, so a longer path that merely begins with
    // it does not count.
    EXPECT_NE(line.find((dir / "env").string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find("SNAKE_ASSETS_DIR"), std::string::npos) << line;
    // An unknown executable and no environment: nothing to look in, and the line says so.
    app::DataPlaces nowhere;
    // A default `DataPlaces` names no place at all, yet `Failure` must still give a readable line
    // instead of an empty list.
    EXPECT_NE(app::FindDataFolders(nowhere).Failure().find("no folder"), std::string::npos);
}

}  // namespace
