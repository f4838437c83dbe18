// Item portraits "human_<item>.png" (128 × 128) for item rows 0..39: one little product picture
// per row of the item table, on a soft round backdrop so that it reads like a photo on the shop
// card and on the profile card. Rows 0..28 match the table's staff and goods (a staff cap for
// the apprentice, popcorn for the popcorn seller, an hourglass for the time skips, ...); rows
// 29..39 are spare goods for rows the table may gain.
#include <cmath>
#include <string>

#include "People.h"

namespace people {

namespace {

using namespace artkit;

// Rows 0..39 are drawn. Raising this without adding a case to product gives the new rows the star
// of its default branch.
constexpr int kItems = 40;
// Only the canvas size comes from S. The shapes below use literal coordinates for a 128-pixel
// square, so changing S or M alone would not scale the pictures.
constexpr double S = 128;  // picture size
constexpr double M = 64;   // its centre

// Wraps the line width in a Style for the shape helpers. Main parts use the default 3, small
// details 2 or 2.5, and 0 goes to parts that are to blend in, such as the backdrop, clock hands
// and tyre treads.
Style ink(double w = 3.0) {
    return thinStyle(w);
}

// The disc is filled with a much lightened tint and ringed with a stronger one. Radius 58 plus
// half of the 3-pixel rim reaches 59.5 from the centre, which leaves 4.5 pixels clear at the
// picture's edge.
void backdrop(cairo_t* cr, const Color& c) {
    pathCircle(cr, M, M, 58);
    Style s = ink(0);
    shade(cr, lighter(c, 0.55), s);
    // The circle is laid down again for the rim, so the stroke does not depend on what shade
    // leaves of the path.
    pathCircle(cr, M, M, 58);
    stroke(cr, 3, lighter(c, 0.2));
}

void label(cairo_t* cr, const std::string& t, double x, double y, double size, const Color& c) {
    text(cr, t, x, y, size, c, 3.0);
}

// h1 and h2 are the angles of the short dark hand and the long red hand, in radians clockwise from
// twelve: x takes the sine and y subtracts the cosine, so 0 points up and M_PI / 2 points at
// three.
void clockFace(cairo_t* cr, double x, double y, double r, double h1, double h2) {
    circle(cr, x, y, r, palette::white, ink(3));
    // Twelve dots, 30 degrees apart. Those with i divisible by 3 (twelve, three, six and nine) are
    // larger. They sit at 0.78 of the radius, beyond the long hand, which ends at 0.7.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        pathCircle(cr, x + std::sin(a) * r * 0.78, y - std::cos(a) * r * 0.78, i % 3 ? 1.2 : 2.2);
        fill(cr, palette::outline);
    }
    rod(cr, x, y, x + std::sin(h1) * r * 0.45, y - std::cos(h1) * r * 0.45, 3.5, palette::outline,
        ink(0));
    rod(cr, x, y, x + std::sin(h2) * r * 0.7, y - std::cos(h2) * r * 0.7, 2.5, palette::red,
        ink(0));
    // The hub comes last so that it covers the place where both hands start.
    circle(cr, x, y, 3, palette::outline, ink(0));
}

// (x, y) is the middle of the arrow and h its full height. The head is w wide and w / 2 tall, the
// shaft w / 2 wide, so h must exceed w / 2 for a shaft to remain. With y = 58, w = 40 and h = 70
// the tip is at 23, the head ends at 43 and the foot is at 93.
void upArrow(cairo_t* cr, double x, double y, double w, double h, const Color& c) {
    pathPolygon(cr, {x, y - h / 2, x + w / 2, y - h / 2 + w / 2, x + w / 4, y - h / 2 + w / 2,
                     x + w / 4, y + h / 2, x - w / 4, y + h / 2, x - w / 4, y - h / 2 + w / 2,
                     x - w / 2, y - h / 2 + w / 2});
    shade(cr, c, ink());
}

// One product, centred on (M, M), roughly 80 px across.
void product(cairo_t* cr, int item) {
    // Shapes are painted back to front, so the order of calls within a case decides what hides
    // what. Cases that change the fill rule, the clip or the transform do so between cairo_save
    // and cairo_restore, which keeps the change from reaching later shapes.
    const Style st = ink();
    switch (item) {
        case 0: {  // apprentice staff: a staff cap
            // The peak goes first and is set 14 to the right, so the cap painted over it leaves
            // the right end sticking out.
            pathEllipse(cr, M + 14, 82, 34, 9);
            shade(cr, hex(0xd8383a), st);
            cairo_move_to(cr, 26, 82);
            // Both control points lie 42 above the ends, and such a curve rises three quarters of
            // that, 31.5. The cap's top is therefore at about y 50, where the button at y 48 sits
            // on it.
            cairo_curve_to(cr, 26, 40, 96, 40, 96, 82);
            cairo_close_path(cr);
            shade(cr, palette::red, st);
            circle(cr, M + 2, 48, 5, palette::red, st);
            pathStar(cr, M + 2, 66, 11, 5, 5);
            flat(cr, palette::yellow, ink(2));
            break;
        }
        case 1:  // automatic starter: a big red push button
            box(cr, 24, 70, 80, 30, 10, palette::steel, st);
            // The collar is 60 wide and the button 52. The button's flat base lies on the collar's
            // middle line, so the lower half of the ellipse stays visible as a rim.
            pathEllipse(cr, M, 70, 30, 10);
            shade(cr, darker(palette::steel, 0.2), st);
            cairo_move_to(cr, 38, 70);
            cairo_curve_to(cr, 38, 38, 90, 38, 90, 70);
            cairo_close_path(cr);
            shade(cr, palette::red, st);
            gloss(cr, 54, 52, 9, 6, 0.8);
            break;
        case 2: {  // horse trainer: a golden horseshoe
            cairo_save(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // cairo_arc joins its start to the current point with a straight line if there is one,
            // so the path is emptied first.
            cairo_new_path(cr);
            // Angles grow clockwise on screen because y points down. The arc runs from lower left
            // over the top to lower right and leaves the gap at the bottom.
            cairo_arc(cr, M, 60, 26, M_PI * 0.8, M_PI * 2.2);
            setSource(cr, palette::outline);
            // One path is stroked twice: 22 wide in the outline colour, then 16 wide in gold. The
            // difference leaves a 3-pixel outline on both sides, and the round caps carry it
            // around the ends. The preserving stroke is what keeps the path for the second pass.
            cairo_set_line_width(cr, 22);
            cairo_stroke_preserve(cr);
            setSource(cr, palette::gold);
            cairo_set_line_width(cr, 16);
            cairo_stroke(cr);
            cairo_restore(cr);
            for (int i = 0; i < 6; ++i) {
                double a = M_PI * (0.9 + i * 0.26);
                pathCircle(cr, M + std::cos(a) * 26, 60 + std::sin(a) * 26, 2.2);
                fill(cr, palette::outline);
            }
            break;
        }
        case 3:  // organ player: organ pipes
            for (int i = 0; i < 5; ++i) {
                // Gives heights 40, 50, 60, 50, 40, so the pipes rise to the middle. They all end
                // at y 96, two pixels behind the top of the wooden base drawn afterwards.
                double h = 30 + (i == 2 ? 30 : (i % 2 ? 20 : 10));
                box(cr, 26 + i * 16, 96 - h, 14, h, 4, palette::gold, st);
                // The opening is placed by the pipe's height, so it sits higher on taller pipes: y
                // 86 for a height of 40 and 79 for 60.
                pathEllipse(cr, 33 + i * 16, 100 - h * 0.35, 4, 2);
                fill(cr, palette::outline);
            }
            box(cr, 20, 94, 88, 14, 4, palette::wood, st);
            break;
        case 4:  // gondola mechanic: a spanner
            cairo_save(cr);
            // The spanner is built upright around the origin and then turned 45 degrees
            // anticlockwise as a whole, which keeps its coordinates simple.
            cairo_translate(cr, M, M);
            cairo_rotate(cr, -M_PI / 4);
            box(cr, -8, -30, 16, 60, 7, palette::steel, st);
            // Under the even-odd rule an area covered by two subpaths stays empty. That opens the
            // jaw where the slot overlaps the head, and the hole in the ring at the other end. The
            // shaft starts at -30, just below the slot's floor at -32, so it does not show in the
            // opening.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, 0, -34, 17);
            pathRoundRect(cr, -7, -54, 14, 22, 3);
            shade(cr, palette::steel, st);
            pathCircle(cr, 0, 36, 14);
            pathCircle(cr, 0, 36, 7);
            shade(cr, palette::steel, st);
            cairo_restore(cr);
            break;
        case 5:  // wheel guide: a guide's flag
            rod(cr, 40, 22, 40, 108, 5, palette::wood, st);
            // The flag's edge lies on the pole's centre line and is painted over it, so no gap can
            // show between them.
            pathPolygon(cr, {40, 24, 100, 40, 40, 58});
            shade(cr, palette::teal, st);
            pathStar(cr, 58, 41, 8, 3.5, 5);
            fill(cr, palette::white);
            break;
        case 6: {  // popcorn seller: a striped box of popcorn
            for (int i = 0; i < 9; ++i) {
                // The first five puffs form the lower row. The other four are 10 higher and
                // shifted by 6 to sit between them, and odd ones drop by 4 for an uneven heap.
                // Puff 6 gets x = 38 + 13 + 6 = 57 and y = 28, and is drawn at 36.
                double x = 38 + (i % 5) * 13 + (i / 5) * 6, y = 38 - (i / 5) * 10 + (i % 2) * 4;
                circle(cr, x, y + 8, 9, palette::cream, ink(2.5));
            }
            // The box is painted over the puffs, so their lower parts vanish behind its top edge
            // at y 46.
            pathPolygon(cr, {32, 46, 96, 46, 88, 108, 40, 108});
            shade(cr, palette::white, st);
            cairo_save(cr);
            pathPolygon(cr, {32, 46, 96, 46, 88, 108, 40, 108});
            // The stripes are plain upright rectangles; the clip trims them to the box's slanting
            // sides.
            cairo_clip(cr);
            for (int i = 0; i < 4; ++i) {
                cairo_rectangle(cr, 34 + i * 16, 40, 8, 70);
                fill(cr, palette::red);
            }
            cairo_restore(cr);
            // The stripes have covered the inner half of the outline, so it is stroked once more,
            // after the clip is gone.
            pathPolygon(cr, {32, 46, 96, 46, 88, 108, 40, 108});
            stroke(cr, 3);
            break;
        }
        case 7:  // cup maker: a coffee cup on its saucer
            pathEllipse(cr, M, 96, 40, 10);
            shade(cr, palette::sky, st);
            cairo_new_path(cr);
            // The right half of a circle makes the handle. Strokes of 12 and 6 again leave a
            // 3-pixel outline on both sides.
            cairo_arc(cr, 96, 66, 12, -M_PI / 2, M_PI / 2);
            cairo_set_line_width(cr, 12);
            setSource(cr, palette::outline);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 6);
            setSource(cr, palette::pink);
            cairo_stroke(cr);
            cairo_move_to(cr, 30, 44);
            cairo_line_to(cr, 98, 44);
            cairo_curve_to(cr, 98, 84, 84, 94, M, 94);
            cairo_curve_to(cr, 44, 94, 30, 84, 30, 44);
            cairo_close_path(cr);
            shade(cr, palette::pink, st);
            // The coffee is as wide as the cup's mouth, x 30 to 98, and centred on its straight
            // top edge, which it turns into a round opening.
            pathEllipse(cr, M, 44, 34, 7);
            shade(cr, hex(0x9a6238), ink(2.5));
            break;
        case 8:  // bargain master: a price tag
            pathPolygon(cr, {24, M, 48, 30, 104, 30, 104, 98, 48, 98});
            shade(cr, palette::yellow, st);
            // The hole sits near the pointed end, while the sign is centred at x 76, the middle of
            // the rectangular part from 48 to 104.
            circle(cr, 44, M, 6, palette::white, ink(2.5));
            label(cr, "%", 76, M, 36, palette::red);
            break;
        case 9: {  // tower engineer: a gear
            std::vector<double> xy;
            // Each 15-degree step adds two points at one radius, so the radius changes only
            // between steps and the flanks come out straight. Even steps make the 12 teeth at 44,
            // odd steps the gaps at 34.
            for (int i = 0; i < 24; ++i) {
                double a = i * M_PI / 12;
                double r = (i % 2) ? 34 : 44;
                double a2 = a + M_PI / 12;
                xy.insert(xy.end(), {M + std::cos(a) * r, M + std::sin(a) * r, M + std::cos(a2) * r,
                                     M + std::sin(a2) * r});
            }
            cairo_save(cr);
            // Even-odd again, to leave the axle hole open.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathPolygon(cr, xy);
            pathCircle(cr, M, M, 13);
            shade(cr, palette::steel, st);
            cairo_restore(cr);
            break;
        }
        case 10:  // publicity chief: a megaphone
            pathPolygon(cr, {30, 54, 86, 28, 86, 100, 30, 74});
            shade(cr, palette::orange, st);
            // The mouth's half height of 36 matches the cone's wide end, y 28 to 100, so the
            // ellipse covers that edge exactly.
            pathEllipse(cr, 86, M, 10, 36);
            shade(cr, palette::white, st);
            box(cr, 20, 52, 14, 24, 4, palette::red, st);
            box(cr, 46, 76, 10, 24, 4, palette::outline, ink(0));
            break;
        case 11: {  // pirate deckhand: an anchor
            Color c = palette::navy;
            rod(cr, M, 30, M, 100, 9, c, st);
            rod(cr, 44, 44, 84, 44, 8, c, st);
            cairo_new_path(cr);
            // The lower part of a circle whose bottom lies at 68 + 32 = 100, the height where the
            // shank ends, so arms and shank meet there.
            cairo_arc(cr, M, 68, 32, M_PI * 0.15, M_PI * 0.85);
            cairo_set_line_width(cr, 14);
            setSource(cr, palette::outline);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 8);
            setSource(cr, c);
            cairo_stroke(cr);
            cairo_save(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            // The inner circle is cut out by the even-odd rule, so the backdrop shows through the
            // ring.
            pathCircle(cr, M, 24, 10);
            pathCircle(cr, M, 24, 4);
            shade(cr, c, st);
            cairo_restore(cr);
            break;
        }
        case 12:  // ghost actor: a ghost mask
            cairo_move_to(cr, 30, 100);
            cairo_curve_to(cr, 26, 30, 102, 30, 98, 100);
            // The hem runs back from right to left in three curves, whose control points lie
            // alternately above and below it to make the waves.
            cairo_curve_to(cr, 90, 92, 84, 104, 76, 96);
            cairo_curve_to(cr, 68, 104, 60, 92, 52, 100);
            cairo_curve_to(cr, 44, 92, 38, 104, 30, 100);
            cairo_close_path(cr);
            shade(cr, palette::white, st);
            pathEllipse(cr, 50, 60, 6, 9);
            fill(cr, palette::outline);
            pathEllipse(cr, 78, 60, 6, 9);
            fill(cr, palette::outline);
            pathEllipse(cr, M, 80, 8, 10);
            fill(cr, hex(0x7a2a3a));
            break;
        case 13:  // pit crew: a racing tyre
            circle(cr, M, M, 44, hex(0x3a3a44), st);
            circle(cr, M, M, 24, palette::steel, st);
            for (int i = 0; i < 5; ++i) {
                double a = i * 2 * M_PI / 5;
                circle(cr, M + std::cos(a) * 12, M + std::sin(a) * 12, 3, palette::outline, ink(0));
            }
            // The treads run from 36 to 42 out of the centre, which keeps them on the rubber
            // between the hub's edge at 24 and the tyre's at 44.
            for (int i = 0; i < 12; ++i) {
                double a = i * M_PI / 6;
                rod(cr, M + std::cos(a) * 36, M + std::sin(a) * 36, M + std::cos(a) * 42,
                    M + std::sin(a) * 42, 3, hex(0x5a5a66), ink(0));
            }
            break;
        case 14: {  // circus member: a circus tent
            pathPolygon(cr, {M, 22, 106, 82, 22, 82});
            shade(cr, palette::white, st);
            cairo_save(cr);
            pathPolygon(cr, {M, 22, 106, 82, 22, 82});
            cairo_clip(cr);
            // The roof's base, 84 wide, divides into bands of 14, and the step of 2 colours every
            // second one. For i = -1 the wedge runs from the top to x 50 to 64. The clip keeps the
            // colour inside the roof.
            for (int i = -3; i <= 3; i += 2) {
                pathPolygon(cr, {M, 22, M + i * 14.0, 82, M + (i + 1) * 14.0, 82});
                fill(cr, palette::red);
            }
            cairo_restore(cr);
            box(cr, 26, 80, 76, 26, 4, palette::yellow, st);
            pathPolygon(cr, {M, 84, 74, 106, 54, 106});
            fill(cr, palette::outline);
            flag(cr, M, 8, 14, palette::blue, ink(2));
            break;
        }
        case 15: {  // the park's famous boss: a golden crown
            std::vector<double> xy = {26, 92, 22, 40, 44, 64, M, 28, 84, 64, 106, 40, 102, 92};
            pathPolygon(cr, xy);
            shade(cr, palette::gold, st);
            // The band starts at y 88 and hides the crown's lower edge at 92.
            box(cr, 24, 88, 80, 16, 5, palette::gold, st);
            circle(cr, M, 96, 5, palette::red, ink(2));
            circle(cr, 40, 96, 4, palette::blue, ink(2));
            circle(cr, 88, 96, 4, palette::green, ink(2));
            // A pearl goes two pixels above each tip: y 26 for the middle one, 38 for the outer
            // ones. Comparing doubles with == is exact here because the list holds M itself, not a
            // computed value.
            for (double x : {22.0, M, 106.0})
                circle(cr, x, x == M ? 26 : 38, 5, palette::white, ink(2));
            break;
        }
        case 16:  // smile counter: a smile pin
            circle(cr, M, M, 40, palette::yellow, st);
            pathEllipse(cr, 50, 54, 5, 8);
            fill(cr, palette::outline);
            pathEllipse(cr, 78, 54, 5, 8);
            fill(cr, palette::outline);
            cairo_new_path(cr);
            // With y pointing down, this range of angles is the bottom of the circle, so the mouth
            // curves upwards at its ends.
            cairo_arc(cr, M, 66, 20, 0.15 * M_PI, 0.85 * M_PI);
            stroke(cr, 4);
            box(cr, 56, 12, 16, 14, 3, palette::steel, ink(2.5));
            break;
        case 17:  // photographer: a camera
            box(cr, 20, 42, 88, 60, 12, hex(0x3a3a44), st);
            box(cr, 32, 32, 26, 14, 4, hex(0x3a3a44), st);
            circle(cr, 70, 72, 22, palette::steel, st);
            circle(cr, 70, 72, 13, hex(0x5fa8e8), st);
            gloss(cr, 65, 67, 5, 4, 0.9);
            circle(cr, 94, 52, 4, palette::red, ink(2));
            break;
        case 18:  // fortune teller: a crystal ball
            // The glow is wider than the ball, 48 against 34, and goes beneath it, so what remains
            // visible is a halo around it.
            glow(cr, M, 56, 48, hex(0xc8a0ff, 0.55));
            circle(cr, M, 56, 34, hex(0xb898f8), st);
            gloss(cr, 52, 42, 12, 8, 0.8);
            pathStar(cr, 72, 62, 8, 3, 4);
            fill(cr, palette::white);
            // The stand's top edge at y 86 overlaps the ball's bottom at 90, so the ball appears
            // to rest in it.
            pathPolygon(cr, {36, 110, 44, 86, 84, 86, 92, 110});
            shade(cr, palette::wood, st);
            break;
        case 19:  // shopping-street chairman: a shopping bag
            cairo_new_path(cr);
            // The upper half of a circle. Its ends lie on the bag's top edge at y 44, and the bag
            // is painted afterwards to cover the seam.
            cairo_arc(cr, M, 44, 16, M_PI, 2 * M_PI);
            cairo_set_line_width(cr, 9);
            setSource(cr, palette::outline);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 4);
            setSource(cr, palette::wood);
            cairo_stroke(cr);
            pathPolygon(cr, {28, 44, 100, 44, 106, 108, 22, 108});
            shade(cr, palette::green, st);
            pathStar(cr, M, 76, 14, 6, 5);
            flat(cr, palette::yellow, ink(2));
            break;
        case 20:  // coaster boss: a coaster car
            box(cr, 18, 46, 92, 40, 12, palette::red, st);
            box(cr, 30, 36, 26, 16, 6, palette::yellow, st);
            box(cr, 66, 36, 26, 16, 6, palette::yellow, st);
            // The wheels reach down to y 101, or 102.5 with their outline, and so touch the rail,
            // whose upper side is at 101.5.
            circle(cr, 38, 90, 11, hex(0x3a3a44), st);
            circle(cr, 90, 90, 11, hex(0x3a3a44), st);
            rod(cr, 10, 104, 118, 104, 5, palette::steel, ink(2));
            break;
        case 21:  // smile missionary: a heart
            pathHeart(cr, M, 66, 84);
            shade(cr, palette::pink, st);
            gloss(cr, 46, 48, 10, 7, 0.8);
            break;
        case 22:
        case 23:
        case 24: {  // power-ups: arrows and a bolt
            Color c = item == 22 ? palette::green : (item == 23 ? palette::blue : palette::orange);
            if (item == 24) {
                pathPolygon(cr, {70, 14, 34, 70, 60, 70, 50, 114, 94, 52, 68, 52});
                shade(cr, palette::yellow, st);
            } else {
                // Item 22 gets a single arrow in the middle. Item 23 moves it left to make room
                // for a second, smaller and lighter one.
                upArrow(cr, item == 22 ? M : 48, 58, 40, 70, c);
                if (item == 23) upArrow(cr, 84, 66, 34, 58, lighter(c, 0.1));
            }
            const char* t = item == 22 ? "+1" : (item == 23 ? "+3" : "+10");
            label(cr, t, 84, 102, 30, palette::white);
            break;
        }
        case 25: {  // time skip, 1 hour: an hourglass
            box(cr, 30, 16, 68, 12, 5, palette::wood, st);
            box(cr, 30, 100, 68, 12, 5, palette::wood, st);
            // The glass spans the space between the two caps, y 28 to 100, and narrows from 52
            // wide to 8 at y 64.
            cairo_move_to(cr, 38, 28);
            cairo_line_to(cr, 90, 28);
            cairo_curve_to(cr, 90, 52, 68, 58, 68, 64);
            cairo_curve_to(cr, 68, 70, 90, 76, 90, 100);
            cairo_line_to(cr, 38, 100);
            cairo_curve_to(cr, 38, 76, 60, 70, 60, 64);
            cairo_curve_to(cr, 60, 58, 38, 52, 38, 28);
            cairo_close_path(cr);
            shade(cr, hex(0xdff4ff), st);
            // The sand lies in two parts over the glass: a heap on the lower cap, and the rest
            // above, pointed towards the neck.
            pathPolygon(cr, {44, 100, 84, 100, 70, 84, 58, 84});
            fill(cr, palette::gold);
            pathPolygon(cr, {50, 40, 78, 40, M, 56});
            fill(cr, palette::gold);
            break;
        }
        case 26:  // 4 hours: an alarm clock
            // Bells and feet are painted before the case, so their inner ends disappear behind it.
            circle(cr, 36, 28, 12, palette::red, st);
            circle(cr, 92, 28, 12, palette::red, st);
            rod(cr, 40, 100, 32, 112, 6, palette::outline, ink(0));
            rod(cr, 88, 100, 96, 112, 6, palette::outline, ink(0));
            circle(cr, M, 66, 42, palette::red, st);
            clockFace(cr, M, 66, 33, M_PI * 2 / 3 * 2, 0);
            break;
        case 27:  // 12 hours: a pocket watch
            rod(cr, M, 10, M, 24, 4, palette::gold, ink(2));
            circle(cr, M, 10, 6, palette::gold, ink(2.5));
            circle(cr, M, 68, 44, palette::gold, st);
            // Both hands point at twelve. The red one is painted second but is thinner and longer,
            // so the dark one still shows beside and beneath it.
            clockFace(cr, M, 68, 35, 0, 0);
            break;
        case 28:  // 24 hours: a calendar page
            box(cr, 24, 24, 80, 86, 8, palette::white, st);
            // The header repeats the page's left edge, top, width and corner radius, so their
            // upper corners coincide.
            box(cr, 24, 24, 80, 24, 8, palette::red, st);
            for (int i = 0; i < 2; ++i)
                rod(cr, 44 + i * 40, 16, 44 + i * 40, 32, 5, palette::steel, ink(2));
            label(cr, "24", M, 80, 40, palette::navy);
            break;
        case 29:  // a ticket
            cairo_save(cr);
            cairo_translate(cr, M, M);
            cairo_rotate(cr, -0.3);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathRoundRect(cr, -46, -26, 92, 52, 6);
            pathCircle(cr, -46, 0, 9);
            pathCircle(cr, 46, 0, 9);
            shade(cr, palette::orange, st);
            cairo_restore(cr);
            // The restore dropped the transform along with the fill rule. The same shift and angle
            // are set again so that star and dashes stay aligned with the ticket; change both
            // places together.
            cairo_save(cr);
            cairo_translate(cr, M, M);
            cairo_rotate(cr, -0.3);
            pathStar(cr, -12, 0, 14, 6, 5);
            flat(cr, palette::yellow, ink(2));
            for (int i = 0; i < 4; ++i) {
                // Dashes of 6 with gaps of 4 run from -18 to 18, centred across the ticket.
                cairo_rectangle(cr, 20, -18 + i * 10, 3, 6);
                fill(cr, palette::white);
            }
            cairo_restore(cr);
            break;
        case 30:  // a park lamp
            glow(cr, M, 50, 50, hex(0xfff2a0, 0.6));
            rod(cr, M, 70, M, 112, 8, palette::navy, st);
            // The lantern covers the top of the post, and the foot covers its lower end.
            box(cr, 46, 30, 36, 42, 10, hex(0xfff6c0), st);
            pathPolygon(cr, {40, 32, M, 12, 88, 32});
            shade(cr, palette::navy, st);
            box(cr, 48, 104, 32, 10, 4, palette::navy, st);
            break;
        case 31:  // a balloon
            // The string starts at y 86, inside the balloon's outline, so its upper end is hidden
            // once the balloon is painted.
            cairo_move_to(cr, M, 86);
            cairo_curve_to(cr, 54, 98, 74, 104, M, 118);
            stroke(cr, 2);
            pathEllipse(cr, M, 52, 32, 38);
            shade(cr, palette::red, st);
            pathPolygon(cr, {58, 92, 70, 92, M, 86});
            shade(cr, palette::red, ink(2));
            gloss(cr, 50, 36, 9, 12, 0.8);
            break;
        case 32:  // ice cream
            pathPolygon(cr, {40, 62, 88, 62, M, 116});
            shade(cr, palette::wood, st);
            // The scoops overlap the cone's edge at y 62 and the later ones overlap the earlier,
            // so the cone, then the two lower scoops, the top one and the cherry must keep this
            // order.
            circle(cr, 50, 56, 18, palette::pink, st);
            circle(cr, 78, 56, 18, palette::cream, st);
            circle(cr, M, 36, 18, hex(0x9a6238), st);
            circle(cr, M, 18, 5, palette::red, ink(2));
            break;
        case 33: {  // a lollipop
            rod(cr, M, 70, M, 118, 6, palette::white, st);
            circle(cr, M, 46, 36, palette::pink, st);
            cairo_save(cr);
            cairo_set_line_width(cr, 6);
            setSource(cr, palette::white);
            cairo_new_path(cr);
            // A spiral of two and a half turns whose radius grows evenly from 0 to 30.
            // Neighbouring turns are 12 apart and the line is 6 wide, so white and pink bands come
            // out equally broad. With its half width it reaches 33, inside the sweet's edge at 36.
            for (double t = 0; t < 5 * M_PI; t += 0.1) {
                double r = 30 * t / (5 * M_PI);
                double x = M + std::cos(t) * r, y = 46 + std::sin(t) * r;
                // True on the first pass only, since t starts at exactly 0; that pass opens the
                // path and the rest extend it.
                if (t == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            cairo_stroke(cr);
            cairo_restore(cr);
            pathCircle(cr, M, 46, 36);
            stroke(cr, 3);
            break;
        }
        case 34:  // cotton candy
            rod(cr, M, 76, M, 118, 6, palette::white, st);
            for (int i = 0; i < 7; ++i) {
                double a = i * 2 * M_PI / 7;
                circle(cr, M + std::cos(a) * 20, 48 + std::sin(a) * 18, 17, palette::pink, st);
            }
            // Painted over the ring of puffs to cover the outlines that cross in the middle,
            // leaving the contour at the outside.
            circle(cr, M, 48, 20, lighter(palette::pink, 0.2), ink(0));
            break;
        case 35:  // a drink with a straw
            // The straw goes first so that the lid hides its lower end.
            rod(cr, 74, 12, 66, 40, 5, palette::red, ink(2));
            pathPolygon(cr, {36, 34, 92, 34, 84, 112, 44, 112});
            shade(cr, palette::teal, st);
            box(cr, 32, 28, 64, 12, 5, palette::white, st);
            for (int i = 0; i < 3; ++i)
                circle(cr, 52 + i * 10, 66 + i * 12, 4, hex(0xffffff, 0.7), ink(0));
            break;
        case 36:  // a golden key
            cairo_save(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathCircle(cr, 40, M, 22);
            pathCircle(cr, 40, M, 10);
            shade(cr, palette::gold, st);
            cairo_restore(cr);
            // Shaft and bow, and shaft and teeth, overlap by two pixels so that no backdrop shows
            // at the joins.
            box(cr, 60, 58, 50, 12, 5, palette::gold, st);
            box(cr, 90, 68, 8, 16, 2, palette::gold, st);
            box(cr, 102, 68, 8, 12, 2, palette::gold, st);
            break;
        case 37:  // a gem
            pathPolygon(cr, {40, 36, 88, 36, 108, 58, M, 110, 20, 58});
            shade(cr, palette::sky, st);
            // The facet lines begin and end on corners of the gem's outline. They are thinner and
            // partly transparent, so they read as inner edges.
            pathPolygon(cr, {40, 36, 54, 58, M, 110, 74, 58, 88, 36});
            stroke(cr, 2, withAlpha(palette::outline, 0.6));
            cairo_move_to(cr, 20, 58);
            cairo_line_to(cr, 108, 58);
            stroke(cr, 2, withAlpha(palette::outline, 0.6));
            gloss(cr, 48, 46, 8, 5, 0.9);
            break;
        case 38:  // a trophy
            box(cr, 36, 98, 56, 14, 4, palette::wood, st);
            // The stem runs up to y 74, inside the cup, whose bottom at 78 then covers its end.
            rod(cr, M, 74, M, 98, 10, palette::gold, st);
            cairo_move_to(cr, 30, 22);
            cairo_line_to(cr, 98, 22);
            cairo_curve_to(cr, 98, 62, 82, 78, M, 78);
            cairo_curve_to(cr, 46, 78, 30, 62, 30, 22);
            cairo_close_path(cr);
            shade(cr, palette::gold, st);
            pathStar(cr, M, 46, 13, 6, 5);
            fill(cr, palette::white);
            break;
        // Row 39 has no case of its own and lands here, as would any other number the switch does
        // not list.
        default:  // a big star
            pathStar(cr, M, 68, 48, 22, 5);
            shade(cr, palette::yellow, st);
            gloss(cr, 54, 52, 10, 7, 0.8);
            break;
    }
}

// A function, not a table at namespace scope: the palette lives in another translation unit
// and is not yet initialised while this one's statics are.
Color backdropColour(int i) {
    const Color cols[] = {palette::orange, palette::sky,  palette::lime,   palette::pink,
                          palette::purple, palette::teal, palette::yellow, palette::blue};
    // The colours repeat after eight rows, so item 10 gets index 2, lime. The divisor must match
    // the number of entries, and i must not be negative, as the remainder would be negative too.
    return cols[i % 8];
}

}  // namespace

// Stops at the first picture that cannot be delivered and returns false; pictures already passed
// to out are not taken back.
bool drawItems(Output& out) {
    for (int i = 0; i < kItems; ++i) {
        // A new canvas is needed for each item because the previous one has been moved into out.
        Canvas c(static_cast<int>(S), static_cast<int>(S));
        // The backdrop has to come first, as the product is painted over it.
        backdrop(c.cr(), backdropColour(i));
        product(c.cr(), i);
        // The number is written without leading zeros, human_7.png, which keeps these names apart
        // from the guest sheets' three-digit human_007. The canvas must not be used after this
        // call.
        if (!out.picture(out.humanDir(), "human_" + std::to_string(i) + ".png", std::move(c),
                         "items"))
            return false;
    }
    return true;
}

}  // namespace people
