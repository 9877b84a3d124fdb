// The window's renderer (sdl_renderer.h). In this file, in order:
//   helpers            PNG writing, texel rectangles of atlas frames
//   the frame          Render and Submit: the draw list's triangles and copies, scaled copies
//   the ground         the tiled floor, its vignette and the arena's rings
//   text               cached lines of text and text runs
//   the platform's     sprites and lines for the store's review card, the advert's card and
//   cards              the toast, drawn over the game
//   capture and caches screenshots of the next frame, and evicting cached text
#include "platform/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/catalogue.h"
#include "core/engine.h"

static_assert(sizeof(core::DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(core::DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(core::DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace platform {

namespace {
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
constexpr std::uint64_t kTextKeepFrames = 120;
// Rings layers kept at once: the sprint flash, and the vignette where no floor carries it.
constexpr std::size_t kKeptRings = 4;

SDL_BlendMode BlendOf(core::Blend blend) { return blend == core::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// Writes `picture` to `file` as a PNG; empty once every byte is written and the file closed, else
// why not. A write the disk refuses often shows only when the file's buffer is flushed at close.
std::string WritePng(SDL_Surface& picture, const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::strerror(errno);
    std::string problem;
    SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);
    if (!rw || IMG_SavePNG_RW(&picture, rw, 0) != 0) problem = SDL_GetError();
    if (rw) SDL_RWclose(rw);
    // The system's reason says more than the encoder's.
    const bool writeFailed = std::ferror(out) != 0;
    const int writeErrno = errno;
    if (std::fclose(out) != 0) problem = std::strerror(errno);
    else if (writeFailed) problem = std::strerror(writeErrno);
    if (problem.empty()) return {};
    // A half-written picture is no picture; a device such as /dev/full is left alone.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    return problem;
}

bool SoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The whole texels of a page that the page coordinates cover, at least one.
SDL_Rect Texels(SDL_Texture* page, float u0, float v0, float u1, float v1) {
    int w = 0, h = 0;
    SDL_QueryTexture(page, nullptr, nullptr, &w, &h);
    SDL_Rect r{static_cast<int>(std::lround(u0 * static_cast<float>(w))), static_cast<int>(std::lround(v0 * static_cast<float>(h))), 0, 0};
    r.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(w))) - r.x);
    r.h = std::max(1, static_cast<int>(std::lround(v1 * static_cast<float>(h))) - r.y);
    r.x = std::min(r.x, w - r.w);
    r.y = std::min(r.y, h - r.h);
    return r;
}

bool SameFrame(const core::SpriteFrame& a, const core::SpriteFrame& b) {
    return a.page == b.page && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& assets, LogSink& log,
                         const DesktopServices* device, Path path)
    : sdl_(renderer),
      log_(log),
      device_(device),
      atlas_(std::make_unique<SpriteAtlas>(renderer, assets, log)),
      fonts_(log),
      builder_(*atlas_),
      copies_(path == Path::Copies || (path == Path::Automatic && SoftwareRenderer(renderer))) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, t] : text_) SDL_DestroyTexture(t.texture);
    for (KeptRings& r : rings_) SDL_DestroyTexture(r.texture);
    for (auto& [key, k] : scaled_) SDL_DestroyTexture(k.texture);
    if (tile_.texture) SDL_DestroyTexture(tile_.texture);
    if (vignette_) SDL_DestroyTexture(vignette_);
}

void SdlRenderer::Render(core::Engine& engine) {
    ++frame_;
    SDL_GetRendererOutputSize(sdl_, &width_, &height_);
    builder_.Build(engine, core::Vec2(static_cast<float>(width_), static_cast<float>(height_)), list_);

    const core::Rgba& c = list_.clear;
    SDL_SetRenderDrawColor(sdl_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    SDL_RenderClear(sdl_);
    drawCalls_ = 0;
    Submit();
    // A toast shows over every screen and dialog of the game, but an advert's or the store's card
    // covers the whole game, its toasts included.
    DrawToast();
    DrawAdvertCard();
    DrawReviewCard();
    if (!capture_.empty()) Capture();
    SDL_RenderPresent(sdl_);
    if (frame_ % 60 == 0) {
        EvictText();
        EvictScaled(nullptr);
    }
}

void SdlRenderer::Submit() {
    // Copies and layers are in index order; the triangles between them go out as they are. Filling
    // triangles fast, a renderer still draws the floor from its kept tile: copied at the screen's
    // scale, texel for pixel, it samples the nearest texel and blends nothing.
    const std::vector<core::DrawCopy>& copies = list_.copies;
    const std::vector<core::DrawLayer>& layers = list_.layers;
    const std::size_t copyCount = copies_ ? copies.size() : 0;
    const auto skipped = [&](const core::DrawLayer& l) { return !copies_ && l.kind != core::DrawLayer::Kind::Ground; };
    std::size_t copy = 0, layer = 0;
    for (const core::DrawCommand& cmd : list_.commands) {
        if (cmd.kind == core::DrawCommand::Kind::Text) {
            DrawText(list_.texts[cmd.text]);
            continue;
        }
        std::uint32_t at = cmd.firstIndex;
        const std::uint32_t end = cmd.firstIndex + cmd.indexCount;
        while (at < end) {
            while (copy < copyCount && copies[copy].firstIndex < at) ++copy;
            while (layer < layers.size() && (layers[layer].firstIndex < at || skipped(layers[layer]))) ++layer;
            const std::uint32_t nextCopy = copy < copyCount ? copies[copy].firstIndex : UINT32_MAX;
            const std::uint32_t nextLayer = layer < layers.size() ? layers[layer].firstIndex : UINT32_MAX;
            const std::uint32_t next = std::min({nextCopy, nextLayer, end});
            if (next > at) DrawTriangles(cmd, at, next - at);
            at = next;
            if (at == end) break;
            if (nextLayer == at) {
                const core::DrawLayer& l = layers[layer++];
                if (l.kind == core::DrawLayer::Kind::Ground) DrawGround(l);
                else DrawRings(l, cmd);
                at += l.indexCount;
            } else {
                DrawCopy(copies[copy++]);
                at += 6;
            }
        }
    }
}

void SdlRenderer::DrawTriangles(const core::DrawCommand& cmd, std::uint32_t firstIndex, std::uint32_t indexCount) {
    SDL_Texture* page = atlas_->Page(cmd.page);
    if (!page || indexCount == 0) return;
    const SDL_BlendMode blend = BlendOf(cmd.blend);
    SDL_SetTextureBlendMode(page, blend);
    SDL_SetRenderDrawBlendMode(sdl_, blend);
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list_.vertices.data());
    SDL_RenderGeometry(sdl_, cmd.solid ? nullptr : page, vertices + cmd.firstVertex, static_cast<int>(cmd.vertexCount),
                       list_.indices.data() + firstIndex, static_cast<int>(indexCount));
    ++drawCalls_;
}

std::size_t SdlRenderer::ScaledHash::operator()(const ScaledKey& k) const {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.source);
    for (std::uint64_t v : {k.from, k.extent, k.size, static_cast<std::uint64_t>(k.tint)}) h = (h ^ v) * 0x100000001b3ULL + (h >> 29);
    return static_cast<std::size_t>(h);
}

void SdlRenderer::Blit(SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint, SDL_BlendMode blend,
                       double degrees) {
    const auto pair = [](int a, int b) { return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b); };
    const ScaledKey key{source, pair(src.x, src.y), pair(src.w, src.h), pair(dst.w, dst.h),
                        (static_cast<std::uint32_t>(tint.r) << 24) | (static_cast<std::uint32_t>(tint.g) << 16) |
                            (static_cast<std::uint32_t>(tint.b) << 8) | tint.a};
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        // Drawn with no blending, the copy holds the tinted colour and opacity of the source.
        SDL_Texture* t = Target(dst.w, dst.h, blend);
        if (!t) return;
        SDL_BlendMode was = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(source, &was);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(source, tint.a);
        SDL_RenderCopy(sdl_, source, &src, nullptr);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_SetTextureBlendMode(source, was);
        SDL_SetRenderTarget(sdl_, nullptr);
        it = scaled_.emplace(key, Scaled{t, 0}).first;
    }
    it->second.usedFrame = frame_;
    SDL_Texture* t = it->second.texture;
    SDL_SetTextureBlendMode(t, blend);
    if (degrees == 0.0) SDL_RenderCopy(sdl_, t, nullptr, &dst);
    else {
        // Already at its size, the copy is only turned: nearest texels, as the software renderer
        // samples triangles, at a third of the cost of smoothing.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        SDL_RenderCopyEx(sdl_, t, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
    }
    ++drawCalls_;
}

void SdlRenderer::EvictScaled(const SDL_Texture* source) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (source ? it->first.source == source : frame_ - it->second.usedFrame > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::CopyText(SDL_Texture* texture, int w, int h, const SDL_FRect& dst, SDL_Color tint) {
    if (!copies_) {
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        SDL_RenderCopyF(sdl_, texture, nullptr, &dst);
        return;
    }
    // Whole pixels as the software renderer takes a float rectangle, so text sits where it did.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (at.w > 0 && at.h > 0) Blit(texture, SDL_Rect{0, 0, w, h}, at, tint, SDL_BLENDMODE_BLEND, 0.0);
}

void SdlRenderer::DrawCopy(const core::DrawCopy& c) {
    SDL_Texture* page = atlas_->Page(c.page);
    if (!page) return;
    const SDL_Rect src = Texels(page, c.u0, c.v0, c.u1, c.v1);
    const SDL_Color tint{c.r, c.g, c.b, c.a};
    if (c.angle == 0.0f) {
        // Edges on whole pixels, rounded alike, so pieces that meet (a nine-slice's) leave no seam.
        const int x0 = static_cast<int>(std::lround(c.center.x - c.size.x * 0.5f));
        const int x1 = static_cast<int>(std::lround(c.center.x + c.size.x * 0.5f));
        const int y0 = static_cast<int>(std::lround(c.center.y - c.size.y * 0.5f));
        const int y1 = static_cast<int>(std::lround(c.center.y + c.size.y * 0.5f));
        if (x1 <= x0 || y1 <= y0) return;
        Blit(page, src, SDL_Rect{x0, y0, x1 - x0, y1 - y0}, tint, BlendOf(c.blend), 0.0);
    } else {
        const int w = static_cast<int>(std::lround(c.size.x)), h = static_cast<int>(std::lround(c.size.y));
        if (w <= 0 || h <= 0) return;
        const SDL_Rect dst{static_cast<int>(std::lround(c.center.x - static_cast<float>(w) * 0.5f)),
                           static_cast<int>(std::lround(c.center.y - static_cast<float>(h) * 0.5f)), w, h};
        Blit(page, src, dst, tint, BlendOf(c.blend), static_cast<double>(c.angle) * (180.0 / 3.14159265358979));
    }
}

SDL_Texture* SdlRenderer::Target(int w, int h, SDL_BlendMode blend) {
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        log_.Line(std::string("Renderer: cannot make a layer texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetRenderTarget(sdl_, t);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    return t;
}

void SdlRenderer::DrawGround(const core::DrawLayer& layer) {
    SDL_Texture* page = atlas_->Page(layer.tile.page);
    if (!page) return;
    // The tile is made once at a whole number of pixels; the rest of the floor is copies of it.
    const int size = std::max(1, static_cast<int>(std::lround(layer.tilePixels)));
    const SDL_Color tint{Byte(layer.tint.r), Byte(layer.tint.g), Byte(layer.tint.b), Byte(layer.tint.a)};
    if (!tile_.texture || tile_.size != size || !SameFrame(tile_.frame, layer.tile) || std::memcmp(&tile_.tint, &tint, sizeof tint) != 0) {
        // SDL's OpenGL renderer keeps one framebuffer for each size of target texture it has made,
        // and each holds on to the last texture of its size after that is destroyed: a tile texture
        // made at every size the zoom passes through would keep them all. So the tile is drawn into
        // the corner of a texture whose side is a power of two, made again only when that changes.
        const int side = static_cast<int>(std::bit_ceil(static_cast<unsigned>(size)));
        if (!tile_.texture || tile_.side != side) {
            if (tile_.texture) SDL_DestroyTexture(tile_.texture);
            tile_ = KeptTile{Target(side, side, SDL_BLENDMODE_NONE), side};
        } else {
            SDL_SetRenderTarget(sdl_, tile_.texture);
        }
        if (!tile_.texture) return;
        tile_.size = size;
        tile_.frame = layer.tile;
        tile_.tint = tint;
        const SDL_Rect src = Texels(page, layer.tile.u0, layer.tile.v0, layer.tile.u1, layer.tile.v1);
        const SDL_Rect corner{0, 0, size, size};
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(page, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(page, tint.a);
        SDL_RenderCopy(sdl_, page, &src, &corner);
        SDL_SetRenderTarget(sdl_, nullptr);
    }
    SDL_SetTextureBlendMode(tile_.texture, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tile_.texture, SDL_ScaleModeNearest);
    // The grid is pinned at the tile corner nearest the middle of the screen, so rounding the
    // tile's size moves the farthest tiles by a pixel or so, never the middle.
    const auto start = [&](float origin, int screen) {
        const float n = std::round((static_cast<float>(screen) * 0.5f - origin) / layer.tilePixels);
        const int pinned = static_cast<int>(std::lround(origin + n * layer.tilePixels));
        return pinned - size * ((pinned + size - 1) / size);
    };
    const int left = start(layer.origin.x, width_), top = start(layer.origin.y, height_);
    if (!copies_) {
        DrawFloorCells(left, top, size, layer.vignette);
        return;
    }
    const SDL_Rect tile{0, 0, size, size};
    for (int y = top; y < height_; y += size) {
        for (int x = left; x < width_; x += size) {
            const SDL_Rect dst{x, y, size, size};
            SDL_RenderCopy(sdl_, tile_.texture, &tile, &dst);
            ++drawCalls_;
        }
    }
    if (layer.vignette <= 0.0f) return;
    // The vignette darkens the floor through a black picture as opaque as its shade is dark, made
    // once per screen size: blending is the blitters' fastest path, and alike to multiplying.
    if (!vignette_ || vignetteW_ != width_ || vignetteH_ != height_ || vignetteStrength_ != layer.vignette) {
        if (vignette_) SDL_DestroyTexture(vignette_);
        vignette_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (!vignette_) return;
        vignetteW_ = width_;
        vignetteH_ = height_;
        vignetteStrength_ = layer.vignette;
        const core::Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
        std::vector<Uint32> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        Uint32* p = px.data();
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const float shade = core::VignetteShade(screen, layer.vignette, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                *p++ = static_cast<Uint32>(Byte(1.0f - shade)) << 24;
            }
        }
        SDL_UpdateTexture(vignette_, nullptr, px.data(), width_ * 4);
        SDL_SetTextureBlendMode(vignette_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(vignette_, SDL_ScaleModeNearest);
    }
    CopyAround(vignette_, 0.45f);
}

void SdlRenderer::DrawFloorCells(int left, int top, int size, float vignette) {
    // Each tile is cut into cells whose corners carry the vignette's shade, as in the draw list's
    // own floor. The corners sit on whole pixels and a texel spans a pixel, so the nearest texel is
    // the exact one and the floor costs a rasteriser no filtering and, opaque, no blending.
    constexpr int kCells = 8;
    int edge[kCells + 1];
    for (int i = 0; i <= kCells; ++i) edge[i] = size * i / kCells;
    const core::Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
    const auto corner = [&](int x, int y, float u, float v) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const std::uint8_t shade = vignette > 0.0f ? Byte(core::VignetteShade(screen, vignette, fx, fy)) : 255;
        floorVertices_.push_back(SDL_Vertex{{fx, fy}, {shade, shade, shade, 255}, {u, v}});
    };
    floorVertices_.clear();
    floorIndices_.clear();
    // The tile fills the corner of its texture.
    const float k = 1.0f / static_cast<float>(tile_.side);
    for (int ty = top; ty < height_; ty += size) {
        for (int tx = left; tx < width_; tx += size) {
            for (int j = 0; j < kCells; ++j) {
                const int y0 = ty + edge[j], y1 = ty + edge[j + 1];
                if (y1 <= 0 || y0 >= height_ || y1 == y0) continue;
                for (int i = 0; i < kCells; ++i) {
                    const int x0 = tx + edge[i], x1 = tx + edge[i + 1];
                    if (x1 <= 0 || x0 >= width_ || x1 == x0) continue;
                    const int base = static_cast<int>(floorVertices_.size());
                    const float u0 = static_cast<float>(edge[i]) * k, u1 = static_cast<float>(edge[i + 1]) * k;
                    const float v0 = static_cast<float>(edge[j]) * k, v1 = static_cast<float>(edge[j + 1]) * k;
                    corner(x0, y0, u0, v0);
                    corner(x1, y0, u1, v0);
                    corner(x1, y1, u1, v1);
                    corner(x0, y1, u0, v1);
                    for (int n : {0, 1, 2, 0, 2, 3}) floorIndices_.push_back(base + n);
                }
            }
        }
    }
    SDL_RenderGeometry(sdl_, tile_.texture, floorVertices_.data(), static_cast<int>(floorVertices_.size()), floorIndices_.data(),
                       static_cast<int>(floorIndices_.size()));
    ++drawCalls_;
}

void SdlRenderer::DrawRings(const core::DrawLayer& layer, const core::DrawCommand& cmd) {
    if (layer.indexCount == 0) return;
    const int* indices = list_.indices.data() + layer.firstIndex;
    int lo = INT_MAX, hi = -1;
    for (std::uint32_t i = 0; i < layer.indexCount; ++i) {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list_.vertices.data()) + cmd.firstVertex + lo;
    const std::size_t count = static_cast<std::size_t>(hi - lo + 1);
    // The picture is kept as long as the rings are the same to the byte.
    const auto same = [&](const KeptRings& k) {
        if (k.vertices.size() != count || k.indices.size() != layer.indexCount) return false;
        if (std::memcmp(k.vertices.data(), vertices, count * sizeof(SDL_Vertex)) != 0) return false;
        for (std::uint32_t i = 0; i < layer.indexCount; ++i) {
            if (k.indices[i] != indices[i] - lo) return false;
        }
        return true;
    };
    auto kept = std::find_if(rings_.begin(), rings_.end(), same);
    if (kept == rings_.end()) {
        if (rings_.size() < kKeptRings) {
            kept = rings_.emplace(rings_.end());
        } else {
            kept = std::min_element(rings_.begin(), rings_.end(),
                                    [](const KeptRings& a, const KeptRings& b) { return a.usedFrame < b.usedFrame; });
            SDL_DestroyTexture(kept->texture);
        }
        kept->vertices.assign(vertices, vertices + count);
        kept->indices.resize(layer.indexCount);
        for (std::uint32_t i = 0; i < layer.indexCount; ++i) kept->indices[i] = indices[i] - lo;
        // Drawn with no blending, the picture holds the rings' own colour and opacity.
        kept->texture = Target(width_, height_, BlendOf(cmd.blend));
        if (kept->texture) {
            SDL_RenderGeometry(sdl_, nullptr, kept->vertices.data(), static_cast<int>(count), kept->indices.data(),
                               static_cast<int>(layer.indexCount));
            SDL_SetRenderTarget(sdl_, nullptr);
        } else {
            kept->vertices.clear();
        }
    }
    kept->usedFrame = frame_;
    if (kept->texture) CopyAround(kept->texture, layer.clearRadius);
}

void SdlRenderer::CopyAround(SDL_Texture* texture, float clearRadius) {
    const float cx = static_cast<float>(width_) * 0.5f, cy = static_cast<float>(height_) * 0.5f;
    const float a = cx * 1.4143f * clearRadius, b = cy * 1.4143f * clearRadius;
    // Bands across the screen, each copied but for the stretch of it inside the ellipse.
    constexpr int kBands = 16;
    const auto copy = [&](int x0, int y0, int x1, int y1) {
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderCopy(sdl_, texture, &r, &r);
        ++drawCalls_;
    };
    for (int i = 0; i < kBands; ++i) {
        const int y0 = height_ * i / kBands, y1 = height_ * (i + 1) / kBands;
        const float dy = std::max(std::abs(static_cast<float>(y0) - cy), std::abs(static_cast<float>(y1) - cy));
        const float half = dy < b ? a * std::sqrt(1.0f - (dy / b) * (dy / b)) - 1.0f : 0.0f;
        if (half < 2.0f) {
            copy(0, y0, width_, y1);
            continue;
        }
        copy(0, y0, static_cast<int>(std::floor(cx - half)), y1);
        copy(static_cast<int>(std::ceil(cx + half)), y0, width_, y1);
    }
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
        const SDL_FRect sh{dst.x + off * 0.5f, dst.y + off, dst.w, dst.h};
        CopyText(t->texture, t->w, t->h, sh, SDL_Color{0, 0, 0, Byte(run.color.a * 0.55f)});
    }
    CopyText(t->texture, t->w, t->h, dst, SDL_Color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b), Byte(run.color.a)});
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
    CopyText(t->texture, t->w, t->h, dst, color);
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
    DrawLine(core::Tr("Enjoying Snake Arena?"), 30.0f * k, true, {mid, l.panel.y + 46.0f * k}, white);
    DrawLine(core::Tr("Tap a star to rate it on the store."), 19.0f * k, false, {mid, l.panel.y + 82.0f * k},
             SDL_Color{190, 200, 225, 255});
    const int lit = device_->cardHoverStars();
    for (int i = 0; i < 5; ++i) DrawSprite(i < lit ? "ui_star" : "ui_star_empty", l.stars[i], white, 0.0f, k);
    DrawSprite("ui_button_dark", l.notNow, white, 40.0f, k);
    DrawLine(core::Tr("Not now"), 21.0f * k, true, {mid, l.notNow.y + l.notNow.h * 0.5f}, white);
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
    DrawSprite(core::TrC("picture", "ui_logo").c_str(), l.logo, white, 0.0f, k);
    const float right = l.headline.x + l.headline.w * 0.5f;
    DrawLine(core::Tr(card->creative.headline), 44.0f * k, true, {right, l.headline.y + 30.0f * k}, SDL_Color{255, 221, 120, 255});
    DrawLine(card->kind == AdKind::rewarded ? core::Tr("Watch to the end for your reward") : core::Tr("A premium skin, now in the shop"),
             22.0f * k, false, {right, l.headline.y + 76.0f * k}, SDL_Color{215, 222, 240, 255});
    const float pulse = 1.0f + 0.04f * std::sin(t * 5.0f);
    // Whole pixels: a nine-slice at fractional corners shows hairlines between its pieces.
    const core::Rect action{std::round(l.action.x - l.action.w * (pulse - 1.0f) * 0.5f),
                            std::round(l.action.y - l.action.h * (pulse - 1.0f) * 0.5f), std::round(l.action.w * pulse),
                            std::round(l.action.h * pulse)};
    DrawSprite("ui_button_gold", action, white, 40.0f, k);
    DrawLine(core::Tr("GET IT NOW"), 30.0f * k * pulse, true, {right, action.y + action.h * 0.45f}, SDL_Color{60, 34, 0, 255});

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
    std::string tag = card->kind == AdKind::rewarded ? core::Tr("Advert  ·  network {network}  ·  rewarded")
                                                     : core::Tr("Advert  ·  network {network}  ·  interstitial");
    if (const std::size_t mark = tag.find("{network}"); mark != std::string::npos) tag.replace(mark, 9, std::string(1, card->network));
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
    if (!s || SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        captureProblem_ = std::string("cannot read the frame back (") + SDL_GetError() + ")";
    } else {
        // The back buffer's alpha means nothing on screen; the picture is opaque.
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
        }
        captureProblem_ = WritePng(*s, file);
    }
    if (!captureProblem_.empty()) log_.Line("Screenshot: cannot write " + file + ": " + captureProblem_);
    if (s) SDL_FreeSurface(s);
}

void SdlRenderer::EvictText() {
    for (auto it = text_.begin(); it != text_.end();) {
        if (frame_ - it->second.usedFrame > kTextKeepFrames) {
            EvictScaled(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = text_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
