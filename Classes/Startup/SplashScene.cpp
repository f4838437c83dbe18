/*
 * Runs start-up as a chain of callbacks: onEnter() asks for the host's time, clockChecked() lets
 * the download begin, and checked() leads to loadJson() whether the download worked or not. The
 * chain ends by setting configReady_, and step() does the heavy loading once that flag is set and
 * the picture has been up long enough. An alert's retry button re-enters the chain at an earlier
 * link. Callbacks hold the layer weakly, so an answer that comes after the scene has gone does
 * nothing.
 */
#include "Startup/SplashScene.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "Bridges/AdUtils.h"
#include "Bridges/AlertViewManager.h"
#include "Bridges/GoogleAnalyticsTracker.h"
#include "Common/GameLog.h"
#include "Config/GameData.h"
#include "Startup/MainScene.h"
#include "System/Data/MasterData.h"
#include "engine/Config.h"
#include "engine/Device.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"

std::string SplashScene::configUrl() {
    return engine::Config::instance().host + "vorn/android/init.json";
}

// A layer that fails its set-up still leaves a scene to show, just an empty one; the caller gets
// no null here.
engine::ScenePtr SplashScene::createScene() {
    auto scene = engine::Scene::create();
    auto layer = create();
    if (layer) scene->addChild(layer);
    return scene;
}

std::shared_ptr<SplashScene> SplashScene::create() {
    auto layer = std::make_shared<SplashScene>();
    if (!layer->setUp()) return nullptr;
    return layer;
}

bool SplashScene::setUp() {
    engine::Size win = engine::Stage::instance().designSize();
    setContentSize(win);
    auto picture = engine::Sprite::create("splash.png");
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture);
    scheduleStep();
    return true;
}

void SplashScene::onEnter() {
    GAME_TRACE();
    clockCheckStart();
}

void SplashScene::clockCheckStart() {
    engine::HttpRequest request;
    // A HEAD answer carries the headers without the body, and the Date header is all this check
    // reads.
    request.method = engine::HttpMethod::Head;
    request.url = configUrl();
    limit(request);
    request.tag = "clock";
    std::weak_ptr<engine::Node> self = weak_from_this();
    request.callback = [self](const engine::HttpResponse& response) {
        if (auto s = self.lock()) static_cast<SplashScene*>(s.get())->clockChecked(response);
    };
    engine::Http::instance().send(std::move(request));
}

void SplashScene::clockChecked(const engine::HttpResponse& response) {
    // No answer, no Date header (file://) or an unreadable one: the check passes, so the game
    // can start offline from its cache.
    double hostTime = 0;
    std::string date = response.header("Date");
    if (response.status == 0 || date.empty() || !engine::parseHttpDate(date, hostTime)) {
        downloadStart();
        return;
    }
    // The absolute difference treats a fast and a slow clock alike. With the tolerance of 600 s, a
    // device 600 s off still passes, while one 601 s off gets the alert.
    double diff = std::fabs(hostTime - engine::Device::instance().now());
    if (diff <= kClockTolerance) {
        downloadStart();
        return;
    }
    VLOGW("Splash", "the device clock is %.0f s off the host's", diff);
    std::weak_ptr<engine::Node> self = weak_from_this();
    // The single button repeats the whole check, so the download does not start until a check
    // passes. The button type is ignored because there is just one.
    AlertViewManager::getInstance()->showAlertView(
        "", "端末の日時が正しくありません\n日時を正しく設定してから再試行してください",
        [self](ButtonType) {
            if (auto s = self.lock()) static_cast<SplashScene*>(s.get())->clockCheckStart();
        },
        ButtonCount::One, "再試行", "", "");
}

void SplashScene::downloadStart() {
    std::string url = configUrl();
    VLOGI("Splash", "downloadStart %s", url.c_str());
    engine::HttpRequest request;
    request.url = url;
    limit(request);
    request.tag = "init.json";
    std::weak_ptr<engine::Node> self = weak_from_this();
    request.callback = [self](const engine::HttpResponse& response) {
        // The response is passed by address and is used only during this call; a body that must
        // outlive it is copied into uncached_.
        if (auto s = self.lock()) static_cast<SplashScene*>(s.get())->checked(&response);
    };
    engine::Http::instance().send(std::move(request));
}

// Each path ends in loadJson(). A null response skips the body's checks and goes straight to the
// configuration already on the device, and a failed download does the same after logging its
// error.
void SplashScene::checked(const engine::HttpResponse* response) {
    if (!response) {
        loadJson();
        return;
    }
    if (response->succeeded) {
        // Only a body that passes every check replaces the cached copy (written, then
        // renamed); a broken body is treated like a failed download. A good body that cannot
        // be written (a full disk) is used from memory for this run.
        std::string reason;
        if (!GameData::validate(response->body, reason)) {
            VLOGW("Splash",
                  "the downloaded configuration was not taken (%s); using the cached copy",
                  reason.c_str());
        } else if (!GameData::cacheDownloaded(response->body)) {
            VLOGW("Splash",
                  "the downloaded configuration could not be cached; using it for this run");
            uncached_ = response->body;
        }
    } else {
        VLOGW("Splash", "download failed: %s", response->error.c_str());
    }
    loadJson();
}

void SplashScene::loadJson() {
    VLOGI("Splash", "loadJson");
    std::string body;
    // The swap empties uncached_, so a kept body is tried once. If it is refused, the next attempt
    // does not meet it again and reads the cached file, unless a new download fills uncached_
    // anew.
    body.swap(uncached_);
    if (loadConfig(body)) {
        // Setting the flag is all that happens here; the loading itself waits for step().
        configReady_ = true;
        return;
    }
    std::weak_ptr<engine::Node> self = weak_from_this();
    AlertViewManager::getInstance()->showAlertView(
        "", "データのダウンロードに失敗しました\n電波を確認してみてください",
        [self](ButtonType type) {
            // Retry goes back to the download and skips the clock check, which has already passed.
            // The other button ends the run and needs no layer, so it takes no lock.
            if (type == ButtonType::First) {
                if (auto s = self.lock()) static_cast<SplashScene*>(s.get())->downloadStart();
            } else {
                engine::Stage::instance().end();
            }
        },
        ButtonCount::Two, "再試行", "キャンセル", "");
}

bool SplashScene::loadConfig(const std::string& body) {
    GameData* data = GameData::getInstance();
    if (!(body.empty() ? data->loadJsonFile() : data->loadJsonText(body))) return false;
    AdUtils::initAd();
    GoogleAnalyticsTracker::setup();
    return true;
}

void SplashScene::limit(engine::HttpRequest& request) {
    const engine::Config& config = engine::Config::instance();
    request.connectTimeout = config.connectTimeout;
    request.totalTimeout = config.totalTimeout;
    // Silence is bounded by the total; the client's read time-out must not cut it shorter.
    request.readTimeout = config.totalTimeout;
}

// Both conditions must hold. A configuration ready at 0.4 s waits until the elapsed time is above
// 1.0 s; one ready at 3 s is loaded at the next step.
void SplashScene::step(float dt) {
    splashElapsed_ += dt;
    if (!configReady_ || splashElapsed_ <= 1.0f) return;
    loadAll();
    // Clearing the flag keeps a further step of this layer from loading everything a second time.
    configReady_ = false;
}

// The tables and sheets must be in place before MainScene::createScene(), because that call builds
// the whole park and its menu before it returns.
void SplashScene::loadAll() {
    ++loads_;
    MasterData* md = MasterData::getInstance();
    md->load("house", "house.csv");
    md->load("item", "item.csv");
    md->load("level", "level.csv");
    md->load("human", "human.csv");
    loadSheets();
    engine::Stage::instance().replaceScene(MainScene::createScene());
    engine::Stage::instance().setDesignSize(engine::Size(640, 1136));
}

// Adds 111 sheets: 9 types by 4 versions, each with a plain and a light sheet, make 72; kinds 0 to
// 36 make 37; two single sheets follow. Types and kinds count from 0 but versions from 1, so the
// names run from attraction0_1.plist to attraction8_4.plist and from human_000.plist to
// human_036.plist.
void SplashScene::loadSheets() {
    engine::FrameCache& frames = engine::FrameCache::instance();
    char name[256];
    for (int type = 0; type <= 8; ++type) {
        for (int version = 1; version <= 4; ++version) {
            std::snprintf(name, sizeof name, "attraction%d_%d.plist", type, version);
            frames.addSheet(name);
            std::snprintf(name, sizeof name, "attractionlight%d_%d.plist", type, version);
            frames.addSheet(name);
        }
    }
    for (int kind = 0; kind <= 36; ++kind) {
        std::snprintf(name, sizeof name, "human_%03d.plist", kind);
        frames.addSheet(name);
    }
    frames.addSheet("band.plist");
    frames.addSheet("deadanime.plist");
}
