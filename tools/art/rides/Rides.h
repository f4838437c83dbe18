// The rides generator's drawing functions: the nine attractions in their four versions, the
// park's stage pictures and the shared small pictures, plus the decorations they share.
//
// An attraction is drawn into a kFrameSize × kFrameSize frame with the origin moved to the
// middle of its ground line (kGroundX, kGroundY in frame pixels) and y pointing down, so a ride
// stands on y = 0 and rises into negative y. `t` is the animation phase in [0, 1): frame n of
// an animation of N frames is drawn at t = n / N, and every ride loops seamlessly at t = 1.
// Versions 1..4 grow in size and detail; the house table names them (plain, bigger, themed,
// grandest).
//
// Everything here draws with the shared art kit into a borrowed cairo context; nothing keeps
// state between calls, so the same arguments always give the same pixels.
#pragma once

#include <string>
#include <vector>

#include "ArtKit.h"

namespace rides {

constexpr int kPlots = 9;
constexpr int kVersions = 4;
constexpr int kFrames = 8;       // frames of every attraction animation
constexpr int kFrameSize = 190;  // attraction frames are square, this many pixels a side
constexpr double kGroundX = 95;  // ground line middle in frame pixels
constexpr double kGroundY = 176;
constexpr int kIconSize = 120;  // "icon_attraction%d_%d.png"

// Draws attraction `plot` (0..8) in `version` (1..4) at phase t around the current origin.
void drawAttraction(cairo_t* cr, int plot, int version, double t);

// The nine rides, one function each (same contract as drawAttraction).
void drawCoaster(cairo_t* cr, int v, double t);
void drawCarousel(cairo_t* cr, int v, double t);
void drawFerrisWheel(cairo_t* cr, int v, double t);
void drawTeacups(cairo_t* cr, int v, double t);
void drawDropTower(cairo_t* cr, int v, double t);
void drawPirateShip(cairo_t* cr, int v, double t);
void drawHauntedHouse(cairo_t* cr, int v, double t);
void drawGoKarts(cairo_t* cr, int v, double t);
void drawCircus(cairo_t* cr, int v, double t);

// ---- shared decorations (Decor.cpp) ----

// An elliptical platform seen from the front and above: a top ellipse on a side band of the
// given depth.
void platform(cairo_t* cr, double cx, double cy, double rx, double ry, double depth,
              const artkit::Color& top, const artkit::Color& side,
              const artkit::Style& style = artkit::Style());
// A four-pointed twinkle with a soft glow.
void sparkle(cairo_t* cr, double x, double y, double r, const artkit::Color& c);
// A scalloped valance hanging below y from x0 to x1: n half-discs of alternating colours.
void valance(cairo_t* cr, double x0, double x1, double y, int n, double depth,
             const artkit::Color& a, const artkit::Color& b,
             const artkit::Style& style = artkit::Style());
// Fills the current path with vertical stripes (alternating a/b, `count` of them across the
// path's width) fanning towards (apexX, apexY), shaded, then outlines it. Consumes the path.
void stripedFill(cairo_t* cr, double apexX, double apexY, int count, const artkit::Color& a,
                 const artkit::Color& b, const artkit::Style& style = artkit::Style());
// A small fluffy cloud centred on (cx, cy), `w` wide.
void cloud(cairo_t* cr, double cx, double cy, double w, double alpha = 1.0);
// A rider's head (and shoulders) at (x, y) = head centre, radius r; `hue` picks the hair and
// shirt colours, `armsUp` raises two little arms.
void rider(cairo_t* cr, double x, double y, double r, int hue, bool armsUp);
// The lamps and lit windows of a ride (its bulbs, its glowing windows and doorways) are left
// out while lights-out is set: the light layer of a frame is where the frame drawn with them
// differs from the frame drawn without. The generator is single-threaded; main() sets it.
void setLightsOut(bool out);
bool lightsOut();
// Lit bulbs that chase: bulb i is bright when (i + step) % 3 == 0. Nothing under lights-out.
void chaseBulbs(cairo_t* cr, const std::vector<double>& xy, double radius, int step);
// Points along an ellipse arc (angles in radians, y down) as an xy list.
std::vector<double> ellipsePoints(double cx, double cy, double rx, double ry, double a0, double a1,
                                  int count);

// ---- park pictures (Park.cpp) and shared small pictures (Common.cpp) ----

// One picture the generator writes: its file name and its canvas.
struct Picture {
    std::string name;
    artkit::Canvas canvas;
};

// The stage pictures in the order they are written.
std::vector<Picture> parkPictures();
// coin.png, coinmini_0.png, smoke.png, icon_starmini.png, Bar.png, Bar_Bg.png, guage_max.png.
std::vector<Picture> commonPictures();

// Where plot 0..8 lies in the park pictures (left and top edge of its 190 × 190 square, in
// picture pixels), as the mock-up places it.
void plotRect(int plot, double& left, double& top);
// A mock-up of the whole screen from the park pictures and one frame per plot, for looking.
artkit::Canvas parkMockup(const std::vector<Picture>& park, bool night,
                          const std::vector<const artkit::Canvas*>& rides);

}  // namespace rides
