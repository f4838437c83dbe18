/*
 * Paints a 1000 x 600 PNG from sampled seconds and base-10 logarithms. plot() first derives the
 * time unit and the axis limits from the data, then maps values to pixels and paints back to
 * front: grid, dashed marks, curve, frame, labels, legend. Colour, line width, dash and font size
 * are state of the one cairo context, so a step that changes them affects whatever is drawn after
 * it.
 */
#include "Plotter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
// The margins leave a plot area of 880 x 480. Tick labels and axis names go into the left and
// bottom ones, the title into the top one.
constexpr double kLeft = 90, kRight = 30, kTop = 50, kBottom = 70;

// A tick step of 1, 2 or 5 times a power of ten giving at most about `count` ticks.
double niceStep(double span, int count) {
    // The logarithm below needs a positive span.
    if (span <= 0) return 1;
    const double raw = span / count;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // A span of 24 with a count of 10 gives raw 2.4 and p 1: 1 and 2 are too small, so the step is
    // 5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    // Reached only when rounding in log10 and pow leaves 10 * p just below raw.
    return 10 * p;
}

std::string format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The alignments are shares of the text's size: 0 starts the text at the point, 0.5 centres it, 1
// ends it there. Subtracting the bearings places the visible ink rather than cairo's baseline
// origin. The extents follow the current font size, so set that first.
void text(cairo_t* cr, const std::string& s, double x, double y, double alignX, double alignY) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - e.width * alignX - e.x_bearing, y - e.height * alignY - e.y_bearing);
    cairo_show_text(cr, s.c_str());
}

}  // namespace

bool Plotter::plot(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& marks, const std::string& path,
                   std::string& error) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // Time in hours, or in days for runs beyond three days.
    const double lastSecond = x.empty() ? 1 : std::max(x.back(), 1.0);
    const bool days = lastSecond > 72 * 3600.0;
    const double unit = days ? 86400.0 : 3600.0;
    const double xMax = lastSecond / unit;
    // The axis reaches at least 1e3, even without data. A highest value of 7.5 gives ceil(7.8) =
    // 8, and one of 20 gives ceil(20.3 / 3) * 3 = 21.
    double yMax = 3;
    for (double v : y) yMax = std::max(yMax, v);
    // A little room above the highest value, up to the next power of ten on small ranges, of a
    // thousand on large ones.
    yMax =
        yMax + 0.3 <= 12 ? std::max(3.0, std::ceil(yMax + 0.3)) : std::ceil((yMax + 0.3) / 3) * 3;

    const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
    auto px = [&](double seconds) { return kLeft + seconds / unit / xMax * w; };
    // Image rows count downwards, so the value is subtracted from the bottom edge: 0 lies at 530,
    // yMax at 50.
    auto py = [&](double lg) { return kTop + h - lg / yMax * h; };

    // Grid and ticks.
    cairo_set_font_size(cr, 14);
    cairo_set_line_width(cr, 1);
    // Every power of ten on small ranges, else every third (a unit letter of the game each).
    const double yStep = yMax <= 12 ? 1.0 : std::ceil(yMax / 12 / 3) * 3;
    // The small tolerance keeps the last tick when the added steps overshoot the end by a rounding
    // error. Beyond 36 the step widens further: yMax 39 gives ceil(1.08) * 3 = 6.
    for (double v = 0; v <= yMax + 1e-9; v += yStep) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        // The half pixel centres the one-pixel line on a pixel row, otherwise it would blur over
        // two.
        cairo_move_to(cr, kLeft, std::round(py(v)) + 0.5);
        cairo_line_to(cr, kLeft + w, std::round(py(v)) + 0.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, "1e" + format(v), kLeft - 8, py(v), 1.0, 0.5);
    }
    const double xStep = niceStep(xMax, 10);
    for (double v = 0; v <= xMax + 1e-9; v += xStep) {
        // v is already in hours or days, so px(), which expects seconds, does not fit here.
        const double at = std::round(kLeft + v / xMax * w) + 0.5;
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, at, kTop);
        cairo_line_to(cr, at, kTop + h);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, format(v), at, kTop + h + 8, 0.5, 0.0);
    }

    // Smile changes.
    const double dash[] = {6, 4};
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
    cairo_set_line_width(cr, 1.5);
    cairo_set_dash(cr, dash, 2, 0);
    for (double m : marks) {
        cairo_move_to(cr, px(m), kTop);
        cairo_line_to(cr, px(m), kTop + h);
        cairo_stroke(cr);
    }
    // Without this the curve and the frame would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);

    // The curve, clipped to the plot area.
    cairo_save(cr);
    cairo_rectangle(cr, kLeft, kTop, w, h);
    // The clip lasts until cairo_restore(), otherwise the labels in the margins would be cut away.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_set_line_width(cr, 2);
    // Steps: a value holds until the next row (time away and smile changes jump).
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, px(x[i]), py(y[i]));
        } else {
            // Across at the old value, then straight to the new one.
            cairo_line_to(cr, px(x[i]), py(y[i - 1]));
            cairo_line_to(cr, px(x[i]), py(y[i]));
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);

    // Frame, labels, title.
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, kLeft + 0.5, kTop + 0.5, w, h);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 16);
    text(cr, days ? "game time (days)" : "game time (hours)", kLeft + w / 2, kHeight - 22, 0.5,
         0.5);
    cairo_save(cr);
    // The origin moves before the turn, because afterwards the shift would run along the turned
    // axes. The quarter turn makes the label read upwards.
    cairo_translate(cr, 24, kTop + h / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, yLabel, 0, 0, 0.5, 0.5);
    cairo_restore(cr);
    cairo_set_font_size(cr, 18);
    text(cr, title, kWidth / 2.0, kTop / 2, 0.5, 0.5);

    // Legend, bottom right inside the plot, where a growing curve is not.
    const double lx = kLeft + w - 214, ly = kTop + h - 70;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_rectangle(cr, lx, ly, 200, 56);
    // Keeps the rectangle as the current path, so the stroke below outlines it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 14);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_move_to(cr, lx + 10, ly + 18);
    cairo_line_to(cr, lx + 40, ly + 18);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, curveLabel, lx + 50, ly + 18, 0.0, 0.5);
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
    cairo_set_line_width(cr, 1.5);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, lx + 10, ly + 40);
    cairo_line_to(cr, lx + 40, ly + 40);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, "smile change", lx + 50, ly + 40, 0.0, 0.5);

    cairo_destroy(cr);
    // The status is kept while the surface is released, so the failure path frees it too.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

void Plotter::releaseFonts() {
    // cairo's cached fonts can hold fontconfig data, so they go before FcFini() tears that down.
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace sim
