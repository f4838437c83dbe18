// The only file of the simulator that calls the rules module (Rules.h).
#include "Park.h"

#include <array>
#include <limits>

#include "Rules/Rules.h"

namespace sim {

// Copying a State copies the rules' park and the cached numbers but only the pointer to the
// tables. The cache stays valid in the copy because the level and the counter it is keyed by are
// copied along.
struct Park::State {
    std::shared_ptr<const rules::Tables> tables;
    rules::Park park;
    // Counts the changes of what every plot's rates depend on besides its own level: the owned
    // items, the power-ups, the smile bonus (a purchase, a smile change).
    long items = 0;
    // Per plot, what its rates, takings and score were last worked out to be, and for which
    // level and `items`: a plot's numbers change only with those.
    struct PlotNumbers {
        // Neither start value can match a real state together: `items` above begins at 0 and only
        // rises, so the first request works the numbers out.
        int level = -1;
        long items = -1;
        int cycleFrames = 1;
        double takings = 0;
        bool autoCollect = false;
        cpp_int score = 0;
    };
    // Mutable because const readers such as score() fill it on demand; even reading a park
    // therefore writes to it.
    mutable std::array<PlotNumbers, kPlots> numbers{};

    const rules::Tables& t() const { return *tables; }
    rules::PlotState& plot(int p) { return park.plots[static_cast<size_t>(p)]; }
    const rules::PlotState& plot(int p) const { return park.plots[static_cast<size_t>(p)]; }
    // Must follow every change of owned items, power-ups or smile bonus, or numbersOf() goes on
    // returning the old numbers. A level change needs no call.
    void itemsChanged() { ++items; }

    const PlotNumbers& numbersOf(int p) const {
        PlotNumbers& n = numbers[static_cast<size_t>(p)];
        const rules::PlotState& s = plot(p);
        // Asking twice at level 10 works the numbers out once; reaching level 11 renews this plot
        // alone, while a purchase makes every plot's entry stale.
        if (n.level != s.level || n.items != items) {
            const rules::PlotRates r = rules::ratesOf(t(), park, p);
            n.level = s.level;
            n.items = items;
            n.cycleFrames = r.cycleFrames;
            n.autoCollect = r.autoCollect;
            // Takings become a double because they serve estimates only; the score stays exact, as
            // it is compared with the smile change's threshold.
            n.takings = rules::factorsOf(t(), park, p, r).takings(1.0).convert_to<double>();
            n.score = rules::score(t().plot(p), s.level);
        }
        return n;
    }
};

namespace {

// plot() casts its argument to an unsigned index without a check, so -1 would become a huge one;
// the readers test the number here first.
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
    // The new park must be made before the next line, which moves the tables away and leaves the
    // local pointer null.
    s->park = rules::newPark(*tables);
    s->tables = std::move(tables);
    return std::unique_ptr<Park>(new Park(std::move(s)));
}

Park::Park(std::unique_ptr<State> state) : s_(std::move(state)) {}
Park::Park(const Park& other) : s_(std::make_unique<State>(*other.s_)) {}
Park& Park::operator=(const Park& other) {
    // The new state is complete before the old one is released, so a copy that throws leaves this
    // park as it was.
    if (this != &other) s_ = std::make_unique<State>(*other.s_);
    return *this;
}
// Defined here, where State is complete; the header only declares it, and unique_ptr cannot delete
// an incomplete type.
Park::~Park() = default;

cpp_int Park::money() const {
    return s_->park.money;
}
cpp_int Park::smiles() const {
    return s_->park.smiles;
}
cpp_int Park::score() const {
    cpp_int total = 0;
    for (int p = 0; p < kPlots; ++p)
        if (isOpen(p)) total += s_->numbersOf(p).score;
    return total;
}

int Park::level(int plot) const {
    return validPlot(plot) ? s_->plot(plot).level : 0;
}
// A negative type marks an empty plot. An invalid number gives false too, so code guarded by
// isOpen() needs no range check of its own.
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
    return isOpen(plot) ? s_->numbersOf(plot).cycleFrames : 0;
}

Frames Park::framesUntilCycle(int plot) const {
    // The largest value drops out when a caller takes the minimum over the plots.
    if (!isOpen(plot)) return std::numeric_limits<Frames>::max();
    const rules::PlotState& s = s_->plot(plot);
    if (s.ready && !s.autoCollect) return 0;
    // A cycle completes in the frame that starts with the progress at the cycle's length.
    const int cycle = cycleFrames(plot);
    // With a cycle of 300 frames, progress 0 gives 301 and progress 300 gives 1. The minimum keeps
    // the result at 1 or more when the progress lies beyond a cycle that has become shorter.
    return static_cast<Frames>(cycle) - std::min(s.progress, cycle) + 1;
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
    return rules::nextLevelupCost(s_->t(), plot, s_->plot(plot), s_->park.owned);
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
    // The cast relies on the values of Currency matching the item types of the rules;
    // unownedRows() compares with the same numbers.
    return rules::listedRows(s_->t(), static_cast<int>(currency), 0, s_->park.owned);
}

std::vector<int> Park::unownedRows(Currency currency) const {
    std::vector<int> rows;
    for (int row = 0; row < itemCount(); ++row)
        if (s_->t().item(row).itemType == static_cast<int>(currency) && !owns(row))
            rows.push_back(row);
    return rows;
}

bool Park::open(int plot) {
    return rules::open(s_->t(), s_->park, plot).done;
}

bool Park::levelUp(int plot) {
    // No itemsChanged() is needed: the cached numbers are keyed by level, so the raised plot is
    // renewed at its next request and the others keep theirs.
    return rules::levelUp(s_->t(), s_->park, plot).done;
}

bool Park::buy(int row) {
    const rules::BuyOutcome bought = rules::buy(s_->t(), s_->park, row);
    if (!bought) return false;
    // A time skip, then the rebuild the game makes behind its fade (paused until then).
    if (bought.skipHours > 0) {
        rules::skipTime(s_->t(), s_->park, bought.skipHours);
        rules::rebuild(s_->t(), s_->park);
    }
    // Comes after the time skip and the rebuild, so that numbers cached before the purchase are
    // not used again. A refused purchase has returned before this.
    s_->itemsChanged();
    return true;
}

bool Park::collect(int plot) {
    return rules::collect(s_->park, plot) > 0;
}

void Park::advance(Frames frames) {
    if (frames > 0) rules::advanceFrames(s_->t(), s_->park, frames);
}

Park::Away Park::away(int seconds) {
    // The credit counts the time away up to the configured cap, as the game reckons it from
    // the clock at leaving and at coming back.
    const int64_t left = 1780000000;
    // Only the difference of the two times carries the absence: 3600 seconds pass 1780003600 and
    // 1780000000. Using a fixed moment instead of the machine's clock keeps runs repeatable.
    const rules::AwayCredit credit =
        rules::creditAway(s_->t(), s_->park, static_cast<double>(left) + seconds, left);
    return Away{credit.total, credit.popup};
}

bool Park::smileChange() {
    if (!smileChangeOffered()) return false;
    rules::smileChange(s_->t(), s_->park);
    s_->itemsChanged();
    return true;
}

double Park::bonusNow() const {
    return rules::getBonus(s_->t(), s_->park.owned, s_->park.bonusAdd).convert_to<double>();
}

double Park::bonusAfterChange() const {
    // Smiles of 1000 and a score of 500 ask for the bonus of 1500. The way through text keeps up
    // to 50 significant digits, which a double could not.
    const cpp_dec_float_50 smiles(static_cast<cpp_int>(s_->park.smiles + score()).str());
    return rules::getBonus(s_->t(), rules::Owned{}, smiles).convert_to<double>();
}

cpp_int Park::collectable() const {
    cpp_int total = s_->park.money;
    for (int p = 0; p < kPlots; ++p)
        if (isOpen(p)) total += s_->plot(p).resource;
    return total;
}

double Park::fillPerFrame() const {
    double fill = 0;
    for (int p = 0; p < kPlots; ++p) {
        if (!isOpen(p)) continue;
        const State::PlotNumbers& n = s_->numbersOf(p);
        // Either flag counts, the plot's own or the one from its rates. Player::playUntil()
        // divides by this sum to jump ahead, so a self-filling plot left out could carry it past
        // its target. Takings of 600 in 120 frames add 5.
        if (s_->plot(p).autoCollect || n.autoCollect) fill += n.takings / n.cycleFrames;
    }
    return fill;
}

double Park::oneCycleEach() const {
    // Serves playUntil() as slack for whole cycles landing at once: a deficit of 1000, a slack of
    // 200 and a rate of 5 allow a jump of 800 / 5 - 1 = 159 frames.
    double cycles = 0;
    for (int p = 0; p < kPlots; ++p)
        if (isOpen(p)) cycles += s_->numbersOf(p).takings;
    return cycles;
}

// Works on a separate set of inputs, so neither the park nor the cache changes and the plot need
// not be open. An invalid plot or a level below 1 gives zero income.
Park::Income Park::plotIncome(int plot, int level, int withItem) const {
    Income income;
    if (!validPlot(plot) || level < 1) return income;
    const rules::Tables& t = s_->t();
    rules::RateInputs in;
    in.plot = plot;
    in.level = level;
    in.owned = s_->park.owned;
    if (withItem >= 0 && withItem < t.itemCount()) {
        // The owned list may be shorter than the item table; the rows added in between count as
        // not owned.
        if (in.owned.size() <= static_cast<size_t>(withItem))
            in.owned.resize(static_cast<size_t>(withItem) + 1, false);
        in.owned[static_cast<size_t>(withItem)] = true;
    }
    in.powerup = s_->park.powerups();
    in.boost = s_->park.boost;
    in.produceInterval = t.plot(plot).raw.produce_interval;
    const rules::PlotRates r = rules::plotRates(t, in);
    // The bonus is taken with in.owned, not the park's own list, so that an effect of the tried
    // item on it is counted.
    const cpp_int takings =
        rules::cycleTakings(t.plot(plot), level, r.itemIncome, r.levelIncome,
                            rules::getBonus(t, in.owned, s_->park.bonusAdd), 1.0);
    // At 60 frames a second 300 frames are 5 seconds, so takings of 1000 come to 200 a second.
    income.cycleSeconds = r.cycleFrames / 60.0;
    income.perSecond = toDouble(takings) / income.cycleSeconds;
    income.collectsItself = r.autoCollect || (isOpen(plot) && s_->plot(plot).autoCollect);
    return income;
}

double Park::awayRate() const {
    return s_->t().config.backgroundBlend;
}

double Park::awayCapSeconds() const {
    return rules::capSeconds(s_->t().config.backgroundTime);
}

void Park::makeLatePark() {
    rules::Park& park = s_->park;
    const rules::Tables& t = s_->t();
    park = rules::newPark(t);
    for (int row = 0; row < t.itemCount(); ++row)
        if (t.item(row).itemType != rules::kGoldSmiles) park.owned[static_cast<size_t>(row)] = true;
    park.powerup = 14;
    // Given as text because 39 digits fit no 64-bit integer literal.
    park.money = cpp_int("123456789012345678901234567890123456789");
    park.smiles = cpp_int("987654321987654321");
    park.bonusAdd = cpp_dec_float_50("987654321987654321");
    for (int p = 0; p < kPlots; ++p) {
        rules::PlotState& s = s_->plot(p);
        s.type = p;
        s.level = 500 + 50 * p;
        s.rank = rules::rankOf(t, s.level, s.rank);
        // The rates are read from the park itself, so items, power-ups, bonus and this plot's
        // level and rank must be set before.
        rules::autocheck(s, rules::ratesOf(t, park, p));
    }
    // Levels alone would not show the change: a second call sets the same ones, and only the
    // counter makes the cached numbers stale.
    s_->itemsChanged();
}

}  // namespace sim
