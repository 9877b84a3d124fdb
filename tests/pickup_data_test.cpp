// The arena's scene data is checked when the scene is built: each fault names its file and field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/engine.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"

namespace {

namespace fs = std::filesystem;

// Each case copies the real assets to a scratch directory, damages one field of the parsed JSON,
// writes both files back and builds the arena from the copy. The build must throw a DataError
// whose message contains the case's expected fragment.
TEST(ArenaData, FaultsNameTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json& arena, nlohmann::json& foods)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"one power template", [](auto& a, auto&) { a["powerUps"]["powers"] = {"Coin"}; }, "arena.json: field \"powerUps.powers\""},
        {"unknown power", [](auto& a, auto&) { a["powerUps"]["powers"][1] = "Shield"; }, "\"powerUps.powers[1]\": unknown power \"Shield\""},
        {"no bot names", [](auto& a, auto&) { a["population"]["boatSnakeName"] = nlohmann::json::array(); }, "\"population.boatSnakeName\""},
        {"negative food", [](auto& a, auto&) { a["food"]["foodQuantity"] = -1; }, "\"food.foodQuantity\": must not be negative"},
        {"theme out of order", [](auto&, auto& f) { f["foods"][1]["id"] = 5; }, "foods.json: field \"foods[1].id\""},
        {"theme without sprites", [](auto&, auto& f) { f["foods"][0]["sprites"] = 0; }, "\"foods[0].sprites\""},
    };
    // Kept before the loop redirects the asset directory, so every copy starts from the real
    // assets and the setting can be restored.
    const fs::path source = scenes::AssetDir();
    const fs::path dir = fs::temp_directory_path() / ("snake-arena-data-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        // Clears the previous case's fault; copying onto existing files without an overwrite
        // option would also fail.
        fs::remove_all(dir);
        fs::copy(source, dir, fs::copy_options::recursive);
        nlohmann::json arena = nlohmann::json::parse(std::ifstream(dir / "arena.json"));
        nlohmann::json foods = nlohmann::json::parse(std::ifstream(dir / "art/foods.json"));
        c.edit(arena, foods);
        // The temporary stream closes when the statement ends, so the text is on disk before the
        // build reads it.
        std::ofstream(dir / "arena.json") << arena.dump(2);
        std::ofstream(dir / "art/foods.json") << foods.dump(2);
        scenes::SetAssetDir(dir);
        core::Engine engine;
        scenes::SceneContext ctx{engine};
        try {
            scenes::BuildArenaPart(ctx);
            // Records the failure without leaving the test, so the remaining cases and the cleanup
            // still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const scenes::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // The setting outlives this test, so it must stop pointing at the directory deleted next.
    scenes::SetAssetDir(source);
    fs::remove_all(dir);
}

}  // namespace
