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
// Persistence: type, level and resource per plot through SaveKeys, written when they change
// (save(), and addResource() for the resource alone); read by load().
//
// Ownership and lifecycle: GameManager creates the nine plots (create(), setHouseIndex(),
// load(), createHouse(), Setting(), then adds each to its plot node) and holds them by
// reference count; the park root holds the node. The plot owns its board (its children) and the
// frame animation of the attraction picture; both are dropped when the node leaves the scene.
// Calls into GameManager go through GameManager::getInstance(); with no game manager the plot
// runs on neutral values (not stopped, no items, power-up 1, bonus 1, no boost, no money). The
// arithmetic is the rules module's (Rules.h) on the tables RulesData keeps; the plot gathers
// the inputs, keeps its economy in a rules::PlotState and draws.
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
    static constexpr int kPlots = 9;
    static constexpr int kMaxLevel = 999;
    // Touches an open attraction needs during the smile change.
    static constexpr int kResetTouches = 5;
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
    virtual cpp_int getResource() const { return s_.resource; }
    virtual void setResource(cpp_int v) { s_.resource = v; }
    virtual cpp_int getResourceKeta() const { return resourceKeta_; }
    virtual void setResourceKeta(cpp_int v) { resourceKeta_ = v; }
    virtual int getResetTouchCount() const { return resetTouchCount_; }
    virtual void setResetTouchCount(int v) { resetTouchCount_ = v; }
    virtual int getLevel() const { return s_.level; }
    // Sets the level as it is (0..999); prices and score are recomputed at the next use.
    virtual void setLevel(int v);
    virtual int getRank() const { return s_.rank; }

    // -1 on an empty plot, else the plot index.
    int getType() const { return s_.type; }
    // Changes the type: -1 hides the plot; another value shows it, renews the picture and
    // saves. An attraction arriving on an empty plot resets the base picture first.
    void setType(int t);

    // --- what the automation interface and the tests read
    // Frames into the current cycle (the largest int right after a load with takings waiting,
    // until the next step).
    int getProgress() const { return s_.progress; }
    // The cycle length in frames as last computed (0 before the first cycle step).
    int getCycleFrames() const { return cycleFrames_; }
    int getFrameCount() const { return frameCount_; }
    int getHoldCount() const { return holdCount_; }
    bool isHoldLevelup() const { return holdLevelup_; }
    bool isReady() const { return s_.ready; }
    bool isAutoCollect() const { return s_.autoCollect; }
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
    // Adds takings and stores the resource. Without `multi` and automatic collecting, the
    // addition stops at one cycle's takings at rate 1 (computed with `itemIncomeRate`), and the
    // cycle counts as full; takings already above that stay as they are.
    void addResource(cpp_int amount, float itemIncomeRate, bool multi);
    // Switches automatic collecting on when an owned item (effect type 2) aims at this plot.
    void autocheck();
    // `price` less the owned discount items of this plot, floored.
    cpp_int Discount(cpp_int price);
    // The undiscounted price of the next level-up from the current level (the argument, the
    // level being bought, does not enter the formula).
    cpp_int levelupCost(int level);
    // The discounted price of the next level-up, kept until the next level-up or an item bought;
    // 0 when empty.
    cpp_int nextLevelupCost();
    // Money covers nextLevelupCost().
    bool isNextLevelup();
    // One level-up (level 0 -> 1 is the free opening level): pays the price, Rida's comment,
    // the milestone message or renewal, save. Does nothing at 999. Does not check the money.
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

    // The face picture of the next smile-change flight cycles through 0..3 across all plots.
    static int faceCounter();
    static void resetFaceCounter();

  private:
    // Writes the takings and remembers them as stored (not when the write failed).
    void storeResource();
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
    void drawGauge();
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
    int resetTouchCount_ = 0;
    bool holdLevelup_ = false;

    // The plot's economy: type, level, look version, takings, cycle position, next price.
    rules::PlotState s_;
    int cycleFrames_ = 0;
    rules::RateInputs rateInputs_;
    // The revision of the owned flags rateInputs_ holds.
    bool ownedKnown_ = false;
    unsigned ownedRevision_ = 0;
    // The revision of the owned flags the kept next level-up price was worked out with.
    unsigned costOwnedRevision_ = 0;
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
