// PopupList: the tabbed list that the heads-up menu's item button opens ("etc_menu"). Five
// tabs, one page each ("List.csb": "tab_0" … "tab_4", their buttons, icons and badges under
// "tab_button"):
//   0, 1, 2  the shop for coins, smiles and gold smiles: rows of "Note.csb" with the item's
//            portrait, name, effect and price; one touch on the buy button buys it;
//   3        the collection: a grid of 36 cells (nine lines of "guestline.csb") showing every
//            version of the nine attractions or every guest kind, reached ones in colour, the
//            rest black, with the share collected;
//   4        the value of a smile, the whole smile bonus, the ranking button, the
//            notification switch and the sound-effect and music switches (stored, on by
//            default, applied to the audio at once; applySoundSwitches() applies the stored
//            ones at start).
// Pages 0 to 3 have a two-way switch ("button_0" / "button_1"): for sale / owned on the shop
// tabs, attractions / guests on the collection; `listMode` keeps each page's choice.
//
// A purchase (ItemShop::buy) shows the item's effect as a short message and plays its sound;
// the bought row then slides 640 units to the right over 0.2 s (`rowSliding` while it does)
// and the tab is rebuilt, so the next unowned item moves up. A time skip rebuilds the whole
// park instead. The shop lists are rebuilt only by a switch touch or a purchase: the owned view
// shows what was owned at its last rebuild. The per-frame step, while the list is shown,
// enables each buy button exactly while its item is affordable and refreshes the badges, the
// smile texts, the notification switch, the collection's share and its pictures.
//
// Touches in the lists: a touch that moves more than 5 units is a scroll and opens nothing
// (the lists cancel it, and the portraits and cells also mark such a touch themselves); a grid
// cell opens its card only while its centre lies inside the visible list.
//
// The automation interface's `state` key "list" (while a list exists): visible, currentTab,
// listMode (four numbers), rowSliding, rows (per shop tab the rows shown, in order: item and
// buyEnabled, the buy button shown and reacting), badges (the three driven badges shown),
// scroll (how far each of the four lists is scrolled from its top, design units). The command
// `open list T` shows the list on tab T as the item button and tab button T would.
//
// Lifecycle and ownership: GUIMenu::Setting() creates one list with Setting(0), names it
// "etc_menu", hides it and adds it to "menu_ui" (below the popup container, so the cards it
// opens lie above it); its close button and the back key (when no popup lies above it) hide it
// again with the close sound. A tab switch or closing the list ends the menu's message. It lives
// until the menu is rebuilt (time skip, smile change). The cards it opens go into the popup
// container above it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <picojson.h>

#include "engine/Events.h"
#include "engine/Node.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

class PopupList : public engine::Node {
  public:
    static constexpr int kTabs = 5;
    static constexpr int kShopTabs = 3;
    static constexpr int kCollectionTab = 3;
    static constexpr int kSettingsTab = 4;
    static constexpr int kCells = 36;
    static constexpr int kCellsPerLine = 4;
    static constexpr float kLineHeight = 125;
    static constexpr float kSlideDistance = 640;
    static constexpr float kSlideSeconds = 0.2f;

    PopupList();
    ~PopupList() override;
    // A new list with "List.csb" as its root "popup" and its step started. A layout that cannot
    // be loaded is logged: the list is then empty (it shows nothing), never null.
    static std::shared_ptr<PopupList> create();
    const char* typeName() const override { return "PopupList"; }

    // Wires the tab buttons, "close", the ranking button and the notification switch, builds
    // every page and runs the step once; shows tab `tab` (0..4). Called once by the menu.
    void Setting(int tab);
    // Hides the list with the close sound ("sound/pat.mp3", gain 0.5) and ends the menu's
    // message (the close button, the back key).
    void close();
    // Shows the page of the current tab and highlights its button (scale 1.2, z 2).
    void change();
    // (Re)builds the shop list of tab `t` (0..2) in its current view.
    void listcreate(int t);
    // (Re)builds the collection grid of tab 3.
    void guestlist();
    // Refreshes buttons, badges and texts; nothing while the list is hidden. `dt` unused.
    void step(float dt) override;

    int getCurrentTab() const { return currentTab_; }
    // The view of page `t` (0..3): 0 for sale / attractions, 1 owned / guests.
    int getListMode(int t) const;
    // A bought row is sliding out (`rowSliding`): the portraits open nothing meanwhile.
    bool isRowSliding() const;
    // The layout root "popup" (null when "List.csb" could not be loaded).
    engine::Node* root() const { return root_.get(); }
    // The list view of page `t` (0..3), or null.
    engine::ListView* listOf(int t) const;

    // What the item button and then tab button `tab` do: the list shown on that tab, with
    // their sounds. "" on success, or why not: no park, no list, the item button hidden or
    // not acting (smile change), `tab` outside 0..4.
    static std::string openByCommand(int tab);
    // Gives the audio the stored sound-effect and music switches (the game does at start).
    static void applySoundSwitches();
    // The list of the running park's menu, or null.
    static PopupList* current();

    // The `state` value "list".
    picojson::value stateValue() const;

  private:
    bool init();
    engine::Node* page(int t) const;
    void onTab(int tab);
    // Ends the message of the menu this list belongs to.
    void endMessage();
    // The switch of page `t` set to side `mode`, then the page rebuilt.
    void onSwitch(int t, int mode);
    void addShopRow(int t, int item, bool forSale);
    void purchase(int t, int item, engine::Node* note);
    void onProfileTouch(engine::Widget* button, engine::TouchPhase phase, int item);
    void onCellTouch(engine::Widget* cell, engine::TouchPhase phase, int line, int column);
    void refreshBuyButtons();
    void refreshBadges();
    void refreshSettings();
    void refreshCollection();

    engine::NodePtr root_;
    int currentTab_ = 0;
    int listMode_[4] = {0, 0, 0, 0};
    int slides_[kShopTabs] = {0, 0, 0};  // rows of each shop tab sliding out now
    int shownPush_ = -1;                 // the notification pictures as last set (-1: not yet)
    int shownEffects_ = -1;              // the sound-effect switch's pictures as last set
    int shownMusic_ = -1;                // the music switch's pictures as last set
    int shownCollectionMode_ = -1;       // the collection background as last set (-1: not yet)
};
