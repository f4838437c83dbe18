/*
 * Builds the card of one version of an attraction: the live house gives type, rank and figures,
 * the master data gives the texts, and a version not reached yet is shown with a blackened
 * picture. Setting reads the house once, so the figures are those of the moment the card was
 * filled. The rest of the code serves the "open" command, which checks its arguments, creates the
 * card asked for, fills it and hands it to the game manager.
 */
#include "Menu/PopupHouse.h"

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Menu/PopupHuman.h"
#include "Menu/PopupList.h"
#include "Menu/PopupPersonal.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/RulesData.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"

int PopupHouse::unlockLevel(int version) {
    return rules::versionLevel(RulesData::tables(), version);
}

// Sets `unlocked` on every path. A reached version shows its own text (version 2 reads column
// "rank2"); otherwise the text tells what unlocks it: opening the attraction when `type` is
// negative, else the level from unlockLevel.
std::string PopupHouse::description(int plot, int version, int type, int rank, bool& unlocked) {
    const MasterRow& row = MasterData::getInstance()->getDataForKey("house", idcheck(plot));
    unlocked = rules::versionReached(type, rank, version);
    if (unlocked) return convertString(row, "rank" + std::to_string(version));
    if (type < 0) return convertString(row, "name") + "でオープンでアンロック";
    return convertString(row, "name") + "でlv" + std::to_string(unlockLevel(version)) +
           "でリニューアル";
}

// A negative `type` means not open: only the opening price is shown and the other figures are
// ignored.
std::string PopupHouse::details(int type, int level, int rank, const cpp_int& takings,
                                int cycleFrames, const cpp_int& openingPrice) {
    if (type < 0) return "オープン価格 " + numSeparate(openingPrice);
    char seconds[32];
    // 60 frames make a second, and dividing by 60.0 keeps the fraction: 90 frames give "1.5", 100
    // give "1.7".
    std::snprintf(seconds, sizeof seconds, "%.1f", cycleFrames / 60.0);
    std::string out = "レベル " + std::to_string(level) + "\n1回の売上 " + numSeparate(takings) +
                      "\n1周 " + seconds + "秒";
    // The next renewal is the first level of the version after the one shown; none past the
    // last version.
    const int next = unlockLevel(rank + 1);
    // A level that is not above the present one adds no line.
    if (next > level) out += "\n次のリニューアル Lv " + std::to_string(next);
    return out;
}

bool PopupHouse::Setting(int plot, int version) {
    VCHECK(plot >= 0 && plot < House::kPlots, return false);
    plot_ = plot;
    char frame[64];
    std::snprintf(frame, sizeof frame, "attraction%d_%d_0.png", plot, version);

    // Start as "not open", which also covers a plot the park has not created yet; `facts` then
    // stays empty and clears the "details" text.
    int type = -1;
    int rank = 0;
    std::string facts;
    GameManager* gm = GameManager::getInstance();
    if (gm && plot < gm->getHouseCount()) {
        if (House* h = gm->getHouse(plot)) {
            type = h->getType();
            rank = h->getRank();
            // An open house passes its figures and a price of 0; a closed one passes zeros and its
            // price, as details() reads only one set or the other.
            facts = type >= 0 ? details(type, h->getLevel(), rank, h->cycleTakings(1.0),
                                        h->cycleFramesNow(), 0)
                              : details(type, 0, 0, 0, 0, h->openingPrice());
        }
    } else {
        VLOGW("PopupHouse", "plot %d does not exist yet: shown as not open", plot);
    }
    // Must run before the picture is coloured below, since it sets `unlocked_`.
    std::string text = description(plot, version, type, rank, unlocked_);
    const MasterRow& row = MasterData::getInstance()->getDataForKey("house", idcheck(plot));
    std::string title = convertString(row, "name_rank" + std::to_string(version));

    // The handler does nothing because ButtonOff() hides "decide" once the card is filled.
    if (!SettingF("popup.csb", title, text, frame, "", [](engine::Widget*, engine::TouchPhase) {}))
        return false;
    if (!unlocked_) {
        // The "icon" node exists only after SettingF has loaded the layout, so the colour cannot
        // be set earlier.
        if (engine::Node* icon = root()->child("icon")) icon->setColor(engine::Color3(0, 0, 0));
    }
    if (auto* t = root()->childAs<engine::Text>("details")) t->setText(facts);
    ButtonOff();
    return true;
}

// ---------------------------------------------------------------- automation

namespace {

// A whole decimal int (sign allowed), nothing else.
bool parseInt(const std::string& text, int& out) {
    // `out` is written only on success.
    if (text.empty()) return false;
    size_t used = 0;
    long v = 0;
    try {
        // Throws when the text does not start with a number or the number does not fit a long;
        // both count as a failed parse.
        v = std::stol(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // "12ab" stops after 2 of 4 characters and is refused. The range check matters where long is
    // wider than int.
    if (used != text.size() || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Returns "" when the card was opened, otherwise a message saying why not.
std::string openCard(const std::vector<std::string>& args) {
    GameManager* gm = GameManager::getInstance();
    if (!gm || !gm->getPopupLayer()) return "open: the park is not running";
    const std::string usage =
        "usage: open house P V | open human K | open personal I | open list T";
    if (args.empty()) return usage;
    MasterData* md = MasterData::getInstance();
    const std::string& what = args[0];
    std::vector<int> n;
    // Numbers are parsed before the kind of card is looked at, so a bad number is reported even
    // for an unknown kind.
    for (size_t i = 1; i < args.size(); ++i) {
        int v = 0;
        if (!parseInt(args[i], v)) return "open: " + args[i] + " is not a whole number";
        n.push_back(v);
    }
    if (what == "house" && n.size() == 2) {
        // Checked ahead of Setting, which would refuse the plot too, so that the message can name
        // it.
        if (n[0] < 0 || n[0] >= House::kPlots) return "open house: no plot " + args[1];
        auto card = Popup::create<PopupHouse>();
        if (!card || !card->Setting(n[0], n[1])) return "open house: the card could not be made";
        gm->setPopup(card, false);
        return "";
    }
    if (what == "human" && n.size() == 1) {
        // Valid kinds run from 0 to one less than the number of "human" rows.
        if (n[0] < 0 || n[0] >= md->getDataSizeForKey("human"))
            return "open human: no guest kind " + args[1];
        auto card = Popup::create<PopupHuman>();
        if (!card || !card->Setting(n[0])) return "open human: the card could not be made";
        gm->setPopup(card, false);
        return "";
    }
    // PopupList opens its own card and supplies the reply.
    if (what == "list" && n.size() == 1) return PopupList::openByCommand(n[0]);
    if (what == "personal" && n.size() == 1) {
        if (n[0] < 0 || n[0] >= md->getDataSizeForKey("item"))
            return "open personal: no item " + args[1];
        auto card = PopupPersonal::create();
        if (!card->Setting("Personal.csb", n[0]))
            return "open personal: the card could not be made";
        gm->setPopup(card, false);
        engine::Audio::instance().playEffect("sound/kaihatsu.mp3", 0.1f, 1.0f, 0.0f);
        return "";
    }
    // An unknown kind or a wrong count of numbers ends here.
    return usage;
}

}  // namespace

// `owner` is passed on with the command; the reply is openCard's return value and the `out`
// parameter stays untouched.
void registerCardCommands(const void* owner) {
    engine::Automation::instance().addCommand(
        "open",
        [](const std::vector<std::string>& args, std::string& /*out*/) { return openCard(args); },
        owner);
}
