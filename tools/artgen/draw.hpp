// Shared drawing helpers for the sprite generator: colours, RAII cairo surfaces,
// shaded primitives and tileable noise.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Parses "#rrggbb"; returns false on any other form so callers can report the field.
bool parseHex(const std::string& text, Rgb& out);

Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black
Rgb hsv(double h, double s, double v);  // h in [0,1)

void setSource(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// Owns an ARGB32 image surface plus a context drawing into it.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the PNG and throws with the path when cairo refuses.
    void save(const std::filesystem::path& path);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Deterministic generator so every build produces identical images.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t next();
    double uniform();                      // [0,1)
    double range(double lo, double hi);
private:
    uint32_t state_;
};

// Periodic value noise: `cells` lattice cells across one period, so a texture
// sampled over [0,1)^2 tiles seamlessly.
class TileNoise {
public:
    TileNoise(int cells, uint32_t seed);
    double at(double u, double v) const;  // u,v in period units, result in [0,1]
    // Sum of octaves (cells doubles each octave), normalised to [0,1].
    static double fbm(const std::vector<TileNoise>& octaves, double u, double v);
private:
    int cells_;
    std::vector<double> values_;
};

std::vector<TileNoise> makeOctaves(int baseCells, int count, uint32_t seed);

// Geometry helpers that only build paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation = -kPi / 2);
void regularPolygon(cairo_t* cr, double cx, double cy, int sides, double radius, double rotation = -kPi / 2);

// Soft glow: radial gradient from `alpha` at the centre to 0 at `radius`.
void softGlow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);

// A ball lit from the upper left: radial gradient body, rim darkening and specular dot.
void shadedBall(cairo_t* cr, double cx, double cy, double r, Rgb base, double gloss = 1.0);

// Drop shadow blob under an object so sprites sit on any ground.
void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);

// Small glossy highlight ellipse near the top of a shape.
void glossHighlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);

// Per-pixel access for noise-based textures (straight colour, written premultiplied).
void putPixel(cairo_surface_t* s, int x, int y, Rgb c, double alpha);

// Draws text centred at (cx, baseline y) using a bold sans face, as a path left on cr.
// `family` is a fontconfig family; the Chinese captions need one that covers Chinese.
void centeredTextPath(cairo_t* cr, const std::string& text, double cx, double baseline, double size,
                      const char* family = "DejaVu Sans");

}  // namespace artgen
