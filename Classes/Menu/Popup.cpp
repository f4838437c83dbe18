#include "Menu/Popup.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"

namespace {

const engine::Color4 kDecideLabelOutline{0, 32, 0, 255};
// The least share of the picture frame's inner box, in each direction, a picture covers.
constexpr float kPictureCover = 0.85f;

// A text of the layout that keeps the size the layout gives it and shows `text`.
void setFixedText(engine::Node* node, const std::string& text) {
    auto* t = dynamic_cast<engine::Text*>(node);
    if (!t) return;
    t->setAutoSize(false);
    t->setText(text);
}

}  // namespace

Popup::Popup() = default;
Popup::~Popup() = default;

void Popup::step(float /*dt*/) {}

bool Popup::SettingCommon(const std::string& file, const std::string& title,
                          const std::string& description, const std::string& decideLabel,
                          TouchHandler onDecide) {
    VCHECK(root_ == nullptr, return false);
    engine::NodePtr root = engine::Layout::load(file);
    if (!root) {
        VLOGE("Popup", "%s: the popup layout could not be loaded; the popup stays empty",
              file.c_str());
        return false;
    }
    root_ = root;
    layoutFile_ = file;
    root->setName("popup");
    setContentSize(root->contentSize());
    addChild(root);
    scheduleStep();

    if (!title.empty()) setFixedText(root->child("title"), title);
    if (!description.empty()) setFixedText(root->child("description"), description);
    if (auto* sub = root->childAs<engine::Text>("subdescription")) sub->setAutoSize(false);

    if (auto* decide = root->childAs<engine::Widget>("decide")) {
        decide->setTouchHandler(std::move(onDecide));
        if (!decideLabel.empty()) {
            if (auto* label = decide->childAs<engine::Text>("text")) {
                label->setText(decideLabel);
                label->setOutline(kDecideLabelOutline, 2);
            }
        }
    }
    if (auto* close = root->childAs<engine::Widget>("close")) {
        // The button may outlive the popup (the dispatcher holds a touched button while the
        // back key removes the popup), so the handler holds the popup weakly.
        std::weak_ptr<engine::Node> weak = weak_from_this();
        VCHECK(!weak.expired(), return true);
        close->setTouchHandler([weak](engine::Widget* sender, engine::TouchPhase phase) {
            if (auto self = std::static_pointer_cast<Popup>(weak.lock()))
                self->onClose(sender, phase);
        });
    }
    return true;
}

bool Popup::Setting(const std::string& file, const std::string& title,
                    const std::string& description, const std::string& picture,
                    const std::string& decideLabel, TouchHandler onDecide) {
    if (!SettingCommon(file, title, description, decideLabel, std::move(onDecide))) return false;
    if (!picture.empty()) {
        if (auto* icon = root_->childAs<engine::Sprite>("icon")) {
            icon->setTexture(picture);
            fitPicture();
        } else {
            VLOGW("Popup", "%s: no sprite \"icon\" for the picture %s", file.c_str(),
                  picture.c_str());
        }
    }
    step(0);
    return true;
}

bool Popup::SettingF(const std::string& file, const std::string& title,
                     const std::string& description, const std::string& pictureFrame,
                     const std::string& decideLabel, TouchHandler onDecide) {
    if (!SettingCommon(file, title, description, decideLabel, std::move(onDecide))) return false;
    if (auto* icon = root_->childAs<engine::Sprite>("icon")) {
        icon->setFrame(pictureFrame);
        fitPicture();
    } else {
        VLOGW("Popup", "%s: no sprite \"icon\" for the frame %s", file.c_str(),
              pictureFrame.c_str());
    }
    step(0);
    return true;
}

void Popup::fitPicture() {
    engine::Node* icon = root_->child("icon");
    engine::Node* inner = root_->findPath("frame/inner");
    if (!icon || !inner) return;
    const engine::Size picture = icon->contentSize();
    const engine::Size box = inner->contentSize();
    if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) return;
    // The box in the root's coordinates (the frame may be scaled).
    const engine::Vec2 a = root_->toLocal(inner->toWorld(engine::Vec2(0, 0)));
    const engine::Vec2 b = root_->toLocal(inner->toWorld(engine::Vec2(box.width, box.height)));
    const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
    // Inside the box; a picture of another shape than the box is scaled on until it covers a
    // share of it (reaching a little into the frame) rather than leave much of the box empty.
    float scale = std::min(w / picture.width, h / picture.height);
    if (picture.width * scale < w * kPictureCover) scale = w * kPictureCover / picture.width;
    if (picture.height * scale < h * kPictureCover) scale = h * kPictureCover / picture.height;
    icon->setAnchor(engine::Vec2(0.5f, 0.5f));
    icon->setScale(scale);
    icon->setPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

void Popup::ButtonOff() {
    if (engine::Node* decide = root_ ? root_->child("decide") : nullptr) decide->setVisible(false);
}

void Popup::onClose(engine::Widget* /*sender*/, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended) return;
    engine::Audio::instance().playEffect("sound/pat.mp3", 0.5f, 1.0f, 0.0f);
    close();
}

void Popup::close() {
    // Removing the last reference frees the popup inside removeFromParent's caller chain;
    // holding one here keeps `this` valid until the function returns.
    engine::NodePtr keep = weak_from_this().lock();
    removeFromParent();
}

void Popup::backKey() {
    close();
}
