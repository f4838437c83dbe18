// Application: the program's application object, one for the process. The program (window
// or headless) creates it, calls start() once when the engine is up, and reports the app
// leaving for the background and coming back; the game's subclass configures the view and
// search paths and runs the first scene.
//
// Ownership and lifecycle: owned by the program's main() for the whole run; `current()` is
// the one registered by its constructor (null before and after). Main thread only.
#pragma once

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current();

    // Called once the stage exists; returns false to end the program.
    virtual bool start() = 0;
    // The app went to the background (desktop: window minimised or hidden).
    virtual void enterBackground() {}
    // The app came back to the foreground.
    virtual void enterForeground() {}
};

}  // namespace engine
