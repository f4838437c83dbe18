/*
 * Draws one banner by weight and sets the view up for it. init() stores the drawn index, which
 * picks either a host page, loaded into a full-width strip, or the Java side's own banner. For a
 * page, placeCard() arranges the labels and draw() paints the card, both working from the current
 * content size so that they stay aligned.
 */
#include "Bridges/AdWebView.h"

#include "Common/Random.h"
#include "Config/GameData.h"
#include "engine/Config.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/JavaBridge.h"

namespace {
const char* const kPages[] = {"vorn/android/main.html", "vorn/android/main1.html",
                              "vorn/android/main2.html"};

// The placeholder card: a light card with a thin frame on the dark strip.
const engine::Color4 kStrip(38, 38, 38, 255);
const engine::Color4 kFrame(189, 179, 160, 255);
const engine::Color4 kCard(243, 238, 226, 255);
const engine::Color4 kTitleColor(96, 86, 72, 255);
const engine::Color4 kPageColor(130, 120, 104, 255);
constexpr float kInset = 10;

// Tints `a` by `b` per channel, where 255 leaves a channel unchanged: 38 under 128 gives 38 * 128
// / 255 = 19.
engine::Color4 times(engine::Color4 a, engine::Color4 b) {
    return engine::Color4(
        static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
        static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * b.a / 255));
}
}  // namespace

std::shared_ptr<AdWebView> AdWebView::create() {
    auto view = std::make_shared<AdWebView>();
    if (!view->init()) return nullptr;
    return view;
}

std::string AdWebView::pageUrl(int index) {
    // Guards the array access below: the bound 2 has to follow the length of kPages.
    if (index < 0 || index > 2) return "";
    return engine::Config::instance().host + kPages[index];
}

void AdWebView::showBanner(int index) {
    platform::JavaBridge::callVoid(platform::jni::kCreateBanner, {platform::JavaArg::ofInt(index)});
}

bool AdWebView::init() {
    AdBannerData data = GameData::getInstance()->getAdBannerData();
    // The order of the weights defines the index: the first three must line up with kPages, and
    // the fourth, 3, means the native banner.
    index_ = static_cast<int>(Random::getRandomCheatNum({data.web, data.web1, data.web2, data.ad}));
    VLOGI("AdWebView", "banner %d", index_);
    if (index_ <= 2) {
        setContentSize(engine::Size(engine::Stage::instance().designSize().width, kHeight));
        setAnchor(engine::Vec2(0, 0));
        setPosition(0, 0);
        VLOGI("AdWebView", "android");
        loadUrl(pageUrl(index_));
        placeCard();
        scheduleStep();
    } else {
        // The native banner is drawn by the Java side; this view stays empty and takes no touch.
        setTouchEnabled(false);
        // Passes the default network 0, not index_, which is 3 here.
        showBanner();
    }
    return true;
}

void AdWebView::step(float /*dt*/) {}

// Runs from init() and again from sizeChanged(), so the title is looked up by name and made only
// when absent; a repeated run just places it anew. The page label is not created here and is
// skipped while missing.
void AdWebView::placeCard() {
    const engine::Size s = contentSize();
    auto* title = dynamic_cast<engine::Label*>(child("title"));
    if (!title) {
        auto made = engine::Label::create("広告", engine::Label::kDefaultFont, 34);
        made->setName("title");
        made->setTextColor(kTitleColor);
        made->setHAlign(engine::HAlign::Center);
        made->setVAlign(engine::VAlign::Center);
        addChild(made);
        title = made.get();
    }
    title->setAnchor(engine::Vec2(0.5f, 0.5f));
    title->setPosition(s.width * 0.5f, s.height * 0.62f);
    if (auto* page = dynamic_cast<engine::Label*>(child("page"))) {
        page->setFontSize(18);
        page->setTextColor(kPageColor);
        page->setFixedSize(engine::Size(s.width * 0.8f, 24));
        page->setPosition(s.width * 0.5f, s.height * 0.26f);
    }
}

void AdWebView::draw(engine::Renderer& renderer, const engine::Affine& world,
                     engine::Color4 color) {
    const engine::Size s = contentSize();
    // Painted back to front, each rectangle covering the middle of the last: at height 100 the
    // strip is 100 high, the frame 80 and the card 76, which leaves a 2-unit border.
    renderer.drawRect(world, engine::Rect(0, 0, s.width, s.height), times(kStrip, color));
    renderer.drawRect(world,
                      engine::Rect(kInset, kInset, s.width - 2 * kInset, s.height - 2 * kInset),
                      times(kFrame, color));
    renderer.drawRect(
        world,
        engine::Rect(kInset + 2, kInset + 2, s.width - 2 * kInset - 4, s.height - 2 * kInset - 4),
        times(kCard, color));
}
