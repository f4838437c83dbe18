// MainScene: the one scene the game runs in after loading. It holds the game manager by value
// (so GameManager::getInstance() answers from the creation of the main scene on), the banner
// and icon advertisements, the fade overlay that hides a rebuild of the park, the park layout
// "MainScene" and the heads-up menu "menu"; it forwards the back key to the game manager and
// runs the game manager's step once per frame. It is the park's scene (ParkScene): it installs
// the game's parts on its game manager at construction (GameParts::install) and hands itself to
// the game manager with every init().
//
// Children (name, z): the banner web view (unnamed, 0), the icon web view ("icon", 0, only when
// the configuration asks for it), the overlay ("splash", 5), the park ("MainScene", 0, at
// (0, 100)) and the menu ("menu", 4, at (0, 100)). Setting() replaces the park and the menu;
// nothing else is ever replaced.
//
// Ownership: createScene() makes a scene node holding the layer; the stage holds it for the
// rest of the run. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Park/GameManager.h"
#include "Park/ParkScene.h"
#include "engine/Node.h"

class MainScene : public engine::Node, public ParkScene {
  public:
    // The fade duration of the overlay, each way: ParkScene::kFadeSeconds.

    // The scene holding a new main scene layer; null when the set-up failed.
    static engine::ScenePtr createScene();
    // A new main scene layer after its set-up, or null.
    static std::shared_ptr<MainScene> create();

    MainScene();
    ~MainScene() override;
    const char* typeName() const override { return "MainScene"; }

    // (Re)builds the park layout and the menu and hands them to the game manager.
    void Setting();
    // Covers the screen with the overlay (0.3 s) and hides the icon advertisement at once /
    // uncovers it (0.3 s) and shows the icon again when the fade has ended.
    void FadeIn() override;
    void FadeOut();
    // The rebuild of a time skip or a smile change: `seconds` after now (timed on this layer,
    // which the park's pause does not stop), FadeOut() and Setting().
    void rebuildAfter(float seconds) override;
    // Runs `fn` once, `seconds` after now, on this layer.
    void runAfter(std::function<void()> fn, float seconds) override;
    // The key-release handler: the back key asks the game manager to handle it next frame.
    void onKeyReleased(int keyCode);

    void step(float dt) override;

    GameManager& gameManager() { return gameManager_; }

  private:
    bool init();

    GameManager gameManager_;
};
