// The teacups, the drop tower and the pirate ship.
#include <algorithm>
#include <cmath>

#include "Rides.h"

using namespace artkit;

namespace rides {

namespace {

// A teacup on its saucer, rim centred at (0, 0), cw = half the rim width; the handle sits at
// angle `spin` around the cup (drawn behind the body when it is at the back).
void teacup(cairo_t* cr, double cw, const Color& body, const Color& band, double spin, int hue,
            int riders, bool royal) {
    Style s;
    s.outline = 2.2;
    // The bowl is 0.95 × cw high, from the rim centre at y = 0 down to the foot at y = depth.
    // drawCup lifts its origin by the same 0.95 × cw to set the foot on the floor, so the two
    // factors must change together.
    double rimRy = cw * 0.34, depth = cw * 0.95;
    double hx = std::cos(spin) * cw * 1.02, hy = depth * 0.4;
    // Angles run with y down, so a negative sine is the far side of the cup. The flag picks one of
    // the two handle() calls, before the bowl or after the rim, so the handle is drawn exactly
    // once.
    bool handleBack = std::sin(spin) < 0;
    auto handle = [&]() {
        pathEllipse(cr, hx, hy, cw * 0.24, cw * 0.26);
        stroke(cr, cw * 0.16 + 4, palette::outline);
        pathEllipse(cr, hx, hy, cw * 0.24, cw * 0.26);
        stroke(cr, cw * 0.16, royal ? palette::gold : body);
    };
    ellipse(cr, 0, depth + 1, cw * 1.08, cw * 0.26, royal ? palette::gold : lighter(body, 0.55), s);
    if (handleBack) handle();
    // The bowl: rim ellipse down to a narrower rounded foot.
    cairo_new_path(cr);
    // The outline runs down the left side to the foot and up the right side, then returns along
    // the front half of the rim. What lies above that front arc is left to the inner ellipse drawn
    // later.
    cairo_move_to(cr, -cw, 0);
    cairo_curve_to(cr, -cw, depth * 0.8, -cw * 0.45, depth, 0, depth);
    cairo_curve_to(cr, cw * 0.45, depth, cw, depth * 0.8, cw, 0);
    cairo_save(cr);
    // Scaling the unit circle turns the arc into half an ellipse. The path points keep their
    // places when the matrix is restored, and restoring before the shading keeps the outline from
    // being stretched by the scale.
    cairo_scale(cr, cw, rimRy);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    shade(cr, body, s);
    // A band of dots that travels round with the spin, so the spin reads even head-on.
    for (int k = 0; k < 6; ++k) {
        // The dots sit 60° apart, and those at the back or right at the edge are skipped. With
        // spin = 0 only the dots at 60° and 120° show; with spin = 30° those at 30°, 90° and 150°
        // do.
        double a = spin + k * M_PI / 3;
        if (std::sin(a) < 0.05) continue;
        double x = std::cos(a) * cw * 0.78;
        // Dots shrink towards the sides to suggest the curve of the bowl: the factor is 1 facing
        // the viewer and about 0.57 at the cut-off sine of 0.05.
        double r = cw * 0.13 * (0.55 + 0.45 * std::sin(a));
        pathCircle(cr, x, depth * 0.45, r);
        fill(cr, band);
    }
    // The dark inside goes on after the bowl and before the riders, so they appear to sit in the
    // cup.
    pathEllipse(cr, 0, 0, cw, rimRy);
    shade(cr, darker(body, 0.35), s);
    // Centres the riders on the cup: one sits at 0, two sit at -0.35 and +0.35 × cw. Only the
    // first raises its arms, and hue + r gives neighbours different hues.
    for (int r = 0; r < riders; ++r)
        rider(cr, (r - (riders - 1) / 2.0) * cw * 0.7, -cw * 0.1, cw * 0.3, hue + r, r == 0);
    // The front half of the rim over the riders' shirts.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_scale(cr, cw, rimRy);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    stroke(cr, 4.6, palette::outline);
    // The light line is inset by 0.05 radians at both ends and is narrower than the dark one below
    // it, which leaves a dark border about 1.2 wide on each side and dark tips where the rim meets
    // the back half.
    cairo_save(cr);
    cairo_scale(cr, cw, rimRy);
    cairo_arc(cr, 0, 0, 1, 0.05, M_PI - 0.05);
    cairo_restore(cr);
    stroke(cr, 2.2, royal ? palette::yellow : lighter(body, 0.4));
    if (!handleBack) handle();
    gloss(cr, -cw * 0.5, depth * 0.35, cw * 0.18, depth * 0.22, 0.6);
}

// Draws the pot standing at about y = 0 and rising to negative y, with the spout towards +x. The
// shapes scale with `size`, but the handle's stroke widths and the steam are in fixed units. Only
// the steam depends on t.
void teapot(cairo_t* cr, double size, double t) {
    Style s;
    double w = size, h = size * 0.8;
    // Spout and handle.
    pathPolygon(cr,
                {w * 0.35, -h * 0.35, w * 0.85, -h * 0.9, w * 0.95, -h * 0.85, w * 0.5, -h * 0.1});
    shade(cr, palette::pink, s);
    pathEllipse(cr, -w * 0.55, -h * 0.5, w * 0.22, h * 0.28);
    stroke(cr, 9, palette::outline);
    pathEllipse(cr, -w * 0.55, -h * 0.5, w * 0.22, h * 0.28);
    stroke(cr, 5, palette::pink);
    // The body is painted after the spout and handle so that it covers their inner ends and they
    // look attached.
    ellipse(cr, 0, -h * 0.45, w * 0.55, h * 0.48, palette::pink, s);
    pathRoundRect(cr, -w * 0.5, -h * 0.52, w, h * 0.12, 3);
    fill(cr, palette::gold);
    ellipse(cr, 0, -h * 0.92, w * 0.3, h * 0.12, palette::gold, s);
    circle(cr, 0, -h * 1.05, w * 0.08, palette::yellow, s);
    gloss(cr, -w * 0.2, -h * 0.6, w * 0.12, h * 0.16, 0.8);
    // Steam puffs rising.
    for (int k = 0; k < 2; ++k) {
        // The two puffs are half a loop apart: at t = 0.75 they are at u = 0.75 and 0.25. Each
        // rises 24 and grows from radius 3 to 7 while its alpha falls from 0.8 to 0, so the jump
        // back to the spout happens while it is invisible.
        double u = std::fmod(t + k * 0.5, 1.0);
        pathCircle(cr, w * 0.95 + u * 6, -h * 0.95 - u * 24, 3 + u * 4);
        fill(cr, withAlpha(palette::white, 0.8 * (1 - u)));
    }
}

}  // namespace

// Paints from back to front: floor, far cups, centre piece, near cups, then bunting. The order is
// what hides things behind each other, as there is no depth test. v indexes the tables directly
// and must be 1 to 4; entry 0 is a filler.
void drawTeacups(cairo_t* cr, int v, double t) {
    const double radius[] = {0, 60, 70, 80, 88};
    // The counts must stay even: colours and rider numbers go by i % 2, and an odd count would put
    // two equal cups side by side where the ring closes.
    const int cups[] = {0, 4, 4, 6, 6};
    double R = radius[v], ry = R * 0.36;
    double floorY = -24;
    int n = cups[v];
    Style s;
    Color floorTop = v == 1 ? hex(0xbfe6ff) : (v == 2 ? hex(0xffe9a8) : hex(0xf8d9ff));
    Color floorSide = v == 1 ? palette::blue : (v == 2 ? palette::orange : palette::purple);
    if (v == 4) {
        floorTop = hex(0xfff3cf);
        floorSide = palette::gold;
    }
    groundShadow(cr, 0, floorY + ry * 0.7, R * 1.05, ry * 1.1, 0.3);
    platform(cr, 0, floorY, R, ry, 9, floorTop, floorSide, s);
    // Floor pattern: wedges, turning in the versions whose floor spins.
    double floorRot = v >= 3 ? 2 * M_PI * t / 4 : 0;  // four wedges pairs: seamless per loop
    cairo_save(cr);
    // The clip is slightly smaller than the platform's top so the wedges leave its outline
    // visible. The wedges reach out to twice the radius, which keeps their straight outer edges
    // outside the clip and gives them a rounded end.
    pathEllipse(cr, 0, floorY, R - 3, ry - 2);
    cairo_clip(cr);
    for (int k = 0; k < 8; ++k) {
        if (k % 2) continue;
        double a0 = floorRot + k * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, floorY);
        cairo_line_to(cr, std::cos(a0) * R * 2, floorY + std::sin(a0) * ry * 2);
        cairo_line_to(cr, std::cos(a1) * R * 2, floorY + std::sin(a1) * ry * 2);
        cairo_close_path(cr);
        fill(cr, withAlpha(lighter(floorSide, 0.35), 0.55));
    }
    cairo_restore(cr);
    pathEllipse(cr, 0, floorY, R * 0.78, ry * 0.78);
    stroke(cr, 1.5, withAlpha(palette::outline, 0.35));
    if (v >= 2) {
        // Angles from 0.2 to π - 0.2 cover only the front edge, and the shift of 6 puts the bulbs
        // on the platform's side band, which is 9 deep.
        std::vector<double> pts = ellipsePoints(0, floorY + 6, R, ry, 0.2, M_PI - 0.2, 9);
        chaseBulbs(cr, pts, 1.9, static_cast<int>(std::floor(t * kFrames)));
    }
    // Cups turn round the centre by two places per loop (two colours alternate) and spin on
    // their own axes twice.
    struct Cup {
        // The angle already includes the movement at t. The index is stored next to it because
        // sorting changes the positions, while colour, spin offset and riders must stay with the
        // same cup.
        double ang;
        int i;
    };
    std::vector<Cup> order;
    for (int i = 0; i < n; ++i) order.push_back({2 * M_PI * (i + 2.0 * t) / n + 0.3, i});
    // Sorts by the sine of the angle, farthest cup first, so nearer cups overlap farther ones. For
    // four cups at t = 0 the angles are 0.3, 1.87, 3.44 and 5.01, giving the order 3, 2, 0, 1;
    // cups 3 and 2 go behind the centre piece, 0 and 1 in front.
    std::sort(order.begin(), order.end(),
              [](const Cup& a, const Cup& b) { return std::sin(a.ang) < std::sin(b.ang); });
    const Color bodies[5][2] = {{},
                                {palette::pink, palette::sky},
                                {palette::yellow, palette::teal},
                                {palette::purple, palette::orange},
                                {palette::white, palette::pink}};
    double cw = 17 + v * 1.5;
    auto drawCup = [&](const Cup& c) {
        double x = std::cos(c.ang) * R * 0.62;
        double y = floorY + std::sin(c.ang) * ry * 0.6;
        // A scale from 0.7 at the back to 1.0 at the front, for perspective. Inside teacup() the
        // same name means the bowl's height instead.
        double depth = 0.85 + 0.15 * std::sin(c.ang);
        cairo_save(cr);
        // Puts the cup's foot, not its rim, at (x, y). The lift is multiplied by the scale because
        // the cup is drawn scaled: its foot at 0.95 × cw lands 0.95 × cw × depth lower, exactly
        // back at y.
        cairo_translate(cr, x, y - cw * 0.95 * depth);
        cairo_scale(cr, depth, depth);
        Color body = bodies[v][c.i % 2];
        Color band = v == 4 ? palette::gold : palette::white;
        // Two full spins per loop, with each cup offset by its index in radians so the handles do
        // not all point the same way. Even cups carry one rider, odd cups two.
        teacup(cr, cw, body, band, 2 * M_PI * 2 * t + c.i, c.i, c.i % 2 + 1, v == 4);
        cairo_restore(cr);
    };
    for (const Cup& c : order)
        if (std::sin(c.ang) <= 0) drawCup(c);
    // The centre piece.
    if (v == 4) {
        cairo_save(cr);
        cairo_translate(cr, 0, floorY - 6);
        platform(cr, 0, 4, 22, 8, 8, palette::cream, palette::gold, s);
        teapot(cr, 54, t);
        cairo_restore(cr);
    } else if (v >= 2) {
        // A striped parasol over the centre.
        double ph = 58 + v * 8, pr = 26 + v * 4;
        rod(cr, 0, floorY - 2, 0, floorY - ph, 3.5, palette::white, s);
        cairo_new_path(cr);
        // The canopy runs from its tip to the right edge, along the front half of a flat ellipse
        // to the left edge, and closes back to the tip. stripedFill gets that same tip as its
        // apex, so the stripes meet there; moving one means moving the other.
        cairo_move_to(cr, 0, floorY - ph - 16);
        cairo_line_to(cr, pr, floorY - ph + 4);
        cairo_save(cr);
        cairo_translate(cr, 0, floorY - ph + 4);
        cairo_scale(cr, pr, 6);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        stripedFill(cr, 0, floorY - ph - 16, 8, v == 2 ? palette::red : palette::purple,
                    palette::white, s);
        circle(cr, 0, floorY - ph - 17, 3, palette::yellow, s);
        double hw = 12;
        platform(cr, 0, floorY - 4, hw, hw * 0.4, 6, lighter(floorSide, 0.3), floorSide, s);
    } else {
        double hw = 10 + v * 3;
        platform(cr, 0, floorY - 4, hw, hw * 0.4, 6, lighter(floorSide, 0.3), floorSide, s);
        pathEllipse(cr, 0, floorY - 10, hw * 0.7, hw * 0.55);
        shade(cr, v == 3 ? palette::gold : palette::white, s);
        circle(cr, 0, floorY - 16, 3 + v, palette::red, s);
    }
    for (const Cup& c : order)
        if (std::sin(c.ang) > 0) drawCup(c);
    if (v >= 3) {
        // Bunting on two poles at the back corners.
        for (int k = -1; k <= 1; k += 2)
            rod(cr, k * (R - 4), floorY - 2, k * (R - 4), floorY - 66, 3, palette::white, s);
        int m = 9;
        for (int i = 0; i < m; ++i) {
            double u0 = static_cast<double>(i) / m, u1 = (i + 1.0) / m;
            // The rope's sag: 64 above the floor line at the poles and 50 in the middle. Each
            // pennant ends at the u where the next begins, so the top edge is unbroken.
            auto yAt = [&](double u) { return floorY - 64 + std::sin(u * M_PI) * 14; };
            double x0 = -(R - 4) + u0 * 2 * (R - 4), x1 = -(R - 4) + u1 * 2 * (R - 4);
            // Only the lower tip sways, by up to 1.5, once per loop. The delay of 0.15 of a loop
            // per pennant makes the movement run along the rope.
            double sway = std::sin(2 * M_PI * (t + i * 0.15)) * 1.5;
            pathPolygon(cr,
                        {x0, yAt(u0), x1, yAt(u1), (x0 + x1) / 2 + sway, yAt((u0 + u1) / 2) + 10});
            Style fs;
            fs.outline = 1.5;
            flat(cr, i % 3 == 0 ? palette::red : (i % 3 == 1 ? palette::yellow : palette::blue),
                 fs);
        }
        if (v == 4) {
            for (int k = -1; k <= 1; k += 2) {
                pathStar(cr, k * (R - 4), floorY - 70, 8, 3.5, 5);
                shade(cr, palette::yellow, s);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------

void drawDropTower(cairo_t* cr, int v, double t) {
    const double height[] = {0, 108, 128, 144, 154};
    double H = height[v];
    double tw = 12 + v * 2;
    Style s;
    Color tower = v == 1 ? palette::red
                         : (v == 2 ? palette::blue : (v == 3 ? palette::purple : hex(0x4b4bb0)));
    Color ring = v == 1 ? palette::yellow
                        : (v == 2 ? palette::orange : (v == 3 ? palette::lime : hex(0x5ff0ff)));
    if (v == 4) {
        // Space backdrop: a glowing halo and stars around the top.
        glow(cr, 0, -H + 50, 62, hex(0x7a6cff, 0.45));
        // The fixed seed gives the same nine positions in every frame, so the stars stay put and
        // only their size changes, between radius 2 and 5. Drawing another random number inside
        // the loop would shift the stars that follow.
        Rng rng(77);
        for (int i = 0; i < 9; ++i) {
            double x = rng.uniform(-85, 85), y = rng.uniform(-170, -60);
            double tw2 = 0.5 + 0.5 * std::sin(2 * M_PI * (t + i * 0.29));
            sparkle(cr, x, y, 2 + 3 * tw2, hex(0xfff6a0));
        }
        circle(cr, -58, -128, 12, hex(0x7fe0a0), s);
        pathEllipse(cr, -58, -128, 20, 5);
        stroke(cr, 2.2, hex(0xcff7ff));
    }
    groundShadow(cr, 0, -4, 60, 9, 0.3);
    // Guy ropes / side struts for the taller towers.
    if (v >= 2) {
        // The struts are drawn before the tower, which hides their upper ends at 0.4 × tw from its
        // middle.
        for (int k = -1; k <= 1; k += 2)
            rod(cr, k * tw * 0.4, -H * 0.55, k * (tw + 26), -6, 2.6, palette::steel, s);
    }
    // The lattice tower.
    box(cr, -tw / 2, -H, tw, H, 3, tower, s);
    cairo_save(cr);
    pathRoundRect(cr, -tw / 2 + 2, -H + 2, tw - 4, H - 4, 2);
    cairo_clip(cr);
    // Crosses in square cells of side tw, from the top down. The height need not be a multiple of
    // tw: in version 1 a height of 108 takes eight cells of 14 and ends 4 below ground, and the
    // clip removes the excess.
    for (double y = -H; y < 0; y += tw) {
        cairo_move_to(cr, -tw / 2, y);
        cairo_line_to(cr, tw / 2, y + tw);
        cairo_move_to(cr, tw / 2, y);
        cairo_line_to(cr, -tw / 2, y + tw);
        stroke(cr, 1.4, withAlpha(lighter(tower, 0.55), 0.8));
    }
    cairo_restore(cr);
    // Height profile over the loop: a slow climb, a pause at the top, then the drop.
    static const double prof[kFrames] = {0.0, 0.17, 0.34, 0.51, 0.68, 0.85, 1.0, 0.42};
    // The small addend keeps a t that rounding left just under n / 8 in frame n. The remainder
    // maps t = 1 to frame 0.
    int f = static_cast<int>(std::floor(t * kFrames + 1e-9)) % kFrames;
    double top = -H + 26, bottom = -22;
    // In version 1 the ring travels from -22 to -82, so frame 3 puts it at -22 - 60 × 0.51 =
    // -52.6.
    double y = bottom + (top - bottom) * prof[f];
    bool falling = f == 7;
    double rr = tw * 0.5 + 16 + v * 2, rry = rr * 0.34;
    // Spin of the seat ring (versions 3 and 4): the seat colours move one place a frame.
    int spin = v >= 3 ? f : 0;
    const Color seatCols[] = {palette::red, palette::yellow, palette::blue, palette::green};
    // Draws the far or the near half of the eight seats, so the ring can be painted between the
    // two calls. The half-step offset in the angle keeps seats off the sides, leaving exactly four
    // in each half.
    auto seats = [&](bool front) {
        int m = 8;
        for (int i = 0; i < m; ++i) {
            double a = 2 * M_PI * i / m + M_PI / m;
            double sy = std::sin(a);
            if ((sy > 0) != front) continue;
            double x = std::cos(a) * rr, yy = y + sy * rry;
            Style ss;
            ss.outline = 2;
            if (front && i % 2 == 0) {
                rider(cr, x, yy - 3, 3.4, i + f, falling);
                if (falling) {
                    rod(cr, x - 1.5, yy + 6, x - 3, yy + 12, 1.8, palette::skin, ss);
                    rod(cr, x + 1.5, yy + 6, x + 3, yy + 12, 1.8, palette::skin, ss);
                }
            }
            // The seat comes after the rider and covers the lower part of the shirt.
            pathRoundRect(cr, x - 5, yy - 1, 10, 8, 3);
            // The seats themselves stay in place. With four colours, eight frames bring the
            // pattern round twice, so the loop closes.
            shade(cr, seatCols[(i + spin) % 4], ss);
        }
    };
    seats(false);
    // The ring itself, split so its front half covers the tower.
    pathEllipse(cr, 0, y, rr, rry);
    stroke(cr, 8, palette::outline);
    pathEllipse(cr, 0, y, rr, rry);
    stroke(cr, 5, ring);
    box(cr, -tw / 2 - 2, y - 6, tw + 4, 12, 3, darker(ring, 0.1), s);
    cairo_save(cr);
    // Limits the second pass to the half of the ring below its centre line, so that the front goes
    // over the collar just drawn while the back is not repeated. The margin of 10 leaves room for
    // the 8 wide outline.
    cairo_rectangle(cr, -rr - 10, y, 2 * rr + 20, rry + 10);
    cairo_clip(cr);
    pathEllipse(cr, 0, y, rr, rry);
    stroke(cr, 8, palette::outline);
    pathEllipse(cr, 0, y, rr, rry);
    stroke(cr, 5, ring);
    cairo_restore(cr);
    seats(true);
    if (falling) {
        // Five speed lines trail above the ring, in the falling frame only.
        for (int k = -2; k <= 2; ++k) {
            cairo_move_to(cr, k * 10, y - 18);
            cairo_line_to(cr, k * 10, y - 40);
            stroke(cr, 2, withAlpha(palette::white, 0.9));
        }
    }
    // Top cap.
    int step = f;
    if (v == 1) {
        box(cr, -tw / 2 - 6, -H - 10, tw + 12, 12, 4, palette::white, s);
        circle(cr, 0, -H - 13, 4, palette::yellow, s);
    } else if (v == 2) {
        box(cr, -tw / 2 - 9, -H - 14, tw + 18, 16, 5, palette::white, s);
        // The guard is needed here because these lamps must be absent from the lights-out frame;
        // chaseBulbs, used for the saucer, makes that check itself. The blink alternates by frame,
        // and the even frame count lets it close.
        if (!lightsOut()) bulbs(cr, -tw / 2 - 5, -H - 6, tw / 2 + 5, -H - 6, 4, 1.8, step % 2 == 0);
        flag(cr, 0, -H - 30, 10, palette::red, s);
    } else if (v == 3) {
        // A crown that turns.
        pathPolygon(cr, {-tw / 2 - 10, -H + 2, -tw / 2 - 12, -H - 16, -tw / 4 - 2, -H - 8, 0,
                         -H - 20, tw / 4 + 2, -H - 8, tw / 2 + 12, -H - 16, tw / 2 + 10, -H + 2});
        shade(cr, palette::gold, s);
        // One of the three jewels is red at a time, and it moves leftwards: step 0 lights the left
        // one, step 1 the right one, step 2 the middle one.
        for (int k = 0; k < 3; ++k)
            circle(cr, (k - 1) * 8, -H - 5, 2.4, (k + step) % 3 == 0 ? palette::red : palette::teal,
                   s);
    } else {
        // A flying saucer with a blinking rim.
        ellipse(cr, 0, -H - 6, 30, 9, palette::steel, s);
        ellipse(cr, 0, -H - 13, 13, 10, hex(0xaef3ff, 0.9), s);
        gloss(cr, -4, -H - 16, 5, 3, 0.9);
        std::vector<double> pts = ellipsePoints(0, -H - 4, 26, 6, 0.2, M_PI - 0.2, 6);
        chaseBulbs(cr, pts, 1.8, step);
    }
    // Boarding house at the foot.
    double bw = 30 + v * 8;
    // Painted last so that it stands in front of the tower's foot and of the ring when that is
    // down at y = -22.
    box(cr, -bw / 2, -16, bw, 14, 3, v == 4 ? hex(0xd8dcff) : palette::cream, s);
    pathRoundRect(cr, -bw / 2 - 3, -20, bw + 6, 6, 3);
    shade(cr, tower, s);
}

// ---------------------------------------------------------------------------------------

namespace {

// The ship's hull centred at (0, 0) (its deck line), `w` wide, facing +x.
void hull(cairo_t* cr, double w, const Color& c, const Color& stripe, int v, double t) {
    Style s;
    double h = w * 0.26;
    cairo_new_path(cr);
    // The keel curve runs from the stern tip to the bow tip through (0, h), and the deck curve
    // returns. The tips rise to -0.55 × h while the deck sags to about -0.18 × h amidships.
    cairo_move_to(cr, -w / 2 - 6, -h * 0.55);
    cairo_curve_to(cr, -w / 2, h * 0.2, -w * 0.3, h, 0, h);
    cairo_curve_to(cr, w * 0.3, h, w / 2, h * 0.2, w / 2 + 6, -h * 0.55);
    cairo_curve_to(cr, w * 0.3, -h * 0.05, -w * 0.3, -h * 0.05, -w / 2 - 6, -h * 0.55);
    cairo_close_path(cr);
    shade(cr, c, s);
    // A stripe along the hull.
    cairo_new_path(cr);
    // The same curve is stroked twice, dark and wide, then coloured and narrow, which leaves a
    // border of 1.25 on each side.
    cairo_move_to(cr, -w / 2 + 2, h * 0.05);
    cairo_curve_to(cr, -w * 0.3, h * 0.35, w * 0.3, h * 0.35, w / 2 - 2, h * 0.05);
    stroke(cr, 5.5, palette::outline);
    cairo_move_to(cr, -w / 2 + 2, h * 0.05);
    cairo_curve_to(cr, -w * 0.3, h * 0.35, w * 0.3, h * 0.35, w / 2 - 2, h * 0.05);
    stroke(cr, 3, stripe);
    if (v == 2) {
        // Round shields along the side.
        for (int k = -2; k <= 2; ++k)
            circle(cr, k * w * 0.15, h * 0.45, 5, k % 2 ? palette::red : palette::yellow, s);
        // Dragon head at the prow.
        cairo_new_path(cr);
        // The neck is a thick curve starting near the bow tip, and the head polygon drawn after it
        // covers its upper end. The positions hang on w / 2 and h, so the dragon follows the
        // hull's size.
        cairo_move_to(cr, w / 2 + 2, -h * 0.5);
        cairo_curve_to(cr, w / 2 + 10, -h * 0.9, w / 2 + 2, -h * 1.6, w / 2 + 8, -h * 2.0);
        stroke(cr, 10, palette::outline);
        cairo_move_to(cr, w / 2 + 2, -h * 0.5);
        cairo_curve_to(cr, w / 2 + 10, -h * 0.9, w / 2 + 2, -h * 1.6, w / 2 + 8, -h * 2.0);
        stroke(cr, 6, palette::green);
        pathPolygon(cr, {w / 2 + 2, -h * 2.0, w / 2 + 8, -h * 2.6, w / 2 + 22, -h * 2.1, w / 2 + 20,
                         -h * 1.75, w / 2 + 6, -h * 1.7});
        shade(cr, palette::green, s);
        pathPolygon(cr, {w / 2 + 5, -h * 2.4, w / 2 + 2, -h * 3.0, w / 2 + 10, -h * 2.5});
        flat(cr, palette::yellow, s);
        pathCircle(cr, w / 2 + 12, -h * 2.15, 1.6);
        fill(cr, palette::outline);
    } else if (v >= 3) {
        // Portholes with cannons.
        for (int k = -2; k <= 2; ++k) {
            circle(cr, k * w * 0.16, h * 0.5, 4, v == 4 ? palette::yellow : palette::cream, s);
            pathCircle(cr, k * w * 0.16, h * 0.5, 1.8);
            fill(cr, palette::outline);
        }
    }
    if (v == 4) {
        for (int k = 0; k < 4; ++k) {
            // The twinkles run twice per loop, a quarter of a cycle apart. Size and lift follow a
            // half sine that is zero where u wraps, so the restart does not show.
            double u = std::fmod(t * 2 + k * 0.25, 1.0);
            sparkle(cr, -w / 2 + w * (k + 0.5) / 4, h * 0.1 - 3 * std::sin(u * M_PI),
                    2 + 2.5 * std::sin(u * M_PI), palette::white);
        }
    }
}

}  // namespace

// The stand is drawn in ground coordinates, then the ship in a frame that swings about the pivot
// at (0, -P), then the hub and boarding deck upright in front. v must be 1 to 4, as it indexes the
// tables unchecked.
void drawPirateShip(cairo_t* cr, int v, double t) {
    const double pivotH[] = {0, 96, 108, 118, 128};
    const double shipW[] = {0, 96, 110, 120, 130};
    // Taking 40 off the pivot height makes the deck centre hang at y = -40 at rest in each
    // version. The largest hull, 130 wide, reaches 33.8 below that, so its keel stays about 6
    // above the ground.
    double P = pivotH[v], W = shipW[v], L = P - 40;
    double amp = 0.38;  // radians
    // One full swing per loop: level at t = 0 and t = 0.5, and at the extremes of about 22° at t =
    // 0.25 and t = 0.75.
    double ang = amp * std::sin(2 * M_PI * t);
    Style s;
    Color frameC = v == 4 ? palette::gold : (v == 3 ? hex(0x6b4a2e) : palette::white);
    Color hullC = v == 1 ? palette::wood
                         : (v == 2 ? hex(0xb87440) : (v == 3 ? hex(0x5a3a2a) : palette::gold));
    Color stripe = v == 1 ? palette::red
                          : (v == 2 ? palette::yellow : (v == 3 ? palette::red : palette::white));
    groundShadow(cr, 0, -3, 80, 9, 0.3);
    // Back legs.
    double spread = W * 0.48;
    rod(cr, 0, -P, -spread, -4, 5, darker(frameC, 0.25), s);
    rod(cr, 0, -P, spread, -4, 5, darker(frameC, 0.25), s);
    // The near A-frame also stands behind the ship, so the ship stays in full view.
    rod(cr, 0, -P, -spread * 0.8, -4, 6, frameC, s);
    rod(cr, 0, -P, spread * 0.8, -4, 6, frameC, s);
    // At this height the near legs are roughly 0.45 × spread from the middle, so the crossbar ends
    // on them. Changing its height means changing its width.
    rod(cr, -spread * 0.45, -P * 0.45, spread * 0.45, -P * 0.45, 3.5, frameC, s);
    // The swinging ship.
    cairo_save(cr);
    // The order matters: move to the pivot, rotate, then move down by L along the turned axis.
    // Rotating after the second move would turn the ship about its own deck instead of swinging
    // it.
    cairo_translate(cr, 0, -P);
    cairo_rotate(cr, ang);
    rod(cr, -10, 0, -W * 0.28, L - 6, 4, palette::steel, s);
    rod(cr, 10, 0, W * 0.28, L - 6, 4, palette::steel, s);
    cairo_translate(cr, 0, L);
    // Mast and sail behind the riders.
    double mastH = 40 + v * 8;
    // The mast is 48 to 72 high, shorter than L in each version (56 to 88), so its top stays under
    // the pivot hub.
    rod(cr, 0, -2, 0, -mastH, 3.5, palette::brown, s);
    double sw = 20 + v * 4;
    cairo_new_path(cr);
    // Both side edges bend the same way by up to 4 while the corners stay fixed, so the sail keeps
    // its width. The phase offset of 1 radian keeps the billow out of step with the swing.
    double billow = 4 * std::sin(2 * M_PI * t + 1);
    cairo_move_to(cr, -sw / 2, -mastH + 6);
    cairo_curve_to(cr, -sw / 2 + billow, -mastH * 0.6, -sw / 2 + billow, -mastH * 0.45, -sw / 2,
                   -16);
    cairo_line_to(cr, sw / 2, -16);
    cairo_curve_to(cr, sw / 2 + billow, -mastH * 0.45, sw / 2 + billow, -mastH * 0.6, sw / 2,
                   -mastH + 6);
    cairo_close_path(cr);
    if (v == 2) {
        // The apex lies 200 above the masthead, far enough for the stripes to look almost
        // parallel.
        stripedFill(cr, 0, -mastH - 200, 5, palette::red, palette::white, s);
    } else {
        shade(cr, v == 3 ? hex(0x3a3a48) : (v == 4 ? hex(0xfff2c0) : palette::cream), s);
    }
    if (v >= 3) {
        // Skull on the sail.
        double sy = -mastH * 0.55;
        circle(cr, 0, sy, 6, v == 4 ? palette::gold : palette::white, s);
        pathCircle(cr, -2.2, sy - 0.5, 1.4);
        fill(cr, palette::outline);
        pathCircle(cr, 2.2, sy - 0.5, 1.4);
        fill(cr, palette::outline);
    }
    // Flag at the masthead, fluttering.
    double fl = std::sin(2 * M_PI * t * 2) * 2;
    pathPolygon(cr, {0, -mastH, 14, -mastH + 3 + fl, 0, -mastH + 8});
    flat(cr, v >= 3 ? hex(0x2a2a2a) : palette::red, s);
    // Riders along the deck; arms up at the high ends of the swing.
    int nr = 3 + v;
    for (int i = 0; i < nr; ++i) {
        // Spreads the riders evenly from -0.38 to +0.38 of the width. Version 1 has four on a 96
        // wide ship, at about -36.5, -12.2, 12.2 and 36.5. The divisor is at least 3, since v is
        // at least 1.
        double x = -W * 0.38 + W * 0.76 * i / (nr - 1);
        bool up = (x * ang) > 0 ? std::fabs(ang) > amp * 0.6 : false;
        rider(cr, x, -8, 4, i + v, up);
        if (v == 3 && i % 2 == 0) {
            pathPolygon(cr, {x - 6, -11, x, -17, x + 6, -11});
            flat(cr, hex(0x2a2a2a), s);
        }
    }
    // The hull follows the riders so that its side hides their lower bodies.
    hull(cr, W, hullC, stripe, v, t);
    // Ends the swinging frame; what follows is placed from the ground line again and stays still.
    cairo_restore(cr);
    // The pivot hub in front of the arms.
    circle(cr, 0, -P, 6, v == 4 ? palette::yellow : palette::red, s);
    // Boarding deck.
    box(cr, -W * 0.3, -10, W * 0.6, 9, 3, v == 4 ? palette::cream : palette::wood, s);
    if (v >= 2) {
        flag(cr, -spread * 0.8 - 4, -P * 0.45, 8, palette::yellow, s);
        flag(cr, spread * 0.8 + 4, -P * 0.45, 8, palette::yellow, s);
    }
    if (v == 4) {
        sparkle(cr, 0, -P - 12, 6, palette::yellow);
        for (int k = 0; k < 3; ++k) {
            double u = std::fmod(t + k / 3.0, 1.0);
            sparkle(cr, -70 + k * 70, -40 - u * 30, 3 + 2 * std::sin(u * M_PI), palette::yellow);
        }
    }
}

}  // namespace rides
