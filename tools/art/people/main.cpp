// vorn_people: draws the guests, Rida and the user-interface pictures into a resource tree.
// Usage: vorn_people <resource dir> [--contact <dir>] [--zoom <kind>]
// With --contact it also writes montages of what it drew (portrait.png, walk<n>.png, ui.png,
// items.png, rida.png, scenes.png) into <dir>, for looking at the art; they are not part of the
// resource tree. --zoom adds zoom.png, one guest kind's eight frames at four times their size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "People.h"

namespace people {

// Files are written before anything is recorded, so a failed write leaves names_ and kept_
// untouched. The canvas arrives by value and is moved to the heap, so the pointers group() hands
// out stay valid when kept_ grows.
bool Output::picture(const std::string& dir, const std::string& name, artkit::Canvas canvas,
                     const std::string& group) {
    if (!canvas.writePng(dir + "/" + name)) return false;
    names_.push_back(name);
    kept_.push_back(Kept{group, std::make_unique<artkit::Canvas>(std::move(canvas))});
    return true;
}

// Packs all frames into one image plus its plist, yet keeps them singly and in the order given,
// because main picks out guest frames by index.
bool Output::sheet(const std::string& dir, const std::string& sheet,
                   std::vector<std::pair<std::string, artkit::Canvas>> frames,
                   const std::string& group) {
    artkit::SheetPacker packer;
    for (const auto& f : frames) packer.add(f.first, f.second);
    if (!packer.write(dir, sheet)) return false;
    names_.push_back(sheet + ".png");
    names_.push_back(sheet + ".plist");
    // Moving the canvases out empties the frames, so this has to come after the packer has
    // written.
    for (auto& f : frames)
        kept_.push_back(Kept{group, std::make_unique<artkit::Canvas>(std::move(f.second))});
    return true;
}

// For montages only: no file is written and no name recorded.
void Output::keep(const std::string& group, artkit::Canvas canvas) {
    kept_.push_back(Kept{group, std::make_unique<artkit::Canvas>(std::move(canvas))});
}

// Returns borrowed pointers in the order the pictures were kept; they must not outlive this
// Output. An unknown group gives an empty list.
std::vector<const artkit::Canvas*> Output::group(const std::string& group) const {
    std::vector<const artkit::Canvas*> out;
    for (const Kept& k : kept_)
        if (k.group == group) out.push_back(k.canvas.get());
    return out;
}

// Copies rows top to bottom - 1 and yields at least one row when top lies inside the picture. With
// height 100, rows 90 to 120 become 90 to 100; top 40 with bottom 30 gives row 40 alone.
artkit::Canvas cropRows(const artkit::Canvas& src, int top, int bottom) {
    top = std::max(0, top);
    bottom = std::min(src.height(), std::max(top + 1, bottom));
    artkit::Canvas out(src.width(), bottom - top);
    cairo_t* cr = out.cr();
    // SOURCE copies colour and alpha unblended. OVER, cairo's default, is put back for whoever
    // draws on the result.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, src.surface(), 0, -top);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return out;
}

// Any alpha above zero counts, however faint. A fully transparent picture returns its height, one
// past the last row.
int firstOpaqueRow(const artkit::Canvas& c) {
    // Cairo requires a flush before pixels are read directly, or pending drawing might be missed.
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < c.height(); ++y) {
        // Rows are stride bytes apart, which may exceed the width. Each pixel is one 32-bit word
        // with alpha in its top byte.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < c.width(); ++x)
            if (row[x] >> 24) return y;
    }
    return c.height();
}

artkit::Style thinStyle(double outline) {
    artkit::Style s;
    s.outline = outline;
    return s;
}

}  // namespace people

namespace {

// A montage scaled up or down so that every picture fills its cell (the kit's contact sheet
// only shrinks, and the guests are small).
bool writeMontage(const std::string& path, const std::vector<const artkit::Canvas*>& pics,
                  int columns, int cell) {
    // An empty group counts as success and writes no file.
    if (pics.empty()) return true;
    // Rounds up: 9 pictures in 8 columns need 2 rows.
    int rows = static_cast<int>((pics.size() + columns - 1) / columns);
    artkit::Canvas sheet(columns * cell, rows * cell);
    cairo_t* cr = sheet.cr();
    // The checkerboard makes transparent areas visible.
    for (int y = 0; y < sheet.height(); y += 8)
        for (int x = 0; x < sheet.width(); x += 8) {
            double v = ((x / 8 + y / 8) % 2) ? 0.86 : 0.76;
            cairo_set_source_rgb(cr, v, v, v + 0.03);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    for (size_t i = 0; i < pics.size(); ++i) {
        const artkit::Canvas* p = pics[i];
        // The smaller ratio keeps the whole picture inside, at least 3 pixels from each cell edge.
        // A 20 by 40 picture in a 100 cell scales by 2.35 to 47 by 94.
        double s = std::min(static_cast<double>(cell - 6) / p->width(),
                            static_cast<double>(cell - 6) / p->height());
        s = std::min(s, 4.0);
        double x = (i % columns) * cell + (cell - p->width() * s) / 2;
        double y = (i / columns) * cell + (cell - p->height() * s) / 2;
        sheet.paste(*p, x, y, s);
        // The half-pixel offset centres the one-pixel line on pixels, keeping it sharp.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, (i % columns) * cell + 0.5, (i / columns) * cell + 0.5, cell - 1,
                        cell - 1);
        cairo_stroke(cr);
    }
    return sheet.writePng(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resource dir> [--contact <dir>] [--zoom <kind>]\n",
                     argv[0]);
        return 2;
    }
    std::string contact;
    int zoom = -1;
    // Options are read in pairs, so a flag without a value ends in the usage message.
    for (int i = 2; i < argc; i += 2) {
        bool known = std::strcmp(argv[i], "--contact") == 0 || std::strcmp(argv[i], "--zoom") == 0;
        if (!known || i + 1 >= argc) {
            std::fprintf(stderr, "usage: %s <resource dir> [--contact <dir>] [--zoom <kind>]\n",
                         argv[0]);
            return 2;
        }
        if (std::strcmp(argv[i], "--contact") == 0)
            contact = argv[i + 1];
        else
            zoom = std::atoi(argv[i + 1]);
    }

    people::Output out(argv[1]);
    // The chain stops at the first failure; files already written stay on disk.
    bool ok = people::drawGuests(out) && people::drawRida(out) && people::drawItems(out) &&
              people::drawUi(out) && people::drawScenes(out);
    if (!ok) {
        std::fprintf(stderr, "vorn_people: stopped: a picture could not be written\n");
        return 1;
    }
    if (!contact.empty()) {
        struct Sheet {
            const char* group;
            int columns, cell;
        };
        // Each group name must match the one used when drawing, and also names the montage file.
        const Sheet sheets[] = {{"portrait", 8, 150}, {"guests", 16, 100}, {"rida", 8, 160},
                                {"items", 8, 140},    {"ui", 8, 200},      {"scenes", 2, 640}};
        for (const Sheet& s : sheets)
            if (!writeMontage(contact + "/" + s.group + ".png", out.group(s.group), s.columns,
                              s.cell))
                return 1;
        // One kind's frames at four times their size, when asked for with --zoom <kind>.
        if (zoom >= 0 && static_cast<size_t>(zoom * 8 + 8) <= out.group("guests").size()) {
            // Each kind owns eight consecutive frames: kind 2 takes 16 to 23, so at least 24 must
            // exist.
            std::vector<const artkit::Canvas*> walk = out.group("guests");
            std::vector<const artkit::Canvas*> part(walk.begin() + zoom * 8,
                                                    walk.begin() + zoom * 8 + 8);
            if (!writeMontage(contact + "/zoom.png", part, 4, 300)) return 1;
        }
        // The walking frames in pages of six kinds, big enough to judge each frame.
        std::vector<const artkit::Canvas*> walk = out.group("guests");
        // A page is 6 kinds of 8 frames. With 100 frames, pages 0 and 1 hold 48 and page 2 the
        // last 4.
        for (size_t page = 0; page * 48 < walk.size(); ++page) {
            std::vector<const artkit::Canvas*> part(
                walk.begin() + page * 48, walk.begin() + std::min(walk.size(), page * 48 + 48));
            if (!writeMontage(contact + "/walk" + std::to_string(page) + ".png", part, 8, 130))
                return 1;
        }
    }
    return 0;
}
