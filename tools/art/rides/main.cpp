// vorn_rides: draws the attraction sheets and icons, the park's stage pictures and the shared
// small pictures into a resource tree.
//
// Usage: vorn_rides <resource dir> [--contact <dir>]
//   <resource dir>/res/img/attraction/  "attraction<p>_<v>.plist" + ".png",
//   "attractionlight<p>_<v>.plist" + ".png" (the lamps of each frame, shown at night),
//   "icon_attraction<p>_<v>.png" <resource dir>/res/img/stage/       the park's pictures (Park.cpp)
//   <resource dir>/res/img/common/      coins, smoke, star, gauge (Common.cpp)
// With --contact, also writes montages of everything into <dir> for looking at.
// Exit status 0 on success, 1 when a file could not be written, 2 on bad arguments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Rides.h"

using namespace artkit;

namespace {

// The buffer holds 63 characters and the terminator; snprintf cuts anything longer without a sign,
// so formats must stay short names. A format may use at most two %d, as just two ints are passed.
std::string fmt(const char* f, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

std::string fmt3(const char* f, int a, int b, int c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// Moves the origin to the ground point before drawing, so drawAttraction works in coordinates
// relative to that point and not to the canvas corner. Sheets and icons both come through here,
// which keeps them the same drawing.
Canvas attractionFrame(int plot, int version, double t) {
    Canvas c(rides::kFrameSize, rides::kFrameSize);
    cairo_translate(c.cr(), rides::kGroundX, rides::kGroundY);
    rides::drawAttraction(c.cr(), plot, version, t);
    return c;
}

// The frame's lamps and lit windows alone, transparent elsewhere: the pixels where the frame
// drawn with its lights differs from the frame drawn without them, taken from the lit frame.
// A pixel the lights change only a little (the edge of a glow) is taken fainter, so the layer
// shown untinted over the tinted ride does not brighten what lies round a lamp. Frames
// without lights give a transparent layer.
Canvas lightLayer(int plot, int version, double t, const Canvas& lit) {
    rides::setLightsOut(true);
    Canvas dark = attractionFrame(plot, version, t);
    rides::setLightsOut(false);
    Canvas out(rides::kFrameSize, rides::kFrameSize);
    cairo_surface_t* a = lit.surface();
    cairo_surface_t* b = dark.surface();
    cairo_surface_t* o = out.surface();
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    cairo_surface_flush(o);
    const int stride = cairo_image_surface_get_stride(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    unsigned char* po = cairo_image_surface_get_data(o);
    for (int y = 0; y < rides::kFrameSize; ++y) {
        const uint32_t* ra = reinterpret_cast<const uint32_t*>(pa + y * stride);
        const uint32_t* rb = reinterpret_cast<const uint32_t*>(pb + y * stride);
        uint32_t* ro = reinterpret_cast<uint32_t*>(po + y * stride);
        for (int x = 0; x < rides::kFrameSize; ++x) {
            int diff = 0;
            for (int sh = 0; sh < 32; sh += 8)
                diff = std::max(diff, std::abs(static_cast<int>((ra[x] >> sh) & 0xff) -
                                               static_cast<int>((rb[x] >> sh) & 0xff)));
            if (diff <= 2) continue;
            const double k = std::min(1.0, diff / 48.0);
            uint32_t px = 0;  // premultiplied, so every channel scales with the alpha
            for (int sh = 0; sh < 32; sh += 8)
                px |= static_cast<uint32_t>(std::lround(((ra[x] >> sh) & 0xff) * k)) << sh;
            ro[x] = px;
        }
    }
    cairo_surface_mark_dirty(o);
    return out;
}

// The icon is the first frame's drawing fitted to the icon, so every ride fills its icon.
Canvas attractionIcon(int plot, int version) {
    // Time 0.0 is the same moment as frame n = 0 of the sheet, so the icon shows the ride as its
    // animation starts.
    Canvas frame = attractionFrame(plot, version, 0.0);
    return frame.fitted(rides::kIconSize, rides::kIconSize, 3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s <resource dir> [--contact <dir>]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    std::string contact;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact") == 0 && i + 1 < argc) {
            contact = argv[++i];
        } else {
            std::fprintf(stderr, "%s: unknown argument %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    const std::string attrDir = root + "/res/img/attraction";
    const std::string stageDir = root + "/res/img/stage";
    const std::string commonDir = root + "/res/img/common";
    bool ok = true;

    std::vector<Canvas> looks;  // kept only for the contact sheets
    std::vector<Canvas> iconLooks;
    std::vector<Canvas> lightLooks;
    for (int p = 0; p < rides::kPlots; ++p) {
        for (int v = 1; v <= rides::kVersions; ++v) {
            SheetPacker sheet, lights;
            for (int n = 0; n < rides::kFrames; ++n) {
                const double t = static_cast<double>(n) / rides::kFrames;
                Canvas f = attractionFrame(p, v, t);
                sheet.add(fmt3("attraction%d_%d_%d.png", p, v, n), f);
                Canvas l = lightLayer(p, v, t, f);
                lights.add(fmt3("attractionlight%d_%d_%d.png", p, v, n), l);
                if (!contact.empty()) {
                    looks.push_back(std::move(f));
                    lightLooks.push_back(std::move(l));
                }
            }
            ok = sheet.write(attrDir, fmt("attraction%d_%d", p, v)) && ok;
            ok = lights.write(attrDir, fmt("attractionlight%d_%d", p, v)) && ok;
            Canvas icon = attractionIcon(p, v);
            ok = icon.writePng(attrDir + "/" + fmt("icon_attraction%d_%d.png", p, v)) && ok;
            if (!contact.empty()) iconLooks.push_back(std::move(icon));
        }
    }
    std::vector<rides::Picture> park = rides::parkPictures();
    for (const rides::Picture& pic : park)
        ok = pic.canvas.writePng(stageDir + "/" + pic.name) && ok;
    std::vector<rides::Picture> common = rides::commonPictures();
    for (const rides::Picture& pic : common)
        ok = pic.canvas.writePng(commonDir + "/" + pic.name) && ok;

    if (!contact.empty()) {
        for (int p = 0; p < rides::kPlots; ++p) {
            std::vector<const Canvas*> row;
            for (int i = 0; i < rides::kVersions * rides::kFrames; ++i)
                row.push_back(&looks[p * rides::kVersions * rides::kFrames + i]);
            ok = writeContactSheet(contact + "/" + fmt("rides_%d_%d.png", p, rides::kFrames), row,
                                   rides::kFrames, rides::kFrameSize) &&
                 ok;
        }
        for (int p = 0; p < rides::kPlots; ++p) {
            std::vector<const Canvas*> row;
            for (int i = 0; i < rides::kVersions * rides::kFrames; ++i)
                row.push_back(&lightLooks[p * rides::kVersions * rides::kFrames + i]);
            ok = writeContactSheet(contact + "/" + fmt("lights_%d_%d.png", p, rides::kFrames), row,
                                   rides::kFrames, rides::kFrameSize) &&
                 ok;
        }
        std::vector<const Canvas*> first;
        for (int p = 0; p < rides::kPlots; ++p)
            for (int v = 1; v <= rides::kVersions; ++v)
                first.push_back(&looks[(p * rides::kVersions + (v - 1)) * rides::kFrames]);
        ok = writeContactSheet(contact + "/rides_all.png", first, rides::kVersions * 2,
                               rides::kFrameSize) &&
             ok;
        std::vector<const Canvas*> big;
        for (int p = 0; p < rides::kPlots; ++p)
            for (int v = 1; v <= rides::kVersions; ++v)
                big.push_back(&looks[(p * rides::kVersions + (v - 1)) * rides::kFrames + 1]);
        for (int p = 0; p < rides::kPlots; ++p) {
            std::vector<const Canvas*> four(big.begin() + p * 4, big.begin() + p * 4 + 4);
            ok = writeContactSheet(contact + "/" + fmt("zoom_%d_%d", p, 2) + ".png", four, 2,
                                   rides::kFrameSize * 2 + 4) &&
                 ok;
        }
        std::vector<const Canvas*> icons;
        for (const Canvas& c : iconLooks) icons.push_back(&c);
        ok = writeContactSheet(contact + "/icons.png", icons, rides::kVersions * 2,
                               rides::kIconSize + 4) &&
             ok;
        std::vector<const Canvas*> pics;
        for (const rides::Picture& pic : park) pics.push_back(&pic.canvas);
        for (const rides::Picture& pic : common) pics.push_back(&pic.canvas);
        if (!pics.empty()) ok = writeContactSheet(contact + "/park.png", pics, 4, 320) && ok;
        for (int version = 1; version <= rides::kVersions; ++version) {
            std::vector<const Canvas*> plots;
            for (int p = 0; p < rides::kPlots; ++p)
                plots.push_back(&looks[(p * rides::kVersions + (version - 1)) * rides::kFrames]);
            for (int night = 0; night < 2; ++night) {
                Canvas m = rides::parkMockup(park, night == 1, plots);
                ok = m.writePng(contact + "/" + fmt("mockup_v%d_%d.png", version, night)) && ok;
            }
        }
    }
    if (!ok) std::fprintf(stderr, "%s: some pictures could not be written\n", argv[0]);
    return ok ? 0 : 1;
}
