#include "Park/TimeAway.h"

#include "Bridges/AdUtils.h"
#include "Bridges/LocalNotification.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/ParkViews.h"
#include "Rules/Rules.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Numbers.h"

void TimeAway::leave() {
    double now = engine::Device::instance().now();
    if (engine::isUsableTime(now)) {
        SaveKeys::setBackgroundTime(static_cast<int64_t>(now));
    } else {
        // An older trip's time left in the store would credit the time since then: without the
        // key the return reads now, and nothing is credited.
        VLOGW("TimeAway",
              "the device clock reads %f: the time away is not stored, none is credited", now);
        SaveKeys::clearBackgroundTime();
    }
    if (SaveKeys::getPush()) {
        LocalNotification::cancel(kNotificationId);
        LocalNotification::show(kNotificationText,
                                rules::capSeconds(GameData::getInstance()->getBackgroundTime()),
                                kNotificationId);
    }
    AdUtils::showInterstitial(false);
}

TimeAway::Credit TimeAway::evaluate(const GameManager& gm) {
    GameData* data = GameData::getInstance();
    Credit c;
    c.awaySeconds = rules::awaySeconds(engine::Device::instance().now(),
                                       SaveKeys::getBackgroundTime(), data->getBackgroundTime());
    if (c.awaySeconds > 0) c.total = credit(gm, c.awaySeconds, data->getBackgroundBlend());
    VLOGI("GameManager", "bonus %s", to_string_big(c.total).c_str());
    return c;
}

cpp_int TimeAway::credit(const GameManager& gm, int seconds, double rate) {
    cpp_int total = 0;
    SaveKeys::Batch batch;
    for (int i = 0; i < gm.getHouseCount(); ++i) {
        House* h = gm.getHouse(i);
        if (!h || h->getType() < 0) continue;
        h->ResourceUpdate(seconds, rate, false, 0);
        total = addBounded(total, h->getResource());
    }
    return total;
}

void TimeAway::doubleTakings(const GameManager& gm) {
    SaveKeys::Batch batch;
    for (int i = 0; i < gm.getHouseCount(); ++i) {
        House* h = gm.getHouse(i);
        if (h && h->getType() >= 0) h->addResource(h->getResource(), 1.0f, true);
    }
}

engine::NodePtr TimeAway::openReturnPopup(GameManager& gm, const cpp_int& total) {
    engine::Audio::instance().playEffect("sound/level.mp3", 0.6f, 1.0f, 0.0f);
    auto video = [] {
        if (GameManager* gm = GameManager::getInstance()) gm->movieRequest(2);
        AdUtils::showMovie();
    };
    engine::NodePtr popup =
        gm.views() ? gm.views()->makeReturnPopup(total, gm.getAwaySeconds(), video) : nullptr;
    if (!popup) return nullptr;
    gm.setPopup(popup);
    return popup;
}
