#include "Bridges/AdUtils.h"

#include <utility>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Rules/ParkState.h"
#include "engine/Log.h"
#include "platform/JavaBridge.h"

using platform::JavaArg;
using platform::JavaBridge;

namespace {

AdUtils* s_instance = nullptr;
unsigned s_interstitials = 0;
// A rewarded video asked for by showMovie() and not yet answered. Advertising networks report
// twice, late, or for a video the game did not ask for: only the first answer to a request
// counts.
bool s_moviePending = false;

// The park's handler (the game manager's, while it exists).
AdUtils::ParkHandler& parkHandler() {
    static AdUtils::ParkHandler handler;
    return handler;
}

// Takes the pending request for an answer of the Java side; false (logged) when there is none.
bool takeRequest(const char* entry) {
    if (!s_moviePending) {
        VLOGW("AdUtils", "%s without a pending video request: ignored", entry);
        return false;
    }
    s_moviePending = false;
    return true;
}

// A balance edited into the store by hand may be negative; the game never shows one.
int loadBalance() {
    int32_t stored = SaveKeys::getGoldSmile();
    if (stored < 0) {
        VLOGW("AdUtils", "stored gold_smile %d is negative, reading 0", stored);
        return 0;
    }
    return stored;
}

}  // namespace

AdUtils::AdUtils() : goldSmile_(loadBalance()) {}

AdUtils* AdUtils::getInstance() {
    return s_instance;
}

AdUtils* AdUtils::ensure() {
    if (!s_instance) s_instance = new AdUtils();
    return s_instance;
}

void AdUtils::initAd() {
    ensure();
    initPlatform();
}

void AdUtils::initPlatform() {
    platform::JavaBridge::callVoid(platform::jni::kInitAd);
}

int& AdUtils::balance() {
    return park_ ? park_->goldSmiles : goldSmile_;
}

int AdUtils::getItemNum() {
    return ensure()->balance();
}

void AdUtils::addItemNum(int n) {
    int& balance = ensure()->balance();
    int64_t sum = static_cast<int64_t>(balance) + n;
    balance = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
    SaveKeys::setGoldSmile(balance);
}

void AdUtils::attachPark(rules::Park* park) {
    AdUtils* self = ensure();
    self->park_ = park;
    self->balance() = loadBalance();
}

void AdUtils::detachPark(const rules::Park* park) {
    if (!s_instance || s_instance->park_ != park) return;
    attachPark(nullptr);
}

bool AdUtils::loadMovieCheck() {
    return platform::JavaBridge::callBool(platform::jni::kLoadMovieCheck);
}

bool AdUtils::showMovie() {
    GameData* data = GameData::getInstance();
    if (data->getInReview()) return false;
    AdMovieData weights = data->getAdMovieData();
    unsigned index = Random::getRandomCheatNum({weights.chartboost, weights.ad});
    // Pending before the call: the Java side may answer at once.
    if (s_moviePending) VLOGW("AdUtils", "showMovie while a video is pending: one reward for both");
    s_moviePending = true;
    showMovie(static_cast<int>(index));
    if (parkHandler().pause) parkHandler().pause();
    return true;
}

void AdUtils::showMovie(int index) {
    JavaBridge::callVoid(platform::jni::kShowMovie, {JavaArg::ofInt(index)});
}

void AdUtils::showInterstitial(bool force) {
    s_interstitials += 1;
    // A count of 0 (absent) or below lets no opportunity pass instead of dividing by it.
    int every = GameData::getInstance()->getInterstitialCount();
    bool due = every > 0 && s_interstitials % static_cast<unsigned>(every) == 0;
    const auto& allowed = parkHandler().interstitialsAllowed;
    if ((due || force) && allowed && allowed()) showInterstitial(0);
}

void AdUtils::showInterstitial(int index) {
    VLOGI("AdUtils", "showInterstitial %d", index);
    if (index != 0) JavaBridge::callVoid(platform::jni::kShowInterstitial, {JavaArg::ofInt(index)});
}

unsigned AdUtils::getInterstitialCounter() {
    return s_interstitials;
}

void AdUtils::registerEntries() {
    JavaBridge::setHandler(JavaBridge::kMovieCallback, [](const platform::EntryArgs&) {
        VLOGI("AdUtils", "onMovieCallback");
        if (!takeRequest(JavaBridge::kMovieCallback)) return;
        if (parkHandler().videoWatched) parkHandler().videoWatched();
    });
    // A video closed before its end: the park, paused for it, resumes without a reward.
    JavaBridge::setHandler(JavaBridge::kMovieClosed, [](const platform::EntryArgs&) {
        if (!takeRequest(JavaBridge::kMovieClosed)) return;
        if (parkHandler().videoClosed) parkHandler().videoClosed();
    });
}

void AdUtils::setParkHandler(ParkHandler handler) {
    parkHandler() = std::move(handler);
}

void AdUtils::clearParkHandler() {
    parkHandler() = ParkHandler();
}

bool AdUtils::isMoviePending() {
    return s_moviePending;
}

void AdUtils::reloadForTesting() {
    s_moviePending = false;
    ensure()->balance() = loadBalance();
}
