// The guest kinds, one row per row of the guest table. Each kind gets its own outline: a build
// (height, width), a body shape, a hat and a prop, so that two kinds are told apart by shape
// even when tinted black in the collection.
#include "Guests.h"

namespace people {

namespace {

// Skin tones used across the table.
constexpr uint32_t kSkinA = 0xffd7b0;
// Skin values are packed as 0xRRGGBB, the layout artkit's hex() takes, so this one is red 243,
// green 192, blue 149. From kSkinA to kSkinD every channel falls at each step (blue goes 176, 149,
// 108, 74), which keeps the four tones ordered from light to dark. Twelve rows share this tone, so
// changing it here recolours all of them; to alter a single guest, put a literal in that row's
// skin column instead, as the little ghost, the ghost butler and the clown do.
constexpr uint32_t kSkinB = 0xf3c095;
// Used by the stargazer, firefighter, apprentice pirate, master mechanic and lion tamer rows.
constexpr uint32_t kSkinC = 0xd99a6c;
// The darkest tone, used by the ringmaster row alone, so a change here affects one guest.
constexpr uint32_t kSkinD = 0xa8704a;

// clang-format off
const Design kDesigns[kOrdinaryKinds] = {
    // who, height, width, body, hair, hat, prop,
    //   skin, hair, top, bottom, shoes, accent, hat colour, prop colour, extras
    {"thrill-loving boy", 0.72, 0.95, Body::Shirt, Hair::Spiky, Hat::BackCap, Prop::Pinwheel,
     kSkinA, 0x6b3b1f, 0xffb52e, 0x3f6fd8, 0xe8453c, 0xffffff, 0xe8453c, 0x4fbf5a,
     kShortSleeves | kFreckles},
    {"office worker", 1.0, 0.88, Body::Dress, Hair::Bob, Hat::None, Prop::Cheer,
     kSkinA, 0x3a2418, 0x3b4a7a, 0x2f3a62, 0x2a2a30, 0xffffff, 0, 0x8a5a34, kLashes},
    {"coaster professor", 1.0, 1.05, Body::Coat, Hair::Wild, Hat::None, Prop::Clipboard,
     kSkinB, 0xd8d8d8, 0xf4f6f8, 0x6b6f80, 0x5a3a2a, 0x7fb2e8, 0, 0xd39a5c,
     kGlasses | kMustache},
    {"speed king", 1.08, 1.0, Body::Shirt, Hair::Quiff, Hat::None, Prop::Point,
     kSkinB, 0x2a2a2a, 0x2b2b33, 0x44444f, 0x1e1e22, 0xe8453c, 0, 0, kSunglasses | kScarf},
    {"little girl", 0.65, 0.9, Body::Dress, Hair::Pigtails, Hat::HairBow, Prop::HobbyHorse,
     kSkinA, 0x8a4b2a, 0xff9ecb, 0xff9ecb, 0xe8453c, 0xffffff, 0xf0524f, 0xffffff,
     kShortSleeves},
    {"grandpa", 0.9, 1.05, Body::Shirt, Hair::Tufts, Hat::FlatCap, Prop::Cane,
     kSkinB, 0xf2f2f2, 0x8f9a5a, 0x6b5a48, 0x4a3428, 0xfff4dc, 0x8a7a66, 0x9a6238,
     kBeard | kHunch},
    {"prince", 1.0, 0.95, Body::Suit, Hair::Short, Hat::Crown, Prop::Wave,
     kSkinA, 0xf5d262, 0xf5f5ff, 0x3f5fb8, 0x3f2a20, 0xf7b92b, 0xf7b92b, 0, kCape},
    {"princess", 0.95, 0.9, Body::Gown, Hair::Long, Hat::Tiara, Prop::None,
     kSkinA, 0xffd970, 0xf7a8d8, 0xf7a8d8, 0xff8fc0, 0xffffff, 0xf7b92b, 0, kLashes},
    {"young man in love", 1.08, 0.9, Body::Shirt, Hair::Short, Hat::None, Prop::Bouquet,
     kSkinB, 0x3a2a20, 0x4a7fe0, 0x2e3550, 0x5a3a2a, 0xffffff, 0, 0xf0524f, 0},
    {"photographer", 0.95, 0.95, Body::Shirt, Hair::Bob, Hat::Beret, Prop::Camera,
     kSkinA, 0xd9772e, 0x9aa35a, 0x6b5a3a, 0x5a3a2a, 0xfff4dc, 0xc8364a, 0x3a3a44, kLashes},
    {"stargazer", 1.0, 1.0, Body::Coat, Hair::Short, Hat::Beanie, Prop::Telescope,
     kSkinC, 0x4a3020, 0x2f3f7a, 0x2a2f4a, 0x2a2a30, 0xffd84a, 0xffd24a, 0xb8c4d0, 0},
    {"sky traveller", 0.98, 0.95, Body::Shirt, Hair::Short, Hat::Aviator, Prop::Balloons,
     kSkinB, 0x7a4a2a, 0x9a6238, 0xd8c08a, 0x4a3428, 0xffffff, 0x7a4a2a, 0xf0524f, kScarf},
    {"spinning girl", 0.7, 0.9, Body::Dress, Hair::Ponytail, Hat::None, Prop::Spin,
     kSkinA, 0xe0506a, 0x5fd0e0, 0x5fd0e0, 0xffffff, 0xffffff, 0, 0, kShortSleeves | kDots},
    {"tea gentleman", 1.05, 0.95, Body::Coat, Hair::Short, Hat::TopHat, Prop::Teacup,
     kSkinA, 0x8a8a8a, 0x5a3a2a, 0x3a3a44, 0x2a2a30, 0xfff4dc, 0x2a2a30, 0xffffff, kMustache},
    {"dizzy man", 1.0, 1.0, Body::Shirt, Hair::Short, Hat::Propeller, Prop::None,
     kSkinB, 0x6b3b1f, 0xf0524f, 0x3f6fd8, 0x2a2a30, 0xffffff, 0x3f8ee8, 0,
     kSwirlEyes | kStripes | kStars},
    {"queen of the tea party", 1.0, 1.2, Body::Gown, Hair::Bun, Hat::BigCrown, Prop::CakeTray,
     kSkinA, 0x7a4a2a, 0xd8344a, 0xd8344a, 0xa02030, 0xf7b92b, 0xf7b92b, 0xff8fc0, 0},
    {"nervous student", 0.92, 0.9, Body::Shirt, Hair::Messy, Hat::Headphones, Prop::Map,
     kSkinB, 0x2a2a2a, 0x5fbf6a, 0x3f5a8a, 0xffffff, 0xffffff, 0x3a3a44, 0,
     kBackpack | kScared},
    {"firefighter", 1.06, 1.15, Body::Shirt, Hair::Short, Hat::FireHelmet, Prop::Axe,
     kSkinC, 0x3a2a20, 0xe8b23a, 0x5a4a30, 0x2a2a30, 0xffd84a, 0xe8453c, 0xe8453c, 0},
    {"astronaut", 1.0, 1.1, Body::Shirt, Hair::Short, Hat::Bubble, Prop::Wave,
     kSkinA, 0x4a3020, 0xf2f4f8, 0xf2f4f8, 0xb8c4d0, 0x3f8ee8, 0xb8c4d0, 0, kBackpack},
    {"gravity master", 0.95, 1.05, Body::Robe, Hair::None, Hat::None, Prop::Orb,
     kSkinB, 0xffffff, 0xf08a2a, 0xf08a2a, 0x9a6238, 0xffd84a, 0, 0x9a6ad8,
     kFloat | kLongBeard},
    {"apprentice pirate", 0.78, 0.95, Body::Shirt, Hair::Short, Hat::Bandana, Prop::Sword,
     kSkinC, 0x5a3a20, 0xffffff, 0x8a5a34, 0x4a3428, 0x3f6fd8, 0xe8453c, 0xd39a5c,
     kStripes | kShortSleeves},
    {"old sailor", 1.0, 1.3, Body::Round, Hair::Short, Hat::SailorCap, Prop::Lifebuoy,
     kSkinB, 0x9a6238, 0x2e4f8f, 0x2a2f4a, 0x2a2a30, 0xffffff, 0xffffff, 0xf0524f, kBeard},
    {"bearded captain", 1.05, 1.15, Body::Coat, Hair::Short, Hat::Tricorn, Prop::Wheel,
     kSkinB, 0x2a2a2a, 0x24407a, 0xfff4dc, 0x2a2a30, 0xf7b92b, 0x2a2a30, 0xd39a5c, kBeard},
    {"pirate queen", 1.02, 0.95, Body::Coat, Hair::Long, Hat::FeatherHat, Prop::Cutlass,
     kSkinB, 0x7a1e2a, 0xb8323a, 0x2a2a30, 0x2a2a30, 0xf7b92b, 0x2a2a30, 0xd8dfe8, kLashes},
    {"scaredy boy", 0.75, 0.9, Body::Shirt, Hair::Short, Hat::None, Prop::Flashlight,
     kSkinA, 0x2a2a2a, 0xfff4dc, 0x4fbf5a, 0xe8453c, 0xffffff, 0, 0xffd84a,
     kScared | kShortSleeves},
    {"occult club leader", 0.98, 0.9, Body::Robe, Hair::Long, Hat::WitchHat, Prop::Lantern,
     kSkinA, 0x1e1e26, 0x3a3060, 0x3a3060, 0x2a2a30, 0x9a6ad8, 0x2a2440, 0x9a6ad8, kGlasses},
    {"little ghost", 0.9, 1.1, Body::Ghost, Hair::None, Hat::None, Prop::Boo,
     0xf4f6ff, 0, 0xf4f6ff, 0xf4f6ff, 0, 0xff8fc0, 0, 0, kFloat},
    {"ghost butler", 1.05, 0.95, Body::Suit, Hair::Short, Hat::None, Prop::CandleTray,
     0xc8dcf0, 0x8a9ab0, 0x2a2a36, 0x2a2a36, 0x2a2a36, 0xffffff, 0, 0xd8dfe8,
     kMustache | kFadeLegs | kFloat},
    {"kart girl", 0.8, 0.95, Body::Shirt, Hair::Ponytail, Hat::KartHelmet, Prop::CheckeredFlag,
     kSkinA, 0x2a2a2a, 0xff7a2a, 0xff7a2a, 0x2a2a30, 0xffffff, 0xffd84a, 0xffffff, 0},
    {"master mechanic", 0.95, 1.3, Body::Shirt, Hair::Short, Hat::Headband, Prop::Wrench,
     kSkinC, 0x2a2a2a, 0xfff4dc, 0x3a6ab8, 0x4a3428, 0x3a6ab8, 0xffffff, 0xb8c4d0,
     kMustache | kOveralls | kShortSleeves},
    {"former champion", 1.0, 1.05, Body::Suit, Hair::Tufts, Hat::None, Prop::Trophy,
     kSkinB, 0xc8c8c8, 0xc8322a, 0x2a2a30, 0x2a2a30, 0xffffff, 0, 0xf7b92b, kMustache},
    {"grand prix racer", 1.1, 0.85, Body::Shirt, Hair::Short, Hat::RaceHelmet, Prop::Bottle,
     kSkinA, 0x2a2a2a, 0x2a6ae0, 0x2a6ae0, 0x2a2a30, 0xffffff, 0x2a6ae0, 0x4fbf5a,
     kStripes | kWreath},
    {"clown", 0.95, 1.25, Body::Round, Hair::Afro, Hat::None, Prop::Juggle,
     0xfff4ec, 0xe84040, 0xffd84a, 0x9a6ad8, 0xe8453c, 0xe8453c, 0, 0x3f8ee8,
     kClownNose | kBigShoes | kDots},
    {"ball rider", 0.8, 0.9, Body::Dress, Hair::Bun, Hat::None, Prop::BigBall,
     kSkinA, 0xd9772e, 0x9a6ad8, 0x9a6ad8, 0xffffff, 0xffd84a, 0, 0xf0524f, kLashes},
    {"lion tamer", 1.05, 1.1, Body::Coat, Hair::Short, Hat::SafariHat, Prop::Hoop,
     kSkinC, 0x3a2a20, 0xc8322a, 0xfff4dc, 0x2a2a30, 0xf7b92b, 0xe8d8b0, 0xff9a3c, kMustache},
    {"ringmaster", 1.08, 1.0, Body::Coat, Hair::Short, Hat::TallTopHat, Prop::MagicWand,
     kSkinD, 0x2a2a2a, 0x2a2a36, 0xfff4dc, 0x2a2a30, 0xe8453c, 0xd8344a, 0x2a2a30,
     kCape | kMustache},
};
// clang-format on

}  // namespace

// Looks up a design by its position in kDesigns: kind 0 gives the thrill-loving boy, kind 4 the
// little girl and kind 35 the ringmaster. Nothing in a row stores its own number, so inserting,
// removing or moving a row silently gives every later kind a different look; the order has to stay
// in step with the guest table. The array bound catches only part of this: a row too many does not
// compile, while a row too few does, leaving the last entries with default contents. The result
// refers to the constant table itself, so it stays valid for the whole run and the caller has
// nothing to free.
const Design& guestDesign(int kind) {
    // Both ends need the check because kind is signed: -1 would read before the array, and
    // kOrdinaryKinds itself is already one past the last row, hence >= rather than >. Either case
    // falls back to row 0, so a caller always gets a usable design but cannot tell a bad number
    // from a real request for kind 0. No message is printed, so a guest that unexpectedly looks
    // like the thrill-loving boy is a hint that its number was out of range.
    if (kind < 0 || kind >= kOrdinaryKinds) kind = 0;
    // The index is now within 0 to kOrdinaryKinds - 1. Returning a reference avoids copying the
    // row, and repeated calls with the same kind yield the same object.
    return kDesigns[kind];
}

}  // namespace people
