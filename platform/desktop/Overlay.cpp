#include "platform/desktop/Overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "platform/desktop/StandIn.h"

namespace platform {
namespace desktop {
namespace {

using engine::Color4;
using engine::NodePtr;
using engine::Rect;
using engine::Size;
using engine::Vec2;

const Size kDesign(640, 1136);

// A filled rectangle the size of the node, with rounded corners of `radius` when it is above
// 0: the corners are drawn as thin strips (plain rectangles), fine enough at a dialog's radius.
class Box : public engine::Node {
  public:
    explicit Box(Color4 fill, float radius = 0) : fill_(fill), radius_(radius) {}
    const char* typeName() const override { return "Box"; }
    void draw(engine::Renderer& r, const engine::Affine& world, Color4 color) override {
        Color4 c(static_cast<uint8_t>(fill_.r * color.r / 255),
                 static_cast<uint8_t>(fill_.g * color.g / 255),
                 static_cast<uint8_t>(fill_.b * color.b / 255),
                 static_cast<uint8_t>(fill_.a * color.a / 255));
        const Size s = contentSize();
        if (radius_ <= 0) {
            r.drawRect(world, Rect(0, 0, s.width, s.height), c);
            return;
        }
        const float rad = std::min({radius_, s.width / 2, s.height / 2});
        r.drawRect(world, Rect(0, rad, s.width, s.height - 2 * rad), c);
        constexpr int kStrips = 8;
        const float h = rad / kStrips;
        for (int i = 0; i < kStrips; ++i) {
            // The strip's inset at its middle height, measured from the corner's centre.
            const float dy = rad - (static_cast<float>(i) + 0.5f) * h;
            const float inset = rad - std::sqrt(std::max(0.0f, rad * rad - dy * dy));
            const float w = s.width - 2 * inset;
            r.drawRect(world, Rect(inset, static_cast<float>(i) * h, w, h), c);
            r.drawRect(world, Rect(inset, s.height - static_cast<float>(i + 1) * h, w, h), c);
        }
    }

  private:
    Color4 fill_;
    float radius_;
};

std::shared_ptr<Box> box(const std::string& name, const Rect& r, Color4 fill, float radius = 0) {
    auto b = std::make_shared<Box>(fill, radius);
    b->setName(name);
    b->setPosition(r.origin);
    b->setContentSize(r.size);
    return b;
}

// How a text looks: size in design units and colour.
struct Style {
    float size;
    Color4 color;
};
const Style kOnLight{28, Color4(40, 40, 40, 255)};
const Style kTitleOnLight{34, Color4(20, 20, 20, 255)};
const Style kOnDark{28, Color4(255, 255, 255, 255)};
const Style kCountdown{72, Color4(255, 255, 255, 255)};

// Text centred in a rectangle, wrapped to its width.
std::shared_ptr<engine::Label> text(const std::string& name, const std::string& t, const Rect& r,
                                    const Style& style) {
    auto label = engine::Label::create(t, engine::Label::kDefaultFont, style.size);
    label->setName(name);
    label->setTextColor(style.color);
    label->setHAlign(engine::HAlign::Center);
    label->setVAlign(engine::VAlign::Center);
    label->setFixedSize(r.size);
    // Anchored at its corner, so that r.origin means the same here as it does in box().
    label->setAnchor(Vec2(0, 0));
    label->setPosition(r.origin);
    return label;
}

// A layer that takes every touch (nothing behind it gets one).
void takeAllTouches(engine::Node& node) {
    auto l = std::make_shared<engine::TouchListener>();
    l->began = [](const engine::Touch&) { return true; };
    l->swallow = true;
    node.addTouchListener(l);
}

// Takes touches that begin inside the node.
void takeTouchesInside(const std::shared_ptr<engine::Node>& node) {
    auto l = std::make_shared<engine::TouchListener>();
    // A plain pointer, because the node holds the listener: a shared_ptr captured here would make
    // the two keep each other alive.
    engine::Node* raw = node.get();
    l->began = [raw](const engine::Touch& t) {
        return raw->worldBoundingBox().contains(t.location);
    };
    l->swallow = true;
    node->addTouchListener(l);
}

// Makes the node a button: `press` runs when a touch that began on it ends on it. The press
// may rebuild the overlay: the dispatcher holds the button while it calls it.
void onPress(engine::Node& node, std::function<void()> press) {
    auto l = std::make_shared<engine::TouchListener>();
    engine::Node* raw = &node;
    l->began = [raw](const engine::Touch& t) {
        return raw->worldBoundingBox().contains(t.location);
    };
    l->ended = [raw, press](const engine::Touch& t) {
        if (raw->isRunning() && raw->worldBoundingBox().contains(t.location)) press();
    };
    l->swallow = true;
    node.addTouchListener(l);
}

// A button: a box with a caption, pressed as onPress() says.
NodePtr button(const std::string& name, const std::string& title, const Rect& r,
               std::function<void()> press) {
    auto b = box(name, r, Color4(70, 110, 200, 255));
    b->addChild(text("title", title, Rect(0, 0, r.size.width, r.size.height), kOnDark));
    onPress(*b, std::move(press));
    return b;
}

// A full-screen dimmer taking every touch, with a centred panel of `height` on it.
std::pair<NodePtr, NodePtr> modal(const std::string& name, float height, Color4 dim) {
    // Returns the layer and the panel. The panel is already a child of the layer, so the caller
    // adds only the layer to the scene and fills the panel in the panel's own coordinates. With a
    // height of 700 the panel starts at x = (640 - 540) / 2 = 50 and y = (1136 - 700) / 2 = 218.
    auto layer = box(name, Rect(0, 0, kDesign.width, kDesign.height), dim);
    takeAllTouches(*layer);
    float w = 540;
    auto panel =
        box("panel", Rect((kDesign.width - w) / 2, (kDesign.height - height) / 2, w, height),
            Color4(245, 245, 245, 255));
    layer->addChild(panel);
    return {layer, panel};
}

std::string withSeparators(int64_t v) {
    // Adding 1 before negating and again afterwards, unsigned, gives the magnitude even of the
    // smallest int64_t, whose plain negation would overflow. For -1234 it is -(-1233) + 1 = 1234.
    std::string digits = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<uint64_t>(v));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits left is a multiple of three: "1234567" gets
        // one before index 1 (6 left) and index 4 (3 left), giving 1,234,567. Testing i first
        // keeps "123456" from starting with a comma.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

}  // namespace

std::shared_ptr<Overlay> Overlay::create(StandIn& standIn) {
    auto o = std::make_shared<Overlay>(standIn);
    o->setName("javaside");
    // The key listener has to exist before the first rebuild(), which ends in updateKeys() and
    // writes to it.
    o->keys_ = std::make_shared<engine::KeyListener>();
    engine::Node* raw = o.get();
    o->keys_->pressed = [raw](int code) { static_cast<Overlay*>(raw)->onKey(code); };
    o->addKeyListener(o->keys_);
    std::weak_ptr<Overlay> weak = o;
    standIn.setChangeListener([weak] {
        if (auto live = weak.lock()) live->rebuild();
    });
    o->scheduleStep();
    o->rebuild();
    return o;
}

Overlay::Overlay(StandIn& standIn) : standIn_(standIn) {}

void Overlay::step(float dt) {
    // The key that set the hold has finished its walk by now, so the back key goes to the game
    // again unless a modal part still shows.
    if (holdKeys_) {
        holdKeys_ = false;
        updateKeys();
    }
    // This may end the video and rebuild the children, so countdown_ is looked at only afterwards,
    // when it is either the new label or null.
    standIn_.step(dt);
    if (countdown_ && standIn_.videoShowing()) {
        // Rounds up, so the last second reads 1 until it is over. The small margin absorbs float
        // residue: 3.00001 s left shows 3, not 4.
        int seconds = static_cast<int>(std::ceil(standIn_.videoRemaining() - 1e-4f));
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            countdown_->setText(std::to_string(seconds));
        }
    }
}

void Overlay::onKey(int keyCode) {
    // A key that arrives while a modal part shows is ours to the end, even when it closes
    // that part (and the rest of this key's walk would reach the game).
    if (keys_->swallow) holdKeys_ = true;
    // Other keys do nothing here, though the hold above still keeps them from the game while a
    // modal part shows.
    if (keyCode != static_cast<int>(engine::KeyCode::Back)) return;
    // Alerts and the video ignore the back key; the topmost of the others closes.
    if (!standIn_.alerts().empty() || standIn_.videoShowing()) return;
    // The share sheet is drawn above the ranking, so it is tested first and one key press closes
    // one part.
    if (standIn_.share()) {
        standIn_.shareCancel();
    } else if (standIn_.rankingShowing()) {
        standIn_.closeRanking();
    }
}

void Overlay::rebuild() {
    removeAllChildren();
    // The label it pointed to went with the children. buildVideo() sets it again if a video still
    // shows.
    countdown_ = nullptr;
    shownSeconds_ = -1;
    // Stacking comes from the order numbers given to addChild() (0 for the banner up to 50 for the
    // toasts), not from the order of these calls.
    buildBanner();
    buildRanking();
    buildShare();
    buildVideo();
    buildAlerts();
    buildToasts();
    // A modal part keeps the back key from the game.
    updateKeys();
}

void Overlay::updateKeys() {
    // The hold comes into this because closing the last modal part rebuilds in the middle of the
    // key's walk; the state alone would then let that same key through.
    keys_->swallow = holdKeys_ || !standIn_.alerts().empty() || standIn_.videoShowing() ||
                     standIn_.share() || standIn_.rankingShowing();
}

void Overlay::buildBanner() {
    if (standIn_.banner() < 0) return;
    // A placeholder card, as the game's own banner strip draws one: "広告" and, small beneath,
    // what stands here.
    auto strip = box("banner", Rect(0, 0, kDesign.width, kBannerHeight), Color4(38, 38, 38, 255));
    auto card = box("card", Rect(10, 10, kDesign.width - 20, kBannerHeight - 20),
                    Color4(243, 238, 226, 255));
    card->addChild(text("title", "広告", Rect(0, 30, kDesign.width - 20, 44),
                        Style{34, Color4(96, 86, 72, 255)}));
    card->addChild(text("text", "native banner (network " + std::to_string(standIn_.banner()) + ")",
                        Rect(0, 4, kDesign.width - 20, 26), Style{18, Color4(130, 120, 104, 255)}));
    strip->addChild(card);
    takeTouchesInside(strip);
    addChild(strip, 0);
}

void Overlay::buildRanking() {
    if (!standIn_.rankingShowing()) return;
    auto best = standIn_.rankingBest();
    float rowH = 60;
    // Each board adds one row to a fixed 240 units. Two boards make h = 360, with the title at
    // 280, the rows at 220 and 160, and the close button from 30 to 110.
    float h = 240 + rowH * static_cast<float>(best.size());
    auto [layer, panel] = modal("ranking", h, Color4(0, 0, 0, 160));
    panel->addChild(text("title", "Ranking", Rect(20, h - 80, 500, 60), kTitleOnLight));
    float y = h - 80 - rowH;
    int row = 0;
    for (const auto& b : best) {
        panel->addChild(text("row" + std::to_string(row++),
                             b.first + ": " + withSeparators(b.second), Rect(20, y, 500, rowH),
                             kOnLight));
        y -= rowH;
    }
    StandIn* s = &standIn_;
    panel->addChild(button("close", "Close", Rect(170, 30, 200, 80), [s] { s->closeRanking(); }));
    addChild(layer, 10);
}

void Overlay::buildShare() {
    const ShareSheet* sheet = standIn_.share();
    if (!sheet) return;
    float h = 700;
    auto [layer, panel] = modal("share", h, Color4(0, 0, 0, 160));
    panel->addChild(text("text", sheet->text, Rect(20, h - 180, 500, 160), kOnLight));
    panel->addChild(text("link", sheet->link, Rect(20, h - 240, 500, 50), kOnLight));
    auto picture = engine::Sprite::create(sheet->image);
    picture->setName("picture");
    Size ps = picture->contentSize();
    if (ps.width <= 0 || ps.height <= 0) {
        // The sheet still shows which picture the game asked for.
        panel->addChild(text("nopicture", "(no picture: " + sheet->image + ")",
                             Rect(20, h - 480, 500, 120), kOnLight));
    }
    // This local hides the function box() for the rest of the block.
    float box = 300;
    // Fits the picture into 300 by 300 and keeps its proportions: 600 by 400 gives min(0.5, 0.75)
    // = 0.5, so 300 by 200. A smaller picture is enlarged. Without a size the scale is 1, which
    // avoids dividing by zero.
    float scale = ps.width > 0 && ps.height > 0 ? std::min(box / ps.width, box / ps.height) : 1;
    picture->setScale(scale);
    picture->setAnchor(Vec2(0.5f, 0.5f));
    picture->setPosition(270, h - 420);
    panel->addChild(picture);
    StandIn* s = &standIn_;
    panel->addChild(button("share", "Share", Rect(40, 30, 200, 80), [s] { s->shareDone(); }));
    panel->addChild(button("cancel", "Cancel", Rect(300, 30, 200, 80), [s] { s->shareCancel(); }));
    addChild(layer, 20);
}

void Overlay::buildVideo() {
    if (!standIn_.videoShowing()) return;
    auto layer = box("video", Rect(0, 0, kDesign.width, kDesign.height), Color4(0, 0, 0, 255));
    takeAllTouches(*layer);
    layer->addChild(text("text", "Video (network " + std::to_string(standIn_.videoNetwork()) + ")",
                         Rect(0, 600, kDesign.width, 60), kOnDark));
    // Must round as step() does, or the text would change on the next frame without a second
    // having passed.
    int seconds = static_cast<int>(std::ceil(standIn_.videoRemaining() - 1e-4f));
    auto count =
        text("countdown", std::to_string(seconds), Rect(0, 480, kDesign.width, 100), kCountdown);
    countdown_ = count.get();
    shownSeconds_ = seconds;
    layer->addChild(count);
    StandIn* s = &standIn_;
    layer->addChild(button("close", "×", Rect(kDesign.width - 100, kDesign.height - 100, 80, 80),
                           [s] { s->closeVideo(); }));
    addChild(layer, 30);
}

void Overlay::buildAlerts() {
    const auto& alerts = standIn_.alerts();
    if (alerts.empty()) return;
    auto holder = engine::Node::create();
    holder->setName("alerts");
    StandIn* s = &standIn_;
    // Drawn like a phone's system dialog: a white card with rounded corners on a dimmed
    // screen, the title and the message left-aligned, text buttons in the accent colour at the
    // bottom right (the first button rightmost, as the phone puts its positive button); the
    // card is as tall as its text needs, up to the screen's height.
    const Style kDialogTitle{34, Color4(33, 33, 33, 255)};
    const Style kDialogMessage{28, Color4(97, 97, 97, 255)};
    const Style kDialogButton{28, Color4(0, 121, 107, 255)};
    constexpr float kWidth = 560, kPad = 40, kTextW = kWidth - 2 * kPad, kButtonH = 80;
    auto leftText = [](const std::string& name, const std::string& t, const Style& style) {
        auto label = text(name, t, Rect(0, 0, kTextW, 1), style);
        label->setHAlign(engine::HAlign::Left);
        label->setFixedSize(Size(kTextW, 1));  // wraps to the width; measured as tall as it needs
        const float h = std::ceil(label->textSize().height);
        label->setFixedSize(Size(kTextW, std::max(h, style.size)));
        return label;
    };
    for (const Alert& a : alerts) {
        std::shared_ptr<engine::Label> title, message;
        if (!a.title.empty()) title = leftText("title", a.title, kDialogTitle);
        if (!a.message.empty()) message = leftText("message", a.message, kDialogMessage);
        const float maxText = kDesign.height - 200 - kButtonH - 3 * kPad;
        float titleH = title ? title->contentSize().height : 0;
        float messageH = message ? std::min(message->contentSize().height, maxText - titleH) : 0;
        if (message) message->setFixedSize(Size(kTextW, messageH));
        const float gap = title && message ? 20 : 0;
        const float h = kPad + titleH + gap + messageH + 24 + kButtonH + 8;

        auto layer = box("alert", Rect(0, 0, kDesign.width, kDesign.height), Color4(0, 0, 0, 130));
        takeAllTouches(*layer);
        auto panel =
            box("panel",
                Rect((kDesign.width - kWidth) / 2, std::round((kDesign.height - h) / 2), kWidth, h),
                Color4(255, 255, 255, 255), 14);
        layer->addChild(panel);
        float y = h - kPad;
        if (title) {
            y -= titleH;
            title->setPosition(kPad, y);
            panel->addChild(title);
            y -= gap;
        }
        if (message) {
            y -= messageH;
            message->setPosition(kPad, y);
            panel->addChild(message);
        }
        // Text buttons from the right edge leftwards: b1, b2, b3.
        float right = kWidth - 16;
        for (const AlertButton& b : a.buttons) {
            auto measure =
                engine::Label::create(b.text, engine::Label::kDefaultFont, kDialogButton.size);
            const float w = std::max(100.0f, std::ceil(measure->textSize().width) + 40);
            const int type = b.type;
            auto bn = box("b" + std::to_string(type + 1), Rect(right - w, 8, w, kButtonH),
                          Color4(255, 255, 255, 0));
            bn->addChild(text("title", b.text, Rect(0, 0, w, kButtonH), kDialogButton));
            onPress(*bn, [s, type] { s->pressAlert(type); });
            panel->addChild(bn);
            right -= w + 8;
        }
        holder->addChild(layer);
    }
    addChild(holder, 40);
}

void Overlay::buildToasts() {
    // Toasts get no touch listener, so touches pass through to whatever lies below them. The
    // oldest sits just above the banner strip and each later one 100 units higher.
    std::vector<std::string> toasts = standIn_.toasts();
    if (toasts.empty()) return;
    auto holder = engine::Node::create();
    holder->setName("toasts");
    float y = kBannerHeight + 40;
    for (const std::string& t : toasts) {
        auto toast = box("toast", Rect(60, y, kDesign.width - 120, 80), Color4(40, 40, 40, 220));
        toast->addChild(text("text", t, Rect(10, 0, kDesign.width - 140, 80), kOnDark));
        holder->addChild(toast);
        y += 100;
    }
    addChild(holder, 50);
}

}  // namespace desktop
}  // namespace platform
