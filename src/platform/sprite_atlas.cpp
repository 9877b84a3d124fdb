/*
 * Turns a folder of pictures into a few packed textures and answers which part of which texture to
 * draw for a sprite at a given size on screen. The work is done once, in the constructor: load,
 * shrink, pack, paint and upload, each step reading what the step before it made. The packing
 * holds pointers into the loaded pictures, so these must stay where they are until the pages are
 * painted. After that only texture corners, names and textures are kept, and a draw goes from
 * sprite id to entry to the stored size that suits the screen.
 */
#include "platform/sprite_atlas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Border in pixels on each side of a placed level, so two neighbours on a page lie four pixels
// apart and linear filtering at an edge does not pick up the other picture.
constexpr int kPad = 2;
// The halving stops before either side would fall below this.
constexpr int kMinLevel = 16;

// Straight-alpha RGBA pixels, row-major.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    bool tiles = false;  // wraps around at its edges (arena grounds)
    std::uint8_t* at(int x, int y) { return &px[static_cast<std::size_t>((y * w + x) * 4)]; }
    const std::uint8_t* at(int x, int y) const { return &px[static_cast<std::size_t>((y * w + x) * 4)]; }
};

// The length test is needed because all_of holds for an empty range: "ground_3" is a tile, while
// "ground_" and "ground_3b" are not.
bool IsTile(const std::string& name) {
    if (name.rfind("ground_", 0) != 0 || name.size() == 7) return false;
    return std::all_of(name.begin() + 7, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// On false the caller must drop the picture; the surfaces are released on each way out.
bool LoadPicture(const std::filesystem::path& file, Picture& out) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.px.resize(static_cast<std::size_t>(out.w * out.h * 4));
    // Row by row, because a surface's pitch may be wider than its pixels while the picture is
    // stored without gaps.
    for (int y = 0; y < out.h; ++y) {
        std::memcpy(&out.px[static_cast<std::size_t>(y * out.w * 4)], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<std::size_t>(out.w * 4));
    }
    SDL_FreeSurface(s);
    return true;
}

// Transparent pixels take the colour of their visible neighbours, so linear filtering at a
// sprite's soft edge fades its own colour out instead of a dark fringe.
void BleedColour(Picture& p, int passes) {
    std::vector<std::uint8_t> known(static_cast<std::size_t>(p.w * p.h));
    // Alpha above zero counts as visible, however faint.
    for (int i = 0; i < p.w * p.h; ++i) known[static_cast<std::size_t>(i)] = p.px[static_cast<std::size_t>(i * 4 + 3)] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // New pixels are marked in a copy, so a pass reads only what was known when it began and
        // the colour grows by one pixel per pass. Marking them in place would smear it along the
        // scan direction.
        std::vector<std::uint8_t> next = known;
        bool changed = false;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if (known[static_cast<std::size_t>(y * p.w + x)]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h || !known[static_cast<std::size_t>(ny * p.w + nx)]) continue;
                        const std::uint8_t* q = p.at(nx, ny);
                        r += q[0];
                        g += q[1];
                        b += q[2];
                        ++n;
                    }
                }
                if (!n) continue;
                // Alpha stays zero, so the pixel remains invisible and only the filter sees its
                // colour.
                std::uint8_t* d = p.at(x, y);
                d[0] = static_cast<std::uint8_t>(r / n);
                d[1] = static_cast<std::uint8_t>(g / n);
                d[2] = static_cast<std::uint8_t>(b / n);
                next[static_cast<std::size_t>(y * p.w + x)] = 1;
                changed = true;
            }
        }
        known.swap(next);
        if (!changed) break;
    }
}

// Half size, colour weighted by coverage.
Picture Half(const Picture& p) {
    Picture h;
    h.w = std::max(1, p.w / 2);
    h.h = std::max(1, p.h / 2);
    h.tiles = p.tiles;
    h.px.resize(static_cast<std::size_t>(h.w * h.h * 4));
    for (int y = 0; y < h.h; ++y) {
        for (int x = 0; x < h.w; ++x) {
            int sum[4] = {0, 0, 0, 0}, rgb[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // An odd last column or row is left out: a width of 5 halves to 2 and reads
                    // columns 0 to 3. The clamp matters only for a side of one pixel.
                    const std::uint8_t* q = p.at(std::min(x * 2 + dx, p.w - 1), std::min(y * 2 + dy, p.h - 1));
                    for (int c = 0; c < 4; ++c) sum[c] += q[c];
                    for (int c = 0; c < 3; ++c) rgb[c] += q[c] * q[3];
                }
            }
            std::uint8_t* d = h.at(x, y);
            // One opaque red pixel among three transparent black ones gives 65025 / 255 = 255 red
            // with alpha 63; a plain mean would darken the red to 63. With no coverage at all
            // there is nothing to weigh by, so the plain mean is taken.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[3] ? rgb[c] / sum[3] : sum[c] / 4);
            d[3] = static_cast<std::uint8_t>(sum[3] / 4);
        }
    }
    return h;
}

// A picture under its name, with its half-size copies, largest first.
struct Chain {
    std::string name;
    std::vector<Picture> levels;
};

Chain MakeChain(std::string name, Picture base) {
    Chain c{std::move(name), {}};
    c.levels.push_back(std::move(base));
    // Both sides must be at least 32 to halve, and four levels is the limit: 64 by 64 gives 64, 32
    // and 16, 256 by 256 stops at 32, and 64 by 16 gets no smaller copy.
    while (c.levels.back().w >= kMinLevel * 2 && c.levels.back().h >= kMinLevel * 2 && c.levels.size() < 4) {
        c.levels.push_back(Half(c.levels.back()));
    }
    // Done after the halving, so each level gets a margin three pixels wide at its own scale.
    for (Picture& p : c.levels) BleedColour(p, 3);
    return c;
}

// Sprite 0 (no sprite) draws as plain white, sprite 1 is the placeholder, loud on purpose.
constexpr int kWhite = 0, kPlaceholder = 1;

// The order of the two must match kWhite and kPlaceholder, since a chain's position here becomes
// its entry number in the atlas.
std::vector<Chain> BuiltInChains() {
    std::vector<Chain> chains;
    chains.push_back(MakeChain("", Picture{4, 4, std::vector<std::uint8_t>(64, 255)}));
    Picture magenta{16, 16, {}};
    for (int i = 0; i < 256; ++i) {
        // Cells of four pixels: pixel 20 is at column 4, row 1, so 1 + 0 is odd and its green is
        // 0; pixel 68 at column 4, row 4 gives 2, and its green is 80.
        const bool check = ((i % 16) / 4 + (i / 16) / 4) % 2;
        magenta.px.insert(magenta.px.end(), {255, static_cast<std::uint8_t>(check ? 0 : 80), 255, 255});
    }
    chains.push_back(MakeChain("\x01placeholder", std::move(magenta)));
    return chains;
}

// Every .png of `dir`, in name order; a picture that cannot be read is logged and left out.
void LoadFolder(const std::filesystem::path& dir, LogSink& log, std::vector<Chain>& chains) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() == ".png") files.push_back(e.path());
    }
    if (ec || files.empty()) log.Line("Sprites: no pictures found in " + dir.string() + " (the build draws them with -DSNAKE_ASSETS=ON)");
    // A directory is listed in no set order; sorting keeps entry numbers and the packing the same
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Picture p;
        if (!LoadPicture(f, p)) {
            log.Line("Sprites: cannot read " + f.string() + ": " + IMG_GetError());
            continue;
        }
        p.tiles = IsTile(f.stem().string());
        chains.push_back(MakeChain(f.stem().string(), std::move(p)));
    }
}

// The side of a texture page: 4096 pixels, or less where the renderer's texture limit is lower.
int PageSize(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // A limit of zero, as left by a failed query, does not lower this.
    int pageSize = 4096;
    if (info.max_texture_width > 0) pageSize = std::min(pageSize, info.max_texture_width);
    if (info.max_texture_height > 0) pageSize = std::min(pageSize, info.max_texture_height);
    return pageSize;
}

// One level of one chain and its place. The x and y are the picture's own corner, inside the
// border, and `picture` points into the chains without owning anything.
struct Placed {
    int entry;
    int level;
    const Picture* picture;
    int page = 0, x = 0, y = 0;
};

// Where every level lies: pages `size` wide, each as tall as what it holds.
struct Packing {
    int size = 0;
    std::vector<Placed> placed;
    std::vector<int> pageHeights;
};

// Shelf packing, tallest first, into as few pages as the page size allows.
Packing Pack(const std::vector<Chain>& chains, int pageSize) {
    Packing k;
    k.size = pageSize;
    for (int e = 0; e < static_cast<int>(chains.size()); ++e) {
        const std::vector<Picture>& levels = chains[static_cast<std::size_t>(e)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
            k.placed.push_back(Placed{e, l, &levels[static_cast<std::size_t>(l)]});
        }
    }
    // Stable, so pictures of equal height keep the order of the chains.
    std::stable_sort(k.placed.begin(), k.placed.end(), [](const Placed& a, const Placed& b) { return a.picture->h > b.picture->h; });
    int page = 0, x = 0, y = 0, shelf = 0, usedHeight = 0;
    for (Placed& p : k.placed) {
        const int w = p.picture->w + 2 * kPad, h = p.picture->h + 2 * kPad;
        // With pages of 4096, two pictures of 2048 by 2048 take 2052 each with their borders. The
        // second does not fit beside the first (4104), starts a shelf at 2052, does not fit there
        // either, and opens a second page; the first page is closed at a height of 2052.
        if (x + w > pageSize) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Heights never rise along the list, so this can only happen at the start of a shelf.
        if (y + h > pageSize) {
            k.pageHeights.push_back(usedHeight);
            ++page;
            x = y = shelf = usedHeight = 0;
        }
        p.page = page;
        p.x = x + kPad;
        p.y = y + kPad;
        x += w;
        shelf = std::max(shelf, h);
        usedHeight = std::max(usedHeight, y + shelf);
    }
    // The loop records a page's height only on leaving it, so the last page is recorded here.
    k.pageHeights.push_back(usedHeight);
    return k;
}

// The pages' pixels, every level copied to its place with its border.
std::vector<std::vector<std::uint8_t>> Paint(const Packing& k) {
    std::vector<std::vector<std::uint8_t>> pixels(k.pageHeights.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i].assign(static_cast<std::size_t>(k.size * k.pageHeights[i] * 4), 0);
    for (const Placed& p : k.placed) {
        const Picture& pic = *p.picture;
        auto& dst = pixels[static_cast<std::size_t>(p.page)];
        // The border repeats the edge, or wraps for tiles so neighbouring tiles blend seamlessly.
        for (int yy = -kPad; yy < pic.h + kPad; ++yy) {
            for (int xx = -kPad; xx < pic.w + kPad; ++xx) {
                // For a tile 256 wide, column -2 takes column 254 and column 257 takes column 1;
                // any other picture repeats column 0 or 255 there.
                const int sx = pic.tiles ? (xx + pic.w) % pic.w : std::clamp(xx, 0, pic.w - 1);
                const int sy = pic.tiles ? (yy + pic.h) % pic.h : std::clamp(yy, 0, pic.h - 1);
                std::memcpy(&dst[static_cast<std::size_t>(((p.y + yy) * k.size + p.x + xx) * 4)], pic.at(sx, sy), 4);
            }
        }
    }
    return pixels;
}

// A placed level as the renderer draws it: its page and its corners on the page.
core::SpriteFrame FrameOf(const Placed& p, const Packing& k) {
    const Picture& pic = *p.picture;
    // Pages differ in height, so v is divided by this page's own: a picture 64 high at y 2 on a
    // page 512 high runs from 2/512 to 66/512. The border stays outside the corners.
    const float ph = static_cast<float>(k.pageHeights[static_cast<std::size_t>(p.page)]);
    const float pw = static_cast<float>(k.size);
    core::SpriteFrame f;
    f.page = static_cast<std::uint32_t>(p.page);
    f.u0 = static_cast<float>(p.x) / pw;
    f.v0 = static_cast<float>(p.y) / ph;
    f.u1 = static_cast<float>(p.x + pic.w) / pw;
    f.v1 = static_cast<float>(p.y + pic.h) / ph;
    f.pixels = {static_cast<float>(pic.w), static_cast<float>(pic.h)};
    return f;
}

// One texture per page; a page the renderer will not make is logged and left out.
std::vector<SDL_Texture*> Upload(SDL_Renderer* renderer, const std::vector<std::vector<std::uint8_t>>& pixels, const Packing& k,
                                 LogSink& log) {
    std::vector<SDL_Texture*> pages;
    // The hint outlives this call, so textures made later start out with linear filtering too
    // unless it is changed.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, k.size, k.pageHeights[i]);
        if (!t) {
            log.Line(std::string("Sprites: cannot create a texture page: ") + SDL_GetError());
            continue;
        }
        SDL_UpdateTexture(t, nullptr, pixels[i].data(), k.size * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        pages.push_back(t);
    }
    return pages;
}

// Made on first use, so it is ready even for a call made while other statics are still being set
// up. The default is relative to the working directory.
std::filesystem::path& generatedAssetDir() {
    static std::filesystem::path dir = "assets/gen";
    return dir;
}

}  // namespace

std::filesystem::path GeneratedAssetDir() { return generatedAssetDir(); }
// Affects later lookups only; an atlas already built keeps its pictures.
void SetGeneratedAssetDir(std::filesystem::path dir) { generatedAssetDir() = std::move(dir); }

// The chains must be complete before Pack, since a push_back afterwards could move the pictures it
// points at.
SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, const std::filesystem::path& dir, LogSink& log) : log_(log) {
    std::vector<Chain> chains = BuiltInChains();
    white_ = kWhite;
    placeholder_ = kPlaceholder;
    LoadFolder(dir, log_, chains);
    const Packing packing = Pack(chains, PageSize(renderer));
    entries_.resize(chains.size());
    for (std::size_t e = 0; e < chains.size(); ++e) {
        byName_[chains[e].name] = static_cast<int>(e);
        // Sized first because the placed levels come in order of height, not by entry or level.
        entries_[e].levels.resize(chains[e].levels.size());
    }
    for (const Placed& p : packing.placed) {
        entries_[static_cast<std::size_t>(p.entry)].levels[static_cast<std::size_t>(p.level)].frame = FrameOf(p, packing);
    }
    pages_ = Upload(renderer, Paint(packing), packing, log_);
}

// A renderer destroys its textures along with itself, so the atlas has to go before its renderer.
SpriteAtlas::~SpriteAtlas() {
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
}

// Looks a name up once per sprite id and then answers from byId_. This writes to the cache
// although the method is const, so two threads must not call it at once.
int SpriteAtlas::Resolve(core::SpriteId sprite) const {
    if (!sprite) return white_;
    if (byId_.size() <= sprite.value) byId_.resize(sprite.value + 1, -1);
    int& slot = byId_[sprite.value];
    if (slot >= 0) return slot;
    const std::string& name = core::Sprites::Name(sprite);
    if (auto it = byName_.find(name); it != byName_.end()) {
        slot = it->second;
    } else {
        log_.Line("Sprites: no picture named \"" + name + "\"; drawing a placeholder");
        // Storing the placeholder's entry ends the search for this id, which is why the log line
        // comes once and not on each frame.
        slot = placeholder_;
    }
    return slot;
}

core::SpriteFrame SpriteAtlas::Frame(core::SpriteId sprite, float screenPixels) const {
    const Entry& e = entries_[static_cast<std::size_t>(Resolve(sprite))];
    // The smallest stored level that is not magnified much on screen.
    for (std::size_t i = e.levels.size(); i-- > 1;) {
        const core::SpriteFrame& f = e.levels[i].frame;
        if (std::max(f.pixels.x, f.pixels.y) >= screenPixels * 0.85f) return f;
    }
    // Also reached when the sprite is drawn larger than its picture, which is then magnified as
    // far as needed.
    return e.levels[0].frame;
}

}  // namespace platform
