/*
 * Builds the profile card of one item: it loads a layout, then overwrites the layout's named
 * children with values from the item's master row. Each child is looked up by name and type and
 * skipped when absent, so a simpler layout shows less instead of failing. The card must already be
 * held by a shared_ptr, as create() returns it, before Setting() runs, because the close handler
 * takes a weak reference to it.
 */
#include "Menu/PopupPersonal.h"

#include "Park/GameManager.h"
#include "Park/ItemShop.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

PopupPersonal::PopupPersonal() = default;
PopupPersonal::~PopupPersonal() = default;

std::shared_ptr<PopupPersonal> PopupPersonal::create() {
    return std::make_shared<PopupPersonal>();
}

std::string PopupPersonal::background(int itemType) {
    switch (itemType) {
        case 0:
            return "rirekisyo.png";
        case 1:
            return "rirekisyo_1.png";
        case 2:
            return "rirekisyo_2.png";
        default:
            return "";
    }
}

// A failed load leaves root_ null, so the same card may be tried again with another layout; after
// a success the guard rejects further calls before loading anything.
bool PopupPersonal::Setting(const std::string& file, int item) {
    VCHECK(root_ == nullptr, return false);
    engine::NodePtr root = engine::Layout::load(file);
    if (!root) {
        VLOGE("PopupPersonal", "%s: the card layout could not be loaded; no card", file.c_str());
        return false;
    }
    root_ = root;
    root->setName("popup");
    setContentSize(root->contentSize());
    addChild(root);
    item_ = item;
    step(0);

    if (auto* close = root->childAs<engine::Widget>("close")) {
        // The button may outlive the card (the dispatcher holds a touched button while the
        // back key removes the card), so the handler holds the card weakly.
        std::weak_ptr<engine::Node> weak = weak_from_this();
        close->setTouchHandler([weak](engine::Widget*, engine::TouchPhase phase) {
            if (phase != engine::TouchPhase::Ended) return;
            // This local reference keeps the card alive until removeFromParent() has returned,
            // even if the parent held the last other one.
            std::shared_ptr<engine::Node> self = weak.lock();
            if (!self) return;
            engine::Audio::instance().playEffect("sound/pat.mp3", 0.5f, 1.0f, 0.0f);
            self->removeFromParent();
        });
    }

    MasterData* md = MasterData::getInstance();
    const MasterRow& row = md->getDataForKey("item", idcheck(item));
    if (auto* name = root->childAs<engine::Text>("name")) name->setText(convertString(row, "name"));
    if (auto* description = root->childAs<engine::Text>("description")) {
        description->setLineHeight(40);
        description->setAutoSize(false);
        description->setText(convertString(row, "description"));
    }
    if (auto* effect = root->childAs<engine::Text>("effect")) {
        GameManager* gm = GameManager::getInstance();
        // Without a game manager the effect is worded for power-up 1, the same minimum that
        // GameManager::getPowerup() returns.
        effect->setText(ItemShop::effectText(item, gm ? gm->getPowerup() : 1));
    }
    if (auto* profile = root->childAs<engine::Sprite>("profile")) {
        profile->setTexture("human_" + std::to_string(item) + ".png");
        profile->setRotation(0);
    }
    std::string bg = background(convertInteger(row, "item_type"));
    if (!bg.empty()) {
        if (auto* sprite = root->childAs<engine::Sprite>("bg")) sprite->setTexture(bg);
    }
    scheduleStep();
    return true;
}

void PopupPersonal::step(float /*dt*/) {}
