/*
 * Shows the menu layout, lets its counters run towards the game manager's amounts, and plays one
 * timed message at a time. create() loads the layout through init(); Setting() is a separate later
 * call that adds the list popup and connects the two buttons. Message requests go through
 * requestMessage(), which plays them or parks them in pending_ while a tutorial line has priority.
 * step() refreshes buttons and counters and then lets stepMessages() take back, replay or move the
 * message. The message is held weakly, so its parent node decides how long it lives.
 */
#include "Menu/GUIMenu.h"

#include <cstdio>

#include "Bridges/AdUtils.h"
#include "Menu/Popup.h"
#include "Menu/PopupBG.h"
#include "Menu/PopupList.h"
#include "Menu/PopupTutorial.h"
#include "Park/GameManager.h"
#include "Park/ItemShop.h"
#include "System/Data/MasterData.h"
#include "Tutorial/Tutorial.h"
#include "Tutorial/TutorialScript.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

const engine::Color4 kShadowColor{110, 110, 110, 255};
const engine::Vec2 kShadowOffset{2, -2};
const engine::Color4 kOutlineColor{106, 48, 40, 255};

const char* const kUpgradeOff = "buildmenubutton_0.png";
const char* const kUpgradeOn = "buildmenubutton_1.png";

// The message style: a hard grey shadow and a brown outline of `outlineWidth`.
void styleMessage(engine::Text* text, float outlineWidth) {
    text->setShadow(kShadowColor, kShadowOffset);
    text->setOutline(kOutlineColor, outlineWidth);
}

// The parts of a message layout that carry it (its ribbon and plate): they stay opaque.
bool isBacking(const engine::Node& n) {
    return n.name() == "plate" || n.name() == "ribbon";
}

// A message's sequence: `in` s in, `hold` s, `in` s out, then it removes itself. The root's
// opacity runs the fades (it draws nothing itself and passes none on); the ribbon and plate
// open and close by their height in the first and last 0.2 s, and the words, pictures and
// arrow fade inside them, so a half-faded message never lets the park show through.
void runMessageSequence(engine::Node* root, float in, float hold) {
    namespace a = engine::actions;
    constexpr float kOpen = 0.2f;
    // With cascading on, the root's fade would also make the ribbon and plate transparent.
    root->setCascadeOpacity(false);
    for (const engine::NodePtr& c : root->children()) {
        if (isBacking(*c)) {
            c->setScaleY(0);
            // The three parts add up to the root's own 2 * in + hold, so the plate is closed just
            // as the root removes itself. For 0.5 and 2.7 that is 0.2 + 3.3 + 0.2 = 3.7 s. `in`
            // has to be longer than kOpen, or the fades below would get no time.
            c->runAction(a::sequence({a::scaleTo(kOpen, c->scaleX(), 1.0f),
                                      a::delay(in + hold + in - 2 * kOpen),
                                      a::scaleTo(kOpen, c->scaleX(), 0.0f)}));
        } else {
            // Hidden at once, because the fade-in starts only after the plate has opened. With 0.5
            // and 2.7 the words are gone after 0.2 + 0.3 + 2.7 + 0.3 = 3.5 s, exactly when the
            // plate begins to close.
            c->setOpacity(0);
            c->runAction(a::sequence(
                {a::delay(kOpen), a::fadeIn(in - kOpen), a::delay(hold), a::fadeOut(in - kOpen)}));
        }
    }
    root->runAction(a::sequence({a::fadeIn(in), a::delay(hold), a::fadeOut(in), a::removeSelf()}));
}

// Accepts null, so a part the layout lacks is simply passed over and step() needs no checks of its
// own.
void setShown(engine::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// Shows numSeparate(value) on a text node, formatting only a value it does not show yet.
void showNumber(engine::Node* node, GUIMenu::ShownNumber& shown, const cpp_int& value) {
    // The node is compared as well as the value: a new node in the same place gets its text even
    // when the number has not changed.
    if (!node || (node == shown.node && value == shown.value)) return;
    if (auto* text = dynamic_cast<engine::Text*>(node)) text->setText(numSeparate(value));
    shown.node = node;
    shown.value = value;
}

// The gold smiles, in plain digits.
void showNumber(engine::Node* node, GUIMenu::ShownNumber& shown, int value) {
    if (!node || (node == shown.node && shown.value == value)) return;
    if (auto* text = dynamic_cast<engine::Text*>(node)) text->setText(to_string_int(value));
    shown.node = node;
    shown.value = value;
}

}  // namespace

GUIMenu::GUIMenu() = default;
GUIMenu::~GUIMenu() = default;

std::shared_ptr<GUIMenu> GUIMenu::create() {
    auto menu = std::make_shared<GUIMenu>();
    menu->init();
    return menu;
}

// False means the layout is missing, but create() hands out the menu all the same. The fallback
// size is set before the popup layer copies it, so popups keep a place to show.
bool GUIMenu::init() {
    bool ok = true;
    menuUi_ = engine::Layout::load("Menu.csb");
    if (menuUi_) {
        menuUi_->setName("menu_ui");
        setContentSize(menuUi_->contentSize());
        addChild(menuUi_);
    } else {
        VLOGE("GUIMenu", "Menu.csb: the menu layout could not be loaded; the menu shows nothing");
        setContentSize(engine::Size(640, 1036));
        ok = false;
    }
    scheduleStep();

    if (GameManager* gm = GameManager::getInstance()) {
        // Starting from the real amounts keeps the counters from running up from nothing when the
        // menu opens.
        displayedResource_ = gm->getResource();
        displayedMoney_ = gm->getMoney();
    }

    popupLayer_ = engine::Node::create();
    popupLayer_->setContentSize(contentSize());
    popupLayer_->setPosition(0, 0);
    popupLayer_->setName("popupmenu");
    // Placed one level above the layout, so popups cover the menu's own parts.
    addChild(popupLayer_, 1);

    // Fills in numbers and buttons right away instead of leaving the layout's contents up until
    // the first frame. The time passed is ignored.
    step(0.1f);
    return ok;
}

// Null when the layout is missing or has no such node, so callers must check the result; the two
// icon getters below pass it on as it is.
engine::Node* GUIMenu::ui(const std::string& path) const {
    return menuUi_ ? menuUi_->findPath(path) : nullptr;
}

engine::Node* GUIMenu::getMoneyIcon() const {
    return ui("CommonStatus/MoneyIcon");
}

engine::Node* GUIMenu::getLifeIcon() const {
    return ui("CommonStatus/LifeIcon");
}

// Meant to run once, after create(): each call adds another "etc_menu" list. It also needs the
// menu to be owned by a shared pointer already, as the button handlers are built on
// weak_from_this().
void GUIMenu::Setting() {
    if (menuUi_) {
        auto list = PopupList::create();
        list->Setting(0);
        list->setName("etc_menu");
        list->setVisible(false);
        menuUi_->addChild(list);
    }
    std::weak_ptr<engine::Node> weak = weak_from_this();
    auto wire = [&](const char* path, void (GUIMenu::*handler)(engine::TouchPhase)) {
        auto* button = dynamic_cast<engine::Widget*>(ui(path));
        if (!button) {
            VLOGW("GUIMenu", "Menu.csb: no button %s", path);
            return;
        }
        button->setGrey(false);
        // The button may outlive the menu for the rest of a touch (the dispatcher holds it),
        // so the handler holds the menu weakly.
        button->setTouchHandler([weak, handler](engine::Widget*, engine::TouchPhase phase) {
            // The cast needs no check at run time because the weak pointer was taken from this
            // very menu. Once the menu is gone lock() gives null and the touch is dropped.
            if (auto self = std::static_pointer_cast<GUIMenu>(weak.lock()))
                ((*self).*handler)(phase);
        });
    };
    wire("EstateStatus/upgradebutton", &GUIMenu::onUpgradeButton);
    wire("OtherButtons/ItemButton", &GUIMenu::onItemButton);
}

void GUIMenu::onUpgradeButton(engine::TouchPhase phase) {
    // Other touch phases are ignored, so one press flips the mode once. From reset step 2 on the
    // button does nothing.
    if (phase != engine::TouchPhase::Ended) return;
    GameManager* gm = GameManager::getInstance();
    if (!gm || gm->getResetStep() >= 2) return;
    engine::Audio::instance().playEffect("sound/button.mp3", 0.5f, 1.0f, 0.0f);
    gm->setUpgradeMode(!gm->getUpgradeMode());
    gm->houseStartInEffect(true);
    // Read again after the flip: entering the mode brings up the advice, leaving it hides the
    // bubble.
    if (gm->getUpgradeMode()) {
        gm->DeadComment("アトラクションをレベルアップして回収できるお金を増やそう！", 3);
    } else {
        gm->DeadCommentVisible(false);
    }
    gm->tutorialCheck(Tutorial::kLevelUp, Tutorial::kWaitUpgradeButton, false);
}

void GUIMenu::onItemButton(engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended) return;
    GameManager* gm = GameManager::getInstance();
    if (!gm || gm->getResetStep() >= 2) return;
    engine::Audio::instance().playEffect("sound/pat.mp3", 0.5f, 1.0f, 0.0f);
    // Only makes the list that Setting() added visible; the button never hides it.
    if (engine::Node* list = ui("etc_menu")) {
        list->setVisible(true);
    } else {
        VLOGW("GUIMenu", "item button: the menu has no list popup");
    }
}

// Moves by 1 plus a fifteenth of the distance, so large gains run fast and slow down near the end.
// From 0 towards 150 the first step gives 0 + 1 + 10 = 11; from 140 it is just 1. The added 1
// guarantees arrival, since the fifteenth is 0 for distances below 15. A falling amount is shown
// at once.
cpp_int GUIMenu::countTowards(const cpp_int& shown, const cpp_int& target) {
    // At or above the target the counter stands at it (the rule below gives the same).
    if (shown >= target) return target;
    cpp_int step = (target - shown) / 15;  // cpp_int division truncates toward zero
    cpp_int next = shown + 1;
    if (next + step > target) return target;
    return next + step;
}

void GUIMenu::step(float /*dt*/) {
    GameManager* gm = GameManager::getInstance();
    // Without a game manager nothing is refreshed and a waiting message stays waiting, as
    // stepMessages() is not reached.
    if (!gm) return;
    engine::Node* estate = parts_.estate.get(menuUi_.get());
    engine::Node* others = parts_.others.get(menuUi_.get());
    engine::Node* common = parts_.common.get(menuUi_.get());
    engine::Node* upgrade = parts_.upgrade.get(estate);
    engine::Node* item = parts_.item.get(others);
    engine::Node* badge = parts_.badge.get(others);

    if (gm->getResetStep() > 0) {
        setShown(upgrade, false);
        setShown(item, false);
        setShown(badge, false);
    } else {
        // Gold-smile items never light the menu's badge.
        const bool lit = rules::menuBadge(ItemShop::badges(*gm));

        if (gm->isHouseType() && gm->getTutorial() >= 3) {
            // At tutorial 3 and 4 only the upgrade button is offered; the item button joins it
            // from 5 on.
            setShown(item, gm->getTutorial() >= 5);
            setShown(upgrade, true);
            const char* texture = gm->getUpgradeMode() ? kUpgradeOn : kUpgradeOff;
            if (auto* button = dynamic_cast<engine::Button*>(upgrade)) {
                // The name is remembered only after a successful load, so a failed one is tried
                // again on the next step, while an unchanged picture is not loaded each frame.
                if (upgradeTexture_ != texture && button->loadNormal(texture))
                    upgradeTexture_ = texture;
            }
            setShown(badge, lit);
        } else {
            setShown(item, false);
            setShown(upgrade, false);
            setShown(badge, false);
        }
    }

    // Reset step 1 hides the buttons but keeps the usual life counter; from step 2 the temporary
    // one takes its place. Both keep counting while hidden, so neither lags behind when they are
    // swapped.
    const bool smileChange = gm->getResetStep() >= 2;
    engine::Node* life = parts_.life.get(common);
    engine::Node* lifeTemp = parts_.lifeTemp.get(common);
    setShown(life, !smileChange);
    setShown(lifeTemp, smileChange);

    displayedResource_ = countTowards(displayedResource_, gm->getResource());
    showNumber(life, shownResource_, displayedResource_);
    displayedResourceTemp_ = countTowards(displayedResourceTemp_, gm->getResourceTemp());
    showNumber(lifeTemp, shownResourceTemp_, displayedResourceTemp_);
    displayedMoney_ = countTowards(displayedMoney_, gm->getMoney());
    showNumber(parts_.money.get(common), shownMoney_, displayedMoney_);

    // Shown directly, without the gradual count of the other amounts.
    showNumber(parts_.goldSmile.get(common), shownGoldSmiles_, AdUtils::getItemNum());
    stepMessages();
}

// Messages wait both while a tutorial popup is open and when one is about to come, so a message
// does not start just to be cut off.
bool GUIMenu::messageHeld() const {
    for (const engine::NodePtr& c : popupLayer_->children()) {
        if (dynamic_cast<const PopupTutorial*>(c.get())) return true;
    }
    GameManager* gm = GameManager::getInstance();
    return gm && Tutorial::lineComing(*gm);
}

// Leaves pending_ and hasPending_ alone; a caller that wants the message back has to store it
// there itself.
void GUIMenu::endMessage() {
    if (engine::NodePtr old = message_.lock()) {
        if (old->parent()) old->removeFromParent();
    }
    message_.reset();
}

void GUIMenu::stepMessages() {
    engine::NodePtr shown = message_.lock();
    // A message that has finished its sequence has removed itself, so one without a parent counts
    // as over even if something still holds it.
    if (shown && !shown->parent()) shown.reset();
    if (!shown && !hasPending_) return;  // most frames: no message, nothing to ask
    if (messageHeld()) {
        if (shown) {
            // Taken back while Rida speaks; it plays again in full when he is done.
            endMessage();
            pending_ = showing_;
            hasPending_ = true;
        }
        return;
    }
    if (hasPending_) {
        // Cleared before playing, so a message whose layout cannot be loaded is dropped after one
        // attempt instead of being tried on each step.
        hasPending_ = false;
        playMessage(pending_);
    }
    placeMessage();
}

void GUIMenu::placeMessage() {
    engine::NodePtr shown = message_.lock();
    if (!shown || !shown->parent() || showing_.big) return;
    // The one-line message keeps clear of the list and of the return popup's amount.
    float plateY = messagePlateY_;
    auto* list = dynamic_cast<PopupList*>(ui("etc_menu"));
    if (list && list->isVisible()) {
        plateY = list->getCurrentTab() == PopupList::kSettingsTab ? kMessageOverSettingsY
                                                                  : kMessageOverListY;
    } else {
        for (const engine::NodePtr& c : popupLayer_->children()) {
            if (dynamic_cast<const PopupBG*>(c.get())) plateY = kMessageOverReturnY;
        }
    }
    // The whole root is shifted so that its plate lands at the wanted height: with the plate at
    // 500 in the layout and 620 wanted, the root goes to 120. With nothing to avoid the shift is
    // 0. Because this runs each step, the message moves as soon as the list opens or closes.
    shown->setPosition(0, plateY - messagePlateY_);
}

// Callers load the new layout first, so a failed load leaves the old message playing. The old one
// is removed before message_ is overwritten, or it would play on with nothing left here to end it.
void GUIMenu::openMessage(const engine::NodePtr& root) {
    if (engine::NodePtr old = message_.lock()) {
        if (old->parent()) old->removeFromParent();
    }
    message_ = root;
    root->setName("popup");
    if (GameManager* gm = GameManager::getInstance()) {
        gm->setPopup(root, false);
    }
    if (!root->parent()) {
        // No game manager, or its container is not this menu's yet: the message still shows.
        popupLayer_->addChild(root);
        engine::Audio::instance().playEffect("sound/popup.mp3", 0.5f, 1.0f, 0.0f);
    }
}

void GUIMenu::StartLevelupBonusInfo(const std::string& text, bool playSound) {
    MessageRequest r;
    r.text = text;
    r.playSound = playSound;
    requestMessage(r);
}

void GUIMenu::StartBigInfo(const std::string& text, const std::string& title,
                           const std::string& picture0, const std::string& picture1,
                           bool playSound) {
    MessageRequest r;
    r.big = true;
    r.text = text;
    r.title = title;
    r.picture0 = picture0;
    r.picture1 = picture1;
    r.playSound = playSound;
    requestMessage(r);
}

void GUIMenu::requestMessage(const MessageRequest& r) {
    if (messageHeld()) {
        // A newer message replaces one still waiting, as it would one still showing.
        endMessage();
        pending_ = r;
        hasPending_ = true;
        return;
    }
    // Drops an older message still waiting; otherwise the next step would play it over this newer
    // one.
    hasPending_ = false;
    playMessage(r);
}

void GUIMenu::playMessage(const MessageRequest& r) {
    if (r.big) {
        playBigMessage(r);
        return;
    }
    const std::string& text = r.text;
    const bool playSound = r.playSound;
    engine::NodePtr root = engine::Layout::load("ShortPopup.csb");
    if (!root) {
        VLOGE("GUIMenu", "ShortPopup.csb: the message could not be loaded: %s", text.c_str());
        return;
    }
    if (engine::Node* plate = root->child("plate")) messagePlateY_ = plate->y();
    openMessage(root);
    // Must be set before placeMessage() runs below, which leaves the position alone while showing_
    // is a big message. stepMessages() also takes its copy for a replay from here.
    showing_ = r;
    if (auto* bonus = root->childAs<engine::Text>("BonusText")) {
        bonus->setAutoSize(false);
        bonus->setText(text);
        styleMessage(bonus, kMessageOutlineWidth);
    }
    if (playSound) engine::Audio::instance().playEffect("sound/level.mp3", 0.6f, 1.0f, 0.0f);
    runMessageSequence(root.get(), 0.5f, 2.7f);
    placeMessage();
}

void GUIMenu::playBigMessage(const MessageRequest& r) {
    const std::string& text = r.text;
    const std::string& title = r.title;
    engine::NodePtr root = engine::Layout::load("BigPopup.csb");
    if (!root) {
        VLOGE("GUIMenu", "BigPopup.csb: the message could not be loaded: %s", title.c_str());
        return;
    }
    openMessage(root);
    showing_ = r;
    if (auto* t = root->childAs<engine::Text>("title")) {
        t->setText(title);
        styleMessage(t, kMessageOutlineWidth);
    }
    if (auto* bonus = root->childAs<engine::Text>("BonusText")) {
        bonus->setAutoSize(false);
        bonus->setText(text);
        styleMessage(bonus, kMessageOutlineWidth);
    }
    if (auto* icon = root->childAs<engine::Sprite>("icon0")) icon->setFrame(r.picture0);
    if (auto* icon = root->childAs<engine::Sprite>("icon1")) icon->setFrame(r.picture1);
    if (r.playSound) engine::Audio::instance().playEffect("sound/level.mp3", 0.6f, 1.0f, 0.0f);
    // On screen for 0.5 + 3.3 + 0.5 = 4.3 s, against 3.7 s for the short message.
    runMessageSequence(root.get(), 0.5f, 3.3f);
}

// Works apart from the timed messages: the bubble is part of the menu layout and stays until
// DeadCommentVisible(false), and a new comment overwrites the old one. The face number picks the
// picture, so 3 loads "tutorialdead_3.png".
void GUIMenu::DeadComment(const std::string& text, int face) {
    engine::Node* dead = ui("dead");
    if (!dead) return;
    dead->setVisible(true);
    if (auto* icon = dead->childAs<engine::Sprite>("icon")) {
        char file[256];
        std::snprintf(file, sizeof(file), "tutorialdead_%d.png", face);
        icon->setTexture(file);
    }
    if (auto* description = dead->childAs<engine::Text>("description")) {
        description->setAutoSize(false);
        description->setText(text);
        // Dark words on the light bubble read best plain: an outline or a shadow only muddies
        // them.
        description->clearShadow();
        description->clearOutline();
    }
}

void GUIMenu::DeadCommentVisible(bool show) {
    setShown(ui("dead"), show);
}

// Tries the popup's own record first, then the file the node was loaded from, then its direct
// children, for a plain node wrapped around a layout. The first hit wins, deeper levels are not
// searched, and an empty result means that no layout was found.
std::string GUIMenu::popupLayoutOf(const engine::Node* child) {
    if (!child) return "";
    if (auto* popup = dynamic_cast<const Popup*>(child)) return popup->layoutFile();
    std::string file = engine::Layout::fileOf(child);
    if (!file.empty()) return file;
    for (const engine::NodePtr& c : child->children()) {
        file = engine::Layout::fileOf(c.get());
        if (!file.empty()) return file;
    }
    return "";
}
