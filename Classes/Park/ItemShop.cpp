/*
 * Puts the shop on top of the rules module: listing, affordability and badges are passed to it
 * with the shared item table and the balances read from the game manager. A purchase runs the
 * other way: the rules change the park first, then the outcome's currency decides which changes
 * are written to the store and which message and sound go back to the caller.
 */
#include "Park/ItemShop.h"

#include <algorithm>
#include <climits>

#include "Common/Helpers.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/RulesData.h"
#include "engine/Log.h"

namespace ItemShop {

namespace {

const rules::Tables& tables() {
    return RulesData::tables();
}

}  // namespace

int rowCount() {
    return tables().itemCount();
}

const Item& item(int row) {
    return tables().item(row);
}

int price32(const Item& it) {
    return rules::price32(it);
}

// A refused row is logged with its refusal text and its price is left out; otherwise the price
// itself is the reason, negative or too large for 32 bits.
void logUnsellable(const Item& it) {
    if (it.refused()) {
        VLOGW("ItemShop",
              "item.csv: row %d (item_type %d) is refused (%s): listed without a buy "
              "button, never sold",
              it.row, it.itemType, it.refusal.c_str());
        return;
    }
    VLOGW("ItemShop",
          "item.csv: row %d (item_type %d) costs %s, which %s: listed without a buy button, "
          "never sold",
          it.row, it.itemType, to_string_big(it.price).c_str(),
          it.price < 0 ? "is negative" : "does not fit the 32-bit balance");
}

std::vector<int> listedRows(int tab, int mode, const rules::Owned& owned) {
    return rules::listedRows(tables(), tab, mode, owned);
}

bool affordable(const GameManager& gm, const Item& it) {
    // Only the currency of the item is read.
    switch (it.itemType) {
        case kCoins:
            return rules::affordable(it, gm.getMoney(), 0, 0);
        case kSmiles:
            return rules::affordable(it, 0, gm.getResource(), 0);
        case kGoldSmiles:
            return rules::affordable(it, 0, 0, gm.park().goldSmiles);
        // Rows outside the table land here, since they read as type -1.
        default:
            return false;
    }
}

Badges badges(const GameManager& gm) {
    return rules::badges(tables(), gm.ownedItems(), gm.getItemCount(), gm.getMoney(),
                         gm.getResource(), gm.park().goldSmiles);
}

std::string effectText(int row, int powerup) {
    if (row < 0 || row >= rowCount()) return "";
    const Item& it = item(row);
    // Both conditions are needed: a coin or smile item with the same effect type keeps its text
    // unfilled.
    if (it.itemType == kGoldSmiles && it.effectType == kPowerupEffect)
        return fillDataFormat(it.effect, powerup);
    return it.effect;
}

Purchase buy(GameManager& gm, int row) {
    Purchase p;
    // The price and what it bought are stored together: a purchase is kept whole or not at all.
    SaveKeys::Batch batch;
    const rules::BuyOutcome bought = rules::buy(tables(), gm.clockedPark(), row);
    // Nothing has been stored yet here, so the default NotBought goes back with no message or
    // sound.
    if (!bought) return p;
    switch (bought.currency) {
        case kCoins:
            gm.storeMoney();
            gm.addItem(row);
            p.message = effectText(row, gm.getPowerup());
            p.sound = "sound/koyou.mp3";
            break;
        case kSmiles:
            gm.storeSmiles();
            gm.addItem(row);
            p.message = effectText(row, gm.getPowerup());
            p.sound = "sound/goods.mp3";
            break;
        case kGoldSmiles:
            p.sound = "sound/hotel.mp3";
            p.soundFirst = true;
            if (bought.skipHours > 0) {
                // Stored before the skip because this branch returns early and never reaches the
                // writes below; the message stays empty.
                SaveKeys::setGoldSmile(gm.park().goldSmiles);
                gm.timeskip(bought.skipHours);
                p.outcome = Outcome::TimeSkipped;
                return p;
            }
            // A power-up: the message shows the count before it.
            p.message = effectText(row, bought.powerupsBefore);
            // The park already holds the values after the purchase, so these writes copy them as
            // they are.
            SaveKeys::setPowerup(gm.park().powerup);
            SaveKeys::setGoldSmile(gm.park().goldSmiles);
            break;
        default:
            return p;
    }
    p.outcome = Outcome::Bought;
    return p;
}

}  // namespace ItemShop
