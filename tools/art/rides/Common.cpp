// The shared small pictures: coins, the smoke puff, the little star and the cycle gauge.
#include <cmath>
#include <cstring>

#include "Rides.h"

using namespace artkit;

namespace rides {

namespace {

Canvas coin(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    double r = size / 2.0 - 2, m = size / 2.0;
    Style s;
    s.outline = std::max(1.5, size / 20.0);
    circle(cr, m, m + size * 0.03, r, hex(0xd8902a), s);  // rim, slightly lower: thickness
    circle(cr, m, m - size * 0.02, r * 0.96, palette::gold, s);
    pathCircle(cr, m, m - size * 0.02, r * 0.72);
    stroke(cr, std::max(1.0, size / 28.0), hex(0xc87a1a, 0.8));
    pathStar(cr, m, m - size * 0.02, r * 0.52, r * 0.24, 5);
    Style st;
    st.outline = std::max(1.0, size / 32.0);
    shade(cr, hex(0xffe07a), st);
    gloss(cr, m - r * 0.35, m - r * 0.45, r * 0.35, r * 0.2, 0.85);
    return c;
}

Canvas smoke() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    const double puffs[][3] = {{22, 36, 14}, {40, 38, 13}, {32, 24, 15}, {32, 42, 12}, {44, 26, 9}};
    cairo_new_path(cr);
    for (const auto& p : puffs) pathCircle(cr, p[0], p[1], p[2]);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_path_t* path = cairo_copy_path(cr);
    stroke(cr, 4, hex(0xb8b8c8, 0.9));
    cairo_append_path(cr, path);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 10, 0, 56);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.86, 0.87, 0.93, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_path_destroy(path);
    gloss(cr, 28, 20, 8, 4, 0.8);
    return c;
}

Canvas starMini() {
    Canvas c(40, 40);
    cairo_t* cr = c.cr();
    glow(cr, 20, 21, 19, hex(0xfff3a0, 0.5));
    pathStar(cr, 20, 21, 16, 7.5, 5);
    Style s;
    s.outline = 2.4;
    shade(cr, palette::yellow, s);
    gloss(cr, 16, 16, 4, 3, 0.8);
    return c;
}

// The gauge's fill, 122 × 16: a bright green bar with a highlight.
Canvas bar() {
    Canvas c(122, 16);
    cairo_t* cr = c.cr();
    pathRoundRect(cr, 0.5, 0.5, 121, 15, 7.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 16);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.72, 0.96, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.40, 0.82, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.27, 0.66, 0.18);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    pathRoundRect(cr, 4, 2.5, 114, 4, 2);
    fill(cr, hex(0xffffff, 0.55));
    return c;
}

// The gauge's frame, 130 × 24: the bar fits inside at (4, 4).
Canvas barBg() {
    Canvas c(130, 24);
    cairo_t* cr = c.cr();
    pathRoundRect(cr, 1, 1, 128, 22, 11);
    Style s;
    s.outline = 2;
    shade(cr, hex(0xfff4dc), s);
    pathRoundRect(cr, 4, 4, 122, 16, 8);
    fill(cr, hex(0x5a3a34));
    pathRoundRect(cr, 5, 12, 120, 7, 3.5);
    fill(cr, hex(0x000000, 0.2));
    return c;
}

// The full strip: golden diagonal stripes whose pattern repeats every 122 pixels, twice over,
// so any 122-pixel window from x = 0 to x = 122 is whole and the scroll has no seam.
Canvas gaugeMax() {
    const int period = 122, w = period * 2, h = 16;
    Canvas c(w, h);
    cairo_surface_t* surf = c.surface();
    cairo_surface_flush(surf);
    unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    const Color a = hex(0xffb020), b = hex(0xfff070);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        // Vertical light: brighter top half, a darker bottom edge.
        double light = y < 3 ? 0.35 : (y > 12 ? -0.25 : 0.12 * (1 - (y - 3) / 9.0));
        for (int x = 0; x < w; ++x) {
            // Seven stripes per period, slanted; the phase depends on x only through x / period.
            double ph = 7.0 * (x + y * 0.9) / period;
            double u = 0.5 + 0.5 * std::sin(2 * M_PI * ph);
            u = u * u * (3 - 2 * u);
            Color col = mix(a, b, u);
            col = light > 0 ? lighter(col, light) : darker(col, -light);
            uint32_t R = static_cast<uint32_t>(std::lround(col.r * 255));
            uint32_t G = static_cast<uint32_t>(std::lround(col.g * 255));
            uint32_t B = static_cast<uint32_t>(std::lround(col.b * 255));
            row[x] = 0xFF000000u | (R << 16) | (G << 8) | B;
        }
    }
    cairo_surface_mark_dirty(surf);
    return c;
}

}  // namespace

std::vector<Picture> commonPictures() {
    std::vector<Picture> out;
    out.push_back({"coin.png", coin(48)});
    out.push_back({"coinmini_0.png", coin(28)});
    out.push_back({"smoke.png", smoke()});
    out.push_back({"icon_starmini.png", starMini()});
    out.push_back({"Bar.png", bar()});
    out.push_back({"Bar_Bg.png", barBg()});
    out.push_back({"guage_max.png", gaugeMax()});
    return out;
}

}  // namespace rides
