// Purchases: buying a row of the item table on the park, with its three currencies (coins,
// smiles, gold smiles), the power-ups and the time skip, as one action that changes the park and
// answers what it did. The shop (ItemShop) calls it, stores the outcome in one batch and plays
// the purchase's message and sound; the balance simulator calls the same action.
//
// A value in, a value out; no state of its own. Any thread.
#pragma once

#include <array>

#include "Rules/ParkState.h"

namespace rules {

// Why a purchase bought nothing.
enum class BuyRefusal {
    None,        // bought
    NoSuchRow,   // the row is outside the item table or the owned flags
    Owned,       // owned already (coins and smiles sell each row once)
    Unsellable,  // the row's price cannot be charged (listed without a buy button)
    TooFew,      // the balance of the row's currency is below the price
    NothingToDo  // a gold-smile row whose effect buys nothing (the balance stays)
};

// What one purchase did.
struct BuyOutcome {
    BuyRefusal refusal = BuyRefusal::NoSuchRow;
    int row = -1;
    // The row's "item_type" (kCoins, kSmiles, kGoldSmiles) and what of it was paid.
    int currency = -1;
    cpp_int paid = 0;
    // The row is owned from now on (coin and smile rows).
    bool owned = false;
    // A discount was bought: the plots' kept next level-up prices were dropped.
    bool discount = false;
    // The power-up count as the takings used it before the purchase (the message shows it),
    // and the stored count after it (unchanged unless a power-up was bought).
    int powerupsBefore = 1;
    int powerupsAfter = 0;
    // A time-skip row: the hours of the skip now due (skipTime(), then the rebuild: the game
    // runs GameManager::timeskip, the simulator the same two actions); 0 for any other row.
    int skipHours = 0;

    bool bought() const { return refusal == BuyRefusal::None; }
    explicit operator bool() const { return bought(); }
};

// Buys row `row` of the item table with its currency. Coins and smiles (the smile price as a
// 32-bit amount) are taken from the park's balances and the row becomes owned; a discount row
// drops the plots' kept prices, and an open plot an owned item now collects for switches to
// collecting by itself. Gold smiles are never owned: a takings row ("effect_type" 1) adds
// "effect_value" power-ups (addedPowerups), a time-skip row ("effect_type" 5) makes a skip of
// "effect_value" hours due, each for the gold-smile price, the skip itself left to the caller
// (skipHours). Refused (the park unchanged): a row outside the table, owned already, unsellable, a
// balance below the price, a gold-smile row of another effect or a skip of no hours.
BuyOutcome buy(const Tables& t, Park& park, int row);

// What a time skip did.
struct SkipOutcome {
    int seconds = 0;  // credited to every open plot (timeskipSeconds of the hours)
    // Per plot, whether takings were added (to be stored).
    std::array<bool, kPlots> credited{};
    bool boostEnded = false;  // more than three hours: a running boost ends
};
// The credit of a time skip of `hours` (every whole cycle in hours x 3600 seconds, without the
// one-cycle cap) to every open plot, in plot order; a skip of more than three hours ends the
// park's boost. The rebuild that follows it is the caller's (rebuild()). No hours or fewer
// credit nothing.
SkipOutcome skipTime(const Tables& t, Park& park, int hours);
// A time skip of `hours` with the rebuild after it, at once (skipTime(), then rebuild()).
void timeskip(const Tables& t, Park& park, int hours);

}  // namespace rules
