// Interface art: joystick, panels, dialog, buttons, bars, glyph icons, upgrade marks, medals,
// countdown ring, rating stars, logo, title, splash tile, particles and the shop's tabs and tiles.
#include "generators.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace artgen {
namespace {

// Writes the canvas to disk, then appends the bare file name, not the full path, to `written`. The
// generators below finish each image through this call, so the list ends up in drawing order, and
// nothing here filters out a name that is saved twice.
void save(Canvas& c, const std::filesystem::path& out, const std::string& name, Written& written) {
    c.save(out / name);
    written.push_back(name);
}

// Builds the pad and the thumb stick as two separate images. `cr` is pointed at the second canvas
// halfway through, so colours, line widths and transforms set for the pad do not carry over to the
// stick.
void joystick(const std::filesystem::path& out, Written& w) {
    Canvas base(256, 256);
    cairo_t* cr = base.cr();
    cairo_arc(cr, 128, 128, 122, 0, 2 * kPi);
    // The inner circle sits 18 px above the centre of the outer one, which pushes the light spot
    // upwards. Alpha climbs from 0.18 in the middle to 0.5 at the rim, so the game behind the pad
    // shows most clearly through its centre.
    cairo_pattern_t* p = cairo_pattern_create_radial(128, 110, 10, 128, 128, 122);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.25, 0.35, 0.18);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.1, 0.12, 0.2, 0.32);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.05, 0.06, 0.1, 0.5);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to a pattern once it is set as the source. This call
    // drops the one obtained from the create call, and every pattern made in these functions needs
    // such a matching destroy or it leaks.
    cairo_pattern_destroy(p);
    cairo_arc(cr, 128, 128, 118, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, 128, 128, 84, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // One arrow pointing up is drawn four times, a quarter turn apart around the centre. For i = 1
    // the tip (0, -108) turns to (108, 0) and lands at canvas point (236, 128), the right-hand
    // arrow. The save and restore pair keeps the turns from adding up.
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 128, 128);
        cairo_rotate(cr, i * kPi / 2);
        cairo_move_to(cr, 0, -108);
        cairo_line_to(cr, -11, -94);
        cairo_line_to(cr, 11, -94);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    save(base, out, "joystick_base.png", w);

    Canvas stick(128, 128);
    cr = stick.cr();
    // The shadow goes down first and a little lower than the ball, so the ball covers all of it
    // but a soft rim at the bottom.
    dropShadow(cr, 64, 70, 56, 54, 0.45);
    cairo_arc(cr, 64, 62, 52, 0, 2 * kPi);
    cairo_pattern_t* k = cairo_pattern_create_radial(52, 44, 4, 64, 62, 54);
    addStop(k, 0, {0.98, 0.99, 1.0});
    addStop(k, 0.5, {0.78, 0.82, 0.9});
    addStop(k, 1, {0.42, 0.46, 0.56});
    cairo_set_source(cr, k);
    // Filling with preserve keeps the circle as the current path, so the outline stroked below
    // follows exactly the same edge. A plain fill would empty the path and the stroke would draw
    // nothing.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(k);
    cairo_set_source_rgba(cr, 0.2, 0.22, 0.3, 0.7);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_arc(cr, 64, 62, 34, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.3, 0.34, 0.45, 0.25);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    glossHighlight(cr, 54, 36, 30, 14, 0.8);
    save(stick, out, "joystick_stick.png", w);
}

// Glossy rounded button; corner radius stays inside the 40 px 9-slice inset.
void button(const std::filesystem::path& out, const std::string& name, Rgb c, Written& w) {
    Canvas cv(256, 96);
    cairo_t* cr = cv.cr();
    // A dark slab is laid first, reaching from y = 8 to 94. The face drawn over it ends at y = 86,
    // so 8 px of slab stay visible below and give the button its thickness.
    roundedRect(cr, 4, 8, 248, 86, 34);
    setSource(cr, darken(c, 0.55));
    cairo_fill(cr);
    roundedRect(cr, 4, 2, 248, 84, 34);
    // The gradient runs over exactly the face's height, 2 to 86, with the plain colour halfway. If
    // the face is moved or resized, these two ends have to follow or the shading slides off it.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 86);
    addStop(p, 0, lighten(c, 0.35));
    addStop(p, 0.5, c);
    addStop(p, 1, darken(c, 0.2));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, darken(c, 0.45), 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The gloss strip is 34 px tall with a radius of 17, half its height, so both ends are full
    // half circles. It fades from alpha 0.55 to 0.08 and ends at y = 41, just above the middle of
    // the face.
    roundedRect(cr, 14, 7, 228, 34, 17);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 7, 0, 41);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.08);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    save(cv, out, name, w);
}

// Makes four unrelated images in turn, each on its own canvas, with `cr` pointed at the current
// one. The bar background and bar fill share the size 256x32 so that they can be laid over each
// other without an offset.
void panelAndBars(const std::filesystem::path& out, Written& w) {
    Canvas panel(256, 256);
    cairo_t* cr = panel.cr();
    // A stroke is centred on its path, so the 2 px outline of this rectangle, which starts at 2,
    // covers 1 to 3 and stays inside the image. Moving the path closer to the edge would cut the
    // outline off.
    roundedRect(cr, 2, 2, 252, 252, 36);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.16, 0.19, 0.3, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.07, 0.08, 0.14, 0.92);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0.75, 0.82, 1.0, 0.55);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The faint inner line is inset by 4 px and its radius is 4 less than the outer one, 32
    // against 36. That keeps the two corner curves concentric and the gap between them even.
    roundedRect(cr, 6, 6, 244, 244, 32);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    save(panel, out, "ui_panel.png", w);

    Canvas bg(256, 32);
    cr = bg.cr();
    roundedRect(cr, 1, 2, 254, 28, 13);
    cairo_pattern_t* b = cairo_pattern_create_linear(0, 2, 0, 30);
    cairo_pattern_add_color_stop_rgba(b, 0, 0.02, 0.03, 0.06, 0.8);
    cairo_pattern_add_color_stop_rgba(b, 1, 0.12, 0.14, 0.2, 0.8);
    cairo_set_source(cr, b);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(b);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    save(bg, out, "ui_bar_bg.png", w);

    // Near-white so the game can tint it per power-up.
    Canvas fill(256, 32);
    cr = fill.cr();
    // The fill covers x 3 to 253 and y 4 to 28, while the background covers 1 to 255 and 2 to 30.
    // Stacked at the same place, the fill leaves a 2 px margin of the background showing all
    // round.
    roundedRect(cr, 3, 4, 250, 24, 12);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, 4, 0, 28);
    addStop(f, 0, {1, 1, 1});
    addStop(f, 0.5, {0.92, 0.92, 0.92});
    addStop(f, 1, {0.7, 0.7, 0.7});
    cairo_set_source(cr, f);
    cairo_fill(cr);
    cairo_pattern_destroy(f);
    // This strip along the top stays brighter than the body under a tint. Its radius of 4 is half
    // its 8 px height, the largest value that still gives a proper rounded shape.
    roundedRect(cr, 9, 6, 238, 8, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    save(fill, out, "ui_bar_fill.png", w);

    // Neutral glossy disc; the game tints it and draws a glyph on top.
    Canvas round(128, 128);
    cr = round.cr();
    dropShadow(cr, 64, 70, 60, 58, 0.4);
    cairo_arc(cr, 64, 62, 56, 0, 2 * kPi);
    // The ends 6 and 118 are the top and bottom of the disc, 62 minus and plus the radius of 56,
    // so the shading uses its full range on the visible shape.
    cairo_pattern_t* r = cairo_pattern_create_linear(0, 6, 0, 118);
    addStop(r, 0, {1, 1, 1});
    addStop(r, 1, {0.68, 0.7, 0.74});
    cairo_set_source(cr, r);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(r);
    cairo_set_source_rgba(cr, 0.3, 0.32, 0.38, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    glossHighlight(cr, 64, 34, 40, 18, 0.7);
    save(round, out, "ui_round_button.png", w);
}

// Paints into a 64 px frame on the caller's context and neither creates nor saves an image;
// `generateUi` does both. The layers go from back to front: shadow, body, outline, inner ring,
// star and gloss.
void coinIcon(cairo_t* cr) {
    const Rgb gold{1.0, 0.78, 0.18};
    dropShadow(cr, 33, 36, 28, 26, 0.35);
    cairo_arc(cr, 32, 32, 27, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 5, 0, 59);
    addStop(p, 0, lighten(gold, 0.55));
    addStop(p, 0.5, gold);
    addStop(p, 1, darken(gold, 0.35));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, darken(gold, 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 32, 20, 0, 2 * kPi);
    setSource(cr, darken(gold, 0.35), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The star reaches 13 px from its centre, well inside the ring of radius 20, so the two never
    // touch. Its path is kept after the fill so that the outline can reuse it.
    starPath(cr, 32, 33, 5, 13, 5.6);
    setSource(cr, lighten(gold, 0.5));
    cairo_fill_preserve(cr);
    setSource(cr, darken(gold, 0.45), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    glossHighlight(cr, 24, 16, 12, 5, 0.6);
}

// Like the coin, this only paints into a 64 px frame that the caller owns. The handles come before
// the cup so that the cup's body hides the places where they join it.
void trophyIcon(cairo_t* cr) {
    const Rgb gold{1.0, 0.76, 0.16};
    dropShadow(cr, 33, 58, 18, 4, 0.4);
    // Handles.
    for (double sx : {-1.0, 1.0}) {
        cairo_new_path(cr);
        // The two handles are mirror images, so their arcs need different angles. The right one
        // runs from -90 to 90 degrees and bulges right around x = 49, and the left one runs from
        // 90 to 270 degrees and bulges left around x = 15.
        cairo_arc(cr, 32 + sx * 17, 19, 8, sx > 0 ? -kPi / 2 : kPi / 2, sx > 0 ? kPi / 2 : 1.5 * kPi);
        setSource(cr, darken(gold, 0.6));
        cairo_set_line_width(cr, 6);
        // The same arc is stroked twice, dark at 6 px and then gold at 3.5 px. What remains of the
        // dark stroke is a border of 1.25 px on each side of the gold.
        cairo_stroke_preserve(cr);
        setSource(cr, gold);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
    // Lays out the cup, stem and foot as a single outline that is symmetric about x = 32. It is a
    // lambda because the fill uses up the path, and the outline pass has to build it again.
    auto cup = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 14, 8);
        cairo_line_to(cr, 50, 8);
        cairo_curve_to(cr, 50, 28, 42, 36, 35, 38);
        cairo_line_to(cr, 35, 46);
        cairo_line_to(cr, 44, 52);
        cairo_line_to(cr, 44, 56);
        cairo_line_to(cr, 20, 56);
        cairo_line_to(cr, 20, 52);
        cairo_line_to(cr, 29, 46);
        cairo_line_to(cr, 29, 38);
        cairo_curve_to(cr, 22, 36, 14, 28, 14, 8);
        cairo_close_path(cr);
    };
    cup();
    // This gradient runs from left to right across the cup's width, with the bright stop at 30
    // percent, so the surface looks round and lit from the left.
    cairo_pattern_t* p = cairo_pattern_create_linear(14, 0, 50, 0);
    addStop(p, 0, darken(gold, 0.1));
    addStop(p, 0.3, lighten(gold, 0.55));
    addStop(p, 0.6, gold);
    addStop(p, 1, darken(gold, 0.35));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cup();
    setSource(cr, darken(gold, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    starPath(cr, 32, 21, 5, 7, 3);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
    cairo_fill(cr);
}

// Heart centred on (cx, cy), `s` is half its width; leaves a path on cr.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // The outline runs from the bottom tip up the left lobe to the notch, then back down the right
    // lobe, with one curve for each. With s = 10 at (32, 37) the tip is at y = 46 and the notch at
    // y = 32.5. The caller must fill or stroke the result.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.9 * s);
    cairo_curve_to(cr, cx - 1.35 * s, cy - 0.05 * s, cx - 0.75 * s, cy - 1.15 * s, cx, cy - 0.45 * s);
    cairo_curve_to(cr, cx + 0.75 * s, cy - 1.15 * s, cx + 1.35 * s, cy - 0.05 * s, cx, cy + 0.9 * s);
    cairo_close_path(cr);
}

// White glyph icons drawn in a 64 px frame; the game tints them.
using Glyph = std::function<void(cairo_t*)>;

// Runs `draw` once into an off-screen group and then uses the result twice, first as the shape of
// the shadow and then as the icon itself. A callback only needs to draw in the 64 px frame,
// because canvas, shadow and saving are handled here.
void glyphIcon(const std::filesystem::path& out, const std::string& name, const Glyph& draw, Written& w) {
    Canvas cv(64, 64);
    cairo_t* cr = cv.cr();
    // Round caps and joins are set before the group is opened, and the group starts from the
    // current state, so each glyph inherits them. Widths, operators or colours that a glyph
    // changes are undone again when the group is popped.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Faint dark shadow keeps the glyph legible on light buttons; tinting leaves black alone.
    cairo_push_group(cr);
    // Since the glyph is drawn into a group of its own, a callback may use the CLEAR operator to
    // punch holes. It erases only the glyph's pixels, and the holes come out transparent in the
    // icon.
    draw(cr);
    cairo_pattern_t* glyph = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    // Masking uses only the alpha of the glyph and paints it in the current source, black at 0.3.
    // The translation before it moves the copy 2 px down, so the glyph painted next leaves a thin
    // dark edge below itself.
    cairo_mask(cr, glyph);
    cairo_restore(cr);
    cairo_set_source(cr, glyph);
    cairo_paint(cr);
    cairo_pattern_destroy(glyph);
    save(cv, out, name, w);
}

void white(cairo_t* cr) { cairo_set_source_rgb(cr, 1, 1, 1); }

// Shared by both sound icons. It leaves an empty path and a white source behind, so the callers
// can add their waves or cross straight away without setting a colour.
void speaker(cairo_t* cr) {
    white(cr);
    cairo_move_to(cr, 8, 24);
    cairo_line_to(cr, 18, 24);
    cairo_line_to(cr, 30, 12);
    cairo_line_to(cr, 30, 52);
    cairo_line_to(cr, 18, 40);
    cairo_line_to(cr, 8, 40);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void phone(cairo_t* cr) {
    white(cr);
    roundedRect(cr, 22, 8, 20, 48, 5);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The stroke above has emptied the path, so this arc starts a new one. With a point left over,
    // cairo would first draw a line from it to the start of the dot.
    cairo_arc(cr, 32, 49, 2.2, 0, 2 * kPi);
    cairo_fill(cr);
}

// The outline is one closed path of 16 arcs around (32, 32), alternating between radius 27 for the
// teeth and 20 for the gaps. At each change of radius cairo joins the arcs with a straight line,
// which forms the side of a tooth.
void gear(cairo_t* cr) {
    white(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Each step is 22.5 degrees, or about 0.39 rad. Teeth are widened by 0.12 rad at both ends
        // and gaps are narrowed by the same amount, giving about 0.63 rad against 0.15. A tooth
        // thus ends at the very angle where the next gap begins, and its side stays radial.
        double a0 = i * kPi / teeth - 0.12, a1 = (i + 1) * kPi / teeth + 0.12;
        double r = (i % 2 == 0) ? 27 : 20;
        if (i == 0) cairo_move_to(cr, 32 + r * std::cos(a0), 32 + r * std::sin(a0));
        cairo_arc(cr, 32, 32, r, a0 + (i % 2 ? 0.24 : 0.0), a1 - (i % 2 ? 0.24 : 0.0));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole runs in the opposite direction to the rim, so under the default winding rule the
    // two cancel and the middle stays empty. An ordinary arc here would be filled in. The new
    // sub-path before it prevents a line from the rim to the hole.
    cairo_arc_negative(cr, 32, 32, 9, 2 * kPi, 0);
    cairo_fill(cr);
}

// Each call below passes a file name and a small drawing routine to `glyphIcon`. None of the
// routines captures anything, so they are independent of each other, and their order only decides
// the order of names in `w`.
void glyphs(const std::filesystem::path& out, Written& w) {
    glyphIcon(out, "ui_sound_on.png", [](cairo_t* cr) {
        speaker(cr);
        for (int i = 0; i < 2; ++i) {
            // The waves are arcs of radius 10 and 20 around the speaker's right edge, opening
            // about 46 degrees up and down. Each is stroked inside the loop, since otherwise a
            // line would connect the end of the first to the start of the second.
            cairo_arc(cr, 30, 32, 10 + i * 10, -0.8, 0.8);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    }, w);
    glyphIcon(out, "ui_sound_off.png", [](cairo_t* cr) {
        speaker(cr);
        cairo_move_to(cr, 38, 24);
        cairo_line_to(cr, 54, 40);
        cairo_move_to(cr, 54, 24);
        cairo_line_to(cr, 38, 40);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
    }, w);
    glyphIcon(out, "ui_vibration_on.png", [](cairo_t* cr) {
        phone(cr);
        for (double sx : {-1.0, 1.0}) {
            // The zigzags start 17 px either side of the phone's centre, at x = 15 and 49.
            // Multiplying the 4 px kink by `sx` as well makes both bend away from the phone, so
            // the right one is the mirror image of the left.
            double x = 32 + sx * 17;
            cairo_move_to(cr, x, 18);
            cairo_line_to(cr, x + sx * 4, 24);
            cairo_line_to(cr, x, 30);
            cairo_line_to(cr, x + sx * 4, 36);
            cairo_line_to(cr, x, 42);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    }, w);
    glyphIcon(out, "ui_vibration_off.png", [](cairo_t* cr) {
        phone(cr);
        cairo_move_to(cr, 10, 10);
        cairo_line_to(cr, 54, 54);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
    }, w);
    glyphIcon(out, "ui_settings.png", [](cairo_t* cr) { gear(cr); }, w);
    glyphIcon(out, "ui_shop.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 6, 12);
        cairo_line_to(cr, 14, 12);
        cairo_line_to(cr, 20, 40);
        cairo_line_to(cr, 50, 40);
        cairo_line_to(cr, 56, 20);
        cairo_line_to(cr, 16, 20);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
        // This solid basket is filled inside the frame lines just stroked, overlapping their inner
        // edges so that no gap shows between the two.
        cairo_move_to(cr, 18, 22);
        cairo_line_to(cr, 53, 22);
        cairo_line_to(cr, 49, 37);
        cairo_line_to(cr, 21, 37);
        cairo_close_path(cr);
        cairo_fill(cr);
        for (double x : {24.0, 46.0}) {
            cairo_arc(cr, x, 50, 4.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }, w);
    glyphIcon(out, "ui_play.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 18, 8);
        cairo_line_to(cr, 56, 32);
        cairo_line_to(cr, 18, 56);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 6);
        // Stroking the triangle with a 6 px round-joined pen adds 3 px all round and softens the
        // corners. The fill that follows closes the middle, which the stroke alone would leave
        // hollow.
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_pause.png", [](cairo_t* cr) {
        white(cr);
        roundedRect(cr, 14, 10, 13, 44, 3);
        cairo_fill(cr);
        roundedRect(cr, 37, 10, 13, 44, 3);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_home.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 6, 32);
        cairo_line_to(cr, 32, 8);
        cairo_line_to(cr, 58, 32);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The door needs no erasing. The outline goes in at x = 38, up to y = 40, across and down
        // again at x = 26, so the opening is simply outside the filled shape.
        cairo_move_to(cr, 14, 30);
        cairo_line_to(cr, 32, 14);
        cairo_line_to(cr, 50, 30);
        cairo_line_to(cr, 50, 56);
        cairo_line_to(cr, 38, 56);
        cairo_line_to(cr, 38, 40);
        cairo_line_to(cr, 26, 40);
        cairo_line_to(cr, 26, 56);
        cairo_line_to(cr, 14, 56);
        cairo_close_path(cr);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_restart.png", [](cairo_t* cr) {
        white(cr);
        // The arc runs clockwise from -63 to 261 degrees, which leaves a gap of 36 degrees near
        // the top for the arrow.
        cairo_arc(cr, 32, 34, 19, -kPi * 0.35, kPi * 1.45);
        cairo_set_line_width(cr, 5.5);
        cairo_stroke(cr);
        // This has to equal the start angle of the arc above. The arrowhead is placed around that
        // point, about (40.6, 17.1), and covers the blunt end of the line; changing one angle
        // without the other would separate them.
        double a = -kPi * 0.35;
        double x = 32 + 19 * std::cos(a), y = 34 + 19 * std::sin(a);
        cairo_move_to(cr, x + 9, y - 1);
        cairo_line_to(cr, x - 7, y - 9);
        cairo_line_to(cr, x - 2, y + 9);
        cairo_close_path(cr);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_close.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 14, 14);
        cairo_line_to(cr, 50, 50);
        cairo_move_to(cr, 50, 14);
        cairo_line_to(cr, 14, 50);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    }, w);
    glyphIcon(out, "ui_lock.png", [](cairo_t* cr) {
        white(cr);
        // The shackle is the upper half circle plus two short legs down to y = 30. The body drawn
        // afterwards begins at y = 28, so it hides the rounded ends of the legs.
        cairo_arc(cr, 32, 26, 12, kPi, 2 * kPi);
        cairo_line_to(cr, 44, 30);
        cairo_move_to(cr, 20, 30);
        cairo_line_to(cr, 20, 26);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, 12, 28, 40, 30, 6);
        cairo_fill(cr);
        // With CLEAR the source colour no longer matters, and whatever is filled becomes
        // transparent. The keyhole is cut from a circle and a slot that starts at the circle's
        // centre, so the two merge into one opening.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, 32, 40, 4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_rectangle(cr, 30.5, 40, 3, 9);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }, w);
    glyphIcon(out, "ui_check.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 10, 34);
        cairo_line_to(cr, 26, 50);
        cairo_line_to(cr, 55, 16);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }, w);
    glyphIcon(out, "ui_video.png", [](cairo_t* cr) {
        white(cr);
        roundedRect(cr, 6, 14, 52, 38, 6);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (int i = 0; i < 5; ++i) {
            // Five film holes along each edge start at x = 10, 20, 30, 40 and 50. The last ends at
            // 55, inside the body that reaches to 58, so the outer edge stays unbroken.
            cairo_rectangle(cr, 10 + i * 10, 17, 5, 4);
            cairo_rectangle(cr, 10 + i * 10, 45, 5, 4);
        }
        cairo_fill(cr);
        cairo_move_to(cr, 26, 25);
        cairo_line_to(cr, 40, 33);
        cairo_line_to(cr, 26, 41);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }, w);
    glyphIcon(out, "ui_upgrade.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 32, 6);
        cairo_line_to(cr, 56, 32);
        cairo_line_to(cr, 42, 32);
        cairo_line_to(cr, 42, 56);
        cairo_line_to(cr, 22, 56);
        cairo_line_to(cr, 22, 32);
        cairo_line_to(cr, 8, 32);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_skull.png", [](cairo_t* cr) {
        white(cr);
        // The skull's dome is an arc from 153 to 387 degrees, going over the top and ending at 27
        // degrees on the right. The lines after it trace the jaw and return to the left end.
        cairo_arc(cr, 32, 27, 21, kPi * 0.85, kPi * 2.15);
        cairo_line_to(cr, 46, 44);
        cairo_line_to(cr, 44, 54);
        cairo_line_to(cr, 20, 54);
        cairo_line_to(cr, 18, 44);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (double x : {23.0, 41.0}) {
            cairo_arc(cr, x, 30, 6.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
        cairo_move_to(cr, 32, 37);
        cairo_line_to(cr, 36, 44);
        cairo_line_to(cr, 28, 44);
        cairo_close_path(cr);
        cairo_fill(cr);
        for (double x : {26.0, 32.0, 38.0}) {
            // These slits run from y = 48 to 54, right down to the lower edge of the jaw, so they
            // are open at the bottom and divide it into teeth.
            cairo_rectangle(cr, x - 1, 48, 2, 6);
            cairo_fill(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }, w);
    glyphIcon(out, "ui_privacy.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 32, 5);
        cairo_curve_to(cr, 39, 10, 46, 12, 54, 12);
        cairo_curve_to(cr, 54, 36, 47, 50, 32, 59);
        cairo_curve_to(cr, 17, 50, 10, 36, 10, 12);
        cairo_curve_to(cr, 18, 12, 25, 10, 32, 5);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_move_to(cr, 21, 31);
        cairo_line_to(cr, 29, 39);
        cairo_line_to(cr, 43, 23);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }, w);
    glyphIcon(out, "ui_terms.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 14, 6);
        cairo_line_to(cr, 37, 6);
        cairo_line_to(cr, 50, 19);
        cairo_line_to(cr, 50, 58);
        cairo_line_to(cr, 14, 58);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 4);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // The folded corner is a notch plus a separate flap, so it reads without shading.
        cairo_move_to(cr, 35, 4);
        cairo_line_to(cr, 35, 21);
        cairo_line_to(cr, 52, 21);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            // The lines of text sit at y = 30, 37.5, 45 and 52.5. The last is 14 px long instead
            // of 24, like the end of a paragraph.
            double len = i == 3 ? 14 : 24;
            cairo_move_to(cr, 21, 30 + i * 7.5);
            cairo_line_to(cr, 21 + len, 30 + i * 7.5);
        }
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        // Normal drawing has to be switched back on here, because the flap below is painted rather
        // than erased. Under CLEAR it would only widen the notch.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_move_to(cr, 38, 8);
        cairo_line_to(cr, 48, 18);
        cairo_line_to(cr, 38, 18);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_more_games.png", [](cairo_t* cr) {
        white(cr);
        roundedRect(cr, 7, 7, 22, 22, 6);
        roundedRect(cr, 7, 35, 22, 22, 6);
        roundedRect(cr, 35, 35, 22, 22, 6);
        cairo_fill(cr);
        // One tile turned on its corner hints that there is more to find.
        cairo_save(cr);
        cairo_translate(cr, 46, 18);
        cairo_rotate(cr, kPi / 4);
        roundedRect(cr, -10, -10, 20, 20, 5);
        cairo_restore(cr);
        // Path points are stored already transformed, so the tile keeps its turn although the
        // rotation was undone before this fill. Its centre (46, 18) is the middle of the free
        // fourth cell of the grid.
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_rate.png", [](cairo_t* cr) {
        white(cr);
        starPath(cr, 32, 35, 5, 29, 16);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // The heart is erased from the finished star, so it shows as a hole. At 10 px half width
        // it keeps clear of the star's inner corners.
        heartPath(cr, 32, 37, 10);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }, w);
    glyphIcon(out, "ui_icon_plus.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 32, 13);
        cairo_line_to(cr, 32, 51);
        cairo_move_to(cr, 13, 32);
        cairo_line_to(cr, 51, 32);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    }, w);
    glyphIcon(out, "ui_icon_x.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 20, 20);
        cairo_line_to(cr, 44, 44);
        cairo_move_to(cr, 44, 20);
        cairo_line_to(cr, 20, 44);
        cairo_set_line_width(cr, 8.5);
        cairo_stroke(cr);
    }, w);
}

// A friendly snake body traced along a path of points, drawn as overlapping shaded discs.
void logo(const std::filesystem::path& out, Written& w) {
    Canvas cv(512, 256);
    cairo_t* cr = cv.cr();
    const Rgb green{0.3, 0.85, 0.35}, belly{0.95, 0.85, 0.3};
    // Snake curling under the title: a wave from left to right, head at the right end.
    std::vector<std::pair<double, double>> pts;
    // Both ends are included, giving 61 points with x from 40 to 440. The wave makes 1.1 full
    // swings and stays within 14 px of y = 222.
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        double x = 40 + t * 400;
        double y = 222 + std::sin(t * kPi * 2.2 + 0.4) * 14;
        pts.emplace_back(x, y);
    }
    // All the shadows are drawn in a loop of their own before any body disc. In a single loop each
    // new shadow would fall on discs already painted and darken the body.
    for (size_t i = 0; i < pts.size(); ++i) {
        double t = static_cast<double>(i) / (pts.size() - 1);
        // The radius grows from 6 at the tail to 18 at the head. Because of the square root most
        // of the growth comes early: a quarter of the way along it is already 12. The loop below
        // repeats this formula and must stay in step with it.
        double r = 6 + 12 * std::sqrt(t);
        auto [x, y] = pts[i];
        dropShadow(cr, x + 2, y + 5, r, r * 0.6, 0.25);
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        double t = static_cast<double>(i) / (pts.size() - 1);
        double r = 6 + 12 * std::sqrt(t);
        auto [x, y] = pts[i];
        // Integer division groups the discs in fives: 0 to 4 get the mixed colour, 5 to 9 plain
        // green, and so on. Discs are painted from tail to head, so each overlaps the one before
        // it.
        Rgb c = (i / 5) % 2 ? green : mix(green, belly, 0.7);
        shadedBall(cr, x, y, r, c, 0.6);
    }
    // Head, seen from the side-top, looking right with a tongue.
    const double hx = 462, hy = 206;
    // The tongue comes before the head. Its root at hx + 24 lies under the head, which reaches
    // about 28 px out at that height, so only the forked part shows.
    cairo_move_to(cr, hx + 24, hy + 6);
    cairo_line_to(cr, hx + 40, hy + 6);
    cairo_line_to(cr, hx + 46, hy + 1);
    cairo_move_to(cr, hx + 40, hy + 6);
    cairo_line_to(cr, hx + 46, hy + 11);
    cairo_set_source_rgb(cr, 0.9, 0.15, 0.25);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    // The horizontal stretch turns the ball into an oval head. It is undone before the eyes are
    // drawn, which keeps them round.
    cairo_scale(cr, 1.2, 1.0);
    shadedBall(cr, 0, 0, 24, green, 0.8);
    cairo_restore(cr);
    for (double ex : {-2.0, 14.0}) {
        cairo_arc(cr, hx + ex, hy - 12, 8, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.1, 0.15, 0.1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The pupil is filled with the dark colour still set from the eye's outline. Its shift of
        // 3 px to the right makes the snake look in that direction.
        cairo_arc(cr, hx + ex + 3, hy - 12, 4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, hx + ex + 1.5, hy - 14, 1.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    softGlow(cr, hx + 12, hy + 4, 8, {1, 0.4, 0.5}, 0.6);

    // Paints one line of text centred on x = 256, from back to front. It relies on nothing but the
    // canvas, and it is called after the snake, so the letters lie over the body wherever they
    // meet.
    auto title = [&](const char* text, double baseline, double size, Rgb top, Rgb bottom) {
        // Thick dark outline, then gradient face, then a thin light inner edge.
        centeredTextPath(cr, text, 256, baseline + 5, size);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_set_line_width(cr, 14);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        centeredTextPath(cr, text, 256, baseline, size);
        cairo_set_source_rgb(cr, 0.08, 0.12, 0.22);
        cairo_set_line_width(cr, 12);
        // This path serves three passes. The 12 px stroke reaches 6 px to either side, the
        // gradient fill then covers the inner half and leaves a 6 px dark border, and the thin
        // light line goes on top.
        cairo_stroke_preserve(cr);
        // The gradient starts three quarters of the font size above the baseline, close to the top
        // of capital letters. For a size of 104 on baseline 108 it runs from y = 30 to 108.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
        addStop(p, 0, top);
        addStop(p, 0.55, mix(top, bottom, 0.5));
        addStop(p, 1, bottom);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    title("SNAKE", 108, 104, {0.7, 1.0, 0.55}, {0.1, 0.7, 0.3});
    title("ARENA", 186, 74, {1.0, 0.95, 0.5}, {1.0, 0.55, 0.1});
    save(cv, out, "ui_logo.png", w);
}

// Vertical metal shading shared by the badges: bright top, base colour, darker foot.
cairo_pattern_t* metalGradient(double y0, double y1, Rgb c) {
    // The returned pattern belongs to the caller, who must destroy it after use. `y0` and `y1` are
    // canvas positions, so they have to match the top and bottom of the shape being filled.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(p, 0, lighten(c, 0.6));
    addStop(p, 0.45, c);
    addStop(p, 0.55, darken(c, 0.08));
    addStop(p, 1, darken(c, 0.35));
    return p;
}

// Level marks of the upgrade panel: a lit segment, near-white so the panel tints it with the
// power's colour, and a dark socket for levels not bought yet. Both share one outline so a row lines up.
void upgradePips(const std::filesystem::path& out, Written& w) {
    Canvas on(32, 48);
    cairo_t* cr = on.cr();
    // This is the face's outline moved 3 px down and drawn first, so only a thin shadow remains
    // visible under the pip.
    roundedRect(cr, 4, 7, 24, 38, 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    roundedRect(cr, 4, 4, 24, 38, 8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, 42);
    addStop(p, 0, {1, 1, 1});
    addStop(p, 0.5, {0.93, 0.93, 0.93});
    // Stops at 0.5 and 0.52 lie so close together that the grey drops almost at once, at about y =
    // 23. The small highlight drawn later ends at y = 22, just above that break.
    addStop(p, 0.52, {0.84, 0.84, 0.84});
    addStop(p, 1, {0.66, 0.66, 0.66});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0.4, 0.4, 0.4, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundedRect(cr, 8, 7, 16, 15, 5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 7, 0, 22);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.15);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    save(on, out, "ui_pip_on.png", w);

    Canvas off(32, 48);
    cr = off.cr();
    // The position, size and radius here are the same as those of the lit pip. They have to change
    // together, or the marks would jump when a level is bought.
    roundedRect(cr, 4, 4, 24, 38, 8);
    cairo_pattern_t* d = cairo_pattern_create_linear(0, 4, 0, 42);
    cairo_pattern_add_color_stop_rgba(d, 0, 0.01, 0.02, 0.05, 0.85);
    cairo_pattern_add_color_stop_rgba(d, 1, 0.11, 0.13, 0.2, 0.85);
    cairo_set_source(cr, d);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(d);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A lip of light along the lower inside edge makes the socket look recessed.
    roundedRect(cr, 9, 36, 14, 2.5, 1.25);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_fill(cr);
    save(off, out, "ui_pip_off.png", w);
}

// Gold badge that replaces the upgrade button once a power is fully upgraded.
void maxBadge(const std::filesystem::path& out, Written& w) {
    const Rgb gold{1.0, 0.74, 0.15};
    Canvas cv(240, 112);
    cairo_t* cr = cv.cr();
    // The dark base is the same shape as the face, 8 px lower. The face covers y 4 to 100 and the
    // base reaches 108, so the difference shows as a thick lower edge.
    roundedRect(cr, 4, 12, 232, 96, 40);
    setSource(cr, darken(gold, 0.6));
    cairo_fill(cr);
    roundedRect(cr, 4, 4, 232, 96, 40);
    cairo_pattern_t* p = metalGradient(4, 100, gold);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, darken(gold, 0.55));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    roundedRect(cr, 11, 11, 218, 82, 33);
    setSource(cr, lighten(gold, 0.7), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, 20, 13, 200, 36, 18);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 13, 0, 49);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (double x : {30.0, 210.0}) {
        // The two four-pointed sparkles stand at x = 30 and 210, equally far from the centre at
        // 120, and leave the middle free for the word.
        starPath(cr, x, 52, 4, 11, 3, 0);
        cairo_set_source_rgba(cr, 1, 1, 0.92, 0.95);
        cairo_fill(cr);
    }
    const Rgb brown{0.36, 0.19, 0.02};
    centeredTextPath(cr, "MAX", 120, 77, 58);
    // Thick strokes would grow long spikes at the sharp corners of these letters with the default
    // mitred joins, so the joins are rounded before either text pass.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, brown, 0.45);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    // The word is laid out again 3 px higher than its translucent shadow. The brown 8 px stroke is
    // then half covered by the gradient fill, which leaves a 4 px border around the letters.
    centeredTextPath(cr, "MAX", 120, 74, 58);
    setSource(cr, brown);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* t = cairo_pattern_create_linear(0, 30, 0, 75);
    addStop(t, 0, {1, 1, 1});
    addStop(t, 0.6, {1, 0.97, 0.82});
    addStop(t, 1, {1, 0.86, 0.5});
    cairo_set_source(cr, t);
    cairo_fill(cr);
    cairo_pattern_destroy(t);
    save(cv, out, "ui_max.png", w);
}

// Builds the dialog card and the row strip on separate canvases. The card is made from full shapes
// painted over each other from the outside in, so what counts for each layer is how much of the
// one below it leaves uncovered.
void dialogAndRow(const std::filesystem::path& out, Written& w) {
    // Opaque card with a light bevelled frame and a header band; everything but the straight
    // edges sits inside the 48 px nine-slice insets, the band inside the top one.
    Canvas dlg(256, 256);
    cairo_t* cr = dlg.cr();
    roundedRect(cr, 1, 3, 254, 253, 40);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    cairo_fill(cr);
    // The second shadow lies inside the first, so the two add up. Where they overlap the opacity
    // is 0.22 + 0.3 * 0.78, about 0.45, and it falls to 0.22 at the outer edge.
    roundedRect(cr, 3, 3, 250, 248, 38);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 4, 2, 248, 246, 36);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, 2, 0, 248);
    addStop(f, 0, {0.66, 0.76, 1.0});
    addStop(f, 0.2, {0.42, 0.52, 0.86});
    addStop(f, 1, {0.2, 0.25, 0.5});
    cairo_set_source(cr, f);
    cairo_fill(cr);
    cairo_pattern_destroy(f);
    // These bounds leave 6 px of the frame visible on every side: 4 to 10 on the left, 246 to 252
    // on the right, 2 to 8 at the top and 242 to 248 at the bottom. The radius is also 6 less than
    // the frame's 36, so the rim keeps its width around the corners.
    const double ix = 10, iy = 8, iw = 236, ih = 234, ir = 30;
    roundedRect(cr, ix, iy, iw, ih, ir);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, iy, 0, iy + ih);
    addStop(body, 0, {0.15, 0.18, 0.32});
    addStop(body, 1, {0.07, 0.08, 0.16});
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    cairo_save(cr);
    roundedRect(cr, ix, iy, iw, ih, ir);
    // The header band and its lines are plain rectangles across the whole image. Clipping to the
    // card's inner shape gives them its rounded top corners, and the restore further down lifts
    // the clip before the borders are drawn.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, 256, 44);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, iy, 0, 44);
    addStop(band, 0, {0.34, 0.4, 0.64});
    addStop(band, 1, {0.24, 0.29, 0.49});
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    // A dark line with a light one directly below looks like a groove between header and body. The
    // pair ends at y = 46 and so stays inside the 48 px top inset, where it is not stretched in
    // height.
    cairo_rectangle(cr, 0, 43, 256, 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 44.5, 256, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRect(cr, ix + 1.5, iy + 1.5, iw - 3, ih - 3, ir - 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundedRect(cr, ix, iy, iw, ih, ir);
    cairo_set_source_rgba(cr, 0.03, 0.04, 0.1, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    save(dlg, out, "ui_dialog.png", w);

    // Flat white strip for leaderboard rows; the board tints it and sets its alpha.
    Canvas row(256, 32);
    cr = row.cr();
    roundedRect(cr, 1, 1, 254, 30, 10);
    cairo_pattern_t* r = cairo_pattern_create_linear(0, 1, 0, 31);
    addStop(r, 0, {1, 1, 1});
    addStop(r, 1, {0.88, 0.88, 0.88});
    cairo_set_source(cr, r);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(r);
    cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    save(row, out, "ui_row.png", w);
}

// Round medal with its place number and a ribbon; it has to read at 24 px on the leaderboard.
void medal(const std::filesystem::path& out, const std::string& name, Rgb metal, Rgb ribbon,
           const char* place, Written& w) {
    Canvas cv(64, 64);
    cairo_t* cr = cv.cr();
    // The two ribbon tails are mirrored around x = 32 and cross slightly at their lower ends. The
    // right one is painted second and in a darker shade, so it appears to lie in front, and the
    // medal's disc then covers the crossing.
    for (double sx : {-1.0, 1.0}) {
        cairo_move_to(cr, 32 + sx * 6, 1);
        cairo_line_to(cr, 32 + sx * 20, 1);
        cairo_line_to(cr, 32 + sx * 11, 26);
        cairo_line_to(cr, 32 - sx * 2, 26);
        cairo_close_path(cr);
        setSource(cr, sx < 0 ? ribbon : darken(ribbon, 0.25));
        cairo_fill_preserve(cr);
        setSource(cr, darken(ribbon, 0.55));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    dropShadow(cr, 32, 42, 26, 22, 0.35);
    cairo_arc(cr, 32, 37, 25, 0, 2 * kPi);
    // The disc has its centre at y = 37 and a radius of 25, so 12 and 62 are its top and bottom
    // edges.
    cairo_pattern_t* p = metalGradient(12, 62, metal);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, darken(metal, 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 37, 19.5, 0, 2 * kPi);
    setSource(cr, darken(metal, 0.3), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    glossHighlight(cr, 25, 21, 12, 5, 0.55);
    // The number is drawn twice, light at baseline 49 and then dark at 48. The light rim that
    // remains under each stroke makes the number look stamped into the metal.
    centeredTextPath(cr, place, 32, 49, 33);
    setSource(cr, lighten(metal, 0.75), 0.9);
    cairo_fill(cr);
    centeredTextPath(cr, place, 32, 48, 33);
    setSource(cr, darken(metal, 0.62));
    cairo_fill(cr);
    save(cv, out, name, w);
}

// Countdown ring: a white tube the game fills radially with a tint, over a dim track
// whose centre is darkened so the seconds drawn on it stay legible.
void countdownRing(const std::filesystem::path& out, Written& w) {
    // `mid` is the centre line of the ring and `half` is half its thickness, so the track spans
    // radius 90 to 122. Both images take their circles from these values, which is what keeps them
    // aligned.
    const double c = 128, mid = 106, half = 16;
    Canvas ring(256, 256);
    cairo_t* cr = ring.cr();
    cairo_arc(cr, c, c, mid, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, mid - half, c, c, mid + half);
    addStop(p, 0, {0.72, 0.72, 0.72});
    addStop(p, 0.35, {1, 1, 1});
    addStop(p, 0.6, {0.96, 0.96, 0.96});
    addStop(p, 1, {0.7, 0.7, 0.7});
    cairo_set_source(cr, p);
    // The tube is 28 px wide, from radius 92 to 120, while the track in the other image is 32 px
    // wide. A 2 px edge of track therefore stays visible on both sides of the tube.
    cairo_set_line_width(cr, half * 2 - 4);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    save(ring, out, "ui_ring.png", w);

    Canvas bg(256, 256);
    cr = bg.cr();
    cairo_arc(cr, c, c, mid - half, 0, 2 * kPi);
    cairo_pattern_t* disc = cairo_pattern_create_radial(c, c - 20, 10, c, c, mid - half);
    cairo_pattern_add_color_stop_rgba(disc, 0, 0.1, 0.13, 0.22, 0.7);
    cairo_pattern_add_color_stop_rgba(disc, 1, 0.03, 0.04, 0.08, 0.75);
    cairo_set_source(cr, disc);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    cairo_arc(cr, c, c, mid, 0, 2 * kPi);
    // The gradient runs from the track's inner edge to its outer edge, so its colours follow the
    // width of the stroke. It is darkest at both edges and a little lighter in the middle, which
    // makes the track look hollow.
    cairo_pattern_t* t = cairo_pattern_create_radial(c, c, mid - half, c, c, mid + half);
    cairo_pattern_add_color_stop_rgba(t, 0, 0.0, 0.0, 0.02, 0.85);
    cairo_pattern_add_color_stop_rgba(t, 0.5, 0.1, 0.12, 0.19, 0.75);
    cairo_pattern_add_color_stop_rgba(t, 1, 0.0, 0.0, 0.02, 0.85);
    cairo_set_source(cr, t);
    cairo_set_line_width(cr, half * 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(t);
    for (double r : {mid - half, mid + half}) {
        cairo_arc(cr, c, c, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    save(bg, out, "ui_ring_bg.png", w);
}

// Rating stars: a faceted gold star and the empty socket it fills.
void stars(const std::filesystem::path& out, Written& w) {
    const Rgb gold{1.0, 0.76, 0.14};
    // Both stars are built from this one shape, so the lit star covers its socket exactly when
    // they are laid over each other at the same place and size.
    const double cx = 64, cy = 68, outer = 54, inner = 25;
    auto shape = [&](cairo_t* cr) { starPath(cr, cx, cy, 5, outer, inner); };

    Canvas lit(128, 128);
    cairo_t* cr = lit.cr();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    dropShadow(cr, 64, 82, 54, 42, 0.4);
    shape(cr);
    setSource(cr, darken(gold, 0.6));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    shape(cr);
    // The upper end is the tip of the top arm. The lower end lies 0.8 of the outer radius below
    // the centre, close to the two bottom tips, which sit at cos 36 degrees, or 0.81. The full
    // gradient is thus spread over the visible star.
    cairo_pattern_t* p = metalGradient(cy - outer, cy + outer * 0.8, gold);
    cairo_set_source(cr, p);
    // The gold is stroked as well as filled, which rounds the tips and adds 2.5 px. The dark
    // outline below reaches 6 px out, so 3.5 px of it remain as a border.
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Facets: the left half of every arm catches light, the right half falls into shade.
    for (int i = 0; i < 5; ++i) {
        // Arm i points at -90 + 72 * i degrees, starting with the one at the top. The inner
        // corners lie 36 degrees to either side, so each pass of the inner loop fills the triangle
        // between centre, tip and one corner, ten in all.
        double a = -kPi / 2 + i * 2 * kPi / 5;
        double tx = cx + outer * std::cos(a), ty = cy + outer * std::sin(a);
        for (double side : {-1.0, 1.0}) {
            double b = a + side * kPi / 5;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, tx, ty);
            cairo_line_to(cr, cx + inner * std::cos(b), cy + inner * std::sin(b));
            cairo_close_path(cr);
            if (side < 0) cairo_set_source_rgba(cr, 1, 1, 0.9, 0.22);
            else cairo_set_source_rgba(cr, 0.45, 0.2, 0, 0.14);
            cairo_fill(cr);
        }
    }
    glossHighlight(cr, 54, 44, 20, 9, 0.55);
    save(lit, out, "ui_star.png", w);

    Canvas empty(128, 128);
    cr = empty.cr();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shape(cr);
    cairo_set_source_rgba(cr, 0.01, 0.02, 0.05, 0.7);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    shape(cr);
    cairo_pattern_t* e = cairo_pattern_create_linear(0, cy - outer, 0, cy + outer);
    cairo_pattern_add_color_stop_rgba(e, 0, 0.2, 0.23, 0.32, 0.95);
    cairo_pattern_add_color_stop_rgba(e, 1, 0.32, 0.36, 0.47, 0.95);
    cairo_set_source(cr, e);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(e);
    shape(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A shadow inside the upper arms makes the socket read as sunk into the card.
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // The rectangle and a star moved 7 px down form one path. The even-odd rule fills everything
    // except the moved star, and the clip limits that to the real star, so only the slivers along
    // its upper edges are darkened.
    starPath(cr, cx, cy + 7, 5, outer, inner);
    cairo_rectangle(cr, 0, 0, 128, 128);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0, 0, 0.03, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    save(empty, out, "ui_star_empty.png", w);
}

// Catmull-Rom spline through `knots`, resampled at even arc-length steps.
std::vector<std::pair<double, double>> smoothPath(const std::vector<std::pair<double, double>>& knots, double step) {
    // Works in two stages: first a dense curve with 40 samples between each pair of knots, then a
    // walk along it that drops a point at every `step` of length. It needs at least one knot and a
    // `step` above zero, since the walk would not end with a step of zero.
    std::vector<std::pair<double, double>> dense;
    for (size_t i = 0; i + 1 < knots.size(); ++i) {
        // The curve needs a neighbour on both sides of each span. Past the end this repeats the
        // last knot, and the line below repeats the first one, so the curve also passes through
        // both end knots.
        auto k = [&](size_t j) { return knots[std::min(j, knots.size() - 1)]; };
        auto p0 = i == 0 ? knots[0] : knots[i - 1];
        auto p1 = k(i), p2 = k(i + 1), p3 = k(i + 2);
        for (int s = 0; s < 40; ++s) {
            double t = s / 40.0, t2 = t * t, t3 = t2 * t;
            auto spline = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            dense.emplace_back(spline(p0.first, p1.first, p2.first, p3.first),
                               spline(p0.second, p1.second, p2.second, p3.second));
        }
    }
    // The samples of each span stop at t = 39/40, since t = 1 is the start of the next span. The
    // last knot has no next span and has to be added by hand.
    dense.push_back(knots.back());
    std::vector<std::pair<double, double>> even{dense.front()};
    double carried = 0;
    for (size_t i = 1; i < dense.size(); ++i) {
        double dx = dense[i].first - dense[i - 1].first, dy = dense[i].second - dense[i - 1].second;
        double len = std::hypot(dx, dy);
        // `carried` is the length walked since the last point placed, and it is below `step`
        // whenever this loop ends. A segment of zero length therefore never enters the loop, so
        // the division by `len` is sound.
        while (carried + len >= step) {
            // An example with step 3, 1 already carried and a segment of length 4: f = (3 - 1) / 4
            // = 0.5, so a point goes halfway along. The start then moves to that point, 2 units
            // are left, which is less than 3, and they are carried on.
            double f = (step - carried) / len;
            even.emplace_back(dense[i - 1].first + dx * f, dense[i - 1].second + dy * f);
            dense[i - 1] = even.back();
            dx = dense[i].first - dense[i - 1].first;
            dy = dense[i].second - dense[i - 1].second;
            len = std::hypot(dx, dy);
            carried = 0;
        }
        carried += len;
    }
    // A remainder shorter than one step is dropped, so the last point can lie slightly before the
    // final knot. The snake's head in `title` is placed on this last point, not on the knot.
    return even;
}

// Main-menu title: "SNAKE ARENA" on one line in chunky extruded letters, with a snake
// running underneath that rises at the right end to look back at the name.
void title(const std::filesystem::path& out, Written& w) {
    Canvas cv(900, 260);
    cairo_t* cr = cv.cr();
    const Rgb green{0.3, 0.85, 0.35}, belly{0.95, 0.85, 0.3}, ink{0.06, 0.09, 0.18};

    auto body = smoothPath({{46, 160}, {30, 184}, {52, 212}, {130, 226}, {240, 214}, {350, 230},
                            {460, 216}, {570, 230}, {670, 220}, {760, 230}, {826, 222}, {856, 196}},
                           3.0);
    // Points are 3 px apart along the curve, so an index doubles as a length: nine samples make 27
    // px. The arrays below hold the radius and the normal for each point and share its index.
    const size_t n = body.size();
    std::vector<double> rad(n), nx(n), ny(n);
    for (size_t i = 0; i < n; ++i) {
        rad[i] = 4 + 15 * std::sqrt(static_cast<double>(i) / (n - 1));
        // The direction comes from the neighbours on both sides, which smooths it. At the two ends
        // the missing neighbour is replaced by the point itself.
        size_t a = i == 0 ? 0 : i - 1, b = std::min(i + 1, n - 1);
        double tx = body[b].first - body[a].first, ty = body[b].second - body[a].second;
        double len = std::hypot(tx, ty);
        // The normal points to the lit (upper) side of the body while it runs left to right.
        nx[i] = ty / len;
        // With y growing downwards, a body running right has direction (1, 0) and gets the normal
        // (0, -1), which points up. `strip` depends on this sign to tell the lit side from the
        // shaded one.
        ny[i] = -tx / len;
    }
    // Strip of the body between two offsets across it, in units of the local radius (-1 lower edge, 1 upper).
    auto strip = [&](size_t from, size_t to, double lo, double hi) {
        cairo_new_path(cr);
        for (size_t i = from; i <= to; ++i)
            cairo_line_to(cr, body[i].first + nx[i] * rad[i] * hi, body[i].second + ny[i] * rad[i] * hi);
        // The first edge is followed forwards and this one backwards, so that the outline closes
        // without crossing itself. The index is tested before it is lowered, which lets the loop
        // reach 0 without the unsigned value wrapping round.
        for (size_t i = to + 1; i-- > from;)
            cairo_line_to(cr, body[i].first + nx[i] * rad[i] * lo, body[i].second + ny[i] * rad[i] * lo);
        cairo_close_path(cr);
    };
    for (size_t i = 0; i < n; i += 2)
        dropShadow(cr, body[i].first + 3, body[i].second + 8, rad[i] * 1.1, rad[i] * 0.6, 0.1);
    strip(0, n - 1, -1, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, body[0].first, body[0].second, rad[0], 0, 2 * kPi);  // rounds off the tail tip
    setSource(cr, ink);
    // The outline is stroked before the fill. The green then covers its inner half and the lines
    // where the tail disc meets the body, and 2 px of ink stay visible outside.
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setSource(cr, green);
    cairo_fill(cr);
    // Bands a fixed arc length apart, like the striped skins in the game.
    const size_t band = 9;
    // Stripes start at sample 9 and repeat every 18, so each is 27 px long with an equal gap after
    // it. A stripe that would run past the end of the body is left out.
    for (size_t i = band; i + band < n; i += band * 2) {
        strip(i, std::min(i + band, n - 1), -1, 1);
        setSource(cr, mix(green, belly, 0.75));
        cairo_fill(cr);
    }
    // Round shading across the body from thin strips: shade below the spine, a highlight above it.
    const int slices = 24;
    for (int k = 0; k < slices; ++k) {
        // `v` is the middle of the slice, from about -0.96 to 0.96. For the lowest slice the shade
        // is 0.4 * 0.96^1.3, about 0.38. The power is taken only of a negated negative `v`,
        // because a negative base with a broken exponent would give NaN.
        double lo = -1 + 2.0 * k / slices, hi = -1 + 2.0 * (k + 1) / slices, v = (lo + hi) / 2;
        double shade = v < 0 ? 0.4 * std::pow(-v, 1.3) : 0.0;
        // A bell curve centred halfway between the spine and the upper edge, with a peak of 0.38.
        // At the spine and at the edge almost nothing of it is left, so the highlight reads as a
        // soft line along the body.
        double light = 0.38 * std::exp(-std::pow((v - 0.5) / 0.22, 2));
        strip(0, n - 1, lo, hi);
        if (shade > 0) cairo_set_source_rgba(cr, 0, 0.05, 0, shade);
        else cairo_set_source_rgba(cr, 1, 1, 0.92, light);
        cairo_fill(cr);
    }

    // A letter that has been placed: `x` is the middle of its advance, `y` its own baseline with
    // the bounce included, and `rot` its tilt in radians. The colours are the two ends of the face
    // gradient.
    struct Letter {
        char ch;
        double x, y, rot;
        Rgb top, bottom;
    };
    const std::string text = "SNAKE ARENA";
    const double baseline = 136;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Measure at a reference size, then scale so the line and its outline fill the width.
    auto measure = [&](double size, std::vector<double>& advance) {
        // Changes the font size on the context, and that outlasts the call. The letters drawn
        // later depend on it, so the last call to `measure` has to be the one with the final size.
        cairo_set_font_size(cr, size);
        advance.clear();
        double total = 0;
        for (char ch : text) {
            char s[2] = {ch, 0};
            cairo_text_extents_t e;
            cairo_text_extents(cr, s, &e);
            // The space is cut to 55 percent of its width, and each letter gives up 3 percent of
            // the font size, which tightens the line. The result is still proportional to the
            // size, as the scaling below requires.
            advance.push_back(ch == ' ' ? e.x_advance * 0.55 : e.x_advance - size * 0.03);
            total += advance.back();
        }
        return total;
    };
    std::vector<double> advance;
    // If the line measured 640 px at size 100, this would give about 130, bringing it to 830 of
    // the 900 px. The 35 px left on each side make room for the outline and the shadow strokes.
    const double size = 100 * 830 / measure(100, advance);
    // Measuring again at the final size does more than return the width: it refills `advance` with
    // the values used to place the letters and leaves that font size active.
    const double total = measure(size, advance);
    double x = 450 - total / 2;
    std::vector<Letter> letters;
    int word = 0, inWord = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A space produces no letter. It only moves the pen and starts the next word, which
        // changes the colours from green to yellow and orange and restarts the bounce.
        if (text[i] == ' ') {
            ++word;
            inWord = 0;
            x += advance[i];
            continue;
        }
        // A gentle bounce along the line keeps the name lively without hurting legibility.
        double bounce = std::sin(inWord * 1.7 + word * 0.9) * 5;
        double rot = std::sin(inWord * 2.3 + word * 1.3) * 0.045;
        Rgb top = word == 0 ? Rgb{0.72, 1.0, 0.5} : Rgb{1.0, 0.96, 0.5};
        Rgb bottom = word == 0 ? Rgb{0.08, 0.62, 0.25} : Rgb{1.0, 0.5, 0.08};
        letters.push_back({text[i], x + advance[i] / 2, baseline + bounce, rot, top, bottom});
        x += advance[i];
        ++inWord;
    }
    // Adds the letter to the current path without clearing it, so that `allLetters` can collect
    // the whole line. Callers that want a single letter have to start with an empty path.
    auto letterPath = [&](const Letter& l, double dy) {
        char s[2] = {l.ch, 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, s, &e);
        cairo_save(cr);
        cairo_translate(cr, l.x, l.y + dy);
        cairo_rotate(cr, l.rot);
        // Centres the visible ink rather than the advance. With a bearing of 4 and a width of 60
        // the pen starts at -34, so the ink runs from -30 to 30 and the letter turns about its own
        // middle.
        cairo_move_to(cr, -e.x_bearing - e.width / 2, 0);
        cairo_text_path(cr, s);
        cairo_restore(cr);
    };
    auto allLetters = [&](double dy) {
        cairo_new_path(cr);
        // With the whole line in one path, a translucent stroke is applied once to the combined
        // shape. Stroking letter by letter would darken the places where neighbouring strokes
        // overlap.
        for (const Letter& l : letters) letterPath(l, dy);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Soft drop shadow from a few widening translucent strokes.
    for (double lw : {34.0, 26.0, 18.0}) {
        allLetters(14);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
        cairo_set_line_width(cr, lw);
        // The narrowest stroke lies on top of both wider ones, so the opacity builds up from 0.12
        // at the outer edge to 1 - 0.88^3, about 0.32, near the letters.
        cairo_stroke(cr);
    }
    // How far the letters' sides extend below their faces. The ink outline is drawn at both
    // heights, and as its 16 px pen is wider than this 9 px step, the two outlines merge without a
    // gap.
    const double depth = 9;
    for (double dy : {depth, 0.0}) {
        allLetters(dy);
        setSource(cr, ink);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
    }
    // Outlines, sides and faces are each finished for the whole line before the next layer begins.
    // If each letter were completed in turn, its thick outline would cover part of the neighbour
    // before it.
    for (const Letter& l : letters) {
        cairo_new_path(cr);
        letterPath(l, depth);
        setSource(cr, darken(l.bottom, 0.45));
        cairo_fill(cr);
    }
    const double capTop = baseline - size * 0.73;
    for (const Letter& l : letters) {
        cairo_new_path(cr);
        letterPath(l, 0);
        // The bounce of this letter. Adding it to the gradient's ends moves the colours along with
        // the letter, so the light and dark parts sit at the same height in every letter.
        double dy = l.y - baseline;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, capTop + dy, 0, baseline + dy);
        addStop(p, 0, l.top);
        addStop(p, 0.5, mix(l.top, l.bottom, 0.45));
        addStop(p, 1, l.bottom);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_save(cr);
        // The gloss is a plain rectangle cut to the letter's shape by this clip. For a size of 100
        // it would reach from y = 63 to 93, the upper part of the capitals. Clipping uses up the
        // path, so the letter is laid out again for the thin edge below.
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, 900, capTop + dy + size * 0.3);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, capTop + dy, 0, capTop + dy + size * 0.3);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.12);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
        letterPath(l, 0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }

    // Head, in front of everything, turned up and to the left towards the name.
    auto [hx, hy] = body.back();
    // Taking the direction from three samples back, about 9 px, gives a steadier angle than the
    // last two points would. The curve must have at least four points for this index to be valid.
    auto [px, py] = body[body.size() - 4];
    // Subtracting 0.5 rad turns the head about 29 degrees anticlockwise on screen from the
    // direction of the body.
    double heading = std::atan2(hy - py, hx - px) - 0.5;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, heading + kPi / 2);  // local -y is forward
    dropShadow(cr, 4, 8, 30, 30, 0.3);
    // The tongue starts 28 px ahead of the centre. The head drawn over it reaches about 35 px
    // forward, which hides the root.
    cairo_move_to(cr, 0, -28);
    cairo_line_to(cr, 0, -44);
    cairo_line_to(cr, -6, -51);
    cairo_move_to(cr, 0, -44);
    cairo_line_to(cr, 6, -51);
    cairo_set_source_rgb(cr, 0.9, 0.15, 0.25);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_scale(cr, 1.0, 1.18);
    // The ink oval is 29.5 px in radius and the green one after it 28, under the same stretch,
    // which leaves a thin dark rim. Restoring the scale before the fill does not alter the oval
    // already stored in the path.
    cairo_arc(cr, 0, 0, 29.5, 0, 2 * kPi);
    cairo_restore(cr);
    setSource(cr, ink);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_scale(cr, 1.0, 1.18);
    shadedBall(cr, 0, 0, 28, green, 0.8);
    cairo_restore(cr);
    for (double ex : {-11.0, 11.0}) {
        cairo_arc(cr, ex, -9, 9, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.1, 0.15, 0.1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Each pupil is moved 1 px sideways and 3 px forward from the centre of the eye, so the
        // snake looks ahead along its turned head. It uses the dark colour left over from the
        // eye's outline.
        cairo_arc(cr, ex - 1, -12, 4.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, ex - 2.5, -14, 1.6, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    for (double sx : {-4.0, 4.0}) {
        cairo_arc(cr, sx, -24, 1.4, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.05, 0.25, 0.08, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    save(cv, out, "ui_title.png", w);
}

void splash(const std::filesystem::path& out, Written& w) {
    // Overlapping scale rows; spacing divides 256 so the tile repeats seamlessly.
    Canvas cv(256, 256);
    cairo_t* cr = cv.cr();
    cairo_set_source_rgb(cr, 0.05, 0.09, 0.16);
    cairo_paint(cr);
    const double sw = 32, sh = 16;
    // Rows and columns run one beyond the edges, so scales cut by a border are present on both
    // opposite sides. The tile holds 8 columns and 16 rows; the number of rows must be even, or
    // the half-scale offset would not match where two tiles meet.
    for (int row = -1; row <= 256 / sh + 1; ++row)
        for (int col = -1; col <= 256 / sw + 1; ++col) {
            // Every other row is shifted by half a scale. For row -1 the remainder is -1, which
            // still counts as true, so the pattern continues correctly above the top edge.
            double x = col * sw + (row % 2 ? sw / 2 : 0), y = row * sh;
            cairo_new_path(cr);
            // With y pointing down, angles from 0 to 180 degrees give the lower half of the
            // circle, so each scale hangs from the line at `y`.
            cairo_arc(cr, x, y, sw / 2, 0, kPi);
            cairo_close_path(cr);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + sw / 2);
            cairo_pattern_add_color_stop_rgba(p, 0, 0.09, 0.16, 0.27, 1);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.06, 0.11, 0.2, 1);
            cairo_set_source(cr, p);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            cairo_set_source_rgba(cr, 0.35, 0.6, 0.9, 0.18);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    save(cv, out, "ui_splash_bg.png", w);
}

// Both particles are pure white and get their form from alpha alone. The glow goes down first, and
// the solid core or star is painted over its centre.
void particles(const std::filesystem::path& out, Written& w) {
    Canvas spark(32, 32);
    softGlow(spark.cr(), 16, 16, 16, {1, 1, 1}, 1.0);
    cairo_arc(spark.cr(), 16, 16, 3, 0, 2 * kPi);
    cairo_set_source_rgba(spark.cr(), 1, 1, 1, 0.9);
    cairo_fill(spark.cr());
    save(spark, out, "particle_spark.png", w);

    Canvas star(32, 32);
    softGlow(star.cr(), 16, 16, 12, {1, 1, 1}, 0.6);
    starPath(star.cr(), 16, 16, 4, 15, 3, 0);
    cairo_set_source_rgb(star.cr(), 1, 1, 1);
    cairo_fill(star.cr());
    save(star, out, "particle_star.png", w);
}

// Shop glyphs in a 64 px frame, filled white: a coiled snake, a honeycomb floor, an apple.
void shopGlyph(cairo_t* cr, int kind) {
    // A `kind` of 0 gives the snake and 1 the honeycomb, and any other value falls through to the
    // apple. The glyph erases its details with CLEAR, so it has to be drawn into a group, as
    // `shopTab` does; directly on the tab it would cut holes in the background.
    white(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (kind == 0) {
        cairo_move_to(cr, 10, 52);
        cairo_curve_to(cr, 26, 60, 34, 44, 26, 36);
        cairo_curve_to(cr, 18, 28, 24, 14, 40, 16);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 46, 16);
        cairo_scale(cr, 1.15, 0.9);
        cairo_arc(cr, 0, 0, 10, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, 49, 13, 2.8, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (kind == 1) {
        // Hexagons of radius r standing on a point tile with a spacing of sqrt(3) * r along a row
        // and 1.5 * r between rows, here about 18.2 and 15.75. Drawing them 1.6 smaller leaves
        // gaps of about 2.8 px between their sides.
        const double r = 10.5, dx = r * std::sqrt(3.0), dy = r * 1.5;
        const double centres[][2] = {{32 - dx / 2, 32 - dy}, {32 + dx / 2, 32 - dy}, {32 - dx, 32}, {32, 32},
                                     {32 + dx, 32},          {32 - dx / 2, 32 + dy}, {32 + dx / 2, 32 + dy}};
        for (const auto& c : centres) {
            regularPolygon(cr, c[0], c[1], 6, r - 1.6, -kPi / 2);
            cairo_fill(cr);
        }
    } else {
        cairo_move_to(cr, 32, 22);
        cairo_curve_to(cr, 22, 14, 8, 20, 10, 36);
        cairo_curve_to(cr, 12, 50, 22, 60, 32, 55);
        cairo_curve_to(cr, 42, 60, 52, 50, 54, 36);
        cairo_curve_to(cr, 56, 20, 42, 14, 32, 22);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_move_to(cr, 32, 22);
        cairo_curve_to(cr, 32, 16, 30, 11, 27, 7);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_move_to(cr, 34, 14);
        cairo_curve_to(cr, 38, 4, 48, 4, 52, 7);
        cairo_curve_to(cr, 48, 15, 40, 17, 34, 14);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_save(cr);
        // The shine is a small circle stretched to 2.2 times its height, tilted and then erased
        // from the apple's left side. The transform is undone before the fill, but the stored path
        // keeps its shape.
        cairo_translate(cr, 20, 32);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 1, 2.2);
        cairo_arc(cr, 0, 0, 2.6, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

// The shop's three tabs, shown at 260x72: lit blue when chosen, dark slate otherwise, each with
// its glyph on the left; the game writes the tab's name beside it.
void shopTab(const std::filesystem::path& out, const std::string& name, int kind, bool on, Written& w) {
    // The canvas is twice the size at which the tab is shown. Both states use the same rectangles
    // and differ only in colour, strength of light and the outer glow, so switching a tab does not
    // move its edges.
    Canvas cv(520, 144);
    cairo_t* cr = cv.cr();
    const Rgb c = on ? Rgb{0.24, 0.62, 1.0} : Rgb{0.2, 0.23, 0.35};
    if (on) {
        roundedRect(cr, 2, 2, 516, 140, 40);
        cairo_set_source_rgba(cr, 0.4, 0.75, 1.0, 0.28);
        cairo_fill(cr);
    }
    // The dark base ends at y = 138 and the face at 128, which leaves a 10 px lip under the tab.
    roundedRect(cr, 8, 16, 504, 122, 34);
    setSource(cr, darken(c, 0.55));
    cairo_fill(cr);
    roundedRect(cr, 8, 8, 504, 120, 34);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 8, 0, 128);
    addStop(p, 0, lighten(c, on ? 0.35 : 0.12));
    addStop(p, 0.55, c);
    addStop(p, 1, darken(c, 0.22));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, on ? lighten(c, 0.55) : Rgb{0.42, 0.48, 0.66}, on ? 0.95 : 0.7);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, 24, 14, 472, 44, 22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 14, 0, 58);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, on ? 0.45 : 0.14);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_push_group(cr);
    // The scale enlarges the 64 px glyph to about 90 px, so it covers x 40 to 130 and y 24 to 114.
    // Both transforms are set inside the group and vanish when it is popped, so the shadow offset
    // below is in plain canvas units.
    cairo_translate(cr, 40, 24);
    cairo_scale(cr, 1.4, 1.4);
    shopGlyph(cr, kind);
    cairo_pattern_t* glyph = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_mask(cr, glyph);
    cairo_restore(cr);
    if (on) cairo_set_source_rgb(cr, 1, 1, 1);
    else cairo_set_source_rgb(cr, 0.6, 0.66, 0.8);
    // Here the glyph is used as a mask rather than painted, so its own white is ignored and the
    // colour chosen just above decides: white for the active tab, grey blue for the other.
    cairo_mask(cr, glyph);
    cairo_pattern_destroy(glyph);
    save(cv, out, name, w);
}

// A tile behind each shop item (9-slice, 30 px insets): slate for free items, purple with a gold
// rim for premium skins; and the selection frame laid over the chosen one, clear in the middle.
void shopSlot(const std::filesystem::path& out, const std::string& name, Rgb top, Rgb bottom, Rgb rim, double rimWidth,
              Written& w) {
    Canvas cv(128, 128);
    cairo_t* cr = cv.cr();
    roundedRect(cr, 3, 5, 122, 121, 22);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 3, 3, 122, 120, 22);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 3, 0, 123);
    // The body is drawn at 0.96 opacity, so a trace of what lies behind the slot shows through.
    addStop(p, 0, top, 0.96);
    addStop(p, 1, bottom, 0.96);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, rim, 0.9);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke(cr);
    // The inner line is inset by the width of the rim, and its radius shrinks by the same amount
    // to keep the corners concentric. For a rim of 3 this gives a 116x114 rectangle at (6, 6) with
    // radius 19. The rim has to stay narrower than the corner radius of 22.
    roundedRect(cr, 3 + rimWidth, 3 + rimWidth, 122 - 2 * rimWidth, 120 - 2 * rimWidth, 22 - rimWidth);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    save(cv, out, name, w);
}

void shopArt(const std::filesystem::path& out, Written& w) {
    // The position in this list is also the `kind` handed to `shopGlyph`, so the order must stay
    // snake, honeycomb, apple. Reordering the names would put the wrong glyph on a tab without any
    // error.
    const char* kinds[] = {"skins", "grounds", "food"};
    for (int k = 0; k < 3; ++k) {
        shopTab(out, std::string("ui_tab_") + kinds[k] + "_on.png", k, true, w);
        shopTab(out, std::string("ui_tab_") + kinds[k] + "_off.png", k, false, w);
    }
    shopSlot(out, "ui_slot.png", {0.22, 0.26, 0.42}, {0.11, 0.13, 0.24}, {0.5, 0.6, 0.9}, 2, w);
    shopSlot(out, "ui_slot_gold.png", {0.34, 0.2, 0.5}, {0.15, 0.08, 0.26}, {1.0, 0.78, 0.25}, 3, w);

    Canvas sel(128, 128);
    cairo_t* cr = sel.cr();
    // The halo is built from wide and faint to narrow and strong: the first stroke is 14 px at
    // alpha 0.07, the last 6 px at 0.35. The solid 5 px frame then covers the brightest part.
    for (int i = 5; i >= 1; --i) {
        roundedRect(cr, 6, 6, 116, 116, 20);
        cairo_set_source_rgba(cr, 0.35, 1.0, 0.55, 0.07 * (6 - i));
        cairo_set_line_width(cr, 2.0 * i + 4);
        cairo_stroke(cr);
    }
    roundedRect(cr, 6, 6, 116, 116, 20);
    cairo_set_source_rgb(cr, 0.45, 1.0, 0.6);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    roundedRect(cr, 10, 10, 108, 108, 17);
    // The inside receives only a 5 percent green wash, so the item beneath the frame remains
    // clearly visible.
    cairo_set_source_rgba(cr, 0.35, 1.0, 0.55, 0.05);
    cairo_fill(cr);
    save(sel, out, "ui_slot_selected.png", w);

    Canvas badge(64, 64);
    cr = badge.cr();
    dropShadow(cr, 32, 36, 28, 26, 0.4);
    cairo_arc(cr, 32, 31, 26, 0, 2 * kPi);
    cairo_pattern_t* b = cairo_pattern_create_linear(0, 5, 0, 57);
    addStop(b, 0, {0.5, 0.95, 0.45});
    addStop(b, 1, {0.12, 0.6, 0.22});
    cairo_set_source(cr, b);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(b);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // Round caps and joins are set only after the disc is finished, since nothing but the tick
    // needs them. They soften its two ends and the corner at the bottom.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 19, 32);
    cairo_line_to(cr, 28, 41);
    cairo_line_to(cr, 45, 22);
    cairo_set_line_width(cr, 6.5);
    cairo_stroke(cr);
    save(badge, out, "ui_badge_check.png", w);

    // Price tag pill (9-slice, 18 px insets).
    Canvas tag(128, 40);
    cr = tag.cr();
    roundedRect(cr, 2, 2, 124, 36, 17);
    cairo_pattern_t* t = cairo_pattern_create_linear(0, 2, 0, 38);
    cairo_pattern_add_color_stop_rgba(t, 0, 0.1, 0.08, 0.16, 0.92);
    cairo_pattern_add_color_stop_rgba(t, 1, 0.03, 0.02, 0.06, 0.92);
    cairo_set_source(cr, t);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(t);
    cairo_set_source_rgb(cr, 1.0, 0.78, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    save(tag, out, "ui_tag.png", w);
}

}  // namespace

// Runs the generators one after another. They share only the output folder and the name list, so
// reordering the calls changes the order of names in `w` but not the images. The folder itself is
// not created here.
void generateUi(const std::filesystem::path& out, Written& w) {
    joystick(out, w);
    panelAndBars(out, w);
    button(out, "ui_button.png", {0.25, 0.78, 0.3}, w);
    button(out, "ui_button_blue.png", {0.2, 0.55, 0.95}, w);
    button(out, "ui_button_red.png", {0.92, 0.26, 0.26}, w);
    button(out, "ui_button_gold.png", {1.0, 0.74, 0.15}, w);
    button(out, "ui_button_purple.png", {0.6, 0.32, 0.92}, w);
    button(out, "ui_button_dark.png", {0.26, 0.3, 0.42}, w);
    {
        // `coinIcon` and `trophyIcon` only paint, so the canvas and the saving are supplied here.
        // The braces limit each canvas to its own block, and the name `c` can be used twice.
        Canvas c(64, 64);
        coinIcon(c.cr());
        save(c, out, "ui_coin.png", w);
    }
    {
        Canvas c(64, 64);
        trophyIcon(c.cr());
        save(c, out, "ui_trophy.png", w);
    }
    glyphs(out, w);
    upgradePips(out, w);
    maxBadge(out, w);
    dialogAndRow(out, w);
    // The first colour is the metal, the second the ribbon, and the text is the place number
    // printed on the disc. Everything else is the same for the three medals, so they line up in a
    // list.
    medal(out, "ui_medal_1.png", {1.0, 0.78, 0.18}, {0.85, 0.18, 0.2}, "1", w);
    medal(out, "ui_medal_2.png", {0.8, 0.84, 0.9}, {0.2, 0.45, 0.9}, "2", w);
    medal(out, "ui_medal_3.png", {0.86, 0.52, 0.26}, {0.2, 0.65, 0.35}, "3", w);
    countdownRing(out, w);
    stars(out, w);
    logo(out, w);
    title(out, w);
    splash(out, w);
    particles(out, w);
    shopArt(out, w);
}

}  // namespace artgen
