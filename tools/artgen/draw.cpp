/*
 * Turns colours, seeds and shape parameters into cairo drawing for the sprite generator. Canvas
 * owns the surface and context, and the drawing functions work through a context the caller passes
 * in. Path helpers only add to the current path and leave filling or stroking to the caller, while
 * the painting helpers fill it and so expect no path to be pending. Rng feeds TileNoise, so the
 * same seed gives the same noise.
 */
#include "draw.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

// Two hex digits make one channel: "#ff8000" becomes 1.0, 128 / 255 = 0.502 and 0. out is written
// only after all six digits pass, so a failure leaves it unchanged.
bool parseHex(const std::string& text, Rgb& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        char c = text[1 + i];
        if (c >= '0' && c <= '9') v[i] = c - '0';
        else if (c >= 'a' && c <= 'f') v[i] = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v[i] = c - 'A' + 10;
        else return false;
    }
    out = {(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0};
    return true;
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

// The hue picks one of six sectors and f is the position inside it. For h = 0.5 and s = v = 1: i =
// 3, f = 0, p = 0, q = 1, giving {0, 1, 1}.
Rgb hsv(double h, double s, double v) {
    h = h - std::floor(h);
    double i = std::floor(h * 6.0);
    double f = h * 6.0 - i;
    double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // Wrapping a tiny negative hue can round to exactly 1.0, which makes i 6; the remainder brings
    // it back to sector 0.
    switch (static_cast<int>(i) % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

void setSource(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

// Members are initialised in declaration order, so the surface exists before the context that
// draws on it. If cairo cannot create the surface, the error stays in it and shows up when save()
// writes.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::save(const std::filesystem::path& path) {
    cairo_surface_flush(surface_);
    cairo_status_t st = cairo_surface_write_to_png(surface_, path.string().c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(st));
}

uint32_t Rng::next() {
    // xorshift32: tiny, deterministic across platforms.
    uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    return x;
}
double Rng::uniform() { return (next() >> 8) / 16777216.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

TileNoise::TileNoise(int cells, uint32_t seed) : cells_(cells), values_(static_cast<size_t>(cells * cells)) {
    Rng rng(seed);
    for (double& v : values_) v = rng.uniform();
}

// Blends the four lattice values around the point, with the last column and row wrapping to the
// first. With 4 cells, u = 0.875 gives x = 3.5, so columns 3 and 0 mix half and half and the
// tile's edges meet.
double TileNoise::at(double u, double v) const {
    double x = (u - std::floor(u)) * cells_;
    double y = (v - std::floor(v)) * cells_;
    int x0 = static_cast<int>(x) % cells_, y0 = static_cast<int>(y) % cells_;
    int x1 = (x0 + 1) % cells_, y1 = (y0 + 1) % cells_;
    double fx = x - std::floor(x), fy = y - std::floor(y);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto val = [&](int ix, int iy) { return values_[static_cast<size_t>(iy * cells_ + ix)]; };
    double a = val(x0, y0) + (val(x1, y0) - val(x0, y0)) * fx;
    double b = val(x0, y1) + (val(x1, y1) - val(x0, y1)) * fx;
    return a + (b - a) * fy;
}

// Weights halve per octave; dividing by their sum, 1.75 for three octaves, keeps the 0 to 1 range.
// At least one octave is needed, as an empty list divides zero by zero.
double TileNoise::fbm(const std::vector<TileNoise>& octaves, double u, double v) {
    double sum = 0, amp = 1, norm = 0;
    for (const TileNoise& n : octaves) {
        sum += n.at(u, v) * amp;
        norm += amp;
        amp *= 0.5;
    }
    return sum / norm;
}

std::vector<TileNoise> makeOctaves(int baseCells, int count, uint32_t seed) {
    std::vector<TileNoise> out;
    for (int i = 0; i < count; ++i) out.emplace_back(baseCells << i, seed + static_cast<uint32_t>(i) * 7919u);
    return out;
}

// The radius is cut to half the shorter side: 100 by 20 with r = 30 uses 10. cairo_arc joins each
// corner to the previous one with a line, which draws the straight sides.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, int sides, double radius, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = rotation + i * 2 * kPi / sides;
        if (i == 0) cairo_move_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
        else cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

void softGlow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    // Roughly gaussian falloff so the edge reaches exactly zero without a visible ring.
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0;
        double a = alpha * std::exp(-4.0 * t * t) * (1 - t * t);
        addStop(p, t, c, a);
    }
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void shadedBall(cairo_t* cr, double cx, double cy, double r, Rgb base, double gloss) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r);
    addStop(p, 0.0, lighten(base, 0.45));
    addStop(p, 0.45, base);
    addStop(p, 0.85, darken(base, 0.25));
    addStop(p, 1.0, darken(base, 0.5));
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (gloss > 0) glossHighlight(cr, cx - r * 0.28, cy - r * 0.42, r * 0.38, r * 0.22, 0.55 * gloss);
}

// Scaling a unit circle makes both the gradient and its edge elliptical. rx and ry must not be
// zero, since cairo rejects a matrix that cannot be inverted.
void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void glossHighlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Replaces the pixel without blending. ARGB32 holds premultiplied colour in a native-endian word
// with alpha on top: white at alpha 0.5 stores 128 in all four bytes. x and y are not checked, so
// they must lie on the surface.
void putPixel(cairo_surface_t* s, int x, int y, Rgb c, double alpha) {
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    auto clamp8 = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    uint32_t a = clamp8(alpha);
    uint32_t r = clamp8(c.r * alpha), g = clamp8(c.g * alpha), b = clamp8(c.b * alpha);
    auto* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
    *px = (a << 24) | (r << 16) | (g << 8) | b;
}

void centeredTextPath(cairo_t* cr, const std::string& text, double cx, double baseline, double size, const char* family) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked width, not the advance: with width 40, x_bearing 2 and cx 100 the pen
    // starts at 78 and the ink spans 80 to 120.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, baseline);
    cairo_text_path(cr, text.c_str());
}

}  // namespace artgen
