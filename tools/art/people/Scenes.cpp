// The title pictures: "splash.png" (640 × 1136, the whole design area, shown while the game
// loads) and "sns.png" (600 × 315, the picture attached to a share). Both show the game's
// name "Vorn" over a sunny park (ferris wheel, circus tent, coaster, balloons) with Rida and
// a few guests in front, drawn with the same figure code as the game's own sprites.
#include <cmath>
#include <string>

#include "Guests.h"
#include "People.h"

namespace people {

namespace {

using namespace artkit;

Style ink(double w) {
    return thinStyle(w);
}

// Works in units of s. The five circles go into one path that is filled once, so the slight
// transparency stays even where they overlap. They reach from 1.55 s left of x to 1.5 s right of
// it, so s = 50 gives a cloud about 152 px wide.
void cloud(cairo_t* cr, double x, double y, double s) {
    const double dx[] = {-1.0, -0.35, 0.35, 1.0, 0.0};
    const double dy[] = {0.15, -0.25, -0.35, 0.15, 0.25};
    const double r[] = {0.55, 0.7, 0.65, 0.5, 0.6};
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) pathCircle(cr, x + dx[i] * s, y + dy[i] * s, r[i] * s);
    // The winding rule keeps the overlaps of circles traced in the same direction filled; the
    // even-odd rule would leave holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setSource(cr, hex(0xffffff, 0.92));
    cairo_fill(cr);
}

// The rays are triangles 30 degrees apart with their feet at 1.15 r and their tips at 1.6 r, which
// leaves a narrow gap round the disc. For r = 55 they run from about 63 to 88 px from the centre.
// The glow goes down first so that it stays behind both.
void sun(cairo_t* cr, double x, double y, double r) {
    glow(cr, x, y, r * 2.2, hex(0xfff6b0, 0.7));
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        pathPolygon(cr, {x + std::cos(a - 0.12) * r * 1.15, y + std::sin(a - 0.12) * r * 1.15,
                         x + std::cos(a) * r * 1.6, y + std::sin(a) * r * 1.6,
                         x + std::cos(a + 0.12) * r * 1.15, y + std::sin(a + 0.12) * r * 1.15});
        fill(cr, hex(0xffd84a, 0.9));
    }
    circle(cr, x, y, r, palette::yellow, ink(4));
}

// (x, y) is the hub and groundY the height at which the two legs end. The parts are painted from
// back to front: legs, spokes, rim, cabins and last the hub cap, which hides the point where the
// rods meet.
void ferrisWheel(cairo_t* cr, double x, double y, double r, double groundY) {
    // The outline has a floor of 2.5 px so that a small wheel keeps a visible edge: r = 130 gives
    // 3.25, while r = 71.5 would give 1.8 and is raised to 2.5.
    Style st = ink(std::max(2.5, r * 0.025));
    rod(cr, x, y, x - r * 0.55, groundY, r * 0.06, palette::white, st);
    rod(cr, x, y, x + r * 0.55, groundY, r * 0.06, palette::white, st);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        rod(cr, x, y, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.02, palette::white, ink(1.5));
    }
    // The rim is the same circle stroked twice, wide and dark, then narrower and pink. For r = 130
    // the widths are 10.4 and 5.85, which leaves about 2.3 px of dark edge on both sides. Without
    // the new path, cairo_arc would draw a line from any current point to the start of the circle.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    stroke(cr, r * 0.08, palette::outline);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    stroke(cr, r * 0.045, palette::pink);
    const Color cols[] = {palette::red,   palette::yellow, palette::sky,
                          palette::green, palette::purple, palette::orange};
    for (int i = 0; i < 12; ++i) {
        // 0.26 radians is about half of the 30 degree step, so the cabins hang between the spokes.
        // The box starts at the rim point and extends downwards. Cabins i and i + 6 face each
        // other across the hub and share a colour.
        double a = i * M_PI / 6 + 0.26;
        double gx = x + std::cos(a) * r, gy = y + std::sin(a) * r;
        box(cr, gx - r * 0.09, gy, r * 0.18, r * 0.15, r * 0.05, cols[i % 6], st);
    }
    circle(cr, x, y, r * 0.1, palette::gold, st);
}

// The tent stands on baseY and is 0.75 w high. The roof ends 0.35 h above the base and the wall
// box is 0.36 h high, so the wall overlaps the roof slightly and no gap can open between them.
void tent(cairo_t* cr, double x, double baseY, double w) {
    Style st = ink(std::max(2.5, w * 0.015));
    double h = w * 0.75;
    pathPolygon(cr, {x, baseY - h, x + w / 2, baseY - h * 0.35, x - w / 2, baseY - h * 0.35});
    shade(cr, palette::white, st);
    // The red stripes fan out from the tip down to baseY, well below the roof, and the clip cuts
    // them off at the eaves. The clip must be undone before the walls are drawn, or they would be
    // cut away too.
    cairo_save(cr);
    pathPolygon(cr, {x, baseY - h, x + w / 2, baseY - h * 0.35, x - w / 2, baseY - h * 0.35});
    cairo_clip(cr);
    for (int i = -4; i < 4; i += 2) {
        pathPolygon(cr, {x, baseY - h, x + i * w / 8, baseY, x + (i + 1) * w / 8, baseY});
        fill(cr, palette::red);
    }
    cairo_restore(cr);
    // The stripes have painted over the inner half of the roof's outline, so it is stroked again.
    pathPolygon(cr, {x, baseY - h, x + w / 2, baseY - h * 0.35, x - w / 2, baseY - h * 0.35});
    stroke(cr, st.outline);
    box(cr, x - w * 0.42, baseY - h * 0.36, w * 0.84, h * 0.36, w * 0.03, palette::yellow, st);
    pathPolygon(cr, {x, baseY - h * 0.3, x + w * 0.1, baseY, x - w * 0.1, baseY});
    fill(cr, palette::outline);
    flag(cr, x, baseY - h - w * 0.15, w * 0.1, palette::blue, ink(2));
}

// x1 must be greater than x0: the track formula divides by their difference, and the post loop
// steps by a ninth of it, so equal values would leave that loop standing still.
void coaster(cairo_t* cr, double x0, double x1, double baseY, double h) {
    // The squared sine keeps the track between 0.35 h and h above baseY. Its angle runs from 0.3
    // to about 5.0, which gives humps near 27 % and 94 % of the length and a dip near 60 %.
    auto trackY = [&](double x) {
        double t = (x - x0) / (x1 - x0);
        return baseY - h * (0.35 + 0.65 * std::pow(std::sin(t * M_PI * 1.5 + 0.3), 2));
    };
    for (double x = x0; x <= x1; x += (x1 - x0) / 9)
        rod(cr, x, trackY(x), x, baseY, 4, palette::steel, ink(2));
    cairo_new_path(cr);
    for (double x = x0; x <= x1; x += 2) {
        // The exact comparison is sound because x starts as a copy of x0, so the first pass opens
        // the path and the later ones extend it.
        if (x == x0)
            cairo_move_to(cr, x, trackY(x));
        else
            cairo_line_to(cr, x, trackY(x));
    }
    cairo_save(cr);
    cairo_set_line_width(cr, 12);
    setSource(cr, palette::outline);
    // The path is kept for the second stroke: 6 px of orange over 12 px of dark leave a 3 px edge
    // on both sides.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    setSource(cr, palette::orange);
    cairo_stroke(cr);
    cairo_restore(cr);
    // At 0.7 of the length the track is climbing to its second hump, about 0.48 h above baseY. The
    // car's underside is placed 2 px above the centre of the track.
    double cx = x0 + (x1 - x0) * 0.7, cy = trackY(cx);
    box(cr, cx - 22, cy - 20, 44, 18, 6, palette::red, ink(2.5));
}

// Sky, sun, clouds, hills and the rides, for a picture w × h whose ground line is horizonY;
// `u` scales the rides.
void park(cairo_t* cr, double w, double h, double horizonY, double u) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, horizonY);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.42, 0.78, 0.97);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.86, 0.96, 1.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, horizonY + 2);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this gives up
    // just the one taken at creation.
    cairo_pattern_destroy(g);
    sun(cr, w - 90 * u, 110 * u, 55 * u);
    cloud(cr, 110 * u, 130 * u, 50 * u);
    cloud(cr, w * 0.55, 80 * u, 38 * u);
    cloud(cr, w - 140 * u, horizonY - 330 * u, 44 * u);
    cloud(cr, 90 * u, horizonY - 260 * u, 34 * u);
    // Far hills.
    pathEllipse(cr, w * 0.2, horizonY + 30 * u, w * 0.45, 90 * u);
    fill(cr, hex(0x9ddc7a));
    // The two hills overlap and together span the full width. They also cover the strip between
    // the end of the sky, at horizonY + 2, and the start of the ground, at horizonY + 12 u.
    pathEllipse(cr, w * 0.85, horizonY + 40 * u, w * 0.5, 110 * u);
    fill(cr, hex(0x8fd46c));
    // The rides come after the hills and before the ground. The tent's base lies at 20 u and the
    // ground starts at 12 u below the horizon, so the grass covers its lowest 8 u and it appears
    // to stand in it.
    ferrisWheel(cr, w * 0.27, horizonY - 170 * u, 130 * u, horizonY + 10 * u);
    coaster(cr, w * 0.45, w - 20 * u, horizonY + 10 * u, 150 * u);
    tent(cr, w * 0.72, horizonY + 20 * u, 190 * u);
    // Ground.
    cairo_pattern_t* gg = cairo_pattern_create_linear(0, horizonY, 0, h);
    cairo_pattern_add_color_stop_rgb(gg, 0, 0.49, 0.81, 0.36);
    cairo_pattern_add_color_stop_rgb(gg, 1, 0.36, 0.68, 0.28);
    cairo_set_source(cr, gg);
    cairo_rectangle(cr, 0, horizonY + 12 * u, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(gg);
    // A fence along the ground line.
    for (double x = 8 * u; x < w; x += 28 * u)
        box(cr, x, horizonY - 4 * u, 10 * u, 30 * u, 4 * u, palette::white, ink(2));
    // The rail comes after the pickets and so runs across their fronts.
    rod(cr, 0, horizonY + 8 * u, w, horizonY + 8 * u, 5 * u, palette::white, ink(2));
}

// (x, y) is the middle of the bunch, and the strings meet 80 s below it. A string starts 14 s
// below its balloon's centre, inside the 16 s radius, so the balloon painted next hides its upper
// end.
void balloons(cairo_t* cr, double x, double y, double s) {
    const Color cols[] = {palette::red, palette::yellow, palette::sky, palette::pink};
    const double dx[] = {-18, 0, 18, 8};
    const double dy[] = {0, -22, -4, 18};
    for (int i = 0; i < 4; ++i) {
        double bx = x + dx[i] * s, by = y + dy[i] * s;
        cairo_move_to(cr, bx, by + 14 * s);
        cairo_curve_to(cr, bx - 4 * s, by + 40 * s, bx + 6 * s, by + 60 * s, x, y + 80 * s);
        stroke(cr, 1.5);
        pathEllipse(cr, bx, by, 13 * s, 16 * s);
        shade(cr, cols[i], ink(2.5));
        gloss(cr, bx - 4 * s, by - 6 * s, 3 * s, 5 * s, 0.8);
    }
}

// The game's name, each letter in its own colour with a white and a dark outline.
void title(cairo_t* cr, double cx, double cy, double size) {
    const char* letters[] = {"V", "o", "r", "n"};
    const Color cols[] = {palette::red, palette::orange, palette::green, palette::blue};
    cairo_save(cr);
    cairo_select_font_face(cr, "M PLUS 2", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    // A first pass adds up the advance widths, because the starting x for a centred word depends
    // on the total. Measuring also keeps the word centred if the font is replaced by a substitute.
    double widths[4], total = 0;
    for (int i = 0; i < 4; ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, letters[i], &e);
        widths[i] = e.x_advance;
        total += e.x_advance;
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double x = cx - total / 2;
    for (int i = 0; i < 4; ++i) {
        double lx = x + widths[i] / 2;
        // Even letters sit lower and lean left, odd ones sit higher and lean right. At size 190
        // the shift is 7.6 px, and 0.06 radians is about 3.4 degrees.
        double bob = (i % 2 ? -1 : 1) * size * 0.04;
        cairo_save(cr);
        cairo_translate(cr, lx, cy + bob);
        cairo_rotate(cr, (i % 2 ? 0.06 : -0.06));
        cairo_text_extents_t e;
        cairo_text_extents(cr, letters[i], &e);
        // Puts the centre of the letter's ink on the origin, so that it turns about its own
        // middle. With a width of 100 and a bearing of 5 the pen starts at -55 and the ink runs
        // from -50 to 50.
        cairo_move_to(cr, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
        cairo_text_path(cr, letters[i]);
        // Restoring the state does not discard the path, so the letter keeps its tilt while the
        // strokes and the gradient below work in upright coordinates.
        cairo_restore(cr);
        setSource(cr, hex(0x000000, 0.25));
        cairo_save(cr);
        cairo_translate(cr, size * 0.03, size * 0.05);
        cairo_set_line_width(cr, size * 0.16);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
        // The widths shrink from layer to layer and the fill comes last. At size 190 the dark
        // stroke reaches 15.2 px beyond the letter and the white one 8.6 px, so about 6.6 px of
        // dark stays visible.
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, size * 0.16);
        cairo_stroke_preserve(cr);
        setSource(cr, palette::white);
        cairo_set_line_width(cr, size * 0.09);
        cairo_stroke_preserve(cr);
        double y0, y1, x0, x1;
        // The gradient spans the height of this letter alone, so a low "o" runs from light to dark
        // as fully as the tall "V".
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        Color top = lighter(cols[i], 0.35), bottom = darker(cols[i], 0.15);
        cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        x += widths[i];
    }
    cairo_restore(cr);
    (void)fe;
}

// The mirrored tails are drawn first so that the band covers their inner ends. They reach 0.7 h
// beyond the band and hang 0.2 h below it: w = 420 and h = 70 make the whole ribbon 518 px wide.
void ribbon(cairo_t* cr, double cx, double cy, double w, double h, const std::string& words,
            double textSize) {
    Style st = ink(4);
    for (int s = -1; s <= 1; s += 2) {
        double x = cx + s * w / 2;
        pathPolygon(cr,
                    {x - s * h * 0.4, cy - h * 0.3, x + s * h * 0.7, cy - h * 0.3, x + s * h * 0.35,
                     cy + h * 0.2, x + s * h * 0.7, cy + h * 0.7, x - s * h * 0.4, cy + h * 0.7});
        shade(cr, darker(palette::red, 0.2), st);
    }
    box(cr, cx - w / 2, cy - h / 2, w, h, h * 0.2, palette::red, st);
    text(cr, words, cx, cy, textSize, palette::white, 3.5);
}

void guestAt(cairo_t* cr, int kind, double x, double footY, double scale, View view, int step) {
    cairo_save(cr);
    // Moves the frame's ground point, (kGuestW / 2, kGuestGround), to (x, footY). The shift comes
    // before the scaling and is therefore in picture pixels, which is why both frame measures are
    // multiplied by scale here.
    cairo_translate(cr, x - kGuestW / 2.0 * scale, footY - kGuestGround * scale);
    cairo_scale(cr, scale, scale);
    drawGuestFrame(cr, guestDesign(kind), view, step);
    cairo_restore(cr);
}

// Painted from back to front: park, path, balloons, title and ribbon, then the figures, with Rida
// last so that no guest covers the main figure.
Canvas splash() {
    const double W = 640, H = 1136;
    Canvas c(static_cast<int>(W), static_cast<int>(H));
    cairo_t* cr = c.cr();
    park(cr, W, H, 770, 1.0);
    // A path leading into the park.
    cairo_move_to(cr, 250, H);
    // The path narrows from 170 px at the bottom edge to 40 px near the horizon, which gives the
    // depth.
    cairo_curve_to(cr, 290, 960, 280, 860, 300, 790);
    cairo_line_to(cr, 340, 790);
    cairo_curve_to(cr, 360, 860, 350, 960, 420, H);
    cairo_close_path(cr);
    shade(cr, palette::stone, ink(3));
    balloons(cr, 560, 560, 1.6);
    balloons(cr, 70, 860, 1.2);
    title(cr, W / 2, 280, 190);
    ribbon(cr, W / 2, 430, 420, 70,
           "\xE3\x83\x9D\xE3\x83\x97\xE3\x83\xA9\xE3\x83\xA9\xE3\x83\xB3\xE3\x83\x89\xE3\x81"
           "\xB8\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D\xEF\xBC\x81",
           32);
    // Guests arriving, and Rida welcoming them.
    guestAt(cr, 7, 120, 1010, 1.9, View::Front, 0);
    guestAt(cr, 11, 505, 990, 1.9, View::Front, 1);
    guestAt(cr, 4, 200, 1090, 1.7, View::Front, 1);
    guestAt(cr, 32, 565, 1100, 1.7, View::Front, 0);
    drawRidaFigure(cr, 325, 1060, 190, View::Front, Mood::Cheer, 0.25, true);
    return c;
}

// The title and the ribbon keep to the left, where the ribbon's tails end near x = 347, and the
// figures are placed from x = 395 on. A u of 0.55 fits the rides into the low picture.
Canvas share() {
    const double W = 600, H = 315;
    Canvas c(static_cast<int>(W), static_cast<int>(H));
    cairo_t* cr = c.cr();
    park(cr, W, H, 230, 0.55);
    title(cr, 190, 110, 120);
    ribbon(cr, 190, 200, 250, 46,
           "\xE3\x83\x9D\xE3\x83\x97\xE3\x83\xA9\xE3\x83\xA9\xE3\x83\xB3\xE3\x83\x89", 26);
    guestAt(cr, 6, 395, 300, 1.4, View::Front, 0);
    guestAt(cr, 12, 574, 305, 1.3, View::Front, 1);
    drawRidaFigure(cr, 480, 300, 120, View::Front, Mood::Talk, 0.25, true);
    return c;
}

}  // namespace

// Stops at the first failure: if the splash picture is not accepted, the share picture is not even
// drawn.
bool drawScenes(Output& out) {
    return out.picture(out.commonDir(), "splash.png", splash(), "scenes") &&
           out.picture(out.commonDir(), "sns.png", share(), "scenes");
}

}  // namespace people
