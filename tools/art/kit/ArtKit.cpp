/*
 * Draws vector pictures with cairo and saves them as PNG files, as trimmed sprite sheets with a
 * plist, or as a contact sheet for looking at. The path functions add a shape to the context's
 * current path, and the paint functions then colour that path and clear it, so each shape is built
 * and painted before the next one begins. Code that touches pixels directly treats them as
 * premultiplied 32-bit words with alpha in the top byte; it flushes the surface before reading and
 * marks it dirty after writing. The file writers create missing folders, report trouble on
 * standard error and return false.
 */
#include "ArtKit.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace artkit {

// ---------------------------------------------------------------------------------------
// Colour

Color hex(uint32_t rgb, double alpha) {
    // Each byte is scaled to the range 0 to 1: 0xff9a3c gives about 1.0, 0.604 and 0.235. Bits
    // above the lowest 24 are ignored.
    return Color{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                 alpha};
}

// Moves from `a` at t = 0 to `b` at t = 1, alpha included. t is not clamped, so values outside
// that range overshoot.
Color mix(const Color& a, const Color& b, double t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

Color lighter(const Color& c, double t) {
    // White takes the alpha of `c`, so the mix changes the colour and leaves the transparency
    // alone.
    Color w{1, 1, 1, c.a};
    return mix(c, w, t);
}

Color darker(const Color& c, double t) {
    Color k{0, 0, 0, c.a};
    return mix(c, k, t);
}

Color withAlpha(const Color& c, double alpha) {
    return Color{c.r, c.g, c.b, alpha};
}

void setSource(cairo_t* cr, const Color& c) {
    // cairo expects plain components here and premultiplies them itself, so a Color is never
    // stored premultiplied.
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

namespace palette {
// These are set by calls to hex at program start. A global object in another source file cannot
// count on them being ready while it is itself being constructed.
const Color outline = hex(0x4a2c2a);
const Color white = hex(0xffffff);
const Color cream = hex(0xfff4dc);
const Color red = hex(0xf0524f);
const Color orange = hex(0xff9a3c);
const Color yellow = hex(0xffd84a);
const Color gold = hex(0xf7b92b);
const Color lime = hex(0xa8e05a);
const Color green = hex(0x4fbf5a);
const Color grass = hex(0x7ccf5c);
const Color teal = hex(0x3cc4b4);
const Color sky = hex(0x7fd3f7);
const Color blue = hex(0x3f8ee8);
const Color navy = hex(0x2f4f9e);
const Color purple = hex(0x9a6ad8);
const Color pink = hex(0xff8fc0);
const Color brown = hex(0x9a6238);
const Color wood = hex(0xd39a5c);
const Color stone = hex(0xd8cfc0);
const Color steel = hex(0xb8c4d0);
const Color skin = hex(0xffd7b0);
const Color night = hex(0x5a64a8);
}  // namespace palette

// ---------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)) {
    // A new image surface starts fully transparent, which the trimming and the sheet texture rely
    // on. The canvas owns both the surface and its context.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    // Round joins and caps become the base state of the context; drawing code that changes them
    // between save and restore comes back to these.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // Both pointers are null in a canvas that was moved from, so there is nothing to release then.
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : w_(other.w_), h_(other.h_), surface_(other.surface_), cr_(other.cr_) {
    // Ownership passes over whole: without the nulls both destructors would release the same
    // surface. The source keeps its size but has no surface, so it may only be destroyed or
    // assigned to.
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // A move onto itself would otherwise destroy the surface it is about to keep.
    if (this != &other) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        w_ = other.w_;
        h_ = other.h_;
        surface_ = other.surface_;
        cr_ = other.cr_;
        other.surface_ = nullptr;
        other.cr_ = nullptr;
    }
    return *this;
}

static std::string parentOf(const std::string& path) {
    // "a/b.png" gives "a". A bare name and a path directly under the root both give an empty
    // string, which callers take as no folder to create.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The libpng calls, on their own so that no local of the caller lives across the setjmp.
static bool pngWrite(png_structp png, png_infop info, FILE* f, int w, int h, png_bytepp rows) {
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The caller
    // still owns the structs and the open file and releases them on either result.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, f);
    // The header has to be set before png_write_info writes it. The rows are expected as R, G, B,
    // A bytes that are not premultiplied.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool Canvas::writePng(const std::string& path) const {
    std::string dir = parentOf(path);
    if (!dir.empty() && !makeDirs(dir)) return false;
    // libpng directly rather than cairo's writer: cairo drops the alpha channel of an opaque
    // picture, and the sheet format wants 8-bit RGBA always. No time chunk is written.
    cairo_surface_flush(surface_);
    // The flush above makes sure that pending drawing has reached this memory.
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgba(static_cast<size_t>(w_) * h_ * 4);
    for (int y = 0; y < h_; ++y) {
        // The stride counts bytes and may be larger than four times the width, so each row start
        // is computed from it. Reading whole words makes the shifts below work in either byte
        // order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        unsigned char* out = &rgba[static_cast<size_t>(y) * w_ * 4];
        for (int x = 0; x < w_; ++x) {
            uint32_t p = row[x], a = p >> 24;
            // Undoes the premultiplication with rounding: component 64 under alpha 128 becomes (64
            // x 255 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero,
            // so it gives 0.
            auto un = [a](uint32_t c) {
                return static_cast<unsigned char>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a)
                                                    : 0);
            };
            out[x * 4 + 0] = un((p >> 16) & 0xFF);
            out[x * 4 + 1] = un((p >> 8) & 0xFF);
            out[x * 4 + 2] = un(p & 0xFF);
            out[x * 4 + 3] = static_cast<unsigned char>(a);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "artkit: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // The write struct may exist without its info struct, and is then released alone.
        if (png) png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        std::fprintf(stderr, "artkit: cannot write %s: out of memory\n", path.c_str());
        return false;
    }
    // libpng takes one pointer per row. They point into `rgba`, which therefore has to stay alive
    // and unresized until pngWrite returns.
    std::vector<png_bytep> rows(h_);
    for (int y = 0; y < h_; ++y) rows[y] = &rgba[static_cast<size_t>(y) * w_ * 4];
    bool ok = pngWrite(png, info, f, w_, h_, rows.data());
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here. fclose stands
    // first in the condition so that the file is closed even after a failed write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "artkit: cannot write %s: write failed\n", path.c_str());
    return ok;
}

uint32_t Canvas::pixel(int x, int y) const {
    // A place outside the canvas reads as 0, the same as a fully transparent pixel.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t p;
    std::memcpy(&p, data + y * stride + x * 4, 4);
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    // The result is ARGB with the premultiplication undone: a stored 0x80800000, half-transparent
    // red, is returned as 0x80ff0000.
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

void Canvas::paste(const Canvas& src, double x, double y, double s) {
    cairo_save(cr_);
    // Moving before scaling keeps x and y in this canvas's units: the source's top left corner
    // lands there whatever the scale.
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, s, s);
    cairo_set_source_surface(cr_, src.surface(), 0, 0);
    // The filter belongs to the source pattern, so it can be set only after the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

bool Canvas::drawnBounds(int& x0, int& y0, int& x1, int& y1) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // The bounds start inside out, so the first drawn pixel sets all four, and maxX still below 0
    // after the scan means that nothing was drawn. One pixel with any alpha above 0 counts.
    int minX = w_, minY = h_, maxX = -1, maxY = -1;
    for (int y = 0; y < h_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w_; ++x) {
            if (row[x] >> 24) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // An empty canvas reports its whole area along with false, so a caller that ignores the
    // result, as fitted does, still gets a size it can divide by.
    if (maxX < 0) {
        x0 = y0 = 0;
        x1 = w_;
        y1 = h_;
        return false;
    }
    x0 = minX;
    y0 = minY;
    // The far edges are exclusive, so x1 - x0 is the width: columns 3 to 5 give 3 and 6.
    x1 = maxX + 1;
    y1 = maxY + 1;
    return true;
}

Canvas Canvas::fitted(int w, int h, int margin, double maxScale) const {
    Canvas out(w, h);
    int x0, y0, x1, y1;
    drawnBounds(x0, y0, x1, y1);
    double bw = x1 - x0, bh = y1 - y0;
    // The tighter direction decides, which keeps the proportions. A 50 x 20 drawing in a 100 x 100
    // canvas with margin 10 gets min(1.6, 4) = 1.6, unless maxScale is lower.
    double s = std::min((w - 2.0 * margin) / bw, (h - 2.0 * margin) / bh);
    s = std::min(s, maxScale);
    // Centres the drawn part and takes off its own scaled position. With the scale of 1.6 and x0 =
    // 10, ox is (100 - 80) / 2 - 16 = -6, so the drawing's left edge lands at 10.
    double ox = (w - bw * s) / 2 - x0 * s, oy = (h - bh * s) / 2 - y0 * s;
    out.paste(*this, ox, oy, s);
    return out;
}

// ---------------------------------------------------------------------------------------
// Paths

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius beyond half the shorter side would make the corners overlap: a 20 x 10 box asked
    // for radius 8 gets 5, which makes its ends half circles.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Without a new sub-path the first arc would be joined by a line to whatever point came
    // before. Within the shape that joining is wanted: it draws the straight sides between the
    // corners.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by zero would put the cairo context into an error state that stops all later
    // drawing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path keeps its shape when the transform is restored. Restoring before any stroke gives
    // the outline an even width instead of one stretched with the ellipse.
    cairo_restore(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    pathEllipse(cr, cx, cy, r, r);
}

void pathStar(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double rotation) {
    points = std::max(2, points);
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and goes round in half steps, outer and inner corners in turn. Five
        // points make ten corners, 36 degrees apart; a positive rotation turns the star clockwise
        // on the screen.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? rOuter : rInner;
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void pathHeart(cairo_t* cr, double cx, double cy, double size) {
    double s = size / 2;
    cairo_new_sub_path(cr);
    // Begins at the lower tip, goes up the left side to the notch and returns by the mirrored
    // right side. At size 100 the tip lies 47.5 below the centre and the notch 22.5 above it.
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 1.0, cy - s * 1.05, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 1.0, cy - s * 1.05, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void pathPolygon(cairo_t* cr, const std::vector<double>& xy) {
    // At least two points, as x and y in turn, are needed for a path. A single number left over at
    // the end is ignored by the loop below.
    if (xy.size() < 4) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    cairo_close_path(cr);
}

void pathCapsule(cairo_t* cr, double x0, double y0, double x1, double y1, double thickness) {
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    // Two ends in the same place have no direction; with angle 0 the two half circles simply make
    // a full one.
    double a = len > 1e-9 ? std::atan2(dy, dx) : 0.0;
    double r = thickness / 2;
    cairo_new_sub_path(cr);
    // Half a circle round the far end, then half round the near end; cairo adds the straight side
    // between them and closing adds the other. The thickness is therefore the full width, and the
    // shape reaches half of it beyond each end.
    cairo_arc(cr, x1, y1, r, a - M_PI / 2, a + M_PI / 2);
    cairo_arc(cr, x0, y0, r, a + M_PI / 2, a + 3 * M_PI / 2);
    cairo_close_path(cr);
}

// ---------------------------------------------------------------------------------------
// Paint

static void outlinePreserved(cairo_t* cr, const Style& style) {
    // The path is kept for the caller, which has to clear it. The line is centred on the edge: an
    // outline of 4 covers 2 inside the shape and 2 outside, which is why it is painted after the
    // fill.
    if (style.outline <= 0) return;
    setSource(cr, style.outlineColor);
    cairo_set_line_width(cr, style.outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
}

void shade(cairo_t* cr, const Color& c, const Style& style) {
    double x0, y0, x1, y1;
    // The gradient spans the height of the path itself, so a small shape and a large one are lit
    // alike.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // A path without height would give a gradient whose two ends coincide.
    if (y1 - y0 < 1e-6) y1 = y0 + 1;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    Color top = lighter(c, style.topLight), bottom = darker(c, style.bottomDark);
    cairo_pattern_add_color_stop_rgba(g, 0.0, top.r, top.g, top.b, top.a);
    // The plain colour sits a little above the middle, so the darkening takes up more of the
    // height than the lightening.
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1.0, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outlinePreserved(cr, style);
    // The fill and the outline both preserved the path; left in place it would be painted again
    // with the next shape.
    cairo_new_path(cr);
}

void flat(cairo_t* cr, const Color& c, const Style& style) {
    setSource(cr, c);
    cairo_fill_preserve(cr);
    outlinePreserved(cr, style);
    // As in shade, the preserved path has to be cleared here.
    cairo_new_path(cr);
}

void fill(cairo_t* cr, const Color& c) {
    setSource(cr, c);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, double width, const Color& c) {
    setSource(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double strength) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // A round gradient of radius 1 is stretched by the scale above into an ellipse, and so is the
    // arc that it fills.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, strength * 0.55);
    // Fading to nothing at the rim leaves no visible edge.
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    // The arc is added to the current path, so an unfinished shape of the caller would be filled
    // with it.
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double strength) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    const Color& o = palette::outline;
    cairo_pattern_add_color_stop_rgba(g, 0, o.r, o.g, o.b, strength);
    // Still at four fifths of its strength at 70 percent of the radius, the shadow has a nearly
    // even core and a soft rim, unlike the highlight of gloss.
    cairo_pattern_add_color_stop_rgba(g, 0.7, o.r, o.g, o.b, strength * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, o.r, o.g, o.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Color& c) {
    if (r <= 0) return;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
    // The alpha of `c` is the peak at the centre and falls with the distance: a colour of alpha
    // 0.55, as bulbs uses, has about 0.30 left at 35 percent of the radius.
    cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, c.a * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void box(cairo_t* cr, double x, double y, double w, double h, double r, const Color& c,
         const Style& style) {
    pathRoundRect(cr, x, y, w, h, r);
    shade(cr, c, style);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Color& c,
             const Style& style) {
    // A radius of zero or less adds no path. If none was pending, shade then has nothing to paint,
    // and its own check gives the gradient a height.
    pathEllipse(cr, cx, cy, rx, ry);
    shade(cr, c, style);
}

void circle(cairo_t* cr, double cx, double cy, double rad, const Color& c, const Style& style) {
    pathEllipse(cr, cx, cy, rad, rad);
    shade(cr, c, style);
}

void rod(cairo_t* cr, double x0, double y0, double x1, double y1, double thickness, const Color& c,
         const Style& style) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    if (style.outline > 0) {
        setSource(cr, style.outlineColor);
        // The outline is a wider line underneath: thickness 6 with outline 2 strokes 10 wide, and
        // the 6 on top leaves 2 showing on each side. Unlike in shade, the whole outline lies
        // outside the shape.
        cairo_set_line_width(cr, thickness + style.outline * 2);
        cairo_stroke_preserve(cr);
    }
    setSource(cr, c);
    cairo_set_line_width(cr, thickness);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void flag(cairo_t* cr, double x, double y, double size, const Color& c, const Style& style) {
    Style thin = style;
    // Caps the outline at 2 so that it does not swamp a small flag; a thinner one stays as it is.
    thin.outline = std::min(style.outline, 2.0);
    // (x, y) is the top of the pole. Size 20 gives a pole 24 long and 2.4 thick, with the
    // pennant's tip 20 to the right and 6 down. The cloth is painted afterwards and so covers the
    // pole's edge.
    rod(cr, x, y, x, y + size * 1.2, std::max(1.5, size * 0.12), palette::white, thin);
    pathPolygon(cr, {x, y, x + size, y + size * 0.3, x, y + size * 0.6});
    flat(cr, c, thin);
}

void bulbs(cairo_t* cr, double x0, double y0, double x1, double y1, int count, double radius,
           bool lit) {
    count = std::max(1, count);
    for (int i = 0; i < count; ++i) {
        // The first and last bulbs sit on the ends of the line: five bulbs stand at 0, 0.25, 0.5,
        // 0.75 and 1. A single bulb goes to the middle, which also avoids dividing by zero.
        double t = count == 1 ? 0.5 : static_cast<double>(i) / (count - 1);
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        // The glow reaches past the bulb and is painted first, so that the bulb stays crisp on top
        // of it.
        if (lit) glow(cr, x, y, radius * 3.2, hex(0xfff2a0, 0.55));
        pathCircle(cr, x, y, radius);
        Style s;
        s.outline = std::max(1.0, radius * 0.45);
        flat(cr, lit ? hex(0xfffbe0) : hex(0xf3d98a), s);
    }
}

void text(cairo_t* cr, const std::string& utf8, double cx, double cy, double size,
          const Color& fillColor, double outlineWidth, const Color& outlineColor,
          const char* family, bool bold) {
    cairo_save(cr);
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    // Centres the visible ink, not the advance width. Ink 40 wide with a bearing of 2, centred on
    // 100, starts its pen at 78 and covers 80 to 120. Vertically this means that a word with
    // descenders gets a different baseline from one without.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, utf8.c_str());
    if (outlineWidth > 0) {
        setSource(cr, outlineColor);
        // The line is centred on the letter's edge and the fill covers its inner half, so it is
        // drawn at twice the width that should show.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setSource(cr, fillColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

void nightTint(Canvas& canvas, const Color& tint) {
    cairo_surface_t* s = canvas.surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // The tint's components have to lie between 0 and 1: a larger one could push a product past
    // 255 and into the neighbouring channel. The tint's own alpha is not used.
    const uint32_t tr = static_cast<uint32_t>(std::lround(tint.r * 255));
    const uint32_t tg = static_cast<uint32_t>(std::lround(tint.g * 255));
    const uint32_t tb = static_cast<uint32_t>(std::lround(tint.b * 255));
    for (int y = 0; y < canvas.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t p = row[x];
            // Premultiplied components stay premultiplied under a multiply by a constant.
            uint32_t a = p >> 24;
            // Adding 127 rounds the division to the nearest value: component 200 under a tint of
            // 128 gives (25600 + 127) / 255 = 100.
            uint32_t r = (((p >> 16) & 0xFF) * tr + 127) / 255;
            uint32_t g = (((p >> 8) & 0xFF) * tg + 127) / 255;
            uint32_t b = ((p & 0xFF) * tb + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels changed without its drawing calls, so that it drops anything it
    // has cached of them.
    cairo_surface_mark_dirty(s);
}

// ---------------------------------------------------------------------------------------
// Random

uint64_t Rng::next() {
    // This is the SplitMix64 generator: the state moves on by a constant and the rest scrambles a
    // copy of it. The sequence depends on the starting state alone, so an added or removed draw
    // shifts every later value from the same generator.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // The top 53 bits are as many as a double holds exactly, so u is at least 0 and always below
    // 1.
    double u = static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53);
    return lo + (hi - lo) * u;
}

int Rng::range(int lo, int hi) {
    // An empty or single-value range returns without drawing a number, so it does not move the
    // sequence on.
    if (hi <= lo) return lo;
    // Both ends can come up: range(1, 6) has a span of 6 and returns 1 to 6.
    uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
}

// ---------------------------------------------------------------------------------------
// Sprite sheets

void SheetPacker::add(const std::string& name, const Canvas& canvas) {
    // The frame keeps its own copy of the pixels, so the canvas may be changed or destroyed
    // afterwards. A repeated name is accepted here and refused by write.
    cairo_surface_t* s = canvas.surface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int W = canvas.width(), H = canvas.height();
    int minX = W, minY = H, maxX = -1, maxY = -1;
    for (int y = 0; y < H; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < W; ++x) {
            if (row[x] >> 24) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    Frame f;
    f.name = name;
    f.srcW = W;
    f.srcH = H;
    if (maxX < 0) {  // nothing drawn: keep a single transparent pixel at the centre
        minX = maxX = W / 2;
        minY = maxY = H / 2;
    }
    // The trimmed position and the untrimmed size are kept so that write can say where the cut-out
    // sat in the full picture.
    f.trimX = minX;
    f.trimY = minY;
    f.w = maxX - minX + 1;
    f.h = maxY - minY + 1;
    f.argb.resize(static_cast<size_t>(f.w) * f.h);
    for (int y = 0; y < f.h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + (y + minY) * stride);
        // Rows are stored one after another without the surface's padding, and the pixels stay
        // premultiplied.
        std::memcpy(&f.argb[static_cast<size_t>(y) * f.w], row + minX, sizeof(uint32_t) * f.w);
    }
    frames_.push_back(std::move(f));
}

namespace {

// The top left corner of a frame in the texture, gaps already counted.
struct Placement {
    int x = 0, y = 0;
};

// Shelf packing of the frames (tallest first) into a given width; returns the height used.
int shelfPack(const std::vector<int>& ws, const std::vector<int>& hs, int width, int gap,
              std::vector<Placement>& out) {
    std::vector<size_t> order(ws.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indexes are sorted instead of sizes, so `out` keeps the callers' order. A stable sort leaves
    // frames of equal height in the order they were added, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hs[a] > hs[b]; });
    out.assign(ws.size(), Placement());
    int x = gap, y = gap, shelfH = 0;
    for (size_t i : order) {
        // Width 64 and gap 2 with frames 30, 30 and 20 wide: the first sits at 2, the second would
        // need 34 + 30 + 2 = 66 and opens a new shelf, and the third fits beside it. The test on x
        // places a frame on an empty shelf even when it is too wide, rather than leaving that
        // shelf empty.
        if (x + ws[i] + gap > width && x > gap) {
            y += shelfH + gap;
            x = gap;
            shelfH = 0;
        }
        out[i].x = x;
        out[i].y = y;
        x += ws[i] + gap;
        shelfH = std::max(shelfH, hs[i]);
    }
    return y + shelfH + gap;
}

std::string num(double v) {
    char buf[32];
    // Whole values are printed without a decimal point, and a negative zero comes out as 0. The
    // offsets written below are multiples of one half, so one decimal is exact for them.
    if (v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Enough for text between tags; quotes would matter only inside an attribute, and no name
        // is written there.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

bool SheetPacker::write(const std::string& folder, const std::string& sheet) const {
    std::set<std::string> names;
    for (const Frame& f : frames_) {
        // The names become the keys of one dictionary, where a second entry could not be told from
        // the first. This is checked before anything is written.
        if (!names.insert(f.name).second) {
            std::fprintf(stderr, "artkit: sheet %s names frame %s twice\n", sheet.c_str(),
                         f.name.c_str());
            return false;
        }
    }
    // Transparent pixels between the frames and along the border keep a neighbour's colour from
    // bleeding in when the texture is drawn with smoothing.
    const int gap = 2;
    std::vector<int> ws, hs;
    int widest = 1;
    long area = 0;
    for (const Frame& f : frames_) {
        ws.push_back(f.w);
        hs.push_back(f.h);
        widest = std::max(widest, f.w);
        // Counts one gap per frame, a low estimate that serves only to skip widths that have no
        // chance.
        area += static_cast<long>(f.w + gap) * (f.h + gap);
    }
    // The narrowest power-of-two width that keeps the texture about square.
    int width = 64;
    std::vector<Placement> place;
    int height = 0;
    while (true) {
        // Doubles the width without packing while the widest frame does not fit or a square of
        // that width is smaller than the area: for an area of 5000, 64 x 64 = 4096 is skipped and
        // 128 is tried.
        if (width < widest + 2 * gap || static_cast<long>(width) * width < area) {
            width *= 2;
            continue;
        }
        height = shelfPack(ws, hs, width, gap, place);
        // Shelves waste some space, so the real height decides. From a width of 4096 on, the
        // result is taken even if it is taller than wide. The height is left as packed and need
        // not be a power of two.
        if (height <= width || width >= 4096) break;
        width *= 2;
    }
    Canvas tex(width, height);
    cairo_surface_t* s = tex.surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        for (int y = 0; y < f.h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + (place[i].y + y) * stride);
            // Copies the premultiplied words as they are, without blending or resampling, so a
            // frame in the sheet has exactly the pixels that were added.
            std::memcpy(row + place[i].x, &f.argb[static_cast<size_t>(y) * f.w],
                        sizeof(uint32_t) * f.w);
        }
    }
    cairo_surface_mark_dirty(s);
    // The plist is written only after the picture, so it is not renewed when the picture fails.
    if (!tex.writePng(folder + "/" + sheet + ".png")) return false;

    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        // The distance from the centre of the full picture to the centre of the cut-out. For a
        // source 100 wide, trimmed to 40 from column 10, it is 10 + 20 - 50 = -20.
        double ox = f.trimX + f.w / 2.0 - f.srcW / 2.0;
        // The sign is turned because the rows count downwards while the offset counts upwards: a
        // cut-out above the centre gets a positive value.
        double oy = -(f.trimY + f.h / 2.0 - f.srcH / 2.0);
        x += "    <key>" + xmlEscape(f.name) + "</key>\n    <dict>\n";
        x += "      <key>frame</key> <string>{{" + num(place[i].x) + "," + num(place[i].y) + "},{" +
             num(f.w) + "," + num(f.h) + "}}</string>\n";
        x += "      <key>offset</key> <string>{" + num(ox) + "," + num(oy) + "}</string>\n";
        x += "      <key>sourceSize</key> <string>{" + num(f.srcW) + "," + num(f.srcH) +
             "}</string>\n";
        x += "    </dict>\n";
    }
    x += "  </dict>\n  <key>metadata</key>\n  <dict>\n";
    x += "    <key>format</key> <integer>1</integer>\n";
    x += "    <key>textureFileName</key> <string>" + xmlEscape(sheet) + ".png</string>\n";
    x += "    <key>size</key> <string>{" + num(width) + "," + num(height) + "}</string>\n";
    x += "  </dict>\n</dict>\n</plist>\n";
    return writeText(folder + "/" + sheet + ".plist", x);
}

// ---------------------------------------------------------------------------------------
// Files and looking

bool makeDirs(const std::string& path) {
    if (path.empty()) return true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        std::fprintf(stderr, "artkit: %s exists and is not a folder\n", path.c_str());
        return false;
    }
    std::string parent = parentOf(path);
    // Parents are created first, since mkdir makes one level only. The recursion ends at a folder
    // that exists or at a path with no parent part.
    if (!parent.empty() && parent != path && !makeDirs(parent)) return false;
    // Another process may create the folder between the check above and this call; that counts as
    // success.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "artkit: cannot create folder %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

bool writeText(const std::string& path, const std::string& content) {
    std::string dir = parentOf(path);
    if (!dir.empty() && !makeDirs(dir)) return false;
    // Binary mode writes the bytes exactly as given, with no change to line ends.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "artkit: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // Empty content writes 0 of 0 bytes, which counts as success and leaves an empty file.
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) std::fprintf(stderr, "artkit: short write to %s\n", path.c_str());
    return ok;
}

bool writeContactSheet(const std::string& path, const std::vector<const Canvas*>& pictures,
                       int columns, int cell) {
    columns = std::max(1, columns);
    // Rounds up so that a partly filled last row counts: 7 pictures in 3 columns need 3 rows. With
    // no pictures the sheet still gets one row.
    int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    Canvas sheet(columns * cell, std::max(1, rows) * cell);
    cairo_t* cr = sheet.cr();
    for (int y = 0; y < sheet.height(); y += 8) {
        for (int x = 0; x < sheet.width(); x += 8) {
            // A chequered ground of 8-pixel squares lets transparent parts be told from white or
            // grey ones.
            bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Canvas* p = pictures[i];
        // A null picture leaves its cell empty without a frame, and the others keep their places.
        if (!p) continue;
        // Leaves 2 pixels free on each side. In a cell of 100 a picture 30 square gets 96 / 30 =
        // 3.2, cut to 3 below, and is centred with 5 pixels around it; a picture that has to
        // shrink keeps its fractional scale.
        double s = std::min(static_cast<double>(cell - 4) / p->width(),
                            static_cast<double>(cell - 4) / p->height());
        if (s > 1) s = std::floor(s);  // enlarge by whole steps only, to keep pixels honest
        double x = (i % columns) * cell + (cell - p->width() * s) / 2;
        double y = (i / columns) * cell + (cell - p->height() * s) / 2;
        sheet.paste(*p, x, y, s);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, (i % columns) * cell + 0.5, (i / columns) * cell + 0.5, cell - 1,
                        cell - 1);
        cairo_stroke(cr);
    }
    return sheet.writePng(path);
}

}  // namespace artkit
