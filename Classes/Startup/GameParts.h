// GameParts: the start-up's wiring of a game manager to the folders above the park. install()
// hands it the menu's views (MenuViews), the tutorial (TutorialRunner) and the guest factory
// (Human::enterPark), and registers what those folders add to the automation interface for it
// (the tutorial's "tutorialPopup" state, the cards' commands; removed with the game manager's
// other entries when it is destroyed).
//
// The main scene installs its game manager at construction; a test that builds a game manager
// of its own installs it the same way before init(). The views and the tutorial are stateless
// process-wide objects. Main thread only.
#pragma once

class GameManager;

class GameParts {
  public:
    static void install(GameManager& gm);
};
