// Scene data within bounds: every number a data file gives is finite, of its type without wrapping
// and inside its own range, or the game stops naming the file and the field; and the grids that
// place what the data sizes stay bounded whatever sizes they meet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "core/engine.h"
#include "core/grid.h"
#include "core/prefs.h"
#include "pickups/point_grid.h"
#include "scenes/data.h"
#include "scenes/game_scene.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The first node of a screen's widget tree that repeats.
nlohmann::json* FirstRepeat(nlohmann::json& nodes) {
    for (nlohmann::json& n : nodes) {
        if (n.contains("repeat")) return &n;
        if (n.contains("children")) {
            if (nlohmann::json* found = FirstRepeat(n["children"])) return found;
        }
    }
    return nullptr;
}

// Every node of a screen's widget tree named `name`, in file order.
void NodesNamed(nlohmann::json& nodes, const std::string& name, std::vector<nlohmann::json*>& out) {
    for (nlohmann::json& n : nodes) {
        if (n.value("name", "") == name) out.push_back(&n);
        if (n.contains("children")) NodesNamed(n["children"], name, out);
    }
}

// A copy of assets/ that a test may edit; the game reads it while the object lives.
class EditedAssets {
public:
    EditedAssets() : source_(scenes::AssetDir()) {
        dir_ = fs::temp_directory_path() / ("snake-scene-bounds-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::copy(source_, dir_, fs::copy_options::recursive);
        scenes::SetAssetDir(dir_);
    }
    ~EditedAssets() {
        scenes::SetAssetDir(source_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    EditedAssets(const EditedAssets&) = delete;
    EditedAssets& operator=(const EditedAssets&) = delete;

    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json j = nlohmann::json::parse(std::ifstream(dir_ / file));
        edit(j);
        Write(file, j.dump(1));
    }
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
    std::string Path(const std::string& file) const { return (dir_ / file).string(); }
    const fs::path& dir() const { return dir_; }

    // Builds the scene that reads `file` and runs a frame; the DataError's text, or "" when built.
    std::string Build(const std::string& file) {
        core::PreferenceStore store;
        core::PlayerPrefs::Use(&store);
        std::string error;
        try {
            core::Engine engine;
            scenes::RegisterScenes(engine);
            engine.LoadScene(file == "screens/splash.json" ? scenes::kSplashScene : scenes::kGameScene);
            engine.Frame(1.0 / 60);
        } catch (const scenes::DataError& e) {
            error = e.what();
        }
        core::PlayerPrefs::Use(nullptr);
        return error;
    }

private:
    fs::path source_, dir_;
};

TEST(SceneBounds, ANumberOutsideItsRangeStopsTheGameNamingFileAndField) {
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        const char* field;
        const char* what;
    };
    using J = nlohmann::json;
    const std::vector<Case> cases = {
        // Counts of 1e8 ran out of memory with no message.
        {"arena.json", [](J& j) { j["food"]["foodQuantity"] = 100000000; }, "food.foodQuantity", "from 0 to 200000"},
        {"arena.json", [](J& j) { j["population"]["big"] = 100000000; }, "population.big", "from 0 to 10000"},
        {"arena.json", [](J& j) { j["powerUps"]["PowerQuantity"] = 100000000; }, "powerUps.PowerQuantity", "to 10000"},
        // 4294967296 wrapped to 0 and passed as a count or an id.
        {"arena.json", [](J& j) { j["population"]["small"] = 4294967296ull; }, "population.small", "not 4294967296"},
        {"art/foods.json", [](J& j) { j["foods"][0]["id"] = 4294967296ull; }, "foods[0].id", "not 4294967296"},
        {"art/skins.json", [](J& j) { j["skins"][0]["bodySprites"] = 4294967298ull; }, "skins[0].bodySprites", "from 1 to 64"},
        {"snake.json", [](J& j) { j["showcase"]["points"] = 4294967596ull; }, "showcase.points", "from 300 to 100000"},
        // A trigger of radius 100000 took 8 GB.
        {"snake.json", [](J& j) { j["head"]["triggerRadius"] = 100000; }, "head.triggerRadius", "from 0.01 to 20"},
        // Past a signed integer.
        {"snake.json", [](J& j) { j["snake"]["referenceScale"] = 2147483648ull; }, "snake.referenceScale", "to 10"},
        // Past a float (infinity) and below its smallest normal value: both led to NaN positions.
        {"arena.json", [](J& j) { j["population"]["spawnCircleLenght"] = 1e39; }, "population.spawnCircleLenght", "not 1e+39"},
        {"snake.json", [](J& j) { j["segment"]["size"] = 1e-45; }, "segment.size", "from 0.01 to 100"},
        {"camera.json", [](J& j) { j["ground"]["tileSize"] = 1e-45; }, "ground.tileSize", "from 1 to 10000"},
        {"camera.json", [](J& j) { j["camera"]["orthographicSize"] = 1e39; }, "camera.orthographicSize", "not 1e+39"},
        {"hud.json", [](J& j) { j["coins"]["label"]["fontSize"] = -30; }, "coins.label.fontSize", "from 1 to 500"},
        {"arena.json", [](J& j) { j["spawnEffect"]["count"] = 2.5; }, "spawnEffect.count", "whole number"},
        // Screens: no negative size where the anchors do not stretch, anchors and pivots in 0..1.
        {"screens/menu.json", [](J& j) { j["widgets"][1]["size"] = {-540, 270}; }, "widgets[1].size[0]", "must not be negative"},
        {"screens/menu.json", [](J& j) { j["widgets"][1]["anchor"] = {1.5, 0}; }, "widgets[1].anchor[0]", "from 0 to 1"},
        {"screens/menu.json", [](J& j) { j["widgets"][1]["pivot"] = {0.5, -0.1}; }, "widgets[1].pivot[1]", "must not be negative"},
        {"screens/menu.json",
         [](J& j) {
             j["widgets"][0]["anchorMin"] = {1, 0};
             j["widgets"][0]["anchorMax"] = {0, 1};
         },
         "widgets[0].anchorMin[0]", "past anchorMax"},
        {"screens/menu.json", [](J& j) { j["canvas"]["sortOrder"] = 4294967296ull; }, "canvas.sortOrder", "from -1000 to 1000"},
        // A phone's layout is held to the same bounds as the desktop's.
        {"screens/menu.json", [](J& j) { j["widgets"][1]["compact"]["size"] = {540, -1}; }, "widgets[1].compact.size[1]",
         "must not be negative"},
        {"screens/menu.json", [](J& j) { j["widgets"][1]["compact"]["offset"] = {1e39, 0}; }, "widgets[1].compact.offset[0]",
         "not 1e+39"},
        {"screens/menu.json", [](J& j) { j["widgets"][2]["children"][1]["compact"]["fontSize"] = 0; },
         "children[1].compact.fontSize", "from 1 to 500"},
        {"screens/ingame.json", [](J& j) { (*FirstRepeat(j["widgets"]))["repeat"]["count"] = 65; }, "repeat.count", "from 1 to 64"},
        {"screens/ingame.json", [](J& j) { (*FirstRepeat(j["widgets"]))["repeat"]["step"] = {0, 1e39}; }, "repeat.step[1]",
         "not 1e+39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.field);
        EditedAssets assets;
        assets.Edit(c.file, c.edit);
        const std::string error = assets.Build(c.file);
        EXPECT_NE(error.find(assets.Path(c.file) + ": field \""), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST(SceneBounds, WhatTheRangesAllowBuildsTheScene) {
    using J = nlohmann::json;
    const std::vector<std::pair<const char*, std::function<void(J&)>>> cases = {
        // The benchmarks run 100 times the default population, the radius 10 times wider.
        {"arena.json",
         [](J& j) {
             for (const char* k : {"small", "medium", "big"}) j["population"][k] = j["population"][k].get<int>() * 100;
             j["population"]["spawnCircleLenght"] = 4000;
             j["food"]["foodQuantity"] = j["food"]["foodQuantity"].get<int>() * 100;
             j["powerUps"]["PowerQuantity"] = j["powerUps"]["PowerQuantity"].get<int>() * 100;
         }},
        // Offsets may point anywhere; a size along an axis the anchors stretch is an inset.
        {"screens/menu.json",
         [](J& j) {
             j["widgets"][1]["offset"] = {-100000, -5};
             j["widgets"][0]["size"] = {-40, -40};
         }},
        {"snake.json", [](J& j) { j["head"]["triggerRadius"] = 20; }},
    };
    for (const auto& [file, edit] : cases) {
        SCOPED_TRACE(file);
        EditedAssets assets;
        assets.Edit(file, edit);
        EXPECT_EQ(assets.Build(file), "");
    }
}

TEST(SceneBounds, AButtonWhosePressWouldRunNothingStopsTheGameNamingIt) {
    struct Case {
        const char* file;
        const char* button;
        const char* field;  // of the node
        const char* value;
        const char* named;  // the button as the message names it
    };
    const Case cases[] = {
        {"screens/menu.json", "OpenRateUs", "name", "OpenRateUsNow", "OpenRateUsNow"},
        {"screens/dialogs.json", "CloseNetworkDialog", "owner", "AbilityManagr", "CloseNetworkDialog"},
        {"screens/settings.json", "ClickSoundButton", "owner", "GameManager", "ClickSoundButton"},
        // A copy past the shop's lists.
        {"screens/shop.json", "UnlockSnake", "separator", "-", "UnlockSnake-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.button);
        EditedAssets assets;
        assets.Edit(c.file, [&](nlohmann::json& j) {
            std::vector<nlohmann::json*> nodes;
            NodesNamed(j["widgets"], c.button, nodes);
            ASSERT_FALSE(nodes.empty());
            // The last of them: the shop's second run of skins, 16 and on.
            nlohmann::json& node = *nodes.back();
            if (std::string(c.field) == "separator") node["repeat"]["separator"] = c.value;
            else node[c.field] = c.value;
        });
        const std::string error = assets.Build(c.file);
        EXPECT_NE(error.find(assets.Path(c.file) + ": field \""), std::string::npos) << error;
        EXPECT_NE(error.find(".owner\": the button \"" + std::string(c.named) + "\""), std::string::npos) << error;
    }
}

TEST(SceneBounds, AFileThatCannotBeHeldIsRefusedBeforeItIsRead) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"nested 100 deep", std::string(100, '[') + std::string(100, ']'), "nests lists and objects deeper than 64 levels"},
        {"a number past a double", "{\"privacyPolicy\": 1e400}", "not valid JSON"},
        {"larger than 4 MiB", "{\"notes\": \"" + std::string(core::kMaxDataBytes, 'x') + "\"}", "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditedAssets assets;
        assets.Write("links.json", c.text);
        const std::string error = assets.Build("links.json");
        EXPECT_NE(error.find(assets.Path("links.json")), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
    }
}

#if SNAKE_HAS_WINDOW
TEST(SceneBounds, ABrokenFileStopsEveryKindOfRunWithTheSameLine) {
    // The program is copied away from its build tree, so it reads the edited copy SNAKE_ASSETS_DIR names.
    testing_support::TempDir scratch, profile;
    const fs::path program = scratch / "snake";
    fs::copy_file(SNAKE_BINARY, program);
    testing_support::WriteFile(scratch / "play.txt", "seconds 1\n");
    const std::string common = " --frames 90 --profile '" + profile.path().string() + "'";
    const std::string runs[] = {"--headless", "--offscreen", "--offscreen --script '" + (scratch / "play.txt").string() + "'"};
    // Read before the first frame, at the splash and at the game scene's load.
    const std::pair<const char*, std::function<void(nlohmann::json&)>> breaks[] = {
        {"ads.json", [](nlohmann::json& j) { j["house"]["enabled"] = 3; }},
        {"screens/splash.json", [](nlohmann::json& j) { j["canvas"]["sortOrder"] = 5000; }},
        {"screens/menu.json", [](nlohmann::json& j) { j["canvas"]["sortOrder"] = 5000; }},
    };
    for (const auto& [file, edit] : breaks) {
        EditedAssets assets;
        assets.Edit(file, edit);
        std::string first;
        for (const std::string& run : runs) {
            SCOPED_TRACE(std::string(file) + " " + run);
            const testing_support::Result r = testing_support::RunCommand(
                "SNAKE_ASSETS_DIR='" + assets.dir().string() + "' '" + program.string() + "' " + run + common, scratch);
            EXPECT_EQ(r.status, 3) << r.err;
            const std::size_t at = r.err.find("snake-arena: " + assets.Path(file) + ": ");
            ASSERT_NE(at, std::string::npos) << r.err;
            const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
            if (first.empty()) first = line;
            EXPECT_EQ(line, first);
            EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        }
    }
}
#endif

// The reader's steps into lists, its word lists and its doubles, which the advert settings read.
TEST(DataFile, ListStepsWordsAndSecondsAreReadAsWrittenOrNameTheField) {
    const core::DataFile f("test.json", nlohmann::json::parse(R"({"a": {"list": [{"s": 0.1, "w": "ok"}, {"w": "maybe"}]}})"));
    EXPECT_EQ(f.Real("a.list.0.s", 0.0, 1.0), 0.1) << "kept at double precision";
    EXPECT_EQ(f.Word("a.list.0.w", {"ok", "fail"}), "ok");
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } bad[] = {
        {"an index past the end", [&] { f.Real("a.list.2.s", 0.0, 1.0); }, "test.json: field \"a.list.2.s\": missing"},
        {"an index too long for a number", [&] { f.Real("a.list.99999999999999999999.s", 0.0, 1.0); }, "missing"},
        {"a name on a list", [&] { f.Word("a.list.w", {"ok"}); }, "field \"a.list.w\": missing"},
        {"a step into a word", [&] { f.Word("a.list.0.w.x", {"ok"}); }, "field \"a.list.0.w.x\": missing"},
        {"a word not listed", [&] { f.Word("a.list.1.w", {"ok", "fail"}); },
         "field \"a.list.1.w\": expected one of ok, fail, not \"maybe\""},
        {"seconds out of range", [&] { f.Real("a.list.0.s", 0.2, 600.0); }, "must be from 0.2 to 600, not 0.1"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "read without an error";
        } catch (const core::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// ---- the grids ----

// Every disc whose circle meets disc i's, by checking them all.
std::set<std::uint32_t> Touching(const std::vector<core::Vec2>& c, const std::vector<float>& r, std::size_t i) {
    std::set<std::uint32_t> out;
    for (std::size_t j = 0; j < c.size(); ++j) {
        const core::Vec2 d = c[j] - c[i];
        const float reach = r[i] + r[j];
        if (j != i && d.x * d.x + d.y * d.y <= reach * reach) out.insert(static_cast<std::uint32_t>(j));
    }
    return out;
}

TEST(TriggerGrid, HugeDiscsCoarsenTheCellsAndEveryContactIsStillFound) {
    struct Case {
        const char* what;
        float bigRadius;
        bool coarser;  // the cap had to coarsen the cells
    };
    const Case cases[] = {
        {"ordinary discs", 2.5f, false},
        {"discs a hundred thousand wide, as a bad triggerRadius once made", 100000.0f, true},
        {"discs as wide as a float allows", 3.0e38f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(4);
        std::uniform_real_distribution<float> at(-400.0f, 400.0f);
        std::vector<core::Vec2> centres;
        std::vector<float> radii;
        for (int i = 0; i < 300; ++i) {
            centres.emplace_back(at(random), at(random));
            radii.push_back(i % 10 == 0 ? c.bigRadius : 2.5f);
        }
        core::UniformGrid grid(4.0f);
        grid.Build(centres, radii);
        EXPECT_EQ(grid.builtCellSize() > grid.cellSize(), c.coarser) << grid.builtCellSize();
        for (std::size_t i = 0; i < centres.size(); ++i) {
            std::set<std::uint32_t> found;
            grid.Query(centres[i], radii[i], [&](std::uint32_t id) { found.insert(id); });
            for (std::uint32_t j : Touching(centres, radii, i)) EXPECT_TRUE(found.count(j)) << i << " misses " << j;
        }
    }
}

TEST(TriggerGrid, DiscsWithoutAFiniteSizeOrPlaceAreHeldWithoutHangingOrOverflow) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const std::vector<core::Vec2> centres = {{0, 0}, {nan, 0}, {1e38f, -1e38f}, {3, 3}, {inf, inf}};
    const std::vector<float> radii = {1.0f, 1.0f, inf, nan, 2.0f};
    core::UniformGrid grid(4.0f);
    grid.Build(centres, radii);
    int calls = 0;
    grid.Query({0, 0}, 1.0f, [&](std::uint32_t) { ++calls; });
    grid.Query({0, 0}, inf, [&](std::uint32_t) { ++calls; });
    grid.Query({nan, nan}, nan, [&](std::uint32_t) { ++calls; });
    EXPECT_LE(calls, 15);
    // The ordinary disc at the centre still finds itself.
    std::set<std::uint32_t> found;
    grid.Query({0, 0}, 1.0f, [&](std::uint32_t id) { found.insert(id); });
    EXPECT_TRUE(found.count(0));
}

// A point on the edge of a disc's cells is looked up in the cell that disc covers, whatever the
// cell size: the lookups work a point's cell out exactly as the build works out a disc's.
TEST(TriggerGrid, APointOnADiscsEdgeFindsItAtEveryCellSize) {
    for (const float size : {4.0f, 0.5f, 64.0f, 3.0f, 0.7f, 5.3f}) {
        SCOPED_TRACE(size);
        std::vector<core::Vec2> centres;
        std::vector<float> radii;
        for (int k = -200; k < 200; ++k) {
            // The left edge of each disc falls on (or within rounding of) a multiple of the size.
            centres.emplace_back(static_cast<float>(k) * size + 1.25f, static_cast<float>(k % 7) * size);
            radii.push_back(1.25f);
        }
        core::UniformGrid grid(size);
        grid.Build(centres, radii);
        core::UniformGrid::Cursor cursor(grid);
        for (std::uint32_t i = 0; i < centres.size(); ++i) {
            const core::Vec2 edge{centres[i].x - radii[i], centres[i].y};
            bool byCell = false, byCursor = false;
            grid.QueryCell(edge, [&](std::uint32_t id) { byCell = byCell || id == i; });
            cursor.Query(edge, [&](std::uint32_t id) { byCursor = byCursor || id == i; });
            EXPECT_TRUE(byCell && byCursor) << "disc " << i << " at " << centres[i].x;
        }
    }
}

// The cursor passes over the leading points of four only where a lookup of each would find
// nothing: in the last cell looked up, an empty one. Points on and beside cell edges, far out and
// not numbers at all are put in their cells as the lookup puts them.
TEST(TriggerGrid, TheCursorPassesOverLeadingPointsOnlyWhereEachWouldFindNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const float tiny = std::numeric_limits<float>::denorm_min(), least = std::numeric_limits<float>::min();
    for (const float size : {4.0f, 8.0f, 3.0f, 0.7f, 0.25f}) {
        SCOPED_TRACE(size);
        const std::vector<core::Vec2> centres = {{0.0f, 0.0f}, {40.0f, 40.0f}};
        core::UniformGrid grid(size);
        grid.Build(centres, {1.0f, 1.0f});
        core::UniformGrid::Cursor cursor(grid);
        std::mt19937 random(7);
        // Coordinates on cell edges and a float step beside them, far out, infinite and NaN.
        std::vector<float> values = {-1e30f, 1e30f, -inf, inf, nan, 3.0e9f, -3.0e9f};
        // Around zero, where dividing by the cell size leaves numbers too small to keep or rounds
        // them to zero of either sign.
        for (const float v : {0.0f, -0.0f, tiny, -tiny, -2 * tiny, -3 * tiny, -4 * tiny, -5 * tiny, least, -least,
                              -8 * least}) {
            values.push_back(v);
        }
        for (int k = -12; k <= 12; ++k) {
            const float edge = static_cast<float>(k) * size;
            for (const float v : {edge, std::nextafter(edge, -inf), std::nextafter(edge, inf), edge + 0.5f * size}) {
                values.push_back(v + 20.0f);
            }
        }
        std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
        std::size_t passedAll = 0, passedSome = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            const core::Vec2 last{values[pick(random)], values[pick(random)]};
            bool found = false;
            cursor.Query(last, [&](std::uint32_t) { found = true; });
            core::UniformGrid::Floats4 x, z;
            std::size_t leading = 0;
            bool nothing = !found;
            for (std::size_t k = 0; k < 4; ++k) {
                // Mostly the last point itself, so that the leading points share its cell often.
                x[k] = trial % (3 + k) == 0 ? values[pick(random)] : last.x;
                z[k] = trial % (5 + k) == 0 ? values[pick(random)] : last.y;
                nothing = nothing && core::UniformGrid::CellOf(x[k], size) == core::UniformGrid::CellOf(last.x, size) &&
                          core::UniformGrid::CellOf(z[k], size) == core::UniformGrid::CellOf(last.y, size);
                if (nothing) leading = k + 1;
            }
            ASSERT_EQ(cursor.Leading(x, z), leading) << "after (" << last.x << ", " << last.y << "), trial " << trial;
            passedAll += leading == 4 ? 1 : 0;
            passedSome += leading > 0 && leading < 4 ? 1 : 0;
        }
        EXPECT_GT(passedAll, 100u);
        EXPECT_GT(passedSome, 100u);
    }
}

TEST(PointGrid, AReachWithoutBoundsLetsEveryQueryThrough) {
    PointGrid grid(16.0f);
    grid.Build({{0, 0, 0}, {100, 0, 100}, {std::nanf(""), 0, 5}});
    for (const float reach : {15.0f, 1.0e30f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(reach);
        grid.Cover(reach, 8.0f);
        EXPECT_TRUE(grid.MayBeNear({0, 0, 0}));
        EXPECT_TRUE(grid.MayBeNear({100, 0, 110}));
        if (reach > 1000.0f) {
            EXPECT_TRUE(grid.MayBeNear({-5000, 0, 7000}));
        }
    }
}

}  // namespace
