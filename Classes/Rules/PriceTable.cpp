#include "Rules/PriceTable.h"

#include <map>

#include "Rules/Economy.h"
#include "Rules/Tables.h"

namespace rules {

namespace {

// x^a for the level-up exponents of one growth base x, in the power function's own decimal
// steps: for x > 0 (and not 1, nor in 0.5..0.9, where it takes other steps) and a > 0 (not
// 1) with a whole part n, x^a = exp(log(x) (a - n)) x^n, or x^n when a is whole. The logarithm
// and the whole powers are the same for every level, so they are worked out once; anything
// else goes to the power function itself.
class Powers {
  public:
    explicit Powers(const cpp_dec_float_50& x) : x_(x) {
        general_ = (boost::multiprecision::isfinite)(x) && x > 0 && x != 1 &&
                   !(x >= cpp_dec_float_50(0.5) && x < cpp_dec_float_50(0.9));
        if (general_) log_ = boost::multiprecision::log(x);
    }
    cpp_dec_float_50 pow(const cpp_dec_float_50& a) {
        if (!general_ || !(boost::multiprecision::isfinite)(a) || a <= 0 || a == 1 ||
            a >= cpp_dec_float_50(INTMAX_MAX))
            return boost::multiprecision::pow(x_, a);
        const intmax_t n = a.convert_to<intmax_t>();
        if (a == cpp_dec_float_50(n)) return whole(n);
        cpp_dec_float_50 t = log_;
        t *= cpp_dec_float_50(a - cpp_dec_float_50(n));
        cpp_dec_float_50 result = boost::multiprecision::exp(t);
        if (n != 0) result *= whole(n);
        return result;
    }

  private:
    const cpp_dec_float_50& whole(intmax_t n) {
        auto it = whole_.find(n);
        if (it == whole_.end()) it = whole_.emplace(n, boost::multiprecision::pow(x_, n)).first;
        return it->second;
    }
    cpp_dec_float_50 x_;
    bool general_ = false;
    cpp_dec_float_50 log_;
    std::map<intmax_t, cpp_dec_float_50> whole_;
};

// levelupCostAt with the power taken from `powers`.
cpp_dec_float_50 costAt(const PlotConfig& p, int level, Powers& powers) {
    cpp_dec_float_50 cost = p.levelupBase + 1;
    if (level != 1) {
        cpp_dec_float_50 exponent =
            1 + cpp_dec_float_50(level) * cpp_dec_float_50(p.raw.inflation) / 1000;
        cost += cpp_dec_float_50(level - 1) * powers.pow(exponent);
    }
    return cost;
}

}  // namespace

const cpp_int* PriceTable::at(const PlotConfig& p, int level) {
    if (level < 1 || level > kMaxLevel) return nullptr;
    if (!filled_) fill(p);
    const cpp_int& price = prices_[static_cast<size_t>(level - 1)];
    return price > 0 ? &price : nullptr;
}

void PriceTable::fill(const PlotConfig& p) {
    prices_.assign(kMaxLevel, cpp_int(0));
    Powers powers(p.growthBase);
    for (int level = 1; level <= kMaxLevel; ++level) {
        const cpp_dec_float_50 cost = costAt(p, level, powers);
        // The prices levelupCost refuses stay 0: it is asked again, and logs them.
        if (!(boost::multiprecision::isfinite)(cost) || cost < 1 || cost >= beyondBound()) continue;
        prices_[static_cast<size_t>(level - 1)] = decFloatToCppint(cost);
    }
    filled_ = true;
}

const cpp_int* PriceTable::wholeTakingsBase(const PlotConfig& p) {
    if (takingsKnown_ < 0) {
        const cpp_dec_float_50& b = p.takingsBase;
        takingsKnown_ = (boost::multiprecision::isfinite)(b) && b >= 0 &&
                                b < cpp_dec_float_50("1e40") && b == boost::multiprecision::floor(b)
                            ? 1
                            : 0;
        if (takingsKnown_ == 1) wholeTakings_ = decFloatToCppint(b);
    }
    return takingsKnown_ == 1 ? &wholeTakings_ : nullptr;
}

void keepLevelupPrices(Tables& t) {
    for (PlotConfig& p : t.plots) p.prices = std::make_shared<PriceTable>();
}

cpp_dec_float_50 tabledLevelupCostAt(const PlotConfig& p, int level) {
    Powers powers(p.growthBase);
    return costAt(p, level, powers);
}

}  // namespace rules
