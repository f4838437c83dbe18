// SplashScene: the road from start-up to the park. It shows the splash picture, checks the
// device clock against the host's Date header, downloads the configuration "init.json",
// caches a body that passes the configuration's checks (a valid body that cannot be cached, a
// full disk, is still used for this run), parses the cached copy, and after
// more than one second loads the four master tables and every sprite sheet, then replaces
// itself with the main scene. Failures the player must act on are native alerts: the clock
// alert (retry) and the download alert (retry or quit).
//
// Ownership and lifecycle: createScene() makes a scene node holding the layer; the stage
// holds the scene and releases it when the main scene replaces it. HTTP answers and alert
// presses arrive on the main thread. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Http.h"
#include "engine/Node.h"

class SplashScene : public engine::Node {
  public:
    // A scene node holding a set-up splash layer.
    static engine::ScenePtr createScene();
    static std::shared_ptr<SplashScene> create();

    const char* typeName() const override { return "SplashScene"; }
    void onEnter() override;
    void step(float dt) override;

    // The clock check: a HEAD request for the configuration URL.
    void clockCheckStart();
    void clockChecked(const engine::HttpResponse& response);
    void downloadStart();
    void checked(const engine::HttpResponse* response);
    void loadJson();

    float splashElapsed() const { return splashElapsed_; }
    bool configReady() const { return configReady_; }
    // How many times the loading step ran (once per scene).
    int loads() const { return loads_; }

    static std::string configUrl();
    // Takes the configuration `body` (the cached "init.json" through the search paths when it
    // is empty) into GameData and, when it was taken, sets up the advertising
    // (AdUtils::initAd) and the analytics, in that order. False when it was not taken.
    static bool loadConfig(const std::string& body);
    // Adds every sprite sheet of the game to the frame cache, in the loading order.
    static void loadSheets();
    // The device clock may differ from the host's by this much.
    static constexpr double kClockTolerance = 600;

  private:
    bool setUp();
    void loadAll();
    // The start-up's requests time out after the settings of engine::Config.
    static void limit(engine::HttpRequest& request);
    // A downloaded body that passed the checks but could not be cached, used instead of the
    // file once (empty otherwise).
    std::string uncached_;
    float splashElapsed_ = 0;
    bool configReady_ = false;
    int loads_ = 0;
};
