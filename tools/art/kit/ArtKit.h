// ArtKit: the drawing kit that every picture generator of the game uses, so that guests,
// attractions, the park and the UI share one look: bright, rounded cartoon shapes with a dark
// warm outline, soft top-to-bottom shading and a glossy highlight.
//
// What it offers:
//   - Color and the palette (`palette::`), with lighter/darker/mix for shading.
//   - Canvas: a cairo ARGB surface of a pixel size, with cairo's y-down pixel coordinates
//     (origin top-left), written as a straight-alpha RGBA PNG.
//   - Path helpers (rounded rectangle, ellipse, star, heart, polygon) that only build a path,
//     and "paint" helpers that fill the current path in the house style: `shade` (gradient
//     fill + outline), `flat`, `gloss`, `groundShadow`, `glow`.
//   - Rng: a tiny fixed-seed generator, so that variation is the same on every run.
//   - SheetPacker: packs named frames into one texture and writes "<name>.png" plus
//     "<name>.plist" in the sheet format of docs/sprite-sheets.md (trimmed, never rotated).
//   - writeContactSheet: a montage of canvases for looking at what a generator made.
//
// Ownership and lifecycle: a Canvas owns its cairo surface and context and frees them when it
// is destroyed; it can be moved, not copied. Every function that takes a `cairo_t*` borrows
// it. The packer keeps its own copies of the frames it was given. Nothing here is global or
// threaded: one generator thread draws with it.
//
// Determinism: nothing reads the clock or an unseeded random source; PNGs (always 8-bit RGBA,
// written with libpng) carry no time chunk, so the same drawing code writes the same bytes.
//
// Failure: file writes return false and print the file and the reason to stderr (the tools
// do not link the engine's log); the generator then exits non-zero so the build stops.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artkit {

// ---------------------------------------------------------------------------------------
// Colour

// A colour with straight (not premultiplied) components in 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB, with an optional alpha in 0..1.
Color hex(uint32_t rgb, double alpha = 1.0);
// Linear mix: t = 0 gives a, t = 1 gives b (alpha is mixed too).
Color mix(const Color& a, const Color& b, double t);
// Towards white / black by t in 0..1, keeping alpha.
Color lighter(const Color& c, double t);
Color darker(const Color& c, double t);
Color withAlpha(const Color& c, double alpha);
void setSource(cairo_t* cr, const Color& c);

// The shared palette. Outlines are a dark warm brown rather than black, which reads as
// "cartoon" without being harsh; fills are saturated, lightened for highlights by shade().
namespace palette {
extern const Color outline;  // every outline
extern const Color white;
extern const Color cream;  // light fills, paper, teeth
extern const Color red;
extern const Color orange;
extern const Color yellow;
extern const Color gold;  // coins, trims
extern const Color lime;
extern const Color green;
extern const Color grass;  // the park ground by day
extern const Color teal;
extern const Color sky;
extern const Color blue;
extern const Color navy;
extern const Color purple;
extern const Color pink;
extern const Color brown;
extern const Color wood;
extern const Color stone;  // paving, metal greys
extern const Color steel;
extern const Color skin;
extern const Color night;  // the night tint (multiply) of park pictures
}  // namespace palette

// ---------------------------------------------------------------------------------------
// Style

// How outlined shapes are drawn. The default suits pictures shown at about 1:1 on the
// 640-unit-wide screen; small icons may pass a thinner outline.
struct Style {
    double outline = 3.0;  // outline width in pixels; 0 = none
    Color outlineColor = palette::outline;
    double topLight = 0.35;    // how much lighter the top of a shaded fill is
    double bottomDark = 0.22;  // how much darker its bottom is
};

// ---------------------------------------------------------------------------------------
// Canvas

class Canvas {
  public:
    // A transparent canvas of w × h pixels (both clamped to at least 1).
    Canvas(int w, int h);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Writes an RGBA PNG (straight alpha). Creates missing parent folders. False on failure.
    bool writePng(const std::string& path) const;
    // Pixel (x, y) as straight-alpha 0xAARRGGBB; 0 outside the canvas.
    uint32_t pixel(int x, int y) const;
    // Draws another canvas onto this one at (x, y), scaled by s.
    void paste(const Canvas& src, double x, double y, double s = 1.0);
    // The smallest rectangle holding every pixel with alpha > 0, as x0, y0 (inclusive) and
    // x1, y1 (exclusive); false (and the whole canvas) when nothing is drawn.
    bool drawnBounds(int& x0, int& y0, int& x1, int& y1) const;
    // A new w × h canvas showing this one's drawn part scaled (never enlarged more than
    // maxScale) to fit inside it with `margin` pixels free, centred.
    Canvas fitted(int w, int h, int margin, double maxScale = 1.0) const;

  private:
    int w_ = 0, h_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// Paths (build the current path only; nothing is painted)

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void pathCircle(cairo_t* cr, double cx, double cy, double r);
// A star of `points` tips; rotation in radians, 0 = a tip straight up.
void pathStar(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double rotation = 0.0);
// A heart whose bounding box is centred on (cx, cy), `size` wide.
void pathHeart(cairo_t* cr, double cx, double cy, double size);
// A closed polygon through xy pairs {x0, y0, x1, y1, ...}.
void pathPolygon(cairo_t* cr, const std::vector<double>& xy);
// A rounded "pill" from (x0, y0) to (x1, y1) of the given thickness (a thick line with round
// caps, as a fillable outline).
void pathCapsule(cairo_t* cr, double x0, double y0, double x1, double y1, double thickness);

// ---------------------------------------------------------------------------------------
// Paint (consume the current path)

// The house style: fills the current path with a vertical gradient from lighter(c) at the
// path's top to darker(c) at its bottom, then outlines it. The path is consumed.
void shade(cairo_t* cr, const Color& c, const Style& style = Style());
// Same, but a flat fill (for small parts where a gradient would be mud).
void flat(cairo_t* cr, const Color& c, const Style& style = Style());
// Fills without outline.
void fill(cairo_t* cr, const Color& c);
// Outlines only, with the style's outline (or the given width/colour).
void stroke(cairo_t* cr, double width, const Color& c = palette::outline);

// A glossy highlight: a soft white ellipse, strongest at its centre.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double strength = 0.7);
// The soft ground shadow under an object standing on the ground.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double strength = 0.3);
// A radial glow (lamps, night lights): colour c at the centre fading to transparent at r.
void glow(cairo_t* cr, double cx, double cy, double r, const Color& c);

// Shorthand for the commonest parts: an outlined, shaded rounded box / ellipse / circle.
void box(cairo_t* cr, double x, double y, double w, double h, double r, const Color& c,
         const Style& style = Style());
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Color& c,
             const Style& style = Style());
void circle(cairo_t* cr, double cx, double cy, double rad, const Color& c,
            const Style& style = Style());
// A thick outlined stroke from (x0, y0) to (x1, y1): a rod, a rail, a pole.
void rod(cairo_t* cr, double x0, double y0, double x1, double y1, double thickness, const Color& c,
         const Style& style = Style());
// A small triangular pennant on a pole top at (x, y), flying to the right.
void flag(cairo_t* cr, double x, double y, double size, const Color& c,
          const Style& style = Style());
// A row of round light bulbs along a line (count ≥ 1), lit or unlit.
void bulbs(cairo_t* cr, double x0, double y0, double x1, double y1, int count, double radius,
           bool lit);

// Text with an outline (toy font API, family e.g. "M PLUS 2"), centred on (cx, cy).
void text(cairo_t* cr, const std::string& utf8, double cx, double cy, double size,
          const Color& fillColor, double outlineWidth = 3.0,
          const Color& outlineColor = palette::outline, const char* family = "M PLUS 2",
          bool bold = true);

// Multiplies everything drawn so far by colour `tint` (alpha kept): the night version of a
// day picture is the day drawing followed by nightTint() and then its lights.
void nightTint(Canvas& canvas, const Color& tint = palette::night);

// ---------------------------------------------------------------------------------------
// Random

// SplitMix64: small, fast and the same everywhere. Seed it with a constant per picture.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [lo, hi).
    double uniform(double lo, double hi);
    // Uniform integer in [lo, hi] inclusive.
    int range(int lo, int hi);

  private:
    uint64_t state_;
};

// ---------------------------------------------------------------------------------------
// Sprite sheets

// Collects named frames and writes one texture plus its ".plist" (docs/sprite-sheets.md).
// Each frame is trimmed to its non-transparent pixels (a fully transparent frame keeps one
// pixel), its offset and sourceSize record the untrimmed picture, frames keep the order in
// which they were added, and they are packed in shelves with a 2-pixel transparent gap.
class SheetPacker {
  public:
    // Copies the canvas; `name` is the frame name, e.g. "attraction3_2_0.png".
    void add(const std::string& name, const Canvas& frame);
    size_t size() const { return frames_.size(); }
    // Writes "<folder>/<sheet>.png" and "<folder>/<sheet>.plist" (sheet without extension,
    // e.g. "attraction3_2"). Creates the folder. False on failure or when a name repeats.
    bool write(const std::string& folder, const std::string& sheet) const;

  private:
    struct Frame {
        std::string name;
        int srcW = 0, srcH = 0;      // untrimmed size
        int trimX = 0, trimY = 0;    // trimmed rectangle in the untrimmed picture (y down)
        std::vector<uint32_t> argb;  // trimmed pixels, premultiplied as cairo keeps them
        int w = 0, h = 0;            // trimmed size
    };
    std::vector<Frame> frames_;
};

// ---------------------------------------------------------------------------------------
// Files and looking

// Creates a folder and its parents; true if it exists afterwards.
bool makeDirs(const std::string& path);
// Writes text to a file (creating parent folders); false on failure.
bool writeText(const std::string& path, const std::string& content);
// Writes a grid of the given canvases (each scaled to fit a cell of `cell` pixels, small ones
// enlarged by whole steps, on a checkerboard so transparency shows), `columns` per row.
bool writeContactSheet(const std::string& path, const std::vector<const Canvas*>& pictures,
                       int columns, int cell);

}  // namespace artkit
