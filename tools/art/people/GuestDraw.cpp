// Drawing one guest frame from its design: a chibi figure (big head, short body) built from the
// kit's outlined, shaded shapes, in three views (front, back, left profile) and two walking
// steps. The right-walking frames are the left ones mirrored by the caller.
#include <cmath>

#include "Guests.h"

namespace people {

namespace {

using namespace artkit;

// Shorthand for the one-argument hex(), used for the plain colours of a Design. Where a colour
// must be see-through, the code calls hex() with a second alpha argument or withAlpha() instead.
Color C(uint32_t v) {
    return hex(v);
}

// Where the hands go; placeHands() turns each value into coordinates. The names ending in A move
// only hand A and leave B at its resting place, so a one-handed prop keeps the other arm walking.
enum class Pose {
    Down,
    RaiseA,
    HoldFront,
    HoldSideA,
    ShoulderA,
    Out,
    RaiseBoth,
    RaiseV,
    ChestA,
    Offer,
    Nubs
};

// Reduces the many props to a few arm positions, so a new prop normally needs only a case here and
// one in propObject(). The switch has no default, which lets the compiler point out a Prop value
// that was not given a pose; None leaves the switch and gets the resting arms.
Pose poseOf(Prop p) {
    switch (p) {
        case Prop::Pinwheel:
        case Prop::Balloons:
        case Prop::Cutlass:
        case Prop::CheckeredFlag:
        case Prop::Bottle:
        case Prop::MagicWand:
        case Prop::Wave:
        case Prop::CakeTray:
            return Pose::RaiseA;
        case Prop::Bouquet:
        case Prop::Camera:
        case Prop::Point:
            return Pose::Offer;
        case Prop::Cheer:
            return Pose::RaiseV;
        case Prop::Map:
        case Prop::Orb:
        case Prop::Wheel:
        case Prop::Flashlight:
        case Prop::Juggle:
        case Prop::HobbyHorse:
            return Pose::HoldFront;
        case Prop::Briefcase:
        case Prop::Telescope:
        case Prop::Cane:
        case Prop::Lifebuoy:
        case Prop::Lantern:
        case Prop::Hoop:
            return Pose::HoldSideA;
        case Prop::Axe:
        case Prop::Wrench:
            return Pose::ShoulderA;
        case Prop::Spin:
        case Prop::BigBall:
            return Pose::Out;
        case Prop::Trophy:
            return Pose::RaiseBoth;
        case Prop::Clipboard:
        case Prop::Teacup:
        case Prop::Sword:
        case Prop::CandleTray:
            return Pose::ChestA;
        case Prop::Boo:
            return Pose::Nubs;
        case Prop::None:
            break;
    }
    return Pose::Down;
}

// The figure's key lines for one frame, in canvas pixels (y down).
struct Fig {
    // The vertical centre line of the figure. The torso, legs and resting hands are placed from
    // it, and the back view mirrors the hands about it.
    double cx = 0;
    double ground = 0;  // where the feet stand (raised for floating guests and the ball)
    // The fixed floor line, which does not move with lift or bob. The shadow, the big ball, the
    // cane tip and the telescope's tripod use it, so they stay on the floor while the figure
    // rises.
    double realGround = 0;
    // Hip and shoulder heights are derived from ground upwards, so a lifted figure moves as a
    // whole. halfW is half the torso width and is already narrowed for profile, so users of it
    // must not narrow it again for that reason.
    double legLen = 0, bodyH = 0, hipY = 0, shoulderY = 0, halfW = 0;
    // Hair, face and hats take their sizes and offsets almost entirely as fractions of headR
    // around this centre, so they follow a change of head size or position without further work.
    double headR = 0, headX = 0, headY = 0;
    // How far below the shoulder line a hanging hand rests. Several poses use a fraction of it to
    // hold things at chest or waist height.
    double armLen = 0;
    // The design's height and width factors. The width is kept because legs() and arm() derive
    // their thickness from it, more gently than halfW does.
    double s = 1, w = 1;
};

// Everything the drawing functions share for one frame. drawGuestFrame() fills it by position, so
// the order of the first seven fields must match that initialiser. The design is held by reference
// and has to outlive the context.
struct Ctx {
    cairo_t* cr;
    const Design& d;
    View view;
    int step;
    Fig f;
    Style st;
    Pose pose;
    // Hands: A is the guest's left hand seen from the front (image right), or the near hand in
    // profile; B the other.
    double ax = 0, ay = 0, bx = 0, by = 0;
    double sax = 0, say = 0, sbx = 0, sby = 0;  // shoulders
};

// Tests the design's extras as bit flags. If several flags were combined in the argument, one
// matching bit would be enough for true.
bool has(const Design& d, unsigned e) {
    return (d.extras & e) != 0;
}

// Builds the figure from the floor up: feet, hip, shoulder, then head. With height and width 1 in
// front view the legs are 14, the body 27, the head radius 17 and the half width 11.5, so the
// shoulder is 41 above the feet and the crown about 71.
Fig makeFig(const Design& d, View view, int step) {
    Fig f;
    f.s = d.height;
    f.w = d.width;
    f.cx = kGuestW / 2.0;
    f.realGround = kGuestGround;
    double lift = 0;
    // A floating guest hovers 8 pixels up in one step and 10 in the other, which makes it bob as
    // the two frames alternate.
    if (has(d, kFloat)) lift = 8 + (step == 0 ? 0 : 2);
    // This replaces a floating lift instead of adding to it. The ball in bigBall() has radius 14,
    // so its top is 28 above the floor, and a lift of 27 sets the feet one pixel into it.
    if (d.prop == Prop::BigBall) lift = 27;
    // In the profile step where the legs pass each other the body rises by 1.5 pixels, as it does
    // in a real walk. The front and back views show the walk only by lifting feet and moving
    // hands.
    double bob = (view == View::Left && step == 1) ? 1.5 : 0;
    f.ground = f.realGround - lift - bob;
    f.legLen = 14 * f.s;
    f.bodyH = 27 * f.s;
    // The head shrinks far less than the body, which keeps the big-headed look for children. At
    // height 0.6 the radius is 15.2 against 17 at full height, while the body is down to 60
    // percent.
    f.headR = 12.5 + 4.5 * f.s;
    // Height affects width only by a quarter of its amount: at height 0.6 the factor is 0.9, so
    // small guests look a little slimmer but not like scaled-down adults.
    f.halfW = 11.5 * f.w * (0.75 + 0.25 * f.s);
    if (view == View::Left) f.halfW *= 0.8;
    f.hipY = f.ground - f.legLen;
    f.shoulderY = f.hipY - f.bodyH;
    f.headX = f.cx;
    // With 0.78 instead of 1 the head overlaps the torso by 22 percent of its radius, about 4
    // pixels at radius 17. There is no separate neck, so this overlap joins the two.
    f.headY = f.shoulderY - f.headR * 0.78;
    // Changing the head position alone is enough for a stoop, because hair, face and hat are
    // placed from it. Profile figures look to the left, so forward means a smaller x.
    if (has(d, kHunch)) {
        f.headY += 2;
        if (view == View::Left) f.headX -= 3;
    }
    f.armLen = f.bodyH * 0.8;
    return f;
}

// --------------------------------------------------------------------------------------
// Hands

void placeHands(Ctx& c) {
    // Gives both hands a resting place first and then lets the pose overwrite what it needs, so a
    // hand not named in a case keeps its walking swing. It must run after the figure and pose are
    // set and before anything draws an arm or a prop.
    const Fig& f = c.f;
    double swing = (c.step == 0) ? 1 : -1;
    double headTop = f.headY - f.headR;
    if (c.view == View::Left) {
        c.sax = f.cx + 1;
        c.say = f.shoulderY + 4;
        c.sbx = f.cx + 2;
        c.sby = f.shoulderY + 4;
        // Near hand and near foot swing in opposite directions. In step 0 the hand is at cx + 5,
        // behind the body, while legs() puts the near foot at cx - 5 in front; in step 1 the hand
        // moves to cx - 3.
        c.ax = f.cx + 1 + 4 * swing;
        c.ay = f.shoulderY + f.armLen;
        c.bx = f.cx + 2 - 4 * swing;
        c.by = f.shoulderY + f.armLen - 1;
        switch (c.pose) {
            case Pose::RaiseA:
                // One pixel beyond the head's radius, so the hand and what it holds appear in
                // front of the face and not on top of it.
                c.ax = f.cx - f.headR - 1;
                c.ay = f.shoulderY - 9;
                break;
            case Pose::HoldFront:
                c.ax = f.cx - f.halfW - 3;
                c.ay = f.shoulderY + f.armLen * 0.6;
                c.bx = f.cx - f.halfW - 1;
                // Taken from the A hand's height, so it has to follow the line that sets ay. The
                // one pixel of difference keeps both hands visible on the held object.
                c.by = c.ay + 1;
                break;
            case Pose::HoldSideA:
                // This position leaves out the swing, so a carried case, cane or lantern keeps its
                // place against the body in both steps.
                c.ax = f.cx - 1;
                c.ay = f.shoulderY + f.armLen + 1;
                break;
            case Pose::ShoulderA:
                c.ax = f.cx - 3;
                c.ay = f.shoulderY + 1;
                break;
            case Pose::Out:
                // In profile the spread arms point ahead and behind, since there is no sideways
                // direction to show.
                c.ax = f.cx - f.halfW - 9;
                c.ay = f.shoulderY + 2;
                c.bx = f.cx + f.halfW + 9;
                c.by = f.shoulderY + 2;
                break;
            case Pose::RaiseBoth:
                c.ax = f.cx - 4;
                c.ay = headTop - 4;
                c.bx = f.cx + 1;
                c.by = headTop - 4;
                break;
            case Pose::ChestA:
                c.ax = f.cx - f.halfW - 2;
                c.ay = f.shoulderY + f.armLen * 0.5;
                break;
            case Pose::Offer:
                c.ax = f.cx - f.halfW - 10;
                c.ay = f.shoulderY + 5;
                break;
            case Pose::RaiseV:
                // Both hands up in front of the face, so they do not read as ears.
                c.ax = f.cx - f.headR - 2;
                c.ay = headTop + 3;
                c.bx = f.cx - f.headR + 4;
                c.by = headTop - 3;
                break;
            case Pose::Nubs:
                // Only A is placed, because ghostNubs() draws a single arm in profile.
                c.ax = f.cx - f.halfW - 4;
                c.ay = f.headY + f.headR * 0.3;
                break;
            case Pose::Down:
                break;
        }
        return;
    }
    // Front (and back, mirrored below).
    c.sax = f.cx + f.halfW - 2.5;
    c.say = f.shoulderY + 4;
    c.sbx = f.cx - f.halfW + 2.5;
    c.sby = f.shoulderY + 4;
    c.ax = f.cx + f.halfW + 2.5;
    // Seen from the front a swinging arm changes mostly in height: one hand is a pixel lower and
    // the other a pixel higher, and they swap in the other step.
    c.ay = f.shoulderY + f.armLen + swing;
    c.bx = f.cx - f.halfW - 2.5;
    c.by = f.shoulderY + f.armLen - swing;
    switch (c.pose) {
        case Pose::RaiseA:
            c.ax = f.cx + f.halfW + 8;
            c.ay = f.shoulderY - 9;
            break;
        case Pose::HoldFront:
            // The hands end up 10 pixels apart around the centre line. Props held this way are
            // drawn at the midpoint between the hands, which is therefore the middle of the body.
            c.ax = f.cx + 5;
            c.ay = f.shoulderY + f.armLen * 0.62;
            c.bx = f.cx - 5;
            c.by = c.ay;
            break;
        case Pose::HoldSideA:
            c.ax = f.cx + f.halfW + 5;
            c.ay = f.shoulderY + f.armLen - 1;
            break;
        case Pose::ShoulderA:
            c.ax = f.cx + f.halfW - 1;
            c.ay = f.shoulderY + 1;
            break;
        case Pose::Out:
            c.ax = f.cx + f.halfW + 13;
            c.ay = f.shoulderY + 1;
            c.bx = f.cx - f.halfW - 13;
            c.by = f.shoulderY + 1;
            break;
        case Pose::RaiseBoth:
            c.ax = f.cx + 6;
            c.ay = headTop - 3;
            c.bx = f.cx - 6;
            c.by = headTop - 3;
            break;
        case Pose::ChestA:
            c.ax = f.cx + 3;
            c.ay = f.shoulderY + f.armLen * 0.5;
            break;
        case Pose::Offer:
            c.ax = f.cx + f.halfW + 11;
            c.ay = f.shoulderY + 5;
            break;
        case Pose::RaiseV:
            c.ax = f.cx + f.halfW + 9;
            c.ay = f.headY - f.headR * 0.55;
            c.bx = f.cx - f.halfW - 9;
            c.by = c.ay;
            break;
        case Pose::Nubs:
            c.ax = f.cx + f.halfW + 6;
            c.ay = f.headY + f.headR * 0.2;
            c.bx = f.cx - f.halfW - 6;
            c.by = f.headY + f.headR * 0.2;
            break;
        case Pose::Down:
            break;
    }
    // From behind, the guest's left side is on the image's left, so each x is reflected about the
    // centre line. With cx = 30, a hand at 44 goes to 16. The shoulders have to be reflected too,
    // otherwise the arms would cross the back.
    if (c.view == View::Back) {
        auto mirror = [&](double& x) { x = 2 * f.cx - x; };
        mirror(c.ax);
        mirror(c.bx);
        mirror(c.sax);
        mirror(c.sbx);
    }
}

// --------------------------------------------------------------------------------------
// Small helpers

void shadeTo(cairo_t* cr, uint32_t col, const Style& st) {
    // Lets the many callers pass a raw colour number from the design straight to the kit's
    // shade().
    shade(cr, C(col), st);
}

// With y pointing down, the arc from pi to two pi runs over the top, so the dome stands on its
// flat edge at baseY. The scaling is undone before returning; the path keeps its shape, and a
// later stroke has an even line width.
void pathHalfDisc(cairo_t* cr, double cx, double baseY, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, baseY);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The angle is in radians and turns clockwise on screen. Scaling is applied closest to the unit
// circle, then rotation, then the move; with rotation and scaling exchanged, the ellipse would be
// skewed instead of tilted. The current path stays set for the caller to fill or stroke.
void pathRotEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A plain spot without outline, for details so small that an outline would swallow them.
void dot(cairo_t* cr, double x, double y, double r, const Color& col) {
    pathCircle(cr, x, y, r);
    fill(cr, col);
}

// --------------------------------------------------------------------------------------
// Hair

// The hair cap inside the head circle: everything above a scalloped line that runs from
// `leftY` at the head's left edge through `midY` in the middle to `rightY` at the right.
void hairCap(Ctx& c, double leftY, double midY, double rightY, int bumps) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    double R = f.headR, cx = f.headX, cy = f.headY;
    // The head circle becomes the clip, so the cap can be built from a rough shape with generous
    // corners and still end exactly at the skull. The clip only ever gets smaller in cairo, hence
    // the save and restore around it.
    cairo_save(cr);
    pathCircle(cr, cx, cy, R);
    cairo_clip(cr);
    // The top and side edges lie 3 pixels outside the circle, so an outline drawn along them is
    // clipped away and only the scalloped hairline shows.
    cairo_move_to(cr, cx - R - 3, cy - R - 3);
    cairo_line_to(cr, cx + R + 3, cy - R - 3);
    cairo_line_to(cr, cx + R + 3, rightY);
    // Both control points hang this far below the line, which makes each scallop sag by three
    // quarters of it. At radius 17 the depth is 2.7 and the visible sag about 2 pixels.
    double depth = R * 0.16;
    for (int i = 0; i < bumps; ++i) {
        double t0 = static_cast<double>(i) / bumps, t1 = static_cast<double>(i + 1) / bumps;
        auto yAt = [&](double t) {
            // t = 0 at the right edge, 1 at the left edge.
            double u = 2 * t - 1;
            // Each half of the parabola aims at its own edge height, and both meet at midY because
            // u is 0 there, so a low back and a high forehead join without a jump. With a front
            // edge at cy + 0.85 and middle at cy - 5.95, t = 0.25 gives cy - 4.25.
            double edge = t < 0.5 ? rightY : leftY;
            return midY + (edge - midY) * u * u;
        };
        double x0 = cx + R - 2 * R * t0, x1 = cx + R - 2 * R * t1;
        double y0 = yAt(t0), y1 = yAt(t1);
        cairo_curve_to(cr, x0 - (x0 - x1) * 0.25, y0 + depth, x1 + (x0 - x1) * 0.25, y1 + depth, x1,
                       y1);
    }
    cairo_line_to(cr, cx - R - 3, leftY);
    cairo_close_path(cr);
    shadeTo(cr, c.d.hairColor, c.st);
    cairo_restore(cr);
}

// Hair parts behind the head (drawn before the head in front and profile views).
void hairBehind(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    // In the back view drawGuestFrame() calls this after the head and hair cap, so the same shapes
    // then lie over the skull: a ponytail or bun is behind the head from the front and in full
    // sight from the rear.
    double R = f.headR, cx = f.headX, cy = f.headY;
    Color hc = C(d.hairColor);
    bool side = c.view == View::Left;
    switch (d.hair) {
        case Hair::Spiky: {
            std::vector<double> xy;
            // Five peaks over the upper half of the head, at 1.35 times the radius and midway
            // between six valleys, 36 degrees apart. The valleys are moved down by 2 pixels, which
            // tucks the inner ones behind the skull so no gap shows between hair and head.
            int n = 5;
            for (int i = 0; i <= n; ++i) {
                double a = M_PI + M_PI * i / n;
                double r1 = R * 1.02, r2 = R * 1.35;
                xy.push_back(cx + std::cos(a) * r1);
                xy.push_back(cy + std::sin(a) * r1 + 2);
                if (i < n) {
                    double am = a + M_PI / n / 2;
                    // In profile the peaks lean 3 pixels to the right, which is backwards for a
                    // figure looking left.
                    xy.push_back(cx + std::cos(am) * r2 + (side ? 3 : 0));
                    xy.push_back(cy + std::sin(am) * r2);
                }
            }
            pathPolygon(cr, xy);
            shade(cr, hc, c.st);
            break;
        }
        case Hair::Bob:
            if (!side) {
                pathRoundRect(cr, cx - R * 1.12, cy - R * 0.4, R * 2.24, R * 1.3, R * 0.5);
            } else {
                // In profile the hair starts just in front of the head's middle and runs out past
                // the back, so it frames the neck and leaves the face free.
                pathRoundRect(cr, cx - R * 0.2, cy - R * 0.4, R * 1.32, R * 1.3, R * 0.5);
            }
            shade(cr, hc, c.st);
            break;
        case Hair::Long: {
            // The lower end is measured on the torso and not on the head, so long hair reaches
            // just past the middle of the back whatever the guest's height. The rectangle's height
            // is then the distance from its top to that line.
            double bottom = f.shoulderY + f.bodyH * 0.55;
            if (!side) {
                pathRoundRect(cr, cx - R * 1.15, cy - R * 0.3, R * 2.3, bottom - (cy - R * 0.3),
                              R * 0.55);
            } else {
                pathRoundRect(cr, cx - R * 0.1, cy - R * 0.3, R * 1.3, bottom - (cy - R * 0.3),
                              R * 0.55);
            }
            shade(cr, hc, c.st);
            break;
        }
        case Hair::Pigtails:
            if (!side) {
                // The opposite angles turn the lower ends outwards on both sides. In profile only
                // the one at the back of the head is drawn.
                pathRotEllipse(cr, cx - R * 1.08, cy + R * 0.25, R * 0.38, R * 0.58, 0.35);
                shade(cr, hc, c.st);
                pathRotEllipse(cr, cx + R * 1.08, cy + R * 0.25, R * 0.38, R * 0.58, -0.35);
                shade(cr, hc, c.st);
            } else {
                pathRotEllipse(cr, cx + R * 0.95, cy + R * 0.3, R * 0.38, R * 0.58, -0.35);
                shade(cr, hc, c.st);
            }
            break;
        case Hair::Ponytail:
            // Only the front view gets the high position where the tail peeks out beside the head.
            // The profile and back views share the lower one, which hangs from the back of the
            // head.
            if (c.view == View::Front) {
                pathRotEllipse(cr, cx + R * 1.05, cy - R * 0.45, R * 0.35, R * 0.75, -0.9);
            } else {
                pathRotEllipse(cr, cx + R * 1.0, cy - R * 0.2, R * 0.35, R * 0.75, -1.1);
            }
            shade(cr, hc, c.st);
            break;
        case Hair::Bun:
            // The centre lies just above the crown, so from the front the head covers the lower
            // part of the bun and it seems to sit behind.
            circle(cr, cx, cy - R * 1.02, R * 0.42, hc, c.st);
            break;
        case Hair::Afro: {
            // Six puffs run around the upper half of the head and 0.15 radians or so below the
            // horizontal on either side. They are about 0.7 radii apart and each is just over one
            // radius wide, so they overlap into a closed cloud.
            const double angles[] = {-0.15, 0.55, 1.25, 1.9, 2.6, 3.3};
            for (double a : angles) {
                double ang = M_PI + a;
                circle(cr, cx + std::cos(ang) * R * 1.0, cy + std::sin(ang) * R * 0.95, R * 0.52,
                       hc, c.st);
            }
            break;
        }
        case Hair::Messy: {
            // Three tufts with a width fixed in pixels, the middle one 2 pixels taller. Their feet
            // lie inside the head circle, so only the tips stick out above it.
            for (int i = 0; i < 3; ++i) {
                double x = cx - R * 0.5 + i * R * 0.5 + (side ? 2 : 0);
                pathPolygon(cr, {x - 3, cy - R * 0.85, x + 1, cy - R * 1.3 - (i == 1 ? 2 : 0),
                                 x + 4, cy - R * 0.8});
                shade(cr, hc, c.st);
            }
            break;
        }
        // The remaining styles have nothing behind the head and consist only of what hairFront()
        // draws.
        default:
            break;
    }
}

// Hair over the head skin.
void hairFront(Ctx& c) {
    const Fig& f = c.f;
    const Design& d = c.d;
    double R = f.headR, cy = f.headY, cx = f.headX;
    cairo_t* cr = c.cr;
    // Bald guests stop here. Wild and Tufts below draw their own shapes and return too, because
    // they leave the crown bare; the other styles go on to the hair cap.
    if (d.hair == Hair::None) return;
    if (d.hair == Hair::Wild) {
        // A professor's shock of hair, bursting out at both sides.
        for (int s = -1; s <= 1; s += 2) {
            // In profile both passes would use the same centre behind the head, so only the one
            // that bursts backwards is kept.
            if (c.view == View::Left && s < 0) continue;
            double bx = c.view == View::Left ? cx + R * 0.7 : cx + s * R * 0.95;
            std::vector<double> xy;
            for (int i = 0; i < 7; ++i) {
                // Seven points fan out from -1.1 to about 1.1 radians, alternating between 0.62
                // and 0.3 radii to make four spikes. Multiplying only the cosine by s mirrors the
                // fan for the other side and keeps the heights equal.
                double a = -1.1 + i * 0.37;
                double rr = (i % 2 == 0) ? R * 0.62 : R * 0.3;
                xy.push_back(bx + s * std::cos(a) * rr);
                xy.push_back(cy + std::sin(a) * rr);
            }
            // A last point near the centre closes the fan into a solid shape that the edge of the
            // head can hold.
            xy.push_back(bx);
            xy.push_back(cy + R * 0.3);
            pathPolygon(cr, xy);
            shadeTo(cr, d.hairColor, c.st);
        }
        if (c.view == View::Back) {
            // The back view first gets a full cap, then a skin-coloured ellipse over the crown.
            // The ellipse's lower edge rises towards the sides, so hair stays visible there. It is
            // wider than the head, hence the clip to the head circle.
            hairCap(c, cy + R * 0.05, cy + R * 0.2, cy + R * 0.05, 5);
            cairo_save(cr);
            pathCircle(cr, cx, cy, R);
            cairo_clip(cr);
            pathEllipse(cr, cx, cy - R * 0.45, R * 1.1, R * 0.75);
            shade(cr, C(d.skin), c.st);
            cairo_restore(cr);
        }
        return;
    }
    if (d.hair == Hair::Tufts) {
        if (c.view == View::Back) {
            hairCap(c, cy + R * 0.05, cy + R * 0.15, cy + R * 0.05, 5);
            // Clear the crown again: the tufts are only a ring of hair.
            cairo_save(cr);
            pathCircle(cr, cx, cy, R);
            cairo_clip(cr);
            pathEllipse(cr, cx, cy - R * 0.45, R * 1.1, R * 0.75);
            shade(cr, C(d.skin), c.st);
            cairo_restore(cr);
        } else if (c.view == View::Front) {
            // Two small ellipses centred near the head's edge, about half on the skin and half
            // outside. Their tilt is mirrored so the pair looks symmetrical.
            pathRotEllipse(cr, cx - R * 0.93, cy - R * 0.05, R * 0.26, R * 0.38, 0.2);
            shadeTo(cr, d.hairColor, c.st);
            pathRotEllipse(cr, cx + R * 0.93, cy - R * 0.05, R * 0.26, R * 0.38, -0.2);
            shadeTo(cr, d.hairColor, c.st);
        } else {
            pathRotEllipse(cr, cx + R * 0.55, cy - R * 0.02, R * 0.42, R * 0.45, 0);
            shadeTo(cr, d.hairColor, c.st);
        }
        return;
    }
    switch (c.view) {
        case View::Front: {
            // The fringe is highest in the middle and falls towards the temples. Bob and Long pull
            // the edges down to cy + 0.5 R, so the cap meets the longer hair already drawn behind
            // the head.
            double mid = cy - R * 0.35, edge = cy + R * 0.05;
            if (d.hair == Hair::Bob || d.hair == Hair::Long) {
                mid = cy - R * 0.3;
                edge = cy + R * 0.5;
            }
            if (d.hair == Hair::Messy) mid = cy - R * 0.25;
            // Messy hair gets a lower fringe and six narrower scallops in place of four, which
            // looks less combed.
            hairCap(c, edge, mid, edge, d.hair == Hair::Messy ? 6 : 4);
            break;
        }
        case View::Back:
            // From behind the cap comes down well below the middle of the head, leaving only a
            // strip of skin as the neck.
            hairCap(c, cy + R * 0.55, cy + R * 0.62, cy + R * 0.55, 5);
            break;
        case View::Left: {
            // The cap stays high over the forehead at the left and drops at the right, the back of
            // the head. Bob and Long go lower there to run into the hair behind.
            double back = cy + R * 0.6;
            if (d.hair == Hair::Bob || d.hair == Hair::Long) back = cy + R * 0.85;
            hairCap(c, cy - R * 0.25, cy - R * 0.3, back, 4);
            break;
        }
    }
    if (d.hair == Hair::Quiff && c.view != View::Back) {
        // The quiff is an extra roll over the cap, so it must be drawn after it. It sits further
        // forward in profile and is left out from behind.
        double qx = c.view == View::Left ? cx - R * 0.35 : cx - R * 0.1;
        pathRotEllipse(cr, qx, cy - R * 0.92, R * 0.8, R * 0.38, -0.25);
        shadeTo(cr, d.hairColor, c.st);
    }
}

// --------------------------------------------------------------------------------------
// Face

void eye(Ctx& c, double x, double y, double r) {
    cairo_t* cr = c.cr;
    const Design& d = c.d;
    // The eye styles exclude each other by order: swirls win over scared eyes, and both return
    // before the normal eye and its lashes.
    if (has(d, kSwirlEyes)) {
        cairo_save(cr);
        cairo_set_line_width(cr, 1.2);
        setSource(cr, palette::outline);
        // Two full turns whose radius grows from 0 to 1.5 times the eye's, in 42 points. The
        // comparison with 0 inside the loop is exact, because t starts at precisely that value and
        // only then grows.
        for (double t = 0; t < 4 * M_PI; t += 0.3) {
            double rr = r * 1.5 * t / (4 * M_PI);
            double px = x + std::cos(t) * rr, py = y + std::sin(t) * rr;
            if (t == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    if (has(d, kScared)) {
        // A wide white eye with a pupil under half its radius gives the frightened stare.
        pathEllipse(cr, x, y, r * 1.1, r * 1.35);
        flat(cr, palette::white, thinStyle(1.0));
        dot(cr, x, y + r * 0.2, r * 0.45, palette::outline);
        return;
    }
    pathEllipse(cr, x, y, r * 0.8, r * 1.1);
    fill(cr, palette::outline);
    // The highlight is up and to the right in both eyes and is not mirrored, as if both reflected
    // the same light.
    dot(cr, x + r * 0.25, y - r * 0.4, r * 0.32, palette::white);
    if (has(d, kLashes)) {
        cairo_save(cr);
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, 1.0);
        // Lashes point away from the middle of the face. The single profile eye lies left of the
        // head's centre, so its lash points forward.
        double dir = x < c.f.headX ? -1 : 1;
        cairo_move_to(cr, x + dir * r * 0.6, y - r * 0.7);
        cairo_line_to(cr, x + dir * r * 1.3, y - r * 1.1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void face(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    double R = f.headR, cx = f.headX, cy = f.headY;
    // Nothing of the face is visible from behind or under the closed race helmet. The other hats
    // are drawn later and simply cover what they overlap.
    if (c.view == View::Back || d.hat == Hat::RaceHelmet) return;
    bool side = c.view == View::Left;
    double er = R * 0.14;
    double eyeY = cy + R * 0.12;
    // One eye in profile, two from the front. The bridges of the glasses below use the second
    // entry, so they have to stay inside the front-view condition.
    std::vector<double> eyesX;
    if (side)
        eyesX = {cx - R * 0.5};
    else
        eyesX = {cx - R * 0.36, cx + R * 0.36};
    // Cheeks first, so eyes and mouth lie over them.
    for (double ex : eyesX) {
        // From the front the cheeks are further out than the eyes. In profile the cheek is behind
        // the eye, nearer the middle of the head.
        double chx = side ? cx - R * 0.28 : (ex < cx ? cx - R * 0.6 : cx + R * 0.6);
        pathEllipse(cr, chx, cy + R * 0.4, R * 0.16, R * 0.1);
        fill(cr, hex(0xff7f8f, 0.45));
        if (has(d, kFreckles)) {
            for (int i = 0; i < 3; ++i) dot(cr, chx - 2 + i * 2, cy + R * 0.36, 0.55, C(0xb86a3a));
        }
    }
    // Dark glasses replace the eyes, so swirls, scared eyes and lashes do not appear on a guest
    // who wears them.
    if (has(d, kSunglasses)) {
        for (double ex : eyesX) {
            pathRoundRect(cr, ex - R * 0.28, eyeY - R * 0.17, R * 0.56, R * 0.32, R * 0.12);
            flat(cr, C(0x22242c), thinStyle(1.0));
        }
        if (!side) {
            // The lenses reach 0.28 radii to each side of eyes at 0.36, which leaves a gap of 0.16
            // radii for this bridge.
            cairo_move_to(cr, eyesX[0] + R * 0.28, eyeY - R * 0.05);
            cairo_line_to(cr, eyesX[1] - R * 0.28, eyeY - R * 0.05);
            stroke(cr, 1.2, C(0x22242c));
        }
    } else {
        for (double ex : eyesX) eye(c, ex, eyeY, er);
    }
    if (has(d, kGlasses)) {
        cairo_save(cr);
        setSource(cr, palette::outline);
        cairo_set_line_width(cr, 1.1);
        for (double ex : eyesX) {
            // Starts each ring as its own piece of the path; without it cairo would connect the
            // two rings with a straight line. All the parts are then stroked in one go.
            cairo_new_sub_path(cr);
            cairo_arc(cr, ex, eyeY, R * 0.25, 0, 2 * M_PI);
        }
        if (!side) {
            cairo_move_to(cr, eyesX[0] + R * 0.25, eyeY);
            cairo_line_to(cr, eyesX[1] - R * 0.25, eyeY);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Beard under the mouth.
    if (has(d, kBeard) || has(d, kLongBeard)) {
        // If both beard flags are set, the long one wins.
        double len = has(d, kLongBeard) ? R * 1.55 : R * 0.95;
        if (!side) {
            cairo_move_to(cr, cx - R * 0.88, cy + R * 0.15);
            cairo_curve_to(cr, cx - R * 0.9, cy + len * 0.9, cx - R * 0.3, cy + len, cx, cy + len);
            cairo_curve_to(cr, cx + R * 0.3, cy + len, cx + R * 0.9, cy + len * 0.9, cx + R * 0.88,
                           cy + R * 0.15);
            // The upper edge dips to about cy + 0.45 R in the middle, the height of the mouth. The
            // mouth is drawn afterwards, so it stays visible on the beard.
            cairo_curve_to(cr, cx + R * 0.5, cy + R * 0.55, cx - R * 0.5, cy + R * 0.55,
                           cx - R * 0.88, cy + R * 0.15);
        } else {
            cairo_move_to(cr, cx + R * 0.45, cy + R * 0.05);
            cairo_curve_to(cr, cx + R * 0.45, cy + len * 0.8, cx - R * 0.3, cy + len, cx - R * 0.7,
                           cy + len * 0.85);
            cairo_curve_to(cr, cx - R * 0.95, cy + len * 0.6, cx - R * 0.95, cy + R * 0.45,
                           cx - R * 0.8, cy + R * 0.35);
            cairo_curve_to(cr, cx - R * 0.4, cy + R * 0.3, cx, cy + R * 0.3, cx + R * 0.45,
                           cy + R * 0.05);
        }
        // Hair and beard share one colour from the design, so they always match.
        cairo_close_path(cr);
        shadeTo(cr, d.hairColor, c.st);
    }
    // Mouth.
    double mx = side ? cx - R * 0.6 : cx;
    double my = cy + R * 0.45;
    cairo_save(cr);
    setSource(cr, palette::outline);
    cairo_set_line_width(cr, 1.2);
    if (has(d, kScared)) {
        // A trembling mouth: five points 0.09 radii apart, alternately above and below the line,
        // spanning 0.36 radii and centred on mx.
        cairo_move_to(cr, mx - R * 0.18, my + 1);
        for (int i = 1; i <= 4; ++i)
            cairo_line_to(cr, mx - R * 0.18 + i * R * 0.09, my + ((i % 2) ? -0.8 : 1));
        cairo_stroke(cr);
    } else {
        // With y pointing down, the arc between 0.2 and 0.8 pi is the lower part of the circle,
        // which gives a smile. The centre is raised so the curve lies around my.
        cairo_arc(cr, mx, my - R * 0.1, R * 0.17, 0.2 * M_PI, 0.8 * M_PI);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    if (has(d, kMustache)) {
        for (int s = -1; s <= 1; s += 2) {
            if (side && s > 0) continue;
            double x = side ? cx - R * 0.55 : cx + s * R * 0.17;
            // The opposite angles lift the outer ends of both halves. In profile only the forward
            // half is drawn.
            pathRotEllipse(cr, x, cy + R * 0.32, R * 0.2, R * 0.09, s * -0.25);
            // Hair of 0xf2f2f2 gets a slightly darker moustache, because it would otherwise merge
            // with a beard filled from the same hair colour.
            flat(cr, C(d.hairColor == 0xf2f2f2 ? 0xdcdcdc : d.hairColor), thinStyle(1.0));
        }
    }
    if (has(d, kClownNose)) {
        circle(cr, side ? cx - R * 0.9 : cx, cy + R * 0.3, R * 0.18, C(0xf0524f), thinStyle(1.2));
    }
    if (has(d, kScared)) {
        // A drop of sweat.
        double sx = side ? cx + R * 0.2 : cx + R * 0.8;
        cairo_move_to(cr, sx, cy - R * 0.35);
        cairo_curve_to(cr, sx + 3, cy - R * 0.05, sx + 2, cy + R * 0.1, sx, cy + R * 0.1);
        cairo_curve_to(cr, sx - 2, cy + R * 0.1, sx - 3, cy - R * 0.05, sx, cy - R * 0.35);
        flat(cr, C(0x9fdcff), thinStyle(1.0));
    }
}

// --------------------------------------------------------------------------------------
// Hats

void hat(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    double R = f.headR, cx = f.headX, cy = f.headY;
    Color hc = C(d.hatColor);
    bool side = c.view == View::Left;
    bool back = c.view == View::Back;
    const Style& st = c.st;
    // Hats are placed over hair and face, so a brim covers the hairline without the hair having to
    // know about it. Within each case the order of shapes decides what overlaps: parts further
    // from the viewer come first.
    switch (d.hat) {
        case Hat::None:
            break;
        case Hat::BackCap:
            pathHalfDisc(cr, cx, cy - R * 0.2, R * 1.02, R * 0.88);
            shade(cr, hc, st);
            // The peak points backwards: to the right in profile and towards the viewer from
            // behind. From the front it is hidden, and a darker patch marks the opening above the
            // forehead.
            if (side) {
                pathEllipse(cr, cx + R * 1.05, cy - R * 0.22, R * 0.55, R * 0.15);
                shade(cr, hc, st);
            } else if (back) {
                pathEllipse(cr, cx, cy - R * 0.1, R * 0.62, R * 0.24);
                shade(cr, hc, st);
            } else {
                pathEllipse(cr, cx, cy - R * 0.45, R * 0.25, R * 0.12);
                fill(cr, darker(hc, 0.35));
            }
            circle(cr, cx, cy - R * 1.06, R * 0.12, hc, thinStyle(1.2));
            break;
        case Hat::FlatCap:
            // In profile the cap slides forward over the brow, and the peak goes further still.
            // From behind there is no peak to see.
            pathEllipse(cr, cx + (side ? -R * 0.15 : 0), cy - R * 0.62, R * 1.08, R * 0.48);
            shade(cr, hc, st);
            if (!back) {
                pathEllipse(cr, side ? cx - R * 0.9 : cx, cy - R * 0.3, R * 0.7, R * 0.16);
                shade(cr, darker(hc, 0.1), st);
            }
            break;
        case Hat::Crown:
        case Hat::BigCrown: {
            bool big = d.hat == Hat::BigCrown;
            double hw = big ? R * 0.85 : R * 0.55, h = big ? R * 1.15 : R * 0.7;
            double base = cy - R * (big ? 0.6 : 0.7);
            int pts = big ? 5 : 3;
            std::vector<double> xy = {cx - hw, base};
            // The upper edge has 2 * pts - 1 corners: 5 for the small crown, 9 for the big one.
            // Even corners are the tips at full height, odd ones the notches at 45 percent. The
            // two base corners are added before and after the loop.
            for (int i = 0; i <= 2 * pts - 2; ++i) {
                double t = static_cast<double>(i) / (2 * pts - 2);
                double x = cx - hw + 2 * hw * t;
                double y = (i % 2 == 0) ? base - h : base - h * 0.45;
                xy.push_back(x);
                xy.push_back(y);
            }
            xy.push_back(cx + hw);
            xy.push_back(base);
            // The cloth lining is drawn before the metal, so it fills the space between the points
            // and is covered by the band.
            if (big) {
                pathHalfDisc(cr, cx, base - h * 0.2, hw * 0.95, h * 0.75);
                shade(cr, C(0xd8344a), st);
            }
            pathPolygon(cr, xy);
            shade(cr, hc, st);
            for (int i = 0; i < pts; ++i) {
                // Spaces the beads so that they fall on the even corners of the outline. For three
                // tips, t is 0, 0.5 and 1, the same values the loop above gives for corners 0, 2
                // and 4.
                double t = pts == 1 ? 0.5 : static_cast<double>(i) / (pts - 1);
                circle(cr, cx - hw + 2 * hw * t, base - h - 1.5, big ? 2.2 : 1.8, C(0xfff4dc),
                       thinStyle(1.0));
            }
            circle(cr, cx, base - h * 0.25, big ? 2.6 : 2.0, C(0xf0524f), thinStyle(1.0));
            break;
        }
        case Hat::Tiara: {
            double base = cy - R * 0.72;
            // The outline is symmetrical with the tallest tip in the middle. The last point lies a
            // little above the base line, so the lower edge is arched like a band on a round head.
            pathPolygon(cr,
                        {cx - R * 0.65, base, cx - R * 0.4, base - R * 0.35, cx - R * 0.18,
                         base - R * 0.2, cx, base - R * 0.75, cx + R * 0.18, base - R * 0.2,
                         cx + R * 0.4, base - R * 0.35, cx + R * 0.65, base, cx, base - R * 0.1});
            shade(cr, hc, thinStyle(1.4));
            circle(cr, cx, base - R * 0.35, 1.8, C(0x7fd3f7), thinStyle(0.8));
            break;
        }
        case Hat::HairBow: {
            double bx = side ? cx + R * 0.2 : cx + R * 0.5, by = cy - R * 0.88;
            pathPolygon(cr, {bx, by, bx - R * 0.7, by - R * 0.45, bx - R * 0.7, by + R * 0.4});
            shade(cr, hc, st);
            pathPolygon(cr, {bx, by, bx + R * 0.7, by - R * 0.45, bx + R * 0.7, by + R * 0.4});
            shade(cr, hc, st);
            circle(cr, bx, by, R * 0.18, hc, st);
            break;
        }
        case Hat::Beret:
            pathRotEllipse(cr, cx + (side ? R * 0.2 : R * 0.15), cy - R * 0.72, R * 1.0, R * 0.36,
                           side ? 0.15 : 0.12);
            shade(cr, hc, st);
            rod(cr, cx + R * 0.1, cy - R * 1.05, cx + R * 0.1, cy - R * 1.25, 2, hc,
                thinStyle(1.0));
            break;
        case Hat::Beanie:
        case Hat::Aviator:
        case Hat::Propeller: {
            // Three hats share this dome, which is slightly wider than the head so that no hair
            // shows at its sides.
            pathHalfDisc(cr, cx, cy - R * 0.2, R * 1.04, R * 0.92);
            // For the propeller cap the design's hat colour goes to the blades, so the dome itself
            // has a fixed colour.
            Color body = d.hat == Hat::Propeller ? C(0xffd84a) : hc;
            shade(cr, body, st);
            if (d.hat == Hat::Propeller) {
                // Coloured segments, then the propeller turning between the steps.
                cairo_save(cr);
                // shade() has used up the dome's path, so it is built again as the clip for the
                // segments.
                pathHalfDisc(cr, cx, cy - R * 0.2, R * 1.04, R * 0.92);
                cairo_clip(cr);
                // Steps by two to colour the first and third of four equal wedges. Their radius of
                // 1.2 reaches beyond the dome, and the clip cuts them to its edge.
                for (int i = 0; i < 4; i += 2) {
                    double a0 = M_PI + i * M_PI / 4, a1 = M_PI + (i + 1) * M_PI / 4;
                    cairo_move_to(cr, cx, cy - R * 0.2);
                    cairo_arc(cr, cx, cy - R * 0.2, R * 1.2, a0, a1);
                    cairo_close_path(cr);
                    fill(cr, C(0xf0524f));
                }
                cairo_restore(cr);
                // The wedges cover the inner half of the dome's outline, so it is stroked once
                // more after the clip is gone.
                pathHalfDisc(cr, cx, cy - R * 0.2, R * 1.04, R * 0.92);
                stroke(cr, st.outline);
                rod(cr, cx, cy - R * 1.1, cx, cy - R * 1.45, 1.8, palette::steel, thinStyle(1.0));
                // The blades shrink to 45 percent of their length in the second step, which looks
                // like a propeller turned away from the viewer. The hub drawn last covers the
                // place where they meet.
                double spread = c.step == 0 ? 1.0 : 0.45;
                pathEllipse(cr, cx - R * 0.55 * spread, cy - R * 1.5, R * 0.55 * spread + 1,
                            R * 0.16);
                shade(cr, hc, thinStyle(1.2));
                pathEllipse(cr, cx + R * 0.55 * spread, cy - R * 1.5, R * 0.55 * spread + 1,
                            R * 0.16);
                shade(cr, hc, thinStyle(1.2));
                circle(cr, cx, cy - R * 1.5, 1.8, palette::red, thinStyle(1.0));
            } else if (d.hat == Hat::Beanie) {
                box(cr, cx - R * 1.05, cy - R * 0.42, R * 2.1, R * 0.34, R * 0.15, darker(hc, 0.12),
                    st);
                circle(cr, cx, cy - R * 1.18, R * 0.3, palette::white, st);
            } else {
                // Aviator cap: ear flaps and goggles on the forehead.
                if (!side) {
                    // From both front and back there is a flap over each ear; in profile the near
                    // one is enough.
                    for (int s = -1; s <= 1; s += 2) {
                        box(cr, cx + s * R * 0.92 - R * 0.22, cy - R * 0.3, R * 0.44, R * 0.9,
                            R * 0.2, hc, st);
                    }
                } else {
                    box(cr, cx + R * 0.05, cy - R * 0.3, R * 0.45, R * 0.9, R * 0.2, hc, st);
                }
                if (!back) {
                    double gx = side ? cx - R * 0.45 : cx;
                    rod(cr, cx - R * 0.95, cy - R * 0.5, cx + R * 0.95, cy - R * 0.5, 2.5,
                        C(0x5a3a2a), thinStyle(1.0));
                    for (int s = -1; s <= 1; s += 2) {
                        // In profile the strap still crosses the whole cap, but only one lens is
                        // drawn, moved forward to the brow.
                        if (side && s > 0) continue;
                        circle(cr, gx + (side ? 0 : s * R * 0.36), cy - R * 0.55, R * 0.26,
                               C(0x9fdcff), thinStyle(1.4));
                    }
                }
            }
            break;
        }
        case Hat::TopHat:
        case Hat::TallTopHat: {
            bool tall = d.hat == Hat::TallTopHat;
            double base = cy - R * 0.78, h = tall ? R * 1.75 : R * 1.2;
            // The tall hat widens towards the top, 0.75 radii against 0.62 at the brim; the
            // ordinary one has straight sides.
            double bw = R * 0.62, tw = tall ? R * 0.75 : R * 0.62;
            pathEllipse(cr, cx, base, R * 1.08, R * 0.2);
            shade(cr, hc, st);
            pathPolygon(cr, {cx - bw, base, cx - tw, base - h, cx + tw, base - h, cx + bw, base});
            shade(cr, hc, st);
            // The band reaches a quarter of the way up, so its upper corners move outwards by a
            // quarter of the flare and follow the sides. At radius 17 the tall hat goes from a
            // half width of 10.5 to 11.1 there.
            pathPolygon(cr, {cx - bw, base - 1, cx - bw - (tw - bw) * 0.25, base - h * 0.25,
                             cx + bw + (tw - bw) * 0.25, base - h * 0.25, cx + bw, base - 1});
            flat(cr, C(d.accent), thinStyle(1.2));
            if (tall) {
                pathStar(cr, cx, base - h * 0.62, R * 0.3, R * 0.13, 5);
                flat(cr, palette::gold, thinStyle(1.0));
            }
            break;
        }
        case Hat::Headphones: {
            cairo_save(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy - R * 0.05, R * 1.08, M_PI * 1.05, M_PI * 1.95);
            setSource(cr, palette::outline);
            cairo_set_line_width(cr, 5);
            // The same arc is stroked twice, first wide and dark, then narrower in colour, which
            // leaves a border of 1.2 pixels on either side. The preserving stroke is what keeps
            // the path for the second pass.
            cairo_stroke_preserve(cr);
            setSource(cr, hc);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            cairo_restore(cr);
            if (!side) {
                for (int s = -1; s <= 1; s += 2)
                    box(cr, cx + s * R * 1.02 - R * 0.25, cy - R * 0.25, R * 0.5, R * 0.72,
                        R * 0.22, hc, st);
            } else {
                box(cr, cx + R * 0.05 - R * 0.28, cy - R * 0.25, R * 0.56, R * 0.75, R * 0.25, hc,
                    st);
            }
            break;
        }
        case Hat::FireHelmet: {
            // In profile the brim is longer and shifted backwards, sticking out 0.9 radii behind
            // the head but only 0.2 in front, to shield the neck.
            double bx = side ? cx + R * 0.35 : cx;
            pathEllipse(cr, bx, cy - R * 0.2, side ? R * 1.55 : R * 1.35, R * 0.24);
            shade(cr, darker(hc, 0.1), st);
            pathHalfDisc(cr, cx, cy - R * 0.22, R * 1.06, R * 1.0);
            shade(cr, hc, st);
            rod(cr, cx + (side ? 2 : 0), cy - R * 1.18, cx + (side ? 2 : 0), cy - R * 0.3, 2.2,
                lighter(hc, 0.2), thinStyle(0));
            if (!back) {
                double sx = side ? cx - R * 0.75 : cx;
                pathPolygon(cr,
                            {sx - R * 0.3, cy - R * 0.95, sx + R * 0.3, cy - R * 0.95, sx + R * 0.3,
                             cy - R * 0.55, sx, cy - R * 0.35, sx - R * 0.3, cy - R * 0.55});
                shade(cr, palette::gold, thinStyle(1.2));
            }
            break;
        }
        case Hat::Bubble: {
            // The collar comes first, so the glass seems to rise from it. It is placed at the
            // shoulders and not from the head's centre, to close the suit at the neck.
            box(cr, cx - R * 0.95, f.shoulderY - 3, R * 1.9, R * 0.42, R * 0.2, C(0xb8c4d0), st);
            cairo_save(cr);
            pathCircle(cr, cx, cy + R * 0.05, R * 1.4);
            // Drawn after the face with low opacity, so the face stays visible through the glass.
            // The fill preserves the path for the outline.
            setSource(cr, hex(0xdff4ff, 0.3));
            cairo_fill_preserve(cr);
            setSource(cr, palette::outline);
            cairo_set_line_width(cr, st.outline);
            cairo_stroke(cr);
            cairo_restore(cr);
            gloss(cr, cx - R * 0.55, cy - R * 0.6, R * 0.42, R * 0.26, 0.8);
            break;
        }
        case Hat::Bandana: {
            cairo_save(cr);
            pathCircle(cr, cx, cy, R);
            cairo_clip(cr);
            // The cloth is a simple rectangle clipped to the head circle, ending at cy - 0.28 R.
            // The head's outline is stroked again afterwards, because the cloth has covered part
            // of it.
            cairo_rectangle(cr, cx - R - 2, cy - R - 2, 2 * R + 4, R * 0.72 + 2);
            shade(cr, hc, st);
            for (int i = 0; i < 4; ++i)
                dot(cr, cx - R * 0.6 + i * R * 0.4, cy - R * 0.55 + (i % 2) * R * 0.2, 1.1,
                    palette::white);
            cairo_restore(cr);
            pathCircle(cr, cx, cy, R);
            stroke(cr, st.outline);
            // The knot is at the side of the head from the front and at the back in profile. Its
            // two tails are drawn outside the clip, since they stick out from the head.
            double kx = side ? cx + R * 0.95 : cx + R * 0.9;
            pathPolygon(
                cr, {kx, cy - R * 0.45, kx + R * 0.7, cy - R * 0.75, kx + R * 0.55, cy - R * 0.25});
            shade(cr, hc, st);
            pathPolygon(
                cr, {kx, cy - R * 0.4, kx + R * 0.6, cy + R * 0.1, kx + R * 0.25, cy + R * 0.15});
            shade(cr, hc, st);
            break;
        }
        case Hat::SailorCap:
            pathHalfDisc(cr, cx, cy - R * 0.55, R * 0.8, R * 0.6);
            shade(cr, hc, st);
            box(cr, cx - R * 0.95, cy - R * 0.68, R * 1.9, R * 0.3, R * 0.15, hc, st);
            break;
        case Hat::Tricorn: {
            double y0 = cy - R * 0.5;
            // One closed outline: the lower edge sags about a quarter of a radius over the
            // forehead, and the upper edge returns over three humps. The coordinates mirror around
            // cx, so a change on one side needs the same on the other.
            cairo_move_to(cr, cx - R * 1.55, y0);
            cairo_curve_to(cr, cx - R * 0.8, y0 + R * 0.35, cx + R * 0.8, y0 + R * 0.35,
                           cx + R * 1.55, y0);
            cairo_curve_to(cr, cx + R * 1.2, y0 - R * 0.4, cx + R * 0.9, y0 - R * 0.95,
                           cx + R * 0.55, y0 - R * 0.85);
            cairo_curve_to(cr, cx + R * 0.2, y0 - R * 1.15, cx - R * 0.2, y0 - R * 1.15,
                           cx - R * 0.55, y0 - R * 0.85);
            cairo_curve_to(cr, cx - R * 0.9, y0 - R * 0.95, cx - R * 1.2, y0 - R * 0.4,
                           cx - R * 1.55, y0);
            cairo_close_path(cr);
            shade(cr, hc, st);
            if (!back) circle(cr, cx, y0 - R * 0.45, R * 0.2, palette::gold, thinStyle(1.2));
            break;
        }
        case Hat::FeatherHat: {
            double base = cy - R * 0.62;
            // The plume sweeps up and back.
            double px = side ? cx + R * 0.9 : cx + R * 0.75;
            // The plume is drawn before brim and crown, so they hide its root and it seems to be
            // tucked in behind.
            pathRotEllipse(cr, px, base - R * 1.0, R * 0.3, R * 1.05, 0.55);
            shade(cr, C(0xffffff), st);
            pathEllipse(cr, cx, base, R * 1.65, R * 0.3);
            shade(cr, hc, st);
            pathHalfDisc(cr, cx, base, R * 0.78, R * 0.7);
            shade(cr, hc, st);
            rod(cr, cx - R * 0.75, base - 2, cx + R * 0.75, base - 2, 2, palette::gold,
                thinStyle(0));
            break;
        }
        case Hat::KartHelmet: {
            cairo_save(cr);
            // The even-odd rule turns the ellipse inside the circle into a hole, through which the
            // face drawn earlier remains visible. From behind no ellipse is added and the shell is
            // solid.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, cx, cy - R * 0.05, R * 1.16);
            if (!back) pathEllipse(cr, side ? cx - R * 0.45 : cx, cy + R * 0.25, R * 0.82, R * 0.7);
            shade(cr, hc, st);
            cairo_restore(cr);
            cairo_save(cr);
            // Clips the stripe to the shell, so its upper end follows the round top.
            pathCircle(cr, cx, cy - R * 0.05, R * 1.16);
            cairo_clip(cr);
            cairo_rectangle(cr, cx - R * 0.18, cy - R * 1.3, R * 0.36, R * 0.9);
            fill(cr, C(0xf0524f));
            cairo_restore(cr);
            if (!back) {
                double gx = side ? cx - R * 0.4 : cx;
                for (int s = -1; s <= 1; s += 2) {
                    if (side && s > 0) continue;
                    circle(cr, gx + (side ? 0 : s * R * 0.35), cy - R * 0.7, R * 0.24, C(0x9fdcff),
                           thinStyle(1.4));
                }
            }
            break;
        }
        case Hat::Headband: {
            cairo_save(cr);
            pathCircle(cr, cx, cy, R);
            cairo_clip(cr);
            cairo_rectangle(cr, cx - R - 2, cy - R * 0.55, 2 * R + 4, R * 0.3);
            flat(cr, hc, thinStyle(1.4));
            cairo_restore(cr);
            pathCircle(cr, cx, cy, R);
            stroke(cr, st.outline);
            double kx = side ? cx + R * 0.98 : cx - R * 0.98;
            // The tails of the knot point away from the head: to the right in profile, which is
            // backwards, and to the left in the other views.
            double dir = side ? 1 : -1;
            pathPolygon(cr, {kx, cy - R * 0.45, kx + dir * R * 0.55, cy - R * 0.8,
                             kx + dir * R * 0.6, cy - R * 0.35});
            flat(cr, hc, thinStyle(1.4));
            pathPolygon(cr, {kx, cy - R * 0.4, kx + dir * R * 0.6, cy - R * 0.1, kx + dir * R * 0.3,
                             cy + R * 0.05});
            flat(cr, hc, thinStyle(1.4));
            break;
        }
        case Hat::RaceHelmet: {
            // This shell has no opening, which is why face() draws nothing for it.
            pathCircle(cr, cx, cy - R * 0.02, R * 1.2);
            shade(cr, hc, st);
            cairo_save(cr);
            pathCircle(cr, cx, cy - R * 0.02, R * 1.2);
            cairo_clip(cr);
            cairo_rectangle(cr, cx - R * 1.3, cy + R * 0.55, R * 2.6, R * 0.3);
            fill(cr, palette::white);
            cairo_restore(cr);
            // The white band has painted over part of the shell's outline at both sides, so the
            // outline is stroked again before the visor is added.
            pathCircle(cr, cx, cy - R * 0.02, R * 1.2);
            stroke(cr, st.outline);
            if (!back) {
                // From the front the visor is centred and 1.64 radii wide. In profile it starts at
                // the front edge of the shell and ends before the middle, so the helmet shows
                // where the guest is looking.
                double vx = side ? cx - R * 1.18 : cx - R * 0.82;
                double vw = side ? R * 1.0 : R * 1.64;
                pathRoundRect(cr, vx, cy - R * 0.2, vw, R * 0.55, R * 0.22);
                shade(cr, C(0x2a3550), thinStyle(1.6));
                gloss(cr, vx + vw * 0.3, cy - R * 0.05, vw * 0.2, R * 0.1, 0.7);
            }
            break;
        }
        case Hat::WitchHat: {
            double base = cy - R * 0.6;
            pathEllipse(cr, cx, base, R * 1.5, R * 0.26);
            shade(cr, hc, st);
            // The tip leans to the right, a bit more in profile, where that is backwards. The star
            // further down uses the same value, so it stays on the cone if the lean changes.
            double lean = side ? R * 0.7 : R * 0.55;
            cairo_move_to(cr, cx - R * 0.72, base);
            cairo_curve_to(cr, cx - R * 0.5, base - R * 0.9, cx - R * 0.1, base - R * 1.5,
                           cx + lean, base - R * 1.75);
            cairo_curve_to(cr, cx + R * 0.15, base - R * 1.2, cx + R * 0.5, base - R * 0.6,
                           cx + R * 0.72, base);
            cairo_close_path(cr);
            shade(cr, hc, st);
            pathPolygon(cr, {cx - R * 0.7, base - 1, cx - R * 0.62, base - R * 0.28, cx + R * 0.66,
                             base - R * 0.28, cx + R * 0.72, base - 1});
            flat(cr, C(d.accent), thinStyle(1.2));
            pathStar(cr, cx + lean * 0.6, base - R * 1.25, R * 0.18, R * 0.08, 5);
            fill(cr, palette::yellow);
            break;
        }
        case Hat::SafariHat:
            pathEllipse(cr, cx, cy - R * 0.5, R * 1.32, R * 0.26);
            shade(cr, darker(hc, 0.05), st);
            pathHalfDisc(cr, cx, cy - R * 0.55, R * 0.92, R * 0.78);
            shade(cr, hc, st);
            rod(cr, cx - R * 0.85, cy - R * 0.62, cx + R * 0.85, cy - R * 0.62, 2.2, C(0x9a6238),
                thinStyle(0));
            circle(cr, cx, cy - R * 1.35, 1.8, hc, thinStyle(1.0));
            break;
    }
}

// --------------------------------------------------------------------------------------
// Body parts

void legs(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    if (d.body == Body::Ghost) return;
    // Thickness grows with the square root of the width: a guest 1.44 times as wide has legs of
    // 7.2 pixels instead of 6, so broad guests do not get pillars.
    double lw = 6.0 * std::sqrt(f.w);
    double shoeRx = has(d, kBigShoes) ? 7.5 : 4.3, shoeRy = 2.8;
    Color pants = C(d.bottom), shoe = C(d.shoes);
    bool gown = d.body == Body::Gown || d.body == Body::Robe;
    // Draws one leg from hip to foot and then its shoe. The far leg and shoe are darkened by 15
    // percent to set them apart where they overlap.
    auto oneLeg = [&](double hx, double fx, double fy, double shoeDx, bool far) {
        Color p = far ? darker(pants, 0.15) : pants;
        // The leg starts 2 pixels above the hip, where the torso drawn later covers its round end.
        // Under a gown or robe only the shoes are needed, since the cloth reaches almost to the
        // floor.
        if (!gown) rod(cr, hx, f.hipY - 2, fx, fy - 2, lw, p, c.st);
        if (has(d, kFadeLegs)) return;
        pathEllipse(cr, fx + shoeDx, fy - 1, shoeRx, shoeRy);
        shade(cr, far ? darker(shoe, 0.15) : shoe, c.st);
    };
    // Both legs are drawn into a temporary layer and blended as one at the end. With transparency
    // on each leg instead, the overlaps and outlines would show through. This condition must match
    // the one that pops the group.
    if (has(d, kFadeLegs)) cairo_push_group(cr);
    if (c.view == View::Left) {
        // In step 0 the near foot is 5 pixels ahead and the far one 6 behind the centre. In step 1
        // they come close together and the near foot is lifted by 2.5, so the two frames read as
        // stride and passing.
        double stride = c.step == 0 ? 5 : 1.5;
        double lift = c.step == 0 ? 0 : 2.5;
        // The far leg goes first so that the near one overlaps it.
        oneLeg(f.cx + 1, f.cx + 1 + stride, f.ground, -1.5, true);
        oneLeg(f.cx, f.cx - stride, f.ground - lift, -1.5, false);
    } else {
        double gap = f.halfW * 0.42;
        // From the front and back a step is one foot raised by 2.5 pixels: the image's left foot
        // in step 0, the right one in step 1.
        double liftL = c.step == 0 ? 2.5 : 0, liftR = c.step == 0 ? 0 : 2.5;
        double out = has(d, kBigShoes) ? 3 : 0.8;
        oneLeg(f.cx - gap, f.cx - gap, f.ground - liftL, -out, false);
        oneLeg(f.cx + gap, f.cx + gap, f.ground - liftR, out, false);
    }
    if (has(d, kFadeLegs)) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.35);
    }
}

// The torso outline as the current path.
void torsoPath(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    // Called once for the fill and twice more by bodyDetails(), for the clip and the final
    // outline. It must give the same path each time for the same context, otherwise details would
    // spill over the edge.
    double cx = f.cx, hw = f.halfW, top = f.shoulderY - 1;
    switch (d.body) {
        case Body::Shirt:
        case Body::Suit:
            // The torso ends 3 pixels below the hip line, which hides the upper ends of the legs.
            pathRoundRect(cr, cx - hw, top, 2 * hw, f.hipY - top + 3, hw * 0.55);
            break;
        case Body::Coat:
            // The coat's skirt covers 60 percent of the legs. bodyDetails() works out the same
            // lower edge for the open front, so both have to change together.
            pathRoundRect(cr, cx - hw * 1.05, top, 2 * hw * 1.05, f.hipY - top + f.legLen * 0.6,
                          hw * 0.5);
            break;
        case Body::Dress: {
            double bottom = f.hipY + f.legLen * 0.45;
            // The dress is narrower than the torso at the shoulders and half as wide again as it
            // at the hem. The small curves round the corners, and the two sides mirror each other.
            double tw = hw * 0.85, bw = hw * 1.5;
            cairo_move_to(cr, cx - tw + 3, top);
            cairo_line_to(cr, cx + tw - 3, top);
            cairo_curve_to(cr, cx + tw + 1, top, cx + tw, top + 4, cx + tw, top + 6);
            cairo_line_to(cr, cx + bw, bottom - 2);
            cairo_curve_to(cr, cx + bw, bottom, cx + bw - 2, bottom, cx + bw - 3, bottom);
            cairo_line_to(cr, cx - bw + 3, bottom);
            cairo_curve_to(cr, cx - bw + 2, bottom, cx - bw, bottom, cx - bw, bottom - 2);
            cairo_line_to(cr, cx - tw, top + 6);
            cairo_curve_to(cr, cx - tw, top + 4, cx - tw - 1, top, cx - tw + 3, top);
            cairo_close_path(cr);
            break;
        }
        case Body::Gown:
        case Body::Robe: {
            bool gown = d.body == Body::Gown;
            double bottom = f.ground - 2;
            double tw = hw * 0.85, waist = f.shoulderY + f.bodyH * 0.45;
            // The gown's factor is larger in profile because halfW is already reduced to 80
            // percent there: 2.3 times that is still a little narrower than 2.1 times the front
            // width.
            double bw = gown ? hw * (c.view == View::Left ? 2.3 : 2.1) : hw * 1.45;
            cairo_move_to(cr, cx - tw + 3, top);
            cairo_line_to(cr, cx + tw - 3, top);
            cairo_curve_to(cr, cx + tw + 1, top, cx + tw, top + 4, cx + tw, top + 6);
            if (gown) {
                cairo_line_to(cr, cx + hw * 0.75, waist);
                cairo_curve_to(cr, cx + bw * 0.8, waist + 8, cx + bw, bottom - 8, cx + bw, bottom);
                // Scalloped hem.
                int n = 5;
                // Five arcs run from right to left, each hanging about 2 pixels below the hem
                // line. The last one ends at cx - bw, where the curve back up to the waist begins.
                for (int i = 0; i < n; ++i) {
                    double x0 = cx + bw - 2 * bw * i / n, x1 = cx + bw - 2 * bw * (i + 1) / n;
                    cairo_curve_to(cr, x0, bottom + 3, x1, bottom + 3, x1, bottom);
                }
                cairo_curve_to(cr, cx - bw, bottom - 8, cx - bw * 0.8, waist + 8, cx - hw * 0.75,
                               waist);
            } else {
                cairo_line_to(cr, cx + bw, bottom - 2);
                cairo_line_to(cr, cx - bw, bottom - 2);
            }
            cairo_line_to(cr, cx - tw, top + 6);
            cairo_curve_to(cr, cx - tw, top + 4, cx - tw - 1, top, cx - tw + 3, top);
            cairo_close_path(cr);
            break;
        }
        case Body::Round:
            // The ellipse is taller than the body, reaching slightly above the shoulders and below
            // the hips, so head and legs connect without gaps.
            pathEllipse(cr, cx, f.shoulderY + f.bodyH * 0.55, hw * 1.18, f.bodyH * 0.62);
            break;
        case Body::Ghost:
            // A ghost has no torso path; ghostBody() draws its whole shape, and body() returns
            // before asking for one.
            break;
    }
}

void bodyDetails(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    double cx = f.cx, hw = f.halfW;
    bool front = c.view == View::Front;
    bool side = c.view == View::Left;
    // With the torso as the clip, the patterns below can be plain rectangles across the whole
    // canvas. body() must have filled the torso beforehand, since these details only paint over
    // parts of it.
    cairo_save(cr);
    torsoPath(c);
    cairo_clip(cr);
    // Trousers or skirt colour below the waist.
    if ((d.body == Body::Shirt || d.body == Body::Suit) && d.bottom != d.top &&
        !has(d, kOveralls)) {
        cairo_rectangle(cr, 0, f.hipY - 5, kGuestW, 20);
        fill(cr, C(d.bottom));
        cairo_rectangle(cr, 0, f.hipY - 5.5, kGuestW, 1.4);
        fill(cr, withAlpha(palette::outline, 0.6));
    }
    if (d.body == Body::Dress && d.bottom != d.top) {
        double waist = f.shoulderY + f.bodyH * 0.55;
        cairo_rectangle(cr, 0, waist, kGuestW, 40);
        fill(cr, C(d.bottom));
    }
    if (d.body == Body::Gown) {
        double waist = f.shoulderY + f.bodyH * 0.45;
        cairo_rectangle(cr, 0, waist - 1.5, kGuestW, 3);
        fill(cr, C(d.accent));
    }
    if (has(d, kStripes)) {
        // White stripes would vanish on a white top, so there the accent colour is used instead.
        Color sc = d.top == 0xffffff ? C(d.accent) : palette::white;
        // Stripes are 2 pixels high and 5 apart and stop where the trousers begin. For a body of
        // 27 they start 3, 8, 13 and 18 pixels below the shoulder.
        for (double y = f.shoulderY + 3; y < f.hipY - 5; y += 5) {
            cairo_rectangle(cr, 0, y, kGuestW, 2);
            fill(cr, withAlpha(sc, 0.9));
        }
    }
    if (has(d, kDots)) {
        Color dc = d.body == Body::Round ? C(0xf0524f) : palette::white;
        for (int i = 0; i < 9; ++i) {
            // A grid of three by three, with the middle row shifted by half a column. Dots that
            // fall outside the torso are cut by the clip, which lets the pattern run over the
            // edges.
            double x = cx - hw * 1.2 + (i % 3) * hw * 1.2 + ((i / 3) % 2) * hw * 0.6;
            double y = f.shoulderY + 5 + (i / 3) * f.bodyH * 0.35;
            dot(cr, x, y, 1.8, withAlpha(dc, 0.9));
        }
    }
    if (has(d, kOveralls)) {
        // Painted after the stripes, so the trousers cover them and they remain visible only
        // around the bib and straps.
        cairo_rectangle(cr, 0, f.shoulderY + f.bodyH * 0.45, kGuestW, 40);
        fill(cr, C(d.bottom));
        // Bib and straps are left out in profile, where only the high trouser part is drawn.
        if (!side) {
            double bw = hw * 0.55;
            cairo_rectangle(cr, cx - bw, f.shoulderY + f.bodyH * 0.2, 2 * bw, f.bodyH * 0.3);
            fill(cr, C(d.bottom));
            for (int s = -1; s <= 1; s += 2) {
                cairo_rectangle(cr, cx + s * bw * 0.85 - 1.5, f.shoulderY - 1, 3, f.bodyH * 0.25);
                fill(cr, C(d.bottom));
            }
        }
    }
    if (front) {
        if (d.body == Body::Suit) {
            pathPolygon(cr, {cx - hw * 0.45, f.shoulderY - 1, cx + hw * 0.45, f.shoulderY - 1, cx,
                             f.shoulderY + f.bodyH * 0.5});
            flat(cr, C(0xffffff), thinStyle(1.0));
            pathPolygon(cr, {cx - 1.6, f.shoulderY + 2, cx + 1.6, f.shoulderY + 2, cx + 2,
                             f.shoulderY + f.bodyH * 0.4, cx, f.shoulderY + f.bodyH * 0.48, cx - 2,
                             f.shoulderY + f.bodyH * 0.4});
            // The tie lies on a white shirt front, so a white accent is replaced by a fixed colour
            // that can be seen.
            flat(cr, C(d.accent == 0xffffff ? 0xe8453c : d.accent), thinStyle(0.8));
        }
        if (d.body == Body::Coat) {
            double bottom = f.hipY + f.legLen * 0.6;
            pathPolygon(cr, {cx - hw * 0.35, f.shoulderY - 1, cx + hw * 0.35, f.shoulderY - 1,
                             cx + hw * 0.2, bottom + 2, cx - hw * 0.2, bottom + 2});
            // The open front shows the bottom colour, or the accent if the coat and bottom are the
            // same, so the opening stays visible. Its slight taper makes the coat hang closed
            // towards the hem.
            flat(cr, C(d.bottom == d.top ? d.accent : d.bottom), thinStyle(1.0));
            for (int i = 0; i < 3; ++i)
                dot(cr, cx + hw * 0.45, f.shoulderY + 5 + i * f.bodyH * 0.25, 1.2,
                    C(d.accent == 0xffffff ? 0x9a6238 : d.accent));
        }
        // The collar is skipped when stripes or overalls already fill the neck area.
        if (d.body == Body::Shirt && !has(d, kStripes) && !has(d, kOveralls)) {
            // A collar.
            pathPolygon(cr,
                        {cx - 4, f.shoulderY - 1, cx + 4, f.shoulderY - 1, cx, f.shoulderY + 4});
            flat(cr, lighter(C(d.top), 0.45), thinStyle(1.0));
        }
        if (d.body == Body::Robe) {
            // The sash runs across the chest from one shoulder to the opposite side; its round
            // ends are trimmed wherever they reach the torso's edge.
            rod(cr, cx - hw * 0.8, f.shoulderY + 2, cx + hw * 0.9, f.shoulderY + f.bodyH * 0.7, 3,
                C(d.accent), thinStyle(0.8));
        }
    }
    // The clip has to go before the outline is stroked, or the outer half of the line would be cut
    // off. The stroke itself is repeated because the details have painted over the inner half.
    cairo_restore(cr);
    torsoPath(c);
    stroke(cr, c.st.outline);
}

void body(Ctx& c) {
    if (c.d.body == Body::Ghost) return;
    torsoPath(c);
    shade(c.cr, C(c.d.top), c.st);
    bodyDetails(c);
}

void arm(Ctx& c, double sx, double sy, double hx, double hy, bool far) {
    const Design& d = c.d;
    // Arm thickness reacts only weakly to width: at 1.4 times the width it goes from 5.5 to about
    // 6.1 pixels.
    double th = 5.5 * std::pow(c.f.w, 0.3);
    Color sleeve = C(d.top);
    if (far) sleeve = darker(sleeve, 0.15);
    // For short sleeves the whole arm is drawn in skin colour first and a slightly thicker sleeve
    // is laid over the first 35 percent. Because it follows the line from shoulder to hand, it
    // works for each pose.
    if (has(d, kShortSleeves)) {
        Color skin = far ? darker(C(d.skin), 0.1) : C(d.skin);
        rod(c.cr, sx, sy, hx, hy, th * 0.85, skin, c.st);
        double mx = sx + (hx - sx) * 0.35, my = sy + (hy - sy) * 0.35;
        rod(c.cr, sx, sy, mx, my, th + 0.5, sleeve, c.st);
    } else {
        rod(c.cr, sx, sy, hx, hy, th, sleeve, c.st);
    }
}

void hand(Ctx& c, double x, double y) {
    // The radius is fixed and does not scale with the guest, as the props are drawn in fixed
    // pixels too. Hands drawn after a prop seem to grip it.
    circle(c.cr, x, y, 3.1, C(c.d.skin), thinStyle(1.6));
}

void head(Ctx& c) {
    const Fig& f = c.f;
    // Only the bare skull; hairFront(), face() and hat() are laid over it, so this has to come
    // before them.
    circle(c.cr, f.headX, f.headY, f.headR, C(c.d.skin), c.st);
}

// Things worn on the back: cape, backpack, scarf tails.
void backItems(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    double cx = f.cx, hw = f.halfW;
    bool side = c.view == View::Left;
    bool back = c.view == View::Back;
    if (has(d, kCape)) {
        // The cape has one fixed colour, and another for guests whose accent is 0xe8453c, so that
        // it does not blend with their accented clothes.
        Color cape = C(d.accent == 0xe8453c ? 0x9a6ad8 : 0xd8323c);
        double bottom = f.ground - 4;
        if (side) {
            // In profile the hem trails behind the body and swings by 3 pixels between the steps.
            double flow = c.step == 0 ? 10 : 7;
            pathPolygon(cr, {cx + 1, f.shoulderY, cx + hw + 2, f.shoulderY + 2, cx + hw + flow,
                             bottom, cx + 2, bottom - 1});
        } else {
            // From the front the cape is wider, since the body covers its middle and only the
            // sides are seen.
            double spread = back ? 1.35 : 1.5;
            pathPolygon(cr, {cx - hw, f.shoulderY, cx + hw, f.shoulderY, cx + hw * spread, bottom,
                             cx - hw * spread, bottom});
        }
        shade(cr, cape, c.st);
    }
    if (has(d, kBackpack)) {
        // Guests with the glass helmet get the grey of its collar, so pack and helmet look like
        // parts of one suit.
        Color bp = C(d.hat == Hat::Bubble ? 0xb8c4d0 : 0xf0524f);
        if (side) {
            box(cr, cx + hw - 2, f.shoulderY + 1, hw * 0.9, f.bodyH * 0.75, 3, bp, c.st);
        } else if (back) {
            box(cr, cx - hw * 0.8, f.shoulderY + 1, hw * 1.6, f.bodyH * 0.8, 4, bp, c.st);
            box(cr, cx - hw * 0.55, f.shoulderY + f.bodyH * 0.45, hw * 1.1, f.bodyH * 0.3, 2,
                darker(bp, 0.12), thinStyle(1.2));
        } else {
            // From the front the pack is 3 pixels wider than the torso on each side. The body
            // drawn later covers the rest, leaving narrow edges in view.
            box(cr, cx - hw - 3, f.shoulderY + 1, 2 * hw + 6, f.bodyH * 0.75, 4, bp, c.st);
        }
    }
    if (has(d, kScarf)) {
        Color sc = C(d.accent);
        double y = f.shoulderY + 1;
        // The loose end drops by 3 pixels in the second step, so the scarf waves as the guest
        // walks.
        double flutter = c.step == 0 ? 0 : 3;
        if (side) {
            pathPolygon(cr, {cx + 2, y - 2, cx + hw + 20, y - 6 + flutter, cx + hw + 18,
                             y + 1 + flutter, cx + 2, y + 3});
        } else {
            pathPolygon(cr, {cx + hw - 3, y - 1, cx + hw + 16, y + 6 + flutter, cx + hw + 13,
                             y + 11 + flutter, cx + hw - 3, y + 5});
        }
        shade(cr, sc, c.st);
    }
}

// A winner's laurel wreath round the neck and shoulders.
void wreath(Ctx& c) {
    if (!has(c.d, kWreath)) return;
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    // The inner ellipse is cut out by the even-odd rule. It is raised by a pixel, so the ring is 3
    // pixels thick at the top and 5 at the bottom, which makes the front look nearer.
    double rx = c.view == View::Left ? f.halfW + 3 : f.halfW + 7, ry = 8;
    double y = f.shoulderY + 10;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    pathEllipse(cr, f.cx, y, rx, ry);
    pathEllipse(cr, f.cx, y - 1, rx - 5, ry - 4);
    shade(cr, C(0x4fa84a), c.st);
    cairo_restore(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten leaves, 36 degrees apart, follow an ellipse 2 pixels inside the outer edge, so they
        // lie on the ring.
        double a = i * 2 * M_PI / 10;
        pathEllipse(cr, f.cx + std::cos(a) * (rx - 2), y + std::sin(a) * (ry - 2), 2.4, 1.5);
        fill(cr, C(0x8fd870));
    }
    pathCircle(cr, f.cx, y + ry - 1, 2.2);
    flat(cr, palette::red, thinStyle(1.0));
}

// The scarf's loop round the neck, over the body.
void scarfFront(Ctx& c) {
    if (!has(c.d, kScarf)) return;
    const Fig& f = c.f;
    double hw = c.view == View::Left ? f.halfW * 0.9 : f.halfW * 0.85;
    // Covers the joint between head and torso as well as the start of the tail from backItems().
    // From the front it is drawn before the head, so the chin overlaps it.
    box(c.cr, f.cx - hw, f.shoulderY - 3, 2 * hw, 6, 3, C(c.d.accent), c.st);
}

// --------------------------------------------------------------------------------------
// Props

// Draws the object of a prop. Coordinates are local to hand A; +x points away from the body
// (the caller mirrors for profile and back views).
void propObject(Ctx& c, double dir) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    const Design& d = c.d;
    Color pc = C(d.propColor);
    const Style st = thinStyle(1.8);
    double hx = c.ax, hy = c.ay;
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    // A dir of -1 flips the x axis around the hand, and with it the sense of every rotation below,
    // so each prop is designed once. In profile, shoulder props are called with 1 so that they
    // point backwards over the shoulder.
    cairo_scale(cr, dir, 1);
    switch (d.prop) {
        case Prop::Pinwheel: {
            rod(cr, 0, 4, 0, -20, 1.8, palette::wood, thinStyle(1.0));
            // The second step turns the wheel by 45 degrees, half the distance between two blades.
            // Each blade covers 0.9 radians of its quarter, which leaves a gap to the next.
            double a0 = c.step == 0 ? 0 : M_PI / 4;
            const Color cols[] = {palette::red, palette::yellow, palette::blue, palette::green};
            for (int i = 0; i < 4; ++i) {
                double a = a0 + i * M_PI / 2;
                pathPolygon(cr, {0, -20, 8 * std::cos(a), -20 + 8 * std::sin(a),
                                 8 * std::cos(a + 0.9), -20 + 8 * std::sin(a + 0.9)});
                flat(cr, cols[i], thinStyle(1.2));
            }
            dot(cr, 0, -20, 1.5, palette::outline);
            break;
        }
        case Prop::Briefcase:
            box(cr, -7, 2, 16, 11, 2, pc, st);
            rod(cr, -2, 2, 4, 2, 1.5, darker(pc, 0.3), thinStyle(0));
            break;
        case Prop::Clipboard:
            box(cr, -6, -8, 13, 16, 1.5, pc, st);
            box(cr, -4, -6, 9, 12, 1, palette::white, thinStyle(0.8));
            for (int i = 0; i < 3; ++i) {
                cairo_rectangle(cr, -3, -4 + i * 3, 7, 0.8);
                fill(cr, palette::steel);
            }
            break;
        case Prop::HobbyHorse: {
            cairo_translate(cr, -5, 0);
            rod(cr, -12, 14, 12, -10, 2.2, palette::wood, thinStyle(1.0));
            pathRotEllipse(cr, 14, -13, 7, 4.5, -0.6);
            shade(cr, pc, st);
            pathRotEllipse(cr, 19, -11, 3.5, 2.5, -0.2);
            shade(cr, pc, st);
            pathPolygon(cr, {10, -17, 9, -23, 13, -18});
            shade(cr, pc, thinStyle(1.2));
            rod(cr, 8, -16, 4, -9, 2.5, palette::red, thinStyle(0.8));
            dot(cr, 15, -14, 1.0, palette::outline);
            break;
        }
        case Prop::Cane:
            cairo_new_path(cr);
            // The distance from the hand to the floor in local coordinates, so the tip stands on
            // the ground at any height. For an adult of height 1 walking on the floor it is about
            // 20 pixels in front view.
            cairo_move_to(cr, 3, f.realGround - hy);
            cairo_line_to(cr, 3, -1);
            // Drawn against the positive direction, the half circle passes over the top and forms
            // the crook above the hand. As with the headphones, a dark and then a narrower
            // coloured stroke make the outline.
            cairo_arc_negative(cr, 0, -1, 3, 0, M_PI);
            cairo_set_line_width(cr, 4.5);
            setSource(cr, palette::outline);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 2.2);
            setSource(cr, pc);
            cairo_stroke(cr);
            break;
        case Prop::Bouquet: {
            cairo_translate(cr, 2, -3);
            pathPolygon(cr, {-5, -4, 5, -4, 1.5, 8, -1.5, 8});
            shade(cr, palette::lime, thinStyle(1.2));
            const double fx[] = {-5, 0, 5, -2.5, 2.5};
            const double fy[] = {-7, -10, -7, -13, -13};
            // The flowers come after the wrapping and cover its open upper edge.
            for (int i = 0; i < 5; ++i) circle(cr, fx[i], fy[i], 3.3, pc, thinStyle(1.2));
            break;
        }
        case Prop::Camera: {
            // Held out at arm's length, its long lens aimed at the park.
            cairo_translate(cr, 0, -4);
            box(cr, -6, -5, 13, 10, 2.5, pc, st);
            box(cr, -4, -8, 5, 4, 1, pc, thinStyle(1.2));
            box(cr, 6, -3.5, 9, 7, 1.5, darker(pc, 0.1), st);
            pathEllipse(cr, 15, 0, 1.6, 3.6);
            flat(cr, hex(0x9fdcff), thinStyle(1.2));
            dot(cr, -3, -2, 1.1, palette::red);
            break;
        }
        case Prop::Telescope: {
            // A telescope on its tripod beside him, aimed at the sky; his hand rests on it.
            double g = f.realGround - hy;
            double tx = 6, ty = -3;
            rod(cr, tx, ty, tx - 5, g, 1.8, palette::wood, thinStyle(1.0));
            rod(cr, tx, ty, tx + 6, g, 1.8, palette::wood, thinStyle(1.0));
            rod(cr, tx, ty, tx + 1, g - 1, 1.8, darker(palette::wood, 0.15), thinStyle(1.0));
            cairo_save(cr);
            cairo_translate(cr, tx, ty);
            cairo_rotate(cr, -0.95);
            box(cr, -8, -3.5, 28, 7, 2, pc, st);
            box(cr, 16, -4.8, 9, 9.6, 2, darker(pc, 0.1), st);
            box(cr, -11, -2.5, 5, 5, 1, palette::gold, thinStyle(1.2));
            cairo_restore(cr);
            circle(cr, tx, ty, 2.2, palette::steel, thinStyle(1.0));
            break;
        }
        case Prop::Balloons: {
            const double bx[] = {-2, 7, 14};
            const double by[] = {-38, -44, -34};
            const Color cols[] = {palette::red, palette::yellow, palette::sky};
            cairo_save(cr);
            setSource(cr, palette::outline);
            cairo_set_line_width(cr, 0.9);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 0, 0);
                // Strings end half a pixel inside the balloons, which are drawn afterwards and
                // cover the ends. Only the balloons sway, by one pixel, so the overlap also hides
                // that shift.
                cairo_line_to(cr, bx[i], by[i] + 7);
            }
            cairo_stroke(cr);
            cairo_restore(cr);
            double sway = c.step == 0 ? 0 : 1;
            for (int i = 0; i < 3; ++i) {
                pathEllipse(cr, bx[i] + sway, by[i], 6, 7.5);
                shade(cr, cols[i], st);
                gloss(cr, bx[i] + sway - 2, by[i] - 3, 1.8, 2.5, 0.8);
            }
            break;
        }
        case Prop::Spin:
            cairo_save(cr);
            setSource(cr, withAlpha(palette::sky, 0.9));
            cairo_set_line_width(cr, 1.6);
            cairo_new_path(cr);
            // Two arcs hint at rotation and advance by 0.4 radians in the second step.
            cairo_arc(cr, -2, 0, 9, -1.3 + (c.step ? 0.4 : 0), 0.2 + (c.step ? 0.4 : 0));
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_arc(cr, -2, 0, 13, -1.0 + (c.step ? 0.4 : 0), 0.1 + (c.step ? 0.4 : 0));
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        case Prop::Teacup:
            pathEllipse(cr, 2, 2, 7, 1.8);
            shade(cr, pc, thinStyle(1.2));
            cairo_move_to(cr, -3.5, -5);
            cairo_line_to(cr, 7.5, -5);
            cairo_curve_to(cr, 7.5, 1, 5, 1.5, 2, 1.5);
            cairo_curve_to(cr, -1, 1.5, -3.5, 1, -3.5, -5);
            cairo_close_path(cr);
            shade(cr, pc, thinStyle(1.4));
            pathEllipse(cr, 2, -5, 5.5, 1.3);
            fill(cr, C(0xb86a3a));
            // Steam.
            cairo_save(cr);
            setSource(cr, withAlpha(palette::steel, 0.9));
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, 2, -8);
            cairo_curve_to(cr, 0, -10, 4, -12, 2, -15);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        case Prop::CakeTray:
            pathEllipse(cr, 3, -1, 11, 2.5);
            shade(cr, palette::steel, thinStyle(1.4));
            box(cr, -4, -11, 14, 9, 2, palette::cream, thinStyle(1.4));
            box(cr, -4, -11, 14, 3.5, 1.5, pc, thinStyle(1.2));
            circle(cr, 3, -13, 2.2, palette::red, thinStyle(1.0));
            break;
        case Prop::Axe:
            cairo_translate(cr, -3, 2);
            cairo_rotate(cr, -0.6);
            rod(cr, -4, 0, 22, 0, 2.6, palette::wood, thinStyle(1.2));
            pathPolygon(cr, {16, -1, 24, -7, 26, 0, 24, 6});
            shade(cr, pc, st);
            break;
        case Prop::Orb: {
            // Finds the middle between the hands in local coordinates. From the front, A is at cx
            // + 5 and B at cx - 5, so mx is -5; from behind both the difference and dir change
            // sign, and the result is again -5. The same formula serves the other props held in
            // both hands.
            double mx = (c.bx - c.ax) / 2 * dir;
            cairo_translate(cr, mx, -6);
            // The glow goes under the orb so that it shows as a halo around it.
            glow(cr, 0, 0, 14, withAlpha(pc, 0.55));
            circle(cr, 0, 0, 6.5, lighter(pc, 0.2), st);
            gloss(cr, -2, -2.5, 2.5, 2, 0.9);
            break;
        }
        case Prop::Sword:
            cairo_rotate(cr, -0.3);
            box(cr, 2, -2, 24, 4, 2, pc, st);
            box(cr, 0, -5, 3, 10, 1.2, C(0x9a6238), thinStyle(1.2));
            break;
        case Prop::Lifebuoy: {
            cairo_save(cr);
            // Two circles under the even-odd rule make the ring. The same pair is used again as a
            // clip, so the two opposite coloured quarters, drawn as wedges out to radius 12, stay
            // on the ring.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, 3, 6, 10);
            pathCircle(cr, 3, 6, 5);
            shade(cr, palette::white, st);
            cairo_restore(cr);
            cairo_save(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, 3, 6, 10);
            pathCircle(cr, 3, 6, 5);
            cairo_clip(cr);
            for (int i = 0; i < 4; i += 2) {
                double a0 = i * M_PI / 2 + 0.4, a1 = a0 + M_PI / 2;
                cairo_move_to(cr, 3, 6);
                cairo_arc(cr, 3, 6, 12, a0, a1);
                cairo_close_path(cr);
                fill(cr, pc);
            }
            cairo_restore(cr);
            break;
        }
        case Prop::Wheel: {
            double mx = (c.bx - c.ax) / 2 * dir;
            cairo_translate(cr, mx, -2);
            // Four rods through the centre give eight spokes 45 degrees apart, so a turn of 22.5
            // degrees in the second step puts them exactly between the old positions. They reach 3
            // pixels past the rim as handles.
            double a0 = c.step == 0 ? 0 : M_PI / 8;
            for (int i = 0; i < 4; ++i) {
                double a = a0 + i * M_PI / 4;
                rod(cr, -14 * std::cos(a), -14 * std::sin(a), 14 * std::cos(a), 14 * std::sin(a),
                    2.2, pc, thinStyle(1.0));
            }
            cairo_save(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, 0, 0, 11);
            pathCircle(cr, 0, 0, 8);
            shade(cr, pc, st);
            cairo_restore(cr);
            circle(cr, 0, 0, 3, palette::gold, thinStyle(1.2));
            break;
        }
        case Prop::Cutlass:
            cairo_rotate(cr, -1.2);
            cairo_move_to(cr, 2, -2);
            cairo_curve_to(cr, 12, -3, 20, -2, 26, -6);
            cairo_curve_to(cr, 22, 1, 12, 3, 2, 2);
            cairo_close_path(cr);
            shade(cr, pc, st);
            box(cr, -1, -5, 3, 10, 1.2, palette::gold, thinStyle(1.2));
            break;
        case Prop::Flashlight: {
            // Lighting the way ahead: down in front of him, or forward in profile.
            double mx = (c.bx - c.ax) / 2 * dir;
            cairo_translate(cr, mx, 0);
            // The beam points down in local coordinates. In profile this turn swings it away from
            // the body, which after the mirroring means ahead of the guest.
            if (c.view == View::Left) cairo_rotate(cr, -1.1);
            pathPolygon(cr, {-2.5, 4, -11, 24, 11, 24, 2.5, 4});
            fill(cr, hex(0xfff6a0, 0.5));
            box(cr, -3, -6, 6, 11, 1.5, palette::steel, thinStyle(1.4));
            box(cr, -4, 3, 8, 3, 1, pc, thinStyle(1.2));
            break;
        }
        case Prop::Lantern:
            rod(cr, 0, 0, 0, 4, 1, palette::outline, thinStyle(0));
            // Glow first, then the case, then the lit pane, so the light surrounds the lantern
            // without washing over its frame.
            glow(cr, 0, 11, 11, hex(0xffe070, 0.5));
            box(cr, -5, 4, 10, 13, 4, pc, st);
            box(cr, -3, 6, 6, 9, 3, C(0xffe070), thinStyle(0.8));
            break;
        case Prop::CandleTray:
            pathEllipse(cr, 4, 0, 10, 2.2);
            shade(cr, pc, thinStyle(1.4));
            for (int i = -1; i <= 1; ++i) {
                double x = 4 + i * 5, top = i == 0 ? -12 : -9;
                // The height is worked out so that each candle ends at y = -1 on the tray: the
                // middle one is 11 pixels tall, the outer ones 8.
                box(cr, x - 1.5, top, 3, -top - 1, 1, palette::cream, thinStyle(1.0));
                glow(cr, x, top - 3, 6, hex(0xffd060, 0.6));
                pathEllipse(cr, x, top - 2.5, 1.4, 2.4);
                fill(cr, palette::orange);
            }
            break;
        case Prop::CheckeredFlag: {
            rod(cr, 0, 6, 0, -26, 1.8, palette::steel, thinStyle(1.0));
            // The control points move in opposite directions by this amount, so the cloth ripples
            // while its corners stay fixed to the pole.
            double wave = c.step == 0 ? 0 : 2;
            cairo_save(cr);
            cairo_move_to(cr, 0, -26);
            cairo_curve_to(cr, 6, -28 + wave, 10, -24 - wave, 16, -26);
            cairo_line_to(cr, 16, -14);
            cairo_curve_to(cr, 10, -12 - wave, 6, -16 + wave, 0, -14);
            cairo_close_path(cr);
            // The inner save holds the clip to the cloth's shape, so the squares can be a regular
            // grid. Clipping preserves the path because the white base is filled from it straight
            // after.
            cairo_save(cr);
            cairo_clip_preserve(cr);
            setSource(cr, palette::white);
            cairo_fill(cr);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j)
                    if ((i + j) % 2 == 0) {
                        cairo_rectangle(cr, i * 4, -28 + j * 4.8, 4, 4.8);
                        fill(cr, C(0x22242c));
                    }
            cairo_restore(cr);
            // The fills have used up the path, and cairo's save and restore do not bring it back,
            // so the outline is built again. It must use the same numbers as above to fit the
            // cloth.
            cairo_move_to(cr, 0, -26);
            cairo_curve_to(cr, 6, -28 + wave, 10, -24 - wave, 16, -26);
            cairo_line_to(cr, 16, -14);
            cairo_curve_to(cr, 10, -12 - wave, 6, -16 + wave, 0, -14);
            cairo_close_path(cr);
            stroke(cr, 1.4);
            cairo_restore(cr);
            break;
        }
        case Prop::Wrench:
            cairo_translate(cr, -3, 2);
            cairo_rotate(cr, -0.95);
            rod(cr, -2, 0, 20, 0, 3.2, pc, thinStyle(1.4));
            cairo_save(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, 22, 0, 5.5);
            pathRoundRect(cr, 22, -2, 8, 4, 1);
            shade(cr, pc, st);
            cairo_restore(cr);
            break;
        case Prop::Trophy: {
            // In front view the raised hands are 12 pixels apart, so mx is -6 and the cup's base
            // stands between them.
            double mx = (c.bx - c.ax) / 2 * dir;
            cairo_translate(cr, mx, -2);
            box(cr, -6, -2, 12, 4, 1, C(0x9a6238), thinStyle(1.2));
            rod(cr, 0, -3, 0, -7, 3, pc, thinStyle(1.2));
            cairo_move_to(cr, -8, -18);
            cairo_line_to(cr, 8, -18);
            cairo_curve_to(cr, 8, -10, 4, -7, 0, -7);
            cairo_curve_to(cr, -4, -7, -8, -10, -8, -18);
            cairo_close_path(cr);
            shade(cr, pc, st);
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_path(cr);
                cairo_arc(cr, s * 8.5, -14, 3, 0, 2 * M_PI);
                stroke(cr, 1.8, palette::outline);
            }
            pathStar(cr, 0, -13, 3, 1.3, 5);
            fill(cr, palette::white);
            break;
        }
        case Prop::Bottle: {
            cairo_rotate(cr, -0.35);
            box(cr, -3, -16, 6, 16, 2.5, pc, st);
            box(cr, -1.5, -21, 3, 6, 1, pc, thinStyle(1.2));
            box(cr, -3, -10, 6, 5, 1, palette::gold, thinStyle(0.8));
            // A fan of spray.
            for (int i = 0; i < 9; ++i) {
                // Nine drops spread 0.88 radians to each side of straight up. Their distance
                // cycles through 9, 12 and 15 pixels and grows by 2 in the second step, so the
                // spray seems to fly outwards.
                double a = -M_PI / 2 + (i - 4) * 0.22;
                double rr = 9 + (i % 3) * 3 + (c.step ? 2 : 0);
                pathCircle(cr, std::cos(a) * rr, -21 + std::sin(a) * rr, 2.0);
                flat(cr, hex(0xfff6c0), thinStyle(0.8));
            }
            break;
        }
        case Prop::Juggle: {
            double mx = (c.bx - c.ax) / 2 * dir;
            const Color cols[] = {palette::red, palette::blue, palette::green};
            for (int i = 0; i < 3; ++i) {
                // The balls are at 27, 90 and 153 degrees on an arch above the hands and move on
                // by about 32 degrees in the second step. The sine is subtracted because y points
                // down.
                double a = M_PI * (0.15 + 0.35 * i) + (c.step ? 0.55 : 0);
                double x = mx + std::cos(a) * 16, y = -10 - std::sin(a) * 22;
                circle(cr, x, y, 3.6, cols[i], thinStyle(1.4));
            }
            break;
        }
        case Prop::Hoop:
            cairo_new_path(cr);
            cairo_arc(cr, 6, -2, 13, 0, 2 * M_PI);
            cairo_set_line_width(cr, 5);
            setSource(cr, palette::outline);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 2.6);
            setSource(cr, pc);
            cairo_stroke(cr);
            for (int i = 0; i < 6; ++i) {
                // The lights are 60 degrees apart and shift by 0.5 radians, about half that
                // distance, so they seem to chase around the hoop.
                double a = i * M_PI / 3 + (c.step ? 0.5 : 0);
                pathEllipse(cr, 6 + std::cos(a) * 13, -2 + std::sin(a) * 13, 1.8, 3);
                fill(cr, hex(0xffd040, 0.9));
            }
            break;
        case Prop::MagicWand:
            cairo_rotate(cr, -0.5);
            rod(cr, 0, 0, 0, -16, 2.4, pc, thinStyle(1.2));
            rod(cr, 0, -14, 0, -17, 2.4, palette::white, thinStyle(1.2));
            for (int i = 0; i < 3; ++i) {
                double a = -1.2 + i * 0.8 + (c.step ? 0.3 : 0);
                pathStar(cr, std::cos(a) * 9, -20 + std::sin(a) * 6, 2.6, 1.1, 4);
                fill(cr, palette::yellow);
            }
            break;
        case Prop::Point:
            // Pointing ahead: "faster!"
            rod(cr, 2, -1, 7, -2, 2.2, C(d.skin), thinStyle(1.2));
            for (int i = 0; i < 3; ++i) {
                // The three speed lines get shorter, 5, 4 and 3 pixels, and each starts a bit
                // further out than the one above.
                cairo_rectangle(cr, 10 + i * 2, -6 + i * 4, 5 - i, 1.2);
                fill(cr, withAlpha(palette::outline, 0.7));
            }
            break;
        case Prop::Cheer:
            for (int i = -1; i <= 1; ++i) {
                double a = -M_PI / 2 + i * 0.55;
                // Short rays around hand A only, from 6 to 10 pixels away, centred on straight up.
                rod(cr, std::cos(a) * 6 + 2, std::sin(a) * 6 - 2, std::cos(a) * 10 + 2,
                    std::sin(a) * 10 - 2, 1.4, palette::yellow, thinStyle(0.8));
            }
            break;
        case Prop::Map: {
            double mx = (c.bx - c.ax) / 2 * dir;
            cairo_translate(cr, mx, -4);
            // The upper and lower edges zigzag by 2 pixels, which suggests folds; the two thin
            // lines below run exactly through those corners.
            pathPolygon(cr, {-15, -8, -5, -6, 5, -8, 15, -6, 15, 7, 5, 5, -5, 7, -15, 5});
            shade(cr, palette::cream, st);
            cairo_move_to(cr, -5, -6);
            cairo_line_to(cr, -5, 7);
            cairo_move_to(cr, 5, -8);
            cairo_line_to(cr, 5, 5);
            stroke(cr, 0.8, withAlpha(palette::outline, 0.6));
            cairo_move_to(cr, -12, 2);
            cairo_curve_to(cr, -6, -6, 2, 4, 11, -3);
            stroke(cr, 1.1, palette::red);
            pathStar(cr, 11, -3, 2.2, 1, 5);
            fill(cr, palette::red);
            break;
        }
        // None, Wave and Boo put nothing in the hand, and the big ball is drawn under the guest by
        // bigBall().
        default:
            break;
    }
    // Drops the move to the hand together with the turns, clips and fill rules set by the cases,
    // so a case may change them without cleaning up itself.
    cairo_restore(cr);
}

// Derived from the pose, so it follows poseOf() without a second list. The spread arms of Out are
// not counted, because there the hands hold nothing between them.
bool propUsesBothHands(Prop p) {
    switch (poseOf(p)) {
        case Pose::HoldFront:
        case Pose::RaiseBoth:
        case Pose::RaiseV:
            return true;
        default:
            return false;
    }
}

void bigBall(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    // The ball rests on the real floor, not on the raised one the guest stands on. Its radius of
    // 14 and the lift of 27 in makeFig() belong together.
    double r = 14, x = f.cx, y = f.realGround - r;
    circle(cr, x, y, r, C(c.d.propColor), c.st);
    cairo_save(cr);
    pathCircle(cr, x, y, r);
    cairo_clip(cr);
    // Three stripes through the centre, 60 degrees apart, turn by 0.6 radians in the second step
    // to make the ball roll. They are clipped to the ball, and the outline is stroked again over
    // their ends.
    double a0 = c.step == 0 ? 0 : 0.6;
    for (int i = 0; i < 3; ++i) {
        double a = a0 + i * M_PI / 3;
        rod(cr, x - std::cos(a) * r, y - std::sin(a) * r, x + std::cos(a) * r, y + std::sin(a) * r,
            3, palette::yellow, thinStyle(0));
    }
    cairo_restore(cr);
    pathCircle(cr, x, y, r);
    stroke(cr, c.st.outline);
    gloss(cr, x - 5, y - 6, 4, 3, 0.7);
}

void ghostBody(Ctx& c) {
    cairo_t* cr = c.cr;
    const Fig& f = c.f;
    // The ghost is built from the head circle, slightly enlarged, with the sheet hanging down from
    // it to the hem.
    double R = f.headR * 1.12, cx = f.cx, cy = f.headY + 2;
    double bottom = f.ground - 2;
    double bw = f.halfW * 1.3;
    // Shifts only the hem, so the sheet swings while the head stays in place. In profile it trails
    // behind by 5 or 3 pixels; from the front and back it moves 2 pixels to either side.
    double sway = c.view == View::Left ? (c.step ? 3 : 5) : (c.step ? -2 : 2);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + R, cy + R, cx + bw, bottom - 10, cx + bw + sway, bottom);
    int n = 4;
    // Four arches from right to left, each rising about 4.5 pixels above the hem line, make the
    // wavy lower edge.
    for (int i = 0; i < n; ++i) {
        double x0 = cx + bw + sway - (2 * bw) * i / n;
        double x1 = cx + bw + sway - (2 * bw) * (i + 1) / n;
        cairo_curve_to(cr, x0 - 2, bottom - 6, x1 + 2, bottom - 6, x1, bottom);
    }
    cairo_curve_to(cr, cx - bw, bottom - 10, cx - R, cy + R, cx - R, cy);
    cairo_close_path(cr);
    shade(cr, C(c.d.top), c.st);
    if (c.view != View::Back) {
        bool side = c.view == View::Left;
        double ex = side ? cx - R * 0.45 : cx;
        for (int s = -1; s <= 1; s += 2) {
            // In profile one eye and one cheek are enough, placed towards the front of the head.
            if (side && s > 0) continue;
            double x = side ? ex : ex + s * R * 0.33;
            pathEllipse(cr, x, cy + R * 0.05, R * 0.12, R * 0.2);
            fill(cr, palette::outline);
            pathEllipse(cr, x + (side ? 0 : s * R * 0.1), cy + R * 0.42, R * 0.14, R * 0.08);
            fill(cr, hex(0xff8fc0, 0.6));
        }
        // Open "boo" mouth.
        pathEllipse(cr, side ? ex - R * 0.15 : cx, cy + R * 0.48, R * 0.14, R * 0.18);
        fill(cr, C(0x7a2a3a));
    }
}

void ghostNubs(Ctx& c) {
    const Fig& f = c.f;
    // The two arms wave against each other: in the second step A goes up by 2 pixels while B goes
    // down by the same amount.
    double wave = c.step == 0 ? 0 : -2;
    if (c.view == View::Left) {
        pathRotEllipse(c.cr, c.ax, c.ay + wave, 6, 3.5, -0.5);
        shade(c.cr, C(c.d.top), c.st);
        return;
    }
    (void)f;
    pathRotEllipse(c.cr, c.ax, c.ay + wave, 6, 3.5, -0.7);
    shade(c.cr, C(c.d.top), c.st);
    pathRotEllipse(c.cr, c.bx, c.by - wave, 6, 3.5, 0.7);
    shade(c.cr, C(c.d.top), c.st);
}

void stars(Ctx& c) {
    if (!has(c.d, kStars)) return;
    const Fig& f = c.f;
    for (int i = 0; i < 3; ++i) {
        // Three stars 120 degrees apart on a flat ellipse around the crown, 1.25 radii wide but
        // only 0.3 high, which looks like an orbit seen from the side. The second step moves them
        // on by 0.6 radians.
        double a = i * 2 * M_PI / 3 + (c.step ? 0.6 : 0);
        double x = f.headX + std::cos(a) * f.headR * 1.25;
        double y = f.headY - f.headR * 1.0 + std::sin(a) * f.headR * 0.3;
        pathStar(c.cr, x, y, 3.4, 1.4, 5);
        flat(c.cr, palette::yellow, thinStyle(1.0));
    }
}

}  // namespace

void drawGuestFrame(cairo_t* cr, const Design& d, View view, int step) {
    // The figure and the pose are worked out here, once per frame, and then only read. The hands
    // must be placed next, because arms and props are drawn from them. A step is 0 or 1.
    Ctx c{cr, d, view, step, makeFig(d, view, step), thinStyle(2.0), poseOf(d.prop)};
    placeHands(c);
    const Fig& f = c.f;
    // The shadow stays on the real floor, so a gap under floating guests makes them appear to
    // hover. It is wider for a gown, to match the spread of the hem.
    groundShadow(cr, f.cx, f.realGround - 1, f.halfW * (d.body == Body::Gown ? 2.1 : 1.35), 3.2,
                 0.28);
    // The ball comes before the figure, so the guest's feet overlap its top.
    if (d.prop == Prop::BigBall) bigBall(c);
    bool twoHands = propUsesBothHands(d.prop);
    // Arms raised over the head pass behind it seen from the front.
    bool overhead = c.pose == Pose::RaiseBoth || c.pose == Pose::RaiseV;

    // A ghost consists only of its sheet and two arms. Head, hair, hat, clothes and props of the
    // design are ignored for it.
    if (d.body == Body::Ghost) {
        ghostBody(c);
        ghostNubs(c);
        return;
    }

    // Each view is painted from the farthest layer to the nearest, so the order of calls decides
    // what covers what. Moving a call changes the picture even though the calls do not depend on
    // each other's results.
    switch (view) {
        case View::Front:
            backItems(c);
            hairBehind(c);
            legs(c);
            body(c);
            wreath(c);
            scarfFront(c);
            if (overhead) {
                arm(c, c.sax, c.say, c.ax, c.ay, false);
                arm(c, c.sbx, c.sby, c.bx, c.by, false);
            }
            head(c);
            hairFront(c);
            face(c);
            hat(c);
            stars(c);
            // Arms that are not overhead go over body and head, so a held object and its arms are
            // in front of the clothes.
            if (!overhead) {
                arm(c, c.sax, c.say, c.ax, c.ay, false);
                arm(c, c.sbx, c.sby, c.bx, c.by, false);
            }
            // The object comes before the hands, so the fingers lie on it.
            propObject(c, 1);
            hand(c, c.ax, c.ay);
            hand(c, c.bx, c.by);
            break;
        case View::Back:
            // From behind, a thing held in front is on the far side of the body and so is drawn
            // first, mirrored like the hands. The motion arcs of Spin are left out in this view.
            if (d.prop != Prop::Wave && d.prop != Prop::Spin) {
                propObject(c, -1);
                if (twoHands) {
                    hand(c, c.ax, c.ay);
                    hand(c, c.bx, c.by);
                }
            }
            legs(c);
            body(c);
            wreath(c);
            arm(c, c.sax, c.say, c.ax, c.ay, false);
            arm(c, c.sbx, c.sby, c.bx, c.by, false);
            // Hands holding something in front of the body were already drawn and have to stay
            // hidden behind it. Overhead hands are drawn a second time here, because the arms have
            // since covered them.
            if (!twoHands || overhead) {
                hand(c, c.ax, c.ay);
                hand(c, c.bx, c.by);
            }
            head(c);
            hairFront(c);
            // Called after the cap in this view, since a ponytail or bun is now on the near side.
            // Cape and pack follow even later and cover long hair.
            hairBehind(c);
            hat(c);
            stars(c);
            backItems(c);
            scarfFront(c);
            break;
        case View::Left: {
            // In profile a raised arm passes behind the head (only the hand and what it holds
            // show in front), and a thing carried on the shoulder points backwards.
            bool raised =
                c.pose == Pose::RaiseA || c.pose == Pose::RaiseBoth || c.pose == Pose::RaiseV;
            bool shoulder = c.pose == Pose::ShoulderA;
            // The far arm is the first layer. Its hand is drawn only when it helps to hold the
            // prop; otherwise the sleeve alone shows behind the body.
            arm(c, c.sbx, c.sby, c.bx, c.by, true);
            if (twoHands) hand(c, c.bx, c.by);
            hairBehind(c);
            backItems(c);
            legs(c);
            body(c);
            wreath(c);
            scarfFront(c);
            // The near arm is drawn once in each profile frame: here for a shouldered tool, before
            // the head when raised, or after the hat in the other poses. A new pose has to fall
            // into exactly one of these groups.
            if (shoulder) {
                propObject(c, 1);
                arm(c, c.sax, c.say, c.ax, c.ay, false);
                hand(c, c.ax, c.ay);
            }
            if (raised) arm(c, c.sax, c.say, c.ax, c.ay, false);
            head(c);
            hairFront(c);
            face(c);
            hat(c);
            stars(c);
            if (!shoulder) {
                if (!raised) arm(c, c.sax, c.say, c.ax, c.ay, false);
                // The prop and hand come last even when the arm went behind the head, so the
                // object is not cut off by hair or hat. The mirroring makes it point to the left,
                // the way the guest walks.
                propObject(c, -1);
                hand(c, c.ax, c.ay);
            }
            break;
        }
    }
}

}  // namespace people
