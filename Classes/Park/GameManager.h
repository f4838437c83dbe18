// GameManager: the state of the running park and its driver. It owns the park's economy as
// one rules::Park (park(): the nine plots' economy, the balances with coins as money and smiles
// as resource, the bonus base, the owned items and power-ups), the nine attraction plots
// (House, each a view of its plot of that park), the guests (Guest), the tutorial progress,
// the smile-change step and the pause state. Once per frame it runs the park's step (back key,
// pause, the park's special nodes, day and night, depth order of the guests, then the
// tutorial, the smile change or guest spawning).
// Attractions, guests, the menu and the popups call it for money, popups, sounds and Rida's
// comments.
//
// The parts above the park are installed, not included: the start-up (GameParts::install)
// hands the game manager the views of the menu and the popups (ParkViews), the tutorial
// (ParkTutorial) and the factory of the guests (Guest); the main scene hands itself as the
// park's scene (ParkScene) with every init(). The game manager installs its own handlers on the
// bridges below it (the video answers, the boost share) while it exists.
//
// Ownership and lifecycle: there is one game manager at a time, held by value by the main scene
// (MainScene), which is never replaced. Its constructor registers the instance that
// getInstance() answers (null before and after), and registers its `state` keys with the
// automation interface (removed again by the destructor). The main scene hands it each new
// park root with init() (first start and every rebuild after a time skip or a smile change),
// then calls Setting() once the menu exists, then update() every frame. The game manager is no
// node: it holds the park root, the plots and the guests by reference count, and the popup
// container of the menu by a plain pointer refreshed by Setting().
//
// Every balance and progress value is written to the store (SaveKeys) at the moment it
// changes. Everything runs on the main thread; nothing is locked.
//
// The automation interface's `state` keys of the game manager (present while it exists):
// "money", "resource", "moneyMax", "resourceMax", "resourceTemp", "bonusnum", "deadBonus"
// (decimal strings); "tutorial", "subTutorial", "etcTutorial", "resetStep", "powerup" (as
// getPowerup() answers), "goldSmile", "awaySeconds" (numbers); "upgradeMode", "stopped",
// "boost", "night" (booleans); "boostEnd" (the stored end of the boost, seconds since 1970),
// "interstitials" (interstitial opportunities counted in this process); "houses" (per plot: index,
// type, level, rank, resource as a decimal string, progress, cycleFrames), "humans" (name, kind,
// ai, mental, and x, y on the screen in design units), "popups" (each child of the popup container,
// bottom to top: class, the node's type name, and layout, the file it shows), "items" (owned item
// rows); and, registered by Tutorial, "tutorialPopup" (the open speech popup's text and
// picture, or null).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/BigNumber.h"
#include "Park/Guest.h"
#include "Rules/ParkState.h"
#include "engine/Node.h"
#include "engine/Types.h"

class House;
class ParkScene;
class ParkTutorial;
class ParkViews;

namespace engine {
class Trail;
}

// The part of the game manager's state that every start-up resets before the store is read
// back (construction, first start and every rebuild).
struct GameManagerData {
    static constexpr int kHumanKinds = rules::kGuestKinds;  // guest kinds 0..36 (36 is Rida)

    int frameCounter = 0;  // frames since the last guest-spawn attempt
    cpp_int moneyMax = 0;
    cpp_int resourceMax = 0;
    cpp_int resourceTemp = 0;  // smile total shown during a smile change; not stored
    int tutorial = 0;          // 0..5, 5 = finished
    int subTutorial = 0;       // not stored
    int etcTutorial[1] = {0};  // smile-change hints shown
    int movieKind = 0;         // 0 Rida's coins, 1 boost, 2 doubled return, 3 smile change
    bool stopped = false;
    bool stopRequested = false;
    bool nightShown = true;

    void reset() { *this = GameManagerData(); }
};

class GameManager {
  public:
    GameManager();
    virtual ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The registered instance, or null while no main scene exists. Never creates one.
    static GameManager* getInstance();

    // Tell the boost clock and the smile-change clock to re-read their stored times. Both
    // start set.
    static bool s_dirtyBoost;
    static bool s_smileChange;

    // --- stored properties, in their fixed order (cpp_int getters return copies)
    virtual engine::Vec2 getTouch() const { return touch_; }
    virtual engine::Vec2 getTouchTap() const { return touchTap_; }
    virtual cpp_int getBonusnum() const { return bonusnum_; }
    virtual bool getTutorialstop() const { return tutorialstop_; }
    virtual void setTutorialstop(bool v) { tutorialstop_ = v; }
    virtual bool getBackKeyReleasedRequest() const { return backKeyReleasedRequest_; }
    virtual void setBackKeyReleasedRequest(bool v) { backKeyReleasedRequest_ = v; }
    virtual bool getBackKeyReleased() const { return backKeyReleased_; }
    virtual void setBackKeyReleased(bool v) { backKeyReleased_ = v; }
    virtual cpp_int getDeadBonus() const { return deadBonus_; }
    virtual void setDeadBonus(cpp_int v) { deadBonus_ = v; }
    virtual float getBlend() const { return blend_; }
    virtual int getResetStep() const { return resetStep_; }
    virtual void setResetStep(int v) { resetStep_ = v; }
    virtual bool getUpgradeMode() const { return upgradeMode_; }
    virtual void setUpgradeMode(bool v) { upgradeMode_ = v; }

    // --- start-up, rebuild and the frame
    // Start-up with a freshly loaded park root ("MainScene.csb"; its parent is, or will be,
    // the main scene layer) and the scene that holds it (null: none): empties the guests,
    // resets GameManagerData, reads the saved game and builds the nine plots on the root's
    // "a0".."a8". A null root is a programmer error (nothing happens).
    void init(const engine::NodePtr& root, ParkScene* scene = nullptr);

    // --- what the start-up installs (each stays until replaced; null: none)
    void setViews(ParkViews* views) { views_ = views; }
    ParkViews* views() const { return views_; }
    void setTutorial(ParkTutorial* tutorial) { tutorial_ = tutorial; }
    ParkTutorial* tutorial() const { return tutorial_; }
    void setGuestFactory(GuestFactory factory) { guestFactory_ = std::move(factory); }
    // After the menu exists: the popup container, the park's touch handler, Rida, the boost
    // banner, the day or night look.
    void Setting();
    // The root's "Main" loses its children; the plots are built again.
    void stageMake();
    void createHouse();
    // The park's per-frame step (called by the main scene every frame; no frame time).
    void update();
    // The depth order of the guests: lower on the screen is drawn in front.
    void zsort();
    // Fisher-Yates-like shuffle of the game's random device (every element swapped with a
    // uniformly chosen one).
    void shuffle(std::vector<int>& list);

    // The park root (null before init()), and the scene layer holding it.
    engine::Node* getMainscene() const { return mainscene_.get(); }
    engine::Node* getSceneLayer() const;
    // The scene holding the park, as init() was handed it (null when the park is not in one,
    // as in some tests).
    ParkScene* getMainScene() const { return mainScene(); }

    // --- the park's economy
    // The one park state of the running game: the plots' economy (House views plot i), the
    // balances (money, smiles), the bonus base, the power-ups and the owned items. Reset by
    // init() and read back from the store; the rules' actions change it.
    rules::Park& park() { return park_; }
    const rules::Park& park() const { return park_; }
    // The park with its boost as the boost clock stands now, for a rules action that reads the
    // rates (the clock, not the park, says whether a boost runs).
    rules::Park& clockedPark();
    // After a bulk credit of the rules (the time away, a time skip): every open plot shows it,
    // and the plots `credited` (takings added) store their takings.
    void showBulkCredit(const std::array<bool, rules::kPlots>& credited);

    // --- balances
    cpp_int getMoney() const { return park_.money; }
    cpp_int getResource() const { return park_.smiles; }
    cpp_int getResourceTemp() const { return d_.resourceTemp; }
    cpp_int getMoneyMax() const { return d_.moneyMax; }
    cpp_int getResourceMax() const { return d_.resourceMax; }
    // Adds a signed amount, clamps at 0 and at the bound of big numbers, raises and stores the
    // maximum (a new maximum of at least 10^15 coins / 1000 smiles is reported to the ranking)
    // and stores the balance.
    void addMoney(cpp_int x);
    // After the park's rules changed the money: raises and stores the maximum as addMoney()
    // does, and stores the balance.
    void storeMoney();
    void addResource(cpp_int x);
    // After the park's rules changed the smiles: raises and stores the maximum as
    // addResource() does, and stores the balance.
    void storeSmiles();
    // The smile-change total: adds and clamps at 0 and at the bound; nothing is stored.
    void addResourceTemp(cpp_int x);
    // Sum of the smile scores of the open plots.
    cpp_int getScore() const;
    // At least one plot is open.
    bool isHouseType() const;

    // --- plots and guests
    // Plot i (0..8); null (with an assertion) outside, or before the plots exist.
    House* getHouse(int i) const;
    int getHouseCount() const { return static_cast<int>(houses_.size()); }
    // Guest kind 0..36 enters the park at "start" (37 is refused), made by the installed guest
    // factory (nothing without one). Virtual so that a test can watch the spawning without
    // real guests.
    virtual void createHuman(int kind);
    // Every guest is hidden and the list emptied (the smile change).
    void HumanClear();
    // Removes from the park and the list every guest that has left (getDie()).
    void dieHuman();
    void setHumanHistory(int kind, bool seen);
    bool isHumanHistory(int kind) const;
    const std::vector<std::shared_ptr<Guest>>& getHumans() const { return humans_; }
    // Every open plot replays its drop-in effect.
    void houseStartInEffect(bool withSound);
    // A tap at touchTap reaches the guests within 100 units (Rida, known kinds, new kinds).
    void addTap();
    // A guest kind met for the first time: the history, the bonus, the new-guest popup.
    void firstMeeting(Guest* human);

    // --- popups and messages
    // Adds `node` as the topmost popup of the menu's container; plays "sound/popup.mp3"
    // unless silent. Nothing (logged) before the container exists or for null.
    void setPopup(const engine::NodePtr& node, bool silent = false);
    bool isNoPopup() const;
    // The menu's popup container "popupmenu" (null before Setting()).
    engine::Node* getPopupLayer() const { return popupLayer_; }
    // Forwards to the menu ("menu" of the scene layer); nothing while there is no menu.
    void StartShortPopup(const std::string& text, bool flag);
    void StartBigPopup(const std::string& text, const std::string& title,
                       const std::string& picture1, const std::string& picture2, bool flag);
    void DeadComment(const std::string& text, int face);
    void DeadCommentVisible(bool show);
    void TutorialPopup(const std::string& text, int face);

    // --- pause and sound
    // Pauses the park at the start of the next frame.
    void stop();
    // Applies a requested pause (start of every frame).
    void stopCheck();
    // Resumes a paused park (nothing when not paused, not even the music).
    void restart();
    // Drops a pause requested but not yet applied (a video the Java side ended before the
    // pause took effect must not leave the park paused after it).
    void cancelStop();
    // The application goes to / comes back from the background (engine pauses separately).
    void pause();
    void resume();
    bool isStop() const { return d_.stopped; }
    // Background music for the moment: boost, night or day; looped at volume 0.3.
    void playNowSound();
    void stopNowSound();

    // --- day and night, time away
    void timeChange();
    void setBackgroundTimeInit();
    void setBackgroundTime();
    // Credits every open plot `hours` of whole cycles (rules::timeskipSeconds: 64-bit, held),
    // then rebuilds the park.
    void timeskip(int hours);
    void setLoginTime() {}
    int getAwaySeconds() const { return awaySeconds_; }
    bool getNightShown() const { return d_.nightShown; }

    // --- boosts and videos
    bool isBoost() const;
    void setBoost();
    void doBoost();
    void boostStart();
    void shareBoost();
    void movieBoost();
    void movieRequest(int kind);
    void movie();
    void movieGold();
    int getMovieKind() const { return d_.movieKind; }

    // --- smile change (SmileChange does the work)
    // The park's score is at least 100.
    bool isReset() const;
    // The mascot offers the change: the score reaches it, outside the upgrade mode and the
    // change's own steps (the smile-change hints run meanwhile).
    bool smileChangeOffered() const;
    // Stores the time of the change; nowSmileChangeTime() reads it again.
    void setSmileChange();
    // Seconds until the next free change (at most 24 hours); <= 0 when one is due.
    int nowSmileChangeTime() const;
    bool isSmileChange() const;
    // Opens Rida's offer (PopupChange).
    void resetAroundStart();
    // The change's per-frame step (the frame runs it while resetStep is not 0).
    void resetUpdate();
    // The reset from the result popup's button: the store in one batch, the rebuild, the pause.
    void resetAround();
    // Smile changes so far (stored).
    int getAround() const;

    // --- items and power-ups
    // Row i of the item table is owned (false, with an assertion, outside the table).
    bool isItem(int i) const;
    void addItem(int i);
    int getItemCount() const { return static_cast<int>(park_.owned.size()); }
    // The owned flags of the item rows, as the rules read them, and a number that changes with
    // them (so that a plot copies them only when they changed).
    const std::vector<bool>& ownedItems() const { return park_.owned; }
    unsigned ownedRevision() const { return itemsRevision_; }
    int getPowerup() const;
    // Adds `n` power-ups to the count (rules::addedPowerups: held within 1..INT_MAX) and
    // stores it.
    void addPowerup(int n);
    // The value of one smile: owned type-3 items aimed at every plot plus "gold_bonus".
    cpp_dec_float_50 getGoldBonus() const;
    // 1 + smiles x getGoldBonus(), for the stored bonus base or a given smile count.
    cpp_dec_float_50 getBonus() const;
    cpp_dec_float_50 getBonus(const cpp_dec_float_50& x) const;
    // Credits 4 x the sum of the next level-up prices and answers that sum
    // (rules::firstMeetingBonus).
    cpp_int addBonus();
    // One of the tutorial's bonus alerts paid (rules::payTutorialBonus): the coins stored.
    void payTutorialBonus();
    cpp_dec_float_50 getBonusAdd() const { return park_.bonusAdd; }

    // --- tutorial
    int getTutorial() const { return d_.tutorial; }
    void addTutorial();
    int getSubTutorial() const { return d_.subTutorial; }
    void addSubTutorial();
    int getEtcTutorial(int i) const;
    void addEtcTutorial(int i);
    void tutorialCheck(int step, int sub, bool advanceMain);
    void updateTutorial();
    // The smile-change hints (one per frame at most, while no speech popup is open).
    void updateEtcTutorial();

    // The park's touch handler (the "Main" widget's touch phases), in root coordinates of
    // the widget's current touch position. Public for the automation and the tests.
    void touchBegan(engine::Vec2 world);
    void touchMoved(engine::Vec2 world);
    void touchEnded(engine::Vec2 world);

  private:
    // The smile change's steps work on the balances, the plots and the step itself.
    friend class SmileChange;

    void spawnHumans();
    // Plot `plot` is open at `level` or above (a guest kind's unlock rule).
    bool plotUnlocks(int plot, int level) const;
    void handleBackKey();
    void updateIcon(bool hideForMenu);
    void registerState();
    bool insideMain(engine::Vec2 rootPoint) const;
    // Rida's coin offer when a tap reaches him.
    void ridaOffer();
    ParkScene* mainScene() const { return scene_; }

    // The park state and the rest of the start-up state, reset together.
    void resetState();

    GameManagerData d_;
    rules::Park park_;

    ParkViews* views_ = nullptr;
    ParkTutorial* tutorial_ = nullptr;
    GuestFactory guestFactory_;
    ParkScene* scene_ = nullptr;

    engine::NodePtr mainscene_;
    // The parts of the park and of the scene's layer each frame shows or hides.
    engine::ChildRef sceneArea_{"area"}, sceneDead_{"dead"}, sceneBand_{"band"},
        sceneBoost_{"boost"};
    engine::ChildRef layerIcon_{"icon"}, layerSplash_{"splash"}, layerMenu_{"menu"};
    engine::Node* popupLayer_ = nullptr;
    bool needTimeAway_ = true;
    std::vector<std::shared_ptr<House>> houses_;
    unsigned itemsRevision_ = 0;
    std::vector<std::shared_ptr<Guest>> humans_;
    // Guests met for the first time during the current touch: the rest of that touch (its
    // moves and its end call addTap() again) must not count as a second touch that advances
    // their attraction. Compared by address only; cleared when a touch begins.
    std::vector<const Guest*> metThisTouch_;
    int awaySeconds_ = 0;
    engine::Vec2 touch_;
    engine::Vec2 touchTap_;
    cpp_int bonusnum_ = 0;
    bool tutorialstop_ = false;
    bool backKeyReleasedRequest_ = false;
    bool backKeyReleased_ = false;
    cpp_int deadBonus_ = 0;
    float blend_ = 0;
    int resetStep_ = 0;
    bool upgradeMode_ = false;
};
