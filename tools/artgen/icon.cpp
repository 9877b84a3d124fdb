// The desktop icon: a coiled snake on a round arena floor, drawn as vectors at every size the
// desktop asks for, so small sizes are drawn sharp rather than scaled down.
#include "generators.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace artgen {
namespace {

// Drawn on a 256-unit square; `size` scales it.
void paintIcon(cairo_t* cr, int size) {
    cairo_scale(cr, size / 256.0, size / 256.0);

    // The tile: a rounded square of dark arena floor, lit in the middle.
    roundedRect(cr, 8, 8, 240, 240, 54);
    cairo_pattern_t* floor = cairo_pattern_create_radial(128, 116, 8, 128, 128, 170);
    addStop(floor, 0, {0.16, 0.42, 0.50});
    addStop(floor, 0.6, {0.08, 0.20, 0.30});
    addStop(floor, 1, {0.04, 0.08, 0.16});
    cairo_set_source(cr, floor);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(floor);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The arena's edge, so the tile reads as the game's round field.
    cairo_arc(cr, 128, 128, 104, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.6, 0.95, 1.0, 0.22);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);

    // A few pellets to eat.
    const struct { double x, y, r; Rgb c; } pellets[] = {
        {60, 70, 9, {1.0, 0.85, 0.25}}, {198, 200, 8, {1.0, 0.4, 0.6}}, {62, 190, 7, {0.4, 0.85, 1.0}}};
    for (const auto& p : pellets) {
        softGlow(cr, p.x, p.y, p.r * 2.2, p.c, 0.45);
        shadedBall(cr, p.x, p.y, p.r, p.c, 0.8);
    }

    // The snake: one and a half turns of a spiral, tail in the middle, head at the outer end.
    const Rgb green{0.3, 0.85, 0.35}, belly{0.95, 0.85, 0.3};
    std::vector<std::pair<double, double>> pts;
    const int count = 46;
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double a = kPi * 0.2 + t * kPi * 2.75;
        const double radius = 14 + 70 * t;
        pts.emplace_back(126 + std::cos(a) * radius, 130 + std::sin(a) * radius);
    }
    const auto thickness = [&](std::size_t i) { return 7 + 15 * std::sqrt(static_cast<double>(i) / count); };
    for (std::size_t i = 0; i < pts.size(); ++i) {
        dropShadow(cr, pts[i].first + 2, pts[i].second + 6, thickness(i), thickness(i) * 0.7, 0.3);
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        shadedBall(cr, pts[i].first, pts[i].second, thickness(i), (i / 4) % 2 ? green : mix(green, belly, 0.7), 0.6);
    }

    // The head, looking along the spiral, with its tongue out.
    const auto [hx, hy] = pts.back();
    const auto [px, py] = pts[pts.size() - 2];
    const double heading = std::atan2(hy - py, hx - px);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, heading);
    cairo_move_to(cr, 22, 0);
    cairo_line_to(cr, 40, 0);
    cairo_line_to(cr, 47, -6);
    cairo_move_to(cr, 40, 0);
    cairo_line_to(cr, 47, 6);
    cairo_set_source_rgb(cr, 0.9, 0.15, 0.25);
    cairo_set_line_width(cr, 4.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_scale(cr, 1.15, 1.0);
    cairo_rotate(cr, -heading);
    shadedBall(cr, 0, 0, 26, green, 0.8);
    cairo_restore(cr);
    for (const double side : {-1.0, 1.0}) {
        const double ex = hx + std::cos(heading) * 10 + std::cos(heading + kPi / 2) * side * 12;
        const double ey = hy + std::sin(heading) * 10 + std::sin(heading + kPi / 2) * side * 12;
        cairo_arc(cr, ex, ey, 8.5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.1, 0.15, 0.1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, ex + std::cos(heading) * 3, ey + std::sin(heading) * 3, 4.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, ex + std::cos(heading) * 1.5 - 1.5, ey + std::sin(heading) * 1.5 - 2, 1.8, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
}

}  // namespace

void generateIcons(const std::filesystem::path& theme, Written& written) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        Canvas canvas(size, size);
        paintIcon(canvas.cr(), size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + "/apps/snake-arena.png";
        std::filesystem::create_directories((theme / name).parent_path());
        canvas.save(theme / name);
        written.push_back(name);
    }
}

}  // namespace artgen
