// The software renderer's copying path against the triangles every renderer can draw (with the
// floor from the kept tile, as a window draws it): the same frame through both, on SDL's software
// renderer, must make the same picture.

#if SNAKE_HAS_WINDOW

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "core/engine.h"
#include "core/render.h"
#include "headless_game.h"
#include "platform/sdl_renderer.h"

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

}  // namespace

#endif
