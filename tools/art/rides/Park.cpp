// The park's stage pictures: ground, road and fence by day and by night, the candy stands and
// their lamps, the gate and its light, and the plot bases. The park's geometry (where the plots,
// promenades and the gate lie) is shared by the ground, road and fence pictures so that they
// line up when all three are placed at the park's origin; README.md beside this file lists it
// for the park layout.
#include <cmath>

#include "Rides.h"

using namespace artkit;

namespace rides {

namespace {

// Park area and geometry in picture pixels (origin top-left, y down): the area is the design
// area above the 100-unit banner.
constexpr int kParkW = 640, kParkH = 1036;
// Plot columns (left edges) and rows (top edges), each plot 190 × 190.
constexpr double kPlotSize = 190;
constexpr double kColX[3] = {13, 225, 437};
constexpr double kRowY[3] = {146, 396, 646};  // top row first (park rows 2, 1, 0)
// Horizontal promenades (top edge, height), top to bottom.
constexpr double kWalkY[3] = {336, 586, 836};
constexpr double kWalkH = 60;
// Vertical footpaths between the columns (left edge, width) and the gate avenue.
constexpr double kPathX[2] = {203, 415};
constexpr double kPathW = 22;
constexpr double kAvenueX = 280, kAvenueW = 80;
// The entrance plaza at the bottom.
constexpr double kPlazaY = 896;

Color roadColor() {
    return hex(0xf3dfb4);
}

void treeAt(cairo_t* cr, double x, double y, double r, int kind) {
    Style s;
    groundShadow(cr, x + r * 0.2, y + r * 0.15, r * 1.1, r * 0.45, 0.3);
    rod(cr, x, y, x, y - r * 0.9, r * 0.32, palette::brown, s);
    Color leaf = kind % 3 == 0 ? hex(0x3fae4f) : (kind % 3 == 1 ? hex(0x56c060) : hex(0x2f9e5a));
    if (kind % 4 == 3) {
        // A cone tree.
        pathPolygon(cr, {x - r, y - r * 0.6, x, y - r * 2.6, x + r, y - r * 0.6});
        shade(cr, hex(0x2f9e6a), s);
        return;
    }
    cairo_new_path(cr);
    pathCircle(cr, x - r * 0.5, y - r * 1.1, r * 0.7);
    pathCircle(cr, x + r * 0.5, y - r * 1.15, r * 0.72);
    pathCircle(cr, x, y - r * 1.6, r * 0.85);
    cairo_path_t* p = cairo_copy_path(cr);
    stroke(cr, s.outline * 2, palette::outline);
    cairo_append_path(cr, p);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shade(cr, leaf, Style{0});
    cairo_path_destroy(p);
    gloss(cr, x - r * 0.3, y - r * 1.85, r * 0.4, r * 0.25, 0.45);
    if (kind % 5 == 1) {
        for (int k = 0; k < 3; ++k)
            circle(cr, x - r * 0.4 + k * r * 0.4, y - r * (1.2 + (k % 2) * 0.4), r * 0.12,
                   palette::red, Style{1.2});
    }
}

void bush(cairo_t* cr, double x, double y, double r) {
    Style s;
    cairo_new_path(cr);
    pathCircle(cr, x - r * 0.6, y, r * 0.6);
    pathCircle(cr, x + r * 0.6, y, r * 0.6);
    pathCircle(cr, x, y - r * 0.35, r * 0.75);
    cairo_path_t* p = cairo_copy_path(cr);
    stroke(cr, 5, palette::outline);
    cairo_append_path(cr, p);
    shade(cr, hex(0x47b456), Style{0});
    cairo_path_destroy(p);
}

void flowers(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count) {
    const Color cols[] = {palette::pink, palette::yellow, palette::white, palette::red,
                          palette::purple};
    for (int i = 0; i < count; ++i) {
        double fx = x + rng.uniform(0, w), fy = y + rng.uniform(0, h);
        Color c = cols[rng.range(0, 4)];
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5;
            pathCircle(cr, fx + std::cos(a) * 2.6, fy + std::sin(a) * 2.6, 2.2);
            fill(cr, c);
        }
        pathCircle(cr, fx, fy, 1.6);
        fill(cr, palette::yellow);
    }
}

Canvas ground(bool night) {
    Canvas c(kParkW, kParkH);
    cairo_t* cr = c.cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kParkH);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.40, 0.72, 0.36);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.49, 0.81, 0.36);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.53, 0.84, 0.38);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Mown stripes.
    for (int k = -12; k < 30; k += 2) {
        double x = k * 40;
        pathPolygon(cr, {x, 0, x + 40, 0, x + 40 + kParkH * 0.35, double(kParkH), x + kParkH * 0.35,
                         double(kParkH)});
        fill(cr, hex(0xffffff, 0.05));
    }
    Rng rng(2024);
    // Grass tufts.
    for (int i = 0; i < 420; ++i) {
        double x = rng.uniform(0, kParkW), y = rng.uniform(0, kParkH);
        cairo_move_to(cr, x - 3, y - 4);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + 3, y - 4);
        stroke(cr, 1.4, hex(0x2f8a3a, 0.45));
    }
    // Soft darker lawn under each plot, so the pads sit in their own garden.
    for (double rx : kColX)
        for (double ry : kRowY) {
            pathRoundRect(cr, rx - 4, ry - 4, kPlotSize + 8, kPlotSize + 8, 30);
            fill(cr, hex(0x3c8a3a, 0.07));
        }
    // Back garden: a hedge and trees behind the top row.
    for (int i = 0; i < 12; ++i) bush(cr, 20 + i * 56, 92, 16);
    for (int i = 0; i < 9; ++i)
        treeAt(cr, 30 + i * 73 + (i % 2) * 10, 70 + (i % 2) * 12, 22 + (i % 3) * 3, i);
    flowers(cr, rng, 10, 110, 620, 30, 36);
    // Flower beds in the plaza corners.
    for (int side = 0; side < 2; ++side) {
        double x = side ? 560 : 10;
        pathRoundRect(cr, x, kPlazaY + 38, 70, 36, 14);
        shade(cr, hex(0x8a5a3a), Style{2.5});
        flowers(cr, rng, x + 6, kPlazaY + 42, 58, 26, 16);
        treeAt(cr, side ? 612 : 28, kPlazaY + 22, 18, side + 1);
    }
    if (night) {
        nightTint(c);
        // A faint moonlit vignette and fireflies.
        cairo_pattern_t* v = cairo_pattern_create_radial(320, 500, 200, 320, 500, 700);
        cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(v, 1, 0.02, 0.02, 0.1, 0.35);
        cairo_set_source(cr, v);
        cairo_paint(cr);
        cairo_pattern_destroy(v);
        Rng fr(99);
        for (int i = 0; i < 24; ++i) {
            double x = fr.uniform(0, kParkW), y = fr.uniform(20, 130);
            glow(cr, x, y, 6, hex(0xeaff8a, 0.7));
        }
    }
    return c;
}

void lampPost(cairo_t* cr, double x, double y, bool lit) {
    Style s;
    s.outline = 2;
    groundShadow(cr, x, y, 8, 3, 0.3);
    if (lit) glow(cr, x, y - 4, 44, hex(0xffe9a0, 0.35));
    rod(cr, x, y, x, y - 40, 3, hex(0x3a4a6a), s);
    if (lit) glow(cr, x, y - 44, 18, hex(0xfff4c0, 0.85));
    circle(cr, x, y - 44, 6, lit ? hex(0xfffbe0) : hex(0xf0e6c0), s);
    pathPolygon(cr, {x - 7, y - 48, x, y - 54, x + 7, y - 48});
    flat(cr, hex(0x3a4a6a), s);
}

// The lamp posts stand at the ends of the promenades (both pictures share the places).
const double kLamps[][2] = {{14, 340}, {626, 340}, {14, 590},  {626, 590},
                            {14, 840}, {626, 840}, {264, 893}, {376, 893}};

Canvas road(bool night) {
    Canvas c(kParkW, kParkH);
    cairo_t* cr = c.cr();
    Color col = roadColor();
    // All paving as one path so the outline runs round the whole network.
    auto network = [&](double grow) {
        cairo_new_path(cr);
        for (double y : kWalkY)
            pathRoundRect(cr, 4 - grow, y - grow, kParkW - 8 + 2 * grow, kWalkH + 2 * grow,
                          26 + grow);
        for (double x : kPathX) {
            for (int r = 0; r < 2; ++r)
                pathRoundRect(cr, x - grow, kWalkY[r] + 20 - grow, kPathW + 2 * grow,
                              kWalkY[r + 1] - kWalkY[r] + 2 * grow, 8);
        }
        // Paths up from the top promenade to the back garden.
        for (double x : kPathX)
            pathRoundRect(cr, x - grow, 100 - grow, kPathW + 2 * grow, kWalkY[0] - 80 + 2 * grow,
                          8);
        pathRoundRect(cr, kAvenueX - grow, kWalkY[2] + 20 - grow, kAvenueW + 2 * grow,
                      kParkH - kWalkY[2] + 2 * grow, 20);
        pathRoundRect(cr, 60 - grow, kPlazaY - grow, kParkW - 120 + 2 * grow,
                      kParkH - kPlazaY + 40 + 2 * grow, 40);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    };
    // Soft shadow at the paving's edge, then the outline and the paving.
    network(3);
    fill(cr, hex(0x2a5a2a, 0.25));
    network(2);
    fill(cr, palette::outline);
    network(0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kParkH);
    Color top = darker(col, 0.05), bottom = lighter(col, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Tile joints inside the paving.
    cairo_save(cr);
    cairo_clip(cr);
    for (int y = 0; y < kParkH; y += 18) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kParkW, y);
    }
    for (int x = 0; x < kParkW; x += 18) {
        for (int y = 0; y < kParkH; y += 36) {
            cairo_move_to(cr, x + (y / 36 % 2) * 9, y);
            cairo_line_to(cr, x + (y / 36 % 2) * 9, y + 18);
            cairo_move_to(cr, x + ((y / 36 + 1) % 2) * 9, y + 18);
            cairo_line_to(cr, x + ((y / 36 + 1) % 2) * 9, y + 36);
        }
    }
    stroke(cr, 1, hex(0xc8a878, 0.45));
    // Borders of the promenades: a brick kerb.
    for (double y : kWalkY) {
        pathRoundRect(cr, 8, y + 4, kParkW - 16, kWalkH - 8, 22);
        stroke(cr, 2, hex(0xe6c48e, 0.8));
    }
    // A mosaic star in the plaza.
    pathCircle(cr, 320, kPlazaY + 40, 34);
    fill(cr, hex(0xe8cf9c));
    pathStar(cr, 320, kPlazaY + 40, 30, 13, 5);
    shade(cr, hex(0xffb86a), Style{2});
    cairo_restore(cr);
    for (const auto& l : kLamps) lampPost(cr, l[0], l[1] + 4, false);
    if (night) {
        nightTint(c);
        for (const auto& l : kLamps) lampPost(cr, l[0], l[1] + 4, true);
    }
    return c;
}

void picketRow(cairo_t* cr, double x0, double x1, double base, double h, const Color& c) {
    Style s;
    s.outline = 2;
    rod(cr, x0, base - h * 0.35, x1, base - h * 0.35, 4, c, s);
    rod(cr, x0, base - h * 0.75, x1, base - h * 0.75, 4, c, s);
    for (double x = x0 + 4; x <= x1 - 4; x += 12) {
        pathPolygon(
            cr, {x - 4, base, x - 4, base - h + 4, x, base - h, x + 4, base - h + 4, x + 4, base});
        shade(cr, c, s);
    }
}

Canvas fence(bool night) {
    Canvas c(kParkW, kParkH);
    cairo_t* cr = c.cr();
    Style s;
    Color wood = hex(0xfff4e0);
    // Side fences: posts with a rail, seen from above.
    for (int side = 0; side < 2; ++side) {
        double x = side ? kParkW - 5 : 5;
        rod(cr, x, 104, x, kParkH - 40, 3.5, hex(0xe05a5a), s);
        for (double y = 124; y < kParkH - 40; y += 46) {
            box(cr, x - 4.5, y - 6, 9, 12, 3, wood, s);
            if (night) bulbs(cr, x, y - 9, x, y - 9, 1, 2.2, true);
        }
    }
    // Back fence across the top behind the hedge, and the front fence either side of the gate.
    picketRow(cr, 0, kParkW, 104, 26, wood);
    picketRow(cr, 0, 214, kParkH - 2, 30, wood);
    picketRow(cr, 426, kParkW, kParkH - 2, 30, wood);
    for (double x : {6.0, 214.0, 426.0, 634.0}) {
        box(cr, x - 6, kParkH - 40, 12, 38, 3, hex(0xe05a5a), s);
        circle(cr, x, kParkH - 42, 6, palette::yellow, s);
    }
    if (night) {
        nightTint(c);
        for (double x : {6.0, 214.0, 426.0, 634.0})
            bulbs(cr, x, kParkH - 42, x, kParkH - 42, 1, 5, true);
        for (int side = 0; side < 2; ++side) {
            double x = side ? kParkW - 5 : 5;
            for (double y = 124; y < kParkH - 40; y += 46)
                bulbs(cr, x, y - 9, x, y - 9, 1, 2.2, true);
        }
        for (double x = 20; x < kParkW; x += 40) bulbs(cr, x, 88, x, 88, 1, 2, true);
    }
    return c;
}

// A snack stand: a cart with a striped awning. kind 0 sells cotton candy, 1 popcorn.
constexpr int kStandW = 100, kStandH = 112;

void standBody(cairo_t* cr, int kind) {
    Style s;
    Color awnA = kind == 0 ? palette::pink : palette::red;
    Color awnB = palette::white;
    Color body = kind == 0 ? hex(0xffd6ea) : hex(0xffe27a);
    groundShadow(cr, 50, 104, 44, 7, 0.3);
    // Cart.
    box(cr, 12, 62, 76, 36, 6, body, s);
    pathRoundRect(cr, 16, 68, 68, 8, 3);
    fill(cr, withAlpha(palette::white, 0.6));
    circle(cr, 26, 100, 7, palette::steel, s);
    circle(cr, 74, 100, 7, palette::steel, s);
    // Posts and awning.
    rod(cr, 18, 64, 18, 26, 3, palette::white, s);
    rod(cr, 82, 64, 82, 26, 3, palette::white, s);
    pathPolygon(cr, {6, 30, 50, 8, 94, 30});
    stripedFill(cr, 50, 8, 7, awnA, awnB, s);
    valance(cr, 6, 94, 30, 6, 6, awnA, awnB, s);
    // The goods on the counter.
    if (kind == 0) {
        for (int k = 0; k < 3; ++k) {
            double x = 32 + k * 18;
            rod(cr, x, 62, x, 48, 2, palette::white, Style{1.5});
            cairo_new_path(cr);
            pathCircle(cr, x - 4, 44, 6);
            pathCircle(cr, x + 4, 44, 6);
            pathCircle(cr, x, 38, 7);
            cairo_path_t* p = cairo_copy_path(cr);
            stroke(cr, 4, palette::outline);
            cairo_append_path(cr, p);
            fill(cr, k == 1 ? hex(0xa8d8ff) : hex(0xffb0d8));
            cairo_path_destroy(p);
        }
    } else {
        // A popcorn box overflowing.
        pathPolygon(cr, {36, 62, 32, 40, 68, 40, 64, 62});
        stripedFill(cr, 50, -200, 5, palette::red, palette::white, s);
        for (int k = 0; k < 7; ++k)
            circle(cr, 35 + k * 5, 38 - (k % 2) * 4, 4.5, palette::cream, Style{1.5});
    }
    // A sign disc on the front.
    circle(cr, 50, 82, 9, palette::white, s);
    if (kind == 0) {
        cairo_new_path(cr);
        pathCircle(cr, 47, 82, 3.5);
        pathCircle(cr, 53, 82, 3.5);
        pathCircle(cr, 50, 79, 4);
        fill(cr, palette::pink);
    } else {
        for (int k = 0; k < 3; ++k)
            circle(cr, 46 + k * 4, 82 - (k % 2) * 2, 2.6, palette::yellow, Style{1});
    }
}

Canvas stand(int kind) {
    Canvas c(kStandW, kStandH);
    standBody(c.cr(), kind);
    return c;
}

// The lamp of a stand: bulbs along its awning and a warm glow, aligned with the stand.
Canvas standLight(int kind) {
    Canvas c(kStandW, kStandH);
    cairo_t* cr = c.cr();
    glow(cr, 50, 50, 56, kind == 0 ? hex(0xffc0e0, 0.45) : hex(0xffe08a, 0.45));
    bulbs(cr, 8, 31, 92, 31, 8, 2.4, true);
    bulbs(cr, 12, 28, 48, 10, 3, 2, true);
    bulbs(cr, 52, 10, 88, 28, 3, 2, true);
    return c;
}

constexpr int kGateW = 260, kGateH = 170;

Canvas gate() {
    Canvas c(kGateW, kGateH);
    cairo_t* cr = c.cr();
    Style s;
    groundShadow(cr, 130, 164, 120, 8, 0.3);
    // Pillars.
    for (int side = 0; side < 2; ++side) {
        double x = side ? 214 : 18;
        pathRoundRect(cr, x, 44, 28, 120, 6);
        stripedFill(cr, x + 14, -4000, 4, palette::red, palette::white, s);
        box(cr, x - 4, 150, 36, 14, 4, palette::stone, s);
        box(cr, x - 4, 38, 36, 12, 4, palette::gold, s);
        // Pillar tops: little domes with flags.
        cairo_new_path(cr);
        cairo_arc(cr, x + 14, 38, 16, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        shade(cr, palette::blue, s);
        flag(cr, x + 14, 4, 12, side ? palette::yellow : palette::green, s);
    }
    // The arch and its sign board.
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 66);
    cairo_curve_to(cr, 70, 18, 190, 18, 220, 66);
    cairo_line_to(cr, 220, 82);
    cairo_curve_to(cr, 190, 36, 70, 36, 40, 82);
    cairo_close_path(cr);
    shade(cr, palette::purple, s);
    pathRoundRect(cr, 70, 18, 120, 40, 14);
    shade(cr, palette::yellow, s);
    pathRoundRect(cr, 76, 24, 108, 28, 10);
    flat(cr, hex(0xfff6d0), Style{2});
    // Stars on the board in place of lettering (the park's name is the game's title screen's).
    for (int k = 0; k < 5; ++k) {
        pathStar(cr, 92 + k * 19, 38, 7 - (k % 2) * 1.5, 3, 5);
        shade(cr, k % 2 ? palette::pink : palette::orange, Style{1.5});
    }
    // Unlit bulbs round the arch.
    for (int k = 0; k <= 10; ++k) {
        double u = k / 10.0;
        double x = 40 + 180 * u;
        double y = 66 - 4 * (1 - (2 * u - 1) * (2 * u - 1)) * 9.5;
        bulbs(cr, x, y - 2, x, y - 2, 1, 2.6, false);
    }
    return c;
}

Canvas gateLight() {
    Canvas c(kGateW, kGateH);
    cairo_t* cr = c.cr();
    glow(cr, 130, 40, 120, hex(0xffe6a0, 0.35));
    for (int k = 0; k <= 10; ++k) {
        double u = k / 10.0;
        double x = 40 + 180 * u;
        double y = 66 - 4 * (1 - (2 * u - 1) * (2 * u - 1)) * 9.5;
        bulbs(cr, x, y - 2, x, y - 2, 1, 2.6, true);
    }
    for (int side = 0; side < 2; ++side) {
        double x = side ? 228 : 32;
        bulbs(cr, x, 60, x, 140, 5, 2.4, true);
    }
    glow(cr, 130, 38, 60, hex(0xfff8d0, 0.5));
    return c;
}

// The gate's sign board, cut out of the gate picture pixel for pixel: the park draws it in
// front of the guests, so that a guest walking in passes behind the sign rather than over it.
constexpr int kSignX = 64, kSignY = 12, kSignW = 132, kSignH = 52;

Canvas signOf(const Canvas& gatePicture) {
    Canvas c(kSignW, kSignH);
    c.paste(gatePicture, -kSignX, -kSignY);
    return c;
}

constexpr int kBaseW = 190, kBaseH = 150;

// The plot base: a raised rounded stone pad with a brick rim and a paved top. `ready` makes
// it the glowing golden version shown on an empty plot whose opening the player can afford.
Canvas plotBase(bool ready) {
    Canvas c(kBaseW, kBaseH);
    cairo_t* cr = c.cr();
    Style s;
    s.outline = 3;
    double x = 6, y = 16, w = kBaseW - 12, h = kBaseH - 36, depth = 12;
    if (ready) glow(cr, 95, 75, 98, hex(0xfff07a, 0.6));
    groundShadow(cr, 95, y + h + depth - 4, w * 0.56, 12, 0.35);
    Color rim = ready ? palette::orange : hex(0xd08a5a);
    Color top = ready ? hex(0xffe680) : hex(0xf4e6c8);
    box(cr, x, y + depth, w, h, 44, darker(rim, 0.15), s);
    box(cr, x, y, w, h, 44, rim, s);
    // Bricks round the rim.
    cairo_save(cr);
    pathRoundRect(cr, x, y, w, h, 44);
    cairo_clip(cr);
    for (int k = 0; k < 40; ++k) {
        double a = 2 * M_PI * k / 40;
        double cx = 95 + std::cos(a) * (w / 2), cy = y + h / 2 + std::sin(a) * (h / 2);
        cairo_move_to(cr, 95 + (cx - 95) * 0.86, y + h / 2 + (cy - y - h / 2) * 0.8);
        cairo_line_to(cr, cx, cy);
    }
    stroke(cr, 1.5, withAlpha(palette::outline, 0.3));
    cairo_restore(cr);
    // Paved top.
    pathRoundRect(cr, x + 10, y + 9, w - 20, h - 18, 36);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fill(cr, top);
    for (int ring = 1; ring < 5; ++ring) {
        pathRoundRect(cr, x + 10 + ring * 14, y + 9 + ring * 9, w - 20 - ring * 28,
                      h - 18 - ring * 18, 36 - ring * 6);
        stroke(cr, 1.2, ready ? hex(0xf0b030, 0.6) : hex(0xd8c6a4, 0.8));
    }
    cairo_restore(cr);
    pathRoundRect(cr, x + 10, y + 9, w - 20, h - 18, 36);
    stroke(cr, 2.2, ready ? palette::gold : hex(0xb88a60));
    gloss(cr, 78, y + 16, 52, 6, 0.55);
    if (ready) {
        for (int k = 0; k < 4; ++k)
            sparkle(cr, 26 + k * 46, 12 + (k % 2) * 110, 6.5, palette::white);
    }
    return c;
}

}  // namespace

void plotRect(int plot, double& left, double& top) {
    int row = 2 - plot / 3, column = plot % 3;
    left = kColX[column];
    top = kRowY[row];
}

Canvas parkMockup(const std::vector<Picture>& park, bool night,
                  const std::vector<const Canvas*>& rides) {
    Canvas c(640, 1136);
    cairo_t* cr = c.cr();
    auto find = [&](const std::string& name) -> const Canvas* {
        for (const Picture& p : park)
            if (p.name == name) return &p.canvas;
        return nullptr;
    };
    auto put = [&](const std::string& name, double x, double y) {
        const Canvas* p = find(name);
        if (p) c.paste(*p, x, y);
    };
    const char* sfx = night ? "_1" : "";
    put(std::string("yuuenchibase") + sfx + ".png", 0, 0);
    put(std::string("road") + sfx + ".png", 0, 0);
    for (int i = 0; i < kPlots; ++i) {
        double l, t;
        plotRect(i, l, t);
        put(i == 8 ? "attractionbase_1.png" : "attractionbase.png", l, t + kPlotSize - kBaseH);
        if (i < static_cast<int>(rides.size()) && rides[i]) c.paste(*rides[i], l, t - 34.5);
    }
    put("candy.png", 120, kPlazaY + 10);
    put("candy_1.png", 420, kPlazaY + 10);
    if (night) {
        put("candylight.png", 120, kPlazaY + 10);
        put("candylight_1.png", 420, kPlazaY + 10);
    }
    put(std::string("fence") + sfx + ".png", 0, 0);
    put("gate.png", 190, kParkH - kGateH);
    if (night) put("gatelight.png", 190, kParkH - kGateH);
    put("gatesign.png", 190 + kSignX, kParkH - kGateH + kSignY);
    if (night) put("gatesignlight.png", 190 + kSignX, kParkH - kGateH + kSignY);
    cairo_rectangle(cr, 0, kParkH, 640, 100);
    fill(cr, hex(0x202020));
    return c;
}

std::vector<Picture> parkPictures() {
    std::vector<Picture> out;
    out.push_back({"yuuenchibase.png", ground(false)});
    out.push_back({"yuuenchibase_1.png", ground(true)});
    out.push_back({"road.png", road(false)});
    out.push_back({"road_1.png", road(true)});
    out.push_back({"fence.png", fence(false)});
    out.push_back({"fence_1.png", fence(true)});
    out.push_back({"candy.png", stand(0)});
    out.push_back({"candy_1.png", stand(1)});
    out.push_back({"candylight.png", standLight(0)});
    out.push_back({"candylight_1.png", standLight(1)});
    out.push_back({"gate.png", gate()});
    out.push_back({"gatelight.png", gateLight()});
    out.push_back({"gatesign.png", signOf(gate())});
    out.push_back({"gatesignlight.png", signOf(gateLight())});
    out.push_back({"attractionbase.png", plotBase(false)});
    out.push_back({"attractionbase_1.png", plotBase(true)});
    return out;
}

}  // namespace rides
