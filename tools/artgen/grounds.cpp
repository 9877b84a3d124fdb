// Tileable 512x512 arena grounds, their shop icons and the arena rim strip.
#include "generators.hpp"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

// The evenly spaced grids below use steps of 32, 64 and 128 pixels, all of which divide this size,
// so a pattern cut off at one edge carries on at the opposite one. A different size has to keep
// that property.
constexpr int kTile = 512;

// An index past the end of the palette falls back to its last colour. The palette must hold at
// least one entry, because size() - 1 wraps around when it is empty; loadGrounds demands three.
Rgb c(const GroundDef& g, size_t i) { return g.colors[i < g.colors.size() ? i : g.colors.size() - 1]; }

// Calls fn(dx, dy) for the 3x3 wrap offsets so shapes crossing an edge reappear opposite.
template <typename Fn>
void wrapped(cairo_t* cr, Fn fn) {
    // The shift sits in the transform, so fn takes no arguments and draws at its usual
    // coordinates. It runs nine times per shape, which is why callers pick their random numbers
    // beforehand: picking them inside fn would make the copies differ and break the seam.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            cairo_save(cr);
            cairo_translate(cr, dx * kTile, dy * kTile);
            fn();
            cairo_restore(cr);
        }
}

// Per-pixel base layer; fn(u, v) returns the colour at tile coordinates in [0,1).
template <typename Fn>
void fillPixels(Canvas& cv, Fn fn) {
    // Cairo has to finish pending drawing before pixels are changed directly, and has to be told
    // afterwards through mark_dirty, or later vector drawing may work from stale contents.
    cairo_surface_flush(cv.surface());
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) putPixel(cv.surface(), x, y, fn(x / double(kTile), y / double(kTile)), 1.0);
    cairo_surface_mark_dirty(cv.surface());
}

// Integer hash giving a repeatable value from 0 to 1 for a position and seed. It relies on
// unsigned overflow, which wraps by definition. The hash itself does not repeat over the tile, so
// callers pass coordinates already reduced to one tile.
double grain(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

void hexGround(Canvas& cv, const GroundDef& g) {
    auto oct = makeOctaves(4, 3, 11);
    fillPixels(cv, [&](double u, double v) { return mix(c(g, 0), darken(c(g, 0), 0.4), TileNoise::fbm(oct, u, v)); });
    cairo_t* cr = cv.cr();
    // 14 columns x 12 rows of flat-topped hexagons fit the tile exactly after a 1% vertical stretch.
    const int cols = 14, rows = 12;
    // Neighbouring columns sit 1.5 radii apart, so 14 of them span 14 * 1.5 * 24.38 = 512 pixels.
    const double r = kTile / (cols * 1.5);
    const double sy = kTile / (rows * std::sqrt(3.0) * r);
    cairo_scale(cr, 1.0, sy);
    // One extra column and row on each side supply the parts of hexagons that cross the tile's
    // edges.
    for (int col = -1; col <= cols; ++col) {
        for (int row = -1; row <= rows; ++row) {
            double x = col * 1.5 * r;
            // Odd columns drop by half a row. The test is != 0 because -1 % 2 is -1 in C++; column
            // -1 must shift just like column 13, its copy on the other side.
            double y = (row + (col % 2 != 0 ? 0.5 : 0.0)) * std::sqrt(3.0) * r;
            // Wrapping the indexes gives both halves of a cut hexagon the same shade: column -1
            // becomes 13 and column 14 becomes 0.
            double shade = grain(((col % cols) + cols) % cols, ((row % rows) + rows) % rows, 5) * 0.25;
            regularPolygon(cr, x, y, 6, r * 0.9, 0);
            cairo_pattern_t* p = cairo_pattern_create_radial(x, y - r * 0.2, 0, x, y, r);
            addStop(p, 0, lighten(c(g, 1), 0.08 + shade));
            addStop(p, 0.7, c(g, 1));
            addStop(p, 1, darken(c(g, 1), 0.35));
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            setSource(cr, c(g, 2), 0.35);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Bevel: light upper edges, dark lower edges.
            cairo_move_to(cr, x - r * 0.9, y);
            cairo_line_to(cr, x - r * 0.45, y - r * 0.78);
            cairo_line_to(cr, x + r * 0.45, y - r * 0.78);
            cairo_line_to(cr, x + r * 0.9, y);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    }
}

void spaceGround(Canvas& cv, const GroundDef& g) {
    auto oct = makeOctaves(3, 5, 21);
    auto oct2 = makeOctaves(2, 4, 77);
    fillPixels(cv, [&](double u, double v) {
        double n = TileNoise::fbm(oct, u, v);
        double m = TileNoise::fbm(oct2, u, v);
        // Noise below 0.38 leaves empty space. Clamping before pow matters, since a negative base
        // with a fractional exponent yields NaN. For n = 0.69 the result is 0.5^1.3, about 0.41,
        // which the factor 2.4 below lifts to nearly full nebula colour.
        double neb = std::pow(std::max(0.0, n - 0.38) / 0.62, 1.3);
        Rgb col = mix(c(g, 0), c(g, 1), std::min(1.0, neb * 2.4));
        return mix(col, darken(c(g, 0), 0.5), std::max(0.0, 0.5 - m) * 0.6);
    });
    cairo_t* cr = cv.cr();
    // Dotted navigation grid.
    for (int y = 16; y < kTile; y += 32)
        for (int x = 16; x < kTile; x += 32) {
            cairo_arc(cr, x, y, 1.4, 0, 2 * kPi);
            setSource(cr, c(g, 2), 0.22);
            cairo_fill(cr);
        }
    Rng rng(99);
    for (int i = 0; i < 260; ++i) {
        double x = rng.range(0, kTile), y = rng.range(0, kTile);
        // Cubing keeps most stars small: a draw of 0.5 gives radius 0.63, while 0.95 gives 1.94
        // and passes the limit of 1.7 for a glow and four-pointed flare.
        double r = std::pow(rng.uniform(), 3.0) * 1.8 + 0.4;
        double a = rng.range(0.35, 0.95);
        bool big = r > 1.7;
        wrapped(cr, [&] {
            if (big) {
                softGlow(cr, x, y, r * 6, c(g, 2), 0.35);
                starPath(cr, x, y, 4, r * 3.2, r * 0.5);
                setSource(cr, {1, 1, 1}, a);
                cairo_fill(cr);
            }
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            setSource(cr, lighten(c(g, 2), 0.6), a);
            cairo_fill(cr);
        });
    }
}

void meadowGround(Canvas& cv, const GroundDef& g) {
    auto oct = makeOctaves(4, 5, 31);
    const int tile = 128;
    fillPixels(cv, [&](double u, double v) {
        double n = TileNoise::fbm(oct, u, v);
        // Dividing by 512 and multiplying back is exact in a double, so the cast recovers the
        // original pixel without rounding down to its neighbour.
        int px = static_cast<int>(u * kTile), py = static_cast<int>(v * kTile);
        int tx = px % tile, ty = py % tile;
        // Distance to the nearest border of the 128-pixel square, reaching 1 at ten pixels. A
        // pixel on the border is darkened by 0.16, one five pixels in by 0.08, and one ten or more
        // in not at all.
        double edge = std::min({tx, ty, tile - 1 - tx, tile - 1 - ty}) / 10.0;
        double tileShade = std::min(1.0, edge);
        // Four squares fit across the tile, an even number, so the alternation also holds across
        // the seam.
        double checker = ((px / tile + py / tile) % 2) ? 0.06 : 0.0;
        Rgb col = mix(c(g, 0), c(g, 1), n * 0.9 + checker);
        col = darken(col, (1 - tileShade) * 0.16);
        return mix(col, darken(col, 0.2), grain(px, py, 3) * 0.25);
    });
    cairo_t* cr = cv.cr();
    Rng rng(5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 1800; ++i) {
        double x = rng.range(0, kTile), y = rng.range(0, kTile);
        double len = rng.range(4, 9), lean = rng.range(-3, 3);
        bool light = rng.uniform() < 0.5;
        double a = rng.range(0.12, 0.3);
        wrapped(cr, [&] {
            cairo_move_to(cr, x, y);
            // The blade grows upwards from (x, y), since y points down, and bends towards its tip
            // by the lean.
            cairo_curve_to(cr, x, y - len * 0.5, x + lean * 0.5, y - len * 0.8, x + lean, y - len);
            setSource(cr, light ? c(g, 2) : darken(c(g, 0), 0.4), a);
            cairo_set_line_width(cr, 1.3);
            cairo_stroke(cr);
        });
    }
}

void dunesGround(Canvas& cv, const GroundDef& g) {
    auto oct = makeOctaves(3, 4, 41);
    fillPixels(cv, [&](double u, double v) {
        double n = TileNoise::fbm(oct, u, v);
        // Integer frequencies keep the ripples periodic over the tile.
        double phase = 8 * v + 0.35 * std::sin(2 * kPi * (2 * u + 0.3)) + 0.8 * n;
        double w = 0.5 + 0.5 * std::sin(2 * kPi * phase);
        // The sixth power narrows the wave to a thin crest: w = 0.5 gives about 0.02, w = 0.9
        // about 0.53.
        double ridge = std::pow(w, 6.0);
        Rgb col = mix(c(g, 0), c(g, 1), 0.35 + 0.5 * w);
        col = mix(col, c(g, 2), (1 - w) * 0.25);
        col = lighten(col, ridge * 0.15);
        int px = static_cast<int>(u * kTile), py = static_cast<int>(v * kTile);
        return mix(col, darken(col, 0.25), grain(px, py, 9) * 0.35);
    });
    cairo_t* cr = cv.cr();
    Rng rng(17);
    for (int i = 0; i < 40; ++i) {
        double x = rng.range(0, kTile), y = rng.range(0, kTile), r = rng.range(1.5, 4);
        wrapped(cr, [&] {
            dropShadow(cr, x + 1, y + 1.5, r * 1.4, r, 0.3);
            shadedBall(cr, x, y, r, mix(c(g, 2), c(g, 1), 0.4), 0.6);
        });
    }
}

void neonGround(Canvas& cv, const GroundDef& g) {
    auto oct = makeOctaves(2, 4, 51);
    fillPixels(cv, [&](double u, double v) {
        return mix(c(g, 0), darken(c(g, 0), 0.55), TileNoise::fbm(oct, u, v));
    });
    cairo_t* cr = cv.cr();
    const int step = 64;
    // Three passes go from wide and faint to thin and bright. Finishing a pass for the whole grid
    // before starting the next keeps the bright cores above the halos of crossing lines.
    for (int pass = 0; pass < 3; ++pass) {
        double width = pass == 0 ? 9 : pass == 1 ? 3.5 : 1.2;
        // Both ends are included: the lines at 0 and 512 each lose half their width at the edge,
        // and the halves join when tiles meet. Both indexes, 0 and 8, count as major, so colour
        // and width agree.
        for (int i = 0; i <= kTile / step; ++i) {
            bool major = i % 4 == 0;
            Rgb col = major ? c(g, 2) : c(g, 1);
            double alpha = (pass == 0 ? 0.12 : pass == 1 ? 0.3 : 0.9) * (major ? 1.0 : 0.6);
            setSource(cr, pass == 2 ? lighten(col, 0.4) : col, alpha);
            cairo_set_line_width(cr, major ? width * 1.3 : width);
            cairo_move_to(cr, i * step, 0);
            cairo_line_to(cr, i * step, kTile);
            cairo_move_to(cr, 0, i * step);
            cairo_line_to(cr, kTile, i * step);
            cairo_stroke(cr);
        }
    }
    for (int y = 0; y <= kTile; y += step)
        for (int x = 0; x <= kTile; x += step) {
            bool major = (x / step) % 4 == 0 && (y / step) % 4 == 0;
            softGlow(cr, x, y, major ? 18 : 9, major ? c(g, 2) : c(g, 1), 0.6);
        }
}

void rimStrip(const std::filesystem::path& out, Written& written) {
    // White so the renderer can tint it; bright core on the middle row, glow fading to both long edges.
    const int w = 256, h = 32;
    Canvas cv(w, h);
    cairo_surface_flush(cv.surface());
    for (int y = 0; y < h; ++y) {
        // Distance from the centre line, about 0.03 on the two middle rows and 0.97 on the
        // outermost ones. The factor 1 - d * d below pulls the glow to almost nothing there.
        double d = std::fabs((y + 0.5) - h / 2.0) / (h / 2.0);
        double core = std::exp(-std::pow(d / 0.09, 2));
        double glow = std::exp(-std::pow(d / 0.45, 2)) * (1 - d * d);
        for (int x = 0; x < w; ++x) {
            // The shimmer has a period of 128 pixels, so two full waves fit and the strip can
            // repeat along its length.
            double shimmer = 0.9 + 0.1 * std::sin(2 * kPi * x / 128.0);
            double a = std::min(1.0, core + glow * 0.55 * shimmer);
            putPixel(cv.surface(), x, y, {1, 1, 1}, a);
        }
    }
    cairo_surface_mark_dirty(cv.surface());
    cv.save(out / "arena_rim.png");
    written.push_back("arena_rim.png");
}

}  // namespace

void generateGrounds(const std::vector<GroundDef>& grounds, const std::filesystem::path& out, Written& written) {
    for (const GroundDef& g : grounds) {
        Canvas cv(kTile, kTile);
        // loadGrounds accepts only the five styles of groundStyles(), so the last branch stands
        // for "neon". A style added there without a branch here would be drawn as neon.
        if (g.style == "hex") hexGround(cv, g);
        else if (g.style == "space") spaceGround(cv, g);
        else if (g.style == "meadow") meadowGround(cv, g);
        else if (g.style == "dunes") dunesGround(cv, g);
        else neonGround(cv, g);
        std::string name = "ground_" + std::to_string(g.id) + ".png";
        cv.save(out / name);
        written.push_back(name);

        // Drawn at twice its 128 px layout: the shop shows it as a large swatch.
        Canvas icon(256, 256);
        cairo_t* cr = icon.cr();
        cairo_scale(cr, 2, 2);
        dropShadow(cr, 64, 68, 62, 60, 0.4);
        roundedRect(cr, 6, 6, 116, 116, 22);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // Within the 116-unit square this shows about 258 pixels of the tile, a little over half
        // its width. The restore below drops both this scale and the clip.
        cairo_scale(cr, 0.45, 0.45);
        cairo_set_source_surface(cr, cv.surface(), 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
        glossHighlight(cr, 50, 24, 50, 16, 0.25);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        std::string iconName = "ground_" + std::to_string(g.id) + "_icon.png";
        icon.save(out / iconName);
        written.push_back(iconName);
    }
    // The rim does not depend on the manifest, so it is written once, after all grounds.
    rimStrip(out, written);
}

}  // namespace artgen
