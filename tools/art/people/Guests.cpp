// The guest sheets: "human_%03d.plist" for the 36 ordinary kinds and Rida (kind 36), eight
// frames "human_%03d_%02d.png" each.
#include <algorithm>
#include <cstdio>

#include "Guests.h"

namespace people {

namespace {

// Frame n of a kind, uncut (kGuestW × kGuestH, feet on kGuestGround).
artkit::Canvas guestFrame(int kind, int frame) {
    artkit::Canvas c(kGuestW, kGuestH);
    cairo_t* cr = c.cr();
    View view = frame < 4 ? View::Left : (frame < 6 ? View::Front : View::Back);
    int step = frame % 2;
    bool mirror = frame == 2 || frame == 3;
    cairo_save(cr);
    if (mirror) {
        // Walking right is walking left seen in a mirror.
        cairo_translate(cr, kGuestW, 0);
        cairo_scale(cr, -1, 1);
    }
    if (kind < kOrdinaryKinds) {
        drawGuestFrame(cr, guestDesign(kind), view, step);
    } else {
        drawRidaFigure(cr, kGuestW / 2.0, kGuestGround, 46, view, Mood::Talk, step * 0.5, false);
    }
    cairo_restore(cr);
    return c;
}

}  // namespace

bool drawGuests(Output& out) {
    for (int kind = 0; kind <= kOrdinaryKinds; ++kind) {
        std::vector<artkit::Canvas> frames;
        int top = kGuestH;
        for (int f = 0; f < 8; ++f) {
            frames.push_back(guestFrame(kind, f));
            top = std::min(top, firstOpaqueRow(frames.back()));
        }
        // Every frame of a kind is cut to the same height, two pixels above its tallest part,
        // so the balloon that the game puts above a guest sits just over its head.
        top = std::max(0, top - 2);
        int bottom = static_cast<int>(kGuestGround) + 3;
        char sheet[32];
        std::snprintf(sheet, sizeof sheet, "human_%03d", kind);
        std::vector<std::pair<std::string, artkit::Canvas>> named;
        for (int f = 0; f < 8; ++f) {
            char name[48];
            std::snprintf(name, sizeof name, "human_%03d_%02d.png", kind, f);
            artkit::Canvas cut = cropRows(frames[f], top, bottom);
            if (f == 4) out.keep("portrait", cropRows(cut, 0, cut.height()));
            named.emplace_back(name, std::move(cut));
        }
        if (!out.sheet(out.humanDir(), sheet, std::move(named), "guests")) return false;
    }
    return true;
}

}  // namespace people
