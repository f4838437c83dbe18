// House: one attraction plot of the park (plots 0..8), its economy and its board.
//
// Economy. A plot is empty (type -1; it offers an opening board with a price) or open (type =
// the plot index, level 1..999). An open attraction runs takings cycles counted in frames: when
// `progress` reaches the cycle length the cycle's takings are added to `resource`, which waits
// there until the player collects it. The cycle length and the takings follow the plot's
// configuration (GameData), the level milestones and owned items (MasterData "level", "item"),
// the power-ups, the smile bonus and a running boost (GameManager). Level-ups are bought with
// money at a price that grows with the level; milestones may renew the attraction's look
// (`rank`). During the smile change each open attraction takes five touches and then adds its
// smile score.
//
// The one-cycle cap limits what an ordinary cycle adds: an attraction that is neither
// automatically collecting nor credited in bulk holds at most one cycle's takings from its own
// cycles. Takings already waiting above that (a time skip, the doubled return of a time away, a
// guest's speed-up by whole seconds) are never cut by the cap, so they survive the next cycle, a
// rebuild of the park and a restart.
//
// Board. createHouse() loads "stageparts.csb" as the only child ("stageparts") and keeps the
// drawing in step every frame: the opening board, the animated attraction with its takings,
// coin marker and gauge, the level-up board of the upgrade mode, the smile-change look. Touches
// on the attraction collect (a swipe collects every attraction it enters, once per entry);
// the opening and level-up buttons act on press-down; holding the level-up button repeats
// level-ups (every 20 frames, then every 4, then every 2). The attraction keeps one touch
// listener on its picture for its whole life, however often it is renewed.
//
// One park: the plot's economy (type, level, look version, takings, cycle position, smile-change
// touches, the kept next price) is plot `houseIndex` of the game manager's rules::Park
// (GameManager::park()); the plot reads and writes it there and keeps only what it shows (the
// takings counter, the gauge's scroll, the hold counter, its board). Every action is one call
// into the rules (rules::open, levelUp, collect, smileTouch, runCycle) answering what happened;
// the plot then writes that to the store in one batch and plays its effects. Prices, takings,
// scores and what is affordable are the rules' answers (rules::canOpen, canLevelUp, ...). With
// no game manager (some tests) the plot runs on a park of its own (no money, no items).
//
// Persistence: type, level and resource per plot through SaveKeys, written when they change
// (save(), and addResource() for the resource alone); read by load(), which starts the plot's
// state in the park afresh.
//
// Ownership and lifecycle: GameManager creates the nine plots (create(), setHouseIndex(),
// load(), createHouse(), Setting(), then adds each to its plot node) and holds them by
// reference count; the park root holds the node. The plot owns its board (its children) and the
// frame animation of the attraction picture; both are dropped when the node leaves the scene.
// Calls into GameManager go through GameManager::getInstance(); with no game manager the plot
// runs on neutral values (not stopped, no items, power-up 1, bonus 1, no boost, no money). The
// arithmetic is the rules module's (Rules.h) on the tables RulesData keeps; the plot gathers
// the inputs of this moment (its rates, the boost) and draws.
// Main thread only.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/BigNumber.h"
#include "Rules/Rules.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
class Widget;
class Text;
class Action;
class SpriteFrame;
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;
}  // namespace engine

class House : public engine::Node {
  public:
    static constexpr int kPlots = rules::kPlots;
    static constexpr int kMaxLevel = rules::kMaxLevel;
    // Touches an open attraction needs during the smile change.
    static constexpr int kResetTouches = rules::kResetTouches;
    // Cycles shorter than this show the scrolling full strip instead of a filling bar.
    static constexpr int kFastGaugeFrames = 11;
    // The scrolling strip's visible window in "guage_max" pixels.
    static constexpr int kGaugeWidth = 122;
    static constexpr int kGaugeHeight = 16;

    House();
    ~House() override;
    static std::shared_ptr<House> create();
    const char* typeName() const override { return "House"; }

    // --- stored properties, in their fixed order (cpp_int getters return copies)
    virtual int getHouseIndex() const { return houseIndex_; }
    virtual void setHouseIndex(int i);
    virtual cpp_int getResource() const { return state().resource; }
    virtual void setResource(cpp_int v) { state().resource = v; }
    virtual cpp_int getResourceKeta() const { return resourceKeta_; }
    virtual void setResourceKeta(cpp_int v) { resourceKeta_ = v; }
    virtual int getResetTouchCount() const { return state().touches; }
    virtual void setResetTouchCount(int v) { state().touches = v; }
    virtual int getLevel() const { return state().level; }
    // Sets the level as it is (0..999); prices and score are recomputed at the next use.
    virtual void setLevel(int v);
    virtual int getRank() const { return state().rank; }

    // -1 on an empty plot, else the plot index.
    int getType() const { return state().type; }
    // Changes the type: -1 hides the plot; another value shows it, renews the picture and
    // saves. An attraction arriving on an empty plot resets the base picture first.
    void setType(int t);

    // --- what the automation interface and the tests read
    // Frames into the current cycle (the largest int right after a load with takings waiting,
    // until the next step).
    int getProgress() const { return state().progress; }
    // The cycle length in frames as last computed (0 before the first cycle step).
    int getCycleFrames() const { return cycleFrames_; }
    int getFrameCount() const { return frameCount_; }
    int getHoldCount() const { return holdCount_; }
    bool isHoldLevelup() const { return holdLevelup_; }
    bool isReady() const { return state().ready; }
    bool isAutoCollect() const { return state().autoCollect; }
    bool isFastGauge() const { return fastGauge_; }
    int getGaugeScroll() const { return gaugeScroll_; }
    bool isBurstCoins() const { return burstCoins_; }
    float getLevelTimeRate() const { return levelTimeRate_; }
    float getLevelIncomeRate() const { return levelIncomeRate_; }
    // How many times the plot derived its rates: once, and again only after a change of the
    // level, the owned items, the power-ups, the boost, the configuration or the tables.
    unsigned rateComputations() const { return rateCache_.computations(); }

    // --- lifecycle
    // Runs the per-frame step once with no time passing, then every frame.
    void Setting();
    void step(float dt) override;
    void onExit() override;

    // --- economy
    // Advances the cycle. seconds >= 1: time passed in bulk at `rate` (one cycle unless
    // automatically collecting or `multi`); else frames >= 1: a jump of that many frames;
    // else the ordinary per-frame call. Nothing on an empty plot.
    void ResourceUpdate(int seconds, double rate, bool multi, int frames);
    // The rules credited this plot in bulk (the time away, a time skip): the cycle length and
    // the gauge's step as a bulk ResourceUpdate takes them, and the gauge drawn. Nothing on an
    // empty plot.
    void showBulkCredit();
    // Stores the plot's takings (after a rules action changed them) and remembers them as
    // stored (not when the write failed).
    void storeResource();
    // Adds takings and stores the resource. Without `multi` and automatic collecting, the
    // addition stops at one cycle's takings at rate 1 (computed with `itemIncomeRate`), and the
    // cycle counts as full; takings already above that stay as they are.
    void addResource(cpp_int amount, float itemIncomeRate, bool multi);
    // Switches automatic collecting on when an owned item (effect type 2) aims at this plot.
    void autocheck();
    // `price` less the owned discount items of this plot, floored.
    cpp_int Discount(cpp_int price);
    // The undiscounted price of the next level-up from the current level (0: refused).
    cpp_int levelupCost();
    // The discounted price of the next level-up, kept until the next level-up or an item bought;
    // 0 when empty or refused (the park's rules answer "no price" then).
    cpp_int nextLevelupCost();
    // Money covers nextLevelupCost() and the price is not refused (rules::affordsLevelUp).
    bool isNextLevelup();
    // One level-up of the open plot (rules::levelUp): pays the price; then Rida's comment, the
    // milestone message or renewal, save. Nothing at 999, without a price (logged) or when the
    // money does not cover the price. The opening's free first level is open()'s.
    void addLevel();
    // floor(level x the plot's smile factor), cached until the next level-up.
    const cpp_int& getScore();
    // Five smile-change touches received, or nothing on the plot.
    bool isResetOK() const;
    // A guest's touch: the label and gauge pulse, then the cycle jumps by `frames`.
    void speedup(int frames);
    void save();
    void load();

    // The plot's opening price (configured, less discounts).
    cpp_int openingPrice();
    // One cycle's takings at `rate` with the factors of this moment.
    cpp_int cycleTakings(double rate);
    // One cycle's length in frames with the factors of this moment (a boost included).
    int cycleFramesNow() { return currentRates().cycleFrames; }

    // --- the player's actions (the board's touch and button handlers call these)
    // Collects the waiting takings (not in the smile change); false when there is nothing.
    bool collect();
    // One smile-change touch; false when the plot needs no more touches or none run.
    bool resetTouch();
    // Opens the empty plot when the money covers the opening price; false otherwise.
    bool open();
    // The level-up button pressed (one level-up, the hold starts) and released.
    void levelupPress();
    void levelupRelease();

    // --- board
    void createHouse();
    void changeHouse();
    // The drop-in of the attraction (normal mode) or the pop of the level-up board (upgrade
    // mode), then nine coin bursts when they are due.
    void startInEffect(bool withSound);
    void levelBarChange();
    void levelupAnime();
    void resourceAnime();
    void resourceMagicAnime();
    void resourceGetAnime();
    void resourceResetGetAnime();
    // The smile-change look of the board.
    void resetUpdate();
    // The touches still needed in the smile change's touching phase ("あと5回") on the board's
    // "touchesLeft" (made on first use, over the takings' place); hidden once done.
    void showTouchesLeft();
    // The board's root ("stageparts"), null before createHouse() or when it failed to load.
    engine::Node* board() const { return board_.get(); }
    // The frame animation of the attraction picture, null when there is none.
    const std::shared_ptr<engine::Action>& attractionAnimation() const {
        return attractionAnimation_;
    }
    // The attraction's lamps and lit windows, shown untinted over the tinted picture at night
    // and hidden by day: a "lamps" sprite made under the picture on the first night, showing
    // the light layer of the picture's current frame (kept across renewals).
    void showLights(bool night);
    // How many touch listeners the attraction picture has (one once the plot has been open).
    size_t houseListenerCount() const;

    // The face picture of the next smile-change flight cycles through 0..3 across all plots
    // (the count is the game context's).
    static int faceCounter();

    // The park this plot is a view of: the game manager's, else the plot's own fallback park.
    rules::Park& park();
    const rules::Park& park() const;
    // This plot's economy in that park: type, level, look version, takings, cycle position,
    // the kept next price.
    rules::PlotState& state() { return park().plots[static_cast<size_t>(houseIndex_)]; }
    const rules::PlotState& state() const { return park().plots[static_cast<size_t>(houseIndex_)]; }

  private:
    // The rates for this moment's inputs (derived again only when one of them changed); also
    // keeps levelTimeRate_ and levelIncomeRate_ and switches automatic collecting on.
    const rules::PlotRates& computeRates();
    // The rates for this moment's inputs, with no effect on the plot.
    const rules::PlotRates& currentRates();
    // The cycle factors for this moment with the given income factors (the smile bonus read
    // from the game manager only when takings are computed).
    rules::CycleFactors factors(float itemIncome, float levelIncome) const;
    cpp_int takings(double rate, float itemIncome, float levelIncome);
    void displayStep();
    void holdRepeat();

    // Board drawing, one function a case of the per-frame table.
    void drawEmpty();
    void drawNormal();
    void drawUpgrade();
    // The fast gauge's strip scrolls one pixel every second frame (cycles below
    // kFastGaugeFrames), else the filling bar shows.
    void stepGauge();
    // The bar filled to `progress` of the cycle; the strip at its scroll.
    void drawGauge(int progress);
    // A level-up's effects once the park took it: Rida's comment, the milestone's message or
    // the renewal, the level (and the takings when they changed) stored.
    void showLevelup(const rules::LevelupOutcome& out);
    // The parts of the board the plot changes, found once when the board is made.
    enum class Part : uint8_t {
        Square,
        House,
        Res,
        Coin,
        LevelupBoard,
        Gauge,
        NewBoard,
        Bar,
        BarBg,
        GaugeMax,
        NewPrice,
        NewButton,
        BoardIcon,
        BoardLevel,
        BoardPrice,
        BoardButton,
        BoardBar,
    };
    static constexpr size_t kPartCount = static_cast<size_t>(Part::BoardBar) + 1;
    // A part's place: a child of another part (its Part value) or of the board's root.
    struct PartPath {
        int parent;
        const char* name;
    };
    static constexpr int kBoardRoot = -1;
    static const PartPath kPartPaths[];
    void findParts();
    // The part, null when the board or the part is missing.
    engine::Node* part(Part p) const;
    // The same for a part whose parent part the caller has already asked for (`parent`, which
    // must be what part() gives for the parent): one lookup instead of the chain.
    engine::Node* partIn(const engine::Node* parent, Part p) const;
    // Shows a picture (a sprite frame, else a PNG file) on a sprite; false when missing.
    bool setPicture(engine::Node* sprite, const std::string& name);
    void setSquare(const char* file);
    void showPart(Part p, bool on);
    void setText(engine::Node* text, const std::string& value);
    // A number a board text shows, as last formatted into it.
    struct ShownNumber {
        const engine::Node* node = nullptr;
        // The value shown; the node's text source formats it when its text is read or drawn.
        std::shared_ptr<cpp_int> value;
    };
    // Shows numSeparate(value) on a text node; the text is formatted when it is read or drawn.
    void showNumber(engine::Node* node, ShownNumber& shown, const cpp_int& value);
    void flyToMenu(const std::string& picture, const char* icon);
    bool touchOnHouse(const engine::Touch& touch) const;
    void rankFromLevel();
    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    // Collect or smile-change touch with its effects; whether anything happened.
    bool touchAct();

    int frameCount_ = 1;
    int holdCount_ = 1;
    float levelTimeRate_ = 0;
    float levelIncomeRate_ = 0;
    std::shared_ptr<engine::Action> attractionAnimation_;
    void updateLights();
    // The picture's frames and their light layers, index for index (none when a layer is
    // missing); the lamps sprite is owned by the picture, this is a weak look at it.
    std::vector<engine::SpriteFramePtr> houseFrames_, lightFrames_;
    std::weak_ptr<engine::Node> lamps_;
    bool nightLights_ = false;
    bool touchInside_ = false;
    bool scoreValid_ = false;
    bool fastGauge_ = false;
    int gaugeScroll_ = 0;
    cpp_int scoreCache_ = 0;
    // The takings as this plot last wrote them to the store (known once written).
    cpp_int storedResource_ = 0;
    bool storedResourceKnown_ = false;
    bool burstCoins_ = false;
    int houseIndex_ = 0;
    cpp_int resourceKeta_ = 0;
    bool holdLevelup_ = false;

    // A park for a plot without a game manager (some tests): this plot's economy is then
    // its own, with no money, no items and no power-ups.
    mutable rules::Park fallback_;
    int cycleFrames_ = 0;
    rules::RateInputs rateInputs_;
    // The revision of the owned flags rateInputs_ holds.
    bool ownedKnown_ = false;
    unsigned ownedRevision_ = 0;
    rules::RateCache rateCache_;
    engine::NodePtr board_;
    mutable engine::ChildRef parts_[kPartCount];
    engine::TouchListenerPtr houseListener_;
    // The last picture names set, so that a frame does not reload an unchanged picture.
    std::string squareFile_;
    std::string boardIconFile_;
    ShownNumber shownTakings_, shownPrice_, shownCost_;
    // The level-up board's icon (for the look's rank) and level text, and the nodes they were
    // set on: an upgrade frame formats them only when one changes.
    const engine::Node* shownIconNode_ = nullptr;
    int shownIconRank_ = -1;
    const engine::Node* shownLevelNode_ = nullptr;
    int shownLevel_ = -1;
    // Which parts of the board are shown: a look (below) and its flags, -1 before the first
    // frame of a board. The parts are shown and hidden only when it changes.
    static constexpr int kLookEmpty = 1 << 4;
    static constexpr int kLookNormal = 2 << 4;
    static constexpr int kLookUpgrade = 3 << 4;
    static constexpr int kLookSmileChange = 4 << 4;
    int shownLook_ = -1;
    // Whether `look` differs from the look shown (and makes it the one shown).
    bool newLook(int look);
};
