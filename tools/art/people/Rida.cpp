// Rida, the park's mascot: a round lavender imp with golden horns, little bat wings, a tail with
// a heart at its tip and a star wand (he turns the park's takings into smiles by magic). One
// drawing serves every picture of him: his guest frames (kind 36), his idle animation in the
// park ("deadanime.plist"), his faces beside his words ("tutorialdead_<n>.png"), the boost
// banner ("band.plist") and the title pictures.
#include <cmath>
#include <cstdio>

#include "People.h"

namespace people {

namespace {

using namespace artkit;

// The body, and the hands painted later, share this colour, so a hand that overlaps the body is
// told apart by its outline and shading alone.
const Color kBody = hex(0xb58cf0);
// Used for the tail, the feet and the tuft of hair, which sets them off from the body they touch.
const Color kBodyDark = hex(0x8a62c8);
const Color kBelly = hex(0xfff0f8);
const Color kWing = hex(0x6a4a9a);
const Color kHorn = hex(0xf7c84a);

// Leaves a path turned by a radians for the caller to paint. The unit circle is built under the
// scaled matrix, and cairo_restore undoes the matrix but keeps the path, so a later outline has an
// even width instead of being stretched with the ellipse.
void rotEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// One bat wing on side s (+1 right, -1 left) from the body edge point (x, y), `flap` in -1..1.
void wing(cairo_t* cr, double x, double y, double u, int s, double flap, const Style& st,
          double scale = 1.0) {
    // With flap in -1..1 the tip rises between 0.27 and 0.63 of u above the joint, while the span
    // stays the same: the beat moves the wing up and down without making it longer.
    double span = 0.62 * u * scale, lift = (0.45 + 0.18 * flap) * u * scale;
    double tipX = x + s * span, tipY = y - lift;
    cairo_move_to(cr, x, y - 0.12 * u);
    cairo_curve_to(cr, x + s * span * 0.4, y - lift * 1.1, tipX - s * 0.1 * u, tipY - 0.1 * u, tipX,
                   tipY);
    // Scalloped lower edge back to the body.
    double bx = x, by = y + 0.18 * u;
    // Three scallops run from the tip to the body. Each end point lies on the straight line back,
    // lowered by 0.08 u, and both control points sit at the middle of the step raised by 0.1 u,
    // which arches the edge between the points. The last one ends at y + 0.26 u, and closing the
    // path joins it to the upper start at y - 0.12 u.
    int n = 3;
    double px = tipX, py = tipY;
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double qx = tipX + (bx - tipX) * t, qy = tipY + (by - tipY) * t + 0.08 * u;
        double mx = (px + qx) / 2, my = (py + qy) / 2 - 0.1 * u;
        cairo_curve_to(cr, mx, my, mx, my, qx, qy);
        px = qx;
        py = qy;
    }
    cairo_close_path(cr);
    shade(cr, kWing, st);
}

// Paints a curved stroke with a heart at its end. The swing shifts the end of the stroke and the
// heart by the same 0.1 u, so the two stay joined; change both terms together.
void tail(cairo_t* cr, double x, double y, double u, double dir, double swing, const Style& st) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x, y);
    double ex = x + dir * 0.75 * u, ey = y - 0.35 * u - swing * 0.1 * u;
    cairo_curve_to(cr, x + dir * 0.45 * u, y + 0.15 * u, x + dir * 0.7 * u, y - 0.05 * u, ex, ey);
    setSource(cr, st.outlineColor);
    // A stroke has no outline of its own, so the curve is stroked twice: first wider by one
    // outline on either side, then in the body tone on top. The preserve call keeps the path alive
    // for the second stroke.
    cairo_set_line_width(cr, 0.12 * u + 2 * st.outline);
    cairo_stroke_preserve(cr);
    setSource(cr, kBodyDark);
    cairo_set_line_width(cr, 0.12 * u);
    cairo_stroke(cr);
    cairo_restore(cr);
    pathHeart(cr, x + dir * 0.78 * u, y - 0.45 * u - swing * 0.1 * u, 0.34 * u);
    shade(cr, hex(0xff6fa8), st);
}

// The base is the same for both sides and s bends only the upper part, 0.22 u outwards at the tip.
// The base reaches 0.05 u below y, where the body painted later covers it.
void horn(cairo_t* cr, double x, double y, double u, int s, const Style& st) {
    cairo_move_to(cr, x - 0.16 * u, y + 0.05 * u);
    cairo_curve_to(cr, x - 0.12 * u + s * 0.05 * u, y - 0.25 * u, x + s * 0.08 * u, y - 0.4 * u,
                   x + s * 0.22 * u, y - 0.5 * u);
    cairo_curve_to(cr, x + s * 0.18 * u, y - 0.3 * u, x + 0.16 * u, y - 0.15 * u, x + 0.16 * u,
                   y + 0.05 * u);
    cairo_close_path(cr);
    shade(cr, kHorn, st);
}

// The angle is measured from straight up and grows towards the right of the picture, because y
// runs downwards. At 0.6 the tip lies about 0.40 u to the right of the hand and 0.58 u above it.
// The star comes after the rod so that it hides the rod's end, and it turns with it.
void starWand(cairo_t* cr, double hx, double hy, double u, double angle, const Style& st) {
    double len = 0.7 * u;
    double tx = hx + std::sin(angle) * len, ty = hy - std::cos(angle) * len;
    rod(cr, hx, hy, tx, ty, 0.09 * u, hex(0xfff4dc), st);
    pathStar(cr, tx, ty, 0.26 * u, 0.11 * u, 5, angle);
    shade(cr, palette::yellow, st);
}

// Paints the eyes and then the cheeks, which are placed from the same x positions. In profile he
// looks left, so the list holds one eye, moved to the left of the centre.
void eyes(cairo_t* cr, double cx, double cy, double u, Mood mood, bool side) {
    double dx = 0.33 * u;
    std::vector<double> xs;
    if (side)
        xs = {cx - 0.45 * u};
    else
        xs = {cx - dx, cx + dx};
    double ey = cy - 0.12 * u;
    for (double x : xs) {
        switch (mood) {
            case Mood::Smug:
            case Mood::Calm: {
                cairo_save(cr);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_width(cr, 0.07 * u);
                setSource(cr, palette::outline);
                // cairo_arc draws a line from the current point to its start if there is one, so a
                // leftover path would add a stray stroke across the face.
                cairo_new_path(cr);
                // Angles grow clockwise on the screen. 1.1 to 1.9 pi passes over the top and gives
                // an arched, laughing eye; 0.1 to 0.9 pi passes under the bottom and gives a
                // lowered lid. The opposite 0.05 u offsets keep both near the same eye line.
                if (mood == Mood::Smug)
                    cairo_arc(cr, x, ey + 0.05 * u, 0.13 * u, M_PI * 1.1, M_PI * 1.9);
                else
                    cairo_arc(cr, x, ey - 0.05 * u, 0.13 * u, M_PI * 0.1, M_PI * 0.9);
                cairo_stroke(cr);
                cairo_restore(cr);
                break;
            }
            case Mood::Surprised:
                pathEllipse(cr, x, ey, 0.15 * u, 0.19 * u);
                flat(cr, palette::white, thinStyle(std::max(1.0, 0.04 * u)));
                pathCircle(cr, x, ey, 0.06 * u);
                fill(cr, palette::outline);
                break;
            case Mood::Talk:
            case Mood::Cheer: {
                pathEllipse(cr, x, ey, 0.14 * u, 0.2 * u);
                fill(cr, hex(0x3a2040));
                if (mood == Mood::Cheer) {
                    pathStar(cr, x + 0.02 * u, ey - 0.04 * u, 0.1 * u, 0.04 * u, 4);
                    fill(cr, palette::white);
                } else {
                    pathCircle(cr, x + 0.05 * u, ey - 0.08 * u, 0.055 * u);
                    fill(cr, palette::white);
                    pathCircle(cr, x - 0.05 * u, ey + 0.08 * u, 0.025 * u);
                    fill(cr, palette::white);
                }
                break;
            }
        }
    }
    // Cheeks.
    for (double x : xs) {
        // From the front the cheeks sit on the outer side of the eyes; in profile the one cheek
        // goes to the right of the eye, towards the back of the head.
        double chx = side ? x + 0.12 * u : x + (x < cx ? -0.14 * u : 0.14 * u);
        pathEllipse(cr, chx, cy + 0.13 * u, 0.13 * u, 0.08 * u);
        fill(cr, hex(0xff6f9f, 0.5));
    }
}

// Works from the same centre and unit as eyes(), so the two must be called with the same values.
// Each mood has its own case that paints and returns; a new mood needs one here and in eyes().
void mouth(cairo_t* cr, double cx, double cy, double u, Mood mood, bool side) {
    double mx = side ? cx - 0.55 * u : cx, my = cy + 0.18 * u;
    double w = side ? 0.16 * u : 0.24 * u;
    switch (mood) {
        case Mood::Surprised:
            pathEllipse(cr, mx, my + 0.06 * u, 0.08 * u, 0.1 * u);
            flat(cr, hex(0x7a2a4a), thinStyle(std::max(1.0, 0.035 * u)));
            return;
        case Mood::Calm: {
            cairo_save(cr);
            cairo_set_line_width(cr, 0.05 * u);
            setSource(cr, palette::outline);
            cairo_new_path(cr);
            cairo_arc(cr, mx, my - 0.02 * u, w * 0.6, 0.2 * M_PI, 0.8 * M_PI);
            cairo_stroke(cr);
            cairo_restore(cr);
            return;
        }
        case Mood::Smug: {
            // A sideways grin with the fang showing.
            cairo_move_to(cr, mx - w, my - 0.02 * u);
            cairo_curve_to(cr, mx - w * 0.3, my + 0.08 * u, mx + w * 0.5, my + 0.06 * u,
                           mx + w * 1.05, my - 0.1 * u);
            cairo_curve_to(cr, mx + w * 0.6, my + 0.2 * u, mx - w * 0.4, my + 0.2 * u, mx - w,
                           my - 0.02 * u);
            cairo_close_path(cr);
            flat(cr, hex(0x7a2a4a), thinStyle(std::max(1.0, 0.035 * u)));
            pathPolygon(cr, {mx + w * 0.3, my + 0.04 * u, mx + w * 0.55, my + 0.03 * u,
                             mx + w * 0.43, my + 0.13 * u});
            fill(cr, palette::white);
            return;
        }
        case Mood::Talk:
        case Mood::Cheer: {
            // h is the depth of the control points, not of the mouth: the curve comes down to
            // three quarters of h, less a little for the raised upper lip. That is about 0.19 u
            // for Cheer and 0.12 u for Talk.
            double h = mood == Mood::Cheer ? 0.26 * u : 0.17 * u;
            cairo_move_to(cr, mx - w, my - 0.03 * u);
            cairo_line_to(cr, mx + w, my - 0.03 * u);
            cairo_curve_to(cr, mx + w, my + h, mx - w, my + h, mx - w, my - 0.03 * u);
            cairo_close_path(cr);
            flat(cr, hex(0x7a2a4a), thinStyle(std::max(1.0, 0.035 * u)));
            // Tongue and fang.
            cairo_save(cr);
            cairo_move_to(cr, mx - w, my - 0.03 * u);
            cairo_line_to(cr, mx + w, my - 0.03 * u);
            cairo_curve_to(cr, mx + w, my + h, mx - w, my + h, mx - w, my - 0.03 * u);
            // The mouth shape is repeated as a clip because the tongue reaches down to 1.25 h,
            // well below the lower lip. The restore lifts the clip before the fang is drawn.
            cairo_clip(cr);
            pathEllipse(cr, mx, my + h * 0.85, w * 0.6, h * 0.4);
            fill(cr, hex(0xff7f9f));
            cairo_restore(cr);
            pathPolygon(cr, {mx + w * 0.25, my - 0.03 * u, mx + w * 0.55, my - 0.03 * u,
                             mx + w * 0.4, my + 0.08 * u});
            fill(cr, palette::white);
            return;
        }
    }
}

}  // namespace

// Paints from back to front, so the order of the blocks decides what hides what. Lengths are
// fractions of u, half the body diameter, which lets one drawing serve small frames and large
// faces. The motion repeats after a phase of 1, so frames at i/n loop without a jump.
void drawRidaFigure(cairo_t* cr, double cx, double groundY, double size, View view, Mood mood,
                    double phase, bool wave) {
    double u = size / 2;
    // The outline grows with the figure but never gets thinner than 2 pixels: a size of 92 gives
    // 3.22, while sizes below about 57 get the minimum.
    Style st = thinStyle(std::max(2.0, u * 0.07));
    double beat = std::sin(phase * 2 * M_PI);
    double bob = std::fabs(beat) * 0.06 * u;
    // The body stretches and flattens twice per loop, in step with the bob: tallest (1.03) at
    // phase 0 and 0.5, when he is down, and flattest (0.97) at 0.25 and 0.75, when he is highest.
    double squash = 1.0 + 0.03 * std::cos(phase * 4 * M_PI);
    double feetY = groundY - 0.13 * u;
    // Taking the squashed half height off here keeps the body's lower edge at 0.2 u above the
    // ground plus the bob, whatever the squash. Even at the full bob of 0.06 u it still overlaps
    // the tops of the feet, so no gap opens.
    double cy = groundY - 0.2 * u - 0.93 * u * squash - bob;
    // Dividing the width by the root of the squash keeps rx * rx * ry constant, so he seems to
    // keep his volume as he bounces.
    double rx = (view == View::Left ? 0.9 : 1.0) * u / std::sqrt(squash), ry = 0.93 * u * squash;
    bool side = view == View::Left;
    bool back = view == View::Back;

    groundShadow(cr, cx, groundY - 0.04 * u, 0.85 * u, 0.14 * u, 0.28);

    // Wings and tail sit behind him, except seen from the back.
    auto wings = [&](double scale) {
        // In profile one wing is enough, on the right because he faces left, and a tenth larger to
        // make up for the missing one.
        if (side) {
            wing(cr, cx + 0.45 * u, cy - 0.2 * u, u, 1, beat, st, scale * 1.1);
        } else {
            wing(cr, cx - 0.82 * u, cy - 0.15 * u, u, -1, beat, st, scale);
            wing(cr, cx + 0.82 * u, cy - 0.15 * u, u, 1, beat, st, scale);
        }
    };
    auto tails = [&]() {
        if (side)
            tail(cr, cx + 0.75 * u, cy + 0.5 * u, u, 1, beat, st);
        else if (back)
            tail(cr, cx + 0.1 * u, cy + 0.55 * u, u, 1, beat, st);
        else
            tail(cr, cx + 0.7 * u, cy + 0.55 * u, u, 1, beat, st);
    };
    if (!back) {
        tails();
        wings(1.0);
    }
    // Horns behind the head line.
    if (side) {
        horn(cr, cx + 0.05 * u, cy - 0.78 * u, u, 1, st);
        horn(cr, cx - 0.4 * u, cy - 0.8 * u, u, -1, st);
    } else {
        horn(cr, cx - 0.45 * u, cy - 0.75 * u, u, -1, st);
        horn(cr, cx + 0.45 * u, cy - 0.75 * u, u, 1, st);
    }
    // Feet, stepping with the phase.
    double step = std::sin(phase * 2 * M_PI + M_PI / 2) * 0.06 * u;
    if (side) {
        pathEllipse(cr, cx + 0.2 * u + step * 2, feetY, 0.28 * u, 0.14 * u);
        shade(cr, kBodyDark, st);
        pathEllipse(cr, cx - 0.25 * u - step * 2, feetY - std::max(0.0, step), 0.28 * u, 0.14 * u);
        shade(cr, kBodyDark, st);
    } else {
        pathEllipse(cr, cx - 0.42 * u, feetY - std::max(0.0, step), 0.3 * u, 0.15 * u);
        shade(cr, kBodyDark, st);
        pathEllipse(cr, cx + 0.42 * u, feetY - std::max(0.0, -step), 0.3 * u, 0.15 * u);
        shade(cr, kBodyDark, st);
    }
    // The far arm.
    double armY = cy + 0.2 * u;
    // This is the arm without the wand, on the right of the picture when he is seen from the back
    // and on the left from the front. It comes before the body, which covers its inner part; in
    // profile it is left out.
    if (!side) {
        rotEllipse(cr, back ? cx + 0.95 * u : cx - 0.95 * u, armY, 0.2 * u, 0.13 * u,
                   back ? -0.5 : 0.5);
        shade(cr, kBody, st);
    }
    // Body.
    pathEllipse(cr, cx, cy, rx, ry);
    shade(cr, kBody, st);
    if (!back) {
        cairo_save(cr);
        pathEllipse(cr, cx, cy, rx, ry);
        // The belly reaches 1.0 u below the centre but the body only about 0.93 u, so without the
        // clip it would spill out at the bottom.
        cairo_clip(cr);
        pathEllipse(cr, side ? cx - 0.2 * u : cx, cy + 0.55 * u, 0.6 * u, 0.45 * u);
        fill(cr, kBelly);
        cairo_restore(cr);
        pathHeart(cr, side ? cx - 0.25 * u : cx, cy + 0.58 * u, 0.2 * u);
        fill(cr, hex(0xff8fc0));
        // The belly fill also covers the inner half of the body's outline, so the outline is
        // stroked again.
        pathEllipse(cr, cx, cy, rx, ry);
        stroke(cr, st.outline);
    }
    gloss(cr, cx - 0.4 * u, cy - 0.5 * u, 0.28 * u, 0.16 * u, 0.55);
    // Tuft of hair on top.
    cairo_move_to(cr, cx - 0.12 * u, cy - ry + 0.04 * u);
    cairo_curve_to(cr, cx - 0.1 * u, cy - ry - 0.25 * u, cx + 0.25 * u, cy - ry - 0.25 * u,
                   cx + 0.18 * u, cy - ry - 0.05 * u);
    cairo_curve_to(cr, cx + 0.12 * u, cy - ry - 0.12 * u, cx + 0.02 * u, cy - ry - 0.1 * u,
                   cx + 0.06 * u, cy - ry + 0.06 * u);
    cairo_close_path(cr);
    shade(cr, kBodyDark, st);
    // Seen from behind, the wings and tail are nearest to the viewer and go over the body, and the
    // face is left out.
    if (back) {
        wings(1.1);
        tails();
    } else {
        eyes(cr, cx, cy, u, mood, side);
        mouth(cr, cx, cy, u, mood, side);
    }
    // The wand arm.
    double hx, hy;
    if (side) {
        hx = cx - 0.55 * u;
        hy = wave ? cy - 0.1 * u : cy + 0.3 * u;
    } else if (back) {
        hx = cx - 1.0 * u;
        hy = wave ? cy - 0.2 * u : armY;
    } else {
        hx = cx + 1.0 * u;
        hy = wave ? cy - 0.25 * u : armY;
    }
    // Waving from the front swings the wand between 0.1 and 0.6 with the wing beat; at rest it
    // stays at 0.6. The sign is turned for the back view, where the hand is on the left, so that
    // the wand still leans outwards. Profile replaces all this with a fixed lean to the left.
    double wandAngle = (back ? -1 : 1) * (wave ? 0.35 + 0.25 * beat : 0.6);
    if (side) wandAngle = -0.5;
    // The hand is painted between the two possible wand calls: over the rod from the front and in
    // profile, under it from the back.
    if (!back) starWand(cr, hx, hy, u, wandAngle, st);
    rotEllipse(cr, hx, hy, 0.2 * u, 0.14 * u, wave ? -1.1 : -0.5);
    shade(cr, kBody, st);
    if (back) starWand(cr, hx, hy, u, wandAngle, st);
    if (mood == Mood::Cheer && !back) {
        // The other arm up as well.
        rotEllipse(cr, cx - 1.0 * u, cy - 0.25 * u, 0.2 * u, 0.14 * u, 1.1);
        shade(cr, kBody, st);
    }
}

namespace {

// The boost banner: a ribbon with "BOOST" and "×3"; the second frame lights the other bulbs
// and brightens the ribbon, so the two frames blink.
Canvas bandFrame(int n) {
    // The numbers below are pixels of this fixed canvas. Both frames use the same layout and
    // differ only in colours, bulbs and the turn of the medal's star, so nothing jumps when they
    // alternate.
    Canvas c(264, 120);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 3;
    Color ribbon = n == 0 ? hex(0xf0524f) : hex(0xff6a5a);
    // Ribbon tails.
    for (int s = -1; s <= 1; s += 2) {
        // s mirrors the swallowtail end. The outer corners fall at x = 4 and 260, which leaves
        // room for the outline within 264, and the inner edges at 38 and 226 disappear under the
        // ribbon painted next.
        double x = 132 + s * 112;
        pathPolygon(
            cr, {x - s * 18, 46, x + s * 16, 46, x + s * 4, 66, x + s * 16, 86, x - s * 18, 86});
        shade(cr, darker(ribbon, 0.2), st);
    }
    pathRoundRect(cr, 22, 30, 220, 66, 18);
    shade(cr, ribbon, st);
    pathRoundRect(cr, 30, 37, 204, 52, 13);
    stroke(cr, 2, hex(0xffffff, 0.7));
    bulbs(cr, 40, 33, 224, 33, 10, 3.2, n == 0);
    bulbs(cr, 40, 93, 224, 93, 10, 3.2, n == 1);
    text(cr, "BOOST", 128, 63, 31, palette::yellow, 3.5);
    // Play mark: a video starts the boost.
    circle(cr, 47, 63, 14, palette::white, thinStyle(2.5));
    pathPolygon(cr, {42, 55, 55, 63, 42, 71});
    flat(cr, palette::red, thinStyle(0));
    // A round "×3" medal.
    circle(cr, 222, 38, 25, palette::gold, st);
    // Twelve points are 30 degrees apart; 0.26 radians is about 15, so in the second frame the
    // points stand where the gaps were and the medal seems to twinkle.
    pathStar(cr, 222, 38, 21, 17, 12, n == 0 ? 0 : 0.26);
    flat(cr, n == 0 ? palette::yellow : hex(0xfff0a0), thinStyle(1.5));
    // The multiplication sign is written as its two UTF-8 bytes. The literal is split because a
    // hex escape takes in all hex digits that follow, and the 3 would become part of it.
    text(cr,
         "\xC3\x97"
         "3",
         222, 39, 22, palette::red, 2.5);
    return c;
}

}  // namespace

// Writes the two sheets first and then the faces, and stops at the first failure; pictures written
// before that stay on disk.
bool drawRida(Output& out) {
    // Idle animation: a bounce with a wing beat, a wave of the wand and a blink.
    std::vector<std::pair<std::string, Canvas>> anim;
    for (int i = 0; i < 8; ++i) {
        Canvas c(164, 144);
        Mood mood = i == 6 ? Mood::Calm : Mood::Talk;
        // With u = 46 the hand is at x = 126, and the wand with its star reaches to about 156 of
        // the 164 pixels. A larger size or wider swing needs a wider canvas. Frames 2 to 5 wave,
        // and frame 6 borrows the Calm face as the blink.
        drawRidaFigure(c.cr(), 80, 138, 92, View::Front, mood, i / 8.0, i >= 2 && i <= 5);
        char name[32];
        std::snprintf(name, sizeof name, "deadanime_%d.png", i);
        anim.emplace_back(name, std::move(c));
    }
    if (!out.sheet(out.humanDir(), "deadanime", std::move(anim), "rida")) return false;

    std::vector<std::pair<std::string, Canvas>> band;
    for (int i = 0; i < 2; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "band_%d.png", i);
        band.emplace_back(name, bandFrame(i));
    }
    if (!out.sheet(out.humanDir(), "band", std::move(band), "rida")) return false;

    // Faces beside his words: 0 talking, 1 surprised, 2 smug ("kufufu"), 3 cheering.
    const Mood faces[] = {Mood::Talk, Mood::Surprised, Mood::Smug, Mood::Cheer};
    for (int i = 0; i < 4; ++i) {
        Canvas c(180, 180);
        cairo_t* cr = c.cr();
        // A soft round backdrop so the face reads on any panel.
        pathCircle(cr, 90, 92, 84);
        Style ring;
        ring.outline = 4;
        shade(cr, i == 3 ? hex(0xfff0a0) : hex(0xf3e8ff), ring);
        cairo_save(cr);
        pathCircle(cr, 90, 92, 82);
        cairo_clip(cr);
        // The ground lies below the 180 pixel canvas on purpose: the body centre comes to about y
        // = 115 and the eyes to 106, so the head fills the circle and the feet are cut off. Phase
        // 0 gives a still pose without bob.
        drawRidaFigure(cr, 90, 202, 150, View::Front, faces[i], 0.0, faces[i] == Mood::Cheer);
        cairo_restore(cr);
        // The ring is stroked again over the figure. Four pixels wide at radius 84, it starts at
        // 82, just where the clip ended, and so covers the cut edge.
        pathCircle(cr, 90, 92, 84);
        stroke(cr, 4);
        char name[32];
        std::snprintf(name, sizeof name, "tutorialdead_%d.png", i);
        if (!out.picture(out.commonDir(), name, std::move(c), "rida")) return false;
    }
    return true;
}

}  // namespace people
