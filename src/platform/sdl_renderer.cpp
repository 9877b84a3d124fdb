#include "platform/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/engine.h"

static_assert(sizeof(core::DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(core::DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(core::DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace platform {

namespace {
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
constexpr std::uint64_t kTextKeepFrames = 120;
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& assets, LogSink& log,
                         const DesktopServices* device)
    : sdl_(renderer),
      log_(log),
      device_(device),
      atlas_(std::make_unique<SpriteAtlas>(renderer, assets, log)),
      fonts_(log),
      builder_(*atlas_) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, t] : text_) SDL_DestroyTexture(t.texture);
}

void SdlRenderer::Render(core::Engine& engine) {
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    builder_.Build(engine, core::Vec2(static_cast<float>(w), static_cast<float>(h)), list_);

    const core::Rgba& c = list_.clear;
    SDL_SetRenderDrawColor(sdl_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    SDL_RenderClear(sdl_);
    drawCalls_ = 0;
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list_.vertices.data());
    for (const core::DrawCommand& cmd : list_.commands) {
        if (cmd.kind == core::DrawCommand::Kind::Text) {
            DrawText(list_.texts[cmd.text]);
            continue;
        }
        SDL_Texture* page = atlas_->Page(cmd.page);
        if (!page || cmd.indexCount == 0) continue;
        const SDL_BlendMode blend = cmd.blend == core::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_SetTextureBlendMode(page, blend);
        SDL_SetRenderDrawBlendMode(sdl_, blend);
        SDL_RenderGeometry(sdl_, cmd.solid ? nullptr : page, vertices + cmd.firstVertex, static_cast<int>(cmd.vertexCount),
                           list_.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount));
        ++drawCalls_;
    }
    DrawReviewCard();
    DrawToast();
    if (!capture_.empty()) Capture();
    SDL_RenderPresent(sdl_);
    if (frame_ % 60 == 0) EvictText();
}

SdlRenderer::CachedText* SdlRenderer::Line(const std::string& text, int size, bool bold) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(size);
    key += bold ? 'b' : 'r';
    auto it = text_.find(key);
    if (it == text_.end()) {
        TTF_Font* font = fonts_.Get(size, bold);
        if (!font) return nullptr;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        CachedText t;
        t.texture = SDL_CreateTextureFromSurface(sdl_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (!t.texture) return nullptr;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        it = text_.emplace(std::move(key), t).first;
    }
    it->second.usedFrame = frame_;
    return &it->second;
}

void SdlRenderer::DrawText(const core::TextRun& run) {
    const int size = Fonts::LadderSize(run.pixelSize);
    CachedText* t = Line(run.text, size, run.bold);
    if (!t) return;
    const float k = run.pixelSize / static_cast<float>(size);
    const float w = static_cast<float>(t->w) * k, h = static_cast<float>(t->h) * k;
    float x = run.anchor.x - w * 0.5f;
    if (run.align == core::TextAlign::Left) x = run.anchor.x;
    else if (run.align == core::TextAlign::Right) x = run.anchor.x - w;
    const SDL_FRect dst{x, run.anchor.y - h * 0.5f, w, h};
    if (run.shadow) {
        // A soft drop shadow keeps light text readable on any ground.
        const float off = std::max(1.0f, run.pixelSize * 0.07f);
        SDL_SetTextureColorMod(t->texture, 0, 0, 0);
        SDL_SetTextureAlphaMod(t->texture, Byte(run.color.a * 0.55f));
        const SDL_FRect sh{dst.x + off * 0.5f, dst.y + off, dst.w, dst.h};
        SDL_RenderCopyF(sdl_, t->texture, nullptr, &sh);
    }
    SDL_SetTextureColorMod(t->texture, Byte(run.color.r), Byte(run.color.g), Byte(run.color.b));
    SDL_SetTextureAlphaMod(t->texture, Byte(run.color.a));
    SDL_RenderCopyF(sdl_, t->texture, nullptr, &dst);
    ++drawCalls_;
}

void SdlRenderer::DrawSprite(const char* sprite, const core::Rect& box, SDL_Color tint, float inset, float scale) {
    const core::SpriteId id = core::Sprites::Intern(sprite);
    // A nine-slice needs the full-size level: its insets are in that level's pixels.
    const core::SpriteFrame f = atlas_->Frame(id, inset > 0.0f ? 1e9f : std::max(box.w, box.h));
    SDL_Texture* page = atlas_->Page(f.page);
    if (!page) return;
    float xs[4] = {box.x, box.x, box.x + box.w, box.x + box.w}, ys[4] = {box.y, box.y, box.y + box.h, box.y + box.h};
    float us[4] = {0.0f, 0.0f, 1.0f, 1.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (inset > 0.0f) {
        const float cx = std::min(inset * scale, box.w * 0.5f), cy = std::min(inset * scale, box.h * 0.5f);
        xs[1] = box.x + cx;
        xs[2] = box.x + box.w - cx;
        ys[1] = box.y + cy;
        ys[2] = box.y + box.h - cy;
        us[1] = std::min(inset / f.pixels.x, 0.5f);
        us[2] = 1.0f - us[1];
        vs[1] = std::min(inset / f.pixels.y, 0.5f);
        vs[2] = 1.0f - vs[1];
    }
    SDL_Vertex v[16];
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            v[j * 4 + i] = {{xs[i], ys[j]}, tint, {f.u0 + (f.u1 - f.u0) * us[i], f.v0 + (f.v1 - f.v0) * vs[j]}};
        }
    }
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int c = j * 4 + i;
            for (int k : {c, c + 1, c + 5, c, c + 5, c + 4}) idx[n++] = k;
        }
    }
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, page, v, 16, idx, n);
}

void SdlRenderer::DrawLine(const std::string& text, float px, bool bold, core::Vec2 centre, SDL_Color color) {
    const int size = Fonts::LadderSize(px);
    CachedText* t = Line(text, size, bold);
    if (!t) return;
    const float k = px / static_cast<float>(size);
    const float tw = static_cast<float>(t->w) * k, th = static_cast<float>(t->h) * k;
    const SDL_FRect dst{centre.x - tw * 0.5f, centre.y - th * 0.5f, tw, th};
    SDL_SetTextureColorMod(t->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t->texture, color.a);
    SDL_RenderCopyF(sdl_, t->texture, nullptr, &dst);
}

void SdlRenderer::DrawReviewCard() {
    if (!device_ || !device_->cardShown()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    const core::Vec2 screen(static_cast<float>(w), static_cast<float>(h));
    const float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    const DesktopServices::CardLayout l = DesktopServices::LayoutCard(screen);
    // The game behind dims, so the card reads as a dialog of its own over whatever screen is up.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 150);
    SDL_RenderFillRect(sdl_, nullptr);
    const SDL_Color white{255, 255, 255, 255};
    DrawSprite("ui_dialog", l.panel, white, 48.0f, k);
    const float mid = l.panel.x + l.panel.w * 0.5f;
    DrawLine("Enjoying Snake Arena?", 30.0f * k, true, {mid, l.panel.y + 46.0f * k}, white);
    DrawLine("Tap a star to rate it on the store.", 19.0f * k, false, {mid, l.panel.y + 82.0f * k},
             SDL_Color{190, 200, 225, 255});
    const int lit = device_->cardHoverStars();
    for (int i = 0; i < 5; ++i) DrawSprite(i < lit ? "ui_star" : "ui_star_empty", l.stars[i], white, 0.0f, k);
    DrawSprite("ui_button_dark", l.notNow, white, 40.0f, k);
    DrawLine("Not now", 21.0f * k, true, {mid, l.notNow.y + l.notNow.h * 0.5f}, white);
}

void SdlRenderer::DrawToast() {
    DesktopServices::Toast toast;
    if (!device_ || !device_->CurrentToast(SDL_GetTicks64(), toast)) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    const float scale = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    const float fade = std::min({1.0f, toast.age / 0.2f, (toast.life - toast.age) / 0.4f});
    const float px = 30.0f * scale;
    CachedText* t = Line(toast.text, Fonts::LadderSize(px), false);
    if (!t) return;
    const float k = px / static_cast<float>(Fonts::LadderSize(px));
    const float tw = static_cast<float>(t->w) * k, th = static_cast<float>(t->h) * k;
    const float padX = 28.0f * scale, padY = 12.0f * scale;
    const core::Rect box{(static_cast<float>(w) - tw) * 0.5f - padX, static_cast<float>(h) * 0.8f - th * 0.5f - padY,
                         tw + 2 * padX, th + 2 * padY};
    // A dark pill like a phone's toast.
    DrawSprite("ui_panel", box, SDL_Color{20, 24, 34, Byte(0.88f * fade)}, 0.0f, scale);
    DrawLine(toast.text, px, false, {box.x + box.w * 0.5f, box.y + box.h * 0.5f}, SDL_Color{255, 255, 255, Byte(fade)});
}

void SdlRenderer::Capture() {
    const std::string file = std::exchange(capture_, {});
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    captured_ = s && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (captured_) {
        // The back buffer's alpha means nothing on screen; the picture is opaque.
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
        }
        captured_ = IMG_SavePNG(s, file.c_str()) == 0;
    }
    if (!captured_) log_.Line("Screenshot: cannot write " + file + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
}

void SdlRenderer::EvictText() {
    for (auto it = text_.begin(); it != text_.end();) {
        if (frame_ - it->second.usedFrame > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = text_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
