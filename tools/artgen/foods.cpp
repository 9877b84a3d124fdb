// Food pellets: themed 64x64 sprites, a brighter pellet for food dropped by dead snakes, and shop icons.
#include "generators.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace artgen {
namespace {

// Sprites are square and drawn around their centre. Under the 1.18 scale used for pellets, 64
// pixels leave about 27.1 units on each side of the origin, so a glow of radius 27 just fits.
constexpr int kSize = 64;

void orb(cairo_t* cr, Rgb c) {
    softGlow(cr, 0, 0, 27, c, 0.6);
    shadedBall(cr, 0, 0, 17, c, 1.0);
    cairo_arc(cr, 0, 0, 17, 0, 2 * kPi);
    setSource(cr, lighten(c, 0.5), 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, -6, -7, 2.6, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
}

// The base is at the local origin and the tip at (len, 0), so angle turns the leaf around its
// attachment point. Angle 0 points right and small negative angles lift the tip, because y grows
// downwards.
void leaf(cairo_t* cr, double x, double y, double angle, double len, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.45, len * 0.8, -len * 0.35, len, 0);
    cairo_curve_to(cr, len * 0.7, len * 0.35, len * 0.3, len * 0.3, 0, 0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -len * 0.4, 0, len * 0.4);
    addStop(p, 0, lighten(c, 0.35));
    addStop(p, 1, darken(c, 0.3));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, darken(c, 0.5), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The first control point sits straight above the base, so the stem leaves the fruit upright
// before it bends. The round cap set here stays on the context for later strokes.
void stem(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0, y0 - 3, x1 - 1, y1 + 2, x1, y1);
    cairo_set_source_rgb(cr, 0.36, 0.22, 0.1);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Strokes the current path and uses it up, so it belongs straight after fillShaded, which leaves
// the path in place.
void outline(cairo_t* cr, Rgb c, double w = 1.4) {
    setSource(cr, darken(c, 0.6), 0.85);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Fills whatever path is current; cx, cy and r only place the gradient and need not match the
// shape. The gradient ends at 1.1r, and parts of a shape further out get its darkest tone.
void fillShaded(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.1);
    addStop(p, 0, lighten(c, 0.5));
    addStop(p, 0.5, c);
    addStop(p, 1, darken(c, 0.4));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

const Rgb kLeaf{0.3, 0.72, 0.25};

// kind wraps at 8, so index 9 draws the same shape as 1. Glow and shadow go down first so the
// fruit covers their middle.
void fruit(cairo_t* cr, int kind, Rgb c) {
    softGlow(cr, 0, 1, 26, c, 0.35);
    dropShadow(cr, 1, 19, 15, 5, 0.35);
    switch (kind % 8) {
        case 0: {  // apple
            // The right half runs from the dip at the top to the bottom, and the left half mirrors
            // it with x negated; change control points in pairs to keep the apple symmetrical.
            cairo_move_to(cr, 0, -11);
            cairo_curve_to(cr, 8, -18, 20, -12, 18, 2);
            cairo_curve_to(cr, 17, 14, 8, 20, 0, 16);
            cairo_curve_to(cr, -8, 20, -17, 14, -18, 2);
            cairo_curve_to(cr, -20, -12, -8, -18, 0, -11);
            cairo_close_path(cr);
            fillShaded(cr, 0, 2, 18, c);
            outline(cr, c);
            stem(cr, 0, -10, 2, -20);
            leaf(cr, 2, -16, -0.5, 11, kLeaf);
            glossHighlight(cr, -8, -5, 5, 3.5, 0.7);
            break;
        }
        case 1: {  // orange with dimpled peel
            cairo_arc(cr, 0, 1, 18, 0, 2 * kPi);
            fillShaded(cr, 0, 1, 18, c);
            outline(cr, c);
            // A fixed seed puts the dimples in the same places on every run. Distances go up to
            // 15, so a dimple of radius 0.7 remains inside the peel of radius 18.
            Rng rng(4);
            for (int i = 0; i < 22; ++i) {
                double a = rng.range(0, 2 * kPi), d = rng.range(3, 15);
                cairo_arc(cr, std::cos(a) * d, 1 + std::sin(a) * d, 0.7, 0, 2 * kPi);
                setSource(cr, darken(c, 0.25), 0.5);
                cairo_fill(cr);
            }
            leaf(cr, 0, -16, -0.9, 10, kLeaf);
            glossHighlight(cr, -7, -6, 6, 4, 0.6);
            break;
        }
        case 2: {  // cherries
            // Both stalks end at (4, -19), where the leaf is attached. They are stroked before the
            // cherries so the fruit covers their lower ends.
            cairo_move_to(cr, -8, 4);
            cairo_curve_to(cr, -6, -8, 0, -14, 4, -19);
            cairo_move_to(cr, 9, 7);
            cairo_curve_to(cr, 8, -4, 6, -12, 4, -19);
            cairo_set_source_rgb(cr, 0.35, 0.5, 0.15);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            leaf(cr, 4, -19, -0.2, 10, kLeaf);
            for (auto [x, y] : {std::pair{-8.0, 9.0}, std::pair{9.0, 11.0}}) {
                cairo_arc(cr, x, y, 9, 0, 2 * kPi);
                fillShaded(cr, x, y, 9, c);
                outline(cr, c);
                glossHighlight(cr, x - 3, y - 3.5, 3, 2, 0.8);
            }
            break;
        }
        case 3: {  // grapes
            const double pts[][2] = {{-9, -6}, {0, -7}, {9, -6}, {-5, 2}, {5, 2}, {-9, 9}, {0, 10}, {9, 9}, {-4, 16}, {4, 16}};
            // Runs from the last berry to the first so the upper rows overlap the lower ones. The
            // factor 0.9 pulls the rows closer together.
            for (int i = 9; i >= 0; --i) {
                double x = pts[i][0], y = pts[i][1] * 0.9;
                cairo_arc(cr, x, y, 5.8, 0, 2 * kPi);
                fillShaded(cr, x, y, 5.8, c);
                outline(cr, c, 1.0);
                glossHighlight(cr, x - 2, y - 2, 2, 1.3, 0.8);
            }
            stem(cr, 0, -11, 1, -19);
            leaf(cr, 1, -16, -0.4, 10, kLeaf);
            break;
        }
        case 4: {  // strawberry
            cairo_move_to(cr, 0, 19);
            cairo_curve_to(cr, -12, 12, -18, 0, -15, -8);
            cairo_curve_to(cr, -12, -14, 12, -14, 15, -8);
            cairo_curve_to(cr, 18, 0, 12, 12, 0, 19);
            cairo_close_path(cr);
            fillShaded(cr, 0, 0, 17, c);
            outline(cr, c);
            for (int row = 0; row < 4; ++row)
                for (int i = -2; i <= 2; ++i) {
                    // Odd rows shift by half a step, and the allowed half width shrinks from 13 to
                    // 5.5 as the fruit narrows. In row 3 the x values are -9.65, -4.15, 1.35, 6.85
                    // and 12.35, so only -4.15 and 1.35 are kept.
                    double y = -4 + row * 5.5, x = i * 5.5 + (row % 2 ? 2.75 : 0) - 1.4;
                    if (std::fabs(x) > 13 - row * 2.5) continue;
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, 0.7, 1);
                    cairo_arc(cr, 0, 0, 1.1, 0, 2 * kPi);
                    // Cairo keeps path points already placed when the matrix is restored, so the
                    // seed stays a narrow ellipse.
                    cairo_restore(cr);
                    cairo_set_source_rgba(cr, 1, 0.92, 0.5, 0.9);
                    cairo_fill(cr);
                }
            // Five leaves fan out from straight up by -1.3, -0.65, 0, 0.65 and 1.3 radians to form
            // the crown.
            for (int i = 0; i < 5; ++i) leaf(cr, 0, -12, -kPi / 2 + (i - 2) * 0.65, 8, kLeaf);
            glossHighlight(cr, -7, -5, 4, 3, 0.6);
            break;
        }
        case 5: {  // lemon
            cairo_save(cr);
            cairo_rotate(cr, -0.35);
            cairo_move_to(cr, -21, 0);
            cairo_curve_to(cr, -17, -16, 17, -16, 21, 0);
            cairo_curve_to(cr, 17, 16, -17, 16, -21, 0);
            cairo_close_path(cr);
            fillShaded(cr, 0, 0, 17, c);
            outline(cr, c);
            // The tilt ends here; the leaf and highlight are placed in upright sprite coordinates.
            cairo_restore(cr);
            leaf(cr, 14, -10, -1.2, 9, kLeaf);
            glossHighlight(cr, -6, -6, 6, 3, 0.6);
            break;
        }
        case 6: {  // pear
            cairo_move_to(cr, 0, -16);
            cairo_curve_to(cr, 6, -16, 7, -8, 9, -3);
            cairo_curve_to(cr, 17, 4, 14, 19, 0, 19);
            cairo_curve_to(cr, -14, 19, -17, 4, -9, -3);
            cairo_curve_to(cr, -7, -8, -6, -16, 0, -16);
            cairo_close_path(cr);
            fillShaded(cr, 0, 5, 16, c);
            outline(cr, c);
            stem(cr, 0, -15, 2, -22);
            leaf(cr, 2, -19, -0.3, 9, kLeaf);
            glossHighlight(cr, -5, 0, 4, 5, 0.5);
            break;
        }
        default: {  // plum / berry
            cairo_save(cr);
            cairo_scale(cr, 1.0, 0.92);
            cairo_arc(cr, 0, 2, 17, 0, 2 * kPi);
            // Restored before shading and stroking, so the outline keeps an even width instead of
            // being squashed with the circle.
            cairo_restore(cr);
            fillShaded(cr, 0, 2, 17, c);
            outline(cr, c);
            cairo_move_to(cr, 0, -13);
            cairo_curve_to(cr, 4, -4, 4, 8, 1, 16);
            setSource(cr, darken(c, 0.35), 0.6);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            stem(cr, 0, -13, 1, -20);
            glossHighlight(cr, -7, -4, 4, 5, 0.6);
            break;
        }
    }
}

// Draws facets of a convex gem outline around a central table; light comes from the top left.
void facets(cairo_t* cr, const std::vector<std::pair<double, double>>& outer, double tableScale, Rgb c) {
    // The outline must surround the origin, since the table is made by scaling its points towards
    // (0, 0) and each facet joins an outer edge to its scaled copy.
    size_t n = outer.size();
    for (size_t i = 0; i < n; ++i) {
        auto [x0, y0] = outer[i];
        auto [x1, y1] = outer[(i + 1) % n];
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x1 * tableScale, y1 * tableScale);
        cairo_line_to(cr, x0 * tableScale, y0 * tableScale);
        cairo_close_path(cr);
        // The edge midpoint stands in for the facet's outward direction, and lit is its cosine
        // with the top-left direction. For a midpoint of (0, -16), lit = 16 / (16 * 1.414) =
        // 0.707, so the facet is lightened by 0.39; the opposite edge is darkened by 0.35. The
        // 1e-9 avoids dividing by zero for a midpoint at the origin.
        double nx = (x0 + x1) / 2, ny = (y0 + y1) / 2;
        double lit = (-nx - ny) / (std::hypot(nx, ny) * std::sqrt(2.0) + 1e-9);  // -1..1
        setSource(cr, lit > 0 ? lighten(c, lit * 0.55) : darken(c, -lit * 0.5));
        cairo_fill(cr);
    }
    for (size_t i = 0; i < n; ++i) {
        auto [x, y] = outer[i];
        if (i == 0) cairo_move_to(cr, x * tableScale, y * tableScale);
        else cairo_line_to(cr, x * tableScale, y * tableScale);
    }
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(-10, -10, 10, 10);
    addStop(p, 0, lighten(c, 0.65));
    addStop(p, 1, lighten(c, 0.1));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (size_t i = 0; i < n; ++i) {
        auto [x, y] = outer[i];
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setSource(cr, darken(c, 0.6), 0.9);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r, double alpha) {
    starPath(cr, x, y, 4, r, r * 0.22, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void gem(cairo_t* cr, int kind, Rgb c) {
    softGlow(cr, 0, 0, 27, c, 0.5);
    std::vector<std::pair<double, double>> pts;
    switch (kind % 4) {
        case 0:  // round brilliant
            for (int i = 0; i < 8; ++i) {
                // Starting an eighth of pi past the top puts a flat edge there instead of a
                // corner: the first and last points lie at -67.5 and -112.5 degrees.
                double a = -kPi / 2 + kPi / 8 + i * kPi / 4;
                pts.emplace_back(18 * std::cos(a), 18 * std::sin(a));
            }
            facets(cr, pts, 0.52, c);
            break;
        case 1:  // tall diamond
            pts = {{0, -21}, {13, -6}, {13, 6}, {0, 21}, {-13, 6}, {-13, -6}};
            facets(cr, pts, 0.45, c);
            break;
        case 2:  // emerald cut
            pts = {{-10, -16}, {10, -16}, {16, -10}, {16, 10}, {10, 16}, {-10, 16}, {-16, 10}, {-16, -10}};
            facets(cr, pts, 0.6, c);
            break;
        default:  // trillion
            // The extra points bow the triangle's sides outwards: at y = -8 a straight side would
            // pass x = 6.9, and 8 lies just outside it, so the outline stays convex.
            pts = {{0, -20}, {8, -8}, {19, 13}, {0, 15}, {-19, 13}, {-8, -8}};
            facets(cr, pts, 0.45, c);
            break;
    }
    sparkle(cr, -7, -9, 6, 0.95);
}

void candy(cairo_t* cr, int kind, Rgb c) {
    softGlow(cr, 0, 0, 26, c, 0.35);
    dropShadow(cr, 1, 17, 15, 5, 0.3);
    switch (kind % 4) {
        case 0: {  // lollipop swirl
            cairo_move_to(cr, 2, 8);
            cairo_line_to(cr, 10, 26);
            cairo_set_source_rgb(cr, 0.96, 0.94, 0.9);
            cairo_set_line_width(cr, 3.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_arc(cr, 0, -2, 17, 0, 2 * kPi);
            setSource(cr, lighten(c, 0.8));
            cairo_fill(cr);
            cairo_save(cr);
            // Clipping to the disc is needed because the end of the swirl, with half its line
            // width of 1.7, would reach 18.7 and spill over the edge at 17. The restore below
            // lifts the clip.
            cairo_arc(cr, 0, -2, 17, 0, 2 * kPi);
            cairo_clip(cr);
            for (double t = 0; t < 6 * kPi; t += 0.05) {
                double r = t * 17 / (6 * kPi);
                double x = r * std::cos(t), y = -2 + r * std::sin(t);
                if (t == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            setSource(cr, c);
            cairo_set_line_width(cr, 3.4);
            cairo_stroke(cr);
            cairo_restore(cr);
            cairo_arc(cr, 0, -2, 17, 0, 2 * kPi);
            // A see-through overlay: white fades out by 0.7 of the way, then the tone darkens
            // towards the rim, so the flat swirl looks rounded.
            cairo_pattern_t* p = cairo_pattern_create_radial(-5, -8, 1, 0, -2, 18);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.25);
            cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.3);
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            outline(cr, c);
            glossHighlight(cr, -6, -10, 6, 3.5, 0.7);
            break;
        }
        case 1: {  // donut with sprinkles
            cairo_arc(cr, 0, 0, 19, 0, 2 * kPi);
            // The inner circle runs the other way round, so the default winding rule leaves it as
            // a hole. The new sub-path stops cairo from joining the two circles with a line.
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, 0, 0, 6.5, 2 * kPi, 0);
            fillShaded(cr, 0, 0, 19, {0.85, 0.6, 0.35});
            outline(cr, {0.85, 0.6, 0.35});
            // Icing with a wavy edge.
            for (int i = 0; i <= 48; ++i) {
                double a = i * 2 * kPi / 48, r = 16 + 1.6 * std::sin(a * 7);
                if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
                else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
            }
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, 0, 0, 8, 2 * kPi, 0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fillShaded(cr, 0, 0, 17, c);
            // fillShaded leaves the icing path in place; without clearing it, the first sprinkle's
            // stroke would also trace the icing.
            cairo_new_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            Rng rng(12);
            const Rgb sprinkles[] = {{1, 1, 1}, {1, 0.85, 0.2}, {0.3, 0.8, 1}, {0.5, 1, 0.5}};
            for (int i = 0; i < 16; ++i) {
                // Half a turn is enough for rot, since a sprinkle looks the same from both ends.
                double a = rng.range(0, 2 * kPi), d = rng.range(10, 14.5), rot = rng.range(0, kPi);
                double x = d * std::cos(a), y = d * std::sin(a);
                cairo_move_to(cr, x - 1.6 * std::cos(rot), y - 1.6 * std::sin(rot));
                cairo_line_to(cr, x + 1.6 * std::cos(rot), y + 1.6 * std::sin(rot));
                setSource(cr, sprinkles[i % 4]);
                cairo_set_line_width(cr, 1.6);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            glossHighlight(cr, -7, -9, 6, 3, 0.5);
            break;
        }
        case 2: {  // wrapped sweet
            // One loop draws both twisted ends, mirrored by sx. They go first so the body,
            // reaching 14 to each side, covers their inner points at 10.
            for (double sx : {-1.0, 1.0}) {
                cairo_move_to(cr, sx * 10, 0);
                cairo_line_to(cr, sx * 25, -10);
                cairo_curve_to(cr, sx * 22, -3, sx * 22, 3, sx * 25, 10);
                cairo_close_path(cr);
                fillShaded(cr, sx * 18, 0, 10, lighten(c, 0.2));
                outline(cr, c, 1.1);
            }
            cairo_save(cr);
            cairo_scale(cr, 1.0, 0.8);
            cairo_arc(cr, 0, 0, 14, 0, 2 * kPi);
            cairo_restore(cr);
            fillShaded(cr, 0, 0, 13, c);
            outline(cr, c);
            // The outline used up the body's path, so the same ellipse is built again as the clip
            // for the stripes.
            cairo_save(cr);
            cairo_scale(cr, 1.0, 0.8);
            cairo_arc(cr, 0, 0, 14, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_clip(cr);
            for (int i = -3; i <= 3; ++i) {
                cairo_move_to(cr, i * 7 - 8, -14);
                cairo_line_to(cr, i * 7 + 8, 14);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            // This clip was set after the last restore, so it has to be lifted here, or it would
            // also cut the highlight and later drawing.
            cairo_reset_clip(cr);
            glossHighlight(cr, -4, -6, 6, 2.5, 0.6);
            break;
        }
        default: {  // peppermint
            cairo_arc(cr, 0, 0, 18, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.98, 0.98, 0.98);
            cairo_fill(cr);
            // Steps by two, so four wedges of 45 degrees are coloured and the gaps between them
            // stay white; 0.2 tilts the pattern.
            for (int i = 0; i < 8; i += 2) {
                double a0 = i * kPi / 4 + 0.2, a1 = (i + 1) * kPi / 4 + 0.2;
                cairo_move_to(cr, 0, 0);
                cairo_arc(cr, 0, 0, 18, a0, a1);
                cairo_close_path(cr);
                setSource(cr, c);
                cairo_fill(cr);
            }
            cairo_arc(cr, 0, 0, 18, 0, 2 * kPi);
            cairo_pattern_t* p = cairo_pattern_create_radial(-6, -6, 1, 0, 0, 19);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.35);
            cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.3);
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            outline(cr, c);
            glossHighlight(cr, -6, -8, 6, 3, 0.7);
            break;
        }
    }
}

// k selects a shape for the styles with several and is ignored by orbs. A style that matches none
// of the three names is drawn as candy.
void drawFood(cairo_t* cr, const FoodDef& f, int k, Rgb c) {
    if (f.style == "orbs") orb(cr, c);
    else if (f.style == "fruits") fruit(cr, k, c);
    else if (f.style == "gems") gem(cr, k, c);
    else candy(cr, k, c);
}

// Dropped pellets: a gold-white starburst with a halo and the theme's object shrunk on top.
void drawDeathFood(cairo_t* cr, const FoodDef& f) {
    const Rgb gold{1.0, 0.86, 0.35};
    // No 1.18 scale applies here, so a radius of 32 reaches exactly to the edge of the 64-pixel
    // sprite.
    softGlow(cr, 0, 0, 32, gold, 0.9);
    // Twelve thin triangles, 30 degrees apart, alternate between 30 and 22 units long. They are
    // collected in one path and filled once, so their see-through colour does not build up where
    // they overlap near the centre.
    for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6, len = i % 2 ? 22 : 30;
        cairo_move_to(cr, 2.5 * std::cos(a + 1.4), 2.5 * std::sin(a + 1.4));
        cairo_line_to(cr, len * std::cos(a), len * std::sin(a));
        cairo_line_to(cr, 2.5 * std::cos(a - 1.4), 2.5 * std::sin(a - 1.4));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.97, 0.8, 0.55);
    cairo_fill(cr);
    starPath(cr, 0, 0, 5, 20, 9);
    cairo_pattern_t* p = cairo_pattern_create_radial(-4, -6, 1, 0, 0, 20);
    addStop(p, 0, {1, 1, 0.92});
    addStop(p, 0.6, gold);
    addStop(p, 1, {0.95, 0.55, 0.1});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0.6, 0.3, 0.0, 0.8);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Draws shape 0 of the style at 0.45 size in a lighter first colour, so f.colors must not be
    // empty.
    cairo_save(cr);
    cairo_scale(cr, 0.45, 0.45);
    drawFood(cr, f, 0, lighten(f.colors[0], 0.25));
    cairo_restore(cr);
    starPath(cr, 15, -15, 4, 7, 1.5, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
}

}  // namespace

// For each food, saves the numbered pellets, the death pellet and the shop icon, adding each name
// to written once its save succeeded. A failed save throws, with earlier files already on disk.
// f.sprites must be at least 1 and f.colors must hold that many entries.
void generateFoods(const std::vector<FoodDef>& foods, const std::filesystem::path& out, Written& written) {
    for (const FoodDef& f : foods) {
        std::string prefix = "food_" + std::to_string(f.id) + "_";
        // Canvas cannot be copied or moved, so pointers hold the sprites, which must stay alive
        // until the icon has been painted from them.
        std::vector<std::unique_ptr<Canvas>> sprites;
        for (int k = 0; k < f.sprites; ++k) {
            auto cv = std::make_unique<Canvas>(kSize, kSize);
            cairo_translate(cv->cr(), kSize / 2.0, kSize / 2.0);
            // Objects are drawn in a 1/1.18 frame so they fill the pellet while the glow stays inside.
            cairo_scale(cv->cr(), 1.18, 1.18);
            drawFood(cv->cr(), f, k, f.colors[static_cast<size_t>(k)]);
            std::string name = prefix + std::to_string(k) + ".png";
            cv->save(out / name);
            written.push_back(name);
            sprites.push_back(std::move(cv));
        }
        Canvas death(kSize, kSize);
        cairo_translate(death.cr(), kSize / 2.0, kSize / 2.0);
        drawDeathFood(death.cr(), f);
        death.save(out / (prefix + "death.png"));
        written.push_back(prefix + "death.png");

        // Shop preview: a little heap of the theme's pellets.
        Canvas icon(128, 128);
        const double spots[][3] = {{38, 44, 60}, {88, 40, 58}, {36, 90, 58}, {90, 88, 60}, {63, 64, 72}};
        // Later spots are painted over earlier ones, which puts the middle pellet on top. Sprites
        // repeat when there are fewer than five: three of them are used as 0, 1, 2, 0, 1.
        for (int i = 0; i < 5; ++i) {
            cairo_surface_t* s = sprites[static_cast<size_t>(i % f.sprites)]->surface();
            paintSprite(icon.cr(), s, spots[i][0], spots[i][1], -kPi / 2, spots[i][2]);
        }
        icon.save(out / (prefix + "icon.png"));
        written.push_back(prefix + "icon.png");
    }
}

}  // namespace artgen
