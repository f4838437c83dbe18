// The pictures of the user interface, all in res/img/common/: buttons (a normal and a pressed
// look each, some a disabled look), panels and frames for the layouts, cards, badges, the
// currency marks, the smile faces, the mood balloon, the pointing hand and the music notes of
// the boost.
//
// Buttons are drawn as a raised, glossy face on a darker lip; the pressed look sinks the face
// onto the lip. Labels that the layouts set as text (decide, buy, the popup titles) are left
// off the pictures; labels that never change (ON/OFF, the share buttons) are drawn on them.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "People.h"

namespace people {

namespace {

using namespace artkit;

using Content = std::function<void(cairo_t*, double cx, double cy)>;

// Outline style for small shapes; the width goes straight to thinStyle. Soft shadows and some
// plain overlays in this unit pass 0, while discs and icon parts pass 1 to 3.
Style ink(double w = 3.0) {
    return thinStyle(w);
}

// Large paper-like boards keep their colour: a gentle gradient only.
Style soft(double outline) {
    // Starts from a default Style rather than thinStyle and overrides three fields, so whatever
    // else Style holds keeps the kit's default.
    Style st;
    st.outline = outline;
    st.topLight = 0.3;
    st.bottomDark = 0.06;
    return st;
}

// A raised button w × h: `look` 0 normal, 1 pressed, 2 disabled (grey, flat).
Canvas button(int w, int h, const Color& base, int look, double radius,
              const Content& content = Content()) {
    // The face and the lip are the same size, fw × fh, and differ only in y. For a 280 × 96 button
    // fh is 84: the lip covers y 9 to 93 and the normal face 3 to 87, so 6 px of lip show below
    // it. Pressed, the face covers 7 to 91 and 2 px remain. A change to pad or lip must keep h
    // greater than 2 * pad + lip.
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lip = 6, pad = 3;
    // The disabled look drops the caller's colour entirely, so both the lip and the face derive
    // from this grey.
    Color col = look == 2 ? hex(0xb8b8bc) : base;
    // Pressed sinks by 4, not the full 6, so a thin edge of the lip stays visible.
    double sink = look == 1 ? lip - 2 : 0;
    double fw = w - 2 * pad, fh = h - 2 * pad - lip;
    box(cr, pad, pad + lip, fw, fh, radius, darker(col, 0.35), ink());
    Color face = look == 1 ? darker(col, 0.1) : col;
    box(cr, pad, pad + sink, fw, fh, radius, face, ink());
    // A pale strip over the upper 42 % of the face serves as the shine. It is inset 6 px at the
    // sides and 4 px at the top, moves down with the face, and is fainter when pressed. Its corner
    // radius is kept at 2 or more, so small button radii still give a valid shape. The disabled
    // look has no strip, which makes it flat.
    if (look != 2) {
        cairo_save(cr);
        pathRoundRect(cr, pad + 6, pad + sink + 4, fw - 12, fh * 0.42, std::max(2.0, radius - 5));
        setSource(cr, hex(0xffffff, look == 1 ? 0.18 : 0.3));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // An empty std::function tests false here; calling one would throw. Callers pass Content() for
    // a button whose label is set elsewhere.
    if (content) {
        cairo_save(cr);
        // The disabled content is drawn into a group and then painted once at 55 %. Fading each
        // shape by itself would let overlapping parts, such as an outline under its fill, show
        // through one another.
        if (look == 2) cairo_push_group(cr);
        // The centre given to the content includes the sink, so a label moves with the face. On a
        // 132 × 132 button it is (66, 63) normally and (66, 67) when pressed. Content that ignores
        // cx must still use cy, or it would stay behind when the face sinks.
        content(cr, w / 2.0, pad + sink + fh / 2);
        if (look == 2) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.55);
        }
        // Undoes whatever source, line width or cap the content left set.
        cairo_restore(cr);
    }
    return c;
}

// The triangle reaches 0.55 r to the right but only 0.35 r to the left, which puts its centre of
// mass close to the disc's centre. With r = 22 it runs from 7.7 left to 12.1 right.
void playMark(cairo_t* cr, double x, double y, double r) {
    circle(cr, x, y, r, palette::white, ink(2.5));
    pathPolygon(cr, {x - r * 0.35, y - r * 0.5, x + r * 0.55, y, x - r * 0.35, y + r * 0.5});
    fill(cr, palette::red);
}

// Draws a face whose parts scale with r, apart from the outline width. Expression 1 laughs, 2
// winks, 3 has open eyes and an open mouth; any other value gives open eyes and a closed smile.
// Eyes and mouth are chosen separately, so a new expression has to be considered in both the
// switch and the test after it.
void smileFace(cairo_t* cr, double x, double y, double r, const Color& c, int expression,
               double outline = 2.5) {
    circle(cr, x, y, r, c, ink(outline));
    cairo_save(cr);
    setSource(cr, palette::outline);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The line is a tenth of the radius, but at least 1.5 px so that the features of faces with r
    // below 15 stay visible.
    cairo_set_line_width(cr, std::max(1.5, r * 0.1));
    double ex = r * 0.36, ey = y - r * 0.2;
    switch (expression) {
        case 1:  // laughing, eyes shut
            for (int s = -1; s <= 1; s += 2) {
                // cairo_arc joins itself to an existing current point with a straight line, so the
                // path is cleared before each eye.
                cairo_new_path(cr);
                // In cairo y grows downwards, so the angles from 1.1 π to 1.9 π pass over the top
                // and give a raised, shut eye.
                cairo_arc(cr, x + s * ex, ey + r * 0.1, r * 0.16, M_PI * 1.1, M_PI * 1.9);
                cairo_stroke(cr);
            }
            break;
        case 2:  // winking
            // The eye on the viewer's left stays open; the one on the right becomes a short
            // horizontal line.
            pathEllipse(cr, x - ex, ey, r * 0.1, r * 0.16);
            cairo_fill(cr);
            cairo_move_to(cr, x + ex - r * 0.15, ey);
            cairo_line_to(cr, x + ex + r * 0.15, ey);
            cairo_stroke(cr);
            break;
        default:
            for (int s = -1; s <= 1; s += 2) {
                pathEllipse(cr, x + s * ex, ey, r * 0.1, r * 0.16);
                cairo_fill(cr);
            }
            break;
    }
    // The open mouth: a flat upper edge closed by one curve. The control points lie at 0.7 r, but
    // the curve itself only reaches about 0.555 r below the centre (0.25 * 0.12 + 0.75 * 0.7).
    if (expression == 3 || expression == 1) {
        cairo_move_to(cr, x - r * 0.45, y + r * 0.12);
        cairo_line_to(cr, x + r * 0.45, y + r * 0.12);
        cairo_curve_to(cr, x + r * 0.45, y + r * 0.7, x - r * 0.45, y + r * 0.7, x - r * 0.45,
                       y + r * 0.12);
        cairo_close_path(cr);
        setSource(cr, hex(0x9a3040));
        // The path is kept after the fill so that the same shape can be outlined.
        cairo_fill_preserve(cr);
        setSource(cr, palette::outline);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
        // These angles pass through 0.5 π, which is straight down in cairo, so the arc is a smile;
        // its lowest point is 0.5 r below the centre.
        cairo_arc(cr, x, y + r * 0.05, r * 0.45, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
    }
    // Line width, cap and colour go back to the caller's values before the cheeks and the shine
    // are added.
    cairo_restore(cr);
    for (int s = -1; s <= 1; s += 2) {
        pathEllipse(cr, x + s * r * 0.62, y + r * 0.18, r * 0.15, r * 0.09);
        fill(cr, hex(0xff6f8f, 0.5));
    }
    gloss(cr, x - r * 0.35, y - r * 0.55, r * 0.3, r * 0.18, 0.6);
}

// A panel: a rounded cream board with a thick outline and a dashed inner border.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Color& body,
           const Color& trim) {
    box(cr, x, y, w, h, r, body, soft(5));
    cairo_save(cr);
    // The dashed border is inset 12 px on every side, and its radius is 10 less than the board's
    // so the corners run roughly parallel, with a floor of 4. A board radius of 36 gives 26.
    pathRoundRect(cr, x + 12, y + 12, w - 24, h - 24, std::max(4.0, r - 10));
    double dash[] = {10, 7};
    // Dashes of 10 with gaps of 7. The dash pattern belongs to the cairo state, so without the
    // surrounding save and restore later outlines would come out dashed too.
    cairo_set_dash(cr, dash, 2, 0);
    stroke(cr, 2.5, withAlpha(trim, 0.8));
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r, const Color& c) {
    // Four points with an inner radius of 35 % of the outer one, and no outline, so it reads as a
    // glint rather than an object.
    pathStar(cr, x, y, r, r * 0.35, 4);
    fill(cr, c);
}

// One shop card in colour scheme t. t indexes both colour tables without a check, so it must be 0,
// 1 or 2; a new scheme needs an entry in each table.
Canvas noteCard(int t) {
    const Color bodies[] = {hex(0xfff1c2), hex(0xffe0ee), hex(0xece0ff)};
    const Color trims[] = {palette::gold, palette::pink, palette::purple};
    Canvas c(560, 150);
    cairo_t* cr = c.cr();
    box(cr, 4, 4, 552, 140, 24, bodies[t], soft(4));
    box(cr, 4, 4, 30, 140, 14, trims[t], ink(0));
    // The coloured band at the left was painted over the card's border, so the border is drawn
    // again on top.
    pathRoundRect(cr, 4, 4, 552, 140, 24);
    stroke(cr, 4);
    // The portrait's place, left.
    circle(cr, 110, 74, 58, lighter(trims[t], 0.6), ink(3));
    // The dashed line starts at x 186, clear of the round portrait place, which ends at 168 (110 +
    // 58).
    cairo_save(cr);
    double dash[] = {6, 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 186, 82);
    cairo_line_to(cr, 380, 82);
    stroke(cr, 2, withAlpha(trims[t], 0.7));
    cairo_restore(cr);
    // Only the third scheme gets sparkles.
    if (t == 2) {
        sparkle(cr, 528, 26, 9, palette::gold);
        sparkle(cr, 510, 126, 6, palette::gold);
    }
    return c;
}

// One profile sheet with a header in band colour t, which must be 0 to 2 because it indexes bands
// unchecked.
Canvas profileCard(int t) {
    const Color bands[] = {palette::orange, palette::pink, palette::purple};
    Canvas c(560, 760);
    cairo_t* cr = c.cr();
    // Paper with a slight shadow underneath.
    box(cr, 14, 16, 536, 736, 20, hex(0x000000, 0.15), ink(0));
    // The paper lies 8 px left of and 10 px above the shadow drawn before it, so the shadow shows
    // along the right and bottom edges only.
    box(cr, 6, 6, 536, 736, 20, hex(0xfffdf6), soft(5));
    cairo_save(cr);
    // The header is a plain rectangle; clipping to the paper's outline gives it the rounded top
    // corners. The dark line at y 90 to 94 then covers its lower edge.
    pathRoundRect(cr, 6, 6, 536, 736, 20);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, 560, 92);
    fill(cr, bands[t]);
    cairo_rectangle(cr, 0, 90, 560, 4);
    fill(cr, withAlpha(palette::outline, 0.6));
    cairo_restore(cr);
    // The header covered the inner half of the paper's border, so the border is stroked again once
    // the clip is gone.
    pathRoundRect(cr, 6, 6, 536, 736, 20);
    stroke(cr, 5);
    // x 274 is the middle of the paper (6 + 536 / 2), not of the 560 px canvas, whose extra width
    // holds the shadow.
    text(cr, "\xE5\xB1\xA5\xE6\xAD\xB4\xE6\x9B\xB8", 274, 50, 40, palette::white, 3.5);
    // Photo box.
    cairo_save(cr);
    box(cr, 36, 120, 200, 200, 16, hex(0xf3f0e6), soft(3));
    cairo_restore(cr);
    // Lines for the name and the description.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 260, 200 + i * 70);
        cairo_line_to(cr, 516, 200 + i * 70);
        stroke(cr, 2.5, withAlpha(bands[t], 0.7));
    }
    // Eight rules 44 px apart, from y 392 to 700. The seal, which spans y 660 to 720, is drawn
    // afterwards and so lies over the last one.
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 40, 392 + i * 44);
        cairo_line_to(cr, 508, 392 + i * 44);
        stroke(cr, 1.5, hex(0xc8d8f0));
    }
    // A round seal in the corner.
    cairo_save(cr);
    pathCircle(cr, 470, 690, 30);
    stroke(cr, 4, hex(0xe0403a, 0.85));
    pathStar(cr, 470, 690, 16, 7, 5);
    fill(cr, hex(0xe0403a, 0.85));
    cairo_restore(cr);
    return c;
}

// `on` picks the label and colour, `lit` whether the button has its normal or its disabled look.
// When it is not lit the button turns grey, so ON and OFF then differ by their label alone.
Canvas notification(bool on, bool lit) {
    Color base = on ? palette::green : palette::red;
    return button(200, 84, base, lit ? 0 : 2, 28, [on](cairo_t* cr, double x, double y) {
        text(cr, on ? "ON" : "OFF", x, y, 34, palette::white, 3.5);
    });
}

// Icons 0 to 3 have their own drawing; any other index falls through to the gear, which is how
// drawUi's fifth tab, index 4, gets it.
Canvas tabIcon(int i) {
    Canvas c(72, 72);
    cairo_t* cr = c.cr();
    switch (i) {
        case 0:  // coins
            // The rear coin goes first so that the front one, with its ring and star, overlaps it.
            circle(cr, 30, 42, 22, palette::gold, ink());
            circle(cr, 42, 32, 22, palette::gold, ink());
            circle(cr, 42, 32, 15, lighter(palette::gold, 0.2), ink(2));
            pathStar(cr, 42, 32, 9, 4, 5);
            fill(cr, darker(palette::gold, 0.2));
            break;
        case 1:  // smiles
            smileFace(cr, 36, 36, 27, palette::yellow, 3);
            break;
        case 2:  // gold smiles
            smileFace(cr, 36, 38, 26, palette::gold, 0);
            sparkle(cr, 60, 14, 10, palette::white);
            pathStar(cr, 60, 14, 10, 3.5, 4);
            stroke(cr, 1.5);
            break;
        case 3:  // collection: an album with a star
            box(cr, 10, 10, 52, 54, 6, palette::blue, ink());
            box(cr, 10, 10, 12, 54, 4, palette::navy, ink(2.5));
            pathStar(cr, 41, 37, 14, 6, 5);
            flat(cr, palette::yellow, ink(2));
            break;
        default: {  // the smile values, ranking and settings: a gear
            std::vector<double> xy;
            // Builds the gear's rim from 16 steps of 22.5 degrees, each adding two points at one
            // radius: 30 for a tooth, 22 for a gap, hence eight teeth. A step ends at the angle
            // where the next begins, so the radius jumps there and forms the side of a tooth. Step
            // 0 runs from (66, 36) to about (63.7, 47.5), and step 1 starts at about (56.3, 44.4).
            for (int k = 0; k < 16; ++k) {
                double a = k * M_PI / 8, r = (k % 2) ? 22 : 30, a2 = a + M_PI / 8;
                xy.insert(xy.end(), {36 + std::cos(a) * r, 36 + std::sin(a) * r,
                                     36 + std::cos(a2) * r, 36 + std::sin(a2) * r});
            }
            cairo_save(cr);
            // With the even-odd rule the circle inside the polygon becomes a hole whichever way
            // the two paths run. The rule is part of the cairo state, so it is confined by the
            // save and restore.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            pathPolygon(cr, xy);
            pathCircle(cr, 36, 36, 9);
            shade(cr, palette::steel, ink());
            cairo_restore(cr);
            break;
        }
    }
    return c;
}

// A tab with rounded top corners and a straight foot, so that it looks attached to what lies below
// it. The selected look differs only in colour and in a stronger shine.
Canvas tabButton(bool selected) {
    Canvas c(116, 104);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 4;
    Color col = selected ? hex(0xffb84a) : hex(0xfff1c2);
    cairo_move_to(cr, 4, 100);
    cairo_line_to(cr, 4, 28);
    // The first arc turns from (4, 28) to (28, 4). The top edge has no call of its own: the second
    // cairo_arc adds the straight line from there to its own start at (88, 4).
    cairo_arc(cr, 28, 28, 24, M_PI, 1.5 * M_PI);
    cairo_arc(cr, 88, 28, 24, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, 112, 100);
    cairo_close_path(cr);
    shade(cr, col, st);
    gloss(cr, 58, 22, 40, 10, selected ? 0.5 : 0.35);
    return c;
}

// Side 0 puts the green knob on the left, any other value on the right. The knob covers x 10 to
// 208 or 212 to 410 on a track from 4 to 416, so the outer margin is 6 px either way.
Canvas toggle(int side) {
    Canvas c(420, 72);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 4;
    box(cr, 4, 4, 412, 64, 32, hex(0x8a7a9a), st);
    double x = side == 0 ? 10 : 212;
    box(cr, x, 10, 198, 52, 26, palette::green, ink(3));
    gloss(cr, x + 99, 22, 80, 7, 0.45);
    return c;
}

// Both variants share the board and its dashed border; the flag changes the colours and the
// decoration at the two ends. The middle is left free.
Canvas collectionBase(bool attractions) {
    Canvas c(580, 160);
    cairo_t* cr = c.cr();
    Color body = attractions ? hex(0xd8f0ff) : hex(0xffe8d0);
    Color trim = attractions ? palette::blue : palette::orange;
    box(cr, 5, 5, 570, 150, 30, body, soft(5));
    cairo_save(cr);
    pathRoundRect(cr, 16, 16, 548, 128, 22);
    double dash[] = {9, 6};
    cairo_set_dash(cr, dash, 2, 0);
    stroke(cr, 2.5, trim);
    cairo_restore(cr);
    if (attractions) {
        // A ferris wheel at the left and a tent at the right.
        cairo_new_path(cr);
        // The ring is stroked twice along the same circle: 5 px dark, then 2.5 px pink on top,
        // which leaves a dark edge of 1.25 px on both sides.
        cairo_arc(cr, 70, 80, 42, 0, 2 * M_PI);
        stroke(cr, 5, palette::outline);
        cairo_new_path(cr);
        cairo_arc(cr, 70, 80, 42, 0, 2 * M_PI);
        stroke(cr, 2.5, palette::pink);
        // Six spokes 60 degrees apart, each with a cabin on its end; the colours alternate. Cabin
        // 0 sits at (112, 80) and cabin 1 at about (91, 116.4). The cabin is drawn after its spoke
        // to cover the end, and the hub after the loop to cover the place where the spokes meet.
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            rod(cr, 70, 80, 70 + std::cos(a) * 42, 80 + std::sin(a) * 42, 1.5, palette::white,
                ink(1.2));
            circle(cr, 70 + std::cos(a) * 42, 80 + std::sin(a) * 42, 7,
                   i % 2 ? palette::yellow : palette::sky, ink(2));
        }
        circle(cr, 70, 80, 6, palette::gold, ink(2));
        pathPolygon(cr, {510, 34, 556, 120, 464, 120});
        shade(cr, palette::red, ink());
        // The white stripe shares the tent's apex and has a narrower base (492 to 528 within 464
        // to 556), so it widens downwards as cloth panels do.
        pathPolygon(cr, {510, 34, 528, 120, 492, 120});
        flat(cr, palette::white, ink(2));
    } else {
        // Three little guest heads at each end.
        const Color caps[] = {palette::red, palette::blue, palette::green};
        for (int i = 0; i < 3; ++i) {
            for (int s = 0; s < 2; ++s) {
                // Heads stand at x 46, 80 and 114 on the left and at 466, 500 and 534 on the
                // right. The middle one of each group is raised by 22 px, from y 96 to 74.
                double x = s == 0 ? 46 + i * 34 : 466 + i * 34, y = 96 - (i % 2) * 22;
                circle(cr, x, y, 17, palette::skin, ink(2.5));
                cairo_new_path(cr);
                // The upper half circle, closed along its diameter, forms the cap. Its radius is
                // 18 against the head's 17, so it covers the top of the head completely.
                cairo_arc(cr, x, y - 2, 18, M_PI, 2 * M_PI);
                cairo_close_path(cr);
                // Adding the side shifts the colours by one: red, blue, green on the left, and
                // blue, green, red on the right.
                shade(cr, caps[(i + s) % 3], ink(2.5));
                pathCircle(cr, x - 6, y + 2, 2.2);
                fill(cr, palette::outline);
                pathCircle(cr, x + 6, y + 2, 2.2);
                fill(cr, palette::outline);
            }
        }
    }
    return c;
}

Canvas guestCell() {
    Canvas c(134, 120);
    cairo_t* cr = c.cr();
    box(cr, 3, 3, 128, 114, 20, hex(0xeaf6ff), soft(3));
    pathEllipse(cr, 67, 96, 46, 11);
    fill(cr, hex(0xc8e2f4));
    return c;
}

// A white speech bubble: a rounded body and a three-point tail, outlined as one shape.
struct Bubble {
    // The rounded body; the tail may reach outside this box, so the canvas needs room beyond it.
    double x, y, w, h, radius;
    // Three x, y pairs with the tip in the middle. In both bubbles drawn here the first and last
    // points lie inside the body, so the tail grows out of it without a gap.
    double tail[6];  // three points
    // The width that shows outside the shape; speechBubble strokes twice as much.
    double outline;
};

// Body and tail go into one path as separate sub-paths, so both are stroked together and then
// filled together.
void speechBubble(cairo_t* cr, const Bubble& b) {
    cairo_new_path(cr);
    pathRoundRect(cr, b.x, b.y, b.w, b.h, b.radius);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, b.tail[0], b.tail[1]);
    cairo_line_to(cr, b.tail[2], b.tail[3]);
    cairo_line_to(cr, b.tail[4], b.tail[5]);
    cairo_close_path(cr);
    setSource(cr, palette::outline);
    // A stroke is centred on its path, and the white fill that follows covers the inner half along
    // the outer edge. An outline of 2.5 is therefore stroked 5 wide, and 2.5 stays visible.
    // Filling first would leave the full width and eat into the white.
    cairo_set_line_width(cr, b.outline * 2);
    cairo_stroke_preserve(cr);
    setSource(cr, palette::white);
    cairo_fill(cr);
}

Canvas balloon() {
    Canvas c(78, 64);
    cairo_t* cr = c.cr();
    // The body ends at y 49 and the tail's tip hangs 12 px lower, at (14, 61), which is why the
    // canvas is 64 high.
    speechBubble(cr, Bubble{3, 3, 72, 46, 20, {18, 44, 14, 61, 32, 46}, 2.5});
    gloss(cr, 24, 14, 14, 5, 0.5);
    return c;
}

// Drawn from back to front: cuff, finger, fist, folds, thumb. The finger starts at y 54, inside
// the fist (16 to 66), so the fist drawn afterwards hides its root.
Canvas pointingHand() {
    Canvas c(88, 108);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 3.5;
    Color glove = hex(0xfffdf8);
    // Cuff.
    box(cr, 22, 4, 46, 16, 6, palette::yellow, st);
    // Index finger, pointing down.
    pathCapsule(cr, 46, 54, 46, 100, 17);
    shade(cr, glove, st);
    // Fist.
    box(cr, 16, 16, 58, 50, 20, glove, st);
    // Folded fingers and the thumb.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 58 + i * 0.0, 30 + i * 11);
        cairo_line_to(cr, 72, 30 + i * 11);
        stroke(cr, 2.5);
    }
    pathEllipse(cr, 22, 46, 9, 14);
    shade(cr, glove, st);
    cairo_move_to(cr, 40, 90);
    cairo_line_to(cr, 52, 90);
    stroke(cr, 2, withAlpha(palette::outline, 0.5));
    return c;
}

// One note for the boost. `colour` indexes the table of eight unchecked and must be 0 to 7; shapes
// 0 to 2 have their own case, and any other value gives the sixteenth note.
Canvas musicNote(int colour, int shape) {
    const uint32_t cols[] = {0xf0524f, 0xff9a3c, 0xffd84a, 0x4fbf5a,
                             0x3cc4b4, 0x3f8ee8, 0x9a6ad8, 0xff8fc0};
    Color col = hex(cols[colour]);
    Canvas c(52, 60);
    cairo_t* cr = c.cr();
    Style st = ink(2.5);
    // Draws a note head centred on (x, y), tilted by 0.4 radians so that its right side is higher.
    // In the cases below it is called after the stem, with its centre 7 px left of the stem and 2
    // px below the stem's foot, so that it covers the joint; keep these offsets when a note is
    // moved.
    auto head = [&](double x, double y) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -0.4);
        pathEllipse(cr, 0, 0, 9, 6.5);
        // cairo keeps a path in device coordinates, so the tilted ellipse survives the restore,
        // while shade then works in the upright coordinates of the canvas.
        cairo_restore(cr);
        shade(cr, col, st);
    };
    switch (shape) {
        case 0:  // eighth note
            rod(cr, 25, 46, 25, 10, 3.5, col, st);
            cairo_move_to(cr, 26, 8);
            cairo_curve_to(cr, 40, 16, 44, 24, 38, 36);
            cairo_curve_to(cr, 38, 28, 34, 24, 26, 22);
            cairo_close_path(cr);
            shade(cr, col, st);
            head(18, 48);
            break;
        case 1:  // two beamed eighths
            rod(cr, 17, 46, 17, 14, 3.5, col, st);
            rod(cr, 41, 40, 41, 8, 3.5, col, st);
            // The beam is 8 px thick and rises from left to right by 8 px, over the tops of both
            // stems; the right-hand head is accordingly 6 px higher than the left one.
            pathPolygon(cr, {15, 12, 43, 4, 43, 12, 15, 20});
            shade(cr, col, st);
            head(10, 48);
            head(34, 42);
            break;
        case 2:  // a quarter note with a sparkle
            rod(cr, 30, 44, 30, 8, 3.5, col, st);
            head(23, 46);
            sparkle(cr, 12, 14, 7, palette::yellow);
            break;
        default:  // sixteenth note
            rod(cr, 25, 46, 25, 8, 3.5, col, st);
            for (int i = 0; i < 2; ++i) {
                // The two flags start at y 6 and y 17 and have the same shape.
                double y = 6 + i * 11;
                cairo_move_to(cr, 26, y);
                cairo_curve_to(cr, 40, y + 6, 44, y + 12, 38, y + 20);
                cairo_curve_to(cr, 38, y + 14, 34, y + 12, 26, y + 14);
                cairo_close_path(cr);
                shade(cr, col, st);
            }
            head(18, 48);
            break;
    }
    return c;
}

// The large popup: shadow, panel, then a striped header inside a clip. The header hides the upper
// part of the panel's dashed border, so the dashes appear only below it.
Canvas popupBackground() {
    Canvas c(560, 700);
    cairo_t* cr = c.cr();
    box(cr, 12, 16, 540, 676, 36, hex(0x000000, 0.18), ink(0));
    panel(cr, 6, 6, 540, 676, 36, hex(0xfff8e6), palette::orange);
    // Header band for the title.
    cairo_save(cr);
    pathRoundRect(cr, 6, 6, 540, 676, 36);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, 560, 96);
    fill(cr, hex(0xffb84a));
    // Translucent white stripes, 22 px wide with gaps of 22.
    for (int i = 0; i < 14; ++i) {
        cairo_rectangle(cr, i * 44, 0, 22, 96);
        fill(cr, hex(0xffffff, 0.18));
    }
    cairo_rectangle(cr, 0, 94, 560, 5);
    fill(cr, palette::outline);
    cairo_restore(cr);
    // Restores the outer border that the header painted over; this must come after the clip is
    // released, or its outer half would be cut off.
    pathRoundRect(cr, 6, 6, 540, 676, 36);
    stroke(cr, 5);
    sparkle(cr, 40, 130, 8, palette::gold);
    sparkle(cr, 514, 650, 8, palette::gold);
    return c;
}

// The same shadow and panel as the large popup, without a header band.
Canvas smallPanel() {
    Canvas c(520, 320);
    cairo_t* cr = c.cr();
    box(cr, 12, 16, 500, 296, 32, hex(0x000000, 0.18), ink(0));
    panel(cr, 6, 6, 500, 296, 32, hex(0xfff8e6), palette::orange);
    return c;
}

Canvas titleRibbon() {
    Canvas c(440, 90);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 4;
    // The two ribbon ends mirror each other about x 220, as s flips every x offset. On the right
    // (x = 410) the points run from 380 out to 436, with the notch at 420. The front box spans 30
    // to 410 and is drawn afterwards, so it hides the inner ends; it stops at y 72, so the ends
    // show 4 px below it.
    for (int s = -1; s <= 1; s += 2) {
        double x = 220 + s * 190;
        pathPolygon(
            cr, {x - s * 30, 26, x + s * 26, 26, x + s * 10, 50, x + s * 26, 76, x - s * 30, 76});
        shade(cr, darker(palette::red, 0.2), st);
    }
    box(cr, 30, 12, 380, 60, 14, palette::red, st);
    cairo_rectangle(cr, 40, 20, 360, 3);
    fill(cr, hex(0xffffff, 0.5));
    return c;
}

Canvas messageBar() {
    Canvas c(560, 100);
    cairo_t* cr = c.cr();
    // The radius of 42 is half the height of 84, which makes the ends full half circles.
    box(cr, 8, 12, 548, 84, 42, hex(0x000000, 0.18), ink(0));
    box(cr, 4, 6, 548, 84, 42, hex(0xfff6c8), soft(4));
    sparkle(cr, 36, 48, 10, palette::gold);
    sparkle(cr, 520, 48, 10, palette::gold);
    return c;
}

// The top bar: a striped awning with a scalloped edge, like a park stand's.
Canvas menuBar() {
    Canvas c(640, 150);
    cairo_t* cr = c.cr();
    const double bottom = 118;
    // Builds the awning's outline afresh on each call. cairo_fill and cairo_clip both consume the
    // current path, so it is needed three times: for the white base, the clip and the outline.
    auto awning = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 640, 0);
        cairo_line_to(cr, 640, bottom);
        int n = 10;
        for (int i = 0; i < n; ++i) {
            double x0 = 640 - 64.0 * i, x1 = x0 - 64;
            // The lower edge runs from right to left in ten arcs of 64 px; the first goes from x
            // 640 to 576. The control points lie 30 px below the edge, but the curve sinks only
            // three quarters of that, 22.5 px, to y 140.5, which stays inside the 150 px canvas.
            cairo_curve_to(cr, x0, bottom + 30, x1, bottom + 30, x1, bottom);
        }
        cairo_close_path(cr);
    };
    awning();
    setSource(cr, palette::white);
    cairo_fill(cr);
    cairo_save(cr);
    awning();
    cairo_clip(cr);
    // Every second stripe is red and the white base shows between them. The stripes are as wide as
    // the scallops, so each scallop has a single colour; change both widths together.
    for (int i = 0; i < 10; i += 2) {
        cairo_rectangle(cr, i * 64, 0, 64, 150);
        fill(cr, palette::red);
    }
    // Light at the top fading out by half height, then a shadow growing to 15 % at the bottom. It
    // is painted while the clip is active, so it stays within the awning.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 150);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.15);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // Releases the reference from the create call; the context holds its own on the pattern set as
    // its source.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    // Drawn after the restore, because the clip would cut away the outer half of the line.
    awning();
    stroke(cr, 4);
    return c;
}

Canvas statusSlot() {
    Canvas c(260, 58);
    cairo_t* cr = c.cr();
    // A dark pill at 72 % opacity, so that whatever lies behind still shows faintly; its radius is
    // half its height.
    box(cr, 3, 3, 254, 52, 26, hex(0x3a2440, 0.72), ink(3));
    return c;
}

Canvas listTabBar() {
    Canvas c(600, 120);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 4;
    // The board starts at y 20, which leaves a strip above it for the row of bulbs at y 12.
    box(cr, 4, 20, 592, 96, 22, palette::wood, st);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 20, 48 + i * 24);
        cairo_line_to(cr, 580, 48 + i * 24);
        stroke(cr, 1.5, withAlpha(darker(palette::wood, 0.3), 0.6));
    }
    bulbs(cr, 30, 12, 570, 12, 14, 4, true);
    return c;
}

Canvas listBackground() {
    Canvas c(600, 880);
    cairo_t* cr = c.cr();
    box(cr, 12, 16, 580, 856, 36, hex(0x000000, 0.18), ink(0));
    // The same shadow and panel arrangement as the popups, sized for the list.
    panel(cr, 6, 6, 580, 856, 36, hex(0xfff8e6), palette::orange);
    return c;
}

// Rida's bubble: it sits between the two menu buttons below the bottom row of plots, its tail
// pointing left at his face.
Canvas deadBubble() {
    Canvas c(320, 170);
    cairo_t* cr = c.cr();
    // The body starts at x 26 to leave room on the left for the tail, whose tip is at (4, 126).
    speechBubble(cr, Bubble{26, 6, 288, 158, 30, {36, 140, 4, 126, 36, 98}, 4});
    gloss(cr, 110, 22, 70, 7, 0.4);
    return c;
}

// The picture frame of the attraction and guest cards: a wooden frame round a pale sky, so that
// a picture in colour and a black silhouette both read. The inner box (the sky) is 180 × 180
// at (12, 12).
Canvas pictureFrame() {
    Canvas c(204, 204);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 3;
    box(cr, 2, 2, 200, 200, 18, palette::wood, st);
    pathRoundRect(cr, 12, 12, 180, 180, 8);
    // The gradient runs from y 12 to 192, exactly the height of the inner box; a change to the box
    // needs the same change here.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 12, 0, 192);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.94, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.98, 0.90);
    cairo_set_source(cr, g);
    // The path is kept for the inner edge, which is stroked below once the pattern has been
    // released.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    stroke(cr, 2, darker(palette::wood, 0.35));
    for (int k = 0; k < 4; ++k) {
        // k % 2 picks left or right and k < 2 top or bottom, so the studs go to (14, 14), (190,
        // 14), (14, 190) and (190, 190).
        const double x = k % 2 ? 190 : 14, y = k < 2 ? 14 : 190;
        circle(cr, x, y, 3.2, palette::gold, ink(1));
    }
    return c;
}

Canvas profileFrame() {
    Canvas c(136, 136);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The even-odd rule leaves the inner rectangle unpainted: a white border 10 px wide round a
    // transparent middle.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    pathRoundRect(cr, 4, 4, 128, 128, 14);
    pathRoundRect(cr, 14, 14, 108, 108, 8);
    shade(cr, palette::white, ink(3));
    cairo_restore(cr);
    // A pale strip over the top edge, centred at x 68, half the canvas width.
    box(cr, 48, 0, 40, 14, 3, hex(0xfff6a0, 0.9), ink(0));
    return c;
}

}  // namespace

// The plate of a plot's level-up board: rounded like the plot's base so that no corner
// reaches past the plot's frame; a little see-through, as the park shows behind it.
Canvas boardPlate() {
    Canvas c(178, 178);
    cairo_t* cr = c.cr();
    pathRoundRect(cr, 2, 2, 174, 174, 24);
    fill(cr, hex(0xfff8e4, 0.92));
    // The same outline is built a second time for the stroke, so that the border lies on top of
    // the translucent plate.
    pathRoundRect(cr, 2, 2, 174, 174, 24);
    stroke(cr, 3, hex(0xc89a62));
    return c;
}

// The plate under a guest's name on the first-meeting card: a wooden sign, not a button.
Canvas namePlate() {
    Canvas c(340, 76);
    cairo_t* cr = c.cr();
    Style st;
    st.outline = 3;
    box(cr, 3, 5, 334, 68, 12, lighter(palette::wood, 0.55), st);
    pathRoundRect(cr, 11, 12, 318, 54, 8);
    stroke(cr, 2, withAlpha(palette::wood, 0.7));
    // One stud near each end, at x 18 and 322, mirrored about the middle of the 340 px canvas; y
    // 39 is the middle of the board (5 + 34).
    for (int k = 0; k < 2; ++k) circle(cr, k ? 322 : 18, 39, 3.2, palette::gold, ink(1));
    return c;
}

// Draws and writes the pictures one after the other and stops at the first failure. Since &&
// short-circuits, and loops and blocks test ok, nothing more is drawn once a write has failed.
// Files written before that stay on disk, and the caller gets false.
bool drawUi(Output& out) {
    const std::string dir = out.commonDir();
    // Writes one picture into the common folder and hands the canvas over to out, which keeps it
    // in the group "ui" for the contact sheet.
    auto put = [&](const std::string& name, Canvas c) {
        return out.picture(dir, name, std::move(c), "ui");
    };
    // Writes a button's looks as "<stem>_0.png" (normal), "_1" (pressed) and, if asked for, "_2"
    // (disabled), so "decide" gives three files and "close" two. The numbers are the look values
    // of button, so the two must stay in step.
    auto two = [&](const std::string& stem, int w, int h, const Color& col, double r,
                   const Content& content, bool disabled) {
        for (int look = 0; look < (disabled ? 3 : 2); ++look)
            if (!put(stem + "_" + std::to_string(look) + ".png",
                     button(w, h, col, look, r, content)))
                return false;
        return true;
    };
    bool ok = true;

    // Smile faces that fly to the smile counter.
    const Color faces[] = {palette::yellow, hex(0xffb0d0), palette::orange, palette::lime};
    // The index chooses both the colour and the expression: yellow plain, pink laughing, orange
    // winking, lime with an open mouth.
    for (int i = 0; i < 4 && ok; ++i) {
        Canvas c(52, 52);
        smileFace(c.cr(), 26, 26, 22, faces[i], i);
        ok = put("faceicon_" + std::to_string(i) + ".png", std::move(c));
    }
    ok = ok && put("balloon000.png", balloon());

    // The level-up mode switch: off (orange "UP") and on (green, lit, with a tick).
    for (int on = 0; on < 2 && ok; ++on) {
        Color col = on ? palette::green : palette::orange;
        // Both states use the normal look, so the index in the file name means off or on here, not
        // normal or pressed. The content's centre is (66, 63), which puts the arrow's tip at y 27,
        // its foot at 71 and the label at 91.
        Canvas b = button(132, 132, col, 0, 60, [on](cairo_t* cr, double x, double y) {
            pathPolygon(cr, {x, y - 36, x + 24, y - 10, x + 10, y - 10, x + 10, y + 8, x - 10,
                             y + 8, x - 10, y - 10, x - 24, y - 10});
            shade(cr, palette::yellow, ink());
            text(cr, "UP", x, y + 28, 26, palette::white, 3);
            if (on) {
                circle(cr, x + 34, y - 32, 14, palette::white, ink(2.5));
                cairo_move_to(cr, x + 27, y - 32);
                cairo_line_to(cr, x + 33, y - 26);
                cairo_line_to(cr, x + 42, y - 39);
                stroke(cr, 3.5, palette::green);
            }
        });
        if (on) {
            Canvas lit(132, 132);
            // The glow has to lie behind the button, so it goes onto a fresh canvas first and the
            // finished button is pasted over it.
            glow(lit.cr(), 66, 62, 66, hex(0xfff08a, 0.8));
            lit.paste(b, 0, 0);
            b = std::move(lit);
        }
        ok = put("buildmenubutton_" + std::to_string(on) + ".png", std::move(b));
    }
    // The item list button.
    ok = ok &&
         two(
             "itembutton", 132, 132, palette::blue, 60,
             [](cairo_t* cr, double x, double y) {
                 cairo_new_path(cr);
                 cairo_arc(cr, x, y - 16, 12, M_PI, 2 * M_PI);
                 cairo_set_line_width(cr, 8);
                 setSource(cr, palette::outline);
                 // The handle is one arc stroked twice, 8 px dark and then 4 px wood, which leaves
                 // a 2 px edge on both sides. The bag is drawn next and starts at the height where
                 // the arc ends.
                 cairo_stroke_preserve(cr);
                 cairo_set_line_width(cr, 4);
                 setSource(cr, palette::wood);
                 cairo_stroke(cr);
                 pathPolygon(cr, {x - 26, y - 16, x + 26, y - 16, x + 30, y + 24, x - 30, y + 24});
                 shade(cr, palette::yellow, ink());
                 pathStar(cr, x, y + 4, 11, 5, 5);
                 flat(cr, palette::red, ink(2));
                 text(cr, "ITEM", x, y + 38, 18, palette::white, 2.5);
             },
             false);
    if (ok) {
        Canvas b(44, 44);
        circle(b.cr(), 22, 22, 19, palette::red, ink(3));
        text(b.cr(), "!", 22, 22, 28, palette::white, 0);
        ok = put("badge.png", std::move(b));
    }
    if (ok) {
        Canvas b(80, 40);
        box(b.cr(), 3, 3, 74, 34, 17, palette::red, ink(3));
        text(b.cr(), "NEW", 40, 20, 20, palette::white, 2);
        ok = put("badge_new.png", std::move(b));
    }
    // Popup buttons.
    ok = ok && two(
                   "close", 80, 80, palette::red, 34,
                   [](cairo_t* cr, double x, double y) {
                       rod(cr, x - 13, y - 13, x + 13, y + 13, 7, palette::white, ink(2.5));
                       rod(cr, x + 13, y - 13, x - 13, y + 13, 7, palette::white, ink(2.5));
                   },
                   false);
    ok = ok && two("decide", 280, 96, palette::green, 40, Content(), true);
    // The mark sits at a fixed x near the left edge, leaving the rest of the button free, but its
    // y follows the face as it sinks.
    ok = ok && two(
                   "movie", 280, 96, palette::orange, 40,
                   [](cairo_t* cr, double, double y) { playMark(cr, 50, y, 22); }, true);
    // The bird's x positions are fixed at the left, while its y positions are relative to the
    // centre, so it moves with the label when pressed.
    ok = ok && two(
                   "twitter", 240, 88, hex(0x4aaaf0), 36,
                   [](cairo_t* cr, double, double y) {
                       // A little bird.
                       pathEllipse(cr, 44, y + 2, 18, 13);
                       shade(cr, palette::white, ink(2));
                       pathCircle(cr, 58, y - 10, 9);
                       shade(cr, palette::white, ink(2));
                       pathPolygon(cr, {66, y - 12, 76, y - 9, 66, y - 6});
                       fill(cr, palette::orange);
                       pathPolygon(cr, {28, y - 2, 16, y - 12, 22, y + 8});
                       shade(cr, palette::white, ink(2));
                       pathCircle(cr, 60, y - 12, 1.8);
                       fill(cr, palette::outline);
                       text(cr, "Twitter", 150, y, 30, palette::white, 3);
                   },
                   false);
    ok = ok && two(
                   "facebook", 240, 88, hex(0x3b5bb0), 36,
                   [](cairo_t* cr, double, double y) {
                       box(cr, 24, y - 20, 40, 40, 9, palette::white, ink(2));
                       // The letter has the button's own base colour, so it looks cut out of the
                       // white tile.
                       text(cr, "f", 46, y + 2, 34, hex(0x3b5bb0), 0);
                       text(cr, "Facebook", 150, y, 28, palette::white, 3);
                   },
                   false);
    ok = ok && two("buy", 190, 76, palette::green, 30, Content(), true);
    ok = ok && two(
                   "ranking", 280, 92, palette::purple, 38,
                   [](cairo_t* cr, double x, double y) {
                       // The crown occupies x 26 to 70; the label is shifted 30 px right of the
                       // centre to balance it.
                       pathPolygon(cr, {30, y + 14, 26, y - 14, 40, y - 2, 48, y - 18, 56, y - 2,
                                        70, y - 14, 66, y + 14});
                       shade(cr, palette::gold, ink(2.5));
                       text(cr, "\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAD\xE3\x83\xB3\xE3\x82\xB0",
                            x + 30, y, 28, palette::white, 3);
                   },
                   false);
    // List popup tabs and switch.
    ok = ok && put("tab_0.png", tabButton(false)) && put("tab_1.png", tabButton(true));
    for (int i = 0; i < 5 && ok; ++i) ok = put("tabicon_" + std::to_string(i) + ".png", tabIcon(i));
    ok = ok && put("toggle_0.png", toggle(0)) && put("toggle_1.png", toggle(1));
    // Notification switch: _0 is the lit (chosen) look, _1 the dim one.
    ok = ok && put("NotificationON_0.png", notification(true, true)) &&
         put("NotificationON_1.png", notification(true, false)) &&
         put("NotificationOFF_0.png", notification(false, true)) &&
         put("NotificationOFF_1.png", notification(false, false));
    // Collection, shop cards and profile cards.
    ok = ok && put("collection_base.png", collectionBase(false)) &&
         put("collection2_base.png", collectionBase(true)) && put("guestcell.png", guestCell());
    for (int t = 0; t < 3 && ok; ++t) ok = put("note_" + std::to_string(t) + ".png", noteCard(t));
    ok = ok && put("profile_frame.png", profileFrame());
    // The first card has no number in its name, while the other two end in _1 and _2.
    ok = ok && put("rirekisyo.png", profileCard(0)) && put("rirekisyo_1.png", profileCard(1)) &&
         put("rirekisyo_2.png", profileCard(2));
    // Currency marks.
    if (ok) {
        Canvas c(48, 48);
        cairo_t* cr = c.cr();
        // The white disc of radius 21 leaves a pale rim round the face of radius 16, which keeps
        // the mark readable on dark slots.
        circle(cr, 24, 24, 21, palette::white, ink(2.5));
        smileFace(cr, 24, 24, 16, palette::yellow, 0, 2);
        ok = put("smilebudge.png", std::move(c));
    }
    if (ok) {
        Canvas c(48, 48);
        cairo_t* cr = c.cr();
        // The glow comes first so that it stays behind the face.
        glow(cr, 24, 24, 24, hex(0xfff2a0, 0.7));
        smileFace(cr, 24, 25, 18, palette::gold, 3, 2.5);
        pathStar(cr, 39, 9, 7, 2.5, 4);
        flat(cr, palette::white, ink(1.5));
        ok = put("goldsmile.png", std::move(c));
    }
    // Tutorial hand and the boost's music notes.
    ok = ok && put("tutorial_arrow.png", pointingHand());
    // Eight colours by four shapes, 32 files from "music0_0.png" to "music7_3.png". Both loops
    // test ok, so a failed write ends the outer one as well.
    for (int a = 0; a < 8 && ok; ++a)
        for (int b = 0; b < 4 && ok; ++b) {
            char name[32];
            std::snprintf(name, sizeof name, "music%d_%d.png", a, b);
            ok = put(name, musicNote(a, b));
        }
    // Panels and bars for the layouts.
    ok = ok && put("popup_bg.png", popupBackground()) && put("popup_small.png", smallPanel()) &&
         put("popup_title.png", titleRibbon()) && put("message_bar.png", messageBar()) &&
         put("menu_bar.png", menuBar()) && put("status_slot.png", statusSlot()) &&
         put("list_tabbar.png", listTabBar()) && put("list_bg.png", listBackground()) &&
         put("dead_bubble.png", deadBubble()) && put("picture_frame.png", pictureFrame()) &&
         put("board_plate.png", boardPlate()) && put("nameplate.png", namePlate());
    return ok;
}

}  // namespace people
