// ParkTutorial: what the game manager runs of Rida's tutorial. The tutorial's folder lies above
// the park and implements it (TutorialRunner); the start-up installs it on the game manager
// (GameManager::setTutorial), whose members updateTutorial(), updateEtcTutorial() and
// TutorialPopup() call it. Without one installed those members do nothing.
//
// The tutorial's state stays the game manager's (the stored steps, tutorialstop); the
// implementation holds none. Main thread only.
#pragma once

#include <string>

class GameManager;
namespace engine {
class Node;
}

class ParkTutorial {
  public:
    virtual ~ParkTutorial() = default;
    // The row of the current step and sub-step, once.
    virtual void update(GameManager& gm) = 0;
    // The next smile-change hint.
    virtual void updateHints(GameManager& gm) = 0;
    // One line of Rida's speech with the face `face`.
    virtual void popup(GameManager& gm, const std::string& text, int face) = 0;
    // Removes the pointing hand beside `target`, if there is one.
    virtual void removeHand(engine::Node* target) = 0;
};
