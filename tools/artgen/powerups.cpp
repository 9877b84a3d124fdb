// Power-up badges (128 px with glow) and their 48 px timer-bar icons. Each one has its own
// silhouette so players can tell them apart without relying on colour.
#include "generators.hpp"

#include <cmath>

namespace artgen {
namespace {

// The coin's body colours are derived from this one tone with lighten and darken, so changing it
// shifts the disc, reeding, recess and star together.
const Rgb kGold{1.0, 0.78, 0.18};

// Strokes whatever path is current and consumes it, since cairo_stroke clears the path. Callers
// therefore fill with a preserving fill first. The line width and round join stay set on the
// context afterwards.
void strokeDark(cairo_t* cr, Rgb c, double w) {
    setSource(cr, darken(c, 0.65), 0.95);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Fills the current path with a vertical gradient and keeps the path, so an outline can follow
// without rebuilding it. The close stops at 0.45 and 0.55 make a polished step: for y0 = 20 and y1
// = 108 it falls between y = 59.6 and 68.4. Passing y0 greater than y1 turns the light to the
// bottom.
void goldFill(cairo_t* cr, double y0, double y1, Rgb c) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(p, 0.0, lighten(c, 0.6));
    addStop(p, 0.45, c);
    addStop(p, 0.55, darken(c, 0.12));
    addStop(p, 1.0, darken(c, 0.35));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void coin(cairo_t* cr) {
    dropShadow(cr, 66, 70, 46, 46, 0.35);
    cairo_arc(cr, 64, 64, 44, 0, 2 * kPi);
    // The gradient runs from 64 - 44 to 64 + 44, exactly the height of the disc.
    goldFill(cr, 20, 108, kGold);
    strokeDark(cr, kGold, 3);
    // Reeded edge.
    for (int i = 0; i < 48; ++i) {
        // Ticks stand 7.5 degrees apart and run from radius 40 to 43, inside the edge at 44 and
        // outside the face at 35. They gather in one path and are stroked once below.
        double a = i * 2 * kPi / 48;
        cairo_move_to(cr, 64 + 40 * std::cos(a), 64 + 40 * std::sin(a));
        cairo_line_to(cr, 64 + 43 * std::cos(a), 64 + 43 * std::sin(a));
    }
    setSource(cr, darken(kGold, 0.3), 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 64, 64, 35, 0, 2 * kPi);
    // The reversed y range puts the light at the bottom of the inner face, opposite to the outer
    // disc, so the face looks sunk into the coin.
    goldFill(cr, 108, 20, darken(kGold, 0.05));
    setSource(cr, darken(kGold, 0.4), 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Embossed star: light edge offset up-left, dark edge down-right, face on top.
    starPath(cr, 63, 63, 5, 24, 10.5);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
    cairo_fill(cr);
    starPath(cr, 65.5, 66, 5, 24, 10.5);
    setSource(cr, darken(kGold, 0.45), 0.85);
    cairo_fill(cr);
    starPath(cr, 64, 64.5, 5, 23, 10);
    goldFill(cr, 40, 88, lighten(kGold, 0.1));
    // goldFill leaves the star as the current path. Dropping it keeps it out of whatever is drawn
    // next.
    cairo_new_path(cr);
    glossHighlight(cr, 50, 38, 22, 10, 0.55);
}

void magnet(cairo_t* cr) {
    const Rgb red{0.9, 0.16, 0.18};
    dropShadow(cr, 66, 72, 44, 44, 0.3);
    // Butt caps end the arms flat at y = 30, where the pole tips, spanning y 14 to 34, cover the
    // cut.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Rebuilds the path for each pass because cairo_stroke consumes it. With y pointing down, the
    // negative arc from pi to 0 goes through the bottom, from (36, 66) by (64, 94) to (92, 66).
    auto horseshoe = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 36, 30);
        cairo_line_to(cr, 36, 66);
        cairo_arc_negative(cr, 64, 66, 28, kPi, 0);
        cairo_line_to(cr, 92, 30);
    };
    horseshoe();
    setSource(cr, darken(red, 0.7));
    cairo_set_line_width(cr, 30);
    cairo_stroke(cr);
    horseshoe();
    cairo_pattern_t* p = cairo_pattern_create_linear(20, 0, 108, 0);
    addStop(p, 0, darken(red, 0.25));
    addStop(p, 0.3, lighten(red, 0.35));
    addStop(p, 0.5, red);
    addStop(p, 1, darken(red, 0.4));
    cairo_set_source(cr, p);
    // A 25-wide stroke over the 30-wide dark one leaves 2.5 units of outline on both sides.
    cairo_set_line_width(cr, 25);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    // Specular line along the curve.
    cairo_new_path(cr);
    cairo_move_to(cr, 31, 36);
    cairo_line_to(cr, 31, 66);
    // Radius 33 continues the straight part at x = 31, and stopping at 0.55 pi ends the shine just
    // before the lowest point of the bend.
    cairo_arc_negative(cr, 64, 66, 33, kPi, kPi * 0.55);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Silver pole tips.
    for (double x : {36.0, 92.0}) {
        cairo_rectangle(cr, x - 14, 14, 28, 20);
        cairo_pattern_t* s = cairo_pattern_create_linear(x - 14, 0, x + 14, 0);
        addStop(s, 0, {0.6, 0.63, 0.68});
        addStop(s, 0.35, {0.98, 0.98, 1.0});
        addStop(s, 0.6, {0.75, 0.78, 0.82});
        addStop(s, 1, {0.45, 0.48, 0.52});
        cairo_set_source(cr, s);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(s);
        strokeDark(cr, {0.5, 0.5, 0.55}, 2.5);
    }
    // Field sparks above the poles.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x : {36.0, 92.0})
        for (int i = -1; i <= 1; ++i) {
            // The offset grows from 8 to 11 units, so the outer sparks lean away from the pole:
            // for x = 36 and i = -1 the line goes from (28, 9) to (25, 3).
            cairo_move_to(cr, x + i * 8, 9);
            cairo_line_to(cr, x + i * 11, 3);
        }
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void fiveX(cairo_t* cr) {
    const Rgb purple{0.58, 0.22, 0.88};
    dropShadow(cr, 66, 70, 48, 48, 0.35);
    // Rounded shield-like hexagon badge.
    regularPolygon(cr, 64, 64, 6, 50, -kPi / 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, darken(purple, 0.6));
    cairo_set_line_width(cr, 12);
    // The preserved path is filled next, hiding the inner half of this 12-wide stroke. What stays
    // visible is a 6-unit border, with corners rounded by the join.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 14, 0, 114);
    addStop(p, 0, lighten(purple, 0.45));
    addStop(p, 0.5, purple);
    addStop(p, 1, darken(purple, 0.35));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    regularPolygon(cr, 64, 64, 6, 43, -kPi / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    glossHighlight(cr, 58, 36, 30, 12, 0.45);
    centeredTextPath(cr, "5x", 64, 82, 50);
    cairo_set_source_rgba(cr, 0.18, 0.02, 0.3, 0.95);
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroking before filling keeps the digits at full weight, because the fill covers the half of
    // the outline that lies inside them.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* t = cairo_pattern_create_linear(0, 46, 0, 84);
    addStop(t, 0, {1, 1, 1});
    addStop(t, 1, {1.0, 0.85, 0.45});
    cairo_set_source(cr, t);
    cairo_fill(cr);
    cairo_pattern_destroy(t);
}

void visibility(cairo_t* cr) {
    const Rgb cyan{0.15, 0.85, 0.95};
    dropShadow(cr, 66, 70, 50, 30, 0.3);
    // Both curves share the corners at x = 10 and 118. Their control points lie 38 units off the
    // axis, but a cubic reaches three quarters of that, so the lid peaks at y = 64 - 28.5 = 35.5.
    // This is why the gradient below starts at 36.
    auto almond = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 64);
        cairo_curve_to(cr, 34, 26, 94, 26, 118, 64);
        cairo_curve_to(cr, 94, 102, 34, 102, 10, 64);
        cairo_close_path(cr);
    };
    almond();
    setSource(cr, darken(cyan, 0.6));
    cairo_set_line_width(cr, 9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    almond();
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 36, 0, 92);
    addStop(p, 0, {1, 1, 1});
    addStop(p, 1, lighten(cyan, 0.55));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The clip confines iris, pupil and glint to the almond. It has to be restored before the
    // lashes, which lie outside that shape.
    cairo_save(cr);
    almond();
    cairo_clip(cr);
    cairo_arc(cr, 64, 64, 25, 0, 2 * kPi);
    // The inner circle sits 6 units below the iris centre, which brightens the lower part of the
    // iris.
    cairo_pattern_t* ir = cairo_pattern_create_radial(64, 70, 2, 64, 64, 25);
    addStop(ir, 0, lighten(cyan, 0.5));
    addStop(ir, 0.7, cyan);
    addStop(ir, 1, darken(cyan, 0.5));
    cairo_set_source(cr, ir);
    cairo_fill(cr);
    cairo_pattern_destroy(ir);
    cairo_arc(cr, 64, 64, 11, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.03, 0.08, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, 56, 56, 5.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    cairo_restore(cr);
    // Lashes / rays above.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = -2; i <= 2; ++i) {
        double a = -kPi / 2 + i * 0.38;
        // Rays fan out around (64, 72) in steps of 0.38 radians. The middle one runs from y = 32
        // to 20 and so starts right at the outline of the lid.
        cairo_move_to(cr, 64 + 40 * std::cos(a), 72 + 40 * std::sin(a));
        cairo_line_to(cr, 64 + 52 * std::cos(a), 72 + 52 * std::sin(a));
    }
    setSource(cr, darken(cyan, 0.55));
    cairo_set_line_width(cr, 7);
    // The same path is stroked again at half the width, leaving a dark border of 1.75 units around
    // the lighter core.
    cairo_stroke_preserve(cr);
    setSource(cr, lighten(cyan, 0.3));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

void accelerator(cairo_t* cr) {
    const Rgb orange{1.0, 0.55, 0.1};
    dropShadow(cr, 66, 70, 40, 48, 0.3);
    // Speed chevrons behind the bolt.
    for (int i = 0; i < 2; ++i) {
        double x = 22 + i * 12;
        // Two open chevrons share one path. The first goes (22, 44), (12, 64), (22, 84) and the
        // second lies 12 units to the right.
        cairo_move_to(cr, x, 44);
        cairo_line_to(cr, x - 10, 64);
        cairo_line_to(cr, x, 84);
    }
    setSource(cr, orange, 0.75);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    auto bolt = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 76, 8);
        cairo_line_to(cr, 38, 70);
        cairo_line_to(cr, 62, 70);
        cairo_line_to(cr, 50, 120);
        cairo_line_to(cr, 94, 52);
        cairo_line_to(cr, 69, 52);
        cairo_line_to(cr, 84, 8);
        cairo_close_path(cr);
    };
    bolt();
    setSource(cr, darken(orange, 0.65));
    cairo_set_line_width(cr, 9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The bolt is built again because the outline stroke consumed it. This fill then covers the
    // inner 4.5 units of that 9-wide line.
    bolt();
    cairo_pattern_t* p = cairo_pattern_create_linear(40, 8, 90, 120);
    addStop(p, 0, {1.0, 0.98, 0.6});
    addStop(p, 0.4, {1.0, 0.8, 0.2});
    addStop(p, 1, orange);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 74, 16);
    cairo_line_to(cr, 46, 64);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// One table row per badge. The draw function works in a 128-unit square and is shared by both
// sizes, while the glow colour is used for the large badge alone.
struct Power {
    const char* suffix;
    Rgb glow;
    void (*draw)(cairo_t*);
};

// Suffixes go verbatim into the file names, as in power_accelarator.png and icon_accelarator.png,
// so editing one renames both outputs.
const Power kPowers[] = {
    {"coin", {1.0, 0.8, 0.2}, coin},
    {"magnet", {1.0, 0.3, 0.3}, magnet},
    {"5x", {0.7, 0.35, 1.0}, fiveX},
    {"visibility", {0.2, 0.9, 1.0}, visibility},
    {"accelarator", {1.0, 0.6, 0.15}, accelerator},
};

}  // namespace

// Writes two images per table row and appends each name to written after its save call, in table
// order.
void generatePowerups(const std::filesystem::path& out, Written& written) {
    for (const Power& p : kPowers) {
        Canvas big(128, 128);
        // The halo must be painted before the badge, at full canvas size, so that it lies behind
        // and is not shrunk with it.
        softGlow(big.cr(), 64, 64, 64, p.glow, 0.95);
        cairo_save(big.cr());
        // Leave room for the glow so the halo shows all round.
        cairo_translate(big.cr(), 64, 64);
        // Between the two translations this scales about the centre: (64, 64) stays put, while x =
        // 118 moves to 64 + 54 * 0.8 = 107.2.
        cairo_scale(big.cr(), 0.8, 0.8);
        cairo_translate(big.cr(), -64, -64);
        p.draw(big.cr());
        cairo_restore(big.cr());
        std::string name = std::string("power_") + p.suffix + ".png";
        big.save(out / name);
        written.push_back(name);

        Canvas small(48, 48);
        // The factor 0.375 maps the 128-unit drawing onto 48 pixels. Line widths shrink with it,
        // so a 3-unit outline becomes about 1.1 pixels.
        cairo_scale(small.cr(), 48.0 / 128.0, 48.0 / 128.0);
        p.draw(small.cr());
        std::string iconName = std::string("icon_") + p.suffix + ".png";
        small.save(out / iconName);
        written.push_back(iconName);
    }
}

}  // namespace artgen
