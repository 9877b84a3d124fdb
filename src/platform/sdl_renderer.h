#pragma once
// Draws the engine's DrawList with SDL_RenderGeometry (one call per run of triangles that share a
// texture page and blend), text through SDL2_ttf with a cache of rendered lines, and on top the
// device's own overlays: the store's rate-us card and the toast. Can write the finished frame to a
// PNG before presenting it.
//
// On SDL's software renderer filling triangles is the whole cost of a frame, so there the list's
// rectangles are copied from their pages instead and its layers drawn from pictures kept between
// frames: the floor from one tile made at the screen's scale, the vignette and the sprint flash
// from screen-sized pictures made once.

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/render_list.h"
#include "core/services.h"
#include "platform/desktop_services.h"
#include "platform/fonts.h"
#include "platform/house_ads.h"
#include "platform/sprite_atlas.h"

namespace platform {

class SdlRenderer : public core::Renderer {
public:
    // How the draw list reaches the screen: by its triangles, or by copies and kept layers where
    // the list describes them. `Automatic` copies on a software renderer only.
    enum class Path { Automatic, Triangles, Copies };

    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& assets, LogSink& log,
                const DesktopServices* device, Path path = Path::Automatic);
    ~SdlRenderer() override;

    void Render(core::Engine& engine) override;

    // The next Render writes its frame to `file` (PNG) before presenting.
    void CaptureNextFrame(std::string file) {
        capture_ = std::move(file);
        captureProblem_ = "no frame was drawn";
    }
    // After a capture: empty when the file was written in full and closed, else why it was not.
    const std::string& captureProblem() const { return captureProblem_; }

    // The house adverts whose card is drawn over the game while one shows.
    void SetAdverts(const HouseAds* ads) { ads_ = ads; }

    const core::DrawList& lastList() const { return list_; }
    int lastDrawCalls() const { return drawCalls_; }
    const SpriteAtlas& atlas() const { return *atlas_; }
    bool copies() const { return copies_; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t usedFrame = 0;
    };

    // Picture kept for a Rings layer: the layer's own triangles drawn once into a screen-sized texture.
    struct KeptRings {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::uint64_t usedFrame = 0;
    };
    // The floor's tile at the screen's scale and tint, `size` pixels square in the top-left corner
    // of a texture `side` pixels square.
    struct KeptTile {
        SDL_Texture* texture = nullptr;
        int side = 0;
        int size = 0;
        core::SpriteFrame frame;
        SDL_Color tint{};
    };

    // A part of a texture scaled to a size and tinted, kept while it is drawn: scaling and tinting
    // are the software blitters' slow paths, a plain copy their fast one.
    struct ScaledKey {
        const SDL_Texture* source;
        std::uint64_t from, extent, size;
        std::uint32_t tint;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::uint64_t usedFrame = 0;
    };

    // Copies `src` of `source` onto `dst`, tinted by `tint` and turned by `degrees` about its middle.
    void Blit(SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint, SDL_BlendMode blend,
              double degrees);
    // Text at a float rectangle: through Blit on the copying path, else straight.
    void CopyText(SDL_Texture* texture, int w, int h, const SDL_FRect& dst, SDL_Color tint);
    void EvictScaled(const SDL_Texture* source);
    void Submit();
    void DrawTriangles(const core::DrawCommand& cmd, std::uint32_t firstIndex, std::uint32_t indexCount);
    void DrawCopy(const core::DrawCopy& c);
    void DrawGround(const core::DrawLayer& layer);
    // The floor as cells of the kept tile, the grid's first tile at `left`, `top`, shaded by the
    // vignette in their corners.
    void DrawFloorCells(int left, int top, int size, float vignette);
    void DrawRings(const core::DrawLayer& layer, const core::DrawCommand& cmd);
    // Copies a screen-sized texture over the screen but for the middle of the ellipse through
    // `clearRadius` of the way to the corners, where it changes nothing.
    void CopyAround(SDL_Texture* texture, float clearRadius);
    SDL_Texture* Target(int w, int h, SDL_BlendMode blend);
    void DrawText(const core::TextRun& run);
    CachedText* Line(const std::string& text, int size, bool bold);
    void DrawToast();
    void DrawReviewCard();
    void DrawAdvertCard();
    // A sprite of `size` pixels centred on `centre`, its top turned towards `forward`.
    void DrawTurned(const char* sprite, core::Vec2 centre, float size, core::Vec2 forward, SDL_Color tint);
    // A sprite over `box`, tinted: stretched, or nine-sliced with corners `inset` pixels of the
    // sprite wide, drawn `scale` times that on screen.
    void DrawSprite(const char* sprite, const core::Rect& box, SDL_Color tint, float inset, float scale);
    void DrawLine(const std::string& text, float px, bool bold, core::Vec2 centre, SDL_Color color);
    void Capture();
    void EvictText();

    SDL_Renderer* sdl_;
    LogSink& log_;
    const DesktopServices* device_;
    const HouseAds* ads_ = nullptr;
    std::unique_ptr<SpriteAtlas> atlas_;
    Fonts fonts_;
    core::DrawListBuilder builder_;
    core::DrawList list_;
    std::unordered_map<std::string, CachedText> text_;
    std::uint64_t frame_ = 0;
    bool copies_ = false;
    int width_ = 0, height_ = 0;
    KeptTile tile_;
    SDL_Texture* vignette_ = nullptr;
    int vignetteW_ = 0, vignetteH_ = 0;
    float vignetteStrength_ = 0.0f;
    std::vector<SDL_Vertex> floorVertices_;
    std::vector<int> floorIndices_;
    std::vector<KeptRings> rings_;
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    int drawCalls_ = 0;
    std::string capture_;
    std::string captureProblem_ = "no frame was drawn";
};

}  // namespace platform
