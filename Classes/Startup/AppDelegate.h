// AppDelegate: the game's application object, one for the process (owned by the program's
// main()). Its start-up configures the view (design resolution, frame interval, statistics
// overlay) and replaces the resource search paths, then runs the splash scene. Going to the
// background pauses the engine and the music and tells the game manager, if one exists;
// coming back undoes that. The start-up also installs the store's trouble handler: a store that
// cannot keep the save (for want of space, or because its folder cannot be written), or a
// damaged save set aside, is told to the player once with a native alert (the game goes on in
// memory, or with a new park).
//
// It owns the game's context (GameContext): made current by the constructor, so that the splash
// scene, the main scene and every service find it, and no longer current after the destructor
// (the scenes the stage drops at its shutdown, after the application object, find none and
// touch no service; the game manager only takes itself out of a context that is still there).
//
// Lifecycle: constructed before the stage runs a frame; start() once; the background and
// foreground handlers any number of times, in any state. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Common/GameContext.h"
#include "engine/Application.h"

class AppDelegate : public engine::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    bool start() override;
    void enterBackground() override;
    void enterForeground() override;

    // The resource search paths, in order; the writable directory comes last.
    static std::vector<std::string> searchPaths();

    // The alerts of the store's troubles (empty title, one button "OK").
    static constexpr const char* kSaveUnusableMessage =
        "セーブデータを保存できませんでした\n端末の空き容量を確認してください";
    static constexpr const char* kSaveUnwritableMessage =
        "セーブデータを保存できませんでした\n保存先に書き込めません";
    static constexpr const char* kSaveDamagedMessage =
        "セーブデータが壊れていたため、新しく始めます";

  private:
    GameContext context_;
};
