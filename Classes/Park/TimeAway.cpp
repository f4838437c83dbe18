/*
 * Records when the app leaves and turns the time until the return into takings. leave() stores the
 * clock reading that evaluate() later measures from, and evaluate() answers the seconds, the total
 * and whether a popup is due. openReturnPopup() shows that total, and doubleTakings() works from
 * the same kind of seconds and amount. The arithmetic is the rules module's; the code here gathers
 * its inputs and stores or shows the results.
 */
#include "Park/TimeAway.h"

#include "Bridges/AdUtils.h"
#include "Bridges/LocalNotification.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/ParkViews.h"
#include "Park/RulesData.h"
#include "Rules/Rules.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Numbers.h"

void TimeAway::leave() {
    double now = engine::Device::instance().now();
    if (engine::isUsableTime(now)) {
        // The cast cuts the fraction: a reading of 1000.9 is stored as 1000.
        SaveKeys::setBackgroundTime(static_cast<int64_t>(now));
    } else {
        // An older trip's time left in the store would credit the time since then: without the
        // key the return reads now, and nothing is credited.
        VLOGW("TimeAway",
              "the device clock reads %f: the time away is not stored, none is credited", now);
        SaveKeys::clearBackgroundTime();
    }
    if (SaveKeys::getPush()) {
        // Cancelled first, so that a reminder scheduled at an earlier departure does not stay
        // beside the new one.
        LocalNotification::cancel(kNotificationId);
        LocalNotification::show(kNotificationText,
                                rules::capSeconds(GameData::getInstance()->getBackgroundTime()),
                                kNotificationId);
    }
    AdUtils::showInterstitial(false);
}

TimeAway::Credit TimeAway::evaluate(GameManager& gm) {
    Credit c;
    {
        // Every plot's credit is stored together.
        SaveKeys::Batch batch;
        const rules::AwayCredit away =
            rules::creditAway(RulesData::tables(), gm.clockedPark(),
                              engine::Device::instance().now(), SaveKeys::getBackgroundTime());
        // With 0 seconds credited the plots are not told to show anything, but the answer is still
        // filled in.
        if (away.seconds > 0) gm.showBulkCredit(away.credited);
        c.awaySeconds = away.seconds;
        c.total = away.total;
        c.popup = away.popup;
    }
    VLOGI("GameManager", "bonus %s", to_string_big(c.total).c_str());
    return c;
}

void TimeAway::doubleTakings(GameManager& gm, int awaySeconds, cpp_int& shown) {
    SaveKeys::Batch batch;
    const rules::DoubledReturn d =
        rules::doubleReturn(RulesData::tables(), gm.clockedPark(), awaySeconds, shown);
    for (int i = 0; i < gm.getHouseCount(); ++i) {
        House* h = gm.getHouse(i);
        // `credited` is indexed by the plot's own house index, not by the loop's position; plots
        // not flagged there are not written.
        if (h && d.credited[static_cast<size_t>(h->getHouseIndex())]) h->storeResource();
    }
    shown = d.shown;
}

engine::NodePtr TimeAway::openReturnPopup(GameManager& gm, const cpp_int& total) {
    engine::Audio::instance().playEffect("sound/level.mp3", 0.6f, 1.0f, 0.0f);
    auto video = [] {
        // The reward kind is registered before the video is requested.
        if (GameManager* gm = GameManager::getInstance()) gm->movieRequest(2);
        AdUtils::showMovie();
    };
    engine::NodePtr popup =
        gm.views() ? gm.views()->makeReturnPopup(total, gm.getAwaySeconds(), video) : nullptr;
    if (!popup) return nullptr;
    gm.setPopup(popup);
    return popup;
}
