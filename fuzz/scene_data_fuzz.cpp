// Fuzzes the data reader: an input's first byte picks one of the game's data files and the rest
// replaces that file in a scratch copy of assets/ (ads.json is read as the house networks' settings
// first). The scene that reads it is built, runs a few
// frames on the menu, starts a match and runs a few more. The data may be refused only with a
// DataError (which names the file and field); a crash, a sanitizer report, running out of memory
// or time, or any other exception is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/prefs.h"
#include "fuzz_support.h"
#include "platform/house_ads.h"
#include "scenes/data.h"
#include "scenes/game_scene.h"

namespace {

namespace fs = std::filesystem;

// Every file the game reads; a seed starts with its file's index.
const char* const kFiles[] = {
    "arena.json",           "camera.json",          "hud.json",           "links.json",
    "snake.json",           "art/foods.json",       "art/skins.json",     "screens/ability.json",
    "screens/dialogs.json", "screens/doordie.json", "screens/gameover.json", "screens/ingame.json",
    "screens/menu.json",    "screens/settings.json", "screens/shop.json",  "screens/splash.json",
    "screens/pause.json",   "ads.json",
};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

const fs::path& Assets() {
    static const fs::path dir = [] {
        const fs::path copy = fuzz_support::Scratch() / "assets";
        fs::copy(scenes::AssetDir(), copy, fs::copy_options::recursive);
        return copy;
    }();
    return dir;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

void Play(std::size_t which) {
    core::PreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        // The house networks' settings are read through the same reader when a game starts.
        if (std::string(kFiles[which]) == "ads.json") platform::ReadHouseAdSettings(scenes::LoadData("ads.json"));
        core::Engine engine;
        scenes::RegisterScenes(engine);
        const bool splash = std::string(kFiles[which]) == "screens/splash.json";
        engine.LoadScene(splash ? scenes::kSplashScene : scenes::kGameScene);
        for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
        if (!splash) {
            engine.InvokeAction("GameManager.OnPlayButton");
            for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
        }
    }
    core::PlayerPrefs::Use(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scenes::SetAssetDir(Assets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t which = data[0] % kFileCount;
    const fs::path file = Assets() / kFiles[which];
    const std::string original = Read(file);
    Write(file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        Play(which);
    } catch (const scenes::DataError&) {
        // Refused with a message naming the file and field: what a bad file should get.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scene data fuzz: %s: not a DataError: %s\n", kFiles[which], e.what());
        std::abort();
    }
    Write(file, original);
    return 0;
}
