// The only file of the simulator that calls the rules module (Rules.h).
#include "Park.h"

#include <limits>

#include "Rules.h"

namespace sim {

struct Park::State {
    std::shared_ptr<const rules::Tables> tables;
    rules::Park park;
    // What fillPerFrame() and oneCycleEach() last worked out, and for which state: the
    // rates change only with the levels, the items, the power-ups, the boost and the bonus.
    mutable long cacheKey = -1;
    mutable double fill = 0, cycles = 0;
    long version = 0;

    const rules::Tables& t() const { return *tables; }
    rules::PlotState& plot(int p) { return park.plots[static_cast<size_t>(p)]; }
    const rules::PlotState& plot(int p) const { return park.plots[static_cast<size_t>(p)]; }
    void changed() { ++version; }
};

namespace {

bool validPlot(int plot) {
    return plot >= 0 && plot < kPlots;
}

double toDouble(const cpp_int& v) {
    return v.convert_to<double>();
}

}  // namespace

std::unique_ptr<Park> Park::load(const std::string& resources, const std::string& config,
                                 std::string& error) {
    auto tables = std::make_shared<rules::Tables>();
    if (!rules::loadTables(resources + "/res", config, *tables, error)) return nullptr;
    auto s = std::make_unique<State>();
    s->park = rules::newPark(*tables);
    s->tables = std::move(tables);
    return std::unique_ptr<Park>(new Park(std::move(s)));
}

Park::Park(std::unique_ptr<State> state) : s_(std::move(state)) {}
Park::Park(const Park& other) : s_(std::make_unique<State>(*other.s_)) {}
Park& Park::operator=(const Park& other) {
    if (this != &other) s_ = std::make_unique<State>(*other.s_);
    return *this;
}
Park::~Park() = default;

cpp_int Park::money() const {
    return s_->park.money;
}
cpp_int Park::smiles() const {
    return s_->park.smiles;
}
cpp_int Park::score() const {
    return rules::parkScore(s_->t(), s_->park);
}

int Park::level(int plot) const {
    return validPlot(plot) ? s_->plot(plot).level : 0;
}
bool Park::isOpen(int plot) const {
    return validPlot(plot) && s_->plot(plot).type >= 0;
}
int Park::plotsOpen() const {
    int n = 0;
    for (int p = 0; p < kPlots; ++p) n += isOpen(p) ? 1 : 0;
    return n;
}
int Park::itemCount() const {
    return s_->t().itemCount();
}
bool Park::owns(int row) const {
    return rules::owns(s_->park.owned, row);
}
int Park::itemsOwned() const {
    int n = 0;
    for (int row = 0; row < itemCount(); ++row) n += owns(row) ? 1 : 0;
    return n;
}

cpp_int Park::waiting(int plot) const {
    return validPlot(plot) ? s_->plot(plot).resource : 0;
}
bool Park::isFull(int plot) const {
    return isOpen(plot) && s_->plot(plot).ready;
}
bool Park::collectsItself(int plot) const {
    return isOpen(plot) && s_->plot(plot).autoCollect;
}

int Park::cycleFrames(int plot) const {
    return isOpen(plot) ? rules::ratesOf(s_->t(), s_->park, plot).cycleFrames : 0;
}

Frames Park::framesUntilCycle(int plot) const {
    if (!isOpen(plot)) return std::numeric_limits<Frames>::max();
    const rules::PlotState& s = s_->plot(plot);
    if (s.ready && !s.autoCollect) return 0;
    // A cycle completes in the frame that starts with the progress at the cycle's length.
    const int cycle = cycleFrames(plot);
    return static_cast<Frames>(cycle) - std::min(s.progress, cycle) + 1;
}

cpp_int Park::cycleTakings(int plot) const {
    if (!isOpen(plot)) return 0;
    const rules::PlotRates r = rules::ratesOf(s_->t(), s_->park, plot);
    return rules::factorsOf(s_->t(), s_->park, plot, r).takings(1.0);
}

bool Park::smileChangeOffered() const {
    return score() >= rules::kResetScore;
}

cpp_int Park::openingPrice(int plot) const {
    if (!validPlot(plot) || isOpen(plot) || level(plot) != 0) return 0;
    return rules::openingPrice(s_->t(), plot, s_->park.owned);
}

cpp_int Park::levelupPrice(int plot) const {
    if (!isOpen(plot) || level(plot) >= kMaxLevel) return 0;
    // The plot keeps its price until its next level-up, as the game does.
    return rules::nextLevelupCost(s_->t(), s_->park.owned, plot, s_->plot(plot));
}

ItemOffer Park::item(int row) const {
    const rules::ItemRow& it = s_->t().item(row);
    ItemOffer o;
    o.row = row;
    o.currency = it.itemType == rules::kSmiles       ? Currency::Smiles
                 : it.itemType == rules::kGoldSmiles ? Currency::GoldSmiles
                                                     : Currency::Coins;
    o.price = it.price;
    return o;
}

std::vector<int> Park::shopRows(Currency currency) const {
    return rules::listedRows(s_->t(), static_cast<int>(currency), 0, s_->park.owned);
}

bool Park::open(int plot) {
    if (!rules::open(s_->t(), s_->park, plot)) return false;
    s_->changed();
    return true;
}

bool Park::levelUp(int plot) {
    if (!rules::levelUp(s_->t(), s_->park, plot)) return false;
    s_->changed();
    return true;
}

bool Park::buy(int row) {
    if (!rules::buy(s_->t(), s_->park, row)) return false;
    s_->changed();
    return true;
}

bool Park::collect(int plot) {
    return rules::collect(s_->park, plot) > 0;
}

void Park::advance(Frames frames) {
    if (frames > 0) rules::advanceFrames(s_->t(), s_->park, frames);
}

cpp_int Park::away(int seconds) {
    return rules::timeAway(s_->t(), s_->park, seconds);
}

bool Park::smileChange() {
    if (!smileChangeOffered()) return false;
    rules::smileChange(s_->t(), s_->park);
    s_->changed();
    return true;
}

cpp_int Park::collectable() const {
    cpp_int total = s_->park.money;
    for (int p = 0; p < kPlots; ++p)
        if (isOpen(p)) total += s_->plot(p).resource;
    return total;
}

double Park::fillPerFrame() const {
    oneCycleEach();
    return s_->fill;
}

double Park::oneCycleEach() const {
    if (s_->cacheKey != s_->version) {
        double fill = 0, cycles = 0;
        for (int p = 0; p < kPlots; ++p) {
            if (!isOpen(p)) continue;
            const rules::PlotRates r = rules::ratesOf(s_->t(), s_->park, p);
            const double takings = toDouble(rules::factorsOf(s_->t(), s_->park, p, r).takings(1.0));
            cycles += takings;
            if (s_->plot(p).autoCollect || r.autoCollect) fill += takings / r.cycleFrames;
        }
        s_->fill = fill;
        s_->cycles = cycles;
        s_->cacheKey = s_->version;
    }
    return s_->cycles;
}

double Park::plotIncome(int plot, int level, int withItem) const {
    if (!validPlot(plot) || level < 1) return 0;
    const rules::Tables& t = s_->t();
    rules::RateInputs in;
    in.plot = plot;
    in.level = level;
    in.owned = s_->park.owned;
    if (withItem >= 0 && withItem < t.itemCount()) {
        if (in.owned.size() <= static_cast<size_t>(withItem))
            in.owned.resize(static_cast<size_t>(withItem) + 1, false);
        in.owned[static_cast<size_t>(withItem)] = true;
    }
    in.powerup = s_->park.powerups();
    in.boost = s_->park.boost;
    in.produceInterval = t.plot(plot).raw.produce_interval;
    const rules::PlotRates r = rules::plotRates(t, in);
    const cpp_int takings =
        rules::cycleTakings(t.plot(plot), level, r.itemIncome, r.levelIncome,
                            rules::getBonus(t, in.owned, s_->park.bonusAdd), 1.0);
    return toDouble(takings) * 60.0 / r.cycleFrames;
}

void Park::makeLatePark() {
    rules::Park& park = s_->park;
    const rules::Tables& t = s_->t();
    park = rules::newPark(t);
    for (int row = 0; row < t.itemCount(); ++row)
        if (t.item(row).itemType != rules::kGoldSmiles) park.owned[static_cast<size_t>(row)] = true;
    park.powerup = 14;
    park.money = cpp_int("123456789012345678901234567890123456789");
    park.smiles = cpp_int("987654321987654321");
    park.bonusAdd = cpp_dec_float_50("987654321987654321");
    for (int p = 0; p < kPlots; ++p) {
        rules::PlotState& s = s_->plot(p);
        s.type = p;
        s.level = 500 + 50 * p;
        s.rank = rules::rankOf(t, s.level, s.rank);
        rules::autocheck(s, rules::ratesOf(t, park, p));
    }
    s_->changed();
}

}  // namespace sim
