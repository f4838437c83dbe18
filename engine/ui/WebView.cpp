/*
 * Draws a flat strip with a centred name label where a page would be. loadUrl() records the URL
 * and creates the label on first use; placeLabel() fits it to the widget and runs again on each
 * size change, so loading and sizing may come in either order.
 */
#include "engine/ui/WebView.h"

#include "engine/Label.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// The strip's colour: a light grey that reads as "a page would be here".
const Color4 kStripColor{228, 228, 228, 255};
const Color4 kNameColor{96, 96, 96, 255};
constexpr float kNameSize = 26;
constexpr const char* kLabelName = "page";
}  // namespace

std::string WebView::pageName(const std::string& url) {
    // The query goes first, so a slash inside it is not taken for the last one: "a/b.html?x=c/d"
    // gives "b.html", and "a/b/" gives "".
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WebView::loadUrl(const std::string& url) {
    url_ = url;
    loads_.push_back(url);
    auto* label = dynamic_cast<Label*>(child(kLabelName));
    if (!label) {
        auto made = Label::create("", Label::kDefaultFont, kNameSize);
        made->setName(kLabelName);
        made->setTextColor(kNameColor);
        made->setHAlign(HAlign::Center);
        made->setVAlign(VAlign::Center);
        addChild(made);
        label = made.get();
    }
    label->setText(pageName(url));
    placeLabel();
}

void WebView::sizeChanged() {
    placeLabel();
}

void WebView::placeLabel() {
    auto* label = dynamic_cast<Label*>(child(kLabelName));
    // The size may be set before the first loadUrl(), when there is no label yet.
    if (!label) return;
    const Size s = contentSize();
    label->setAnchor(Vec2(0.5f, 0.5f));
    label->setPosition(s.width * 0.5f, s.height * 0.5f);
    // A long name is drawn smaller to stay on the strip; no size yet: its own size.
    if (s.width > 0 && s.height > 0) {
        // Leaves a margin of 5% on each side: a 200 x 50 strip gives the name 180 x 45.
        label->setFixedSize(Size(s.width * 0.9f, s.height * 0.9f));
    } else {
        label->setAutoSize();
    }
}

void WebView::draw(Renderer& renderer, const Affine& world, Color4 color) {
    const Size s = contentSize();
    const Color4 c(static_cast<uint8_t>(kStripColor.r * color.r / 255),
                   static_cast<uint8_t>(kStripColor.g * color.g / 255),
                   static_cast<uint8_t>(kStripColor.b * color.b / 255),
                   static_cast<uint8_t>(kStripColor.a * color.a / 255));
    renderer.drawRect(world, Rect(0, 0, s.width, s.height), c);
}

}  // namespace engine
