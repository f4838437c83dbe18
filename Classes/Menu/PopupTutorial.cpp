/*
 * Fills the base popup with one line of speech and releases the waiting tutorial on leaving.
 */
#include "Menu/PopupTutorial.h"

#include "Park/GameManager.h"

bool PopupTutorial::Setting(const std::string& text, const std::string& picture,
                            TouchHandler onDecide) {
    text_ = text;
    picture_ = picture;
    return Popup::Setting("dead_big.csb", "", text, picture, "", std::move(onDecide));
}

void PopupTutorial::step(float /*dt*/) {}

void PopupTutorial::onExit() {
    Popup::onExit();
    // At shutdown the manager may already be gone.
    if (GameManager* gm = GameManager::getInstance()) gm->setTutorialstop(false);
}
