// Guests: the table of the 36 ordinary guest kinds (Rida, kind 36, is drawn by Rida.cpp) and
// the figure drawing that turns one row of it into the eight walking frames the game plays.
//
// A design is a handful of choices (build, body, hair, hat, prop, colours, extras) so that every
// kind reads differently at 40-60 units tall: the outline of the figure (alpha mask) differs
// from kind to kind by build, hat and prop, not only by colour.
//
// Frames, as the game uses them: 0-1 walk left, 2-3 walk right, 4-5 walk down (towards the
// viewer; frame 4 doubles as the portrait), 6-7 walk up. Every frame of a kind has the same
// size, with the feet on the bottom edge (the game anchors guests at (0.5, 0)).
//
// Ownership and lifecycle: the designs are constant data for the whole run; drawing borrows
// the caller's cairo context and leaves its state as it found it.
#pragma once

#include <cstdint>

#include "People.h"

namespace people {

enum class Body { Shirt, Suit, Dress, Gown, Coat, Robe, Round, Ghost };
enum class Hair {
    None,
    Short,
    Spiky,
    Quiff,
    Bob,
    Long,
    Pigtails,
    Ponytail,
    Bun,
    Tufts,
    Wild,
    Afro,
    Messy
};
enum class Hat {
    None,
    BackCap,
    FlatCap,
    Crown,
    BigCrown,
    Tiara,
    HairBow,
    Beret,
    Beanie,
    Aviator,
    TopHat,
    TallTopHat,
    Propeller,
    Headphones,
    FireHelmet,
    Bubble,
    Bandana,
    SailorCap,
    Tricorn,
    FeatherHat,
    KartHelmet,
    Headband,
    RaceHelmet,
    SafariHat,
    WitchHat,
};
enum class Prop {
    None,
    Pinwheel,
    Briefcase,
    Clipboard,
    HobbyHorse,
    Cane,
    Bouquet,
    Camera,
    Telescope,
    Balloons,
    Spin,
    Teacup,
    CakeTray,
    Axe,
    Orb,
    Sword,
    Lifebuoy,
    Wheel,
    Cutlass,
    Flashlight,
    Lantern,
    CandleTray,
    CheckeredFlag,
    Wrench,
    Trophy,
    Bottle,
    Juggle,
    BigBall,
    Hoop,
    MagicWand,
    Wave,
    Boo,
    Cheer,
    Point,
    Map,
};

// Extras, combined as bits.
enum Extra : unsigned {
    kBeard = 1u << 0,
    kMustache = 1u << 1,
    kGlasses = 1u << 2,
    kSunglasses = 1u << 3,
    kCape = 1u << 4,
    kScarf = 1u << 5,
    kBackpack = 1u << 6,
    kFloat = 1u << 7,
    kSwirlEyes = 1u << 8,
    kClownNose = 1u << 9,
    kLashes = 1u << 10,
    kBigShoes = 1u << 11,
    kHunch = 1u << 12,
    kFadeLegs = 1u << 13,
    kFreckles = 1u << 14,
    kShortSleeves = 1u << 15,
    kStripes = 1u << 16,
    kOveralls = 1u << 17,
    kStars = 1u << 18,
    kScared = 1u << 19,
    kDots = 1u << 20,
    kLongBeard = 1u << 21,
    kWreath = 1u << 22,
};

struct Design {
    const char* who;  // a note for the reader: the guest table's character
    double height;    // overall size: 0.65 (small child) .. 1.1 (tall adult)
    double width;     // body width factor: 0.85 (slim) .. 1.3 (round)
    Body body;
    Hair hair;
    Hat hat;
    Prop prop;
    uint32_t skin, hairColor, top, bottom, shoes, accent, hatColor, propColor;
    unsigned extras;
};

// The 36 ordinary kinds, by the row of the guest table.
const Design& guestDesign(int kind);
constexpr int kOrdinaryKinds = 36;

// The size of every guest frame before it is cut to the figure's height.
constexpr int kGuestW = 84;
constexpr int kGuestH = 132;
constexpr double kGuestGround = 127;  // the feet's line in the uncut frame

// Draws one frame of a kind: view and step (0 or 1) of the walk.
void drawGuestFrame(cairo_t* cr, const Design& d, View view, int step);

}  // namespace people
