// vorn_people: the generator of the guests, of Rida (the park's mascot) and of the pictures of
// the user interface. It draws with the shared art kit (ArtKit.h) so that its pictures share the
// look of the attractions, and writes them into a resource tree:
//
//   res/img/human/   the guest sheets "human_%03d.plist" (37 kinds, eight walking frames each),
//                    Rida's idle sheet "deadanime.plist", the boost banner sheet "band.plist"
//                    and the item portraits "human_<item>.png";
//   res/img/common/  buttons, panels, cards, badges, currency marks, Rida's faces, the music
//                    notes of the boost, the splash picture and the share picture.
//
// Ownership and lifecycle: `Output` collects everything one run writes; each drawing unit
// (guests, Rida, items, UI, scenes) adds its pictures to it and keeps nothing itself. One
// thread, one run; nothing is global.
//
// Determinism: every picture is a pure function of the code (variation comes from fixed-seed
// artkit::Rng), so two runs write the same bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ArtKit.h"

namespace people {

// Where a run writes, and what it has written (kept for the contact sheets).
class Output {
  public:
    explicit Output(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    std::string humanDir() const { return root_ + "/res/img/human"; }
    std::string commonDir() const { return root_ + "/res/img/common"; }

    // Writes a single picture "<dir>/<name>" and keeps it for the contact sheet of `group`.
    // False (already reported on stderr) when the file cannot be written.
    bool picture(const std::string& dir, const std::string& name, artkit::Canvas canvas,
                 const std::string& group);
    // Writes a sheet "<dir>/<sheet>.png/.plist"; the frames are kept for the contact sheet.
    bool sheet(const std::string& dir, const std::string& sheet,
               std::vector<std::pair<std::string, artkit::Canvas>> frames,
               const std::string& group);

    // Keeps a picture for a contact sheet only (nothing is written).
    void keep(const std::string& group, artkit::Canvas canvas);
    // Every kept picture of a group, in the order written.
    std::vector<const artkit::Canvas*> group(const std::string& group) const;
    // Every file name written (without folder), for the report and the checks.
    const std::vector<std::string>& names() const { return names_; }

  private:
    struct Kept {
        std::string group;
        std::unique_ptr<artkit::Canvas> canvas;
    };
    std::string root_;
    std::vector<Kept> kept_;
    std::vector<std::string> names_;
};

// The drawing units; each returns false when a file could not be written.
bool drawGuests(Output& out);
bool drawRida(Output& out);
bool drawItems(Output& out);
bool drawUi(Output& out);
bool drawScenes(Output& out);

// ---------------------------------------------------------------------------------------
// Shared between the units

// How a figure faces: towards the viewer (walking down the screen), away (up), or in profile
// looking left (right is the mirror image).
enum class View { Front, Back, Left };

// Rida's expressions, used by his faces, his idle animation and the title pictures.
enum class Mood { Talk, Surprised, Smug, Cheer, Calm };

// Draws Rida standing on the ground point (cx, groundY); `size` is the diameter of his round
// body in pixels. `phase` (0..1) drives his bob and wing beat, `wave` raises his wand arm.
void drawRidaFigure(cairo_t* cr, double cx, double groundY, double size, View view, Mood mood,
                    double phase, bool wave);

// A copy of rows [top, bottom) of a canvas, full width.
artkit::Canvas cropRows(const artkit::Canvas& src, int top, int bottom);
// The first row (from the top) holding a pixel with alpha > 0, or the height if none.
int firstOpaqueRow(const artkit::Canvas& c);

// The common outline width of the small figures (guests, icons): the kit's default suits
// full-size pictures.
artkit::Style thinStyle(double outline = 2.0);

}  // namespace people
