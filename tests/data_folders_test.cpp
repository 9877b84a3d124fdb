// The start-up data lookup: installed data beside the executable first, the build tree only for a
// program inside it, $SNAKE_ASSETS_DIR last, and one line naming the folders when none holds data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/data_folders.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

// Under a fresh folder: prefix/bin/snake-arena with prefix/share/snake-arena; build/src/snake-arena built from
// source/assets with pictures in build/assets/gen; env for $SNAKE_ASSETS_DIR.
void Hold(const fs::path& folder) {
    fs::create_directories(folder);
    WriteFile(folder / "arena.json", "{}");
}

app::DataPlaces Places(const fs::path& root, const std::string& executable, bool environment) {
    app::DataPlaces places;
    places.executable = root / executable;
    places.installed = "../share/snake-arena";
    places.buildTree = root / "build";
    places.built = {root / "source/assets", root / "build/assets/gen"};
    if (environment) places.environment = (root / "env").string();
    return places;
}

TEST(DataFolders, TakesTheFirstPlaceThatHoldsTheData) {
    struct Case {
        const char* what;
        const char* executable;
        std::vector<const char*> holding;  // folders with an arena.json
        bool environment;
        const char* scenes;     // expected; nullptr when none is found
        const char* generated;
        std::vector<const char*> lookedIn;
    };
    const Case cases[] = {
        {"installed copy, every place holds data", "prefix/bin/snake-arena",
         {"prefix/share/snake-arena", "source/assets", "env"}, true,
         "prefix/share/snake-arena", "prefix/share/snake-arena/gen", {"prefix/share/snake-arena"}},
        {"installed copy without its data never reads the build tree", "prefix/bin/snake-arena",
         {"source/assets", "env"}, true, "env", "env/gen", {"prefix/share/snake-arena", "env"}},
        {"developer's run from the build tree", "build/src/snake-arena", {"source/assets", "env"}, true,
         "source/assets", "build/assets/gen", {"build/share/snake-arena", "source/assets"}},
        {"an install into the build folder still comes first", "build/src/snake-arena",
         {"build/share/snake-arena", "source/assets"}, false,
         "build/share/snake-arena", "build/share/snake-arena/gen", {"build/share/snake-arena"}},
        {"build tree whose sources are gone falls back to the environment", "build/src/snake-arena", {"env"}, true,
         "env", "env/gen", {"build/share/snake-arena", "source/assets", "env"}},
        {"a folder beside the build tree with a name it starts with is not inside it", "build-old/src/snake-arena",
         {"source/assets"}, false, nullptr, nullptr, {"build-old/share/snake-arena"}},
        {"nothing anywhere", "prefix/bin/snake-arena", {}, true, nullptr, nullptr, {"prefix/share/snake-arena", "env"}},
        {"environment set to a folder without data", "prefix/bin/snake-arena", {"source/assets"}, true, nullptr, nullptr,
         {"prefix/share/snake-arena", "env"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        for (const char* folder : c.holding) Hold(dir / folder);
        const app::DataLookup lookup = app::FindDataFolders(Places(dir.path(), c.executable, c.environment));
        std::vector<fs::path> expected;
        for (const char* folder : c.lookedIn) expected.push_back(dir / folder);
        EXPECT_EQ(lookup.lookedIn, expected);
        EXPECT_EQ(lookup.found.has_value(), c.scenes != nullptr);
        if (lookup.found && c.scenes) {
            EXPECT_EQ(lookup.found->scenes, dir / c.scenes);
            EXPECT_EQ(lookup.found->generated, dir / c.generated);
        }
    }
}

TEST(DataFolders, BuildTreeIsRecognisedThroughDotsAndLinks) {
    const TempDir dir;
    Hold(dir / "source/assets");
    fs::create_directories(dir / "build/src");
    fs::create_directory_symlink(dir / "build", dir / "linked");
    const struct {
        const char* what;
        fs::path executable, buildTree;
    } cases[] = {
        {"build folder named with dots", dir / "build/src/snake-arena", dir / "other/../build/."},
        {"executable reached through a link", dir / "linked/src/snake-arena", dir / "build"},
        {"build folder named through a link", dir / "build/src/snake-arena", dir / "linked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::DataPlaces places = Places(dir.path(), "unused", false);
        places.executable = c.executable;
        places.buildTree = c.buildTree;
        const app::DataLookup lookup = app::FindDataFolders(places);
        ASSERT_TRUE(lookup.found.has_value());
        EXPECT_EQ(lookup.found->scenes, dir / "source/assets");
    }
}

TEST(DataFolders, FailureIsOneLineNamingEveryFolderLookedIn) {
    const TempDir dir;
    const app::DataLookup lookup = app::FindDataFolders(Places(dir.path(), "prefix/bin/snake-arena", true));
    ASSERT_FALSE(lookup.found.has_value());
    const std::string line = lookup.Failure();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find((dir / "prefix/share/snake-arena").string()), std::string::npos) << line;
    EXPECT_NE(line.find((dir / "env").string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find("SNAKE_ASSETS_DIR"), std::string::npos) << line;
    // An unknown executable and no environment: nothing to look in, and the line says so.
    app::DataPlaces nowhere;
    EXPECT_NE(app::FindDataFolders(nowhere).Failure().find("no folder"), std::string::npos);
}

}  // namespace
