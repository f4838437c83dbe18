/*
 * Keeps the boost's end time in a process-wide cache and derives from it whether a boost runs, the
 * seconds left and the banner's look. start() only writes the store and sets the dirty flag; the
 * next isRunning() call loads the new end, so other code that changes the stored end must set that
 * flag too. The notes are timed once per showEffects() call, while the banner follows the clock
 * each time showBanner() is called.
 */
#include "Park/Boost.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Bridges/AdUtils.h"
#include "Bridges/ShareUtils.h"
#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/ParkViews.h"
#include "Rules/Rewards.h"
#include "engine/Action.h"
#include "engine/Device.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"

namespace {

// Forces the first read from the store, when the dirty flag may not be set yet.
bool g_loaded = false;
int64_t g_end = 0;

// The note timers of the last showEffects(), so that a new boost does not add a second set.
engine::Node* g_notesRoot = nullptr;
std::vector<engine::TimerId> g_noteTimers;

void addNote(engine::Node* side) {
    engine::NodePtr note = engine::Layout::load("boost.csb");
    if (!note) return;  // logged by the loader
    note->setName("boost");
    if (auto* onpu = note->childAs<engine::Sprite>("onpu")) {
        char file[32];
        // The upper bound comes first, so names run from "music0_0.png" to "music7_3.png".
        std::snprintf(file, sizeof(file), "music%d_%d.png", Random::getRandom(7, 0),
                      Random::getRandom(3, 0));
        onpu->setTexture(file);
    }
    if (engine::TimelinePtr timeline = engine::Layout::timeline(note.get())) {
        timeline->setSpeed(0.27f);
        timeline->play(0, true);
    }
    side->addChild(note);
}

}  // namespace

bool Boost::runs(double now, int64_t end) {
    return rules::boostRuns(now, end);
}

bool Boost::isRunning() {
    if (!g_loaded || GameManager::s_dirtyBoost) {
        g_end = SaveKeys::getBoost();
        g_loaded = true;
        GameManager::s_dirtyBoost = false;
    }
    // Comparing with the clock on each call lets a boost run out without anything clearing the
    // stored end.
    return runs(engine::Device::instance().now(), g_end);
}

bool Boost::start(rules::Park& park) {
    const double now = engine::Device::instance().now();
    const rules::BoostStart started = rules::startBoost(park, now);
    if (!started.started) {
        VLOGW("Boost", "the device clock reads %f: no boost can be stored", now);
        return false;
    }
    SaveKeys::Batch batch;
    SaveKeys::setBoost(started.end);
    // Without this, isRunning() would go on answering from the previous cached end.
    GameManager::s_dirtyBoost = true;
    return true;
}

void Boost::showEffects(engine::Node* root) {
    if (!root) return;
    // Timer ids belong to the root that issued them. The old pointer is only compared, never
    // followed, since a rebuilt park may have destroyed that root.
    if (g_notesRoot == root) {
        for (engine::TimerId id : g_noteTimers) root->cancelTimer(id);
    }
    g_noteTimers.clear();
    g_notesRoot = root;
    for (int s = 0; s < 2; ++s) {
        engine::Node* side = root->findPath("boost/boost" + std::to_string(s));
        if (!side) {
            VLOGW("Boost", "the park layout has no \"boost/boost%d\": no music notes there", s);
            continue;
        }
        // Cancelling the timers stops notes still to come; this removes those already shown. A
        // repeated boost needs both to avoid a doubled set.
        side->removeAllChildren();
        std::weak_ptr<engine::Node> weakSide = side->weak_from_this();
        for (int j = 0; j < kNotesPerSide; ++j) {
            // Side 0 gets its notes from 0 to 1.25 s, side 1 from 15 to 16.25 s.
            float delay = static_cast<float>(s) * kSideDelay + static_cast<float>(j) * kNoteDelay;
            g_noteTimers.push_back(root->scheduleOnce(
                [weakSide] {
                    if (engine::NodePtr node = weakSide.lock()) addNote(node.get());
                },
                delay));
        }
    }
}

// ---- the banner (display only)

namespace {
constexpr int kBannerBreathTag = 0xb0057;
float g_bannerScale = 1;  // the banner's scale as the layout set it, kept while it breathes
}  // namespace

int Boost::secondsLeft() {
    // This call must come first because it may refresh g_end, which is read below.
    if (!isRunning()) return 0;
    const double left = static_cast<double>(g_end) - engine::Device::instance().now();
    // With 299.2 s left this gives 300, shown as "残り 5:00". The clock is read again after
    // isRunning(), so the difference can already have reached zero.
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

std::string Boost::bannerText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "残り %d:%02d", seconds / 60, seconds % 60);
    return text;
}

void Boost::showBanner(engine::Node* band) {
    if (!band) return;
    const int left = secondsLeft();
    auto* text = band->childAs<engine::Text>("left");
    if (left <= 0) {
        if (text) text->setVisible(false);
        if (band->actionByTag(kBannerBreathTag)) {
            band->stopAllActionsByTag(kBannerBreathTag);
            // The breath can be stopped mid-swing, so the layout's scale is put back explicitly.
            band->setScale(g_bannerScale);
        }
        return;
    }
    // The label is created the first time a boost is shown, then found by name and only hidden
    // between boosts.
    if (!text) {
        auto made = engine::Text::create("", "res/fonts/rounded-x-mplus-1p-bold.ttf", 40);
        made->setName("left");
        made->setAnchor(engine::Vec2(0, 0.5f));
        made->setTextColor(engine::Color4(255, 255, 255, 255));
        made->setOutline(engine::Color4(106, 48, 40, 255), 3);
        // Right of the banner, on the fence above the top row's takings.
        made->setPosition(band->contentSize().width + 6, band->contentSize().height / 2);
        band->addChild(made);
        text = made.get();
    }
    text->setVisible(true);
    const std::string shown = bannerText(left);
    // The text changes once a second but this runs every frame, so an unchanged text is not set
    // again.
    if (text->text() != shown) text->setText(shown);
    if (!band->actionByTag(kBannerBreathTag)) {
        namespace a = engine::actions;
        // The scale is taken only while no breath runs; taken mid-swing, the enlarged value would
        // become the new base and the banner would keep growing.
        g_bannerScale = band->scaleX();
        engine::Action* breath = band->runAction(a::forever(a::sequence(
            {a::scaleTo(0.5f, g_bannerScale * 1.08f), a::scaleTo(0.5f, g_bannerScale)})));
        // The tag is how later frames see that the breath is running; without it each frame would
        // add another.
        if (breath) breath->setTag(kBannerBreathTag);
    }
}

engine::NodePtr Boost::openOffer(GameManager& gm) {
    auto share = [](int type) {
        GameData* data = GameData::getInstance();
        ShareUtils::share(type, data->getSnsstring(), data->getSnsurl(), "sns.png",
                          ShareUtils::Boost);
    };
    auto video = [] {
        // The kind is recorded before the video opens because GameManager::movie() reads it
        // afterwards to choose the reward. The manager is looked up at tap time, so the callback
        // holds no reference to `gm`.
        if (GameManager* manager = GameManager::getInstance()) manager->movieRequest(1);
        AdUtils::showMovie();
    };
    engine::NodePtr popup = gm.views() ? gm.views()->makeBoostOffer(share, video) : nullptr;
    if (!popup) return nullptr;
    gm.setPopup(popup);
    return popup;
}
