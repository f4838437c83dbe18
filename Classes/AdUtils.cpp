/*
 * Keeps a non-negative balance in memory, mirrors each change to the store and forwards two
 * advertising calls to Java. The balance methods go through ensure(), so whichever runs first
 * creates the instance and loads the stored value. initPlatform() and loadMovieCheck() touch no
 * instance.
 */
#include "AdUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "SaveKeys.h"
#include "engine/Log.h"
#include "platform/JavaBridge.h"

namespace {

AdUtils* s_instance = nullptr;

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

int AdUtils::getItemNum() {
    return ensure()->goldSmile_;
}

void AdUtils::addItemNum(int n) {
    AdUtils* self = ensure();
    // The sum is formed in 64 bits because an int addition could overflow before the clamp. A
    // balance of 5 with n = -8 gives -3 and is stored as 0.
    int64_t sum = static_cast<int64_t>(self->goldSmile_) + n;
    self->goldSmile_ = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
    SaveKeys::setGoldSmile(self->goldSmile_);
}

bool AdUtils::loadMovieCheck() {
    return platform::JavaBridge::callBool(platform::jni::kLoadMovieCheck);
}

void AdUtils::reloadForTesting() {
    ensure()->goldSmile_ = loadBalance();
}
