// The draw list (render_list.h): what a frame draws, built from the scene. In this file, in order:
//   the list           clearing it, and where a particle of an effect is at an age
//   the builder        vertices and quads, then Build's passes: objects and parts collected,
//                      the ground, the world's sprites, the flash and the vignette, the rings
//   widgets            screen widgets: images, focus frames, nine-slices and radial fills
#include "core/render_list.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue.h"
#include "core/engine.h"
#include "core/part_array.h"
#include "core/render.h"
#include "core/ui_layout.h"

namespace core {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamped before rounding, so a value above 1 stays at 255 instead of wrapping round: 0.5 gives
// 127.5 and so 128, while 1.2 gives 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Alpha is left alone, so darkening the ground or a pressed button does not make it more
// transparent.
Rgba Times(Rgba c, float k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; }
Rgba WithAlpha(Rgba c, float a) { return Rgba{c.r, c.g, c.b, a}; }

// Scrambles the bits so that neighbouring particle numbers get unrelated values. Each step can be
// undone (the multipliers are odd), so two different inputs never give the same result; 0 stays 0.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Only the top 24 bits are used, as many as a float holds exactly, so the result lies in [0, 1)
// and cannot round up to 1.
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) / static_cast<float>(1u << 24); }

// World casts an item's component by this tag without a check, so Collect and CollectParts must
// store the kind that fits the component's real type.
enum : std::uint8_t { kSpriteItem, kTextItem, kParticleItem, kPartItem, kPartGlowItem };

}  // namespace

// The vectors keep their capacity, so a list reused for each frame soon stops allocating. The
// screen size and clear colour are not reset here; Build sets them right after.
void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    texts.clear();
    sprites.clear();
    copies.clear();
    layers.clear();
    culled = 0;
}

// Works out a particle from its seed, number and age alone, with nothing remembered between
// frames, so the same arguments give the same particle. False means there is nothing to draw: it
// has not left yet, it is spent, or the duration is not positive. `out` is then untouched.
bool ParticleAt(std::uint32_t seed, int index, float age, float duration, float speed, Particle& out) {
    if (duration <= 0.0f) return false;
    const std::uint32_t h = Mix(seed * 0x9e3779b9U + static_cast<std::uint32_t>(index) * 0x85ebca6bU);
    // Particles leave over the first fifth of the burst, so it blooms instead of popping.
    const float delay = Unit(Mix(h ^ 0x1234567U)) * 0.2f * duration;
    // A late particle lives shorter, so they all end together at `duration`. With a duration of 1
    // and a delay of 0.1, life is 0.9, and at age 0.55 t is 0.5.
    const float life = duration - delay;
    const float t = (age - delay) / life;
    if (t < 0.0f || t >= 1.0f) return false;
    const float angle = Unit(h) * 2.0f * kPi;
    const float reach = speed * life * (0.45f + 0.55f * Unit(Mix(h + 1)));
    // Fast at first, then slowing: at t = 0.5 the particle has covered 0.75 of its reach. By the
    // end it has shrunk to 0.4 of its starting size and faded to nothing.
    const float travelled = 1.0f - (1.0f - t) * (1.0f - t);
    out.offset = Vec2{std::sin(angle), std::cos(angle)} * (reach * travelled);
    out.scale = (0.6f + 0.4f * Unit(Mix(h + 2))) * (1.0f - 0.6f * t);
    out.alpha = std::pow(1.0f - t, 1.5f);
    return true;
}

// Reserves room in the draw order for one mesh. The last command grows when it has the same page,
// blend and solid flag; otherwise a new one starts, so drawing order is kept while commands stay
// few. The counts are added up front: the caller must push exactly that many vertices and indices
// before the next Begin, or the commands' ranges no longer match the lists.
std::uint32_t DrawListBuilder::Begin(std::uint32_t page, Blend blend, std::uint32_t vertices, std::uint32_t indices,
                                     bool solid) {
    DrawList& o = *out_;
    const auto first = static_cast<std::uint32_t>(o.vertices.size());
    if (o.commands.empty() || o.commands.back().kind != DrawCommand::Kind::Triangles || o.commands.back().page != page ||
        o.commands.back().blend != blend || o.commands.back().solid != solid) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Triangles;
        c.blend = blend;
        c.page = page;
        c.solid = solid;
        c.firstVertex = first;
        c.firstIndex = static_cast<std::uint32_t>(o.indices.size());
        o.commands.push_back(c);
    }
    DrawCommand& c = o.commands.back();
    c.vertexCount += vertices;
    c.indexCount += indices;
    // Indices are relative to their command: if it starts at vertex 100 and the list already holds
    // 108, the caller's first vertex is 8.
    return first - c.firstVertex;
}

void DrawListBuilder::Push(float x, float y, Rgba c, float u, float v) {
    out_->vertices.push_back(DrawVertex{x, y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a), u, v});
}

// Records the same picture as one rectangle beside its triangles. It stores the current number of
// indices as the place where those triangles begin, so it has to be called before the quad's own
// indices are pushed.
void DrawListBuilder::Copy(const SpriteFrame& f, Blend blend, Vec2 center, Vec2 size, float angle, Rgba color,
                           float uFrom, float uTo, float vFrom, float vTo) {
    // The arguments are fractions of the sprite's area on its page: with u0 = 0.25 and u1 = 0.5, a
    // fraction of 0.5 gives 0.375.
    const auto u = [&](float t) { return f.u0 + (f.u1 - f.u0) * t; };
    const auto v = [&](float t) { return f.v0 + (f.v1 - f.v0) * t; };
    out_->copies.push_back(DrawCopy{static_cast<std::uint32_t>(out_->indices.size()), f.page, blend, u(uFrom), v(vFrom), u(uTo),
                                    v(vTo), center, size, angle, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
}

// `center` and `half` are in screen pixels; the atlas is asked for a frame to suit the longer
// side.
void DrawListBuilder::Quad(SpriteId sprite, Blend blend, Vec2 center, Vec2 half, float yaw, Rgba color) {
    const SpriteFrame f = atlas_.Frame(sprite, 2.0f * std::max(half.x, half.y));
    const int base = static_cast<int>(Begin(f.page, blend, 4, 6));
    Copy(f, blend, center, half * 2.0f, yaw, color, 0, 1, 0, 1);
    // Heading turns clockwise on a y-down screen: the picture's top follows the object's forward.
    const float s = std::sin(yaw), c = std::cos(yaw);
    // At a yaw of 90 degrees s is 1 and c is 0: the picture's right points down the screen, and
    // its top, which is -ay, points to the right.
    const Vec2 ax{c * half.x, s * half.x};   // picture's right
    const Vec2 ay{-s * half.y, c * half.y};  // picture's down
    Push(center.x - ax.x - ay.x, center.y - ax.y - ay.y, color, f.u0, f.v0);
    Push(center.x + ax.x - ay.x, center.y + ax.y - ay.y, color, f.u1, f.v0);
    Push(center.x + ax.x + ay.x, center.y + ax.y + ay.y, color, f.u1, f.v1);
    Push(center.x - ax.x + ay.x, center.y - ax.y + ay.y, color, f.u0, f.v1);
    for (int i : {0, 1, 2, 0, 2, 3}) out_->indices.push_back(base + i);
}

// Draws the part of a frame between the given fractions, without rotation. An empty rectangle is
// dropped before Begin, which callers rely on: a bar filled to 0 and the squeezed-out middle of a
// nine-slice end here.
void DrawListBuilder::Rect(const SpriteFrame& f, Blend blend, const core::Rect& r, float uFrom, float uTo, float vFrom,
                           float vTo, Rgba color) {
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    const int base = static_cast<int>(Begin(f.page, blend, 4, 6));
    Copy(f, blend, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w, r.h}, 0.0f, color, uFrom, uTo, vFrom, vTo);
    const auto u = [&](float t) { return f.u0 + (f.u1 - f.u0) * t; };
    const auto v = [&](float t) { return f.v0 + (f.v1 - f.v0) * t; };
    Push(r.x, r.y, color, u(uFrom), v(vFrom));
    Push(r.x + r.w, r.y, color, u(uTo), v(vFrom));
    Push(r.x + r.w, r.y + r.h, color, u(uTo), v(vTo));
    Push(r.x, r.y + r.h, color, u(uFrom), v(vTo));
    for (int i : {0, 1, 2, 0, 2, 3}) out_->indices.push_back(base + i);
}

// A text takes its own command, which closes the current batch: quads pushed afterwards start a
// new command and so draw over it. Text that would not show is dropped first and leaves the batch
// whole. The command's number is the run's position in `texts`, so it is read before the run is
// added.
void DrawListBuilder::Text(TextRun run) {
    if (run.text.empty() || run.pixelSize < 1.0f || run.color.a <= 0.0f) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.text = static_cast<std::uint32_t>(out_->texts.size());
    out_->texts.push_back(std::move(run));
    out_->commands.push_back(c);
}

// Fills `out` from the scene. Commands draw in the order they are added, so the order of the
// passes is the layering: floor, world, flash, vignette, then widgets on top. The passes write
// through out_, which is set only while this runs, so none of them can be called on its own.
void DrawListBuilder::Build(Engine& engine, Vec2 screen, DrawList& out) {
    out_ = &out;
    out.Clear();
    out.screen = screen;
    const Camera* cam = engine.mainCamera();
    out.clear = cam ? cam->background : Rgba{0, 0, 0, 1};
    groundShaded_ = false;
    if (cam) {
        // A screen 1080 pixels high with an orthographicSize of 20 shows 40 world units, so one
        // unit is 27 pixels. The lower bound of 0.01 keeps a zero size from dividing by zero.
        const Vec3 p = cam->object().position();
        view_ = ViewTransform{{p.x, p.z}, screen.y / (2.0f * std::max(cam->orthographicSize, 0.01f)), screen};
    }
    // Needed without a camera as well, since it also gathers the canvases that Widgets walks.
    Collect(engine, cam != nullptr);
    if (cam) {
        Ground();
        World();
        Flash(engine);
    }
    // Has to follow Ground, which sets groundShaded_, and to come before Widgets, so that the
    // interface is not darkened. With no camera the flag stays false and the rings are drawn.
    Vignette();
    focus_ = engine.buttonFocus().focused(engine);
    Widgets();
    out_ = nullptr;
}

// Splits the drawn components into world items, grounds and canvases, and puts the last two in
// order; World sorts the items itself. The lists hold plain pointers into the scene, so no
// component may be destroyed before the later passes have used them.
void DrawListBuilder::Collect(Engine& engine, bool world) {
    items_.clear();
    grounds_.clear();
    canvases_.clear();
    const float k = view_.pixelsPerUnit;
    // One walk over what the draw list reads. The world is culled here, so only what is on screen
    // (a few hundred of many thousands) is sorted.
    const std::vector<Component*>& drawn = engine.drawnComponents();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        FetchAhead(drawn, i);
        const Component* c = drawn[i];
        if (!c->IsActiveAndEnabled()) continue;
        const GameObject& o = c->object();
        const auto* s = dynamic_cast<const SpriteRenderer*>(c);
        if (!s) {
            // Only an object's first ground or canvas counts.
            if (const auto* g = dynamic_cast<const core::Ground*>(c)) {
                if (o.GetComponent<core::Ground>() == g) grounds_.push_back(g);
                continue;
            }
            if (const auto* canvas = dynamic_cast<const Canvas*>(c)) {
                if (o.GetComponent<Canvas>() == canvas) canvases_.push_back(canvas);
                continue;
            }
        }
        if (!world) continue;
        if (const auto* parts = dynamic_cast<const PartArray*>(c)) {
            CollectParts(*parts);
            continue;
        }
        const Vec3 p = o.position();
        WorldItem it{p.y, c->sequence(), &o, c, kSpriteItem, view_.ToScreen(p), o.scale()};
        bool visible;
        if (s) {
            // The diagonal covers any heading.
            visible = s->color.a > 0.0f && view_.Visible(it.at, s->size * it.scale * k * 0.5f * 1.415f);
        } else if (const auto* t = dynamic_cast<const TextMesh*>(c)) {
            it.kind = kTextItem;
            // Allows each byte of the text a full letter height of width, a generous guess, so
            // that a long text is not culled while its end is still on screen.
            visible = view_.Visible(it.at, t->size * it.scale * k * static_cast<float>(t->text.size()));
        } else if (const auto* e = dynamic_cast<const ParticleEffect*>(c)) {
            it.kind = kParticleItem;
            // The farthest a particle can get is speed times duration; its own size is added on
            // top, so sparks still show when the effect's centre is off screen.
            visible = view_.Visible(it.at, (e->speed * e->duration + e->size) * it.scale * k);
        } else {
            continue;
        }
        if (visible) items_.push_back(it);
        else ++out_->culled;
    }
    // std::sort may reorder equals, so ties need a fixed rule: without the creation number, two
    // canvases of one sort order could swap places between frames.
    const auto byCreation = [](const Component* a, const Component* b) {
        return a->object().sequence() < b->object().sequence();
    };
    std::sort(grounds_.begin(), grounds_.end(), byCreation);
    // Higher sort orders draw later; among equals, in the order their objects were made.
    std::sort(canvases_.begin(), canvases_.end(), [&](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : byCreation(a, b);
    });
}

// Turns each part into up to two items, its body and its glow, tested and counted as culled
// separately, since a glow may be on screen when its body is not. The owner's pose is read once
// and applied to each local position. Items carry the part's index, so the arrays must keep their
// order until World has run.
void DrawListBuilder::CollectParts(const PartArray& parts) {
    const float k = view_.pixelsPerUnit;
    const WorldPose pose = parts.object().Pose();
    const bool glows = static_cast<bool>(parts.glow.sprite);
    // Removed parts are drawn until the owner trims them, as a removed object is until the frame ends.
    const std::size_t n = parts.localPosition.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = pose.ToWorld(parts.localPosition[i]);
        const float scale = pose.scale * parts.localScale[i];
        const auto index = static_cast<std::uint32_t>(i);
        const WorldItem body{p.y, parts.sequence[i], &parts.object(), &parts, kPartItem, view_.ToScreen(p), scale, index};
        if (parts.alpha[i] > 0.0f && view_.Visible(body.at, parts.body.size * scale * k * 0.5f * 1.415f)) {
            items_.push_back(body);
        } else {
            ++out_->culled;
        }
        if (!glows) continue;
        if (parts.glowAlpha[i] <= 0.0f) {
            ++out_->culled;
            continue;
        }
        const Vec3 g = p + parts.GlowOffset(pose, i);
        // Bodies sort by their sequence and glows by that number plus one: with a body at 40 the
        // glow has 41, so at equal height it lies over its own body.
        const WorldItem glow{g.y, parts.sequence[i] + 1, &parts.object(), &parts, kPartGlowItem, view_.ToScreen(g), scale, index};
        if (view_.Visible(glow.at, parts.glow.size * scale * k * 0.5f * 1.415f)) items_.push_back(glow);
        else ++out_->culled;
    }
}

// Draws each ground's floor, then the shade and rim at its edge. The two are independent: a ground
// without a material still gets its edge, and one with a radius of 0 or less is floor only.
void DrawListBuilder::Ground() {
    for (const core::Ground* g : grounds_) {
        const GameObject& o = g->object();
        const float k = view_.pixelsPerUnit;
        const Vec2 halfView = view_.screen / (2.0f * k);
        const Vec3 at = o.position();
        const float tile = g->tileSize;
        if (g->material && tile > 0.0f) {
            // Tiles line up on the world grid, so the floor never swims as the camera moves.
            const int x0 = static_cast<int>(std::floor((view_.center.x - halfView.x - at.x) / tile));
            const int x1 = static_cast<int>(std::floor((view_.center.x + halfView.x - at.x) / tile));
            const int z0 = static_cast<int>(std::floor((view_.center.y - halfView.y - at.z) / tile));
            const int z1 = static_cast<int>(std::floor((view_.center.y + halfView.y - at.z) / tile));
            const SpriteFrame f = atlas_.Frame(g->material, tile * k);
            // Describes the same floor once more as a whole: the run of indices its cells take,
            // with the tile, tint, origin and vignette they are built from.
            DrawLayer floor;
            floor.kind = DrawLayer::Kind::Ground;
            floor.firstIndex = static_cast<std::uint32_t>(out_->indices.size());
            floor.tile = f;
            floor.tint = g->tint;
            floor.origin = view_.ToScreen({at.x, 0.0f, at.z});
            floor.tilePixels = tile * k;
            floor.vignette = vignette;
            // Each tile is cut into cells whose corners carry the vignette, so the darkening costs no
            // extra full-screen pass.
            constexpr int kCells = 8;
            const float cell = tile * k / kCells;
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    // A tile's top on the screen is its edge at z + 1, since z grows up the screen
                    // while pixel rows count downwards.
                    const Vec2 tl = view_.ToScreen({at.x + x * tile, 0.0f, at.z + (z + 1) * tile});
                    for (int j = 0; j < kCells; ++j) {
                        for (int i = 0; i < kCells; ++i) {
                            const core::Rect r{tl.x + i * cell, tl.y + j * cell, cell, cell};
                            if (r.x > view_.screen.x || r.y > view_.screen.y || r.x + r.w < 0 || r.y + r.h < 0) continue;
                            GroundCell(f, r, static_cast<float>(i) / kCells, static_cast<float>(j) / kCells, 1.0f / kCells, g->tint);
                        }
                    }
                }
            }
            // Known only now, because cells off the screen were skipped.
            floor.indexCount = static_cast<std::uint32_t>(out_->indices.size()) - floor.firstIndex;
            out_->layers.push_back(floor);
            groundShaded_ = true;
        }
        if (g->radius <= 0.0f) continue;
        // Outside the arena the floor sinks into shadow, then the rim glows along the edge.
        const Vec2 c = view_.ToScreen(at);
        // The circle is drawn as 160 slices of 2.25 degrees each, taken one by one below.
        const float r = g->radius * k;
        // The shade only has to reach past the screen: a visible wedge covers the screen's part of
        // it within one diagonal. Reaching much farther overflows software rasterisers.
        const float diagonal = std::hypot(view_.screen.x, view_.screen.y);
        const int n = 160;
        const SpriteFrame white = atlas_.Frame(SpriteId{}, 4.0f);
        const SpriteFrame rim = atlas_.Frame(g->rimSprite, g->rimWidth * k);
        const float rimHalf = g->rimWidth * k * 0.5f;
        const Rgba shade = g->outside;
        const Rgba clearShade = WithAlpha(shade, 0.0f);
        for (int i = 0; i < n; ++i) {
            const float a0 = 2.0f * kPi * i / n, a1 = 2.0f * kPi * (i + 1) / n;
            const Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
            // Only the stretch of the circle near the screen is worth emitting.
            const Vec2 m = c + (d0 + d1) * 0.5f * r;
            // The arc's length, slightly more than the straight chord: at r = 10800 pixels a slice
            // is about 424 long. The margin of 8 rim halves also takes in the 6 over which the
            // shade fades in.
            const float chord = r * (a1 - a0);
            if (!view_.Visible(m, chord + rimHalf * 8.0f)) continue;
            const float fade = rimHalf * 6.0f;
            const float far = r + fade + 1.5f * diagonal + chord;
            int b = static_cast<int>(Begin(white.page, Blend::Alpha, 6, 12, true));
            // All six vertices sample one point in the middle of the white frame, so the colour
            // stays flat and the frame's edges are never touched.
            const float wu = (white.u0 + white.u1) * 0.5f, wv = (white.v0 + white.v1) * 0.5f;
            Push(c.x + d0.x * r, c.y + d0.y * r, clearShade, wu, wv);
            Push(c.x + d1.x * r, c.y + d1.y * r, clearShade, wu, wv);
            Push(c.x + d1.x * (r + fade), c.y + d1.y * (r + fade), shade, wu, wv);
            Push(c.x + d0.x * (r + fade), c.y + d0.y * (r + fade), shade, wu, wv);
            Push(c.x + d1.x * far, c.y + d1.y * far, shade, wu, wv);
            Push(c.x + d0.x * far, c.y + d0.y * far, shade, wu, wv);
            // Two quads sharing an edge: vertices 0 to 3 are the band from r to r + fade, where
            // the shade grows from clear to full, and 3, 2, 4, 5 carry the full shade out to
            // `far`.
            for (int j : {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5}) out_->indices.push_back(b + j);
            if (!g->rimSprite) continue;
            // The additive blend differs from the shade's, so this starts a new command and b
            // begins again at 0; the shade's base cannot be reused.
            b = static_cast<int>(Begin(rim.page, Blend::Additive, 4, 6));
            // Eight slices share one width of the rim picture: slice 11 shows the part from 3/8 to
            // 4/8. As 160 is a multiple of 8, the picture repeats 20 times and closes without a
            // break.
            const float u0 = rim.u0 + (rim.u1 - rim.u0) * static_cast<float>(i % 8) / 8.0f;
            const float u1 = u0 + (rim.u1 - rim.u0) / 8.0f;
            Push(c.x + d0.x * (r - rimHalf), c.y + d0.y * (r - rimHalf), g->rimColor, u0, rim.v0);
            Push(c.x + d1.x * (r - rimHalf), c.y + d1.y * (r - rimHalf), g->rimColor, u1, rim.v0);
            Push(c.x + d1.x * (r + rimHalf), c.y + d1.y * (r + rimHalf), g->rimColor, u1, rim.v1);
            Push(c.x + d0.x * (r + rimHalf), c.y + d0.y * (r + rimHalf), g->rimColor, u0, rim.v1);
            for (int j : {0, 1, 2, 0, 2, 3}) out_->indices.push_back(b + j);
        }
    }
}

// Gives the factor a colour is multiplied by at pixel (x, y). Distances are measured on an ellipse
// through the screen's corners, so the middle has 1 and a corner 1 - strength. Halfway along a
// side the distance is 0.707, t is 0.47, and a strength of 0.5 gives about 0.89. The clamp keeps
// points beyond the corners from darkening further.
float VignetteShade(Vec2 screen, float strength, float x, float y) {
    const Vec2 c = screen * 0.5f;
    const float dx = (x - c.x) / (c.x * 1.4143f), dy = (y - c.y) / (c.y * 1.4143f);
    const float t = Clamp01((std::sqrt(dx * dx + dy * dy) - 0.45f) / 0.55f);
    return 1.0f - strength * t * t;
}

float DrawListBuilder::Shade(float x, float y) const { return VignetteShade(out_->screen, vignette, x, y); }

void DrawListBuilder::GroundCell(const SpriteFrame& f, const core::Rect& r, float u, float v, float step, Rgba tint) {
    // Half a pixel of overlap: rasterisers that leave shared edges uncovered show no seams.
    const float x0 = r.x - 0.5f, y0 = r.y - 0.5f, x1 = r.x + r.w + 0.5f, y1 = r.y + r.h + 0.5f;
    const int base = static_cast<int>(Begin(f.page, Blend::Alpha, 4, 6));
    const float u0 = f.u0 + (f.u1 - f.u0) * u, u1 = f.u0 + (f.u1 - f.u0) * (u + step);
    const float v0 = f.v0 + (f.v1 - f.v0) * v, v1 = f.v0 + (f.v1 - f.v0) * (v + step);
    Push(x0, y0, Times(tint, Shade(x0, y0)), u0, v0);
    Push(x1, y0, Times(tint, Shade(x1, y0)), u1, v0);
    Push(x1, y1, Times(tint, Shade(x1, y1)), u1, v1);
    Push(x0, y1, Times(tint, Shade(x0, y1)), u0, v1);
    for (int i : {0, 1, 2, 0, 2, 3}) out_->indices.push_back(base + i);
}

// Draws all kinds of item from one sorted list, because a text or glow may lie between two
// sprites. Drawing kind by kind would make fewer commands but put them in the wrong order.
void DrawListBuilder::World() {
    const float k = view_.pixelsPerUnit;
    // Lower first; among equals the older component lies underneath.
    std::sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.height != b.height ? a.height < b.height : a.order < b.order;
    });
    for (const WorldItem& it : items_) {
        const GameObject& o = *it.object;
        const Vec2 at = it.at;
        const float scale = it.scale;
        if (it.kind == kSpriteItem) {
            const auto& s = *static_cast<const SpriteRenderer*>(it.component);
            const float half = s.size * scale * k * 0.5f;
            Quad(s.sprite, s.additive ? Blend::Additive : Blend::Alpha, at, {half, half}, Yaw(o.rotation()), s.color);
            out_->sprites.push_back(DrawnSprite{&o, s.sprite, at, half * 2.0f});
        } else if (it.kind == kPartItem || it.kind == kPartGlowItem) {
            const auto& parts = *static_cast<const PartArray*>(it.component);
            const bool glow = it.kind == kPartGlowItem;
            const PartArray::Look& look = glow ? parts.glow : parts.body;
            const SpriteId sprite = glow ? look.sprite : parts.sprite[it.part];
            // A part's alpha takes the place of the one in the look's colour and is not multiplied
            // with it, so the colour's own alpha has no effect.
            const float alpha = glow ? parts.glowAlpha[it.part] : parts.alpha[it.part];
            const float half = look.size * scale * k * 0.5f;
            // The owner's rotation comes first, so parts turn with their owner and keep their own
            // turn relative to it.
            const float yaw = Yaw(o.rotation() * parts.localRotation[it.part]);
            Quad(sprite, look.additive ? Blend::Additive : Blend::Alpha, at, {half, half}, yaw, WithAlpha(look.color, alpha));
            out_->sprites.push_back(DrawnSprite{&o, sprite, at, half * 2.0f});
        } else if (it.kind == kTextItem) {
            const auto& t = *static_cast<const TextMesh*>(it.component);
            // The last two values switch on bold and shadow, in the order in which DrawWidget
            // passes a label's.
            Text(TextRun{t.text, at, t.size * scale * k, t.color, TextAlign::Center, true, true});
        } else {
            const auto& e = *static_cast<const ParticleEffect*>(it.component);
            const SpriteId sprite = e.sprite ? e.sprite : Sprites::Intern("particle_spark");
            for (int i = 0; i < e.count; ++i) {
                Particle pt;
                if (!ParticleAt(e.seed, i, e.age, e.duration, e.speed, pt)) continue;
                // The offset's y points up the arena and pixels count downwards, hence the minus
                // sign. The offset is in world units, so it grows with the object's scale as well
                // as the zoom.
                const Vec2 centre = at + Vec2{pt.offset.x, -pt.offset.y} * (scale * k);
                const float half = e.size * pt.scale * scale * k * 0.5f;
                Quad(sprite, Blend::Additive, centre, {half, half}, 0.0f, WithAlpha(e.color, e.color.a * pt.alpha));
            }
        }
    }
}

void DrawListBuilder::Flash(Engine& engine) {
    const Camera* cam = engine.mainCamera();
    const auto* fx = cam ? cam->object().GetComponent<ScreenFlashEffect>() : nullptr;
    if (!fx || !fx->IsActiveAndEnabled() || fx->shownStrength() <= 0.0f) return;
    // A white glow closing in from the rim of the screen: the rush of a sprint. The middle stays
    // clear, which also keeps the pass cheap on software rasterisers.
    const float radius[] = {0.6f, 0.85f, 1.0f};
    // With a strength of 0.18 the glow is 0 at 0.6 of the way out, 0.144 at 0.85 and 0.396 at the
    // rim. A softened strength shrinks all three alike; results above 1 are clamped when the
    // vertices are written.
    const float alpha[] = {0.0f, fx->shownStrength() * 0.8f, fx->shownStrength() * 2.2f};
    RingMesh(Blend::Additive, Rgba{1, 1, 1, 1}, radius, alpha, 3);
}

void DrawListBuilder::Vignette() {
    // Over a shaded floor the vignette is already in the ground's vertices.
    if (vignette <= 0.0f || groundShaded_) return;
    const float radius[] = {0.55f, 0.8f, 1.0f};
    // Straight steps that roughly follow the curve of VignetteShade: at radius 0.8 that gives 0.40
    // of the strength, and here it is 0.35. Both reach the full strength at the corners.
    const float alpha[] = {0.0f, vignette * 0.35f, vignette};
    RingMesh(Blend::Alpha, Rgba{0, 0, 0, 1}, radius, alpha, 3);
}

// Draws bands between concentric ellipses, with the alpha blending from one ring to the next and
// nothing inside the first. `radius` and `alpha` hold `rings` values each, innermost first, where
// 1 is the ellipse through the screen's corners. It takes two rings to make a band.
void DrawListBuilder::RingMesh(Blend blend, Rgba color, const float* radius, const float* alpha, int rings) {
    // With 48 sides, vertex 6 lies at exactly 45 degrees, just beyond the screen's corner. If the
    // count were not a multiple of 8, a straight side could cut inside the corner and leave a
    // sliver uncovered.
    const int n = 48;
    const SpriteFrame white = atlas_.Frame(SpriteId{}, 4.0f);
    const float wu = (white.u0 + white.u1) * 0.5f, wv = (white.v0 + white.v1) * 0.5f;
    const Vec2 c = out_->screen * 0.5f;
    const Vec2 semi = c * 1.4143f;
    DrawLayer layer;
    layer.kind = DrawLayer::Kind::Rings;
    layer.firstIndex = static_cast<std::uint32_t>(out_->indices.size());
    layer.indexCount = static_cast<std::uint32_t>((rings - 1) * n * 6);
    // The polygon's corners lie on the ellipse, so a slightly smaller one is surely untouched.
    layer.clearRadius = radius[0] * std::cos(kPi / n);
    out_->layers.push_back(layer);
    // Must match the loops below: three rings make 144 vertices and two bands of 48 quads, so 576
    // indices.
    const int base = static_cast<int>(Begin(white.page, blend, static_cast<std::uint32_t>(rings * n),
                                            static_cast<std::uint32_t>((rings - 1) * n * 6), true));
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * i / n;
            Push(c.x + std::cos(a) * semi.x * radius[ring], c.y + std::sin(a) * semi.y * radius[ring],
                 WithAlpha(color, alpha[ring]), wu, wv);
        }
    }
    for (int ring = 0; ring + 1 < rings; ++ring) {
        for (int i = 0; i < n; ++i) {
            // The remainder closes the ring: after the last vertex, 47, comes 0 again. Adding n
            // moves to the same corner one ring further out.
            const int a = base + ring * n + i, b = base + ring * n + (i + 1) % n;
            const int a2 = a + n, b2 = b + n;
            for (int j : {a, b, b2, a, b2, a2}) out_->indices.push_back(j);
        }
    }
}

// Walks each canvas's objects depth first with a stack of its own. A parent is drawn before its
// children, so they lie on top of it, and canvases come in the order Collect sorted them.
void DrawListBuilder::Widgets() {
    std::vector<const GameObject*> stack;
    for (const Canvas* canvas : canvases_) {
        const GameObject* root = &canvas->object();
        stack.assign(1, root);
        while (!stack.empty()) {
            const GameObject* o = stack.back();
            stack.pop_back();
            // Leaving here also drops everything below the object, since its children are never
            // pushed.
            if (!o->activeInHierarchy()) continue;
            // A nested canvas draws in its own turn.
            if (o != root && o->GetComponent<Canvas>()) continue;
            for (const auto& comp : o->components()) {
                if (const auto* w = dynamic_cast<const Widget*>(comp.get()); w && w->enabled()) DrawWidget(*w, canvas);
            }
            // Pushed last to first, so the first child comes off the stack first and later
            // siblings are drawn over earlier ones.
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
        }
    }
}

// Draws an image or a label and ignores other widgets. The image's fill mode is looked at before
// its nine-slice inset, so an inset has no effect on a bar or a radial fill.
void DrawListBuilder::DrawWidget(const Widget& w, const Canvas* canvas) {
    const Vec2 screen = out_->screen;
    const float k = CanvasScale(*canvas, screen);
    if (const auto* img = dynamic_cast<const Image*>(&w)) {
        const core::Rect r = WidgetRect(*img, screen);
        // The longer side serves as the radius, which is more than needed in any shape. An image
        // at least as wide as the screen is never dropped here.
        if (!view_.Visible({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, std::max(r.w, r.h)) && r.w < screen.x) return;
        Rgba color = img->color;
        const auto* b = img->object().GetComponent<Button>();
        if (b) {
            // Being unusable or dimmed wins over being pressed: such a button looks the same while
            // it is held down.
            if (!b->interactable || b->dimmed) color = Rgba{color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a * 0.7f};
            else if (b->pressed) color = Times(color, 0.8f);
        }
        // Comes before the alpha test, so a button whose own image is fully clear still shows
        // where the focus is.
        if (b && b == focus_) FocusFrame(r, k);
        if (color.a <= 0.0f) return;
        const float fill = img->fillAmount();
        if (img->fill == FillMode::Horizontal) {
            const SpriteFrame f = atlas_.Frame(img->sprite, std::max(r.w, r.h));
            // The width and the picture are cut by the same share, so the picture is uncovered and
            // not squeezed: at 0.25 a bar of 200 pixels shows its left 50 with the left quarter of
            // the sprite.
            Rect(f, Blend::Alpha, core::Rect{r.x, r.y, r.w * fill, r.h}, 0, fill, 0, 1, color);
        } else if (img->fill == FillMode::Radial) {
            RadialFill(*img, r, color, fill);
        } else if (img->nineSlice > 0.0f && img->sprite) {
            NineSlice(*img, r, color, k);
        } else {
            // Pictures with a caption drawn in (the logo, the MAX badge) come once per language.
            const SpriteFrame f = atlas_.Frame(Translator::Picture(img->sprite), std::max(r.w, r.h));
            Rect(f, Blend::Alpha, r, 0, 1, 0, 1, color);
        }
    } else if (const auto* label = dynamic_cast<const Label*>(&w)) {
        const core::Rect r = WidgetRect(*label, screen);
        // The anchor is at mid-height, and its x is the point the text is aligned to: the left
        // edge, the centre or the right edge.
        Vec2 anchor{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        if (label->align == TextAlign::Left) anchor.x = r.x;
        else if (label->align == TextAlign::Right) anchor.x = r.x + r.w;
        // Labels hold their English source text; the player's language is applied as they are drawn,
        // so a change of language shows at once and automation reads the same text in any language.
        Text(TextRun{Tr(label->text), anchor, LabelFontSize(*label) * k, label->color, label->align, label->bold, label->shadow});
    }
}

void DrawListBuilder::FocusFrame(const core::Rect& r, float k) {
    const SpriteFrame white = atlas_.Frame(SpriteId{}, 4.0f);
    // At scale 1 the gap is 6 and the bars are 5 thick, so the frame reaches 11 pixels outside the
    // button. At 0.5 the gap is 3 and the thickness is held at 3, since 2.5 would be too thin.
    const float gap = 6.0f * k, t = std::max(3.0f, 5.0f * k);
    const core::Rect o{r.x - gap - t, r.y - gap - t, r.w + 2.0f * (gap + t), r.h + 2.0f * (gap + t)};
    const Rgba gold{1.0f, 0.86f, 0.25f, 1.0f};
    // The top and bottom bars take the full width and the side bars stop short of them, so no
    // corner is covered twice.
    const core::Rect bars[] = {{o.x, o.y, o.w, t}, {o.x, o.y + o.h - t, o.w, t}, {o.x, o.y + t, t, o.h - 2.0f * t},
                               {o.x + o.w - t, o.y + t, t, o.h - 2.0f * t}};
    for (const core::Rect& bar : bars) Rect(white, Blend::Alpha, bar, 0.5f, 0.5f, 0.5f, 0.5f, gold);
}

// Stretches a framed picture without distorting its corners: they keep their size, the edges
// stretch one way and the middle both ways.
void DrawListBuilder::NineSlice(const Image& img, const core::Rect& r, Rgba color, float k) {
    const SpriteFrame f = atlas_.Frame(img.sprite, 1e9f);  // the full-size level: insets are in its pixels
    const float inset = img.nineSlice;
    // The inset as a share of the picture: 16 pixels of a frame 64 wide give 0.25. Half is the
    // limit, so the cuts from both sides cannot cross.
    const float cu = std::min(inset / f.pixels.x, 0.5f), cv = std::min(inset / f.pixels.y, 0.5f);
    // The same inset on screen, held to half the rectangle: at scale 1 an inset of 16 in a width
    // of 20 becomes 10, the corners meet, and the middle column has no width and is dropped by
    // Rect.
    const float cx = std::min(inset * k, r.w * 0.5f), cy = std::min(inset * k, r.h * 0.5f);
    const float xs[] = {r.x, r.x + cx, r.x + r.w - cx, r.x + r.w};
    const float ys[] = {r.y, r.y + cy, r.y + r.h - cy, r.y + r.h};
    const float us[] = {0.0f, cu, 1.0f - cu, 1.0f};
    const float vs[] = {0.0f, cv, 1.0f - cv, 1.0f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect(f, Blend::Alpha, core::Rect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], us[i + 1], vs[j],
                 vs[j + 1], color);
        }
    }
}

// Draws a fan of triangles round the centre that uncovers the picture like a clock hand; a full
// circle covers the whole rectangle.
void DrawListBuilder::RadialFill(const Image& img, const core::Rect& r, Rgba color, float fill) {
    if (fill <= 0.0f) return;
    const SpriteFrame f = atlas_.Frame(img.sprite, std::max(r.w, r.h));
    // A full circle takes 64 steps and a quarter 16, each 5.625 degrees, so the outline is equally
    // fine at any amount. The fan needs the centre and one ray more than there are steps: 18
    // vertices for 16.
    const int steps = std::max(2, static_cast<int>(std::ceil(64.0f * fill)));
    const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    const Vec2 half{r.w * 0.5f, r.h * 0.5f};
    const int base = static_cast<int>(Begin(f.page, Blend::Alpha, static_cast<std::uint32_t>(steps + 2),
                                            static_cast<std::uint32_t>(steps * 3)));
    // Picture coordinates follow from the position in the rectangle, so the picture stays still
    // while the fill grows over it.
    const auto put = [&](Vec2 p) {
        const float tu = (p.x - r.x) / r.w, tv = (p.y - r.y) / r.h;
        Push(p.x, p.y, color, f.u0 + (f.u1 - f.u0) * tu, f.v0 + (f.v1 - f.v0) * tv);
    };
    put(c);
    // Clockwise from twelve o'clock, each ray stopped at the rectangle's edge.
    for (int i = 0; i <= steps; ++i) {
        const float a = 2.0f * kPi * fill * static_cast<float>(i) / static_cast<float>(steps);
        const Vec2 d{std::sin(a), -std::cos(a)};
        // The nearer of the two edges stops the ray. Straight up d.x is 0, so its limit becomes
        // 1e9 and the height decides; at 45 degrees in a square both give the corner.
        const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        put(c + d * t);
    }
    for (int i = 0; i < steps; ++i) {
        // Vertex 0 is the centre and ray i is vertex i + 1. Nothing wraps round: in a full circle
        // the last ray simply falls on the first one's place.
        for (int j : {0, i + 1, i + 2}) out_->indices.push_back(base + j);
    }
}

}  // namespace core
