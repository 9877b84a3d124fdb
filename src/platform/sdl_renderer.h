#pragma once
// Draws the engine's DrawList with SDL_RenderGeometry (one call per run of triangles that share a
// texture page and blend), text through SDL2_ttf with a cache of rendered lines, and on top the
// device's own overlays: the store's rate-us card and the toast. Can write the finished frame to a
// PNG before presenting it.

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "core/render_list.h"
#include "core/services.h"
#include "platform/desktop_services.h"
#include "platform/fonts.h"
#include "platform/house_ads.h"
#include "platform/sprite_atlas.h"

namespace platform {

class SdlRenderer : public core::Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& assets, LogSink& log,
                const DesktopServices* device);
    ~SdlRenderer() override;

    void Render(core::Engine& engine) override;

    // The next Render writes its frame to `file` (PNG) before presenting.
    void CaptureNextFrame(std::string file) { capture_ = std::move(file); }
    // After a capture: true when the file was written.
    bool captured() const { return captured_; }

    // The house adverts whose card is drawn over the game while one shows.
    void SetAdverts(const HouseAds* ads) { ads_ = ads; }

    const core::DrawList& lastList() const { return list_; }
    int lastDrawCalls() const { return drawCalls_; }
    const SpriteAtlas& atlas() const { return *atlas_; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t usedFrame = 0;
    };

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
    int drawCalls_ = 0;
    std::string capture_;
    bool captured_ = false;
};

}  // namespace platform
