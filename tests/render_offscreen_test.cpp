// Draws real frames offscreen and checks pixels: the chosen ground away from the snakes, the chosen
// skin at the player's head, and the coin pill where it is anchored.

#if SNAKE_HAS_WINDOW

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/sprite_atlas.h"
#include "scenes/data.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
double Distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

class Picture {
public:
    explicit Picture(const fs::path& file) {
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        if (!raw) return;
        s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    bool ok() const { return s_ != nullptr; }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    // Mean colour of a square, weighted by coverage.
    Rgb Mean(int cx, int cy, int half) const {
        Rgb sum;
        double weight = 0;
        for (int y = std::max(0, cy - half); y <= std::min(h() - 1, cy + half); ++y) {
            for (int x = std::max(0, cx - half); x <= std::min(w() - 1, cx + half); ++x) {
                const auto* p = static_cast<const std::uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
                const double a = p[3] / 255.0;
                sum.r += p[0] * a;
                sum.g += p[1] * a;
                sum.b += p[2] * a;
                weight += a;
            }
        }
        return weight > 0 ? Rgb{sum.r / weight, sum.g / weight, sum.b / weight} : Rgb{};
    }

private:
    SDL_Surface* s_ = nullptr;
};

std::string RunSnake(const std::string& args) {
    std::string out;
    FILE* p = popen((std::string(SNAKE_BINARY) + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << args;
    return out;
}

TEST(RenderOffscreen, GroundSkinAndCoinPillShowWhereTheyBelong) {
    const fs::path dir = fs::temp_directory_path() / ("snake_render_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int skin = 3, ground = 2, frames = 150;
    const std::string common = " --seed 11";

    // Both runs start from the same stored choices: skin 3, ground 2.
    {
        std::ofstream(dir / "prefs.txt") << "prefs set CurrentSnake int " << skin << "\nprefs set CurrentBG int " << ground << "\n";
        RunSnake("--headless --profile " + (dir / "base").string() + " --script " + (dir / "prefs.txt").string());
        fs::copy(dir / "base", dir / "shot", fs::copy_options::recursive);
    }
    // Both runs press Play on the menu and stop at the same frame: one dumps it, the other draws it.
    const std::string play = "seconds 0.6\nframes 2\nclick OnPlayButton\n";
    std::ofstream(dir / "dump.txt") << play << "frames " << frames << "\ndump\n";
    std::ofstream(dir / "shot.txt") << play << "frames " << frames - 1 << "\nscreenshot " << (dir / "shot.png").string() << "\n";
    const std::string text = RunSnake("--headless --profile " + (dir / "base").string() + " --script " + (dir / "dump.txt").string() + common);
    RunSnake("--offscreen --profile " + (dir / "shot").string() + " --script " + (dir / "shot.txt").string() + common);

    const nlohmann::json dump = nlohmann::json::parse(text.substr(text.find('{')));
    const Picture shot(dir / "shot.png");
    ASSERT_TRUE(shot.ok()) << "screenshot missing";
    ASSERT_EQ(shot.w(), 1280);

    const auto& cam = dump["camera"];
    const float k = 720.0f / (2.0f * cam["orthographicSize"].get<float>());
    const auto toScreen = [&](const nlohmann::json& p) {
        return std::pair<int, int>{static_cast<int>(640 + (p[0].get<float>() - cam["position"][0].get<float>()) * k),
                                   static_cast<int>(360 - (p[2].get<float>() - cam["position"][2].get<float>()) * k)};
    };
    const fs::path gen = platform::GeneratedAssetDir();

    // The skin: the middle of the head picture, seen at the head's place on screen.
    const nlohmann::json* player = nullptr;
    for (const auto& s : dump["snakes"]["list"]) {
        if (s["isPlayer"] == true && s["active"] == true) player = &s;
    }
    ASSERT_NE(player, nullptr);
    char headName[64];
    std::snprintf(headName, sizeof headName, "skin_%02d_head.png", skin);
    const Picture head(gen / headName);
    ASSERT_TRUE(head.ok());
    const auto [hx, hy] = toScreen((*player)["position"]);
    const Rgb headColour = head.Mean(head.w() / 2, head.h() / 2 + head.h() / 8, head.w() / 16);
    EXPECT_LT(Distance(shot.Mean(hx, hy + static_cast<int>(k * 0.1f), 2), headColour), 70.0)
        << "head of skin " << skin << " at " << hx << "," << hy;

    // The ground: most blocks on a ring around the centre show the ground's own mean colour.
    const Picture tile(gen / ("ground_" + std::to_string(ground) + ".png"));
    ASSERT_TRUE(tile.ok());
    const Rgb groundColour = tile.Mean(tile.w() / 2, tile.h() / 2, tile.w() / 2);
    int matching = 0;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265 / 4.0;
        const Rgb block = shot.Mean(640 + static_cast<int>(260 * std::cos(a)), 360 + static_cast<int>(260 * std::sin(a)), 40);
        matching += Distance(block, groundColour) < 45.0;
    }
    EXPECT_GE(matching, 5) << "ground " << ground << " is not what the floor shows";

    // The coin pill: anchored at the top centre as wide as hud.json makes it; its coin is gold
    // against the dark panel.
    const nlohmann::json hud = nlohmann::json::parse(std::ifstream(scenes::AssetDir() / "hud.json"));
    const int halfPill = hud["coins"]["panel"]["size"][0].get<int>() / 2;
    const Rgb coin = shot.Mean(640 - halfPill + 10 + 21, 14 + 27, 6);
    EXPECT_GT(coin.r, 150.0);
    EXPECT_GT(coin.g, 110.0);
    EXPECT_LT(coin.b, coin.r * 0.7);
    fs::remove_all(dir);
}

// The window's own frame loop, with no script: it runs to the frame of --screenshot and draws it.
TEST(RenderOffscreen, TheWindowLoopDrawsTheScreenshotFrameWithoutAScript) {
    const fs::path dir = fs::temp_directory_path() / ("snake_loop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string out = RunSnake("--offscreen --seed 3 --frames 40 --profile " + (dir / "p").string() +
                                     " --screenshot " + (dir / "menu.png").string());
    EXPECT_NE(out.find("Screenshot written to"), std::string::npos) << out;
    const Picture shot(dir / "menu.png");
    ASSERT_TRUE(shot.ok()) << "screenshot missing";
    EXPECT_EQ(shot.w(), 1280);
    fs::remove_all(dir);
}

// A picture is reported written only once the file is complete; a write the system refuses is
// exit 1 with its reason, from the command line and from a script alike.
TEST(Screenshots, OnlyACompleteFileIsReportedWritten) {
    testing_support::TempDir scratch;
    const std::string profile = " --profile '" + (scratch / "p").string() + "' ";
    const std::string shot = (scratch / "shot.png").string();
    struct Case {
        std::string args, script;
        int status;
        const char* error;  // part of standard error; none on success
    };
    const Case cases[] = {
        {"--frames 2 --screenshot '" + shot + "'", "", 0, nullptr},
        {"--script -", "frames 1\nscreenshot " + shot + "\n", 0, nullptr},
        // /dev/full takes the file open and refuses the bytes once they are flushed.
        {"--frames 2 --screenshot /dev/full", "", 1, "snake-arena: --screenshot: cannot write /dev/full: No space left on device"},
        {"--script -", "frames 1\nscreenshot /dev/full\n", 1, "stdin:2: cannot write the screenshot /dev/full: No space left"},
        {"--script -", "screenshot " + (scratch / "none" / "x.png").string() + "\n", 2, "stdin:1: screenshot: cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " | " + c.script);
        fs::remove(shot);
        const testing_support::Result r = testing_support::RunSnake("--offscreen" + profile + c.args, scratch, c.script);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.error) {
            EXPECT_NE(r.out.find("Screenshot written to"), std::string::npos) << r.out;
            EXPECT_TRUE(Picture(shot).ok());
            continue;
        }
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Screenshot written"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(shot));
    }
}

// The "not enough coins" toast shows above the game's own dialogs but never over an advert's card:
// the same moment drawn with and without a toast differs where the toast sits only under a dialog.
TEST(RenderOffscreen, TheToastShowsOverDialogsButNotOverAnAdvert) {
    const fs::path dir = fs::temp_directory_path() / ("snake_toast_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Over the advert's card, or (no advert to be had) over the no-advert dialog.
    for (const bool advert : {true, false}) {
        SCOPED_TRACE(advert ? "an advert" : "the no-advert dialog");
        std::vector<Rgb> seen;
        for (const bool toast : {false, true}) {
            const std::string name = std::string(advert ? "advert" : "dialog") + (toast ? "_toast" : "");
            const fs::path shot = dir / (name + ".png");
            std::ofstream(dir / (name + ".txt")) << (advert ? "" : "ads off\n")
                                                 << "seconds 0.6\nframes 2\nclick OnPlayButton\nseconds 1.2\n"
                                                    "kill player\nseconds 1.3\n"
                                                 << (toast ? "click CoinToRespawn\n" : "frames 1\n")
                                                 << "click ClickWatchVideoToRespawn\nframes 60\nscreenshot " << shot.string() << "\n";
            RunSnake("--offscreen --seed 4 --profile " + (dir / name).string() + " --script " + (dir / (name + ".txt")).string());
            const Picture picture(shot);
            ASSERT_TRUE(picture.ok()) << "screenshot missing";
            // Where a toast shows: low on the screen, in the middle.
            seen.push_back(picture.Mean(640, 648, 22));
        }
        if (advert) EXPECT_LT(Distance(seen[0], seen[1]), 2.0) << "the toast shows through the advert";
        else EXPECT_GT(Distance(seen[0], seen[1]), 10.0) << "the toast is hidden under the dialog";
    }
    fs::remove_all(dir);
}

// The window's title is in the player's language and follows Settings' language switch at once:
// system (English here), English, Chinese, and back to the system's.
TEST(WindowTitle, FollowsTheLanguageChosenInSettings) {
    testing_support::TempDir scratch;
    const testing_support::Result r = testing_support::RunCommand(
        std::string("LANGUAGE= LC_ALL= LC_MESSAGES= LANG=C '") + SNAKE_BINARY + "' --offscreen --profile '" +
            (scratch / "p").string() + "' --script -",
        scratch,
        "seconds 0.6\nclick OpenSettingPanel\n"
        "click ClickLanguageButton\nframes 1\nclick ClickLanguageButton\nframes 1\nclick ClickLanguageButton\nframes 1\n"
        "dump log\ndump settings.language\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    std::string language, log;
    std::getline(out, log);
    std::getline(out, language);
    EXPECT_EQ(language, "\"system\"") << "three presses go round to the system's language";
    std::vector<std::string> titles;
    for (const std::string line : nlohmann::json::parse(log)) {
        if (line.rfind("Window: titled ", 0) == 0) titles.push_back(line.substr(15));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"\"Snake Arena\"", "\"贪吃蛇竞技场\"", "\"Snake Arena\""}));
}

}  // namespace

#endif
