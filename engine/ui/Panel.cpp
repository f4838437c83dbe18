/*
 * Fills the panel's rectangle with its background, tinted by the colour passed in and flattened to
 * one dark grey when grey.
 */
#include "engine/ui/Panel.h"

#include "engine/Renderer.h"

namespace engine {

namespace {
// Adding 127 rounds to nearest: 128 * 129 gives 65, not the truncated 64.
uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}
}  // namespace

void Panel::draw(Renderer& renderer, const Affine& world, Color4 color) {
    if (!hasBackground_) return;
    Color4 c(mul(background_.r, color.r), mul(background_.g, color.g), mul(background_.b, color.b),
             mul(background_.a, color.a));
    if (isGrey()) {
        // The same desaturation as the greyed pictures (Textures::grey).
        const int lum = (c.r * 77 + c.g * 150 + c.b * 29) >> 8;
        // White, with lum 255, becomes 191.
        c.r = c.g = c.b = static_cast<uint8_t>(lum * 3 / 4);
    }
    const Size s = contentSize();
    renderer.drawRect(world, Rect(0, 0, s.width, s.height), c);
}

}  // namespace engine
