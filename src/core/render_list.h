#pragma once
// Turns the scene into a flat list of textured triangles and text runs, in drawing order, once per
// frame. The platform renderer only submits the list; everything about what is seen (camera,
// culling, draw order, widget layout, particles, the sprint flash) is decided here, without SDL, so
// it can be tested headless.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/sprite.h"
#include "core/ui.h"

namespace core {

class Engine;
class GameObject;
class Ground;
class PartArray;

// Layout-compatible with SDL_Vertex, so the renderer can hand the array over without copying.
struct DrawVertex {
    float x, y;  // screen pixels
    std::uint8_t r, g, b, a;
    float u, v;
};

enum class Blend : std::uint8_t { Alpha, Additive };

// Where a sprite lives in the renderer's texture pages. `pixels` is the size of the picked level.
struct SpriteFrame {
    std::uint32_t page = 0;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    Vec2 pixels{128.0f, 128.0f};
};

// The renderer's sprite store: picks the stored level that suits `screenPixels` (pre-scaled copies
// keep small sprites smooth). Sprite 0 is a plain white patch for untextured shapes.
class SpriteAtlas {
public:
    virtual ~SpriteAtlas() = default;
    virtual SpriteFrame Frame(SpriteId sprite, float screenPixels) const = 0;
};

// Every sprite on its own page with full texture coordinates: tests and tools.
class PlainAtlas : public SpriteAtlas {
public:
    SpriteFrame Frame(SpriteId sprite, float) const override { return SpriteFrame{sprite.value, 0, 0, 1, 1, {128, 128}}; }
};

struct TextRun {
    std::string text;
    Vec2 anchor{0.0f};  // screen pixels: left, centre or right end of the line's vertical middle
    float pixelSize = 16.0f;
    Rgba color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool shadow = false;
};

struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, Text } kind = Kind::Triangles;
    Blend blend = Blend::Alpha;
    std::uint32_t page = 0;
    std::uint32_t firstVertex = 0, vertexCount = 0;
    std::uint32_t firstIndex = 0, indexCount = 0;  // indices count from firstVertex
    std::uint32_t text = 0;                         // index into texts for Kind::Text
    // Plain colour, no texture: software rasterisers divide by the texture-space area of each
    // triangle, so geometry that samples one texel must not be sent as textured.
    bool solid = false;
};

// A textured rectangle, maybe turned, that also stands as the six indices from `firstIndex` of its
// command. A renderer that fills triangles slowly (SDL's software one) copies it from its page
// instead, which costs a fraction of filling the two triangles.
struct DrawCopy {
    std::uint32_t firstIndex = 0;  // into DrawList::indices
    std::uint32_t page = 0;
    Blend blend = Blend::Alpha;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // the part of the page shown
    Vec2 center{0.0f}, size{0.0f};                     // screen pixels, before turning
    float angle = 0.0f;                                 // radians, clockwise on the screen
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A layer of the frame that only shifts, or stays, from one frame to the next, also sent as the
// `indexCount` indices from `firstIndex`: a renderer may draw it from a picture it keeps.
struct DrawLayer {
    enum class Kind : std::uint8_t {
        // The tiled floor: `tile` repeats every `tilePixels`, one tile's top-left corner at
        // `origin`, tinted; darkened by the vignette of strength `vignette` (VignetteShade).
        Ground,
        // Screen-fixed rings (the vignette without a floor, the sprint flash): the list's own
        // triangles, which leave the ellipse `clearRadius` of the way to the corners untouched.
        Rings,
    } kind = Kind::Ground;
    std::uint32_t firstIndex = 0, indexCount = 0;
    SpriteFrame tile;
    Rgba tint;
    Vec2 origin{0.0f};
    float tilePixels = 0.0f;
    float vignette = 0.0f;
    float clearRadius = 0.0f;
};

// Brightness the vignette of `strength` leaves at a point of a screen of `screen` pixels: 1 inside
// the ellipse 0.45 of the way to the corners, falling towards them.
float VignetteShade(Vec2 screen, float strength, float x, float y);

// A world sprite that made it on screen, in drawing order (tests and the frame statistics).
struct DrawnSprite {
    const GameObject* object;
    SpriteId sprite;
    Vec2 center;
    float pixels;
};

struct DrawList {
    Vec2 screen{1280.0f, 720.0f};
    Rgba clear;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;
    std::vector<TextRun> texts;
    std::vector<DrawnSprite> sprites;
    // The same pictures described for copying, each also in the triangles, in drawing order.
    std::vector<DrawCopy> copies;
    std::vector<DrawLayer> layers;
    int culled = 0;

    void Clear();
};

// World to screen for the main camera: x to the right, z up, `orthographicSize` half the height.
struct ViewTransform {
    Vec2 center{0.0f};  // camera x, z
    float pixelsPerUnit = 1.0f;
    Vec2 screen{1280.0f, 720.0f};

    Vec2 ToScreen(const Vec3& world) const {
        return {screen.x * 0.5f + (world.x - center.x) * pixelsPerUnit,
                screen.y * 0.5f - (world.z - center.y) * pixelsPerUnit};
    }
    bool Visible(Vec2 p, float radius) const {
        return p.x + radius >= 0 && p.x - radius <= screen.x && p.y + radius >= 0 && p.y - radius <= screen.y;
    }
};

class DrawListBuilder {
public:
    explicit DrawListBuilder(const SpriteAtlas& atlas) : atlas_(atlas) {}

    // Rebuilds `out` for the engine's current scene on a screen of `screen` pixels.
    void Build(Engine& engine, Vec2 screen, DrawList& out);

    // Soft darkening toward the screen's corners, on by default.
    float vignette = 0.6f;

private:
    struct WorldItem {
        float height;
        std::uint64_t order;
        const GameObject* object;
        const void* component;
        std::uint8_t kind;
        Vec2 at;  // screen position
        float scale;
        std::uint32_t part = 0;  // which part, for a part array's items
    };

    void Collect(Engine& engine, bool world);
    void CollectParts(const PartArray& parts);
    void Ground();
    void World();
    void Flash(Engine& engine);
    void Vignette();
    void Widgets();
    void DrawWidget(const Widget& w, const Canvas* canvas);
    // A bright frame around the button the pad's focus is on.
    void FocusFrame(const core::Rect& r, float canvasScale);
    void NineSlice(const Image& img, const core::Rect& r, Rgba color, float canvasScale);
    void RadialFill(const Image& img, const core::Rect& r, Rgba color, float fill);
    // Concentric ellipses around the screen centre (the outermost through the corners), each ring
    // `radius[i]` of the way out with opacity `alpha[i]`, shaded between rings.
    void GroundCell(const SpriteFrame& f, const core::Rect& r, float u, float v, float step, Rgba tint);
    // Brightness left by the vignette at a screen point.
    float Shade(float x, float y) const;
    void RingMesh(Blend blend, Rgba color, const float* radius, const float* alpha, int rings);

    // Describes the rectangle about to be sent as triangles for renderers that copy it instead.
    void Copy(const SpriteFrame& f, Blend blend, Vec2 center, Vec2 size, float angle, Rgba color, float uFrom, float uTo,
              float vFrom, float vTo);
    void Quad(SpriteId sprite, Blend blend, Vec2 center, Vec2 halfSize, float yaw, Rgba color);
    // An axis-aligned rectangle with a part of a sprite frame.
    void Rect(const SpriteFrame& f, Blend blend, const core::Rect& r, float uFrom, float uTo, float vFrom, float vTo,
              Rgba color);
    void Text(TextRun run);
    // Opens (or continues) a triangle command on the page and blend; returns the first vertex index.
    std::uint32_t Begin(std::uint32_t page, Blend blend, std::uint32_t vertices, std::uint32_t indices, bool solid = false);
    void Push(float x, float y, Rgba c, float u, float v);

    const SpriteAtlas& atlas_;
    DrawList* out_ = nullptr;
    ViewTransform view_;
    std::vector<WorldItem> items_;  // on screen only
    std::vector<const core::Ground*> grounds_;
    std::vector<const Canvas*> canvases_;
    const Button* focus_ = nullptr;
    bool groundShaded_ = false;
};

// Particle i of an effect at `age` seconds: offset from the effect's centre in world units (x, z),
// its size factor and its opacity. Pure, so a replay draws the same burst.
struct Particle {
    Vec2 offset;
    float scale;
    float alpha;
};
bool ParticleAt(std::uint32_t seed, int index, float age, float duration, float speed, Particle& out);

}  // namespace core
