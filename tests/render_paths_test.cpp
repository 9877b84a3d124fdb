// The software renderer's copying path against the triangles every renderer can draw (with the
// floor from the kept tile, as a window draws it): the same frame through both, on SDL's software
// renderer, must make the same picture. And the window's renderer on an X server of the test's own,
// whose heap must not grow as the zoom changes the floor's tile.

#if SNAKE_HAS_WINDOW

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "core/engine.h"
#include "core/render.h"
#include "headless_game.h"
#include "platform/display.h"
#include "platform/sdl_renderer.h"

extern char** environ;

namespace {

using Path = platform::SdlRenderer::Path;

// One frame drawn by a renderer of its own into an XRGB surface, as the offscreen window has.
class Frame {
public:
    Frame(core::Engine& engine, int w, int h, Path path) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        platform::SdlRenderer renderer(sdl_, platform::GeneratedAssetDir(), log_, nullptr, path);
        copies_ = renderer.copies();
        renderer.Render(engine);
    }
    ~Frame() {
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    bool copies() const { return copies_; }
    // Channel c (0 blue, 1 green, 2 red) of the pixel at x, y.
    int At(int x, int y, int c) const {
        return static_cast<const std::uint8_t*>(surface_->pixels)[y * surface_->pitch + x * 4 + c];
    }
    int w() const { return surface_->w; }
    int h() const { return surface_->h; }
    void Save(const std::string& file) const { IMG_SavePNG(surface_, file.c_str()); }

private:
    platform::LogSink log_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    bool copies_ = false;
};

struct Scene {
    const char* name;
    int w, h;
    const char* script;  // after the menu is up
    bool flash;          // the sprint's flash on
};

// Test lists name a case by its scene rather than by its bytes.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class RenderPathsTest : public testing_support::HeadlessGameTest, public ::testing::WithParamInterface<Scene> {
protected:
    RenderPathsTest() : HeadlessGameTest("render paths") {}
};

TEST_P(RenderPathsTest, CopiesLookLikeTriangles) {
    const Scene& scene = GetParam();
    app::Options o;
    o.headless = true;
    o.seed = 7;
    o.screenWidth = scene.w;
    o.screenHeight = scene.h;
    LaunchWith(o, std::string("seconds 0.6\nframes 2\n") + scene.script);
    core::Engine& engine = game_->engine();
    if (scene.flash) {
        auto* fx = engine.mainCamera()->object().GetComponent<core::ScreenFlashEffect>();
        ASSERT_NE(fx, nullptr);
        fx->SetEnabled(true);
    }

    const Frame triangles(engine, scene.w, scene.h, Path::Triangles);
    const Frame copies(engine, scene.w, scene.h, Path::Copies);
    EXPECT_FALSE(triangles.copies());
    EXPECT_TRUE(copies.copies());
    // A software renderer copies unless told otherwise.
    EXPECT_TRUE(Frame(engine, 8, 8, Path::Automatic).copies());

    // Edges land up to a pixel apart and the copies filter where triangles take the nearest
    // texel, so pixels are compared with the best of their neighbours, and whole blocks by their
    // mean colour: a sprite, a glow or a panel missing or misplaced moves a block's mean.
    double sum = 0;
    long strong = 0;
    // A seam between floor cells or tiles is a line a pixel wide that the other checks forgive
    // but that runs the length of the screen, so rows and columns are compared by their mean too.
    std::vector<double> rows(static_cast<std::size_t>(scene.h), 0.0), columns(static_cast<std::size_t>(scene.w), 0.0);
    const auto near = [&](const Frame& a, const Frame& b, int x, int y) {
        int best = 255;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = std::clamp(x + dx, 0, scene.w - 1), ny = std::clamp(y + dy, 0, scene.h - 1);
                int worst = 0;
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y, c) - b.At(nx, ny, c)));
                best = std::min(best, worst);
            }
        }
        return best;
    };
    constexpr int kBlock = 32;
    const int bw = scene.w / kBlock, bh = scene.h / kBlock;
    std::vector<double> blocks(static_cast<std::size_t>(bw * bh * 3), 0.0);
    for (int y = 0; y < scene.h; ++y) {
        for (int x = 0; x < scene.w; ++x) {
            const int d = std::max(near(triangles, copies, x, y), near(copies, triangles, x, y));
            sum += d;
            strong += d > 48;
            rows[static_cast<std::size_t>(y)] += static_cast<double>(d) / scene.w;
            columns[static_cast<std::size_t>(x)] += static_cast<double>(d) / scene.h;
            if (x / kBlock >= bw || y / kBlock >= bh) continue;
            for (int c = 0; c < 3; ++c) {
                blocks[static_cast<std::size_t>(((y / kBlock) * bw + x / kBlock) * 3 + c)] += triangles.At(x, y, c) - copies.At(x, y, c);
            }
        }
    }
    double block = 0;
    for (double b : blocks) block = std::max(block, std::abs(b) / (kBlock * kBlock));
    const double line = std::max(*std::max_element(rows.begin(), rows.end()), *std::max_element(columns.begin(), columns.end()));
    const double pixels = static_cast<double>(scene.w) * scene.h;
    const double mean = sum / pixels;
    EXPECT_LT(mean, 4.0) << scene.name;
    EXPECT_LT(static_cast<double>(strong) / pixels, 0.005) << scene.name << ": " << strong << " pixels differ strongly";
    EXPECT_LT(block, 16.0) << scene.name << ": a block's mean colour differs";
    EXPECT_LT(line, 30.0) << scene.name << ": a whole row or column differs, as along a seam";
    if (HasFailure() || std::getenv("SNAKE_KEEP_RENDER_PATHS")) {
        const std::string stem = (profile_.path().parent_path() / (std::string("render_paths_") + scene.name)).string();
        triangles.Save(stem + "_triangles.png");
        copies.Save(stem + "_copies.png");
        std::cout << "pictures: " << stem << "_{triangles,copies}.png, mean " << mean << ", strong " << strong << ", block "
                  << block << ", line " << line << '\n';
    }
}

// The match with the sprint's flash at 16:9, and the menu's nine-slices at a 4:3 scale.
INSTANTIATE_TEST_SUITE_P(Scenes, RenderPathsTest,
                         ::testing::Values(Scene{"match", 1280, 720, "click OnPlayButton\nframes 90\n", true},
                                           Scene{"menu", 1024, 768, "frames 30\n", false}),
                         [](const ::testing::TestParamInfo<Scene>& p) { return std::string(p.param.name); });

// Xvfb on the first free display number, for this process alone (`DISPLAY` points at it).
class PrivateXServer {
public:
    PrivateXServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x720x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&p, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (c != '\n' || number.empty()) return;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~PrivateXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool ok() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Bytes malloc holds for the process: Mesa's software OpenGL keeps its textures there.
std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

class WindowRendererTest : public testing_support::HeadlessGameTest {
protected:
    WindowRendererTest() : HeadlessGameTest("window renderer") {}
};

// The camera zooms with the player's size, so over a session the floor's tile passes through every
// size in its range; the memory for it must stay that of one tile.
TEST_F(WindowRendererTest, TheFloorAtEveryZoomKeepsTheHeapFlat) {
    app::Options o;
    o.headless = true;
    o.seed = 7;
    LaunchWith(o, "seconds 0.6\nclick OnPlayButton\nframes 30\n");
    core::Engine& engine = game_->engine();

    const PrivateXServer x;
    ASSERT_TRUE(x.ok()) << "cannot start Xvfb (scripts/setup.sh installs it)";
    platform::Display display;
    std::string error;
    ASSERT_TRUE(display.Open({.width = 1280, .height = 720, .vsync = false}, error)) << error;
    SCOPED_TRACE(display.rendererName());
    platform::LogSink log;
    platform::SdlRenderer renderer(display.renderer(), platform::GeneratedAssetDir(), log, nullptr);
    core::Camera* camera = engine.mainCamera();
    ASSERT_NE(camera, nullptr);

    const auto tilePixels = [&]() -> float {
        for (const core::DrawLayer& l : renderer.lastList().layers) {
            if (l.kind == core::DrawLayer::Kind::Ground) return l.tilePixels;
        }
        return 0.0f;
    };
    renderer.Render(engine);
    // The tile's size on screen is inversely proportional to the camera's size.
    const float pixelsAtSize = tilePixels() * camera->orthographicSize;
    ASSERT_GT(pixelsAtSize, 0.0f);
    constexpr int kSmallest = 150, kLargest = 450;
    const auto drawAt = [&](int pixels) {
        camera->orthographicSize = pixelsAtSize / static_cast<float>(pixels);
        renderer.Render(engine);
    };
    // Both ends first, so what the renderer and the driver make once is made before the count.
    drawAt(kSmallest);
    drawAt(kLargest);
    const std::size_t before = HeapInUse();
    std::set<long> sizes;
    for (int pixels = kSmallest; pixels <= kLargest; ++pixels) {
        drawAt(pixels);
        sizes.insert(std::lround(tilePixels()));
    }
    const double grownMib = (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / (1 << 20);
    EXPECT_GE(sizes.size(), 250u) << "the sweep must pass through the tile's sizes";
    // A tile kept at each size, at four bytes a pixel, would be about 112 MiB.
    EXPECT_LT(grownMib, 8.0) << "over " << sizes.size() << " tile sizes";
}

}  // namespace

#endif
