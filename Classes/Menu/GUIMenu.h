// GUIMenu: the heads-up menu over the park. It shows the balances — smiles ("Life"), the smile
// total of a running smile change ("Life_temp"), coins ("Money") and gold smiles ("GoldSmile")
// — with counters that run towards their targets; the level-up mode switch and the item
// button with its badge (something in the item list is affordable); Rida's speech bubble
// ("dead"); and two self-removing messages (a one-line message from "ShortPopup.csb" and a big
// one with a title and two pictures from "BigPopup.csb"). A new message of either kind removes
// a message still showing at once, so two never draw over each other (quick level-ups would
// otherwise stack two fading texts into one unreadable one).
//
// A message never covers what it announces or what the player reads:
// - while Rida speaks (a speech popup is open, or the tutorial's next row says a line) a
//   message waits, and one already showing is taken back; it plays in full once he is done
//   (the one exception to "no popup queue": the opening of the first attraction would
//   otherwise show as a sliver under his first line);
// - the one-line message lies over the list's view switch while the list is shown (never on a
//   row, a price or the collection rate), and below the amount while the return popup is open;
//   a tab switch or closing the list ends it (PopupList calls endMessage());
// - its ribbon stays opaque: the ribbon opens and closes by its height, only the words fade,
//   so nothing behind shows through a half-faded ribbon.
//
// It owns the popup container
// "popupmenu" (every popup is its child, the newest last) and the list popup "etc_menu" (a
// hidden child of "menu_ui").
//
// The counter rule, shared with the return popup: a shown big number d runs to its target t by
// step = (t - d) / 15 (truncated) plus one per frame, and never past t; so a rise climbs by a
// fifteenth of the gap and lands exactly, a fall lands at once.
//
// Lifecycle and ownership: the main scene creates the menu (create()), names it "menu", adds it
// to its layer at (0, 100) with z 4 and calls Setting() once; it lives as long as that park:
// a rebuild replaces it, and with it the container and every open popup. The menu holds its
// layout root "menu_ui" and the container; nodes are looked up by name when needed. It reads
// the game manager (GameManager::getInstance()) every frame and does nothing that needs it
// while there is none. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Common/BigNumber.h"
#include "engine/Events.h"
#include "engine/Node.h"

namespace engine {
class Widget;
}

class GUIMenu : public engine::Node {
  public:
    // A number a counter text shows, as last formatted into it.
    struct ShownNumber {
        const engine::Node* node = nullptr;
        cpp_int value = 0;
    };

    // The messages' text style.
    static constexpr int kMessageOutlineWidth = 1;
    // Where the one-line message's ribbon lies (its centre, in the menu's coordinates) while
    // the list is shown (over the view switch of List.csb, between the tabs and the first row;
    // on the settings tab, which has its values there, over the balances at the top) and while
    // the return popup is open (in ReturnPopup.csb's window below its note).
    static constexpr float kMessageOverListY = 768;
    static constexpr float kMessageOverSettingsY = 980;
    static constexpr float kMessageOverReturnY = 340;

    GUIMenu();
    ~GUIMenu() override;

    // A new menu after its set-up: "Menu.csb" as "menu_ui", the container "popupmenu" (z 1)
    // and one step of 0.1 s. A layout that cannot be loaded is logged; the menu then has the
    // container alone (popups still open), never null.
    static std::shared_ptr<GUIMenu> create();

    const char* typeName() const override { return "GUIMenu"; }

    // Creates the list popup (PopupList::Setting(0), named "etc_menu", hidden, a child of
    // "menu_ui") and wires the two buttons (grey look off, handlers acting on touch ended).
    // Called once by the main scene after creation.
    void Setting();

    // Buttons, badge, the two smile texts and the three counters; `dt` in seconds (unused).
    void step(float dt) override;

    // A one-line message: "ShortPopup.csb" opened as popup "popup" with `text` on "BonusText";
    // "sound/level.mp3" when `playSound`; it fades in (0.5 s), stays 2.7 s, fades out (0.5 s)
    // and removes itself.
    void StartLevelupBonusInfo(const std::string& text, bool playSound);
    // The big message: "BigPopup.csb" with `title`, `text` and the sprite frames `picture0`
    // and `picture1` on "icon0" and "icon1"; 0.5 s in, 3.3 s, 0.5 s out, then removed.
    void StartBigInfo(const std::string& text, const std::string& title,
                      const std::string& picture0, const std::string& picture1, bool playSound);
    // Ends the message showing now, if any (a tab switch or closing the list).
    void endMessage();
    // A message waits for Rida's speech: a speech popup is open or the tutorial is about to
    // say a line.
    bool messageHeld() const;

    // Rida's bubble with `text` and the face picture "tutorialdead_<face>.png", dark words on
    // the light bubble (no outline); it stays until hidden or replaced.
    void DeadComment(const std::string& text, int face);
    void DeadCommentVisible(bool show);

    // The counter rule: the next shown value from `shown` towards `target`.
    static cpp_int countTowards(const cpp_int& shown, const cpp_int& target);

    // The layout file a child of the popup container shows: a Popup's layoutFile(), a bare
    // layout root's file, or the file of the first layout root among a plain layer's children;
    // "" when none (the automation's `popups` state).
    static std::string popupLayoutOf(const engine::Node* child);

    // The counters as shown now.
    cpp_int getDisplayedResource() const { return displayedResource_; }
    cpp_int getDisplayedResourceTemp() const { return displayedResourceTemp_; }
    cpp_int getDisplayedMoney() const { return displayedMoney_; }

    // The layout root "menu_ui" (null when "Menu.csb" could not be loaded), the popup
    // container "popupmenu", and the flights' targets "CommonStatus/MoneyIcon" and
    // "CommonStatus/LifeIcon" (null when missing).
    engine::Node* getMenuUi() const { return menuUi_.get(); }
    engine::Node* getPopupLayer() const { return popupLayer_.get(); }
    engine::Node* getMoneyIcon() const;
    engine::Node* getLifeIcon() const;

  private:
    bool init();
    engine::Node* ui(const std::string& path) const;
    void onUpgradeButton(engine::TouchPhase phase);
    void onItemButton(engine::TouchPhase phase);
    // What a message shows, kept while it waits or plays so it can be played again in full.
    struct MessageRequest {
        bool big = false;
        std::string text, title, picture0, picture1;
        bool playSound = false;
    };
    // Plays `r` now or, while messages are held, keeps it for later (replacing a kept one).
    void requestMessage(const MessageRequest& r);
    void playMessage(const MessageRequest& r);
    void playBigMessage(const MessageRequest& r);
    // Removes the message still showing, if any, and adds a message root to the container
    // through the game manager (sound included).
    void openMessage(const engine::NodePtr& root);
    // Holds back or releases messages and places the one-line message (every frame).
    void stepMessages();
    void placeMessage();

    engine::NodePtr menuUi_;
    // The parts every frame changes, remembered (and checked still in place at every read)
    // rather than looked up by name on every frame.
    struct Parts {
        engine::ChildRef estate{"EstateStatus"}, others{"OtherButtons"}, common{"CommonStatus"};
        engine::ChildRef upgrade{"upgradebutton"}, item{"ItemButton"}, badge{"badge"};
        engine::ChildRef life{"Life"}, lifeTemp{"Life_temp"}, money{"Money"},
            goldSmile{"GoldSmile"};
    } parts_;
    engine::NodePtr popupLayer_;
    // The message last opened; it removes itself when its sequence ends.
    std::weak_ptr<engine::Node> message_;
    MessageRequest showing_;
    // A message waiting for Rida to finish.
    bool hasPending_ = false;
    MessageRequest pending_;
    // The ribbon's place in the short message's layout, as loaded.
    float messagePlateY_ = 0;
    cpp_int displayedResource_ = 0;
    cpp_int displayedResourceTemp_ = 0;
    cpp_int displayedMoney_ = 0;
    ShownNumber shownResource_, shownResourceTemp_, shownMoney_, shownGoldSmiles_;
    std::string upgradeTexture_;  // the switch's normal picture as last set
};
