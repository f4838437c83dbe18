/*
 * Charges the park for item rows and credits time skips to its plots. A purchase passes its
 * refusals first, then pays, and then either marks the row owned or, for gold smiles, raises the
 * power-up count or reports hours due. Those hours are not run here: the caller hands them to the
 * skip and rebuilds afterwards.
 */
#include "Rules/Purchases.h"

namespace rules {

BuyOutcome buy(const Tables& t, Park& park, int row) {
    BuyOutcome o;
    o.row = row;
    o.powerupsBefore = park.powerups();
    o.powerupsAfter = park.powerup;
    // Both sizes are checked before the row indexes either one; the outcome still carries its
    // default refusal, NoSuchRow.
    if (row < 0 || row >= t.itemCount() || static_cast<size_t>(row) >= park.owned.size()) return o;
    if (owns(park.owned, row)) {
        o.refusal = BuyRefusal::Owned;
        return o;
    }
    const ItemRow& it = t.item(row);
    o.currency = it.itemType;
    if (!it.sellable) {
        o.refusal = BuyRefusal::Unsellable;
        return o;
    }
    if (!affordable(it, park.money, park.smiles, park.goldSmiles)) {
        o.refusal = BuyRefusal::TooFew;
        return o;
    }
    switch (it.itemType) {
        case kCoins:
            addMoney(park, -it.price);
            o.paid = it.price;
            break;
        case kSmiles:
            o.paid = price32(it);
            addSmiles(park, -o.paid);
            break;
        // This case returns by itself, so a gold row never reaches the owned flag and can be
        // bought again. The effect is settled before the price is taken, which is why a row with
        // nothing to do leaves the balance whole.
        case kGoldSmiles: {
            const int g = price32(it);
            if (it.effectType == kIncomeEffect) {
                park.powerup = addedPowerups(park.powerup, it.effectCount);
            } else if (it.effectType == kTimeSkipEffect && it.effectCount >= 1) {
                o.skipHours = it.effectCount;
            } else {
                o.refusal = BuyRefusal::NothingToDo;
                return o;
            }
            park.goldSmiles -= g;
            if (park.goldSmiles < 0) park.goldSmiles = 0;
            o.paid = g;
            o.powerupsAfter = park.powerup;
            o.refusal = BuyRefusal::None;
            return o;
        }
        default:
            o.refusal = BuyRefusal::Unsellable;
            return o;
    }
    // Set before the loop below, so the rates that decide on collecting already see the new item.
    park.owned[static_cast<size_t>(row)] = true;
    o.owned = true;
    o.discount = it.effectType == kDiscountEffect;
    // A discount lowers the kept next level-up prices too.
    if (o.discount) forgetPrices(park);
    for (int p = 0; p < kPlots; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type >= 0) autocheck(s, ratesOf(t, park, p));
    }
    o.powerupsAfter = park.powerup;
    o.refusal = BuyRefusal::None;
    return o;
}

SkipOutcome skipTime(const Tables& t, Park& park, int hours) {
    SkipOutcome o;
    o.seconds = timeskipSeconds(hours);
    // No time credits nothing (a bulk update of 0 seconds would be an ordinary frame).
    for (int p = 0; p < kPlots && o.seconds >= 1; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type < 0) continue;
        const PlotRates r = ratesOf(t, park, p);
        autocheck(s, r);
        o.credited[static_cast<size_t>(p)] = static_cast<bool>(
            updateCycle(s, factorsOf(t, park, p, r), r.cycleFrames, o.seconds, 1.0, true, 0));
    }
    // Decided by the hours alone: 3 keep the boost, 4 end it. It is cleared after the loop, so the
    // plots were credited with it still on.
    o.boostEnded = hours > 3;
    if (o.boostEnded) park.boost = false;
    return o;
}

void timeskip(const Tables& t, Park& park, int hours) {
    skipTime(t, park, hours);
    rebuild(t, park);
}

}  // namespace rules
