#include "ItemShop.h"

#include <algorithm>
#include <climits>

#include "AdUtils.h"
#include "GameManager.h"
#include "Helpers.h"
#include "MasterData.h"
#include "SaveKeys.h"
#include "engine/Log.h"

namespace ItemShop {

namespace {

const cpp_int kInt32Max(INT32_MAX);

const MasterRow* rowOf(int row) {
    MasterData* md = MasterData::getInstance();
    if (row < 0 || row >= md->getDataSizeForKey("item")) return nullptr;
    return &md->getDataForKey("item", row);
}

}  // namespace

int rowCount() {
    return MasterData::getInstance()->getDataSizeForKey("item");
}

Item item(int row) {
    Item it;
    it.row = row;
    const MasterRow* r = rowOf(row);
    if (!r) return it;
    it.type = convertInteger(*r, "item_type");
    it.effectType = convertInteger(*r, "effect_type");
    it.price = getConvertCppint(convertFloat(*r, "price"), convertInteger(*r, "price_sub"));
    switch (it.type) {
        case kCoins:
            it.sellable = it.price >= 0;
            break;
        case kSmiles:
        case kGoldSmiles:
            it.sellable = it.price >= 0 && it.price <= kInt32Max;
            break;
        default:
            it.sellable = false;
            break;
    }
    return it;
}

int price32(const Item& it) {
    if (it.price < 0 || it.price > kInt32Max) return INT32_MAX;
    return static_cast<int>(it.price);
}

void logUnsellable(const Item& it) {
    VLOGW("ItemShop",
          "item.csv: row %d (item_type %d) costs %s, which %s: listed without a buy button, "
          "never sold",
          it.row, it.type, to_string_big(it.price).c_str(),
          it.price < 0 ? "is negative" : "does not fit the 32-bit balance");
}

std::vector<int> listedRows(int tab, int mode, const std::function<bool(int)>& owned) {
    std::vector<int> rows;
    const int n = rowCount();
    int onSale = 0;
    for (int i = 0; i < n; ++i) {
        const MasterRow* r = rowOf(i);
        if (!r || convertInteger(*r, "item_type") != tab) continue;
        const bool has = owned(i);
        if (mode == 0) {
            if ((!has && onSale < kOnSale) || tab == kGoldSmiles) {
                rows.push_back(i);
                onSale += 1;
            }
        } else if (has) {
            rows.push_back(i);
        }
    }
    return rows;
}

bool affordable(const GameManager& gm, const Item& it) {
    if (!it.sellable) return false;
    switch (it.type) {
        case kCoins:
            return gm.getMoney() >= it.price;
        case kSmiles:
            return gm.getResource() >= it.price;
        case kGoldSmiles:
            return AdUtils::getItemNum() >= price32(it);
        default:
            return false;
    }
}

Badges badges(const GameManager& gm) {
    Badges b;
    const int n = std::min(rowCount(), gm.getItemCount());
    for (int i = 0; i < n; ++i) {
        if (gm.isItem(i)) continue;
        Item it = item(i);
        if (!affordable(gm, it)) continue;
        if (it.type == kCoins) b.coins = true;
        if (it.type == kSmiles) b.smiles = true;
        if (it.type == kGoldSmiles) b.goldSmiles = true;
    }
    return b;
}

std::string effectText(int row, int powerup) {
    const MasterRow* r = rowOf(row);
    if (!r) return "";
    std::string effect = convertString(*r, "effect");
    if (convertInteger(*r, "item_type") == kGoldSmiles &&
        convertInteger(*r, "effect_type") == kPowerupEffect)
        return fillDataFormat(effect, powerup);
    return effect;
}

Purchase buy(GameManager& gm, int row) {
    Purchase p;
    const MasterRow* r = rowOf(row);
    if (!r || row >= gm.getItemCount() || gm.isItem(row)) return p;
    const Item it = item(row);
    if (!it.sellable || !affordable(gm, it)) return p;
    // The price and what it bought are stored together: a purchase is kept whole or not at all.
    SaveKeys::Batch batch;
    switch (it.type) {
        case kCoins:
            gm.addMoney(-it.price);
            gm.addItem(row);
            p.message = effectText(row, gm.getPowerup());
            p.sound = "sound/koyou.mp3";
            break;
        case kSmiles:
            gm.addResource(cpp_int(-price32(it)));
            gm.addItem(row);
            p.message = effectText(row, gm.getPowerup());
            p.sound = "sound/goods.mp3";
            break;
        case kGoldSmiles: {
            const int g = price32(it);
            p.sound = "sound/hotel.mp3";
            p.soundFirst = true;
            // "effect_value" holds the count of power-ups or the hours to skip.
            const int value = convertInteger(*r, "effect_value");
            if (it.effectType == kPowerupEffect) {
                p.message = effectText(row, gm.getPowerup());
                gm.addPowerup(value);
                AdUtils::addItemNum(-g);
            } else if (it.effectType == kTimeSkipEffect) {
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
