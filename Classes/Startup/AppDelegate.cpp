#include "Startup/AppDelegate.h"

#include "Bridges/AdUtils.h"
#include "Bridges/AlertViewManager.h"
#include "Common/GameLog.h"
#include "Park/GameManager.h"
#include "Startup/SplashScene.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "platform/JavaBridge.h"

AppDelegate::AppDelegate() {
    GameContext::setCurrent(&context_);
}

AppDelegate::~AppDelegate() {
    if (GameContext::current() == &context_) GameContext::setCurrent(nullptr);
}

std::vector<std::string> AppDelegate::searchPaths() {
    return {"res",
            "res/img",
            "fonts",
            "sound",
            "res/img/common",
            "res/img/stage",
            "res/img/human",
            "res/img/attraction",
            engine::Files::instance().writableDir()};
}

bool AppDelegate::start() {
    GAME_TRACE();
    engine::Stage& stage = engine::Stage::instance();
    // The stage's output (window or headless surface) exists before the application starts;
    // it was opened under the view name "vorn". The GL context attributes have no meaning on
    // the 2D renderer and are not requested.
    stage.setStatsOverlay(true);
    stage.setFrameInterval(1.0f / 60);
    stage.setDesignSize(engine::Size(640, 1136));
    engine::Files::instance().setSearchPaths(searchPaths());
    // A watched video pays its reward, one closed before its end only resumes the park.
    AdUtils::registerEntries();
    // A store that cannot keep the save is told to the player once, naming the cause (no free
    // space, or a folder that cannot be written), as is a damaged save that had to be set
    // aside; the game goes on either way.
    engine::Store::instance().setTroubleHandler(
        [](engine::Store::Trouble trouble, const std::string&) {
            const char* message = trouble == engine::Store::Trouble::Damaged ? kSaveDamagedMessage
                                  : trouble == engine::Store::Trouble::Unwritable
                                      ? kSaveUnwritableMessage
                                      : kSaveUnusableMessage;
            AlertViewManager::getInstance()->showAlertView("", message, nullptr, ButtonCount::One,
                                                           "OK", "", "");
        });
    stage.runScene(SplashScene::createScene());
    GAME_TRACE();
    return true;
}

void AppDelegate::enterBackground() {
    GAME_TRACE();
    engine::Stage::instance().pause();
    if (GameManager* gm = GameManager::getInstance()) gm->setBackgroundTimeInit();
    engine::Audio::instance().pauseMusic();
    GAME_TRACE();
}

void AppDelegate::enterForeground() {
    GAME_TRACE();
    engine::Stage::instance().resume();
    if (GameManager* gm = GameManager::getInstance()) gm->setBackgroundTime();
    engine::Audio::instance().resumeMusic();
    GAME_TRACE();
}
