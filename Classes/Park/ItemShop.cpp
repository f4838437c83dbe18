#include "Park/ItemShop.h"

#include <algorithm>
#include <climits>

#include "Bridges/AdUtils.h"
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
    // Only the currency of the item is read (the gold smiles ask the Java side).
    switch (it.itemType) {
        case kCoins:
            return rules::affordable(it, gm.getMoney(), 0, 0);
        case kSmiles:
            return rules::affordable(it, 0, gm.getResource(), 0);
        case kGoldSmiles:
            return rules::affordable(it, 0, 0, AdUtils::getItemNum());
        default:
            return false;
    }
}

Badges badges(const GameManager& gm) {
    return rules::badges(tables(), gm.ownedItems(), gm.getItemCount(), gm.getMoney(),
                         gm.getResource(), AdUtils::getItemNum());
}

std::string effectText(int row, int powerup) {
    if (row < 0 || row >= rowCount()) return "";
    const Item& it = item(row);
    if (it.itemType == kGoldSmiles && it.effectType == kPowerupEffect)
        return fillDataFormat(it.effect, powerup);
    return it.effect;
}

Purchase buy(GameManager& gm, int row) {
    Purchase p;
    if (row < 0 || row >= rowCount() || row >= gm.getItemCount() || gm.isItem(row)) return p;
    const Item it = item(row);
    if (!it.sellable || !affordable(gm, it)) return p;
    // The price and what it bought are stored together: a purchase is kept whole or not at all.
    SaveKeys::Batch batch;
    switch (it.itemType) {
        case kCoins:
            gm.addMoney(-it.price);
            gm.addItem(row);
            p.message = effectText(row, gm.getPowerup());
            p.sound = "sound/koyou.mp3";
            break;
        case kSmiles:
            gm.addResource(cpp_int(-ItemShop::price32(it)));
            gm.addItem(row);
            p.message = effectText(row, gm.getPowerup());
            p.sound = "sound/goods.mp3";
            break;
        case kGoldSmiles: {
            const int g = ItemShop::price32(it);
            p.sound = "sound/hotel.mp3";
            p.soundFirst = true;
            // "effect_value" holds the count of power-ups or the hours to skip.
            const int value = it.effectCount;
            if (it.effectType == kPowerupEffect) {
                p.message = effectText(row, gm.getPowerup());
                gm.addPowerup(value);
                AdUtils::addItemNum(-g);
            } else if (it.effectType == kTimeSkipEffect && value >= 1) {
                AdUtils::addItemNum(-g);
                gm.timeskip(value);
                p.outcome = Outcome::TimeSkipped;
                return p;
            } else {
                // Other gold-smile effects do nothing: the balance stays.
                return p;
            }
            break;
        }
        default:
            return p;
    }
    p.outcome = Outcome::Bought;
    return p;
}

}  // namespace ItemShop
