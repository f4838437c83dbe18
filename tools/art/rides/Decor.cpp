/*
 * Draws reusable scenery pieces with cairo and routes a plot number to the function that draws its
 * ride. The pieces paint straight into the caller's context, so their coordinates are in whatever
 * user space is current there. Most build their own path, while stripedFill works on the path the
 * caller has already set. Light chains come in two steps: ellipsePoints makes a flat x, y list of
 * the kind chaseBulbs reads. A file-wide flag silences those chains, so it has to be set before
 * drawing starts.
 */
#include <cmath>

#include "Rides.h"

using namespace artkit;

namespace rides {

void platform(cairo_t* cr, double cx, double cy, double rx, double ry, double depth,
              const Color& top, const Color& side, const Style& style) {
    // The side band: the lower half of the bottom ellipse joined up to the top ellipse's
    // widest points; the top ellipse then covers the band's upper edge.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + rx, cy);
    // The scale is in force just while the arc is added, so the outline keeps an even width. A
    // zero rx or ry would put the cairo context into an error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + depth);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_line_to(cr, cx - rx, cy);
    cairo_close_path(cr);
    shade(cr, side, style);
    pathEllipse(cr, cx, cy, rx, ry);
    shade(cr, top, style);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r, const Color& c) {
    glow(cr, x, y, r * 1.6, withAlpha(c, 0.45));
    pathStar(cr, x, y, r, r * 0.28, 4);
    fill(cr, lighter(c, 0.6));
    pathStar(cr, x, y, r * 0.5, r * 0.16, 4);
    fill(cr, palette::white);
}

// Hangs n half-ellipses from the line at y, alternating a and b from the left. The candy stand's
// span of 6 to 94 with n = 6 gives scallops about 14.7 wide.
void valance(cairo_t* cr, double x0, double x1, double y, int n, double depth, const Color& a,
             const Color& b, const Style& style) {
    n = n < 1 ? 1 : n;
    double w = (x1 - x0) / n;
    for (int i = 0; i < n; ++i) {
        double l = x0 + i * w;
        cairo_new_path(cr);
        cairo_move_to(cr, l, y);
        cairo_line_to(cr, l + w, y);
        cairo_save(cr);
        cairo_translate(cr, l + w / 2, y);
        cairo_scale(cr, w / 2, depth);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        shade(cr, i % 2 ? b : a, style);
    }
}

// Consumes the current path and leaves an empty one. The extents and the copy must be taken before
// cairo_clip, which clears the path.
void stripedFill(cairo_t* cr, double apexX, double apexY, int count, const Color& a, const Color& b,
                 const Style& style) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    count = count < 1 ? 1 : count;
    double w = (x1 - x0) / count;
    double far = (y1 - apexY) * 3 + 10;
    for (int i = 0; i < count; ++i) {
        // Each stripe is a wedge from the apex through its slice of the bottom edge, extended
        // far below so the clip cuts it to the shape.
        double l = x0 + i * w, r = l + w;
        // Scales the slice's offset from the apex down to the far line. For the stand's awning
        // (apex 50, 8; bottom 30) far is 76, so l = 6 gives 50 - 44 * 76 / 22 = -102. The floor of
        // 1 avoids dividing by zero when the apex lies on the bottom edge.
        double bl = apexX + (l - apexX) * far / std::max(1.0, y1 - apexY);
        double br = apexX + (r - apexX) * far / std::max(1.0, y1 - apexY);
        pathPolygon(cr, {apexX, apexY - 2, bl, apexY + far, br, apexY + far});
        fill(cr, i % 2 ? b : a);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, style.topLight * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, style.bottomDark * 0.9);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // The outline waits until the clip is gone, as the clip would cut off its outer half.
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    if (style.outline > 0) stroke(cr, style.outline, style.outlineColor);
    cairo_new_path(cr);
}

void cloud(cairo_t* cr, double cx, double cy, double w, double alpha) {
    double r = w / 4;
    cairo_new_path(cr);
    pathCircle(cr, cx - r * 1.2, cy + r * 0.2, r * 0.9);
    pathCircle(cr, cx, cy - r * 0.35, r * 1.2);
    pathCircle(cr, cx + r * 1.2, cy + r * 0.15, r * 0.95);
    pathRoundRect(cr, cx - r * 2, cy, r * 4, r * 1.0, r * 0.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Style s;
    s.outline = 2.5;
    s.outlineColor = withAlpha(hex(0x8fb6d8), alpha);
    // Outline the union: stroke everything with the outline colour, then fill on top.
    cairo_path_t* p = cairo_copy_path(cr);
    // Half of a stroke lies inside the path, so doubling the width leaves 2.5 showing outside once
    // the fill covers the rest.
    stroke(cr, s.outline * 2, s.outlineColor);
    cairo_append_path(cr, p);
    setSource(cr, withAlpha(hex(0xffffff), alpha));
    cairo_fill(cr);
    cairo_path_destroy(p);
    gloss(cr, cx - r * 0.2, cy - r * 0.6, r * 1.4, r * 0.5, 0.4 * alpha);
}

// (x, y) is the head's centre and r its radius; the body reaches down to y + 2r. Arms go first so
// the shirt overlaps their lower ends.
void rider(cairo_t* cr, double x, double y, double r, int hue, bool armsUp) {
    static const Color hair[] = {hex(0x5a3a22), hex(0xf2c14e), hex(0x2b2b3a), hex(0xc0522f),
                                 hex(0x7a4a2a)};
    static const Color shirt[] = {palette::blue, palette::red, palette::green, palette::purple,
                                  palette::orange};
    // C++ remainders keep the sign, so the second step brings negatives into 0 to 4: hue -1
    // becomes 4.
    int h = ((hue % 5) + 5) % 5;
    Style s;
    s.outline = std::max(1.2, r * 0.32);
    if (armsUp) {
        rod(cr, x - r * 0.8, y + r * 1.0, x - r * 1.5, y - r * 0.9, r * 0.45, palette::skin, s);
        rod(cr, x + r * 0.8, y + r * 1.0, x + r * 1.5, y - r * 0.9, r * 0.45, palette::skin, s);
    }
    pathRoundRect(cr, x - r * 1.05, y + r * 0.7, r * 2.1, r * 1.3, r * 0.6);
    shade(cr, shirt[h], s);
    circle(cr, x, y, r, palette::skin, s);
    // Hair: a cap over the top half of the head.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, M_PI * 1.02, M_PI * 1.98);
    cairo_close_path(cr);
    flat(cr, hair[h], s);
    pathCircle(cr, x - r * 0.35, y + r * 0.15, r * 0.12);
    fill(cr, palette::outline);
    pathCircle(cr, x + r * 0.35, y + r * 0.15, r * 0.12);
    fill(cr, palette::outline);
}

namespace {
bool g_lightsOut = false;
}  // namespace

// The setting holds for later chaseBulbs calls until it is changed again.
void setLightsOut(bool out) {
    g_lightsOut = out;
}

bool lightsOut() {
    return g_lightsOut;
}

// Lights every third bulb: step 0 lights 0, 3, 6 and step 1 lights 2, 5, 8, so the pattern repeats
// after three steps. A leftover odd value in xy is ignored.
void chaseBulbs(cairo_t* cr, const std::vector<double>& xy, double radius, int step) {
    if (g_lightsOut) return;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        int k = static_cast<int>(i / 2);
        bool lit = ((k + step) % 3) == 0;
        bulbs(cr, xy[i], xy[i + 1], xy[i], xy[i + 1], 1, radius, lit);
    }
}

std::vector<double> ellipsePoints(double cx, double cy, double rx, double ry, double a0, double a1,
                                  int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        // Both ends are included, so a full turn repeats its first point. A single point lands
        // midway, which also avoids dividing by zero.
        double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
        double a = a0 + (a1 - a0) * t;
        out.push_back(cx + std::cos(a) * rx);
        out.push_back(cy + std::sin(a) * ry);
    }
    return out;
}

// Plot numbers follow plotRect, where 0 to 2 are the bottom row; a number outside 0 to 8 draws
// nothing.
void drawAttraction(cairo_t* cr, int plot, int version, double t) {
    switch (plot) {
        case 0:
            drawCoaster(cr, version, t);
            break;
        case 1:
            drawCarousel(cr, version, t);
            break;
        case 2:
            drawFerrisWheel(cr, version, t);
            break;
        case 3:
            drawTeacups(cr, version, t);
            break;
        case 4:
            drawDropTower(cr, version, t);
            break;
        case 5:
            drawPirateShip(cr, version, t);
            break;
        case 6:
            drawHauntedHouse(cr, version, t);
            break;
        case 7:
            drawGoKarts(cr, version, t);
            break;
        case 8:
            drawCircus(cr, version, t);
            break;
        default:
            break;
    }
}

}  // namespace rides
