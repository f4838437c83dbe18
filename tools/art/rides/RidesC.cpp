// The haunted house, the go-karts and the circus.
#include <algorithm>
#include <cmath>

#include "Rides.h"

using namespace artkit;

namespace rides {

namespace {

// A friendly ghost centred at (x, y), `r` its head radius, waving its tail with phase p.
void ghost(cairo_t* cr, double x, double y, double r, double p, bool leftward) {
    Style s;
    // The ghost is drawn around its own origin in multiples of r, so moving, mirroring and sizing
    // it come down to the translate, the scale by -1 and r. The save and restore pair keeps that
    // transform away from the caller.
    s.outline = 2.2;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (leftward) cairo_scale(cr, -1, 1);
    cairo_new_path(cr);
    // With y pointing down, the sweep from pi to 2 pi runs from the left over the crown to the
    // right. The hem then goes from right to left, and closing the path draws the left side.
    cairo_arc(cr, 0, 0, r, M_PI, 2 * M_PI);
    cairo_line_to(cr, r, r * 1.3);
    // A wavy hem of three bumps that shift with the phase.
    for (int k = 0; k < 3; ++k) {
        // The bumps run from right to left, each two thirds of r wide: r to r/3, r/3 to -r/3, then
        // -r/3 to -r. The last end must land on -r for the closing side to be upright.
        double x0 = r - k * (2 * r / 3), x1 = x0 - 2 * r / 3;
        // The dip swings between 0.13 r and 0.37 r. The sine has period 1 in p, so the hem matches
        // up when p goes round by a whole turn, while k * 2 keeps the bumps out of step.
        double dip = r * (0.25 + 0.12 * std::sin(p * 2 * M_PI + k * 2));
        cairo_curve_to(cr, x0 - r * 0.1, r * 1.3 + dip, x1 + r * 0.1, r * 1.3 + dip, x1, r * 1.3);
    }
    cairo_close_path(cr);
    shade(cr, hex(0xf4f6ff), s);
    // Little arm.
    pathEllipse(cr, r * 0.95, r * 0.45, r * 0.35, r * 0.2);
    shade(cr, hex(0xf4f6ff), s);
    pathEllipse(cr, -r * 0.32, -r * 0.1, r * 0.17, r * 0.24);
    fill(cr, palette::outline);
    pathEllipse(cr, r * 0.28, -r * 0.1, r * 0.17, r * 0.24);
    fill(cr, palette::outline);
    pathEllipse(cr, 0, r * 0.4, r * 0.16, r * 0.2);
    fill(cr, hex(0x7a3a4a));
    pathCircle(cr, -r * 0.6, r * 0.22, r * 0.14);
    fill(cr, withAlpha(palette::pink, 0.7));
    cairo_restore(cr);
}

// Draws two mirrored wing polygons that share the inner points (x, y) and (x, y + 0.2 size). The
// body circle comes last to cover that joint. A negative u lifts the wings because y points down:
// at size 9 the middle joint sits 6.3 above y when up and 4.05 below it when down.
void bat(cairo_t* cr, double x, double y, double size, bool wingsUp) {
    Style s;
    s.outline = 1.5;
    double w = size, u = wingsUp ? -0.7 : 0.45;
    pathPolygon(cr, {x, y, x - w * 0.5, y + w * u, x - w, y + w * u * 0.6, x - w * 0.75,
                     y + w * 0.15, x - w * 0.45, y + w * 0.3, x, y + w * 0.2});
    flat(cr, hex(0x3a2a55), s);
    pathPolygon(cr, {x, y, x + w * 0.5, y + w * u, x + w, y + w * u * 0.6, x + w * 0.75,
                     y + w * 0.15, x + w * 0.45, y + w * 0.3, x, y + w * 0.2});
    flat(cr, hex(0x3a2a55), s);
    circle(cr, x, y + w * 0.08, w * 0.22, hex(0x4a3a66), s);
}

// A window that glows; `on` in 0..1 sets its brightness.
void spookyWindow(cairo_t* cr, double x, double y, double w, double h, double on, bool arched) {
    Style s;
    s.outline = 2;
    if (lightsOut()) on = 0;  // the dark pane stays, so only the light differs
    Color lit = mix(hex(0x4a3a66), hex(0xfff07a), on);
    // The houses flicker between 0.35 and 1.0, both above this threshold, so a dimmed window keeps
    // a weak halo with alpha 0.35 * 0.35, about 0.12. Lights out sets 0 and skips the halo.
    if (on > 0.3) glow(cr, x + w / 2, y + h / 2, w * 1.3, hex(0xfff07a, 0.35 * on));
    if (arched) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + h);
        // The arch is a half circle of radius w / 2 centred at y + w / 2, so its crown touches y
        // and the window keeps its height h. This needs h to be at least w / 2.
        cairo_line_to(cr, x, y + w / 2);
        cairo_arc(cr, x + w / 2, y + w / 2, w / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, x + w, y + h);
        cairo_close_path(cr);
    } else {
        pathRoundRect(cr, x, y, w, h, 1.5);
    }
    flat(cr, lit, s);
    cairo_move_to(cr, x + w / 2, y + (arched ? w * 0.1 : 0));
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h * 0.55);
    cairo_line_to(cr, x + w, y + h * 0.55);
    stroke(cr, 1.4, palette::outline);
}

// Draws a triangular roof whose eaves lie on y and overhang the wall by 6 on both sides. The lean
// shifts the apex sideways without moving the eaves, which makes a crooked roof.
void gable(cairo_t* cr, double x, double y, double w, double h, const Color& c, double lean) {
    Style s;
    pathPolygon(cr, {x - 6, y, x + w / 2 + lean, y - h, x + w + 6, y});
    shade(cr, c, s);
    // Shingle lines.
    cairo_save(cr);
    // The triangle is built a second time, now as a clip. The shingle lines overrun the eaves by 4
    // on both sides and are cut to the slopes. The stroke has to come before the restore that
    // drops the clip.
    pathPolygon(cr, {x - 6, y, x + w / 2 + lean, y - h, x + w + 6, y});
    cairo_clip(cr);
    // The rows start 6 above the eaves and climb by 7 until they reach the apex. A gable of height
    // 40 gets rows at 6, 13, 20, 27 and 34.
    for (double yy = y - 6; yy > y - h; yy -= 7) {
        cairo_move_to(cr, x - 10, yy);
        cairo_line_to(cr, x + w + 10, yy);
    }
    stroke(cr, 1.2, withAlpha(palette::outline, 0.35));
    cairo_restore(cr);
}

// Stacks wall, cone roof, window and flag upwards from base, centred on cx. The roof starts 2
// below the top of the wall to hide the seam and overhangs by 5. The total height up to the apex
// is h + roofH, and the flag is placed 12 above that.
void tower(cairo_t* cr, double cx, double base, double w, double h, double roofH, const Color& wall,
           const Color& roof, double on) {
    Style s;
    box(cr, cx - w / 2, base - h, w, h, 2, wall, s);
    pathPolygon(cr,
                {cx - w / 2 - 5, base - h + 2, cx, base - h - roofH, cx + w / 2 + 5, base - h + 2});
    shade(cr, roof, s);
    spookyWindow(cr, cx - w * 0.2, base - h + 10, w * 0.4, w * 0.55, on, true);
    flag(cr, cx, base - h - roofH - 12, 7, hex(0x9a6ad8), s);
}

// Draws a stone standing on y, s0 wide, with straight sides of 0.8 s0 under a half circle of
// radius s0 / 2. It is therefore 1.3 s0 tall, or 18.2 for a size of 14. The cross is stroked over
// the shaded face.
void tombstone(cairo_t* cr, double x, double y, double s0) {
    Style s;
    s.outline = 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x - s0 / 2, y);
    cairo_line_to(cr, x - s0 / 2, y - s0 * 0.8);
    cairo_arc(cr, x, y - s0 * 0.8, s0 / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + s0 / 2, y);
    cairo_close_path(cr);
    shade(cr, hex(0xa8a8c0), s);
    cairo_move_to(cr, x, y - s0 * 1.05);
    cairo_line_to(cr, x, y - s0 * 0.5);
    cairo_move_to(cr, x - s0 * 0.2, y - s0 * 0.85);
    cairo_line_to(cr, x + s0 * 0.2, y - s0 * 0.85);
    stroke(cr, 1.4, palette::outline);
}

}  // namespace

// Draws one of four houses, back to front, with the ground near y = 0 and the walls standing on y
// = -10. Values of v other than 1, 2 and 3 give the castle. One loop of the animation is t going
// from 0 to 1, and the motions below make whole turns in that span.
void drawHauntedHouse(cairo_t* cr, int v, double t) {
    Style s;
    Color wall = v == 1 ? hex(0x8a7a9a)
                        : (v == 2 ? hex(0x6a5a8a) : (v == 3 ? hex(0x7a6a9a) : hex(0x5a5a7a)));
    Color roof = v == 1 ? hex(0x4a4060)
                        : (v == 2 ? hex(0x5a2a4a) : (v == 3 ? hex(0x3a3a60) : hex(0x6a3aa0)));
    // The tiny addition keeps a t that was computed as frame / kFrames from rounding down into the
    // previous frame. The modulo brings t = 1 back to frame 0.
    int f = static_cast<int>(std::floor(t * kFrames + 1e-9)) % kFrames;
    // Window flicker: a fixed pattern over the frames.
    auto on = [&](int k) { return ((f + k * 3) % 4 == 0) ? 0.35 : 1.0; };
    if (v >= 3) {
        // Moon behind.
        glow(cr, 55, -140, 34, hex(0xfff7c0, 0.5));
        // The moon is painted before the house, so roofs and towers can cover it.
        circle(cr, 55, -140, 17, hex(0xfff2b0), s);
        pathCircle(cr, 50, -144, 3);
        fill(cr, withAlpha(hex(0xe8d890), 0.9));
    }
    groundShadow(cr, 0, -4, 84, 10, 0.35);
    // Spooky ground patch.
    ellipse(cr, 0, -8, 86, 10, hex(0x6a7a5a), s);
    if (v == 1) {
        // The extra 6 puts the house at -45 to 33, leaving room for the tree at 52. Its middle is
        // then -6, which is also the centre of the ghost's round.
        double W = 78, H = 48, x = -W / 2 - 6, base = -10;
        // Bare tree.
        rod(cr, 52, base, 50, base - 60, 5, palette::brown, s);
        rod(cr, 50, base - 40, 64, base - 58, 3, palette::brown, s);
        rod(cr, 50, base - 50, 38, base - 66, 3, palette::brown, s);
        // The ghost circles the house: behind it on the far half of its round.
        double ga = 2 * M_PI * t;
        // The round is a flat ellipse, 52 wide and 14 high to either side of its centre. Since y
        // points down, a negative sine is the upper, far half.
        double gx = -6 + 52 * std::cos(ga), gy = base - H - 10 + 14 * std::sin(ga);
        bool behind = std::sin(ga) < 0;
        // The far ghost must be drawn before the walls so that they hide it. It is also a little
        // smaller and 8 higher than the near one, which is drawn at the end of this branch.
        if (behind) ghost(cr, gx, gy - 8, 10, t, std::cos(ga) > 0);
        box(cr, x, base - H, W, H, 2, wall, s);
        gable(cr, x, base - H + 2, W, 40, roof, 5);
        box(cr, x + 44, base - H - 34, 10, 20, 2, wall, s);  // chimney
        // The two windows use different flicker numbers. Number 0 dims when f % 4 is 0 and number
        // 1 when f % 4 is 1, so they are not dim in the same frame.
        spookyWindow(cr, x + 10, base - H + 10, 14, 16, on(0), false);
        spookyWindow(cr, x + 54, base - H + 10, 14, 16, on(1), false);
        box(cr, x + 30, base - 24, 16, 24, 6, hex(0x5a3a2a), s);
        tombstone(cr, -66, -8, 14);
        if (!behind) ghost(cr, gx, gy, 11, t, std::cos(ga) < 0);
    } else if (v == 2) {
        double W = 110, H = 56, x = -W / 2, base = -10;
        box(cr, x, base - H, W, H, 2, wall, s);
        // Two gables of half the width stand side by side. Their different heights and opposite
        // leans give the uneven skyline.
        gable(cr, x, base - H + 2, W * 0.5, 44, roof, -3);
        gable(cr, x + W * 0.5, base - H + 2, W * 0.5, 52, roof, 4);
        // The windows begin at 8, 34, 60 and 86 from the left wall, and the two outer ones are
        // arched. They end 30 above base, just clear of the door, whose top is at 28, so the third
        // can overlap it sideways.
        for (int k = 0; k < 4; ++k)
            spookyWindow(cr, x + 8 + k * 26, base - H + 10, 13, 16, on(k), k % 3 == 0);
        box(cr, x + W / 2 - 10, base - 28, 20, 28, 8, hex(0x4a2a2a), s);
        tombstone(cr, -74, -8, 14);
        tombstone(cr, 74, -8, 12);
        for (int k = 0; k < 3; ++k) {
            // Adding k / 3 spaces the bats a third of a turn apart. Using f + k for the wings
            // makes neighbours flap in opposite beats.
            double a = 2 * M_PI * (t + k / 3.0);
            bat(cr, std::cos(a) * 70, -105 + std::sin(a) * 18, 9, (f + k) % 2 == 0);
        }
        ghost(cr, 0, -118 + 8 * std::sin(2 * M_PI * t), 13, t, f >= 4);
    } else if (v == 3) {
        double W = 132, H = 70, x = -W / 2, base = -10;
        // The tower is drawn before the main wall because its foot reaches 4 below the top of that
        // wall and has to be covered by it.
        tower(cr, 0, base - H + 4, 30, 40, 36, wall, roof, on(5));
        box(cr, x, base - H, W, H, 2, wall, s);
        gable(cr, x, base - H + 2, W * 0.38, 30, roof, 0);
        gable(cr, x + W * 0.62, base - H + 2, W * 0.38, 30, roof, 0);
        // This strip goes over the lower edge of both gables and the top of the wall, so the joint
        // between them does not show.
        pathRoundRect(cr, x - 4, base - H - 2, W + 8, 6, 2);
        shade(cr, roof, s);
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 5; ++k) {
                // The middle window of the lower row is left out because the door stands there:
                // that window would span -8 to 5, inside the door's -11 to 11.
                if (row == 1 && k == 2) continue;
                spookyWindow(cr, x + 8 + k * 25, base - H + 10 + row * 28, 13, 18, on(k + row * 5),
                             true);
            }
        box(cr, -11, base - 28, 22, 28, 10, hex(0x4a2a2a), s);
        // A ghost peeks out of a different window each pair of frames.
        int w = (f / 2) % 4;
        // Maps w from 0..3 to the window columns 0, 1, 3 and 4, jumping over the middle one. The
        // 6.5 is half the window width. For w = 2 the column is 3 and gx is -66 + 8 + 75 + 6.5 =
        // 23.5.
        double gx = x + 8 + (w < 2 ? w : w + 1) * 25 + 6.5;
        ghost(cr, gx, base - H + 8 - 4 * std::sin(M_PI * (f % 2)), 9, t, w % 2 == 1);
        // One swing sideways for two swings up and down traces a lying figure of eight that closes
        // when t reaches 1.
        ghost(cr, 62 - 10 * std::sin(2 * M_PI * t), -130 + 6 * std::sin(2 * M_PI * 2 * t), 12, t,
              true);
        for (int k = 0; k < 2; ++k) {
            double a = 2 * M_PI * (t + k / 2.0);
            bat(cr, std::cos(a) * 75, -120 + std::sin(a) * 14, 8, (f + k) % 2 == 0);
        }
        tombstone(cr, -80, -8, 13);
        tombstone(cr, 80, -8, 13);
    } else {
        double W = 150, H = 74, x = -W / 2, base = -10;
        glow(cr, 0, -80, 95, hex(0x9a6ad8, 0.35));
        // The side towers are centred at -61 and 61 and are 28 wide, so they reach in to -47 and
        // 47. The hall painted afterwards spans -49 to 49 and overlaps them by 2, leaving no gap.
        tower(cr, x + 14, base, 28, H + 36, 34, wall, roof, on(1));
        tower(cr, -x - 14, base, 28, H + 36, 34, wall, roof, on(2));
        // The middle tower's foot lies 6 below the top of the hall, so it too has to be drawn
        // before the hall.
        tower(cr, 0, base - H + 6, 34, 50, 40, wall, roof, on(3));
        box(cr, x + 26, base - H, W - 52, H, 2, wall, s);
        // Battlements.
        for (int k = 0; k < 6; ++k) box(cr, x + 28 + k * 17, base - H - 8, 10, 10, 1.5, wall, s);
        for (int k = 0; k < 3; ++k)
            spookyWindow(cr, x + 38 + k * 30, base - H + 12, 14, 20, on(k + 4), true);
        // The gate, a portcullis with a green glow.
        glow(cr, 0, base - 16, 26, hex(0x7aff9a, 0.45));
        cairo_new_path(cr);
        cairo_move_to(cr, -14, base);
        cairo_line_to(cr, -14, base - 20);
        // The arch has radius 14 around base - 20, so its crown is at base - 34, below the windows
        // that end at base - 42.
        cairo_arc(cr, 0, base - 20, 14, M_PI, 2 * M_PI);
        cairo_line_to(cr, 14, base);
        cairo_close_path(cr);
        flat(cr, hex(0x2a1a3a), s);
        for (int k = -1; k <= 1; ++k) {
            // The bars start at base - 32 because the arch is about 12.1 high at 7 from its
            // centre. A higher start would push the outer two through the arch.
            cairo_move_to(cr, k * 7, base - 32);
            cairo_line_to(cr, k * 7, base);
        }
        stroke(cr, 1.6, hex(0x9a9ab0));
        // Three ghosts circling the castle.
        for (int k = 0; k < 3; ++k) {
            double a = 2 * M_PI * (t + k / 3.0);
            double gx = std::cos(a) * 78, gy = -96 + std::sin(a) * 26;
            // This loop takes the ghosts on the near half of the round and the next loop takes the
            // others. The two tests must stay exact opposites, or a ghost would be drawn twice or
            // not at all.
            if (std::sin(a) < 0) continue;  // behind the castle: hidden
            // On the near half the angle carries the ghost to the left, hence the mirrored
            // drawing. The k * 0.3 puts the hems out of step and does not disturb the loop.
            ghost(cr, gx, gy, 11, t + k * 0.3, std::sin(a) > 0);
        }
        for (int k = 0; k < 3; ++k) {
            double a = 2 * M_PI * (t + k / 3.0);
            if (std::sin(a) >= 0) continue;
            // Ghosts on the far half are smaller and sit high up, between y = -150 and -140. They
            // move right there and so are not mirrored.
            ghost(cr, std::cos(a) * 78, -140 + std::sin(a) * 10, 8, t + k * 0.3, false);
        }
        bat(cr, -40 + 20 * std::sin(2 * M_PI * t), -160, 9, f % 2 == 0);
        tombstone(cr, -84, -8, 12);
        tombstone(cr, 84, -8, 12);
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// A kart facing +x with its driver, wheels on y = 0.
void kart(cairo_t* cr, const Color& c, int hue, int number, bool racing) {
    Style s;
    s.outline = 2;
    // The wheels come before the body so that the body covers their upper part.
    circle(cr, -7, -2.5, 3.6, hex(0x3a3a3a), s);
    circle(cr, 8, -2.5, 3.6, hex(0x3a3a3a), s);
    pathPolygon(cr, {-12, -4, -10, -10, 4, -10, 13, -7, 14, -4});
    shade(cr, c, s);
    // The extra panel sits behind the seat at the tail, in a darker shade of the body colour.
    if (racing) {
        pathPolygon(cr, {-14, -9, -14, -15, -9, -15, -9, -9});
        flat(cr, darker(c, 0.2), s);
    }
    // Helmeted driver.
    circle(cr, -2, -14, 4.2, hue % 2 ? palette::white : palette::yellow, s);
    pathRoundRect(cr, -1, -15.5, 5, 2.6, 1.2);
    fill(cr, hex(0x3a4a7a));
    circle(cr, 3.5, -8.5, 1.8, palette::white, s);
    (void)number;
}

}  // namespace

// Draws the course from back to front and the karts on it. The three tables have five entries, so
// v must lie within them. Entry 0 has no size and no karts, which leaves 1 to 4 as the real
// layouts; v = 3 is the figure of eight and the others are ovals.
void drawGoKarts(cairo_t* cr, int v, double t) {
    Style s;
    const double A[] = {0, 64, 74, 80, 86};
    const double B[] = {0, 24, 28, 30, 30};
    const int karts[] = {0, 4, 6, 6, 8};
    double a = A[v], b = B[v], cy = v == 4 ? -28 : -32;
    int n = karts[v];
    const Color kc[] = {palette::red, palette::blue, palette::yellow, palette::green};
    groundShadow(cr, 0, cy + 8, a + 10, b + 10, 0.25);
    if (v == 4) {
        // Grandstand behind the track with a cheering crowd.
        double gw = 120, gy = cy - b - 8;
        // The foot of the stand is at -66, while the track's outer edge reaches up to -70. The
        // track is painted later and covers the overlap, so the stand appears to be behind it.
        box(cr, -gw / 2, gy - 42, gw, 42, 3, palette::cream, s);
        for (int row = 0; row < 3; ++row) {
            for (int k = 0; k < 10; ++k) {
                // Ten seats are spread over nine gaps, from -52 to 52, which keeps 8 free at both
                // ends of the stand.
                double x = -gw / 2 + 8 + k * (gw - 16) / 9.0;
                double y = gy - 34 + row * 12;
                // One in three spectators jumps. Because the seat, row and frame are added
                // together, the pattern moves one seat to the left with each frame, like a wave
                // through the crowd.
                bool up = ((k + row + static_cast<int>(t * kFrames)) % 3) == 0;
                rider(cr, x, y - (up ? 2 : 0), 3.2, k + row, up);
            }
        }
        pathPolygon(cr, {-gw / 2 - 6, gy - 42, gw / 2 + 6, gy - 42, gw / 2 - 4, gy - 58,
                         -gw / 2 + 4, gy - 58});
        stripedFill(cr, 0, gy - 400, 12, palette::red, palette::white, s);
        for (int k = -1; k <= 1; k += 2) {
            rod(cr, k * (gw / 2 + 4), gy, k * (gw / 2 + 4), gy - 74, 2.5, palette::white, s);
            // The flags wave twice per loop. The half turn added on the right makes the two of
            // them move in opposite directions.
            double wave = std::sin(2 * M_PI * (t * 2 + (k > 0 ? 0.5 : 0))) * 3;
            cairo_save(cr);
            // For the left pole the width is negative, so the area extends to the left of the
            // pole. The clip trims the chequers in odd columns, which are shifted up or down with
            // the wave.
            cairo_rectangle(cr, k * (gw / 2 + 4), gy - 74, 18 * k, 12);
            cairo_clip(cr);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 2; ++j) {
                    cairo_rectangle(cr, k * (gw / 2 + 4) + (k > 0 ? i * 4.5 : -(i + 1) * 4.5),
                                    gy - 74 + j * 6 + (i % 2 ? wave * 0.3 : 0), 4.5, 6);
                    fill(cr, (i + j) % 2 ? palette::white : hex(0x2a2a2a));
                }
            cairo_restore(cr);
        }
    }
    if (v == 2) {
        // A billboard and a pit garage behind the oval.
        double by = cy - b - 14;
        rod(cr, -30, by, -30, by - 40, 3, palette::steel, s);
        rod(cr, 30, by, 30, by - 40, 3, palette::steel, s);
        // The board covers the tops of its posts, which end 4 above the board's lower edge, so it
        // has to follow them.
        box(cr, -44, by - 66, 88, 30, 5, palette::white, s);
        for (int k = 0; k < 5; ++k) {
            pathStar(cr, -32 + k * 16, by - 51, 6, 2.6, 5);
            shade(cr, k % 2 ? palette::red : palette::blue, Style{1.5});
        }
        box(cr, -a + 4, by - 26, 40, 24, 3, palette::cream, s);
        pathRoundRect(cr, -a + 2, by - 30, 44, 8, 3);
        stripedFill(cr, 0, by - 600, 8, palette::blue, palette::white, s);
        box(cr, -a + 12, by - 18, 24, 16, 2, hex(0x5a6a8a), s);
    }
    if (v != 3) {
        // Oval: infield grass inside an asphalt ring with kerbs.
        pathEllipse(cr, 0, cy, a + 14, b + 12);
        // The asphalt is a full ellipse, and the grass painted over it later leaves the ring. The
        // ring is 28 wide at the sides and 22 at front and back, and the karts run inside it on
        // the radii a and b.
        shade(cr, hex(0x6a6a78), s);
        // Kerbs: red and white dashes around the outer edge.
        for (int k = 0; k < 28; ++k) {
            // The edge is split into 28 equal arcs. The number has to be even, otherwise two
            // dashes of the same colour would meet where the ring closes.
            double a0 = 2 * M_PI * k / 28, a1 = 2 * M_PI * (k + 1) / 28;
            cairo_new_path(cr);
            // The scale turns a unit circle into an ellipse and is undone before the stroke. The
            // path keeps its shape, but the pen stays round and the line has the same width all
            // the way along.
            cairo_save(cr);
            cairo_translate(cr, 0, cy);
            cairo_scale(cr, a + 12, b + 10);
            cairo_arc(cr, 0, 0, 1, a0, a1);
            cairo_restore(cr);
            stroke(cr, 2.6, k % 2 ? palette::white : palette::red);
        }
        pathEllipse(cr, 0, cy, a - 14, b - 10);
        shade(cr, palette::grass, s);
        // Centre-line dashes.
        for (int k = 0; k < 20; k += 2) {
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_translate(cr, 0, cy);
            // The radii must not be zero here, since cairo cannot work with a scale of zero. With
            // k stepping by two there are ten dashes, each covering 0.6 of a twentieth of the
            // round.
            cairo_scale(cr, a, b);
            cairo_arc(cr, 0, 0, 1, 2 * M_PI * k / 20, 2 * M_PI * (k + 0.6) / 20);
            cairo_restore(cr);
            stroke(cr, 1.4, withAlpha(palette::white, 0.8));
        }
        // Start line with a checkered strip at the front.
        cairo_save(cr);
        // The strip reaches from b - 12 to b + 12 below the centre, while the asphalt runs from b
        // - 10 to b + 12, so the chequers cross the whole lane.
        cairo_translate(cr, 0, cy + b - 1);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 6; ++j) {
                cairo_rectangle(cr, -4 + i * 4, -11 + j * 4, 4, 4);
                fill(cr, (i + j) % 2 ? palette::white : hex(0x2a2a2a));
            }
        cairo_restore(cr);
        if (v == 1) {
            // A tyre stack in the infield.
            for (int k = 0; k < 3; ++k) ellipse(cr, -10 + k * 10, cy - 2, 5, 3, hex(0x3a3a3a), s);
        } else {
            // Start gantry over the line.
            rod(cr, -12, cy + b + 8, -12, cy + b - 34, 3, palette::white, s);
            rod(cr, 12, cy + b + 8, 12, cy + b - 34, 3, palette::white, s);
            box(cr, -20, cy + b - 44, 40, 12, 3, palette::red, s);
            // The bulbs change with the parity of the frame and are left out entirely when the
            // lights are out. The gantry itself is still drawn.
            if (!lightsOut())
                bulbs(cr, -12, cy + b - 38, 12, cy + b - 38, 4, 2.2,
                      (static_cast<int>(t * kFrames) % 2) == 0);
            flag(cr, -a - 6, cy - 40, 10, palette::yellow, s);
            flag(cr, a + 6, cy - 40, 10, palette::blue, s);
        }
    }
    // One kart's place for this frame: th is its angle along the course and i its index, which
    // chooses the colours. The angle may exceed a full turn, as it is used only through sine and
    // cosine.
    struct K {
        double th;
        int i;
    };
    // Turns an angle into a point on the course. The elevation is kept apart from y so that
    // callers can find both the ground and the deck. Of dx only the sign matters: it tells whether
    // the course runs right or left there.
    auto pos = [&](double th, double& x, double& y, double& elev, double& dx) {
        if (v == 3) {
            // Figure of eight: the half around th = 0 climbs onto the overpass.
            x = a * std::sin(th);
            // The product of sine and cosine is half the sine of the double angle, so y swings
            // twice while x swings once. Angles 0 and pi both give (0, cy), which is where the two
            // lanes cross.
            y = cy + b * 1.5 * std::sin(th) * std::cos(th);
            double c = std::cos(th);
            // The height is 16 at the crossing and falls to 0 at plus and minus pi / 2, where the
            // ramps meet the lower half without a step. At th = pi the cosine is negative, so that
            // lane stays on the ground.
            elev = c > 0 ? 16 * c * c : 0;
            dx = std::cos(th);
        } else {
            x = a * std::cos(th);
            y = cy + b * std::sin(th);
            elev = 0;
            dx = -std::sin(th);
        }
    };
    if (v == 3) {
        // Pit building with a control tower behind the course.
        box(cr, -44, cy - 70, 88, 30, 3, palette::cream, s);
        for (int k = 0; k < 4; ++k) box(cr, -38 + k * 20, cy - 60, 14, 18, 2, hex(0x5a6a8a), s);
        box(cr, -14, cy - 98, 28, 30, 3, palette::white, s);
        pathRoundRect(cr, -11, cy - 93, 22, 10, 2);
        flat(cr, hex(0x9fdcff), s);
        pathRoundRect(cr, -48, cy - 76, 96, 8, 3);
        stripedFill(cr, 0, cy - 600, 12, palette::red, palette::white, s);
        flag(cr, 0, cy - 116, 11, palette::yellow, s);
        // Strokes the part of the course from th0 to th1 as a line of 40 short pieces, raised by
        // the elevation. Layers of decreasing width build it up: a shadow for the upper part, then
        // outline, road and dashes.
        auto strip = [&](double th0, double th1, bool upper) {
            cairo_new_path(cr);
            for (int k = 0; k <= 40; ++k) {
                double th = th0 + (th1 - th0) * k / 40.0, x, y, e, dx;
                pos(th, x, y, e, dx);
                if (k == 0)
                    cairo_move_to(cr, x, y - e);
                else
                    cairo_line_to(cr, x, y - e);
            }
            // Several strokes need the same path, so a copy is kept and appended again for each.
            // The copy belongs to this lambda and has to be destroyed at its end.
            cairo_path_t* p = cairo_copy_path(cr);
            if (upper) {
                cairo_save(cr);
                // The copied path is appended under this shift, so the shadow lands 4 below the
                // deck.
                cairo_translate(cr, 0, 4);
                cairo_new_path(cr);
                cairo_append_path(cr, p);
                stroke(cr, 22, withAlpha(palette::outline, 0.35));
                cairo_restore(cr);
            }
            cairo_new_path(cr);
            cairo_append_path(cr, p);
            stroke(cr, 20, palette::outline);
            cairo_new_path(cr);
            cairo_append_path(cr, p);
            // Sixteen over twenty leaves a border of 2 on both sides of the road.
            stroke(cr, 16, upper ? hex(0x7a7a8a) : hex(0x66667a));
            cairo_new_path(cr);
            cairo_append_path(cr, p);
            const double dash[] = {4, 5};
            cairo_set_dash(cr, dash, 2, 0);
            stroke(cr, 1.4, withAlpha(palette::white, 0.85));
            // The dash pattern is part of the cairo state. Without this reset the later strokes
            // would be dashed as well.
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_path_destroy(p);
        };
        // The figure of eight gets its depth from the drawing order: lower road, pillars, lower
        // karts, upper road, railings, upper karts. Changing the order would put karts from the
        // lower lane on top of the bridge.
        strip(M_PI / 2, 3 * M_PI / 2, false);
        // Overpass pillars.
        for (double th : {-0.5, 0.0, 0.5}) {
            double x, y, e, dx;
            pos(th, x, y, e, dx);
            // The pillar goes from the ground to 6 below the middle of the deck. In the centre,
            // where the deck is 16 up, that makes it 10 tall.
            rod(cr, x, y, x, y - e + 6, 5, palette::stone, s);
        }
        std::vector<K> lower, upper;
        for (int i = 0; i < n; ++i) {
            // During one loop each kart moves on by two places. The colours below depend on
            // whether the index is odd or even, so the kart arriving at a place looks like the one
            // that started there.
            double th = 2 * M_PI * (i + 2.0 * t) / n;
            (std::cos(th) > 0 ? upper : lower).push_back({th, i});
        }
        auto drawK = [&](const K& k) {
            double x, y, e, dx;
            pos(k.th, x, y, e, dx);
            cairo_save(cr);
            cairo_translate(cr, x, y - e + 3);
            // The kart is drawn facing right and is mirrored where the course leads left. The
            // translate must come first so that the mirroring happens around the kart and not
            // around the picture.
            if (dx < 0) cairo_scale(cr, -1, 1);
            kart(cr, kc[k.i % 2], k.i, k.i + 1, true);
            cairo_restore(cr);
        };
        for (const K& k : lower) drawK(k);
        strip(-M_PI / 2, M_PI / 2, true);
        // Bridge railings.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            for (int k = 0; k <= 20; ++k) {
                // The railings cover only the angles -0.6 to 0.6 around the crossing, 8 above and
                // 8 below the middle of the deck.
                double th = -0.6 + 1.2 * k / 20, x, y, e, dx;
                pos(th, x, y, e, dx);
                if (k == 0)
                    cairo_move_to(cr, x + side * 0, y - e + side * 8);
                else
                    cairo_line_to(cr, x, y - e + side * 8);
            }
            stroke(cr, 2.4, side < 0 ? palette::red : palette::white);
        }
        for (const K& k : upper) drawK(k);
        flag(cr, -a - 2, cy - 44, 10, palette::yellow, s);
        flag(cr, a + 2, cy - 44, 10, palette::red, s);
        // The figure of eight has placed its karts by now, so it must not go on to the oval's
        // sorting and drawing below.
        return;
    }
    std::vector<K> order;
    for (int i = 0; i < n; ++i) order.push_back({2 * M_PI * (i + 2.0 * t) / n + 0.2, i});
    // Karts with a smaller sine are higher up and farther away, so they are drawn first and nearer
    // ones can overlap them.
    std::sort(order.begin(), order.end(),
              [](const K& p, const K& q) { return std::sin(p.th) < std::sin(q.th); });
    for (const K& k : order) {
        double x, y, e, dx;
        pos(k.th, x, y, e, dx);
        // The size goes from 0.7 at the back of the oval, where the sine is -1, to 1.0 at the
        // front.
        double depth = 0.85 + 0.15 * std::sin(k.th);
        cairo_save(cr);
        cairo_translate(cr, x, y + 4);
        cairo_scale(cr, depth, depth);
        if (dx < 0) cairo_scale(cr, -1, 1);
        // Layout 1 alternates between two colours. The others run through four: indices 0 to 3
        // give entries 0 to 3, and index 4 starts again at 0.
        kart(cr, kc[(k.i % 2) + (v >= 2 ? 2 * ((k.i / 2) % 2) : 0)], k.i, k.i + 1, v >= 2);
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// A big-top tent standing on `base`: striped wall, striped cone roof, valance, flag.
void bigTop(cairo_t* cr, double cx, double base, double w, double wallH, double roofH,
            const Color& a, const Color& b, const Color& trim, double t, bool lights, int step) {
    Style s;
    // This is the vertical radius of the ellipses for the floor and the roof edge. Sharing it
    // keeps wall, roof, valance and bulbs in the same perspective.
    double ry = w * 0.16;
    double top = base - wallH;
    // Wall: a cylinder seen from the front.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w / 2, top);
    cairo_line_to(cr, cx - w / 2, base);
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    cairo_scale(cr, w / 2, ry);
    // Going backwards from pi to 0 passes through the lowest point, so the foot of the wall bulges
    // towards the viewer. The other direction would take the far edge instead.
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + w / 2, top);
    cairo_close_path(cr);
    stripedFill(cr, cx, top - 2000, 10, a, b, s);
    // Entrance: a dark arch with tied-back curtains.
    double ew = w * 0.22, eh = wallH * 0.8;
    cairo_new_path(cr);
    // The door stands low on the bulge of the floor. With w = 104 and a wall of 34, its arch tops
    // out about 10.6 above base, while the roof edge hangs at about 17.4, leaving room for the
    // valance.
    cairo_move_to(cr, cx - ew / 2, base + ry * 0.9);
    cairo_line_to(cr, cx - ew / 2, base + ry - eh + ew / 2);
    cairo_arc(cr, cx, base + ry - eh + ew / 2, ew / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + ew / 2, base + ry * 0.9);
    cairo_close_path(cr);
    flat(cr, hex(0x3a1a2a), s);
    if (!lightsOut()) glow(cr, cx, base + ry - eh * 0.4, ew * 0.6, hex(0xffd070, 0.5));
    for (int k = -1; k <= 1; k += 2) {
        pathPolygon(cr, {cx + k * ew / 2, base + ry - eh + 2, cx + k * ew * 0.05,
                         base + ry - eh + 4, cx + k * ew / 2, base + ry - eh * 0.3});
        shade(cr, trim, s);
    }
    // Roof cone.
    double apex = top - roofH;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, apex);
    // The control points pull the slope inwards, so the roof sags between the apex and the eaves,
    // which stick out 6 beyond the wall. The second curve mirrors this one back to the apex.
    cairo_curve_to(cr, cx + w * 0.1, top - roofH * 0.4, cx + w * 0.45, top - roofH * 0.1,
                   cx + w / 2 + 6, top);
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, w / 2 + 6, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_curve_to(cr, cx - w * 0.45, top - roofH * 0.1, cx - w * 0.1, top - roofH * 0.4, cx, apex);
    cairo_close_path(cr);
    stripedFill(cr, cx, apex, 10, a, b, s);
    // Valance along the roof's front edge.
    int m = 10;
    for (int k = 0; k < m; ++k) {
        double a0 = M_PI * k / m, a1 = M_PI * (k + 1) / m;
        // The scallops follow the same ellipse as the roof edge. One ends where the next begins,
        // so a change to the roof's overhang or ry has to be made here too.
        double x0 = cx + std::cos(a0) * (w / 2 + 6), y0 = top + std::sin(a0) * ry;
        double x1 = cx + std::cos(a1) * (w / 2 + 6), y1 = top + std::sin(a1) * ry;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        // Both control points lie 7 lower, which makes a cubic curve hang 5.25 at its middle.
        cairo_curve_to(cr, x0, y0 + 7, x1, y1 + 7, x1, y1);
        cairo_close_path(cr);
        shade(cr, k % 2 ? trim : b, s);
    }
    if (lights)
        chaseBulbs(cr, ellipsePoints(cx, top + 1, w / 2 + 4, ry, 0.15, M_PI - 0.15, 9), 2, step);
    // Pole and waving flag on the apex.
    rod(cr, cx, apex + 2, cx, apex - 14, 2.4, palette::white, s);
    // The flag ripples twice per loop. In the curves below, the wave is added to one control point
    // and subtracted from the other, so the cloth bends instead of just shifting.
    double wave = std::sin(2 * M_PI * t * 2) * 2.5;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, apex - 14);
    cairo_curve_to(cr, cx + 5, apex - 17 + wave, cx + 9, apex - 11 - wave, cx + 15,
                   apex - 12 + wave);
    cairo_line_to(cr, cx + 14, apex - 6 + wave);
    cairo_curve_to(cr, cx + 9, apex - 5 - wave, cx + 5, apex - 10 + wave, cx, apex - 7);
    cairo_close_path(cr);
    flat(cr, trim, s);
}

// Draws an elephant facing right, from the far legs through body and near legs to head, trunk and
// ear. The value trunkUp is meant for 0 to 1 and raises the trunk's tip from 14 to 36 above base.
void elephant(cairo_t* cr, double x, double base, double trunkUp) {
    Style s;
    Color g = hex(0xa9b4c8);
    for (int k = 0; k < 2; ++k) box(cr, x - 14 + k * 18, base - 14, 8, 14, 3, darker(g, 0.1), s);
    ellipse(cr, x, base - 22, 22, 14, g, s);
    for (int k = 0; k < 2; ++k) box(cr, x - 10 + k * 18, base - 12, 8, 12, 3, g, s);
    // Head, trunk and ear, facing right.
    circle(cr, x + 20, base - 30, 11, g, s);
    cairo_new_path(cr);
    cairo_move_to(cr, x + 28, base - 26);
    cairo_curve_to(cr, x + 36, base - 20, x + 36, base - 20 - trunkUp * 16, x + 40,
                   base - 14 - trunkUp * 22);
    stroke(cr, 9, palette::outline);
    // The same curve is stroked again, narrower and in the skin colour. What remains of the wide
    // dark stroke is an outline of 1.75 on both sides, so the two curves must stay identical.
    cairo_move_to(cr, x + 28, base - 26);
    cairo_curve_to(cr, x + 36, base - 20, x + 36, base - 20 - trunkUp * 16, x + 40,
                   base - 14 - trunkUp * 22);
    stroke(cr, 5.5, g);
    ellipse(cr, x + 12, base - 31, 8, 10, lighter(g, 0.2), s);
    pathCircle(cr, x + 23, base - 33, 1.5);
    fill(cr, palette::outline);
    // A little fez.
    pathPolygon(cr, {x + 15, base - 39, x + 25, base - 39, x + 23, base - 47, x + 17, base - 47});
    flat(cr, palette::red, s);
}

// Draws the podium at base and the animal relative to y, so a hop lifts the lion while the podium
// stays put. The mane goes before the face, which covers its middle.
void lion(cairo_t* cr, double x, double base, double hop) {
    Style s;
    double y = base - hop;
    // Podium.
    platform(cr, x, base - 10, 16, 5, 10, palette::red, palette::yellow, s);
    ellipse(cr, x - 3, y - 20, 13, 8, hex(0xf2b04a), s);
    circle(cr, x + 8, y - 28, 11, hex(0xd9702a), s);  // mane
    circle(cr, x + 9, y - 28, 7, hex(0xf6c060), s);
    pathCircle(cr, x + 7, y - 29, 1.2);
    fill(cr, palette::outline);
    pathCircle(cr, x + 11.5, y - 29, 1.2);
    fill(cr, palette::outline);
    pathCircle(cr, x + 9.5, y - 26, 1.5);
    fill(cr, hex(0x7a3a2a));
    cairo_move_to(cr, x - 15, y - 22);
    cairo_curve_to(cr, x - 22, y - 26, x - 20, y - 34, x - 24, y - 36);
    stroke(cr, 2.2, palette::outline);
}

}  // namespace

// Draws one of four circuses. The first three branches return on their own, and other values of v
// fall through to the dream circus at the end. The tent is shared, with its size, colours and
// lights passed in.
void drawCircus(cairo_t* cr, int v, double t) {
    Style s;
    int f = static_cast<int>(std::floor(t * kFrames + 1e-9)) % kFrames;
    groundShadow(cr, 0, -4, 86, 10, 0.3);
    if (v == 1) {
        // The lights are off for this tent, so the step in the last argument has no effect here.
        bigTop(cr, 0, -16, 104, 34, 46, palette::red, palette::white, palette::yellow, t, false, f);
        rod(cr, -62, -8, -62, -40, 2.2, palette::white, s);
        flag(cr, -62, -52, 9, palette::blue, s);
        // A juggling clown beside the entrance, hopping as he juggles.
        double hop = 3 * std::fabs(std::sin(2 * M_PI * t * 2));
        // The hop is the absolute value of a sine with two periods, giving four hops per loop.
        // Head and hat both subtract it, while the balls circle around a fixed height.
        rider(cr, 66, -22 - hop, 6, 1, true);
        pathPolygon(cr, {60, -27 - hop, 66, -41 - hop, 72, -27 - hop});
        flat(cr, palette::green, s);
        circle(cr, 66, -41 - hop, 2.2, palette::yellow, s);
        for (int k = 0; k < 3; ++k) {
            double a = 2 * M_PI * (t + k / 3.0);
            circle(cr, 66 + std::cos(a) * 12, -52 + std::sin(a) * 9, 4,
                   k == 0 ? palette::red : (k == 1 ? palette::blue : palette::yellow), s);
        }
        return;
    }
    if (v == 2) {
        // The trapeze rig beside the tent, with a swinging acrobat.
        double px = 50;
        // The rig is drawn before the tent, so the tent's right side covers part of the left post
        // at x = 30. The acrobat is drawn after the tent and swings in front of it.
        rod(cr, px - 20, -6, px - 20, -142, 3, palette::steel, s);
        rod(cr, px + 24, -6, px + 24, -142, 3, palette::steel, s);
        rod(cr, px - 20, -140, px + 24, -140, 3, palette::steel, s);
        bigTop(cr, -14, -16, 140, 42, 60, palette::blue, palette::yellow, palette::red, t, true,
               f % 3);
        double sw = 0.45 * std::sin(2 * M_PI * t);
        // The bar hangs 44 from a pivot midway between the posts, at (52, -140). At rest it is at
        // (52, -96), and at the full swing of 0.45 radians at about (71, -100).
        double bx = px + 2 + std::sin(sw) * 44, by = -140 + std::cos(sw) * 44;
        cairo_move_to(cr, px + 2 - 8, -140);
        cairo_line_to(cr, bx - 8, by);
        cairo_move_to(cr, px + 2 + 8, -140);
        cairo_line_to(cr, bx + 8, by);
        stroke(cr, 1.4, palette::outline);
        rod(cr, bx - 9, by, bx + 9, by, 2.2, palette::wood, s);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        // Tilts the acrobat with the ropes. The sign is negative because a positive cairo angle
        // would swing a hanging body to the left, while a positive sw moves the bar to the right.
        cairo_rotate(cr, -sw);
        rider(cr, 0, 14, 4.2, 3, true);
        rod(cr, -2, 22, -4, 30, 2.4, palette::pink, s);
        rod(cr, 2, 22, 4, 30, 2.4, palette::pink, s);
        cairo_restore(cr);
        return;
    }
    if (v == 3) {
        bigTop(cr, 0, -18, 136, 44, 66, palette::red, palette::yellow, palette::purple, t, true,
               f % 3);
        elephant(cr, -64, -4, 0.5 + 0.5 * std::sin(2 * M_PI * t));
        // Negative sine values are cut to 0, so the lion hops up to 7 in the first half of the
        // loop and sits on the podium in the second.
        lion(cr, 64, -4, std::max(0.0, std::sin(2 * M_PI * t)) * 7);
        // The ring of fire the lion jumps through.
        pathCircle(cr, 58, -58, 12);
        stroke(cr, 5, hex(0xff7a2a));
        pathCircle(cr, 58, -58, 12);
        stroke(cr, 2, palette::yellow);
        return;
    }
    // The dream circus: three peaks in pastel, balloons rising and sparkles.
    bigTop(cr, -56, -22, 66, 30, 44, palette::pink, palette::white, palette::sky, t + 0.3, true,
           (f + 1) % 3);
    // The side tents come before the large middle one, which overlaps them. Their shifted times
    // and steps keep the flags and running lights of the three from moving in unison.
    bigTop(cr, 56, -22, 66, 30, 44, palette::sky, palette::white, palette::pink, t + 0.6, true,
           (f + 2) % 3);
    bigTop(cr, 0, -14, 110, 48, 74, palette::purple, hex(0xfff0a0), palette::pink, t, true, f % 3);
    const Color bc[] = {palette::red, palette::yellow, palette::teal, palette::pink};
    for (int k = 0; k < 4; ++k) {
        // The fraction starts at quarter steps and wraps to 0, so a balloon that has risen from
        // -40 towards -160 begins again at the bottom. At t = 0.5 the first one is at -100.
        double u = std::fmod(t + k * 0.25, 1.0);
        // The sideways sway follows u, so it is at the same place at the end of the climb as at
        // its start.
        double x = -76 + k * 50 + 5 * std::sin(2 * M_PI * (u + k * 0.2));
        double y = -40 - u * 120;
        cairo_move_to(cr, x, y + 10);
        cairo_curve_to(cr, x - 3, y + 16, x + 3, y + 20, x, y + 26);
        stroke(cr, 1, palette::outline);
        ellipse(cr, x, y, 6.5, 8, bc[k], s);
        gloss(cr, x - 2, y - 3, 2, 3, 0.8);
    }
    for (int k = 0; k < 5; ++k) {
        // The five sparkles are a fifth of a loop apart, and their size pulses between 2 and 6.
        double tw = 0.5 + 0.5 * std::sin(2 * M_PI * (t + k * 0.2));
        sparkle(cr, -80 + k * 40, -150 + (k % 2) * 24, 2 + tw * 4, palette::yellow);
    }
}

}  // namespace rides
