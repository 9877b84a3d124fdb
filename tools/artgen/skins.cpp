// Snake skins: shaded head with eyes, a cycle of patterned body discs and a shop icon.
#include "generators.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace artgen {
namespace {

// Sprite edge in pixels. The painters below draw around the origin, so callers move it to the
// canvas centre at 64 first. A radius of 57.6 then leaves a margin of 6.4 pixels.
constexpr int kSize = 128;
constexpr double kR = 57.6;  // 90% of the image so neighbouring segments overlap into one body

// An index past the end yields the last colour, so a skin with two colours gets its accent as
// iris. The list must hold at least one colour, as size() - 1 wraps around on an empty one.
Rgb col(const SkinDef& s, size_t i) { return s.colors[i < s.colors.size() ? i : s.colors.size() - 1]; }
// Pattern extras fall back to the accent, so three colours are always enough.
Rgb extra(const SkinDef& s, size_t i) { return i < s.colors.size() ? s.colors[i] : col(s, 1); }

// cairo_arc joins itself to an existing current point with a line, so the path should be empty
// before this is called.
void discPath(cairo_t* cr, double r = kR) { cairo_arc(cr, 0, 0, r, 0, 2 * kPi); }

// Lit ball fill: light from slightly above centre, so rotation along the body stays plausible.
void litDisc(cairo_t* cr, Rgb c, double lightAmt = 0.35, double darkAmt = 0.45) {
    // The highlight circle sits up and to the left of the centre, at about (-8.6, -14.4), while
    // the outer circle matches the disc edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(-kR * 0.15, -kR * 0.25, kR * 0.05, 0, 0, kR);
    addStop(p, 0.0, lighten(c, lightAmt));
    addStop(p, 0.5, c);
    // Half of the darkening is reached at 0.88 and the rest in the last 12 percent, which gives a
    // quick fall-off at the edge.
    addStop(p, 0.88, darken(c, darkAmt * 0.5));
    addStop(p, 1.0, darken(c, darkAmt));
    cairo_set_source(cr, p);
    discPath(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Metallic look: banded linear gradient that reads as polished metal.
void metalDisc(cairo_t* cr, Rgb c) {
    // The gradient spans the bounding square's diagonal, which is longer than the disc. The disc
    // itself covers about 0.15 to 0.85 of it, so the two end colours show only as blends.
    cairo_pattern_t* p = cairo_pattern_create_linear(-kR, -kR, kR, kR);
    addStop(p, 0.00, lighten(c, 0.55));
    addStop(p, 0.25, c);
    addStop(p, 0.45, lighten(c, 0.7));
    addStop(p, 0.60, darken(c, 0.15));
    addStop(p, 0.80, darken(c, 0.35));
    addStop(p, 1.00, lighten(c, 0.2));
    cairo_set_source(cr, p);
    discPath(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Soft darker rim plus a thin crisp edge keep discs separate where they overlap.
void rim(cairo_t* cr, double strength = 0.55) {
    // The shading starts at 72 percent of the radius. Inside that circle the first stop, fully
    // transparent, is extended, so the middle of the disc keeps its colour.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, kR * 0.72, 0, 0, kR);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0, 0, 0, strength * 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(cr, p);
    discPath(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0, 0, 0, strength * 0.6);
    cairo_set_line_width(cr, 1.6);
    // The radius is reduced by half the line width, so the outer side of the edge lands exactly on
    // kR: 56.8 + 0.8 = 57.6.
    discPath(cr, kR - 0.8);
    cairo_stroke(cr);
}

void topGloss(cairo_t* cr, double alpha = 0.45) { glossHighlight(cr, -kR * 0.12, -kR * 0.45, kR * 0.5, kR * 0.26, alpha); }

// Cuts later drawing to the disc and consumes the path. Clips intersect and stay until they are
// reset or the saved state is restored, so callers have to end them.
void clipDisc(cairo_t* cr, double r = kR) {
    discPath(cr, r);
    cairo_clip(cr);
}

void ringBand(cairo_t* cr, double r0, double r1, Rgb c, double alpha = 1.0) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r1, 0, 2 * kPi);
    // Starts a separate contour, as otherwise a line would join the two circles. The inner arc
    // runs the opposite way, so the default winding rule cancels there and leaves a hole.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, r0, 2 * kPi, 0);
    setSource(cr, c, alpha);
    cairo_fill(cr);
}

// Band shading over a flat colour layer, so patterned discs still look round.
void roundShade(cairo_t* cr) {
    // Uses the same light position as litDisc. It must come after the flat pattern colours,
    // because it works by laying transparent white and black over them.
    cairo_pattern_t* p = cairo_pattern_create_radial(-kR * 0.15, -kR * 0.25, kR * 0.05, 0, 0, kR);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0, 0, 0, 0.1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, p);
    discPath(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void starsSpeckle(cairo_t* cr, uint32_t seed, int count, double maxR) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The square root spreads stars evenly by area: a draw of 0.25 gives half the maximum
        // distance, and half the radius encloses a quarter of the area. Reordering these random
        // draws would change the layout.
        double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.uniform()) * kR * 0.9;
        double x = std::cos(a) * d, y = std::sin(a) * d, r = rng.range(0.6, maxR);
        softGlow(cr, x, y, r * 3, {1, 1, 1}, 0.35);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        // Larger specks become four-pointed stars. With maxR = 2.6 the limit is 1.95.
        if (r > maxR * 0.75) {
            starPath(cr, x, y, 4, r * 2.4, r * 0.5);
        } else {
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
        }
        cairo_fill(cr);
    }
}

void facetedGem(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // Octagonal brilliant: table in the middle, triangular facets alternating light and dark.
    const int n = 8;
    // Turning by half a facet, 22.5 degrees, puts a flat side rather than a corner at the top.
    double rot = -kPi / 2 + kPi / n;
    for (int i = 0; i < n; ++i) {
        double a0 = rot + i * 2 * kPi / n, a1 = rot + (i + 1) * 2 * kPi / n;
        // Each facet is a four-cornered piece between radius r and r / 2. Its inner corners meet
        // the table octagon, which uses the same rotation.
        cairo_move_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_line_to(cr, cx + r * 0.5 * std::cos(a1), cy + r * 0.5 * std::sin(a1));
        cairo_line_to(cr, cx + r * 0.5 * std::cos(a0), cy + r * 0.5 * std::sin(a0));
        cairo_close_path(cr);
        // The cosine peaks at a0 = -135 degrees, the upper left with y pointing down. There shade
        // is 1 and the colour is lightened by 0.45; on the opposite side shade is 0 and it is
        // darkened by 0.4.
        double shade = 0.5 + 0.5 * std::cos(a0 + kPi * 0.75);
        setSource(cr, shade > 0.5 ? lighten(c, (shade - 0.5) * 0.9) : darken(c, (0.5 - shade) * 0.8));
        cairo_fill(cr);
    }
    regularPolygon(cr, cx, cy, n, r * 0.5, rot);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5);
    addStop(p, 0, lighten(c, 0.6));
    addStop(p, 1, c);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The outline comes after the facets and the table so that its inner half is not painted over.
    // Its width scales with r.
    regularPolygon(cr, cx, cy, n, r, rot);
    setSource(cr, darken(c, 0.55), 0.9);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    glossHighlight(cr, cx - r * 0.2, cy - r * 0.25, r * 0.25, r * 0.14, 0.9);
}

void flameTongues(cairo_t* cr, double phase, Rgb c, double r0, double r1, int count) {
    for (int i = 0; i < count; ++i) {
        // Tongues are spaced evenly around the circle. The half-width w is 90 percent of half a
        // step, which leaves a small gap between neighbours at the base.
        double a = phase + i * 2 * kPi / count;
        double w = kPi / count * 0.9;
        cairo_move_to(cr, r0 * std::cos(a - w), r0 * std::sin(a - w));
        // The tip lies at 1.05 * r1 and is turned by 0.3 * w past the centre line, so the flames
        // lean to one side and reach slightly beyond r1.
        cairo_curve_to(cr, r1 * 0.8 * std::cos(a - w * 0.5), r1 * 0.8 * std::sin(a - w * 0.5),
                       r1 * std::cos(a - w * 0.2), r1 * std::sin(a - w * 0.2), r1 * 1.05 * std::cos(a + w * 0.3),
                       r1 * 1.05 * std::sin(a + w * 0.3));
        cairo_curve_to(cr, r1 * 0.7 * std::cos(a + w * 0.4), r1 * 0.7 * std::sin(a + w * 0.4),
                       r0 * std::cos(a + w), r0 * std::sin(a + w), r0 * std::cos(a + w), r0 * std::sin(a + w));
        cairo_close_path(cr);
    }
    setSource(cr, c);
    cairo_fill(cr);
}

// Paints body segment k (of the skin's cycle) into a unit frame centred at 0 with radius kR.
void paintBody(cairo_t* cr, const SkinDef& s, int k, bool forHead) {
    const Rgb base = col(s, 0), accent = col(s, 1);
    const std::string& p = s.pattern;
    const int n = s.bodySprites;
    // The saved state is restored after the chain of branches, so clips, transforms and line
    // settings do not leak to the caller. A pattern name that matches no branch leaves the frame
    // unpainted. For heads, many branches drop or simplify detail that would compete with the
    // face.
    cairo_save(cr);
    if (p == "solid") {
        litDisc(cr, k % 2 ? darken(base, 0.1) : base);
        rim(cr);
        topGloss(cr);
    } else if (p == "stripes") {
        // Odd segments take the accent. A head keeps the base colour whatever k is.
        litDisc(cr, (k % 2) && !forHead ? accent : base);
        rim(cr);
        topGloss(cr);
    } else if (p == "rings") {
        litDisc(cr, base);
        if (!forHead) {
            clipDisc(cr);
            // Even segments get a ring and odd ones a centre dot. The comma expression keeps three
            // calls in the single else statement, so roundShade still runs for both.
            if (k % 2 == 0) ringBand(cr, kR * 0.52, kR * 0.78, accent);
            else cairo_arc(cr, 0, 0, kR * 0.3, 0, 2 * kPi), setSource(cr, accent), cairo_fill(cr);
            roundShade(cr);
        }
        // Also runs for heads, where no clip was set and it changes nothing. It drops the entire
        // clip rather than just the latest one, so a clip set by a caller would not limit what
        // follows.
        cairo_reset_clip(cr);
        rim(cr);
        topGloss(cr);
    } else if (p == "dots" || p == "spots") {
        litDisc(cr, base);
        clipDisc(cr);
        // The seed combines skin and segment, so the layout depends on both: id 2 with k = 1 gives
        // 62 + 7 + 3 = 72.
        Rng rng(static_cast<uint32_t>(s.id * 31 + k * 7 + 3));
        int count = p == "dots" ? 5 : 4;
        for (int i = 0; i < count; ++i) {
            double a = (k * 0.9) + i * 2 * kPi / count + rng.range(-0.2, 0.2);
            // In "dots" the first dot sits at the centre and the other four surround it. In
            // "spots" all four lie between 0.45 and 0.62 of the radius.
            double d = (i == 0 && p == "dots") ? 0 : kR * rng.range(0.45, 0.62);
            double x = std::cos(a) * d, y = std::sin(a) * d;
            // Up is the front of the head. For "spots" the skip happens before the size is drawn
            // from rng, so the spots after a skipped one differ from those on body segment 0.
            if (forHead && y < -kR * 0.1) continue;  // keep the eye area clean
            double r = p == "dots" ? kR * (i == 0 ? 0.2 : 0.15) : kR * rng.range(0.16, 0.24);
            if (p == "spots") {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // Rotating by the spot's own angle points its long axis away from the centre; the
                // scale then flattens it across that axis. The outer oval reaches at most 0.62 +
                // 0.24 * 1.25 = 0.92 of the radius.
                cairo_rotate(cr, a);
                cairo_scale(cr, 1.0, 0.75);
                cairo_arc(cr, 0, 0, r * 1.25, 0, 2 * kPi);
                setSource(cr, extra(s, 3));
                cairo_fill(cr);
                cairo_arc(cr, 0, 0, r * 0.8, 0, 2 * kPi);
                setSource(cr, accent);
                cairo_fill(cr);
                cairo_restore(cr);
            } else {
                cairo_arc(cr, x, y, r, 0, 2 * kPi);
                setSource(cr, accent);
                cairo_fill(cr);
                glossHighlight(cr, x - r * 0.3, y - r * 0.35, r * 0.45, r * 0.3, 0.6);
            }
        }
        // Shading comes after the marks so that they follow the curve of the ball as well.
        roundShade(cr);
        cairo_reset_clip(cr);
        rim(cr);
        topGloss(cr, 0.35);
    } else if (p == "checker") {
        litDisc(cr, base);
        clipDisc(cr);
        const int sectors = 8;
        for (int i = 0; i < sectors; ++i) {
            // Even segments colour sectors 0, 2, 4 and 6, and odd ones 1, 3, 5 and 7, so the outer
            // ring alternates along the body.
            if ((i + k) % 2) continue;
            double a0 = i * 2 * kPi / sectors, a1 = (i + 1) * 2 * kPi / sectors;
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, kR, a0, a1);
            cairo_arc_negative(cr, 0, 0, kR * 0.5, a1, a0);
            cairo_close_path(cr);
            setSource(cr, accent);
            cairo_fill(cr);
        }
        cairo_arc(cr, 0, 0, kR * 0.5, 0, 2 * kPi);
        setSource(cr, k % 2 ? accent : base);
        if (!forHead) cairo_fill(cr);
        // A head skips the fill above, which leaves the inner circle as the current path. Without
        // this call roundShade would add its own disc to that path.
        cairo_new_path(cr);
        roundShade(cr);
        cairo_reset_clip(cr);
        rim(cr);
        topGloss(cr, 0.35);
    } else if (p == "scales") {
        litDisc(cr, k % 2 ? mix(base, accent, 0.35) : base);
        clipDisc(cr);
        const double sw = kR * 0.42;
        for (int row = -4; row <= 4; ++row) {
            for (int c = -4; c <= 4; ++c) {
                // Odd rows shift by half a scale, like roof tiles. For negative odd rows the
                // remainder is -1, which still counts as true, so the shift holds above the centre
                // too. The grid reaches past the disc and relies on the clip.
                double x = c * sw + (row % 2 ? sw * 0.5 : 0), y = row * sw * 0.62;
                cairo_new_path(cr);
                cairo_arc(cr, x, y, sw * 0.55, 0, kPi);
                setSource(cr, darken(base, 0.35), 0.55);
                cairo_set_line_width(cr, 2.2);
                cairo_stroke(cr);
                // The pale arc sits 1.5 units higher and stops short of the ends, giving the dark
                // scale edge a lit inner lip.
                cairo_arc(cr, x, y - 1.5, sw * 0.55, 0.2, kPi - 0.2);
                setSource(cr, lighten(accent, 0.3), 0.45);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
        }
        roundShade(cr);
        cairo_reset_clip(cr);
        rim(cr);
        topGloss(cr, 0.35);
    } else if (p == "gradient") {
        // Triangle wave over the cycle so the colour flows base -> accent -> base.
        double t = n > 1 ? 1.0 - std::fabs(1.0 - 2.0 * k / n) : 0.0;
        // With n = 4, t is 0, 0.5, 1 and 0.5 for k = 0 to 3. The next segment is k = 0 again, so
        // the cycle repeats without a jump. A single sprite stays at the base colour.
        litDisc(cr, forHead ? base : mix(base, accent, t));
        rim(cr);
        topGloss(cr);
    } else if (p == "rainbow") {
        // Hue walks through the cycle; base colour sets saturation/value.
        double h = forHead ? 0.0 : static_cast<double>(k) / n;
        // Dividing by n rather than n - 1 keeps the last hue different from the first, so the
        // repeat adds no double colour. Saturation and value are fixed here for the bodies, and
        // the base colour paints the head.
        Rgb c = hsv(h + 0.02, 0.75, 0.98);
        litDisc(cr, forHead ? base : c);
        rim(cr, 0.45);
        topGloss(cr, 0.55);
    } else if (p == "metal") {
        metalDisc(cr, (k % 2 && !forHead) ? accent : base);
        ringBand(cr, kR * 0.8, kR * 0.9, extra(s, 3), 0.9);
        rim(cr, 0.5);
        topGloss(cr, 0.6);
    } else if (p == "gem") {
        litDisc(cr, base, 0.3, 0.55);
        if (!forHead && k % 2 == 0) {
            cairo_save(cr);
            // metalDisc paints a full-size disc and the clip cuts out its middle as a round
            // setting. The clip ends before the stone is drawn. At radius 0.42 against 0.5 the
            // stone leaves a metal rim.
            clipDisc(cr, kR * 0.5);
            metalDisc(cr, extra(s, 3));
            cairo_restore(cr);
            facetedGem(cr, 0, 0, kR * 0.42, accent);
        } else if (!forHead) {
            ringBand(cr, kR * 0.25, kR * 0.38, extra(s, 3));
        }
        rim(cr);
        topGloss(cr, 0.5);
    } else if (p == "goldstripes") {
        // Cycle: base, gold band, base, second colour band.
        int slot = k % 4;
        // The cycle is four long, so k = 5 is slot 1 again. A bodySprites value that is a multiple
        // of four makes the repeat seamless.
        if (forHead || slot == 0 || slot == 2) litDisc(cr, base);
        else if (slot == 1) metalDisc(cr, accent);
        else litDisc(cr, extra(s, 3));
        // Slot 1 is already accent metal all over, so the thin accent ring goes on the other three
        // slots.
        if (!forHead && slot != 1) ringBand(cr, kR * 0.7, kR * 0.82, accent, 0.9);
        rim(cr);
        topGloss(cr, 0.5);
    } else if (p == "galaxy") {
        litDisc(cr, base, 0.15, 0.6);
        clipDisc(cr);
        Rng rng(static_cast<uint32_t>(s.id * 97 + k * 13));
        for (int i = 0; i < 4; ++i) {
            double x = rng.range(-kR * 0.6, kR * 0.6), y = rng.range(-kR * 0.6, kR * 0.6);
            // A cloud centre can lie 0.6 of the radius out on both axes, and its glow spreads up
            // to 0.8 more, so the clip is needed to keep it on the disc.
            softGlow(cr, x, y, kR * rng.range(0.45, 0.8), i % 2 ? accent : extra(s, 3), 0.55);
        }
        // A seed of its own separates the stars from the clouds, so changing the number of clouds
        // does not move the stars. Heads get fewer.
        starsSpeckle(cr, static_cast<uint32_t>(s.id * 11 + k + 1), forHead ? 7 : 11, 2.6);
        cairo_reset_clip(cr);
        rim(cr, 0.6);
        topGloss(cr, 0.4);
    } else if (p == "fire") {
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, kR);
        addStop(g, 0.0, lighten(extra(s, 3), 0.5));
        addStop(g, 0.35, extra(s, 3));
        addStop(g, 0.7, accent);
        addStop(g, 1.0, darken(base, 0.3));
        cairo_set_source(cr, g);
        discPath(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        clipDisc(cr);
        // Each segment turns the flames by another 0.7 radians, about 40 degrees, so neighbours do
        // not show the same outline.
        double ph = k * 0.7 + 0.3;
        flameTongues(cr, ph, mix(accent, extra(s, 3), 0.4), kR * 0.25, kR * 0.85, 7);
        // Five short tongues lie over seven long ones. The differing counts and the 0.4 offset
        // prevent the two layers from lining up.
        flameTongues(cr, ph + 0.4, lighten(extra(s, 3), 0.5), kR * 0.1, kR * 0.5, 5);
        cairo_reset_clip(cr);
        rim(cr, 0.45);
        topGloss(cr, 0.3);
    } else if (p == "neon") {
        Rgb glow = (k % 2 && !forHead) ? extra(s, 3) : accent;
        litDisc(cr, base, 0.15, 0.5);
        clipDisc(cr);
        // The wide faint stroke goes first and the narrower one on top. Where they overlap,
        // coverage is 1 - 0.7 * 0.4 = 0.72, so the halo brightens toward the thin tube line drawn
        // last.
        for (double w : {14.0, 8.0}) {
            cairo_arc(cr, 0, 0, kR * 0.68, 0, 2 * kPi);
            setSource(cr, glow, w > 10 ? 0.3 : 0.6);
            cairo_set_line_width(cr, w);
            cairo_stroke(cr);
        }
        cairo_arc(cr, 0, 0, kR * 0.68, 0, 2 * kPi);
        setSource(cr, lighten(glow, 0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        if (!forHead) {
            cairo_arc(cr, 0, 0, kR * 0.22, 0, 2 * kPi);
            setSource(cr, glow, 0.85);
            cairo_fill(cr);
        }
        cairo_reset_clip(cr);
        rim(cr, 0.5);
        topGloss(cr, 0.3);
    } else if (p == "crystal") {
        litDisc(cr, (k % 2 && !forHead) ? accent : base, 0.5, 0.4);
        clipDisc(cr);
        const int facets = 7;
        double rot = k * 0.45;
        for (int i = 0; i < facets; ++i) {
            double a0 = rot + i * 2 * kPi / facets, a1 = rot + (i + 1) * 2 * kPi / facets;
            // The inner corner is turned one radian from a0, slightly past a1, which skews the
            // facets instead of making them plain pie slices.
            cairo_move_to(cr, kR * 0.15 * std::cos(a0 + 1), kR * 0.15 * std::sin(a0 + 1));
            // The outer corners lie beyond the disc because the straight side between them cuts
            // inward. At 1.1 its middle is 1.1 * cos(pi / 7), about 0.99 of the radius; with
            // corners on the edge it would be 0.90 and leave the rim bare.
            cairo_line_to(cr, kR * 1.1 * std::cos(a0), kR * 1.1 * std::sin(a0));
            cairo_line_to(cr, kR * 1.1 * std::cos(a1), kR * 1.1 * std::sin(a1));
            cairo_close_path(cr);
            // Shade stays within 0 to 1, so the white overlay varies from 0.08 to 0.38 in opacity.
            // The factor 3 makes it change quickly from one facet to the next.
            double shade = 0.5 + 0.5 * std::sin(a0 * 3.0 + 0.5);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.08 + 0.3 * shade);
            cairo_fill_preserve(cr);
            setSource(cr, lighten(extra(s, 3), 0.5), 0.5);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        cairo_reset_clip(cr);
        rim(cr, 0.4);
        topGloss(cr, 0.65);
    }
    cairo_restore(cr);
}

// Paints from back to front: shadow, white, iris, pupil, two glints. Sizes are fractions of r,
// apart from the outline, which is 2 units wide at any size.
void eye(cairo_t* cr, double x, double y, double r, Rgb iris) {
    dropShadow(cr, x, y + r * 0.25, r * 1.25, r * 1.25, 0.35);
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
    addStop(g, 0, {1, 1, 1});
    addStop(g, 0.75, {0.95, 0.96, 0.98});
    addStop(g, 1, {0.74, 0.78, 0.84});
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 0.08, 0.08, 0.12, 0.85);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // Looking forward: iris sits toward the top of the eye.
    double ix = x, iy = y - r * 0.22;
    // With the centre raised by 0.22 * r and a radius of 0.6 * r, the iris reaches 0.82 * r upward
    // and stays within the white.
    cairo_pattern_t* ig = cairo_pattern_create_radial(ix, iy + r * 0.2, 0, ix, iy, r * 0.6);
    addStop(ig, 0, lighten(iris, 0.4));
    addStop(ig, 1, darken(iris, 0.3));
    cairo_set_source(cr, ig);
    cairo_arc(cr, ix, iy, r * 0.6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(ig);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
    cairo_arc(cr, ix, iy, r * 0.36, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    // The main glint is off-centre enough to cross from the pupil onto the iris. A weaker one
    // opposite suggests reflected light.
    cairo_arc(cr, ix - r * 0.2, iy - r * 0.2, r * 0.16, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_arc(cr, ix + r * 0.18, iy + r * 0.16, r * 0.07, 0, 2 * kPi);
    cairo_fill(cr);
}

// The head points up, toward negative y, and paintSprite depends on that. Face parts go on top of
// the finished disc for segment 0, so this order must stay as it is.
void paintHead(cairo_t* cr, const SkinDef& s) {
    paintBody(cr, s, 0, true);
    const Rgb base = col(s, 0);
    // Muzzle: lighter patch toward the front so the head reads even without eyes.
    cairo_save(cr);
    clipDisc(cr);
    // Two states are nested: the outer one holds the disc clip and the inner one the squash. The
    // gradient is made in the squashed frame, so its fade is oval like the patch.
    cairo_save(cr);
    cairo_translate(cr, 0, -kR * 0.62);
    cairo_scale(cr, 1.0, 0.6);
    cairo_pattern_t* m = cairo_pattern_create_radial(0, 0, 0, 0, 0, kR * 0.55);
    addStop(m, 0, lighten(base, 0.35), 0.45);
    addStop(m, 1, lighten(base, 0.35), 0.0);
    cairo_set_source(cr, m);
    cairo_arc(cr, 0, 0, kR * 0.55, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(m);
    cairo_restore(cr);
    cairo_restore(cr);
    // Cheeks.
    for (double sx : {-1.0, 1.0}) softGlow(cr, sx * kR * 0.6, kR * 0.05, kR * 0.24, {1.0, 0.45, 0.55}, 0.4);
    // Nostrils at the very front.
    for (double sx : {-1.0, 1.0}) {
        // Restoring inside the loop matters, since the second nostril would otherwise be placed
        // relative to the first and squashed twice.
        cairo_save(cr);
        cairo_translate(cr, sx * kR * 0.13, -kR * 0.8);
        cairo_scale(cr, 1.0, 0.7);
        cairo_arc(cr, 0, 0, kR * 0.055, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Eyes are centred 0.4 of the radius to either side with a radius of 0.3, which leaves a gap
    // of 0.2 between them. A skin with no third colour falls back through col.
    for (double sx : {-1.0, 1.0}) eye(cr, sx * kR * 0.4, -kR * 0.32, kR * 0.3, col(s, 2));
    // Premium heads wear a small emblem behind the eyes.
    if (s.premium) {
        // Gem and metal skins reuse the extra colour that trims their bodies, so the emblem
        // matches. Other premium skins get a fixed gold.
        Rgb gold = (s.pattern == "gem" || s.pattern == "metal") ? extra(s, 3) : Rgb{1.0, 0.8, 0.25};
        double y = kR * 0.38;
        starPath(cr, 0, y, 5, kR * 0.2, kR * 0.09);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y - kR * 0.2, 0, y + kR * 0.2);
        addStop(g, 0, lighten(gold, 0.6));
        addStop(g, 1, darken(gold, 0.2));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setSource(cr, darken(gold, 0.55), 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Shares the pixels rather than copying them, so anything drawn on the canvas later would show up
// here too. The added reference keeps the surface alive once the canvas is gone, and the deleter
// gives that reference back.
SurfacePtr snapshot(const Canvas& c) {
    cairo_surface_reference(c.surface());
    return SurfacePtr(c.surface(), &cairo_surface_destroy);
}

}  // namespace

// Draws a sprite centred at (x, y), scaled to size units across. Width alone is measured, so the
// sprite is taken to be square.
void paintSprite(cairo_t* cr, cairo_surface_t* sprite, double x, double y, double heading, double size) {
    int w = cairo_image_surface_get_width(sprite);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Sprites face up, while heading 0 means right. The added quarter turn maps one to the other,
    // so a heading from atan2 can be passed unchanged.
    cairo_rotate(cr, heading + kPi / 2);
    cairo_scale(cr, size / w, size / w);
    cairo_set_source_surface(cr, sprite, -w / 2.0, -w / 2.0);
    // The filter belongs to the source pattern, and setting a new source creates a new pattern, so
    // this has to follow the line above.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// For each skin the bodies are painted first, then the head, because the icon is assembled from
// those finished surfaces. The two glow images do not depend on a skin and are written once after
// the loop. bodySprites must be at least 1, as it is a divisor when the icon picks its segments.
void generateSkins(const std::vector<SkinDef>& skins, const std::filesystem::path& out, Written& written) {
    for (const SkinDef& s : skins) {
        char prefix[32];
        // Pads the id to two digits, so id 3 gives skin_03_. Even the longest int needs 18 bytes
        // with the terminator, so 32 is enough.
        std::snprintf(prefix, sizeof prefix, "skin_%02d_", s.id);
        std::vector<SurfacePtr> bodies;
        for (int k = 0; k < s.bodySprites; ++k) {
            Canvas c(kSize, kSize);
            cairo_translate(c.cr(), kSize / 2.0, kSize / 2.0);
            paintBody(c.cr(), s, k, false);
            std::string name = std::string(prefix) + "body_" + std::to_string(k) + ".png";
            c.save(out / name);
            written.push_back(name);
            // Holds the painted surface past the end of this iteration, when the canvas goes out
            // of scope.
            bodies.push_back(snapshot(c));
        }
        Canvas head(kSize, kSize);
        cairo_translate(head.cr(), kSize / 2.0, kSize / 2.0);
        paintHead(head.cr(), s);
        head.save(out / (std::string(prefix) + "head.png"));
        written.push_back(std::string(prefix) + "head.png");

        // Shop preview: a short curled snake, tail first so the head sits on top. Drawn at twice
        // the sprite size, as the shop also shows it large for the selected skin.
        Canvas icon(2 * kSize, 2 * kSize);
        cairo_t* cr = icon.cr();
        // The layout below can therefore use 128-unit coordinates on a 256-pixel canvas.
        cairo_scale(cr, 2, 2);
        const int segs = 9;
        struct P { double x, y; };
        std::vector<P> pts;
        for (int i = 0; i <= segs; ++i) {
            double t = static_cast<double>(i) / segs;
            // The angle runs from 0.95 pi at the tail to -0.4 pi at the head, passing the bottom
            // and then the right side, since y points down.
            double a = kPi * 0.95 - t * kPi * 1.35;
            double rad = 26 + 14 * t;
            // The curl widens from radius 26 to 40 and is flattened to 85 percent in height. The
            // tail starts near (32, 81) and the head ends near (80, 38).
            pts.push_back({64 + std::cos(a) * rad - 6 + t * 10, 70 + std::sin(a) * rad * 0.85 + 8 - t * 8});
        }
        // All shadows are laid down in their own pass, so none of them darkens a neighbouring
        // segment.
        for (int i = 0; i <= segs; ++i) {
            double size = 30 + 14.0 * i / segs;
            const P& p = pts[static_cast<size_t>(i)];
            dropShadow(cr, p.x + 2, p.y + 4, size * 0.5, size * 0.45, 0.25);
        }
        // Stops before the last point, which belongs to the head. This also keeps i + 1 valid for
        // q, which gives the segment its heading.
        for (int i = 0; i < segs; ++i) {
            const P& p = pts[static_cast<size_t>(i)];
            const P& q = pts[static_cast<size_t>(i + 1)];
            double size = 30 + 14.0 * i / segs;
            // Body index counts back from the head so the cycle matches the game's order.
            int k = (segs - 1 - i) % s.bodySprites;
            // With four body sprites the segment behind the head, i = 8, uses k = 0, the next one
            // k = 1, and the tail, i = 0, uses 8 % 4 = 0. Later segments overlap earlier ones.
            paintSprite(cr, bodies[static_cast<size_t>(k)].get(), p.x, p.y, std::atan2(q.y - p.y, q.x - p.x), size);
        }
        const P& h = pts.back();
        const P& hp = pts[pts.size() - 2];
        SurfacePtr headSurf = snapshot(head);
        // No point follows the head, so it takes the direction from the one before. At 48 units it
        // is a little larger than the thickest body segment.
        paintSprite(cr, headSurf.get(), h.x, h.y, std::atan2(h.y - hp.y, h.x - hp.x), 48);
        icon.save(out / (std::string(prefix) + "icon.png"));
        written.push_back(std::string(prefix) + "icon.png");
    }

    // White soft glow the game tints per skin.
    Canvas glow(kSize, kSize);
    softGlow(glow.cr(), 64, 64, 64, {1, 1, 1}, 1.0);
    glow.save(out / "glow.png");
    written.push_back("glow.png");

    Canvas ring(kSize, kSize);
    {
        cairo_t* cr = ring.cr();
        cairo_pattern_t* p = cairo_pattern_create_radial(64, 64, 0, 64, 64, 64);
        for (int i = 0; i <= 16; ++i) {
            double t = i / 16.0, d = (t - 0.72) / 0.16;
            // Opacity follows a bell curve peaking at 0.72 of the radius, about 46 pixels out, and
            // is practically zero at the centre. At the edge it would still be about 0.05, and
            // cairo_paint would extend that into the corners of the square, so the last stop is
            // forced to 0.
            addStop(p, t, {1, 1, 1}, i == 16 ? 0.0 : std::exp(-d * d));
        }
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    ring.save(out / "glow_ring.png");
    written.push_back("glow_ring.png");
}

}  // namespace artgen
