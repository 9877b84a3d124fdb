// Interface art: joystick, panels, buttons, bars, glyph icons, logo, splash tile and particles.
#include "generators.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace artgen {
namespace {

void save(Canvas& c, const std::filesystem::path& out, const std::string& name, Written& written) {
    c.save(out / name);
    written.push_back(name);
}

void joystick(const std::filesystem::path& out, Written& w) {
    Canvas base(256, 256);
    cairo_t* cr = base.cr();
    cairo_arc(cr, 128, 128, 122, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(128, 110, 10, 128, 128, 122);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.25, 0.35, 0.18);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.1, 0.12, 0.2, 0.32);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.05, 0.06, 0.1, 0.5);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, 128, 128, 118, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, 128, 128, 84, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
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
    dropShadow(cr, 64, 70, 56, 54, 0.45);
    cairo_arc(cr, 64, 62, 52, 0, 2 * kPi);
    cairo_pattern_t* k = cairo_pattern_create_radial(52, 44, 4, 64, 62, 54);
    addStop(k, 0, {0.98, 0.99, 1.0});
    addStop(k, 0.5, {0.78, 0.82, 0.9});
    addStop(k, 1, {0.42, 0.46, 0.56});
    cairo_set_source(cr, k);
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
    roundedRect(cr, 4, 8, 248, 86, 34);
    setSource(cr, darken(c, 0.55));
    cairo_fill(cr);
    roundedRect(cr, 4, 2, 248, 84, 34);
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
    roundedRect(cr, 14, 7, 228, 34, 17);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 7, 0, 41);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.08);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    save(cv, out, name, w);
}

void panelAndBars(const std::filesystem::path& out, Written& w) {
    Canvas panel(256, 256);
    cairo_t* cr = panel.cr();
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
    roundedRect(cr, 3, 4, 250, 24, 12);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, 4, 0, 28);
    addStop(f, 0, {1, 1, 1});
    addStop(f, 0.5, {0.92, 0.92, 0.92});
    addStop(f, 1, {0.7, 0.7, 0.7});
    cairo_set_source(cr, f);
    cairo_fill(cr);
    cairo_pattern_destroy(f);
    roundedRect(cr, 9, 6, 238, 8, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    save(fill, out, "ui_bar_fill.png", w);

    // Neutral glossy disc; the game tints it and draws a glyph on top.
    Canvas round(128, 128);
    cr = round.cr();
    dropShadow(cr, 64, 70, 60, 58, 0.4);
    cairo_arc(cr, 64, 62, 56, 0, 2 * kPi);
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
    starPath(cr, 32, 33, 5, 13, 5.6);
    setSource(cr, lighten(gold, 0.5));
    cairo_fill_preserve(cr);
    setSource(cr, darken(gold, 0.45), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    glossHighlight(cr, 24, 16, 12, 5, 0.6);
}

void trophyIcon(cairo_t* cr) {
    const Rgb gold{1.0, 0.76, 0.16};
    dropShadow(cr, 33, 58, 18, 4, 0.4);
    // Handles.
    for (double sx : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, 32 + sx * 17, 19, 8, sx > 0 ? -kPi / 2 : kPi / 2, sx > 0 ? kPi / 2 : 1.5 * kPi);
        setSource(cr, darken(gold, 0.6));
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        setSource(cr, gold);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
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

// White glyph icons drawn in a 64 px frame; the game tints them.
using Glyph = std::function<void(cairo_t*)>;

void glyphIcon(const std::filesystem::path& out, const std::string& name, const Glyph& draw, Written& w) {
    Canvas cv(64, 64);
    cairo_t* cr = cv.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Faint dark shadow keeps the glyph legible on light buttons; tinting leaves black alone.
    cairo_push_group(cr);
    draw(cr);
    cairo_pattern_t* glyph = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_mask(cr, glyph);
    cairo_restore(cr);
    cairo_set_source(cr, glyph);
    cairo_paint(cr);
    cairo_pattern_destroy(glyph);
    save(cv, out, name, w);
}

void white(cairo_t* cr) { cairo_set_source_rgb(cr, 1, 1, 1); }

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
    cairo_arc(cr, 32, 49, 2.2, 0, 2 * kPi);
    cairo_fill(cr);
}

void gear(cairo_t* cr) {
    white(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        double a0 = i * kPi / teeth - 0.12, a1 = (i + 1) * kPi / teeth + 0.12;
        double r = (i % 2 == 0) ? 27 : 20;
        if (i == 0) cairo_move_to(cr, 32 + r * std::cos(a0), 32 + r * std::sin(a0));
        cairo_arc(cr, 32, 32, r, a0 + (i % 2 ? 0.24 : 0.0), a1 - (i % 2 ? 0.24 : 0.0));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 32, 32, 9, 2 * kPi, 0);
    cairo_fill(cr);
}

void glyphs(const std::filesystem::path& out, Written& w) {
    glyphIcon(out, "ui_sound_on.png", [](cairo_t* cr) {
        speaker(cr);
        for (int i = 0; i < 2; ++i) {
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
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }, w);
    glyphIcon(out, "ui_home.png", [](cairo_t* cr) {
        white(cr);
        cairo_move_to(cr, 6, 32);
        cairo_line_to(cr, 32, 8);
        cairo_line_to(cr, 58, 32);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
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
        cairo_arc(cr, 32, 34, 19, -kPi * 0.35, kPi * 1.45);
        cairo_set_line_width(cr, 5.5);
        cairo_stroke(cr);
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
        cairo_arc(cr, 32, 26, 12, kPi, 2 * kPi);
        cairo_line_to(cr, 44, 30);
        cairo_move_to(cr, 20, 30);
        cairo_line_to(cr, 20, 26);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        roundedRect(cr, 12, 28, 40, 30, 6);
        cairo_fill(cr);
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
            cairo_rectangle(cr, x - 1, 48, 2, 6);
            cairo_fill(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }, w);
}

// A friendly snake body traced along a path of points, drawn as overlapping shaded discs.
void logo(const std::filesystem::path& out, Written& w) {
    Canvas cv(512, 256);
    cairo_t* cr = cv.cr();
    const Rgb green{0.3, 0.85, 0.35}, belly{0.95, 0.85, 0.3};
    // Snake curling under the title: a wave from left to right, head at the right end.
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        double x = 40 + t * 400;
        double y = 222 + std::sin(t * kPi * 2.2 + 0.4) * 14;
        pts.emplace_back(x, y);
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        double t = static_cast<double>(i) / (pts.size() - 1);
        double r = 6 + 12 * std::sqrt(t);
        auto [x, y] = pts[i];
        dropShadow(cr, x + 2, y + 5, r, r * 0.6, 0.25);
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        double t = static_cast<double>(i) / (pts.size() - 1);
        double r = 6 + 12 * std::sqrt(t);
        auto [x, y] = pts[i];
        Rgb c = (i / 5) % 2 ? green : mix(green, belly, 0.7);
        shadedBall(cr, x, y, r, c, 0.6);
    }
    // Head, seen from the side-top, looking right with a tongue.
    const double hx = 462, hy = 206;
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
        cairo_arc(cr, hx + ex + 3, hy - 12, 4, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, hx + ex + 1.5, hy - 14, 1.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    softGlow(cr, hx + 12, hy + 4, 8, {1, 0.4, 0.5}, 0.6);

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
        cairo_stroke_preserve(cr);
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

void splash(const std::filesystem::path& out, Written& w) {
    // Overlapping scale rows; spacing divides 256 so the tile repeats seamlessly.
    Canvas cv(256, 256);
    cairo_t* cr = cv.cr();
    cairo_set_source_rgb(cr, 0.05, 0.09, 0.16);
    cairo_paint(cr);
    const double sw = 32, sh = 16;
    for (int row = -1; row <= 256 / sh + 1; ++row)
        for (int col = -1; col <= 256 / sw + 1; ++col) {
            double x = col * sw + (row % 2 ? sw / 2 : 0), y = row * sh;
            cairo_new_path(cr);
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

}  // namespace

void generateUi(const std::filesystem::path& out, Written& w) {
    joystick(out, w);
    panelAndBars(out, w);
    button(out, "ui_button.png", {0.25, 0.78, 0.3}, w);
    button(out, "ui_button_blue.png", {0.2, 0.55, 0.95}, w);
    button(out, "ui_button_red.png", {0.92, 0.26, 0.26}, w);
    button(out, "ui_button_gold.png", {1.0, 0.74, 0.15}, w);
    {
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
    logo(out, w);
    splash(out, w);
    particles(out, w);
}

}  // namespace artgen
