/*
 * Runs the tabbed list window: the shop tabs, the collection of attractions and guests, and the
 * settings. create loads the layout, then Setting picks the tab, attaches the touch handlers and
 * builds the rows. After that step refreshes what can change from frame to frame (buy buttons,
 * badges, switches, collection pictures) while the window is visible. Rows themselves are built
 * again only by listcreate and guestlist, after a switch of side or a purchase. listMode_ holds
 * the chosen side of a tab and is shared by the building, drawing and touch code.
 */
#include "Menu/PopupList.h"

#include <algorithm>
#include <cstdio>
#include <ios>

#include "Bridges/AdUtils.h"
#include "Bridges/Lobi.h"
#include "Common/Helpers.h"
#include "Config/SaveKeys.h"
#include "Menu/GUIMenu.h"
#include "Menu/Popup.h"
#include "Menu/PopupHouse.h"
#include "Menu/PopupHuman.h"
#include "Menu/PopupPersonal.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/ItemShop.h"
#include "System/Data/MasterData.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/FrameCache.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kTag = "PopupList";

// A touch that moves farther than this from where it began is a scroll, not a tap.
constexpr float kTapTolerance = 5;
// The tag a portrait or a cell carries once its touch has become a scroll.
constexpr int kScrolledTag = -1;

void play(const char* sound, float gain) {
    engine::Audio::instance().playEffect(sound, gain, 1.0f, 0.0f);
}

std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// `format` must take exactly one int: "guest%02d" with column 3 gives "guest03". A name longer
// than 31 characters would be cut off.
std::string cellName(const char* format, int column) {
    char name[32];
    std::snprintf(name, sizeof(name), format, column);
    return name;
}

void setShown(engine::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// A null node or one that is not a Text is passed over, so callers can hand in the result of
// child() unchecked.
void setText(engine::Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<engine::Text*>(node)) t->setText(text);
}

// The currency mark of a shop tab's buy buttons.
const char* coinPicture(int tab) {
    switch (tab) {
        case ItemShop::kCoins:
            return "coinmini_0.png";
        case ItemShop::kSmiles:
            return "smilebudge.png";
        default:
            return "goldsmile.png";
    }
}

// White leaves a picture's own colours as they are; black turns it into a silhouette.
const engine::Color3 kReached(255, 255, 255);
const engine::Color3 kLocked(0, 0, 0);

}  // namespace

PopupList::PopupList() = default;

// The state callback registered in init captures a bare `this`, so it has to be withdrawn before
// the list is gone.
PopupList::~PopupList() {
    engine::Automation::instance().removeOwner(this);
}

// The list is returned even when its layout failed to load; it then has no root_ and shows
// nothing. It must be owned by a shared_ptr, since the handlers take their weak reference from
// weak_from_this, which is also why init does not attach them from a constructor. Call Setting
// next to fill it.
std::shared_ptr<PopupList> PopupList::create() {
    auto list = std::make_shared<PopupList>();
    list->init();
    return list;
}

bool PopupList::init() {
    root_ = engine::Layout::load("List.csb");
    if (root_) {
        root_->setName("popup");
        setContentSize(root_->contentSize());
        addChild(root_);
    } else {
        VLOGE(kTag, "List.csb: the list layout could not be loaded; the list shows nothing");
        setContentSize(engine::Size(640, 1036));
    }
    // Scheduled without a layout too; step itself returns early while root_ is null.
    scheduleStep();
    engine::Automation::instance().addState(
        "list",
        [this](picojson::value& out) {
            out = stateValue();
            return true;
        },
        this);
    return root_ != nullptr;
}

// Null when the layout is missing or has no such page. Callers must test the result, as the window
// is meant to keep working with parts absent.
engine::Node* PopupList::page(int t) const {
    return root_ ? root_->child(numbered("tab_", t)) : nullptr;
}

engine::ListView* PopupList::listOf(int t) const {
    engine::Node* p = page(t);
    return p ? p->childAs<engine::ListView>("list") : nullptr;
}

// Tabs 0 to 3 have two sides to choose from; any other index, such as that of the settings, reads
// as side 0.
int PopupList::getListMode(int t) const {
    return t >= 0 && t < 4 ? listMode_[t] : 0;
}

namespace {

// Gives `node` (a widget) a handler that calls `fn` on touch phase `when`; the handler holds
// the list weakly (a touched widget may outlive it for the rest of the touch).
void onPhase(engine::Node* node, engine::TouchPhase when, const std::weak_ptr<engine::Node>& weak,
             std::function<void(PopupList&)> fn) {
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->setTouchHandler([weak, when, fn](engine::Widget*, engine::TouchPhase phase) {
        if (phase != when) return;
        // The cast is unchecked, so `weak` must come from a PopupList. The locked pointer also
        // keeps the list alive until `fn` returns.
        if (auto self = std::static_pointer_cast<PopupList>(weak.lock())) fn(*self);
    });
}

}  // namespace

// Opens on `tab`, forced into range: -1 becomes 0 and a number past the end becomes the last tab.
// Safe to call without a layout, since change copes with missing nodes and the rest is skipped.
// Everything that needs shared ownership happens here or later, so call it on a list made by
// create.
void PopupList::Setting(int tab) {
    currentTab_ = std::clamp(tab, 0, kTabs - 1);
    change();
    if (!root_) return;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // Tab buttons act as soon as the finger goes down; the close button and the settings wait for
    // it to lift.
    for (int i = 0; i < kTabs; ++i) {
        onPhase(root_->findPath(numbered("tab_button/button_", i)), engine::TouchPhase::Began, weak,
                [i](PopupList& self) { self.onTab(i); });
    }
    onPhase(root_->child("close"), engine::TouchPhase::Ended, weak,
            [](PopupList& self) { self.close(); });
    for (int t = 0; t < kShopTabs; ++t) listcreate(t);
    guestlist();
    engine::Node* settings = page(kSettingsTab);
    if (settings) {
        onPhase(settings->child("ranking_button"), engine::TouchPhase::Ended, weak, [](PopupList&) {
            Lobi::startRanking();
            play("sound/pat.mp3", 0.8f);
        });
        // The push buttons only write the saved setting. Their pictures follow when
        // refreshSettings next reads it.
        onPhase(settings->child("pushbutton00"), engine::TouchPhase::Ended, weak, [](PopupList&) {
            SaveKeys::setPush(true);
            play("sound/tab.mp3", 0.7f);
        });
        onPhase(settings->child("pushbutton01"), engine::TouchPhase::Ended, weak, [](PopupList&) {
            SaveKeys::setPush(false);
            play("sound/tab.mp3", 0.7f);
        });
        // The sound switches act at once; switching effects off is silent, as it should be.
        for (int on = 1; on >= 0; --on) {
            // The "00" button of a pair switches on and "01" switches off. `on` is captured by
            // value, so each handler keeps the number of its own pass through the loop.
            onPhase(settings->child(on ? "sebutton00" : "sebutton01"), engine::TouchPhase::Ended,
                    weak, [on](PopupList&) {
                        SaveKeys::setSoundEffects(on != 0);
                        // Set before the click is played, so that switching effects on is already
                        // heard with this very touch.
                        engine::Audio::instance().setEffectsOn(on != 0);
                        play("sound/tab.mp3", 0.7f);
                    });
            onPhase(settings->child(on ? "musicbutton00" : "musicbutton01"),
                    engine::TouchPhase::Ended, weak, [on](PopupList&) {
                        SaveKeys::setSoundMusic(on != 0);
                        engine::Audio::instance().setMusicOn(on != 0);
                        play("sound/tab.mp3", 0.7f);
                    });
        }
    }
    // Fills in texts, badges and pictures at once instead of leaving the layout's own contents up
    // for a frame. It has no effect while the window is hidden.
    step(0);
}

// Only hides the window. The node, its rows and the chosen sides stay, so openByCommand can show
// it again without another Setting.
void PopupList::close() {
    setVisible(false);
    play("sound/pat.mp3", 0.5f);
    endMessage();
}

// The list holds no pointer to its menu: it climbs its parents to the nearest GUIMenu. Outside
// such a menu the call does nothing.
void PopupList::endMessage() {
    for (engine::Node* n = parent(); n; n = n->parent()) {
        if (auto* menu = dynamic_cast<GUIMenu*>(n)) {
            menu->endMessage();
            return;
        }
    }
}

// `tab` is not checked here, so callers must pass 0 to kTabs - 1. currentTab_ has to be set before
// change, which reads it.
void PopupList::onTab(int tab) {
    currentTab_ = tab;
    change();
    play("sound/tab.mp3", 0.7f);
    // A message about the page left behind does not follow to the next one.
    endMessage();
}

// Shows the page of currentTab_ and hides the others. All tabs are first put back to normal size
// and depth, then the current one is enlarged and raised; that way the tab left behind needs no
// remembering. Parts a tab does not have are skipped. No rows are built here.
void PopupList::change() {
    engine::Node* buttons = root_ ? root_->child("tab_button") : nullptr;
    auto part = [buttons](const char* prefix, int i) {
        return buttons ? buttons->child(numbered(prefix, i)) : nullptr;
    };
    for (int i = 0; i < kTabs; ++i) {
        for (const char* prefix : {"button_", "icon_"}) {
            if (engine::Node* n = part(prefix, i)) n->setScale(1.0f);
        }
        for (const char* prefix : {"button_", "icon_", "badge_"}) {
            if (engine::Node* n = part(prefix, i)) n->setZ(0);
        }
        setShown(page(i), false);
    }
    for (const char* prefix : {"button_", "icon_"}) {
        if (engine::Node* n = part(prefix, currentTab_)) n->setScale(1.2f);
    }
    setShown(page(currentTab_), true);
    for (const char* prefix : {"button_", "icon_", "badge_"}) {
        if (engine::Node* n = part(prefix, currentTab_)) n->setZ(2);
    }
    if (buttons) buttons->setZ(2);
}

// Chooses a side of tab `t`, one of the shop tabs or the collection, and rebuilds its rows.
// Without the page nothing changes, not even the stored side.
void PopupList::onSwitch(int t, int mode) {
    engine::Node* p = page(t);
    if (!p) return;
    setShown(p->child("bg_0"), mode == 0);
    setShown(p->child("bg_1"), mode == 1);
    // Both variants of a side's label read the same, so the labels stay as they are set here
    // whichever side is chosen.
    setShown(p->child("toggletext_0_0"), false);
    setShown(p->child("toggletext_1_0"), true);
    setShown(p->child("toggletext_0_1"), true);
    setShown(p->child("toggletext_1_1"), false);
    // Stored before the rebuild, because listcreate picks its items by it. For the collection it
    // decides what refreshCollection draws and what a touched cell opens.
    listMode_[t] = mode;
    if (t < kShopTabs) {
        listcreate(t);
    } else {
        guestlist();
    }
    play("sound/move.mp3", 1.0f);
}

// Throws away the rows of shop tab `t` and builds them from the items owned at this moment. Side 0
// gives rows with a buy button, side 1 rows without. The scroll position is not kept, so a caller
// that wants it must save it first, as purchase does.
void PopupList::listcreate(int t) {
    VCHECK(t >= 0 && t < kShopTabs, return );
    // Rows still sliding out of this tab go with the rebuild.
    slides_[t] = 0;
    engine::ListView* list = listOf(t);
    if (!list) {
        VLOGW(kTag, "List.csb: page tab_%d has no list view; nothing listed", t);
        return;
    }
    list->removeAllItems();
    std::weak_ptr<engine::Node> weak = weak_from_this();
    // Not null here, since listOf has just found its list on this page.
    engine::Node* p = page(t);
    for (int mode = 0; mode < 2; ++mode) {
        onPhase(p->child(numbered("button_", mode)), engine::TouchPhase::Began, weak,
                [t, mode](PopupList& self) { self.onSwitch(t, mode); });
    }
    GameManager* gm = GameManager::getInstance();
    // The old rows are already gone, so without a game manager the tab stays empty.
    if (!gm) return;
    std::vector<int> rows = ItemShop::listedRows(t, listMode_[t], gm->ownedItems());
    for (int i : rows) addShopRow(t, i, listMode_[t] == 0);
}

// Appends one row: a note loaded from the layout, filled for `item` and put into a plain holder
// widget, which is what the list stores. A note that cannot be loaded costs only its own row.
void PopupList::addShopRow(int t, int item, bool forSale) {
    engine::NodePtr note = engine::Layout::load("Note.csb");
    if (!note) {
        VLOGE(kTag, "Note.csb: the row of item %d could not be loaded; it is not listed", item);
        return;
    }
    GameManager* gm = GameManager::getInstance();
    const MasterRow& row = MasterData::getInstance()->getDataForKey("item", idcheck(item));
    // noteOf finds the note by this name, and the tag set below is how refreshBuyButtons and
    // stateValue learn which item a row stands for. Both must survive any change to the row.
    note->setName("note");
    note->setAnchor(engine::Vec2(0.5f, 0.5f));
    const engine::Size size = note->contentSize();
    // With the anchor in the middle, half the size makes the note cover its holder exactly: a note
    // of 600 by 200 sits at (300, 100).
    note->setPosition(size.width / 2, size.height / 2);
    note->setTag(item);
    std::weak_ptr<engine::Node> weak = weak_from_this();

    if (auto* bg = note->childAs<engine::Button>("bg")) {
        const std::string card = "note_" + std::to_string(t) + ".png";
        bg->loadNormal(card);
        bg->loadPressed(card);
        // Touches are not swallowed, so a drag that starts on the card can still scroll the list.
        bg->setSwallowTouches(false);
        bg->setGrey(false);
        bg->setTouchHandler([](engine::Widget*, engine::TouchPhase) {});
    }
    if (auto* profile = note->childAs<engine::Sprite>("profile")) {
        profile->setTexture("human_" + std::to_string(item) + ".png");
        profile->setRotation(-4.25f);
    }
    setText(note->child("name"), convertString(row, "name"));
    if (auto* description = note->childAs<engine::Text>("description")) {
        description->setAutoSize(false);
        description->setText(ItemShop::effectText(item, gm ? gm->getPowerup() : 1));
    }
    if (auto* profileButton = note->childAs<engine::Widget>("profile_button")) {
        profileButton->setSwallowTouches(false);
        profileButton->setGrey(false);
        // Passes on every phase rather than the end alone, because tapEnded needs the beginning
        // and the moves to tell a tap from a scroll.
        profileButton->setTouchHandler(
            [weak, item](engine::Widget* sender, engine::TouchPhase phase) {
                if (auto self = std::static_pointer_cast<PopupList>(weak.lock()))
                    self->onProfileTouch(sender, phase, item);
            });
    }

    auto* buy = note->childAs<engine::Button>("buybutton");
    engine::Node* coin = buy ? buy->child("coin") : nullptr;
    // Three outcomes: a sellable item on the sale side gets price, currency mark and handler; one
    // that cannot be sold is logged and its button hidden and disabled; on the other side the
    // button is hidden and no handler is set.
    if (buy && forSale) {
        const ItemShop::Item& it = ItemShop::item(item);
        if (auto* mark = dynamic_cast<engine::Sprite*>(coin)) mark->setTexture(coinPicture(t));
        setShown(coin, true);
        setText(buy->child("price"),
                t == ItemShop::kGoldSmiles ? to_string_big(it.price) : numSeparate(it.price));
        if (it.sellable) {
            buy->setVisible(true);
            // A bare pointer, because the handler belongs to a child of the note: a shared pointer
            // held there would keep the note alive through itself.
            engine::Node* noteNode = note.get();
            buy->setTouchHandler(
                [weak, t, item, noteNode](engine::Widget*, engine::TouchPhase phase) {
                    if (phase != engine::TouchPhase::Ended) return;
                    if (auto self = std::static_pointer_cast<PopupList>(weak.lock()))
                        self->purchase(t, item, noteNode);
                });
        } else {
            ItemShop::logUnsellable(it);
            buy->setVisible(false);
            buy->setEnabled(false);
        }
    } else if (buy) {
        buy->setVisible(false);
        setShown(coin, false);
    }

    // The list places the holder, while the note inside it is free to move. The slide after a
    // purchase therefore shifts the note without disturbing the other rows.
    auto holder = engine::Widget::create();
    holder->setContentSize(size);
    holder->addChild(note);
    if (engine::ListView* list = listOf(t)) list->pushBackItem(holder);
}

// Buys `item` and starts the slide of its row. ItemShop::buy decides the outcome; its message and
// sound are given for a refusal as well, and only a completed purchase goes on to the animation.
void PopupList::purchase(int t, int item, engine::Node* note) {
    GameManager* gm = GameManager::getInstance();
    // The range is tested before isItem is asked. Ownership must be tested here because buyReacts
    // leaves the button of an owned row active.
    if (!gm || item >= gm->getItemCount() || gm->isItem(item)) return;
    const ItemShop::Purchase p = ItemShop::buy(*gm, item);
    // The sound comes before or after the message, as the purchase result demands; the two
    // conditions exclude each other, so it is played once at most.
    if (p.soundFirst && !p.sound.empty()) play(p.sound.c_str(), p.gain);
    if (!p.message.empty()) gm->StartShortPopup(p.message, false);
    if (!p.soundFirst && !p.sound.empty()) play(p.sound.c_str(), p.gain);
    if (p.outcome != ItemShop::Outcome::Bought || !note) return;
    // The bought row slides out to the right; then the tab is built again.
    slides_[t] += 1;
    std::weak_ptr<engine::Node> weak = weak_from_this();
    namespace a = engine::actions;
    note->runAction(
        a::sequence({a::moveBy(kSlideSeconds, engine::Vec2(kSlideDistance, 0)), a::call([weak, t] {
                         auto self = std::static_pointer_cast<PopupList>(weak.lock());
                         if (!self) return;
                         // listcreate sets the count to 0, so it may already be there when a slide
                         // ends; the lower bound keeps it from going negative. With two rows
                         // sliding, the first to finish takes 2 to 1, then the rebuild clears the
                         // rest.
                         self->slides_[t] = std::max(0, self->slides_[t] - 1);
                         // The rebuilt tab stays scrolled where the player was.
                         engine::ListView* list = self->listOf(t);
                         // Read before listcreate, which removes the rows and with them the
                         // position.
                         const float offset = list ? list->scrollOffset() : 0;
                         self->listcreate(t);
                         if (list) list->setScrollOffset(offset);
                     })}));
}

// True while a row slides in any shop tab, not just the visible one.
bool PopupList::isRowSliding() const {
    return std::any_of(std::begin(slides_), std::end(slides_), [](int n) { return n > 0; });
}

namespace {

// The tap that tolerates a shaky finger: a touch that wanders more than kTapTolerance from
// where it began marks `widget` with kScrolledTag; answers whether an ended touch is a tap.
bool tapEnded(engine::Widget* widget, engine::TouchPhase phase) {
    // The verdict is kept in the widget's tag between calls, so the widget must not use its tag
    // for anything else. From (100, 200), a move to (103, 204) is a distance of exactly 5 and
    // still a tap; (104, 204) is about 5.7 and a scroll. Once marked, the touch stays a scroll
    // even if the finger returns.
    switch (phase) {
        case engine::TouchPhase::Began:
            // Clears the mark of the previous touch; without this a widget scrolled once would
            // ignore later taps.
            widget->setTag(0);
            return false;
        case engine::TouchPhase::Moved:
            if (widget->touchMovedPosition().distance(widget->touchBeganPosition()) > kTapTolerance)
                widget->setTag(kScrolledTag);
            return false;
        case engine::TouchPhase::Ended:
            return widget->tag() != kScrolledTag;
        case engine::TouchPhase::Cancelled:
            return false;
    }
    return false;
}

}  // namespace

// Opens the card of `item` on a tap. While a row slides its tab is about to be rebuilt, so
// portraits do not react.
void PopupList::onProfileTouch(engine::Widget* button, engine::TouchPhase phase, int item) {
    if (isRowSliding() || !button) return;
    if (!tapEnded(button, phase)) return;
    GameManager* gm = GameManager::getInstance();
    if (!gm) return;
    auto card = PopupPersonal::create();
    // The card is handed over only once it is filled; on failure it is dropped and no sound is
    // played.
    if (!card->Setting("Personal.csb", item)) return;
    gm->setPopup(card, false);
    play("sound/kaihatsu.mp3", 0.1f);
}

// Builds the grid of the collection. Both sides use the same lines and cells; the pictures are put
// in by refreshCollection, so nothing here depends on the side.
void PopupList::guestlist() {
    engine::ListView* list = listOf(kCollectionTab);
    if (!list) {
        VLOGW(kTag, "List.csb: page tab_3 has no list view; no collection");
        return;
    }
    std::weak_ptr<engine::Node> weak = weak_from_this();
    engine::Node* p = page(kCollectionTab);
    for (int mode = 0; mode < 2; ++mode) {
        onPhase(p->child(numbered("button_", mode)), engine::TouchPhase::Began, weak,
                [mode](PopupList& self) { self.onSwitch(kCollectionTab, mode); });
    }
    // Rounded up so that a partly filled last line counts: 10 cells at 4 to a line would give 2 +
    // 1 = 3 lines.
    const int lines = kCells / kCellsPerLine + (kCells % kCellsPerLine ? 1 : 0);
    list->setInnerContainerSize(engine::Size(list->contentSize().width, kLineHeight * lines));
    list->removeAllItems();
    for (int line = 0; line < lines; ++line) {
        engine::NodePtr row = engine::Layout::load("guestline.csb");
        if (!row) {
            VLOGE(kTag, "guestline.csb: line %d of the collection could not be loaded", line);
            continue;
        }
        row->setName("humanlist");
        auto holder = engine::Widget::create();
        holder->setContentSize(row->contentSize());
        holder->addChild(row);
        list->pushBackItem(holder);
        for (int column = 0; column < kCellsPerLine; ++column) {
            auto* cell = row->childAs<engine::Widget>(cellName("guest%02d", column));
            if (!cell) continue;
            cell->setSwallowTouches(false);
            // The handler keeps the place in the grid, not a guest or attraction, since the side
            // may change after it is set. onCellTouch works out the meaning when the touch ends.
            cell->setTouchHandler(
                [weak, line, column](engine::Widget* sender, engine::TouchPhase phase) {
                    if (auto self = std::static_pointer_cast<PopupList>(weak.lock()))
                        self->onCellTouch(sender, phase, line, column);
                });
            // Cells past the last entry are hidden together with their pictures, which are
            // separate nodes of the row.
            if (line * kCellsPerLine + column >= kCells) {
                cell->setVisible(false);
                setShown(row->child(cellName("bg_guest%02d", column)), false);
            }
        }
    }
}

void PopupList::onCellTouch(engine::Widget* cell, engine::TouchPhase phase, int line, int column) {
    if (!cell || !tapEnded(cell, phase)) return;
    engine::ListView* list = listOf(kCollectionTab);
    // A cell scrolled (partly) out of the list's window opens nothing.
    if (!list || !checkPoint(list, cell)) return;
    GameManager* gm = GameManager::getInstance();
    if (!gm) return;
    if (listMode_[kCollectionTab] == 0) {
        auto card = Popup::create<PopupHouse>();
        if (card && card->Setting(line, column + 1)) gm->setPopup(card, false);
    } else {
        auto card = Popup::create<PopupHuman>();
        if (card && card->Setting(line * kCellsPerLine + column)) gm->setPopup(card, false);
    }
}

// The refresh methods use root_ and the game manager without testing them again, so these checks
// must come first and the methods should be called only from here.
void PopupList::step(float /*dt*/) {
    if (!isVisible() || !root_) return;
    GameManager* gm = GameManager::getInstance();
    if (!gm) return;
    refreshBuyButtons();
    refreshBadges();
    refreshSettings();
    refreshCollection();
}

namespace {

// The note of a list item (the holder's child), or null.
engine::Node* noteOf(engine::Node* holder) {
    return holder ? holder->child("note") : nullptr;
}

// Whether the buy button of the row of `item` reacts: unowned coin and smile items while the
// balance covers them, gold-smile items always (their purchase checks the balance), owned rows
// too (their button is hidden); never a row that cannot be sold.
bool buyReacts(const GameManager& gm, int item) {
    const ItemShop::Item& it = ItemShop::item(item);
    if (!it.sellable) return false;
    // Ownership comes before the balance, so an owned row does not depend on what the player can
    // still afford.
    if (item < gm.getItemCount() && gm.isItem(item)) return true;
    if (it.itemType == ItemShop::kCoins || it.itemType == ItemShop::kSmiles)
        return ItemShop::affordable(gm, it);
    return true;
}

}  // namespace

// Repeated each frame because the balance can change while the list is open. It covers the rows of
// all shop tabs, so a tab is up to date when it is brought forward.
void PopupList::refreshBuyButtons() {
    GameManager* gm = GameManager::getInstance();
    for (int t = 0; t < kShopTabs; ++t) {
        engine::ListView* list = listOf(t);
        if (!list) continue;
        for (const engine::NodePtr& holder : list->items()) {
            engine::Node* note = noteOf(holder.get());
            auto* buy = note ? note->childAs<engine::Button>("buybutton") : nullptr;
            if (!buy) continue;
            const bool on = buyReacts(*gm, note->tag());
            buy->setTouchEnabled(on);
            buy->setEnabled(on);
        }
    }
}

void PopupList::refreshBadges() {
    const ItemShop::Badges b = ItemShop::badges(*GameManager::getInstance());
    engine::Node* buttons = root_->child("tab_button");
    if (!buttons) return;
    setShown(buttons->child("badge_0"), b.coins);
    setShown(buttons->child("badge_1"), b.smiles);
    setShown(buttons->child("badge_2"), b.goldSmiles);
}

namespace {

// An ON / OFF pair of "<stem>00" and "<stem>01": the side in force lit, the other dimmed;
// `shown` keeps the side drawn (-1: none yet), so the pictures are set only on a change.
void showSwitch(engine::Node* page, const std::string& stem, bool on, int& shown) {
    const int side = on ? 1 : 0;
    if (side == shown) return;
    // The suffix _0 is the lit picture and _1 the dimmed one: switched on, the pair shows ON_0 and
    // OFF_1; switched off, ON_1 and OFF_0.
    const char* onPicture = on ? "NotificationON_0.png" : "NotificationON_1.png";
    const char* offPicture = on ? "NotificationOFF_1.png" : "NotificationOFF_0.png";
    bool done = true;
    if (auto* b = page->childAs<engine::Button>(stem + "00"))
        done = b->loadNormal(onPicture) && b->loadPressed(onPicture) && done;
    if (auto* b = page->childAs<engine::Button>(stem + "01"))
        done = b->loadNormal(offPicture) && b->loadPressed(offPicture) && done;
    if (done) shown = side;
}

}  // namespace

void PopupList::refreshSettings() {
    GameManager* gm = GameManager::getInstance();
    engine::Node* p = page(kSettingsTab);
    if (!p) return;
    // Fixed notation with two decimals, so a bonus of 12.5 reads "12.50%".
    setText(p->child("smile"), gm->getGoldBonus().str(2, std::ios_base::fixed) + "%");
    setText(p->child("allsmile"), numSeparate(decFloatToCppint(gm->getBonus())) + "%");
    showSwitch(p, "pushbutton", SaveKeys::getPush(), shownPush_);
    // The sound sides come from the audio engine, not from the saved settings; the handlers in
    // Setting change both together.
    showSwitch(p, "sebutton", engine::Audio::instance().effectsOn(), shownEffects_);
    showSwitch(p, "musicbutton", engine::Audio::instance().musicOn(), shownMusic_);
}

// Carries the saved switches over to the audio engine. The settings page shows the engine's state,
// so the saved choice appears there only after this has run.
void PopupList::applySoundSwitches() {
    engine::Audio::instance().setEffectsOn(SaveKeys::getSoundEffects());
    engine::Audio::instance().setMusicOn(SaveKeys::getSoundMusic());
}

// Updates the rate, the heading and the cell pictures for the chosen side. It runs each frame, so
// an attraction or guest newly reached gains its colours while the page is open.
void PopupList::refreshCollection() {
    GameManager* gm = GameManager::getInstance();
    engine::Node* p = page(kCollectionTab);
    if (!p) return;
    const bool attractions = listMode_[kCollectionTab] == 0;
    int count = 0;
    if (attractions) {
        for (int plot = 0; plot < gm->getHouseCount(); ++plot) {
            // An attraction counts once for each version reached, so its rank is added: open plots
            // at ranks 2 and 3 make 5. Plots that are not open add nothing.
            const House* h = gm->getHouse(plot);
            if (h && h->getRank() != 0 && h->getType() >= 0) count += h->getRank();
        }
    } else {
        for (int kind = 0; kind < kCells; ++kind) {
            if (gm->isHumanHistory(kind)) ++count;
        }
    }
    // The fraction is cut off, not rounded: 5 of 36 is 13.9 and shows as 13%, and 100% appears
    // only at the full 36.
    const int percent = static_cast<int>(static_cast<float>(count) / 36.0f * 100.0f);
    setText(p->child("collection_percent"), std::to_string(percent) + "%");
    // The background is changed only when the side differs from the one last drawn. If the texture
    // fails to load, the side is not recorded and the next frame tries again.
    if (shownCollectionMode_ != listMode_[kCollectionTab]) {
        auto* base = p->childAs<engine::Sprite>("base");
        if (!base || base->setTexture(attractions ? "collection2_base.png" : "collection_base.png"))
            shownCollectionMode_ = listMode_[kCollectionTab];
    }
    setText(p->child("title"), attractions ? "アトラクションコレクション率" : "来客コレクション率");

    engine::ListView* list = listOf(kCollectionTab);
    if (!list) return;
    engine::FrameCache& frames = engine::FrameCache::instance();
    for (size_t line = 0; line < list->itemCount(); ++line) {
        engine::Node* row = list->item(line)->child("humanlist");
        if (!row) continue;
        const int plot = static_cast<int>(line);
        for (int column = 0; column < kCellsPerLine; ++column) {
            const int k = plot * kCellsPerLine + column;
            if (k >= kCells) continue;
            auto* picture = row->childAs<engine::Sprite>(cellName("bg_guest%02d", column));
            if (!picture) continue;
            char name[64];
            bool reached = false;
            if (attractions) {
                // Versions count from 1 while columns count from 0: plot 2, column 0 gives
                // "attraction2_1_0.png". On the guest side kind 7 gives "human_007_04.png".
                std::snprintf(name, sizeof(name), "attraction%d_%d_0.png", plot, column + 1);
                const House* h = plot < gm->getHouseCount() ? gm->getHouse(plot) : nullptr;
                reached = h && rules::versionReached(h->getType(), h->getRank(), column + 1);
                picture->setScale(0.4f);
            } else {
                std::snprintf(name, sizeof(name), "human_%03d_%02d.png", k, 4);
                reached = gm->isHumanHistory(k);
                picture->setScale(1.0f);
            }
            engine::SpriteFramePtr frame = frames.frame(name);
            // The frame is set only when it differs, so an unchanged cell keeps its picture.
            if (frame != picture->frame()) picture->setFrame(frame);
            picture->setColor(reached ? kReached : kLocked);
        }
    }
}

// Looks the list up by its path in the running scene instead of keeping a global pointer. Null
// without a manager, a scene or the node, or when the node there is not a PopupList.
PopupList* PopupList::current() {
    GameManager* gm = GameManager::getInstance();
    engine::Node* layer = gm ? gm->getSceneLayer() : nullptr;
    return layer ? dynamic_cast<PopupList*>(layer->findPath("menu/menu_ui/etc_menu")) : nullptr;
}

// Returns an empty string on success and otherwise the reason for refusing. The tests hold the
// command to what a player could do by touch: the item button must be visible and active. The tab
// range is tested here because onTab does not.
std::string PopupList::openByCommand(int tab) {
    GameManager* gm = GameManager::getInstance();
    if (!gm || !gm->getSceneLayer()) return "open list: the park is not running";
    if (tab < 0 || tab >= kTabs) return "open list: no tab " + std::to_string(tab) + " (0..4)";
    PopupList* list = current();
    if (!list) return "open list: the menu has no list";
    engine::Node* item = gm->getSceneLayer()->findPath("menu/menu_ui/OtherButtons/ItemButton");
    if (!item || !item->visibleInTree()) return "open list: the item button is not shown";
    if (gm->getResetStep() >= 2) return "open list: the item button does not act now";
    // The item button's touch, then the tab button's.
    play("sound/pat.mp3", 0.5f);
    list->setVisible(true);
    list->onTab(tab);
    return "";
}

// Reports the state as JSON, read from the nodes themselves so that it shows what is really on
// screen. Numbers are cast to double, the number type of picojson.
picojson::value PopupList::stateValue() const {
    picojson::object o;
    o["visible"] = picojson::value(isVisible());
    o["currentTab"] = picojson::value(static_cast<double>(currentTab_));
    picojson::array modes;
    for (int m : listMode_) modes.push_back(picojson::value(static_cast<double>(m)));
    o["listMode"] = picojson::value(modes);
    o["rowSliding"] = picojson::value(isRowSliding());
    picojson::array tabs;
    for (int t = 0; t < kShopTabs; ++t) {
        picojson::array rows;
        if (engine::ListView* list = listOf(t)) {
            for (const engine::NodePtr& holder : list->items()) {
                engine::Node* note = noteOf(holder.get());
                if (!note) continue;
                auto* buy = note->childAs<engine::Button>("buybutton");
                picojson::object r;
                r["item"] = picojson::value(static_cast<double>(note->tag()));
                // Visibility is part of the test because buyReacts enables the hidden button of an
                // owned row too; without it such a row would be reported as one that can be
                // bought.
                r["buyEnabled"] = picojson::value(buy && buy->isVisible() &&
                                                  buy->isTouchEnabled() && buy->isEnabled());
                rows.push_back(picojson::value(r));
            }
        }
        // Added for a tab without a list as well, as an empty array, so that the position in
        // "rows" remains the tab number.
        tabs.push_back(picojson::value(rows));
    }
    o["rows"] = picojson::value(tabs);
    picojson::array scroll;
    for (int t = 0; t <= kCollectionTab; ++t) {
        engine::ListView* list = listOf(t);
        // A missing list gives 0.0 for the same reason: the entries line up with the tabs.
        scroll.push_back(picojson::value(list ? static_cast<double>(list->scrollOffset()) : 0.0));
    }
    o["scroll"] = picojson::value(scroll);
    picojson::array badges;
    engine::Node* buttons = root_ ? root_->child("tab_button") : nullptr;
    for (int i = 0; i < kShopTabs; ++i) {
        engine::Node* badge = buttons ? buttons->child(numbered("badge_", i)) : nullptr;
        badges.push_back(picojson::value(badge != nullptr && badge->isVisible()));
    }
    o["badges"] = picojson::value(badges);
    return picojson::value(o);
}
