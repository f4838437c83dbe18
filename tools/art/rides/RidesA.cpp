// The roller coaster, the carousel and the Ferris wheel.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Rides.h"

using namespace artkit;

namespace rides {

namespace {

// A position in ride space: x = 0 is the middle of the ground line and y grows downwards, so a
// point 70 above the ground has y = -70. It serves both for spline control points and for the tops
// of supports.
struct Pt {
    double x, y;
};

// A closed Catmull-Rom spline through the control points, sampled densely, with its
// cumulative length so that positions along the track can be looked up.
struct Track {
    // The first point is not repeated at the end, so code that walks the closing segment has to
    // wrap the index back to 0.
    std::vector<Pt> pts;
    // Holds one entry more than pts. The last one includes the segment from the last point back to
    // pts[0] and equals total.
    std::vector<double> len;  // len[i] = length from pts[0] to pts[i]
    double total = 0;

    // Gives ctrl.size() * perSeg points; the 12 control points of the first coaster make 288
    // points and 289 lengths. The control points are joined in list order and closed by the
    // constructor, so the list must not repeat its first point. It must also not be empty and must
    // have some length, because path() reads pts[0] and at() divides by total.
    explicit Track(const std::vector<Pt>& ctrl, int perSeg = 24) {
        size_t n = ctrl.size();
        for (size_t i = 0; i < n; ++i) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i
            // = 0, where the neighbour is the last control point.
            const Pt& p0 = ctrl[(i + n - 1) % n];
            const Pt& p1 = ctrl[i];
            const Pt& p2 = ctrl[(i + 1) % n];
            const Pt& p3 = ctrl[(i + 2) % n];
            // Stops short of u = 1, since that point is the next segment's u = 0 and would
            // otherwise be stored twice.
            for (int k = 0; k < perSeg; ++k) {
                double u = static_cast<double>(k) / perSeg, u2 = u * u, u3 = u2 * u;
                // Blends one coordinate; here cr is a local function, not a cairo context. At u =
                // 0 it gives b and at u = 1 it gives c, so the track runs exactly through the
                // control points while a and d shape the bend.
                auto cr = [&](double a, double b, double c, double d) {
                    return 0.5 * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 +
                                  (-a + 3 * b - 3 * c + d) * u3);
                };
                pts.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
            }
        }
        len.push_back(0);
        // Runs up to and including pts.size(); the modulo below then turns the last step into the
        // closing segment.
        for (size_t i = 1; i <= pts.size(); ++i) {
            const Pt& a = pts[i - 1];
            const Pt& b = pts[i % pts.size()];
            len.push_back(len.back() + std::hypot(b.x - a.x, b.y - a.y));
        }
        total = len.back();
    }

    // Position and direction (radians, y down) at arc length s (wrapped).
    void at(double s, double& x, double& y, double& angle) const {
        // fmod keeps the sign of s, so a negative distance needs one more total. A car 17 behind a
        // train head at 0 thus lands at total - 17, on the stretch before the start.
        s = std::fmod(s, total);
        if (s < 0) s += total;
        // Finds the first length greater than s, which makes i the end of the segment holding s
        // and i - 1 its start. For s = 0 this is i = 1, because len[0] is not greater than 0.
        size_t i = std::upper_bound(len.begin(), len.end(), s) - len.begin();
        // If rounding leaves s equal to total, the search returns the end of len, one past the
        // last segment. The clamp brings it back to the closing segment.
        i = std::min(std::max<size_t>(i, 1), pts.size());
        const Pt& a = pts[i - 1];
        const Pt& b = pts[i % pts.size()];
        double seg = len[i] - len[i - 1];
        // Two samples at the same place would give a segment of no length; its start is then used
        // instead of dividing by zero.
        double u = seg > 1e-9 ? (s - len[i - 1]) / seg : 0;
        x = a.x + (b.x - a.x) * u;
        y = a.y + (b.y - a.y) * u;
        // The direction is that of the straight piece between two samples, so it changes in small
        // steps from piece to piece. A larger perSeg makes those steps finer.
        angle = std::atan2(b.y - a.y, b.x - a.x);
    }

    // Replaces the context's current path with the closed track and paints nothing. Stroking uses
    // the path up, which is why drawTrack calls this again before each stroke.
    void path(cairo_t* cr) const {
        cairo_new_path(cr);
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
        cairo_close_path(cr);
    }
};

// A coaster car pointing along +x at the origin, riders on its -y side.
void coasterCar(cairo_t* cr, const Color& body, int hue, bool front, bool galaxy) {
    Style s;
    s.outline = 2.2;
    // The leading car gets a sloped nose reaching x = 11. The others are 16 long, which at the 17
    // spacing used by drawCoaster leaves them almost touching.
    if (front) {
        pathPolygon(cr, {-8, -7, 6, -7, 11, -2, 10, 3, -8, 3});
        shade(cr, body, s);
    } else {
        box(cr, -8, -7, 16, 10, 3, body, s);
    }
    // An even hue raises the arms. The rider comes after the body but before the strip below, so
    // the strip lies in front of anything of the rider that reaches down to it.
    rider(cr, -1, -11, 3.6, hue, hue % 2 == 0);
    pathRoundRect(cr, -8, -6, 16, 3, 1.5);
    fill(cr, galaxy ? hex(0x9ff8ff, 0.9) : lighter(body, 0.5));
    // The wheels reach down to y = 5.7. drawCoaster lifts the car by 4, so they end 1.7 beyond the
    // middle of the rail and seem to sit on it.
    circle(cr, -4.5, 3.5, 2.2, palette::steel, s);
    circle(cr, 4.5, 3.5, 2.2, palette::steel, s);
}

// Builds the track up in layers, so the order matters: the wide glow, the ties, then three strokes
// of falling width. The 6.5 stroke under the 3.6 one leaves a dark edge of 1.45 on either side.
void drawTrack(cairo_t* cr, const Track& tr, const Color& rail, const Color& tie, bool glowRail) {
    Style s;
    if (glowRail) {
        tr.path(cr);
        cairo_set_line_width(cr, 12);
        setSource(cr, hex(0x8cf0ff, 0.25));
        cairo_stroke(cr);
    }
    // Ties under the rail, then the rail: a dark edge, the colour and a bright top line.
    for (double d = 0; d < tr.total; d += 10) {
        double x, y, a;
        tr.at(d, x, y, a);
        // The direction turned by a quarter and scaled to 3.8 gives half a tie. As the rail's dark
        // edge reaches 3.25 from the middle, about 0.55 of the tie shows on either side.
        double nx = -std::sin(a) * 3.8, ny = std::cos(a) * 3.8;
        cairo_move_to(cr, x - nx, y - ny);
        cairo_line_to(cr, x + nx, y + ny);
        stroke(cr, 1.8, withAlpha(tie, 0.8));
    }
    tr.path(cr);
    stroke(cr, 6.5, palette::outline);
    tr.path(cr);
    stroke(cr, 3.6, rail);
    tr.path(cr);
    stroke(cr, 1.2, lighter(rail, 0.6));
    (void)s;
}

// Draws a vertical pole from each given top down to y = -2. It doesn't look at the track, so the
// tops must be kept in step with the control points by hand.
void supports(cairo_t* cr, const std::vector<Pt>& tops, const Color& c) {
    Style s;
    s.outline = 1.8;
    for (const Pt& p : tops) {
        // Heights are negative, so this skips tops less than 10 above the ground, where there is
        // hardly room for a pole.
        if (p.y > -10) continue;
        rod(cr, p.x, p.y, p.x, -2, 3.2, c, s);
        // A little cross-brace makes the support read as a lattice tower.
        if (p.y < -40) {
            // The brace starts at half the pole's height: for a top at -100 it runs from y = -50
            // down to -42.
            cairo_move_to(cr, p.x - 4, p.y * 0.5);
            cairo_line_to(cr, p.x + 4, p.y * 0.5 + 8);
            stroke(cr, 1.2, darker(c, 0.3));
        }
    }
}

// x is the left edge of the hut and w its width; the roof overhangs by 5 on both sides. v raises
// the roof peak by 2 per version, from -50 to -56, and the flag's position rises with it.
void station(cairo_t* cr, double x, double w, const Color& roof, const Color& wall, int v) {
    Style s;
    box(cr, x, -20, w, 18, 3, wall, s);
    for (int i = 0; i < 2; ++i)
        rod(cr, x + 4 + i * (w - 8), -20, x + 4 + i * (w - 8), -36, 2.5, palette::white, s);
    pathPolygon(cr, {x - 5, -34, x + w / 2, -48.0 - v * 2, x + w + 5, -34});
    shade(cr, roof, s);
    valance(cr, x - 4, x + w + 4, -34, 4, 4, roof, palette::white, s);
    if (v >= 2) flag(cr, x + w / 2, -62 - v * 2, 10, palette::yellow, s);
}

}  // namespace

// Picks a pair of point tables and colours by version, then paints from back to front: shadow,
// backdrop, supports, track, station, pennant, trains. A v outside 1 to 3 takes the last branch's
// track, but the backdrop and glowing rail need v to be exactly 4.
void drawCoaster(cairo_t* cr, int v, double t) {
    // These point into the tables chosen below. The tables are static, so they outlive the inner
    // blocks they are declared in; plain local arrays would leave the pointers dangling.
    const Pt* ctrl = nullptr;
    const Pt* sup = nullptr;
    size_t ctrlN = 0, supN = 0;
    Color rail = palette::red, tie = hex(0x7a2a2a), supC = palette::white;
    Color car = palette::blue;
    bool galaxy = v == 4;
    if (v == 1) {
        {
            // Points are listed in the order the trains travel: up the first hill on the left,
            // over the second, then back to the left close to the ground. Reordering them changes
            // the shape, not just the starting place.
            static const Pt k[] = {{-62, -16}, {-42, -40}, {-26, -70}, {-10, -66},
                                   {6, -30},   {24, -22},  {40, -42},  {56, -44},
                                   {70, -24},  {62, -12},  {0, -10},   {-50, -10}};
            ctrl = k;
            ctrlN = std::size(k);
        }
        {
            // Most tops repeat a control point or sit about 2 below it, so the rail covers the
            // pole's end. Moving a hill means moving its supports too.
            static const Pt k[] = {{-40, -42}, {-26, -68}, {-12, -64}, {40, -42}, {56, -44}};
            sup = k;
            supN = std::size(k);
        }
        car = palette::blue;
    } else if (v == 2) {
        {
            static const Pt k[] = {{-70, -16}, {-56, -50}, {-40, -100}, {-24, -104}, {-6, -40},
                                   {10, -26},  {28, -66},  {44, -70},   {60, -34},   {80, -26},
                                   {82, -12},  {0, -9},    {-60, -10}};
            ctrl = k;
            ctrlN = std::size(k);
        }
        {
            // The second entry also places the pennant further down, in this table and in those of
            // versions 3 and 4, so the order of the tops matters there.
            static const Pt k[] = {{-56, -50}, {-40, -98}, {-24, -102}, {-10, -56},
                                   {28, -64},  {44, -68},  {62, -34}};
            sup = k;
            supN = std::size(k);
        }
        rail = palette::orange;
        tie = hex(0x8a4a10);
        car = palette::red;
    } else if (v == 3) {
        // A lift hill, then three loops in a row.
        {
            // A loop comes from letting x turn back: the first goes right to (4, -40), over the
            // top at (-2, -68), left to (-22, -54) and down to (-6, -26) before moving on to the
            // right.
            static const Pt k[] = {{-80, -14}, {-70, -60}, {-58, -118}, {-44, -120}, {-32, -40},
                                   {-18, -22}, {4, -40},   {-2, -68},   {-22, -54},  {-6, -26},
                                   {18, -22},  {40, -44},  {32, -76},   {12, -60},   {28, -30},
                                   {50, -24},  {72, -46},  {64, -72},   {46, -56},   {62, -26},
                                   {84, -18},  {80, -9},   {0, -8},     {-72, -9}};
            ctrl = k;
            ctrlN = std::size(k);
        }
        {
            static const Pt k[] = {{-70, -60}, {-58, -116}, {-44, -118}, {-36, -60},
                                   {-6, -26},  {28, -30},   {62, -26}};
            sup = k;
            supN = std::size(k);
        }
        rail = palette::purple;
        tie = hex(0x3b2466);
        supC = palette::yellow;
        car = palette::lime;
    } else {
        // The galaxy coaster: a tall lift, a giant loop and a helix under the stars.
        {
            // After the lift to -156 the track makes its large loop on the left, topping out near
            // -122, then a second turn on the right that peaks near -120, and returns along the
            // ground.
            static const Pt k[] = {{-84, -14}, {-78, -70}, {-66, -150}, {-50, -156}, {-36, -60},
                                   {-16, -30}, {18, -50},  {20, -108},  {-8, -122},  {-26, -90},
                                   {-6, -52},  {30, -34},  {60, -60},   {82, -92},   {66, -120},
                                   {44, -100}, {60, -70},  {86, -40},   {88, -12},   {0, -8},
                                   {-76, -9}};
            ctrl = k;
            ctrlN = std::size(k);
        }
        {
            static const Pt k[] = {{-78, -70}, {-66, -148}, {-50, -154}, {-40, -80}, {-16, -30},
                                   {30, -34},  {60, -60},   {82, -90},   {86, -40}};
            sup = k;
            supN = std::size(k);
        }
        rail = hex(0x6a5cff);
        tie = hex(0x221a5a);
        supC = hex(0xb8c4ff);
        car = hex(0x36e0ff);
    }
    // The track is rebuilt on each call from the same table, so its shape and length don't depend
    // on t; the frames differ in where the trains stand on it.
    Track tr(std::vector<Pt>(ctrl, ctrl + ctrlN));
    double baseY = 0;
    // Ground pad.
    groundShadow(cr, 0, baseY - 4, 88, 10, 0.25);
    if (galaxy) {
        // Night-sky backdrop behind the track: a planet and stars.
        cairo_save(cr);
        cairo_translate(cr, -2, -92);
        // Scaling makes the unit circle and its gradient an ellipse 90 by 80. The last colour stop
        // is fully transparent at radius 1, so the glow has no visible rim. The restore below must
        // come before the planet, or its outline would be scaled as well.
        cairo_scale(cr, 90, 80);
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.25, 0.7, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 0.3, 0.2, 0.62, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.15, 0.5, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
        circle(cr, 56, -152, 13, hex(0xffb457));
        pathEllipse(cr, 56, -152, 22, 5);
        stroke(cr, 2.5, hex(0xffe08a));
        // The fixed seed puts the stars in the same places in each frame; otherwise they would
        // jump about during the animation.
        Rng rng(404);
        for (int i = 0; i < 10; ++i) {
            double x = rng.uniform(-90, 90), y = rng.uniform(-170, -60);
            // Runs between 0 and 1 and goes through two whole cycles per loop, so t = 1 matches t
            // = 0. The share of i keeps the stars from twinkling together, and the radius varies
            // from 2.5 to 5.5.
            double tw = 0.5 + 0.5 * std::sin(2 * M_PI * (t * 2 + i * 0.37));
            sparkle(cr, x, y, 2.5 + 3 * tw, hex(0xfff6a0));
        }
    }
    // Must come before the track, so that the rail and ties cover the pole tops.
    supports(cr, std::vector<Pt>(sup, sup + supN), supC);
    drawTrack(cr, tr, rail, tie, galaxy);
    station(cr, -88, 30, v >= 3 ? palette::purple : palette::red,
            galaxy ? hex(0x3a3f8a) : palette::cream, v);
    if (v >= 2) {
        // Pennants on the highest support.
        double topX = sup[1].x, topY = sup[1].y;
        flag(cr, topX + 2, topY - 22, 9, v >= 3 ? palette::yellow : palette::green);
    }
    // Two trains half a track apart, each moving half the track per loop, so the loop is
    // seamless and each frame moves the train a short way.
    int cars = v == 1 ? 2 : (v == 2 ? 3 : 4);
    for (int train = 0; train < 2; ++train) {
        // Distance of the leading car along the track. With a track 600 long and t = 0.25, the
        // trains are at 75 and 375; at t = 1 the first has reached 300, where the second began.
        double head = tr.total * (t * 0.5 + train * 0.5);
        // Goes from the last car to the first, so the leading car is painted over the one behind
        // it.
        for (int c = cars - 1; c >= 0; --c) {
            double x, y, a;
            tr.at(head - c * 17, x, y, a);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, a);
            // Moved after the rotation, so the 4 px lift is along the car's own upward direction.
            // On a loop, cars at the top hang upside down with their riders towards the inside.
            cairo_translate(cr, 0, -4);
            Color body = (c % 2) ? lighter(car, 0.25) : car;
            coasterCar(cr, body, c + train * 2, c == 0, galaxy);
            cairo_restore(cr);
        }
    }
    if (v == 4) {
        for (int i = 0; i < 3; ++i)
            sparkle(cr, -60 + i * 60, -20 - 10 * std::sin(2 * M_PI * (t + i / 3.0)), 4,
                    palette::yellow);
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// A carousel horse facing +x, saddle at the origin, about 30 px long at scale 1.
void horse(cairo_t* cr, const Color& body, const Color& saddle, const Color& mane, bool horn,
           double legPhase) {
    Style s;
    s.outline = 2;
    // Swings the feet up to 3 px either way. The far and near legs use opposite signs: at +3 the
    // far feet are spread to -15 and 15 while the near ones close up to -3 and 6.
    double lp = std::sin(legPhase) * 3;
    rod(cr, -8, 4, -12 - lp, 13, 3, darker(body, 0.08), s);
    rod(cr, 7, 4, 12 + lp, 12, 3, darker(body, 0.08), s);
    // Tail.
    cairo_move_to(cr, -12, -1);
    // Stroked twice along the same curve, dark and wide first, then in the mane colour; the
    // difference in width leaves an outline of 1.4. The curve is entered again because the first
    // stroke uses it up.
    cairo_curve_to(cr, -20, -2, -20, 8, -17, 11);
    stroke(cr, 6, palette::outline);
    cairo_move_to(cr, -12, -1);
    cairo_curve_to(cr, -20, -2, -20, 8, -17, 11);
    stroke(cr, 3.2, mane);
    ellipse(cr, 0, 2, 14, 7.5, body, s);
    // Neck and head.
    pathPolygon(cr, {7, 0, 11, -12, 17, -13, 13, 2});
    shade(cr, body, s);
    pathRoundRect(cr, 12, -16, 12, 7, 3.5);
    shade(cr, body, s);
    pathCircle(cr, 17, -13.5, 1.1);
    fill(cr, palette::outline);
    // Mane along the neck.
    cairo_move_to(cr, 9, -1);
    cairo_line_to(cr, 13, -15);
    stroke(cr, 6, palette::outline);
    cairo_move_to(cr, 9, -1);
    cairo_line_to(cr, 13, -15);
    stroke(cr, 3.4, mane);
    if (horn) {
        pathPolygon(cr, {15, -16, 17, -16, 19, -26});
        flat(cr, palette::yellow, s);
    }
    // The near legs follow the body so that they lie in front of it, while the darker far legs
    // were drawn before it.
    rod(cr, -8, 4, -6 + lp, 13, 3, body, s);
    rod(cr, 7, 4, 9 - lp, 13, 3, body, s);
    pathRoundRect(cr, -5, -5, 10, 6, 2.5);
    shade(cr, saddle, s);
}

// A gilded carriage facing +x, seat at the origin.
void carriage(cairo_t* cr, double wheelPhase) {
    Style s;
    s.outline = 2;
    pathPolygon(cr, {-14, -10, 10, -10, 16, 4, -14, 4});
    shade(cr, palette::gold, s);
    pathRoundRect(cr, -10, -8, 12, 7, 3);
    fill(cr, hex(0xffe9f2));
    rider(cr, -4, -14, 3.4, 3, false);
    for (int i = 0; i < 2; ++i) {
        double cx = -8 + i * 16;
        circle(cr, cx, 6, 5, hex(0xfff1b8), s);
        double a = wheelPhase;
        // The spoke runs right through the hub, so the wheel looks the same again after half a
        // turn of wheelPhase.
        cairo_move_to(cr, cx + std::cos(a) * 4, 6 + std::sin(a) * 4);
        cairo_line_to(cr, cx - std::cos(a) * 4, 6 - std::sin(a) * 4);
        stroke(cr, 1.2, palette::outline);
    }
}

}  // namespace

// Paints in depth order: floor, riders on the far half, centre column, riders on the near half,
// then the roof over the pole tops. Sizes are looked up by version and slot 0 is just a filler, so
// v must be 1 to 4.
void drawCarousel(cairo_t* cr, int v, double t) {
    const double rx[] = {0, 54, 64, 74, 84};
    const int nHorses[] = {0, 4, 6, 6, 8};
    double R = rx[v], ry = R * 0.3;
    double floorY = -12;
    // Gives -70, -82 and -94 for versions 1 to 3. Version 4 uses -98, which puts the tip of its
    // upper tier's star at -172, inside the frame whose top is at -176; the formula's -106 would
    // push it to -180.
    double roofY = v == 4 ? -98.0 : -(58.0 + v * 12);  // roof rim height
    double apexY = roofY - (26 + v * 4);               // roof top
    int n = nHorses[v];
    Style s;
    Color roofA = palette::red, roofB = palette::white, trim = palette::gold;
    Color floorTop = palette::wood, floorSide = palette::brown;
    if (v == 2) {
        roofA = palette::blue;
        roofB = palette::yellow;
    } else if (v == 3) {
        roofA = hex(0x8a2be2);
        roofB = hex(0xffe38a);
        floorTop = hex(0xf6e3b4);
        floorSide = palette::gold;
    } else if (v == 4) {
        roofA = palette::pink;
        roofB = hex(0xc9f0ff);
        floorTop = hex(0xe7d6ff);
        floorSide = palette::purple;
    }
    groundShadow(cr, 0, floorY + ry * 0.6, R * 1.05, ry * 1.2, 0.3);
    platform(cr, 0, floorY, R, ry, 8, floorTop, floorSide, s);
    if (v >= 3) {
        // Gilded floor edge.
        std::vector<double> pts = ellipsePoints(0, floorY + 5, R, ry, 0.15, M_PI - 0.15, 9);
        // The list holds x and y in turn, so it is read in pairs.
        for (size_t i = 0; i + 1 < pts.size(); i += 2) {
            pathCircle(cr, pts[i], pts[i + 1], 1.6);
            fill(cr, palette::yellow);
        }
    }
    // Horses ride on an ellipse slightly inside the floor; two colour slots repeat, so the
    // ring turns by two places per loop.
    struct Rider {
        double ang;
        int i;
    };
    std::vector<Rider> order;
    // y points down, so a growing angle carries a rider from the right through the front to the
    // left. With 6 places, one loop turns the ring by 120 degrees.
    for (int i = 0; i < n; ++i) order.push_back({2 * M_PI * (i + 2.0 * t) / n, i});
    // A larger sine means lower on the picture and so nearer. Sorting by it paints far riders
    // first and lets near ones overlap them.
    std::sort(order.begin(), order.end(),
              [](const Rider& a, const Rider& b) { return std::sin(a.ang) < std::sin(b.ang); });
    const Color bodies[] = {palette::white, hex(0xf4c27a), hex(0xffd1e6), hex(0xcfe8ff)};
    const Color saddles[] = {palette::red, palette::blue, palette::purple, palette::green};
    auto drawOne = [&](const Rider& r) {
        double x = std::cos(r.ang) * R * 0.74;
        double y = floorY + std::sin(r.ang) * ry * 0.72;
        // Scale for distance: 0.64 at the very back, 1 at the very front.
        double depth = 0.82 + 0.18 * std::sin(r.ang);
        double bob = std::sin(r.ang * 2 + r.i) * 5;
        double poleTop = roofY + ry * 0.5 * std::sin(r.ang);
        rod(cr, x, poleTop, x, y, 2.2, v >= 3 ? palette::yellow : hex(0xe8e8f0), s);
        cairo_save(cr);
        // The bob moves the horse but not its pole, so it appears to slide up and down.
        cairo_translate(cr, x, y - 20 + bob);
        cairo_scale(cr, depth, depth);
        // The drawing faces right, which suits the back half; the front half moves left and is
        // mirrored. A sine of exactly 0 counts as the back half here and in the two passes below,
        // so no rider is drawn twice or left out.
        if (std::sin(r.ang) > 0) cairo_scale(cr, -1, 1);  // the front half moves to the left
        // Picks two places opposite each other: 0 and 3 of 6 in version 3, 0 and 4 of 8 in version
        // 4.
        bool coach = v >= 3 && r.i % (n / 2) == 0;
        if (coach) {
            carriage(cr, r.ang * 3);
        } else {
            // Versions 1 and 3 start from the first two colours and version 2 from the last two.
            // The next lines then make the odd horses of version 3 white, and let version 4 go
            // through all four.
            Color body = bodies[(r.i % 2) + (v >= 3 ? 0 : (v == 2 ? 2 : 0))];
            if (v == 3 && r.i % 2 == 1) body = palette::white;
            if (v == 4) body = bodies[r.i % 4];
            horse(cr, body, saddles[(r.i + v) % 4], v == 4 ? hex(0xb48cff) : hex(0xf2c14e), v == 4,
                  r.ang * 2);
            if (r.i % 2 == 0) rider(cr, 0, -13, 3.6, r.i + v, false);
        }
        cairo_restore(cr);
    };
    // First pass, the far half, so that the centre column covers those riders. The matching pass
    // for the near half follows the column.
    for (const Rider& r : order)
        if (std::sin(r.ang) <= 0) drawOne(r);
    // The centre column with its mirrored panels.
    double colW = 14 + v * 3;
    box(cr, -colW / 2, roofY + 4, colW, floorY - roofY - 4, 3,
        v >= 3 ? palette::gold : palette::red, s);
    for (int k = 0; k < 2; ++k) {
        pathRoundRect(cr, -colW / 2 + 3, roofY + 10 + k * 16, colW - 6, 11, 2);
        flat(cr, hex(0xbfe8ff), s);
        gloss(cr, -colW / 6, roofY + 13 + k * 16, colW / 5, 3, 0.8);
    }
    for (const Rider& r : order)
        if (std::sin(r.ang) > 0) drawOne(r);
    // Roof: a striped cone over an ellipse rim, with a scalloped valance.
    double roofR = R * 1.02;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, apexY);
    cairo_line_to(cr, roofR, roofY);
    // The scale applies while the arc is added and is undone before painting. The rim becomes an
    // ellipse, but the outline keeps an even width. With y down, angles 0 to pi trace the front
    // half.
    cairo_save(cr);
    cairo_translate(cr, 0, roofY);
    cairo_scale(cr, roofR, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    stripedFill(cr, 0, apexY, 8 + v * 2, roofA, roofB, s);
    // Valance scallops along the front of the rim.
    int scallops = 8 + v * 2;
    for (int k = 0; k < scallops; ++k) {
        double a0 = M_PI * k / scallops, a1 = M_PI * (k + 1) / scallops;
        double x0 = std::cos(a0) * roofR, y0 = roofY + std::sin(a0) * ry;
        double x1 = std::cos(a1) * roofR, y1 = roofY + std::sin(a1) * ry;
        double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        // Half the chord is used as the scallop's radius along the rim, so it spans its own slice
        // exactly. Equal angles give wide scallops at the front and narrow ones near the ends, as
        // the rim curves away.
        double hw = std::hypot(x1 - x0, y1 - y0) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_save(cr);
        cairo_translate(cr, mx, my);
        cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0) + M_PI);
        cairo_scale(cr, hw, 5);
        cairo_arc_negative(cr, 0, 0, 1, 0, -M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        shade(cr, k % 2 ? roofA : trim, s);
    }
    // Turns the phase back into a frame number: t = 5/8 gives 5, hence step 2. Eighths are exact
    // in binary, so floor cannot slip to the frame before.
    int step = static_cast<int>(std::floor(t * kFrames)) % 3;
    if (v >= 2) {
        chaseBulbs(cr, ellipsePoints(0, roofY + 1, roofR * 0.98, ry, 0.1, M_PI - 0.1, 8 + v * 2),
                   2.2, step);
        // Bulbs up the roof seams.
        for (int k = -1; k <= 1; k += 2)
            chaseBulbs(cr,
                       {k * roofR * 0.3, roofY - (roofY - apexY) * 0.7, k * roofR * 0.6,
                        roofY - (roofY - apexY) * 0.4},
                       1.8, step + 1);
    }
    // Top finial.
    if (v == 4) {
        // A second, smaller tier.
        double tierY = apexY + 8, tierR = R * 0.45;
        // The tier's base lies 8 below the main roof's peak, at -132, and is painted afterwards,
        // so it hides the point of the lower cone.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, tierY - 26);
        cairo_line_to(cr, tierR, tierY);
        cairo_save(cr);
        cairo_translate(cr, 0, tierY);
        cairo_scale(cr, tierR, ry * 0.45);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
        stripedFill(cr, 0, tierY - 26, 8, roofB, palette::purple, s);
        pathStar(cr, 0, tierY - 32, 8, 3.5, 5);
        shade(cr, palette::yellow, s);
        for (int k = 0; k < 4; ++k) {
            // The four sparkles are a quarter turn apart and make one whole turn per loop, which
            // brings each back to its own place.
            double a = 2 * M_PI * (k / 4.0 + t);
            sparkle(cr, std::cos(a) * (R + 4), roofY - 18 + std::sin(a) * 14, 3.5,
                    k % 2 ? palette::pink : palette::yellow);
        }
    } else {
        circle(cr, 0, apexY - 2, 3 + v, trim, s);
        // Version 4 has gone through the branch above, so this covers version 3 alone.
        if (v >= 3) {
            flag(cr, 0, apexY - 20, 11, palette::red, s);
        } else if (v == 2) {
            flag(cr, 0, apexY - 16, 9, palette::yellow, s);
        }
    }
}

// ---------------------------------------------------------------------------------------

void drawFerrisWheel(cairo_t* cr, int v, double t) {
    // Slot 0 of these tables is a filler; v must be 1 to 4.
    const double radius[] = {0, 52, 62, 70, 76};
    const int gondolas[] = {0, 6, 8, 10, 12};
    // Has to divide the number of gondolas, and to match the colour choice below, for the pattern
    // to close round the wheel.
    const int period[] = {0, 2, 2, 2, 3};  // colour pattern length of the gondolas
    double R = radius[v];
    int n = gondolas[v];
    // Keeps the lowest pivot 20 above the ground, which is just enough for a gondola: in version 4
    // its floor ends 19.8 below the pivot, at -0.2.
    double hubY = -(R + 20);
    Style s;
    Color frame = v == 3 ? palette::teal : (v == 4 ? hex(0xf2f2ff) : palette::white);
    Color rim = v == 1 ? palette::blue
                       : (v == 2 ? palette::red : (v == 3 ? palette::navy : palette::purple));
    if (v == 4) {
        cloud(cr, -70, -40, 46, 0.95);
        cloud(cr, 72, -120, 40, 0.9);
    }
    groundShadow(cr, 0, -3, R * 0.9, 8, 0.3);
    // Legs behind the wheel.
    double spread = R * 0.62;
    for (int k = -1; k <= 1; k += 2) {
        rod(cr, 0, hubY, k * spread, -4, 6, darker(frame, 0.08), s);
        rod(cr, 0, hubY, k * spread * 0.55, -4, 4, darker(frame, 0.12), s);
    }
    // Turns the wheel by one colour pattern per loop, so each gondola ends where one of its own
    // colour began. In version 4 that is 3 places of 12, a quarter turn.
    double rot = 2 * M_PI * period[v] * t / n;
    // Spokes and the rim.
    for (int i = 0; i < n; ++i) {
        double a = rot + 2 * M_PI * i / n;
        double x = std::cos(a) * R, y = hubY + std::sin(a) * R;
        cairo_move_to(cr, 0, hubY);
        cairo_line_to(cr, x, y);
        stroke(cr, 3.6, palette::outline);
        cairo_move_to(cr, 0, hubY);
        cairo_line_to(cr, x, y);
        stroke(cr, 1.8, frame);
    }
    // The comparisons with R below are exact because the first value is R itself, not a computed
    // copy.
    for (double rr : {R, R * 0.72}) {
        pathCircle(cr, 0, hubY, rr);
        stroke(cr, rr == R ? 7 : 5, palette::outline);
        pathCircle(cr, 0, hubY, rr);
        stroke(cr, rr == R ? 4 : 2.4, rim);
    }
    // Cross-bracing between the two rings.
    for (int i = 0; i < n * 2; ++i) {
        double a = rot + M_PI * i / n;
        cairo_move_to(cr, std::cos(a) * R * 0.72, hubY + std::sin(a) * R * 0.72);
        // The outer end is half a gondola spacing ahead of the inner one, 30 degrees with 6
        // gondolas, so the braces lean the same way round.
        double b = a + M_PI / n;
        cairo_line_to(cr, std::cos(b) * R, hubY + std::sin(b) * R);
        stroke(cr, 1.2, lighter(rim, 0.3));
    }
    // Not reduced to 0..2 here, since chaseBulbs takes the remainder itself.
    int step = static_cast<int>(std::floor(t * kFrames));
    if (v >= 2) {
        std::vector<double> pts;
        for (int i = 0; i < n * 2; ++i) {
            // The extra quarter spacing keeps the bulbs off the pivots: with 8 gondolas they sit
            // at 11.25, 33.75 degrees and so on, while the pivots are at multiples of 45.
            double a = rot + M_PI * i / n + M_PI / (2 * n);
            pts.push_back(std::cos(a) * R);
            pts.push_back(hubY + std::sin(a) * R);
        }
        chaseBulbs(cr, pts, 1.8, step);
    }
    // Gondolas hang below their pivots on the rim.
    const Color cols[] = {palette::red,   palette::yellow, palette::blue,
                          palette::green, palette::pink,   palette::orange};
    for (int i = 0; i < n; ++i) {
        double a = rot + 2 * M_PI * i / n;
        // The pivot follows the rim, but the context is not rotated, so the gondolas stay upright
        // as the wheel turns.
        double px = std::cos(a) * R, py = hubY + std::sin(a) * R;
        // Version 1 alternates red and yellow, version 2 blue and green, and version 4 runs
        // through red, blue and pink. The choice for version 3 is replaced on the next line.
        Color c = v == 4 ? cols[(i % 3) * 2] : cols[(i % period[v]) + (v == 2 ? 2 : 0)];
        if (v == 3) c = (i % 2) ? palette::orange : palette::pink;
        double gw = 13 + v, gh = 12 + v;
        rod(cr, px, py, px, py + 4, 1.5, palette::steel, s);
        Style gs;
        gs.outline = 2;
        if (v >= 3) {
            // Glass gondola: a bubble with a coloured roof and floor and a rider inside.
            pathRoundRect(cr, px - gw / 2, py + 3, gw, gh, gw / 2.4);
            flat(cr, hex(0xd8f4ff, 0.85), gs);
            // Drawn between the glass and the coloured parts, so the roof and floor cover the
            // rider where they overlap.
            rider(cr, px, py + 3 + gh * 0.5, 2.8, i, false);
            pathRoundRect(cr, px - gw / 2, py + 3, gw, gh * 0.3, 3);
            shade(cr, c, gs);
            pathRoundRect(cr, px - gw / 2, py + 3 + gh * 0.8, gw, gh * 0.25, 2);
            shade(cr, c, gs);
            gloss(cr, px - gw * 0.2, py + 3 + gh * 0.45, gw * 0.15, gh * 0.25, 0.8);
        } else {
            pathRoundRect(cr, px - gw / 2, py + 3, gw, gh, 4);
            shade(cr, c, gs);
            pathRoundRect(cr, px - gw / 2 + 2.5, py + 6, gw - 5, gh * 0.38, 2);
            flat(cr, hex(0xcff1ff), gs);
            if (i % 2 == 0) rider(cr, px, py + 8, 2.4, i, false);
        }
    }
    // Hub.
    circle(cr, 0, hubY, 6 + v, v >= 3 ? palette::gold : palette::yellow, s);
    if (v == 4) {
        pathStar(cr, 0, hubY, 9, 4, 5, rot);
        shade(cr, palette::yellow, s);
    }
    // Boarding station in front.
    double sw = 26 + v * 6;
    // Painted last so that the hut stands in front of the legs and of gondolas passing the lowest
    // point. It is 32 wide in version 1 and 50 in version 4.
    box(cr, -sw / 2, -14, sw, 12, 3, v >= 3 ? palette::cream : palette::wood, s);
    pathPolygon(cr, {-sw / 2 - 4, -13, 0, -22, sw / 2 + 4, -13});
    shade(cr, rim, s);
    if (v >= 2) {
        flag(cr, -sw / 2 - 2, -36, 8, palette::yellow, s);
        flag(cr, sw / 2 + 2, -36, 8, palette::green, s);
    }
}

}  // namespace rides
