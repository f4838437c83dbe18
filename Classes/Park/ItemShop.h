// ItemShop: the shop's rules over the item table, as plain functions: what an item costs and
// whether it can be sold at all, which rows a shop tab lists, what the buyer can afford, and
// the purchase itself (the balances, the owned flag, the power-ups, the time skip). The list
// popup (PopupList) draws the shop and plays the purchase's message, sound and slide; the
// heads-up menu's badge asks the same affordability rule.
//
// Prices: an item's price is its "price" mantissa and "price_sub" exponent (m x 1000^e). Smile
// and gold-smile balances are 32-bit, so a smile or gold-smile price must lie in
// 0..2147483647; a coin price must not be negative. A row whose price breaks this keeps its
// place in the table and its owned flag (its store key "item_<row>" stays where it is, so
// every later row's flag stays too); it is listed without a buy button, never sold, never
// counted as affordable, and the list logs it with the file and the row each time it lists it.
//
// The rules themselves (prices, what a tab lists, affordability, the badges) are the rules
// module's (Economy.h) on the typed item rows of RulesData; this adds the game's balances and
// the purchase's effects on the game manager.
//
// No state of its own; reads RulesData and the game manager's park. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Common/BigNumber.h"
#include "Rules/Rules.h"

class GameManager;

namespace ItemShop {

// "item_type": the currency an item is sold for (and the shop tab that lists it).
constexpr int kCoins = rules::kCoins;
constexpr int kSmiles = rules::kSmiles;
constexpr int kGoldSmiles = rules::kGoldSmiles;
// "effect_type" of the gold-smile items that do something when bought.
constexpr int kPowerupEffect = rules::kIncomeEffect;
constexpr int kTimeSkipEffect = rules::kTimeSkipEffect;
constexpr int kOnSale = rules::kOnSale;

// A row of the item table with its price converted (rules::ItemRow).
using Item = rules::ItemRow;

// The number of rows of the item table.
int rowCount();
// Row `row` of the item table (a row outside the table reads as an unsellable item of type -1);
// valid until the tables change.
const Item& item(int row);
// The price as the 32-bit amount the smile and gold-smile balances are charged; meaningful
// only for a sellable item of those currencies.
int price32(const Item& it);
// Logs that row `row` is listed without a buy button, with the file and the row.
void logUnsellable(const Item& it);

// The rows shop tab `tab` (0..2) lists in view `mode` (0 for sale, 1 owned), in table order:
// for sale, the first kOnSale unowned rows of that currency (every row for gold smiles, which
// are never owned); owned, the owned rows (none for gold smiles).
std::vector<int> listedRows(int tab, int mode, const rules::Owned& owned);

// Whether the balance of the item's currency covers its price (false for an unsellable item);
// the gold smiles are the park's.
bool affordable(const GameManager& gm, const Item& it);

// The tab badges: some unowned item of that currency is affordable.
using Badges = rules::Badges;
Badges badges(const GameManager& gm);

// The text a row shows and a purchase announces: the row's "effect"; for a gold-smile power-up
// the "effect" filled (as a data format, one integer) with `powerup`.
std::string effectText(int row, int powerup);

// What a purchase did, for the list to show.
enum class Outcome {
    NotBought,   // owned already, unsellable, too few gold smiles, or nothing to do
    Bought,      // the row leaves the for-sale view (or, for gold smiles, is listed again)
    TimeSkipped  // the park is being rebuilt: nothing more happens in this list
};
struct Purchase {
    Outcome outcome = Outcome::NotBought;
    std::string message;  // the short message to show ("" for none)
    std::string sound;    // the effect to play ("" for none), at `gain`
    float gain = 0.5f;
    bool soundFirst = false;  // the sound comes before the message (gold smiles)
};

// Buys row `row` on the game manager's park (rules::buy: the balances, the owned flag, the
// power-ups, the gold smiles) and stores what it changed: the balance (storeMoney /
// storeSmiles), the owned flag (addItem), the power-ups and the gold smiles; a time-skip row
// then runs GameManager::timeskip of its hours. The list enables a coin or smile item's buy
// button only while it is affordable; the purchase checks the balance again, so two touches
// within one frame (before the buttons are refreshed) never buy on credit. Every write of one
// purchase is one store batch.
Purchase buy(GameManager& gm, int row);

}  // namespace ItemShop
