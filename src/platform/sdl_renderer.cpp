#include "platform/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    DrawAdvertCard();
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

void SdlRenderer::DrawTurned(const char* sprite, core::Vec2 centre, float size, core::Vec2 forward, SDL_Color tint) {
    const core::SpriteFrame f = atlas_->Frame(core::Sprites::Intern(sprite), size);
    SDL_Texture* page = atlas_->Page(f.page);
    if (!page) return;
    // The image's top is its forward: turn (0, -1) onto `forward`.
    const float len = std::hypot(forward.x, forward.y);
    const float sn = len > 0.0f ? forward.x / len : 0.0f, cs = len > 0.0f ? -forward.y / len : 1.0f;
    const float h = size * 0.5f;
    const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float us[4] = {f.u0, f.u1, f.u1, f.u0}, vs[4] = {f.v0, f.v0, f.v1, f.v1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        v[i] = {{centre.x + cs * x - sn * y, centre.y + sn * x + cs * y}, tint, {us[i], vs[i]}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, page, v, 4, idx, 6);
}

// The house advert: the creative's premium skin gliding over its ground, the title, the offer, a
// countdown ring with the seconds left, a bar of the advert's length and, once it may be closed, a
// close button. It animates on the advert's own clock, so scripted pictures repeat exactly.
void SdlRenderer::DrawAdvertCard() {
    if (!ads_) return;
    const std::optional<HouseAds::Card> card = ads_->card();
    if (!card) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    const core::Vec2 screen(static_cast<float>(w), static_cast<float>(h));
    const float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    const HouseAds::CardLayout l = HouseAds::LayoutCard(screen);
    const float t = static_cast<float>(card->elapsed);
    const float in = std::min(1.0f, t / 0.25f);
    const SDL_Color white{255, 255, 255, 255};

    // The last game picture stays behind, dimmed, as the app's window does under a phone's advert.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, Byte(0.7f * in));
    SDL_RenderFillRect(sdl_, nullptr);

    const core::Rect& p = l.panel;
    const SDL_Rect clip{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.w), static_cast<int>(p.h)};
    SDL_RenderSetClipRect(sdl_, &clip);
    const std::string ground = "ground_" + std::to_string(card->creative.ground);
    // Whole pixels, each tile a pixel wider than its step, so no seam shows between tiles.
    const float tile = std::round(256.0f * k);
    const float drift = std::round(std::fmod(t * 14.0f * k, tile));
    for (float y = std::floor(p.y) - drift; y < p.y + p.h; y += tile) {
        for (float x = std::floor(p.x) - drift; x < p.x + p.w; x += tile) {
            DrawSprite(ground.c_str(), {x, y, tile + 1.0f, tile + 1.0f}, white, 0.0f, k);
        }
    }
    // A veil darker towards the edges keeps the title and the offer readable on any ground.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, 6, 8, 18, 120);
    SDL_RenderFillRect(sdl_, &clip);
    // and deepens towards the right, where the text sits.
    const int steps = 16;
    const float from = p.x + p.w * 0.42f, across = p.w * 0.16f;
    for (int i = 0; i < steps; ++i) {
        const float x0 = std::round(from + across * static_cast<float>(i) / steps);
        const float x1 = i + 1 == steps ? p.x + p.w : std::round(from + across * static_cast<float>(i + 1) / steps);
        const SDL_FRect band{x0, p.y, x1 - x0, p.h};
        SDL_SetRenderDrawColor(sdl_, 6, 8, 18, static_cast<Uint8>(6 * (i + 1)));
        SDL_RenderFillRectF(sdl_, &band);
    }

    // The skin: a glow that breathes, and the snake gliding on a wave through it.
    const core::Rect& a = l.art;
    const core::Vec2 mid{a.x + a.w * 0.5f, a.y + a.h * 0.5f};
    const float breath = 0.9f + 0.1f * std::sin(t * 2.4f);
    const float glow = a.w * 0.95f * breath;
    DrawSprite("glow", {mid.x - glow * 0.5f, mid.y - glow * 0.5f, glow, glow}, SDL_Color{255, 214, 110, 150}, 0.0f, k);
    char id[8];
    std::snprintf(id, sizeof id, "%02d", card->creative.skin);
    const std::string skin = std::string("skin_") + id;
    const int pieces = 11;
    const float piece = a.w * 0.16f, step = piece * 0.5f;
    const float wave = a.h * 0.12f, length = step * static_cast<float>(pieces);
    const auto at = [&](float s) {
        const float u = s / length;
        return core::Vec2{mid.x - length * 0.5f + s, mid.y + wave * std::sin(u * 6.2832f * 1.2f - t * 3.0f)};
    };
    // Tail first, so the head is drawn on top.
    for (int i = pieces; i >= 0; --i) {
        const float s = length - static_cast<float>(i) * step;
        const core::Vec2 c = at(s), ahead = at(s + 1.0f);
        const core::Vec2 forward{ahead.x - c.x, ahead.y - c.y};
        const std::string part = i == 0 ? skin + "_head" : skin + "_body_" + std::to_string(i % 2);
        DrawTurned(part.c_str(), c, i == 0 ? piece * 1.15f : piece, forward, white);
    }

    // The title and the offer.
    DrawSprite("ui_logo", l.logo, white, 0.0f, k);
    const float right = l.headline.x + l.headline.w * 0.5f;
    DrawLine(card->creative.headline, 44.0f * k, true, {right, l.headline.y + 30.0f * k}, SDL_Color{255, 221, 120, 255});
    DrawLine(card->kind == AdKind::rewarded ? "Watch to the end for your reward" : "A premium skin, now in the shop",
             22.0f * k, false, {right, l.headline.y + 76.0f * k}, SDL_Color{215, 222, 240, 255});
    const float pulse = 1.0f + 0.04f * std::sin(t * 5.0f);
    // Whole pixels: a nine-slice at fractional corners shows hairlines between its pieces.
    const core::Rect action{std::round(l.action.x - l.action.w * (pulse - 1.0f) * 0.5f),
                            std::round(l.action.y - l.action.h * (pulse - 1.0f) * 0.5f), std::round(l.action.w * pulse),
                            std::round(l.action.h * pulse)};
    DrawSprite("ui_button_gold", action, white, 40.0f, k);
    DrawLine("GET IT NOW", 30.0f * k * pulse, true, {right, action.y + action.h * 0.45f}, SDL_Color{60, 34, 0, 255});

    // The countdown: the whole seconds left in the ring, and the bar of the advert's length.
    const double left = std::max(0.0, card->length - card->elapsed);
    DrawSprite("ui_ring_bg", l.countdown, white, 0.0f, k);
    DrawLine(std::to_string(static_cast<int>(std::ceil(left - 1e-6))), 34.0f * k, true,
             {l.countdown.x + l.countdown.w * 0.5f, l.countdown.y + l.countdown.h * 0.5f}, white);
    DrawSprite("ui_bar_bg", l.progress, white, 14.0f, l.progress.h / 32.0f);
    const float done = static_cast<float>(std::clamp(card->elapsed / card->length, 0.0, 1.0));
    if (done > 0.0f) {
        DrawSprite("ui_bar_fill", {l.progress.x, l.progress.y, std::round(std::max(l.progress.h, l.progress.w * done)), l.progress.h},
                   SDL_Color{255, 200, 70, 255}, 14.0f, l.progress.h / 32.0f);
    }
    const std::string tag = std::string("Advert  \u00b7  network ") + card->network + "  \u00b7  " +
                            (card->kind == AdKind::rewarded ? "rewarded" : "interstitial");
    DrawLine(tag, 16.0f * k, false, {l.progress.x + l.progress.w * 0.5f, l.progress.y - 18.0f * k}, SDL_Color{200, 206, 222, 200});

    if (card->closable) {
        DrawSprite("ui_round_button", l.close, SDL_Color{34, 38, 54, 235}, 0.0f, k);
        const float g = l.close.w * 0.56f;
        DrawSprite("ui_close", {l.close.x + (l.close.w - g) * 0.5f, l.close.y + (l.close.h - g) * 0.5f, g, g}, white, 0.0f, k);
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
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
    // Low on the screen, below every card's buttons, where a phone shows its toasts.
    const core::Rect box{(static_cast<float>(w) - tw) * 0.5f - padX, static_cast<float>(h) * 0.9f - th * 0.5f - padY,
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
