/*
 * Draws one of four banners by weight, then either loads a host page into this view or asks Java
 * for a native banner. The draw happens in init(), which create() runs once, so index_ keeps its
 * value afterwards.
 */
#include "AdWebView.h"

#include "GameData.h"
#include "Random.h"
#include "engine/Config.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "platform/JavaBridge.h"

namespace {
const char* const kPages[] = {"vorn/android/main.html", "vorn/android/main1.html",
                              "vorn/android/main2.html"};
}

std::shared_ptr<AdWebView> AdWebView::create() {
    auto view = std::make_shared<AdWebView>();
    if (!view->init()) return nullptr;
    return view;
}

std::string AdWebView::pageUrl(int index) {
    // The upper bound is the last index of kPages; a page added there needs this check and the
    // branch in init() raised too.
    if (index < 0 || index > 2) return "";
    return engine::Config::instance().host + kPages[index];
}

void AdWebView::showBanner(int index) {
    platform::JavaBridge::callVoid(platform::jni::kCreateBanner, {platform::JavaArg::ofInt(index)});
}

bool AdWebView::init() {
    AdBannerData data = GameData::getInstance()->getAdBannerData();
    // A weight's position in this list is the banner index, so the first three must keep the order
    // of kPages.
    index_ = static_cast<int>(Random::getRandomCheatNum({data.web, data.web1, data.web2, data.ad}));
    VLOGI("AdWebView", "banner %d", index_);
    if (index_ <= 2) {
        setContentSize(engine::Size(engine::Stage::instance().designSize().width, kHeight));
        setAnchor(engine::Vec2(0, 0));
        setPosition(0, 0);
        VLOGI("AdWebView", "android");
        loadUrl(pageUrl(index_));
        scheduleStep();
    } else {
        // The native banner is drawn by the Java side; this view stays empty and takes no touch.
        setTouchEnabled(false);
        showBanner();
    }
    return true;
}

void AdWebView::step(float /*dt*/) {}
