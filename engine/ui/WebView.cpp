#include "engine/ui/WebView.h"

#include "engine/Renderer.h"

namespace engine {

namespace {
// The strip's colour: a light grey that reads as "a page would be here".
const Color4 kStripColor{228, 228, 228, 255};
}  // namespace

void WebView::draw(Renderer& renderer, const Affine& world, Color4 color) {
    const Size s = contentSize();
    const Color4 c(static_cast<uint8_t>(kStripColor.r * color.r / 255),
                   static_cast<uint8_t>(kStripColor.g * color.g / 255),
                   static_cast<uint8_t>(kStripColor.b * color.b / 255),
                   static_cast<uint8_t>(kStripColor.a * color.a / 255));
    renderer.drawRect(world, Rect(0, 0, s.width, s.height), c);
}

}  // namespace engine
