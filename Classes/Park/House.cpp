// House.cpp, by section. Each section opens with a ruler line "// ----...---- <name>"
// (grep -n "^// -----" House.cpp):
//   helpers                 the game manager's readings, picture names, the lamps sprite
//   rates and takings       the plot's rates of this moment, kept until an input changes
//   cycles                  the per-frame cycle step (rules::runCycle) and the gauge
//   prices, levels, score   what the rules answer; a level-up's effects
//   persistence             type, level and takings in the store
//   the player's actions    open, level-up press and hold, collect, smile-change touch
//   the frame               the per-frame step and the takings counter
//   board                   the board's parts, its looks and its effects
//   touches                 taps and swipes on the attraction

#include "Park/House.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "Common/GameContext.h"
#include "Common/Helpers.h"
#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/ParkTutorial.h"
#include "Park/RulesData.h"
#include "Park/TutorialSteps.h"
#include "System/Data/MasterData.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Textures.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace act = engine::actions;

// ---------------------------------------------------------------- helpers

namespace {

// The largest number of cycles credited at once (seconds x 60 fits far below it).
constexpr double kMaxCycles = 2000000000.0;
// Where the drop-in starts and where the attraction stands on its base.
constexpr float kDropStartY = 100.0f;
constexpr float kDropEndY = 34.5f;
// The rest scale of the level-up board (the drop-in and the release end there).
constexpr float kBoardScale = 0.8f;

GameManager* gm() {
    return GameManager::getInstance();
}
bool stopped() {
    GameManager* g = gm();
    return g && g->isStop();
}
int resetStep() {
    GameManager* g = gm();
    return g ? g->getResetStep() : 0;
}
bool upgradeMode() {
    GameManager* g = gm();
    return g && g->getUpgradeMode();
}
// The money as the park holds it now is written to the store (a plot's park without a game
// manager is not stored).
void storeMoney() {
    if (GameManager* g = gm()) g->storeMoney();
}
const rules::Tables& tables() {
    return RulesData::tables();
}
bool boosting() {
    GameManager* g = gm();
    return g && g->isBoost();
}
void tutorialCheck(int step, int sub, bool advance) {
    if (GameManager* g = gm()) g->tutorialCheck(step, sub, advance);
}
void playEffect(const char* name, float gain) {
    engine::Audio::instance().playEffect(name, gain, 1.0f, 0.0f);
}

const MasterRow& houseRow(int plot) {
    return MasterData::getInstance()->getDataForKey("house", idcheck(plot));
}

std::string houseName(int plot) {
    return convertString(houseRow(plot), "name");
}

// The pattern must hold exactly two int conversions, filled by a and b in that order. A result
// longer than 63 characters is cut off by snprintf.
std::string pictureName(const char* pattern, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Plot 2 at rank 4 with n = 0 gives "attraction2_4_0.png". n counts the animation's pictures from
// 0.
std::string attractionFrame(int plot, int rank, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "attraction%d_%d_%d.png", plot, rank, n);
    return buf;
}

// A sprite of a sprite frame of that name, else of the PNG file; null when neither exists,
// so nothing is drawn from a missing picture.
// The text of a shown number: the value formatted when the text is needed.
struct NumberText {
    std::shared_ptr<const cpp_int> value;
    std::string operator()() const { return numSeparate(*value); }
};

engine::SpritePtr makeSprite(const std::string& name) {
    engine::FrameCache& frames = engine::FrameCache::instance();
    if (frames.has(name)) return engine::Sprite::withFrame(name);
    // A picture already loaded came from a file that is there: no search of the paths (a
    // coin burst at every level-up press would otherwise look through them each time).
    if (engine::Textures::instance().has(name) || engine::Files::instance().exists(name))
        return engine::Sprite::create(name);
    VLOGW("House", "picture \"%s\" is missing: the effect is skipped", name.c_str());
    return nullptr;
}

// The frame delay of an attraction's animation, in seconds.
float frameDelay(int plot, int rank) {
    // The exceptions have to be tested before the general rule: plot 2 takes 0.2 s at rank 3 but
    // 0.1 s at rank 4.
    if ((plot == 6 && rank == 3) || (plot == 2 && rank == 4) || (plot == 8 && rank == 4))
        return 0.1f;
    if (plot == 2 || plot == 6 || plot == 8) return 0.2f;
    return 0.1f;
}

std::string lightFrame(int plot, int rank, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "attractionlight%d_%d_%d.png", plot, rank, n);
    return buf;
}

// The light layer over an attraction picture: it shows, when drawn, the layer of the frame its
// parent shows, so it follows the animation whatever order the frame's steps and actions run.
class RideLights : public engine::Sprite {
  public:
    void setFrames(std::vector<engine::SpriteFramePtr> pictures,
                   std::vector<engine::SpriteFramePtr> lights) {
        pictures_ = std::move(pictures);
        lights_ = std::move(lights);
        follow();
    }
    void follow() {
        if (const engine::SpriteFramePtr& light = current()) setFrame(light);
    }
    void draw(engine::Renderer& renderer, const engine::Affine& world,
              engine::Color4 color) override {
        follow();
        engine::Sprite::draw(renderer, world, color);
    }
    // A listing between frames names the layer the next drawing shows.
    bool pictureForTree(std::string& out) const override {
        const engine::SpriteFramePtr& light = current();
        if (!light) return engine::Sprite::pictureForTree(out);
        out = light->name();
        return true;
    }

  private:
    const engine::SpriteFramePtr& current() const {
        static const engine::SpriteFramePtr none;
        auto* picture = dynamic_cast<const engine::Sprite*>(parent());
        if (!picture) return none;
        for (size_t i = 0; i < pictures_.size() && i < lights_.size(); ++i) {
            if (pictures_[i] == picture->frame()) return lights_[i];
        }
        return none;
    }
    std::vector<engine::SpriteFramePtr> pictures_, lights_;
};

const engine::Color4 kBlack(0, 0, 0, 255);
const engine::Color4 kResOutline(255, 48, 0, 255);
const engine::Color3 kDimmed(128, 128, 128);

}  // namespace

House::House() = default;

rules::Park& House::park() {
    GameManager* g = gm();
    return g ? g->park() : fallback_;
}

const rules::Park& House::park() const {
    GameManager* g = gm();
    return g ? g->park() : fallback_;
}
House::~House() = default;

// A plot has to be owned by a shared_ptr, because its handlers are built on weak_from_this().
std::shared_ptr<House> House::create() {
    return std::make_shared<House>();
}

int House::faceCounter() {
    return GameContext::get().faceCounter;
}

void House::setHouseIndex(int i) {
    VCHECK(i >= 0 && i < kPlots, return );
    houseIndex_ = i;
    state().nextCostValid = false;
    scoreValid_ = false;
}

void House::setLevel(int v) {
    VCHECK(v >= 0 && v <= kMaxLevel, v = std::min(std::max(v, 0), kMaxLevel));
    state().level = v;
    // Prices and the score depend on the level: a level set from outside (the smile change)
    // must not answer the old level's values.
    state().nextCostValid = false;
    scoreValid_ = false;
}

// ---------------------------------------------------------------- rates and takings

const rules::PlotRates& House::currentRates() {
    rules::RateInputs& in = rateInputs_;
    in.plot = houseIndex_;
    in.level = state().level;
    // The owned flags are copied only when they changed (their revisions are unique in the
    // process; 0 is no game manager).
    GameManager* g = gm();
    const unsigned items = g ? g->ownedRevision() : 0;
    if (!ownedKnown_ || items != ownedRevision_) {
        in.owned = park().owned;
        in.ownedRevision = items;
        ownedKnown_ = true;
        ownedRevision_ = items;
    }
    in.powerup = park().powerups();
    in.boost = boosting();
    const rules::Tables& t = tables();
    in.produceInterval = t.plot(houseIndex_).raw.produce_interval;
    in.tables = RulesData::revision();
    return rateCache_.get(t, in);
}

const rules::PlotRates& House::computeRates() {
    const rules::PlotRates& r = currentRates();
    rules::autocheck(state(), r);
    levelTimeRate_ = r.levelTime;
    levelIncomeRate_ = r.levelIncome;
    return r;
}

rules::CycleFactors House::factors(float itemIncome, float levelIncome) const {
    rules::CycleFactors f;
    f.config = &tables().plot(houseIndex_);
    f.level = state().level;
    f.itemIncome = itemIncome;
    f.levelIncome = levelIncome;
    const rules::Park& p = park();
    f.bonusOf = [&p] { return rules::getBonus(tables(), p.owned, p.bonusAdd); };
    return f;
}

cpp_int House::takings(double rate, float itemIncome, float levelIncome) {
    return factors(itemIncome, levelIncome).takings(rate);
}

cpp_int House::cycleTakings(double rate) {
    // This has to run before the next line, because it refreshes the levelIncomeRate_ used there.
    const rules::PlotRates& r = computeRates();
    return takings(rate, r.itemIncome, levelIncomeRate_);
}

// ---------------------------------------------------------------- cycles

void House::stepGauge() {
    if (cycleFrames_ < kFastGaugeFrames) {
        fastGauge_ = true;
        if (frameCount_ % 2 == 0) {
            gaugeScroll_ -= 1;
            if (gaugeScroll_ < 0) gaugeScroll_ = kGaugeWidth;
        }
    } else {
        fastGauge_ = false;
    }
}

void House::showBulkCredit() {
    if (state().type < 0) return;
    cycleFrames_ = computeRates().cycleFrames;
    stepGauge();
    drawGauge(state().progress);
}

void House::ResourceUpdate(int seconds, double rate, bool multi, int frames) {
    if (state().type < 0) return;
    const rules::PlotRates r = computeRates();
    cycleFrames_ = r.cycleFrames;
    stepGauge();
    drawGauge(state().progress);
    const rules::CycleOutcome out =
        rules::runCycle(tables(), park(), houseIndex_, r, seconds, rate, multi, frames);
    if (out.jumpProgress >= 0) {
        // The whole seconds of a jump are credited in bulk, an update of their own: the gauge
        // steps again and shows the moment before them.
        stepGauge();
        drawGauge(out.jumpProgress);
    }
    if (out) storeResource();
}

void House::addResource(cpp_int amount, float itemIncomeRate, bool multi) {
    rules::addTakings(state(), amount, factors(itemIncomeRate, currentRates().levelIncome), multi);
    storeResource();
}

void House::autocheck() {
    if (state().autoCollect) return;
    rules::autocheck(state(), currentRates());
}

// ---------------------------------------------------------------- prices, levels, score

cpp_int House::Discount(cpp_int price) {
    return rules::Discount(tables(), houseIndex_, park().owned, price);
}

cpp_int House::openingPrice() {
    return rules::openingPrice(tables(), houseIndex_, park().owned);
}

cpp_int House::levelupCost() {
    return rules::levelupCost(tables().plot(houseIndex_), houseIndex_, state().level);
}

cpp_int House::nextLevelupCost() {
    return rules::nextLevelupPrice(tables(), park(), houseIndex_).value_or(0);
}

bool House::isNextLevelup() {
    return rules::affordsLevelUp(tables(), park(), houseIndex_);
}

void House::addLevel() {
    const rules::LevelupOutcome out = rules::levelUp(tables(), park(), houseIndex_);
    if (!out) {
        if (out.refused == rules::Refusal::NoPrice)
            VLOGE("House", "plot %d: no level-up at level %d without a price", houseIndex_,
                  state().level);
        return;
    }
    // The price and the new level are stored together.
    SaveKeys::Batch batch;
    storeMoney();
    showLevelup(out);
}

void House::showLevelup(const rules::LevelupOutcome& out) {
    GameManager* g = gm();
    const std::string name = houseName(houseIndex_);
    if (out.price > 0 && g) {
        g->DeadComment(
            name + "の稼ぎが" + numSeparate(out.baseTakings) + "にUP!\n(各稼ぎUPボーナスは除く)",
            3);
    }
    if (const rules::LevelMilestone* m = out.milestone) {
        std::string text = fillDataFormat(m->description, name);
        if (!out.renewed) {
            burstCoins_ = true;
            if (g) g->StartShortPopup(text, true);
        } else {
            std::string title =
                convertString(houseRow(houseIndex_), "name_rank" + std::to_string(m->version)) +
                "にリニューアル!";
            std::string oldPicture = attractionFrame(houseIndex_, out.oldRank, 0);
            std::string newPicture = attractionFrame(houseIndex_, m->version, 0);
            if (g) g->StartBigPopup(text, title, oldPicture, newPicture, true);
            burstCoins_ = true;
            changeHouse();
        }
    }
    // A level-up changes the level (the takings are stored with it, as at every save); the
    // plot's type was stored when it opened.
    SaveKeys::setHouseLevel(houseIndex_, state().level);
    // Takings the file already holds are not written again (a held press levels up many times
    // between two cycles).
    if (!storedResourceKnown_ || storedResource_ != state().resource) storeResource();
    scoreValid_ = false;
}

const cpp_int& House::getScore() {
    if (!scoreValid_) {
        scoreCache_ = rules::score(tables().plot(houseIndex_), state().level);
        scoreValid_ = true;
    }
    return scoreCache_;
}

bool House::isResetOK() const {
    return state().touches >= kResetTouches || state().type == -1;
}

void House::speedup(int frames) {
    if (state().type < 0) return;
    if (board_) {
        char text[32];
        std::snprintf(text, sizeof text, "+%.1fs", frames / 60.0);
        engine::LabelPtr label = engine::Label::create(text, "res/fonts/bear.ttf", 28);
        label->setHAlign(engine::HAlign::Left);
        label->setAnchor(engine::Vec2(0, 0.5f));
        label->setPosition(20, 120);
        label->setOutline(kBlack, 2);
        label->setColor(engine::Color3(255, 255, 0));
        board_->addChild(label);
        label->runAction(act::sequence(
            {act::together({act::fadeOut(1.0f), act::moveBy(1.0f, engine::Vec2(0, 50))}),
             act::removeSelf()}));
        if (engine::Node* bar = part(Part::Bar)) bar->setColor(engine::Color3(255, 98, 0));
        if (engine::Node* gauge = part(Part::Gauge)) {
            std::weak_ptr<engine::Node> weak = weak_from_this();
            gauge->runAction(act::sequence({act::scaleTo(0.1f, 0.8f), act::scaleTo(0.1f, 0.9f),
                                            act::scaleTo(0.1f, 0.8f), act::call([weak] {
                                                auto self =
                                                    std::static_pointer_cast<House>(weak.lock());
                                                if (!self) return;
                                                if (engine::Node* bar = self->part(Part::Bar))
                                                    bar->setColor(engine::Color3::white());
                                            })}));
        }
    }
    ResourceUpdate(0, 1.0, false, frames);
}

void House::setType(int t) {
    if (t == state().type) return;
    VCHECK(t == -1 || t == houseIndex_, return );
    if (state().type == -1) setSquare("attractionbase.png");
    state().type = t;
    if (t == -1) {
        Node::setVisible(false);
        return;
    }
    Node::setVisible(true);
    changeHouse();
    save();
}

// ---------------------------------------------------------------- persistence

void House::save() {
    SaveKeys::setHouseType(houseIndex_, state().type);
    SaveKeys::setHouseLevel(houseIndex_, state().level);
    storeResource();
}

void House::storeResource() {
    storedResourceKnown_ = SaveKeys::setHouseResource(houseIndex_, state().resource);
    if (storedResourceKnown_) storedResource_ = state().resource;
}

void House::load() {
    const std::string file = engine::Store::instance().path();
    int type = SaveKeys::getHouseType(houseIndex_);
    int level = SaveKeys::getHouseLevel(houseIndex_);
    cpp_int resource = SaveKeys::getHouseResource(houseIndex_);
    // Values the game cannot have written are brought back into their range, keeping as much
    // of the plot as they still tell.
    if (type != -1 && type != houseIndex_) {
        int fixed = type >= 0 ? houseIndex_ : -1;
        VLOGW("House", "%s: plot %d stores type %d: read as %d", file.c_str(), houseIndex_, type,
              fixed);
        type = fixed;
    }
    if (level < 0 || level > kMaxLevel) {
        int fixed = std::min(std::max(level, 0), kMaxLevel);
        VLOGW("House", "%s: plot %d stores level %d: read as %d", file.c_str(), houseIndex_, level,
              fixed);
        level = fixed;
    }
    if (type >= 0 && level < 1) {
        VLOGW("House", "%s: open plot %d stores level 0: read as 1", file.c_str(), houseIndex_);
        level = 1;
    }
    if (resource < 0) {
        VLOGW("House", "%s: plot %d stores negative takings: read as 0", file.c_str(), houseIndex_);
        resource = 0;
    }
    // The plot starts afresh: no cycle under way, nothing kept from a plot of an earlier park.
    rules::PlotState& st = state();
    st = rules::PlotState();
    st.type = type;
    st.level = level;
    st.resource = resource;
    // What the file holds may not be what was read (a broken value reads as 0): the next write
    // of the takings is not skipped.
    storedResourceKnown_ = false;
    state().nextCostValid = false;
    scoreValid_ = false;
    autocheck();
    if (!state().autoCollect && state().resource > 0) state().progress = INT_MAX;
}

// ---------------------------------------------------------------- the player's actions

bool House::collect() {
    if (resetStep() >= 2) return false;
    const cpp_int got = rules::collect(park(), houseIndex_);
    if (got <= 0) return false;
    // The balance credited and the takings cleared are stored together: never paid twice.
    SaveKeys::Batch batch;
    storeMoney();
    resourceKeta_ = 0;
    save();
    playEffect("sound/result.mp3", 0.3f);
    resourceGetAnime();
    resourceAnime();
    tutorialCheck(Tutorial::kCollect, Tutorial::kWaitCollect, false);
    return true;
}

bool House::resetTouch() {
    if (resetStep() < 2) return false;
    const rules::TouchOutcome out = rules::smileTouch(tables(), park(), houseIndex_);
    if (!out) return false;
    playEffect("sound/result.mp3", 0.3f);
    resourceResetGetAnime();
    resourceMagicAnime();
    if (out.completed) {
        if (GameManager* g = gm()) g->addResourceTemp(out.score);
    }
    return true;
}

bool House::open() {
    if (resetStep() >= 2) return false;
    const rules::OpenOutcome out = rules::open(tables(), park(), houseIndex_);
    if (!out) return false;
    // The price, the plot's type and level, and the tutorial step it may complete, together.
    SaveKeys::Batch batch;
    showLevelup(out.level);
    playEffect("sound/open.mp3", 0.9f);
    storeMoney();
    // The attraction arrives on the empty plot.
    setSquare("attractionbase.png");
    Node::setVisible(true);
    changeHouse();
    save();
    if (GameManager* g = gm()) g->StartShortPopup(houseName(houseIndex_) + "がオープン!", true);
    burstCoins_ = true;
    if (GameManager* g = gm()) {
        if (ParkTutorial* t = g->tutorial()) t->removeHand(this);
    }
    tutorialCheck(Tutorial::kOpen, Tutorial::kWaitOpen, true);
    startInEffect(true);
    return true;
}

void House::levelupPress() {
    // The button is enabled only while the level-up is affordable; the press asks again, so a
    // press in the frame after a purchase cannot level up for free.
    if (resetStep() >= 2 || !rules::canLevelUp(tables(), park(), houseIndex_)) return;
    holdLevelup_ = true;
    holdCount_ = 0;
    // The price, the new level and the tutorial step it may complete, together.
    SaveKeys::Batch batch;
    addLevel();
    levelupAnime();
    playEffect("sound/switch1.mp3", 0.5f);
    tutorialCheck(Tutorial::kLevelUp, Tutorial::kWaitLevelUp, true);
}

void House::levelupRelease() {
    if (engine::Node* lb = part(Part::LevelupBoard)) lb->setScale(kBoardScale);
    holdLevelup_ = false;
    holdCount_ = 0;
}

void House::holdRepeat() {
    if (!holdLevelup_ || !rules::canLevelUp(tables(), park(), houseIndex_)) return;
    const int f = frameCount_;
    bool due = (f % 20 == 0 && holdCount_ < 3) || (f % 4 == 0 && holdCount_ > 2) ||
               (f % 2 == 0 && holdCount_ > 7);
    if (!due) return;
    addLevel();
    holdCount_ += 1;
    levelupAnime();
    playEffect("sound/switch1.mp3", 0.5f);
}

// ---------------------------------------------------------------- the frame

void House::Setting() {
    // One step is run by hand first, so the plot is drawn before the first scheduled frame
    // arrives.
    step(0);
    scheduleStep();
}

void House::step(float /*dt*/) {
    if (stopped()) return;
    if (resetStep() >= 2) {
        resetUpdate();
    } else if (state().type < 0) {
        drawEmpty();
    } else {
        ResourceUpdate(0, 1.0, false, 0);
        if (!upgradeMode() || state().level < 1) {
            holdLevelup_ = false;
            displayStep();
            drawNormal();
        } else {
            holdRepeat();
            displayStep();
            drawUpgrade();
        }
    }
    frameCount_ = frameCount_ == INT_MAX ? 0 : frameCount_ + 1;
}

void House::displayStep() {
    // At or above the takings the counter stands at them (the rule below gives the same).
    if (resourceKeta_ >= state().resource) {
        if (resourceKeta_ != state().resource) resourceKeta_ = state().resource;
        return;
    }
    // One more than a fifteenth of the way left, never past the takings (which it cannot
    // pass: a fifteenth of a step of at least one is less than the step).
    unsigned __int128 takings = 0, shown = 0;
    if (fitsU128(state().resource, takings) && fitsU128(resourceKeta_, shown)) {
        // (A gap within 64 bits, the usual one, is divided as a 64-bit number.)
        const unsigned __int128 gap = takings - shown;
        const unsigned __int128 step =
            gap >> 64 ? gap / 15 : static_cast<uint64_t>(gap) / uint64_t{15};
        resourceKeta_ = std::min(takings, shown + 1 + step);
        return;
    }
    cpp_int next = state().resource - resourceKeta_;
    next /= 15;
    next += resourceKeta_;
    next += 1;
    if (next > state().resource)
        resourceKeta_ = state().resource;
    else
        resourceKeta_.swap(next);
}

// Gives up the board and everything tied to it. Afterwards part() answers null, so drawing does
// nothing until createHouse() builds a new board.
void House::onExit() {
    Node::onExit();
    attractionAnimation_.reset();
    houseListener_.reset();
    board_.reset();
    removeAllChildren();
}

// ---------------------------------------------------------------- board

// Where each part the plot changes lies in the board's layout.
const House::PartPath House::kPartPaths[] = {
    {kBoardRoot, "square"},
    {kBoardRoot, "house"},
    {kBoardRoot, "res"},
    {kBoardRoot, "coin"},
    {kBoardRoot, "levelupBoard"},
    {kBoardRoot, "bar_parent"},
    {kBoardRoot, "newBoard"},
    {static_cast<int>(Part::Gauge), "Bar"},
    {static_cast<int>(Part::Gauge), "Bar_Bg"},
    {static_cast<int>(Part::Gauge), "guage_max"},
    {static_cast<int>(Part::NewBoard), "res"},
    {static_cast<int>(Part::NewBoard), "NewButton"},
    {static_cast<int>(Part::LevelupBoard), "House"},
    {static_cast<int>(Part::LevelupBoard), "Level"},
    {static_cast<int>(Part::LevelupBoard), "Price"},
    {static_cast<int>(Part::LevelupBoard), "BoardButton"},
    {static_cast<int>(Part::LevelupBoard), "Bar"},
};

void House::findParts() {
    // The board's parts are remembered, not looked up by name on every frame; each is checked
    // to be still in its place when it is asked for (a part taken off the board is not used).
    static_assert(sizeof kPartPaths / sizeof kPartPaths[0] == kPartCount,
                  "every part of the board has its path");
    // The table is indexed by the value of Part, so its rows must follow the order of that enum.
    // The assertion above checks their number, not their order.
    for (size_t i = 0; i < kPartCount; ++i) parts_[i] = engine::ChildRef(kPartPaths[i].name);
}

// Finds the parent first, by calling itself: Part::Bar asks for Part::Gauge, which lies on the
// board's root. The answer may be null, so callers test it before use.
engine::Node* House::part(Part p) const {
    const size_t i = static_cast<size_t>(p);
    VCHECK(i < kPartCount, return nullptr);
    if (!board_) return nullptr;
    const int parent = kPartPaths[i].parent;
    const engine::Node* in = parent == kBoardRoot ? board_.get() : part(static_cast<Part>(parent));
    return parts_[i].get(in);
}

engine::Node* House::partIn(const engine::Node* parent, Part p) const {
    const size_t i = static_cast<size_t>(p);
    VCHECK(i < kPartCount && kPartPaths[i].parent != kBoardRoot, return nullptr);
    return parent ? parts_[i].get(parent) : nullptr;
}

// A sprite frame of that name is preferred to a picture file. False means that the node is no
// sprite or that the picture could not be set.
bool House::setPicture(engine::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return false;
    if (engine::FrameCache::instance().has(name)) return sprite->setFrame(name);
    return sprite->setTexture(name);
}

void House::setSquare(const char* file) {
    engine::Node* square = part(Part::Square);
    if (!square || squareFile_ == file) return;
    // The name is remembered only on success, so a picture that failed is tried again on a later
    // call.
    if (setPicture(square, file)) squareFile_ = file;
}

// True only when the look differs from the last one shown, so visibility is set on changes and not
// on every frame. Whatever a view's visibility depends on must therefore be a bit of the number
// passed in.
bool House::newLook(int look) {
    if (look == shownLook_) return false;
    shownLook_ = look;
    return true;
}

void House::showPart(Part p, bool on) {
    if (engine::Node* n = part(p)) n->setVisible(on);
}

// Takes either kind of text node and leaves other nodes alone. An equal text is not set again.
void House::setText(engine::Node* node, const std::string& value) {
    if (auto* text = dynamic_cast<engine::Text*>(node)) {
        if (text->text() != value) text->setText(value);
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        if (label->text() != value) label->setText(value);
    }
}

void House::showNumber(engine::Node* node, ShownNumber& shown, const cpp_int& value) {
    // The counters climb on most frames; their texts are formatted (and measured) only when
    // read or drawn, which a headless frame does not do.
    if (!node) return;
    engine::Text* text = nullptr;
    engine::Label* label = nullptr;
    if (typeid(*node) == typeid(engine::Text))
        text = static_cast<engine::Text*>(node);
    else if (!(label = dynamic_cast<engine::Label*>(node)))
        text = dynamic_cast<engine::Text*>(node);
    if (!text && !label) return;
    const std::function<std::string()>& source =
        text ? text->label().textSource() : label->textSource();
    const NumberText* ours = source.target<NumberText>();
    if (node == shown.node && shown.value && ours && ours->value == shown.value) {
        if (value == *shown.value) return;
        *shown.value = value;
        if (text)
            text->textSourceChanged();
        else
            label->textSourceChanged();
        return;
    }
    // A new node (or one whose text was set otherwise) gets a value of its own.
    shown.node = node;
    shown.value = std::make_shared<cpp_int>(value);
    if (text)
        text->setTextSource(NumberText{shown.value});
    else
        label->setTextSource(NumberText{shown.value});
}

void House::createHouse() {
    if (board_) {
        removeChild(board_.get());
        board_.reset();
        houseListener_.reset();
        attractionAnimation_.reset();
        lamps_.reset();  // it went with the old board's picture
        squareFile_.clear();
        boardIconFile_.clear();
        shownTakings_ = shownPrice_ = shownCost_ = ShownNumber();
        shownIconNode_ = shownLevelNode_ = nullptr;
        shownLook_ = -1;
    }
    engine::NodePtr root = engine::Layout::load("stageparts.csb");
    if (!root) {
        // The loader logged the file and the reason; the plot keeps its economy without a board.
        Node::setVisible(true);
        return;
    }
    root->setName("stageparts");
    setContentSize(root->contentSize());
    addChild(root);
    board_ = root;
    findParts();

    if (auto* price = dynamic_cast<engine::Text*>(part(Part::BoardPrice)))
        price->setOutline(kBlack, 2);
    if (auto* res = dynamic_cast<engine::Text*>(part(Part::Res))) res->setOutline(kResOutline, 3);
    if (engine::Node* lb = part(Part::LevelupBoard)) {
        lb->setAnchor(engine::Vec2(0.5f, 0.5f));
        lb->setPosition(lb->contentSize().width / 2, lb->contentSize().height / 2);
    }
    if (engine::Node* coin = part(Part::Coin)) {
        coin->runAction(act::forever(
            act::sequence({act::jumpBy(0.25f, engine::Vec2(0, 0), 10, 1), act::delay(0.8f)})));
    }

    Node::setVisible(true);
    changeHouse();
    if (state().type != -1) startInEffect(false);

    if (auto* button = dynamic_cast<engine::Widget*>(part(Part::BoardButton))) {
        std::weak_ptr<engine::Node> weak = weak_from_this();
        button->setTouchHandler([weak](engine::Widget*, engine::TouchPhase phase) {
            auto self = std::static_pointer_cast<House>(weak.lock());
            if (!self) return;
            if (phase == engine::TouchPhase::Began) {
                self->levelupPress();
            } else if (phase == engine::TouchPhase::Ended ||
                       phase == engine::TouchPhase::Cancelled) {
                self->levelupRelease();
            }
        });
    }
    levelBarChange();
}

// The look version is that of the first level milestone at or above the level.
void House::rankFromLevel() {
    state().rank = rules::rankOf(tables(), state().level, state().rank);
}

void House::changeHouse() {
    Node::setVisible(true);
    if (!board_) {
        // No board to draw on; the look version still follows the level.
        if (state().type != -1) rankFromLevel();
        return;
    }
    std::weak_ptr<engine::Node> weak = weak_from_this();
    if (state().type == -1) {
        if (auto* res = dynamic_cast<engine::Text*>(part(Part::NewPrice)))
            res->setOutline(kBlack, 2);
        if (auto* button = dynamic_cast<engine::Widget*>(part(Part::NewButton))) {
            button->setTouchHandler([weak](engine::Widget*, engine::TouchPhase phase) {
                auto self = std::static_pointer_cast<House>(weak.lock());
                if (self && phase == engine::TouchPhase::Began) self->open();
            });
        }
        return;
    }

    engine::Node* house = part(Part::House);
    if (house) {
        house->setOpacity(255);
        // One listener for the attraction's whole life: a renewal must not make one touch
        // count several times.
        if (!houseListener_) {
            auto listener = std::make_shared<engine::TouchListener>();
            listener->swallow = false;
            listener->began = [weak](const engine::Touch& t) {
                auto self = std::static_pointer_cast<House>(weak.lock());
                return self ? self->touchBegan(t) : false;
            };
            listener->moved = [weak](const engine::Touch& t) {
                if (auto self = std::static_pointer_cast<House>(weak.lock())) self->touchMoved(t);
            };
            listener->ended = [](const engine::Touch&) {};
            listener->cancelled = [](const engine::Touch&) {};
            house->addTouchListener(listener);
            houseListener_ = listener;
        }
    }

    rankFromLevel();

    auto* sprite = dynamic_cast<engine::Sprite*>(house);
    if (!sprite) return;
    sprite->stopAllActions();
    attractionAnimation_.reset();
    std::vector<engine::SpriteFramePtr> frames;
    engine::FrameCache& cache = engine::FrameCache::instance();
    for (int n = 0; n < 100; ++n) {
        std::string name = attractionFrame(houseIndex_, state().rank, n);
        if (!cache.has(name)) break;
        frames.push_back(cache.frame(name));
    }
    if (frames.empty()) {
        VLOGW("House", "no frames \"%s\": plot %d shows no attraction picture",
              attractionFrame(houseIndex_, state().rank, 0).c_str(), houseIndex_);
        return;
    }
    houseFrames_ = frames;
    lightFrames_.clear();
    for (size_t n = 0; n < frames.size(); ++n) {
        std::string name = lightFrame(houseIndex_, state().rank, static_cast<int>(n));
        if (!cache.has(name)) {
            VLOGW("House", "no light layer \"%s\": plot %d shows no lamps at night", name.c_str(),
                  houseIndex_);
            lightFrames_.clear();
            break;
        }
        lightFrames_.push_back(cache.frame(name));
    }
    sprite->setFrame(frames[0]);
    updateLights();
    attractionAnimation_ =
        act::forever(act::animate(frames, frameDelay(houseIndex_, state().rank), true, 1));
    sprite->runAction(attractionAnimation_);
}

void House::showLights(bool night) {
    nightLights_ = night;
    updateLights();
}

void House::updateLights() {
    auto lamps = std::dynamic_pointer_cast<RideLights>(lamps_.lock());
    // By day before the first night, and on an empty plot, there is no lamps sprite: the
    // board is as it always was.
    if (!lamps && (!nightLights_ || state().type < 0)) return;
    auto* picture = dynamic_cast<engine::Sprite*>(part(Part::House));
    if (!picture) return;
    if (!lamps) {
        lamps = std::make_shared<RideLights>();
        lamps->setAnchor(engine::Vec2(0, 0));
        lamps->setPosition(0, 0);
        picture->addChild(lamps, 1, "lamps");
        lamps_ = lamps;
    }
    lamps->setFrames(houseFrames_, lightFrames_);
    lamps->setVisible(nightLights_ && state().type >= 0 && !lightFrames_.empty());
}

size_t House::houseListenerCount() const {
    engine::Node* house = part(Part::House);
    return house ? house->touchListeners().size() : 0;
}

void House::drawGauge(int progress) {
    if (!board_) return;
    if (engine::Node* bar = part(Part::Bar)) {
        float scale = cycleFrames_ > 0 ? static_cast<float>(progress) / cycleFrames_ : 0.0f;
        bar->setScaleX(std::min(std::max(scale, 0.0f), 1.0f));
    }
    if (fastGauge_) {
        if (auto* strip = dynamic_cast<engine::Sprite*>(part(Part::GaugeMax)))
            strip->setTextureRect(
                engine::Rect(static_cast<float>(gaugeScroll_), 0, kGaugeWidth, kGaugeHeight));
    }
}

void House::drawEmpty() {
    if (!board_) return;
    if (newLook(kLookEmpty | (state().level == 0 ? 1 : 0))) {
        for (Part p : {Part::House, Part::Res, Part::Coin, Part::LevelupBoard}) showPart(p, false);
        for (Part p : {Part::Bar, Part::BarBg, Part::GaugeMax}) showPart(p, false);
        showPart(Part::NewBoard, state().level == 0);
    }
    if (state().level != 0) return;
    cpp_int price = openingPrice();
    bool affordable = rules::canOpen(tables(), park(), houseIndex_);
    setSquare(affordable ? "attractionbase_1.png" : "attractionbase.png");
    if (auto* button = dynamic_cast<engine::Widget*>(part(Part::NewButton))) {
        button->setTouchEnabled(affordable);
        button->setColor(affordable ? engine::Color3::white() : kDimmed);
    }
    showNumber(part(Part::NewPrice), shownPrice_, price);
}

void House::drawNormal() {
    if (!board_) return;
    const bool coin = state().resource > 0;
    if (newLook(kLookNormal | (coin ? 1 : 0) | (fastGauge_ ? 2 : 0))) {
        showPart(Part::House, true);
        showPart(Part::Res, true);
        showPart(Part::BarBg, true);
        showPart(Part::Coin, coin);
        showPart(Part::Bar, !fastGauge_);
        showPart(Part::GaugeMax, fastGauge_);
        showPart(Part::NewBoard, false);
        showPart(Part::LevelupBoard, false);
    }
    showNumber(part(Part::Res), shownTakings_, resourceKeta_);
}

void House::drawUpgrade() {
    if (!board_) return;
    if (newLook(kLookUpgrade)) {
        showPart(Part::LevelupBoard, true);
        for (Part p : {Part::House, Part::Res, Part::Coin, Part::NewBoard}) showPart(p, false);
        for (Part p : {Part::Bar, Part::BarBg, Part::GaugeMax}) showPart(p, false);
    }
    // The board's parts are asked for in the board found once.
    const engine::Node* board = part(Part::LevelupBoard);
    engine::Node* icon = partIn(board, Part::BoardIcon);
    if (icon) {
        if (icon != shownIconNode_ || state().rank != shownIconRank_) {
            std::string file = pictureName("icon_attraction%d_%d.png", houseIndex_, state().rank);
            if (file != boardIconFile_ && setPicture(icon, file)) boardIconFile_ = file;
            // A picture that could not be set is tried again next frame.
            if (file == boardIconFile_) {
                shownIconNode_ = icon;
                shownIconRank_ = state().rank;
            }
        }
        icon->setColor(engine::Color3::white());
    }
    engine::Node* level = partIn(board, Part::BoardLevel);
    if (level && (level != shownLevelNode_ || state().level != shownLevel_)) {
        setText(level, std::to_string(state().level));
        shownLevelNode_ = level;
        shownLevel_ = state().level;
    }
    showNumber(partIn(board, Part::BoardPrice), shownCost_, nextLevelupCost());
    bool enabled = rules::canLevelUp(tables(), park(), houseIndex_);
    engine::Node* buttonNode = partIn(board, Part::BoardButton);
    if (auto* button = buttonNode ? buttonNode->asWidget() : nullptr) {
        button->setTouchEnabled(enabled);
        button->setColor(enabled ? engine::Color3::white() : kDimmed);
    }
}

void House::resetUpdate() {
    if (!board_) {
        if (state().type >= 0) holdLevelup_ = false;
        return;
    }
    if (state().type < 0) {
        if (newLook(kLookEmpty | (state().level == 0 ? 1 : 0))) {
            for (Part p : {Part::House, Part::Res, Part::Coin, Part::LevelupBoard})
                showPart(p, false);
            for (Part p : {Part::Bar, Part::BarBg, Part::GaugeMax}) showPart(p, false);
            showPart(Part::NewBoard, state().level == 0);
        }
        if (state().level == 0) {
            setSquare("attractionbase.png");
            if (auto* button = dynamic_cast<engine::Widget*>(part(Part::NewButton))) {
                button->setTouchEnabled(false);
                button->setColor(kDimmed);
            }
        }
        return;
    }
    if (newLook(kLookSmileChange | (isResetOK() ? 1 : 0))) {
        showPart(Part::House, !isResetOK());
        for (Part p : {Part::NewBoard, Part::Coin, Part::Res}) showPart(p, false);
        for (Part p : {Part::Bar, Part::BarBg, Part::GaugeMax}) showPart(p, false);
    }
    setSquare("attractionbase.png");
    holdLevelup_ = false;
    showTouchesLeft();
}

void House::showTouchesLeft() {
    const int left = isResetOK() ? 0 : kResetTouches - state().touches;
    auto* text = board_->childAs<engine::Text>("touchesLeft");
    if (left <= 0) {
        if (text) text->setVisible(false);
        return;
    }
    if (!text) {
        auto made = engine::Text::create("", "res/fonts/bear.ttf", 28);
        made->setName("touchesLeft");
        made->setTextColor(engine::Color4(255, 255, 255, 255));
        made->setOutline(engine::Color4(106, 48, 40, 255), 3);
        made->setPosition(board_->contentSize().width / 2, 176);
        board_->addChild(made, 5);
        text = made.get();
    }
    text->setVisible(true);
    const std::string shown = "あと" + std::to_string(left) + "回";
    if (text->text() != shown) text->setText(shown);
}

void House::startInEffect(bool withSound) {
    if (state().type >= 0 && board_) {
        if (!upgradeMode()) {
            if (engine::Node* house = part(Part::House)) {
                house->setPosition(house->x(), kDropStartY);
                house->runAction(
                    act::sequence({act::moveTo(0.12f, engine::Vec2(house->x(), kDropEndY)),
                                   act::call([withSound] {
                                       if (withSound) playEffect("sound/ton.mp3", 0.1f);
                                   })}));
            }
        } else {
            playEffect("sound/pat.mp3", 0.1f);
            if (engine::Node* lb = part(Part::LevelupBoard)) {
                lb->setScale(0);
                lb->runAction(act::scaleTo(0.15f, kBoardScale));
            }
        }
    }
    if (burstCoins_) {
        for (int i = 0; i < 9; ++i) resourceAnime();
        burstCoins_ = false;
    }
}

void House::levelBarChange() {
    engine::Node* bar = part(Part::BoardBar);
    if (!bar) return;
    const float scale = rules::levelBarScale(tables(), state().level);
    bar->setScaleX(std::min(std::max(scale, 0.0f), 1.0f));
}

namespace {

// One flying picture of a burst: it jumps, spins, turns into smoke, shrinks and goes.
void flyBurst(engine::Node* parent, const std::string& picture, engine::Vec2 start,
              engine::Vec2 jump, float height, int r) {
    // Answers null for a missing picture, and then the burst is left out.
    engine::SpritePtr sprite = makeSprite(picture);
    if (!sprite || !parent) return;
    sprite->setScale(0.5f);
    sprite->setAnchor(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(start);
    parent->addChild(sprite);
    // The action belongs to the sprite, so holding a shared pointer in it would make the sprite
    // own itself. The plain pointer is used only while the sprite runs the action.
    engine::Sprite* raw = sprite.get();
    sprite->runAction(act::sequence({act::jumpBy(0.7f, jump, height, 1), act::call([raw] {
                                         if (engine::FrameCache::instance().has("smoke.png"))
                                             raw->setFrame("smoke.png");
                                         else
                                             raw->setTexture("smoke.png");
                                     }),
                                     act::scaleTo(0.4f, 0), act::removeSelf()}));
    // Runs beside the sequence above and ends when the sprite is removed. r sets speed and
    // direction: 0 turns by -30 degrees each 0.3 s, 3 by 150.
    sprite->runAction(act::forever(act::rotateBy(0.3f, static_cast<float>(r * 60 - 30))));
}

// The node ends at the small scale, so that value has to be its rest scale: 0.9 for the
// attraction, and 0.8 for the level-up board, the same as kBoardScale.
void squash(engine::Node* node, float small, float big, float bigSeconds) {
    if (!node) return;
    node->runAction(act::sequence(
        {act::scaleTo(0.05f, small), act::scaleTo(bigSeconds, big), act::scaleTo(0.05f, small)}));
}

}  // namespace

void House::resourceAnime() {
    if (!board_) return;
    squash(part(Part::House), 0.9f, 1.3f, 0.07f);
    int r = Random::getRandom(6, 0);
    engine::Size size = board_->contentSize();
    engine::Vec2 start = board_->position() + engine::Vec2(size.width / 2, size.height / 2);
    flyBurst(board_.get(), pictureName("icon_attraction%d_%d.png", houseIndex_, state().rank),
             start, engine::Vec2(static_cast<float>(r * 60 - 180), -size.height / 2), 190, r);
}

// The smile change's counterpart of resourceAnime(): the same flight, with a star for the picture.
void House::resourceMagicAnime() {
    if (!board_) return;
    squash(part(Part::House), 0.9f, 1.3f, 0.07f);
    int r = Random::getRandom(6, 0);
    engine::Size size = board_->contentSize();
    engine::Vec2 start = board_->position() + engine::Vec2(size.width / 2, size.height / 2);
    flyBurst(board_.get(), "icon_starmini.png", start,
             engine::Vec2(static_cast<float>(r * 60 - 180), -size.height / 2), 190, r);
}

void House::levelupAnime() {
    engine::Node* lb = part(Part::LevelupBoard);
    if (lb) {
        squash(lb, 0.8f, 1.0f, 0.05f);
        int r = Random::getRandom(6, 0);
        engine::Size size = lb->contentSize();
        engine::Vec2 start =
            lb->position() + engine::Vec2(static_cast<float>(r * 15 - 45), size.height / 2);
        flyBurst(lb, pictureName("icon_attraction%d_%d.png", houseIndex_, state().rank), start,
                 engine::Vec2(static_cast<float>(r * 50 - 150), -size.height / 2), 160, r);
    }
    levelBarChange();
}

// Sends a picture from the plot's coin to an icon in the menu. The menu is reached by way of the
// main scene's parent, and each link on the way may be missing.
void House::flyToMenu(const std::string& picture, const char* icon) {
    GameManager* g = gm();
    engine::Node* root = g ? g->getMainscene() : nullptr;
    engine::Node* layer = root ? root->parent() : nullptr;
    engine::Node* status = layer ? layer->findPath("menu/menu_ui/CommonStatus") : nullptr;
    engine::Node* target = status ? status->child(icon) : nullptr;
    engine::Node* coin = part(Part::Coin);
    // A coin part exists only on a board, so this test also covers the use of board_ below.
    if (!target || !coin) return;  // no menu yet: nothing to fly to
    // The sprite becomes a child of the status bar, so the coin's place is taken from the board's
    // space to the world's and then into the status bar's.
    engine::Vec2 start = status->toLocal(board_->toWorld(coin->position()));
    engine::SpritePtr sprite = makeSprite(picture);
    if (!sprite) return;
    sprite->setAnchor(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(start);
    status->addChild(sprite);
    sprite->runAction(
        act::sequence({act::scaleTo(0.05f, 1.3f), act::moveTo(0.5f, target->position()),
                       act::scaleTo(0.05f, 2.5f), act::removeSelf()}));
}

void House::resourceGetAnime() {
    flyToMenu("coinmini_0.png", "MoneyIcon");
}

void House::resourceResetGetAnime() {
    int& counter = GameContext::get().faceCounter;
    std::string face = "faceicon_" + std::to_string(counter % 4) + ".png";
    counter = counter == INT_MAX ? 0 : counter + 1;
    flyToMenu(face, "LifeIcon");
}

// ---------------------------------------------------------------- touches

bool House::touchOnHouse(const engine::Touch& touch) const {
    engine::Node* house = part(Part::House);
    engine::Node* parent = house ? house->parent() : nullptr;
    if (!parent) return false;
    // The bounding box is given in the parent's space, so the touch is converted to that and not
    // to the attraction's own.
    return house->boundingBox().contains(parent->toLocal(touch.location));
}

bool House::touchAct() {
    if (resetStep() < 2) return collect();
    return resetTouch();
}

// Answers true even when the touch lands elsewhere, so that its moves are followed and a finger
// sliding onto the attraction can collect. In the upgrade view touches are declined, as the
// board's button has its own handler.
bool House::touchBegan(const engine::Touch& touch) {
    if (upgradeMode()) return false;
    touchInside_ = false;
    // A touch that acted here counts as inside, so the first move within the attraction does
    // not act again (a smile-change touch counts once per entry, like a collect).
    if (touchOnHouse(touch) && touchAct()) touchInside_ = true;
    return true;
}

// Acts once per entry: leaving the attraction clears the mark, and coming back acts again.
void House::touchMoved(const engine::Touch& touch) {
    if (upgradeMode()) return;
    if (!touchOnHouse(touch)) {
        touchInside_ = false;
        return;
    }
    if (!touchInside_) {
        touchAct();
        // Set even if the touch had no effect, so takings that arrive while the finger moves about
        // inside wait until it has left and returned.
        touchInside_ = true;
    }
}
