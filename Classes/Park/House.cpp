#include "House.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GameData.h"
#include "GameManager.h"
#include "Helpers.h"
#include "MasterData.h"
#include "Random.h"
#include "SaveKeys.h"
#include "Tutorial.h"
#include "TutorialScript.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace act = engine::actions;

namespace {

// The largest number of cycles credited at once (seconds x 60 fits far below it).
constexpr double kMaxCycles = 2000000000.0;
// Where the drop-in starts and where the attraction stands on its base.
constexpr float kDropStartY = 100.0f;
constexpr float kDropEndY = 34.5f;
// The rest scale of the level-up board (the drop-in and the release end there).
constexpr float kBoardScale = 0.8f;

int g_faceCounter = 0;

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
cpp_int money() {
    GameManager* g = gm();
    return g ? g->getMoney() : cpp_int(0);
}
void addMoney(const cpp_int& x) {
    if (GameManager* g = gm()) g->addMoney(x);
}
int itemRows() {
    return MasterData::getInstance()->getDataSizeForKey("item");
}
// Row i of the item table is owned (never for rows the game manager does not know).
bool owned(int i) {
    GameManager* g = gm();
    return g && i < g->getItemCount() && g->isItem(i);
}
int powerup() {
    GameManager* g = gm();
    return g ? g->getPowerup() : 1;
}
cpp_dec_float_50 bonus() {
    GameManager* g = gm();
    return g ? g->getBonus() : cpp_dec_float_50(1);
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

// A configured exponent ("_sub") as an int, truncated; NaN and values beyond the allowed
// range are held at the range (getConvertCppint and getConvertCppDecFloat clamp and log).
int exponentOf(double sub) {
    if (!(sub == sub)) return 0;
    double limit = kMaxThousandsExponent + 1.0;
    if (sub > limit) return static_cast<int>(limit);
    if (sub < -limit) return static_cast<int>(-limit);
    return static_cast<int>(sub);
}

HouseData config(int plot) {
    return GameData::getInstance()->getHouseData(plot);
}

const MasterRow& houseRow(int plot) {
    return MasterData::getInstance()->getDataForKey("house", idcheck(plot));
}

std::string houseName(int plot) {
    return convertString(houseRow(plot), "name");
}

std::string pictureName(const char* pattern, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

std::string attractionFrame(int plot, int rank, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "attraction%d_%d_%d.png", plot, rank, n);
    return buf;
}

// A sprite of a sprite frame of that name, else of the PNG file; null when neither exists,
// so nothing is drawn from a missing picture.
engine::SpritePtr makeSprite(const std::string& name) {
    engine::FrameCache& frames = engine::FrameCache::instance();
    if (frames.has(name)) return engine::Sprite::withFrame(name);
    if (engine::Files::instance().exists(name)) return engine::Sprite::create(name);
    VLOGW("House", "picture \"%s\" is missing: the effect is skipped", name.c_str());
    return nullptr;
}

// The frame delay of an attraction's animation, in seconds.
float frameDelay(int plot, int rank) {
    if ((plot == 6 && rank == 3) || (plot == 2 && rank == 4) || (plot == 8 && rank == 4))
        return 0.1f;
    if (plot == 2 || plot == 6 || plot == 8) return 0.2f;
    return 0.1f;
}

// The decimal value a table's number stands for: the shortest decimal text that reads back as
// the same float ("0.1" for the float nearest to 0.1), so that a 10 % discount of 100 is 90,
// not the 89 that the float's binary value (0.100000001...) would floor to.
cpp_dec_float_50 decimalOf(float v) {
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return cpp_dec_float_50(buf);
    }
    return cpp_dec_float_50(static_cast<double>(v));
}

const engine::Color4 kBlack(0, 0, 0, 255);
const engine::Color4 kResOutline(255, 48, 0, 255);
const engine::Color3 kDimmed(128, 128, 128);

}  // namespace

House::House() = default;
House::~House() = default;

std::shared_ptr<House> House::create() {
    return std::make_shared<House>();
}

int House::faceCounter() {
    return g_faceCounter;
}
void House::resetFaceCounter() {
    g_faceCounter = 0;
}

void House::setHouseIndex(int i) {
    VCHECK(i >= 0 && i < kPlots, return );
    houseIndex_ = i;
    nextCostValid_ = false;
    scoreValid_ = false;
}

void House::setLevel(int v) {
    VCHECK(v >= 0 && v <= kMaxLevel, v = std::min(std::max(v, 0), kMaxLevel));
    level_ = v;
    // Prices and the score depend on the level: a level set from outside (the smile change)
    // must not answer the old level's values.
    nextCostValid_ = false;
    scoreValid_ = false;
}

// ---------------------------------------------------------------- rates and takings

const PlotRates& House::currentRates() {
    RateInputs& in = rateInputs_;
    in.plot = houseIndex_;
    in.level = level_;
    const int rows = itemRows();
    in.owned.resize(static_cast<size_t>(rows > 0 ? rows : 0));
    for (int i = 0; i < rows; ++i) in.owned[static_cast<size_t>(i)] = owned(i);
    in.powerup = powerup();
    in.boost = boosting();
    in.produceInterval = config(houseIndex_).produce_interval;
    in.tables = MasterData::getInstance()->revision();
    return rateCache_.get(in);
}

const PlotRates& House::computeRates() {
    autocheck();
    const PlotRates& r = currentRates();
    levelTimeRate_ = r.levelTime;
    levelIncomeRate_ = r.levelIncome;
    return r;
}

cpp_dec_float_50 House::takingsAt(const HouseData& h, int level, float factor,
                                  const cpp_dec_float_50& bonus, double rate) {
    cpp_dec_float_50 base = getConvertCppDecFloat(h.produce_ini, exponentOf(h.produce_ini_sub));
    return base * cpp_dec_float_50(level) * cpp_dec_float_50(static_cast<double>(factor)) * bonus *
           cpp_dec_float_50(rate);
}

cpp_int House::takings(double rate, float itemIncome, float levelIncome) {
    cpp_int result = decFloatToCppint(
        takingsAt(config(houseIndex_), level_, itemIncome * levelIncome, bonus(), rate));
    return result < 0 ? cpp_int(0) : result;
}

cpp_int House::cycleTakings(double rate) {
    const PlotRates& r = computeRates();
    return takings(rate, r.itemIncome, levelIncomeRate_);
}

// ---------------------------------------------------------------- cycles

void House::ResourceUpdate(int seconds, double rate, bool multi, int frames) {
    if (type_ < 0) return;
    const PlotRates r = computeRates();
    cycleFrames_ = r.cycleFrames;
    const int cycle = cycleFrames_;

    if (cycle < kFastGaugeFrames) {
        fastGauge_ = true;
        if (frameCount_ % 2 == 0) {
            gaugeScroll_ -= 1;
            if (gaugeScroll_ < 0) gaugeScroll_ = kGaugeWidth;
        }
    } else {
        fastGauge_ = false;
    }
    progress_ = std::min(progress_, cycle);
    drawGauge();

    if (seconds >= 1) {
        float cycles = static_cast<float>(seconds) * (60.0f / static_cast<float>(cycle));
        cpp_int count = static_cast<long long>(std::min(static_cast<double>(cycles), kMaxCycles));
        if (count > 0) {
            if (!autoCollect_ && !multi) count = 1;
            progress_ = cycle;
            addResource(takings(rate, r.itemIncome, levelIncomeRate_) * count, r.itemIncome, multi);
        }
    } else if (frames >= 1) {
        progress_ += frames % 60;
        int whole = frames / 60;
        if (whole > 0) ResourceUpdate(whole, 1.0, true, 0);
    } else if (progress_ % cycle == 0 && !ready_) {
        addResource(takings(rate, r.itemIncome, levelIncomeRate_), r.itemIncome, false);
        if (autoCollect_) {
            ready_ = false;
            progress_ = 0;
        }
    }
    progress_ += 1;
}

void House::addResource(cpp_int amount, float itemIncomeRate, bool multi) {
    if (!autoCollect_ && !multi) {
        cpp_int cap = takings(1.0, itemIncomeRate, currentRates().levelIncome);
        ready_ = true;
        // The cap limits what this cycle adds; takings already waiting above it stay.
        if (resource_ + amount > cap) amount = resource_ >= cap ? cpp_int(0) : cap - resource_;
    }
    resource_ += amount;
    if (resource_ < 0) resource_ = 0;
    SaveKeys::setHouseResource(houseIndex_, resource_);
}

void House::autocheck() {
    if (autoCollect_) return;
    if (currentRates().autoCollect) {
        autoCollect_ = true;
        ready_ = false;
    }
}

// ---------------------------------------------------------------- prices, levels, score

cpp_int House::Discount(cpp_int price) {
    cpp_dec_float_50 d = 0;
    MasterData* md = MasterData::getInstance();
    int rows = itemRows();
    for (int i = 0; i < rows; ++i) {
        if (!owned(i)) continue;
        const MasterRow& row = md->getDataForKey("item", i);
        int target = convertInteger(row, "target");
        if (convertInteger(row, "effect_type") != 4 || (target != -1 && target != houseIndex_))
            continue;
        float value = convertFloat(row, "effect_value");
        if (!std::isfinite(value)) {
            VLOGW("House", "item %d: discount \"%s\" is no number: ignored", i,
                  convertString(row, "effect_value").c_str());
            continue;
        }
        d += discountFraction(value);
    }
    cpp_int result = decFloatToCppint(discounted(cpp_dec_float_50(price), d));
    // Discounts beyond the whole price would pay the player for buying.
    return result < 0 ? cpp_int(0) : result;
}

cpp_dec_float_50 House::discounted(const cpp_dec_float_50& price, const cpp_dec_float_50& d) {
    return price * (cpp_dec_float_50(1.0) - d);
}

cpp_dec_float_50 House::discountFraction(float v) {
    return decimalOf(v);
}

cpp_int House::openingPriceOf(const HouseData& h) {
    return getConvertCppint(h.price_ini, exponentOf(h.price_ini_sub));
}

cpp_int House::openingPrice() {
    return Discount(openingPriceOf(config(houseIndex_)));
}

cpp_dec_float_50 House::levelupGrowthBase(const HouseData& h) {
    cpp_dec_float_50 c =
        getConvertCppDecFloat(h.levelup_cost_ini, exponentOf(h.levelup_cost_ini_sub));
    return c * cpp_dec_float_50(h.costup) / 1000;
}

cpp_dec_float_50 House::levelupCostAt(const HouseData& h, int level) {
    cpp_dec_float_50 c =
        getConvertCppDecFloat(h.levelup_cost_ini, exponentOf(h.levelup_cost_ini_sub));
    cpp_dec_float_50 cost = c + 1;
    // At level 1 the growth term is zero whatever the growth values are (even ones whose power
    // has no real value).
    if (level != 1) {
        cpp_dec_float_50 exponent =
            1 + cpp_dec_float_50(level) * cpp_dec_float_50(h.inflation) / 1000;
        cost += cpp_dec_float_50(level - 1) *
                boost::multiprecision::pow(levelupGrowthBase(h), exponent);
    }
    return cost;
}

cpp_int House::levelupCost(int /*level*/) {
    cpp_dec_float_50 cost = levelupCostAt(config(houseIndex_), level_);
    // A price that is no positive finite number below the bound is refused, never charged as
    // 0 (the configuration check keeps such prices out; this holds if one slips through).
    if (!(boost::multiprecision::isfinite)(cost) || cost < 1 || cost >= beyondBound()) {
        VLOGE("House",
              "plot %d: the level-up price at level %d is %s, not a positive number "
              "below the bound: the level-up is refused",
              houseIndex_, level_, cost.str(6).c_str());
        return 0;
    }
    return decFloatToCppint(cost);
}

cpp_int House::nextLevelupCost() {
    if (type_ < 0) return 0;
    if (!nextCostValid_) {
        nextCostCache_ = Discount(levelupCost(level_ + 1));
        nextCostValid_ = true;
    }
    return nextCostCache_;
}

bool House::isNextLevelup() {
    // A price of 0 on an open plot is a refused price: no level-up is ever free.
    cpp_int cost = nextLevelupCost();
    return cost > 0 && money() >= cost;
}

void House::addLevel() {
    if (level_ >= kMaxLevel) return;
    // The price and the new level are stored together.
    SaveKeys::Batch batch;
    GameManager* g = gm();
    const std::string name = houseName(houseIndex_);
    if (level_ > 0) {
        cpp_int cost = nextLevelupCost();
        if (cost <= 0) {
            VLOGE("House", "plot %d: no level-up at level %d without a price", houseIndex_, level_);
            return;
        }
        addMoney(-cost);
        HouseData h = config(houseIndex_);
        cpp_dec_float_50 base = getConvertCppDecFloat(h.produce_ini, exponentOf(h.produce_ini_sub));
        cpp_int next = decFloatToCppint(base * cpp_dec_float_50(level_ + 1));
        if (g) {
            g->DeadComment(
                name + "の稼ぎが" + numSeparate(next) + "にUP!\n(各稼ぎUPボーナスは除く)", 3);
        }
    }
    level_ += 1;

    MasterData* md = MasterData::getInstance();
    int rows = md->getDataSizeForKey("level");
    for (int i = 0; i < rows; ++i) {
        const MasterRow& row = md->getDataForKey("level", i);
        if (convertInteger(row, "lv") != level_) continue;
        std::string text = fillDataFormat(convertString(row, "description"), name);
        int version = convertInteger(row, "version");
        if (version == rank_) {
            burstCoins_ = true;
            if (g) g->StartShortPopup(text, true);
        } else {
            std::string title =
                convertString(houseRow(houseIndex_), "name_rank" + std::to_string(version)) +
                "にリニューアル!";
            std::string oldPicture = attractionFrame(houseIndex_, rank_, 0);
            std::string newPicture = attractionFrame(houseIndex_, version, 0);
            if (g) g->StartBigPopup(text, title, oldPicture, newPicture, true);
            burstCoins_ = true;
            changeHouse();
        }
        break;
    }
    save();
    nextCostValid_ = false;
    scoreValid_ = false;
}

cpp_dec_float_50 House::scoreAt(const HouseData& h, int level) {
    cpp_dec_float_50 g = getConvertCppDecFloat(h.gold_blend, exponentOf(h.gold_blend_sub));
    return cpp_dec_float_50(std::to_string(level)) * g;
}

cpp_int House::getScore() {
    if (!scoreValid_) {
        scoreCache_ = decFloatToCppint(scoreAt(config(houseIndex_), level_));
        scoreValid_ = true;
    }
    return scoreCache_;
}

bool House::isResetOK() const {
    return resetTouchCount_ >= kResetTouches || type_ == -1;
}

void House::speedup(int frames) {
    if (type_ < 0) return;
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
        if (engine::Node* bar = part("bar_parent", "Bar"))
            bar->setColor(engine::Color3(255, 98, 0));
        if (engine::Node* gauge = part("bar_parent")) {
            std::weak_ptr<engine::Node> weak = weak_from_this();
            gauge->runAction(
                act::sequence({act::scaleTo(0.1f, 0.8f), act::scaleTo(0.1f, 0.9f),
                               act::scaleTo(0.1f, 0.8f), act::call([weak] {
                                   auto self = std::static_pointer_cast<House>(weak.lock());
                                   if (!self) return;
                                   if (engine::Node* bar = self->part("bar_parent", "Bar"))
                                       bar->setColor(engine::Color3::white());
                               })}));
        }
    }
    ResourceUpdate(0, 1.0, false, frames);
}

void House::setType(int t) {
    if (t == type_) return;
    VCHECK(t == -1 || t == houseIndex_, return );
    if (type_ == -1) setSquare("attractionbase.png");
    type_ = t;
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
    SaveKeys::setHouseType(houseIndex_, type_);
    SaveKeys::setHouseLevel(houseIndex_, level_);
    SaveKeys::setHouseResource(houseIndex_, resource_);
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
    type_ = type;
    level_ = level;
    resource_ = resource;
    nextCostValid_ = false;
    scoreValid_ = false;
    autocheck();
    if (!autoCollect_ && resource_ > 0) progress_ = INT_MAX;
}

// ---------------------------------------------------------------- the player's actions

bool House::collect() {
    if (type_ < 0 || resetStep() >= 2 || resource_ <= 0) return false;
    // The balance credited and the takings cleared are stored together: never paid twice.
    SaveKeys::Batch batch;
    cpp_int got = resource_;
    addMoney(got);
    resourceKeta_ = 0;
    resource_ = 0;
    save();
    ready_ = false;
    progress_ = 1;
    playEffect("sound/result.mp3", 0.3f);
    resourceGetAnime();
    resourceAnime();
    tutorialCheck(Tutorial::kCollect, Tutorial::kWaitCollect, false);
    return true;
}

bool House::resetTouch() {
    if (type_ < 0 || resetStep() < 2 || isResetOK()) return false;
    playEffect("sound/result.mp3", 0.3f);
    resourceResetGetAnime();
    resourceMagicAnime();
    resetTouchCount_ += 1;
    if (isResetOK()) {
        if (GameManager* g = gm()) g->addResourceTemp(getScore());
    }
    return true;
}

bool House::open() {
    if (type_ >= 0 || level_ != 0 || resetStep() >= 2) return false;
    cpp_int price = openingPrice();
    if (money() < price) return false;
    // The price, the plot's type and level, and the tutorial step it may complete, together.
    SaveKeys::Batch batch;
    addLevel();
    playEffect("sound/open.mp3", 0.9f);
    addMoney(-price);
    setType(houseIndex_);
    if (GameManager* g = gm()) g->StartShortPopup(houseName(houseIndex_) + "がオープン!", true);
    burstCoins_ = true;
    drawHandRemove(this);
    tutorialCheck(Tutorial::kOpen, Tutorial::kWaitOpen, true);
    startInEffect(true);
    return true;
}

void House::levelupPress() {
    // The button is enabled only while the level-up is affordable; the press checks again, so
    // a press in the frame after a purchase cannot level up for free.
    if (type_ < 0 || level_ < 1 || level_ >= kMaxLevel || resetStep() >= 2 || !isNextLevelup())
        return;
    holdLevelup_ = true;
    holdCount_ = 0;
    addLevel();
    levelupAnime();
    playEffect("sound/switch1.mp3", 0.5f);
    tutorialCheck(Tutorial::kLevelUp, Tutorial::kWaitLevelUp, true);
}

void House::levelupRelease() {
    if (engine::Node* lb = part("levelupBoard")) lb->setScale(kBoardScale);
    holdLevelup_ = false;
    holdCount_ = 0;
}

void House::holdRepeat() {
    if (!holdLevelup_ || !(isNextLevelup() && level_ < kMaxLevel)) return;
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
    step(0);
    scheduleStep();
}

void House::step(float /*dt*/) {
    if (stopped()) return;
    if (resetStep() >= 2) {
        resetUpdate();
    } else if (type_ < 0) {
        drawEmpty();
    } else {
        ResourceUpdate(0, 1.0, false, 0);
        if (!upgradeMode() || level_ < 1) {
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
    cpp_int step = (resource_ - resourceKeta_) / 15;
    resourceKeta_ += 1;
    resourceKeta_ = resourceKeta_ + step > resource_ ? resource_ : resourceKeta_ + step;
}

void House::onExit() {
    Node::onExit();
    attractionAnimation_.reset();
    houseListener_.reset();
    board_.reset();
    removeAllChildren();
}

// ---------------------------------------------------------------- board

engine::Node* House::part(const char* name) const {
    return board_ ? board_->child(name) : nullptr;
}

engine::Node* House::part(const char* parent, const char* name) const {
    engine::Node* p = part(parent);
    return p ? p->child(name) : nullptr;
}

bool House::setPicture(engine::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return false;
    if (engine::FrameCache::instance().has(name)) return sprite->setFrame(name);
    return sprite->setTexture(name);
}

void House::setSquare(const char* file) {
    engine::Node* square = part("square");
    if (!square || squareFile_ == file) return;
    if (setPicture(square, file)) squareFile_ = file;
}

void House::showPart(const char* name, bool on) {
    if (engine::Node* n = part(name)) n->setVisible(on);
}

void House::showPart(const char* parent, const char* name, bool on) {
    if (engine::Node* n = part(parent, name)) n->setVisible(on);
}

void House::setText(engine::Node* node, const std::string& value) {
    if (auto* text = dynamic_cast<engine::Text*>(node)) {
        if (text->text() != value) text->setText(value);
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        if (label->text() != value) label->setText(value);
    }
}

void House::createHouse() {
    if (board_) {
        removeChild(board_.get());
        board_.reset();
        houseListener_.reset();
        attractionAnimation_.reset();
        squareFile_.clear();
        boardIconFile_.clear();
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

    if (auto* price = dynamic_cast<engine::Text*>(part("levelupBoard", "Price")))
        price->setOutline(kBlack, 2);
    if (auto* res = dynamic_cast<engine::Text*>(part("res"))) res->setOutline(kResOutline, 3);
    if (engine::Node* lb = part("levelupBoard")) {
        lb->setAnchor(engine::Vec2(0.5f, 0.5f));
        lb->setPosition(lb->contentSize().width / 2, lb->contentSize().height / 2);
    }
    if (engine::Node* coin = part("coin")) {
        coin->runAction(act::forever(
            act::sequence({act::jumpBy(0.25f, engine::Vec2(0, 0), 10, 1), act::delay(0.8f)})));
    }

    Node::setVisible(true);
    changeHouse();
    if (type_ != -1) startInEffect(false);

    if (auto* button = dynamic_cast<engine::Widget*>(part("levelupBoard", "BoardButton"))) {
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
    MasterData* md = MasterData::getInstance();
    int rows = md->getDataSizeForKey("level");
    for (int i = 0; i < rows; ++i) {
        const MasterRow& row = md->getDataForKey("level", i);
        if (convertInteger(row, "lv") >= level_) {
            rank_ = convertInteger(row, "version");
            break;
        }
    }
}

void House::changeHouse() {
    Node::setVisible(true);
    if (!board_) {
        // No board to draw on; the look version still follows the level.
        if (type_ != -1) rankFromLevel();
        return;
    }
    std::weak_ptr<engine::Node> weak = weak_from_this();
    if (type_ == -1) {
        if (auto* res = dynamic_cast<engine::Text*>(part("newBoard", "res")))
            res->setOutline(kBlack, 2);
        if (auto* button = dynamic_cast<engine::Widget*>(part("newBoard", "NewButton"))) {
            button->setTouchHandler([weak](engine::Widget*, engine::TouchPhase phase) {
                auto self = std::static_pointer_cast<House>(weak.lock());
                if (self && phase == engine::TouchPhase::Began) self->open();
            });
        }
        return;
    }

    engine::Node* house = part("house");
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
        std::string name = attractionFrame(houseIndex_, rank_, n);
        if (!cache.has(name)) break;
        frames.push_back(cache.frame(name));
    }
    if (frames.empty()) {
        VLOGW("House", "no frames \"%s\": plot %d shows no attraction picture",
              attractionFrame(houseIndex_, rank_, 0).c_str(), houseIndex_);
        return;
    }
    sprite->setFrame(frames[0]);
    attractionAnimation_ =
        act::forever(act::animate(frames, frameDelay(houseIndex_, rank_), true, 1));
    sprite->runAction(attractionAnimation_);
}

size_t House::houseListenerCount() const {
    engine::Node* house = part("house");
    return house ? house->touchListeners().size() : 0;
}

void House::drawGauge() {
    if (!board_) return;
    if (engine::Node* bar = part("bar_parent", "Bar")) {
        float scale = cycleFrames_ > 0 ? static_cast<float>(progress_) / cycleFrames_ : 0.0f;
        bar->setScaleX(std::min(std::max(scale, 0.0f), 1.0f));
    }
    if (fastGauge_) {
        if (auto* strip = dynamic_cast<engine::Sprite*>(part("bar_parent", "guage_max")))
            strip->setTextureRect(
                engine::Rect(static_cast<float>(gaugeScroll_), 0, kGaugeWidth, kGaugeHeight));
    }
}

void House::drawEmpty() {
    if (!board_) return;
    for (const char* name : {"house", "res", "coin", "levelupBoard"}) showPart(name, false);
    for (const char* name : {"Bar", "Bar_Bg", "guage_max"}) showPart("bar_parent", name, false);
    if (level_ != 0) {
        showPart("newBoard", false);
        return;
    }
    showPart("newBoard", true);
    cpp_int price = openingPrice();
    bool affordable = money() >= price;
    setSquare(affordable ? "attractionbase_1.png" : "attractionbase.png");
    if (auto* button = dynamic_cast<engine::Widget*>(part("newBoard", "NewButton"))) {
        button->setTouchEnabled(affordable);
        button->setColor(affordable ? engine::Color3::white() : kDimmed);
    }
    setText(part("newBoard", "res"), numSeparate(price));
}

void House::drawNormal() {
    if (!board_) return;
    showPart("house", true);
    showPart("res", true);
    showPart("bar_parent", "Bar_Bg", true);
    showPart("coin", resource_ > 0);
    showPart("bar_parent", "Bar", !fastGauge_);
    showPart("bar_parent", "guage_max", fastGauge_);
    showPart("newBoard", false);
    showPart("levelupBoard", false);
    setText(part("res"), numSeparate(resourceKeta_));
}

void House::drawUpgrade() {
    if (!board_) return;
    showPart("levelupBoard", true);
    for (const char* name : {"house", "res", "coin", "newBoard"}) showPart(name, false);
    for (const char* name : {"Bar", "Bar_Bg", "guage_max"}) showPart("bar_parent", name, false);
    engine::Node* icon = part("levelupBoard", "House");
    if (icon) {
        std::string file = pictureName("icon_attraction%d_%d.png", houseIndex_, rank_);
        if (file != boardIconFile_ && setPicture(icon, file)) boardIconFile_ = file;
        icon->setColor(engine::Color3::white());
    }
    setText(part("levelupBoard", "Level"), std::to_string(level_));
    setText(part("levelupBoard", "Price"), numSeparate(nextLevelupCost()));
    bool enabled = isNextLevelup() && level_ < kMaxLevel;
    if (auto* button = dynamic_cast<engine::Widget*>(part("levelupBoard", "BoardButton"))) {
        button->setTouchEnabled(enabled);
        button->setColor(enabled ? engine::Color3::white() : kDimmed);
    }
}

void House::resetUpdate() {
    if (!board_) {
        if (type_ >= 0) holdLevelup_ = false;
        return;
    }
    if (type_ < 0) {
        for (const char* name : {"house", "res", "coin", "levelupBoard"}) showPart(name, false);
        for (const char* name : {"Bar", "Bar_Bg", "guage_max"}) showPart("bar_parent", name, false);
        showPart("newBoard", level_ == 0);
        if (level_ == 0) {
            setSquare("attractionbase.png");
            if (auto* button = dynamic_cast<engine::Widget*>(part("newBoard", "NewButton"))) {
                button->setTouchEnabled(false);
                button->setColor(kDimmed);
            }
        }
        return;
    }
    showPart("house", !isResetOK());
    for (const char* name : {"newBoard", "coin", "res"}) showPart(name, false);
    for (const char* name : {"Bar", "Bar_Bg", "guage_max"}) showPart("bar_parent", name, false);
    setSquare("attractionbase.png");
    holdLevelup_ = false;
}

void House::startInEffect(bool withSound) {
    if (type_ >= 0 && board_) {
        if (!upgradeMode()) {
            if (engine::Node* house = part("house")) {
                house->setPosition(house->x(), kDropStartY);
                house->runAction(
                    act::sequence({act::moveTo(0.12f, engine::Vec2(house->x(), kDropEndY)),
                                   act::call([withSound] {
                                       if (withSound) playEffect("sound/ton.mp3", 0.1f);
                                   })}));
            }
        } else {
            playEffect("sound/pat.mp3", 0.1f);
            if (engine::Node* lb = part("levelupBoard")) {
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
    engine::Node* bar = part("levelupBoard", "Bar");
    if (!bar) return;
    MasterData* md = MasterData::getInstance();
    int rows = md->getDataSizeForKey("level");
    float scale = 1.0f;
    int prev = 0;
    for (int i = 0; i < rows; ++i) {
        int lv = convertInteger(md->getDataForKey("level", i), "lv");
        if (lv > level_) {
            if (lv > prev)
                scale = static_cast<float>(level_ - prev) / static_cast<float>(lv - prev);
            break;
        }
        prev = lv;
    }
    bar->setScaleX(std::min(std::max(scale, 0.0f), 1.0f));
}

namespace {

// One flying picture of a burst: it jumps, spins, turns into smoke, shrinks and goes.
void flyBurst(engine::Node* parent, const std::string& picture, engine::Vec2 start,
              engine::Vec2 jump, float height, int r) {
    engine::SpritePtr sprite = makeSprite(picture);
    if (!sprite || !parent) return;
    sprite->setScale(0.5f);
    sprite->setAnchor(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(start);
    parent->addChild(sprite);
    engine::Sprite* raw = sprite.get();
    sprite->runAction(act::sequence({act::jumpBy(0.7f, jump, height, 1), act::call([raw] {
                                         if (engine::FrameCache::instance().has("smoke.png"))
                                             raw->setFrame("smoke.png");
                                         else
                                             raw->setTexture("smoke.png");
                                     }),
                                     act::scaleTo(0.4f, 0), act::removeSelf()}));
    sprite->runAction(act::forever(act::rotateBy(0.3f, static_cast<float>(r * 60 - 30))));
}

void squash(engine::Node* node, float small, float big, float bigSeconds) {
    if (!node) return;
    node->runAction(act::sequence(
        {act::scaleTo(0.05f, small), act::scaleTo(bigSeconds, big), act::scaleTo(0.05f, small)}));
}

}  // namespace

void House::resourceAnime() {
    if (!board_) return;
    squash(part("house"), 0.9f, 1.3f, 0.07f);
    int r = Random::getRandom(6, 0);
    engine::Size size = board_->contentSize();
    engine::Vec2 start = board_->position() + engine::Vec2(size.width / 2, size.height / 2);
    flyBurst(board_.get(), pictureName("icon_attraction%d_%d.png", houseIndex_, rank_), start,
             engine::Vec2(static_cast<float>(r * 60 - 180), -size.height / 2), 190, r);
}

void House::resourceMagicAnime() {
    if (!board_) return;
    squash(part("house"), 0.9f, 1.3f, 0.07f);
    int r = Random::getRandom(6, 0);
    engine::Size size = board_->contentSize();
    engine::Vec2 start = board_->position() + engine::Vec2(size.width / 2, size.height / 2);
    flyBurst(board_.get(), "icon_starmini.png", start,
             engine::Vec2(static_cast<float>(r * 60 - 180), -size.height / 2), 190, r);
}

void House::levelupAnime() {
    engine::Node* lb = part("levelupBoard");
    if (lb) {
        squash(lb, 0.8f, 1.0f, 0.05f);
        int r = Random::getRandom(6, 0);
        engine::Size size = lb->contentSize();
        engine::Vec2 start =
            lb->position() + engine::Vec2(static_cast<float>(r * 15 - 45), size.height / 2);
        flyBurst(lb, pictureName("icon_attraction%d_%d.png", houseIndex_, rank_), start,
                 engine::Vec2(static_cast<float>(r * 50 - 150), -size.height / 2), 160, r);
    }
    levelBarChange();
}

void House::flyToMenu(const std::string& picture, const char* icon) {
    GameManager* g = gm();
    engine::Node* root = g ? g->getMainscene() : nullptr;
    engine::Node* layer = root ? root->parent() : nullptr;
    engine::Node* status = layer ? layer->findPath("menu/menu_ui/CommonStatus") : nullptr;
    engine::Node* target = status ? status->child(icon) : nullptr;
    engine::Node* coin = part("coin");
    if (!target || !coin) return;  // no menu yet: nothing to fly to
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
    std::string face = "faceicon_" + std::to_string(g_faceCounter % 4) + ".png";
    g_faceCounter = g_faceCounter == INT_MAX ? 0 : g_faceCounter + 1;
    flyToMenu(face, "LifeIcon");
}

// ---------------------------------------------------------------- touches

bool House::touchOnHouse(const engine::Touch& touch) const {
    engine::Node* house = part("house");
    engine::Node* parent = house ? house->parent() : nullptr;
    if (!parent) return false;
    return house->boundingBox().contains(parent->toLocal(touch.location));
}

bool House::touchAct() {
    if (resetStep() < 2) return collect();
    return resetTouch();
}

bool House::touchBegan(const engine::Touch& touch) {
    if (upgradeMode()) return false;
    touchInside_ = false;
    // A touch that acted here counts as inside, so the first move within the attraction does
    // not act again (a smile-change touch counts once per entry, like a collect).
    if (touchOnHouse(touch) && touchAct()) touchInside_ = true;
    return true;
}

void House::touchMoved(const engine::Touch& touch) {
    if (upgradeMode()) return;
    if (!touchOnHouse(touch)) {
        touchInside_ = false;
        return;
    }
    if (!touchInside_) {
        touchAct();
        touchInside_ = true;
    }
}
