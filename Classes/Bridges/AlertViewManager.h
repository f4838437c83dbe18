// AlertViewManager: native alert dialogs of the app's Java side, and the closures that answer
// their buttons.
//
// showAlertView() stores the caller's closure under a fresh id and calls "showAlert" on the
// Java side with that id (-1 for a dialog without closure). When a button is pressed the Java
// side calls the native entry "onClickCallback" (button type, id) on any thread; the bridge
// posts it to the main thread, where the closure stored under the id runs once, with the
// button type, and is forgotten. A dialog dismissed without a press keeps its closure for the
// rest of the run.
//
// Ownership and lifecycle: one instance in each game context (GameContext), created by the
// first getInstance() and freed with the context; it owns the pending closures. Main thread
// only (the native entry only posts).
#pragma once

#include <functional>
#include <map>
#include <string>

// The number of buttons of a dialog.
enum class ButtonCount : int { One = 1, Two = 2, Three = 3 };

// The pressed button as the Java side reports it: 0 is the first button; the game treats any
// other value as "another button".
enum class ButtonType : int { First = 0, Second = 1, Third = 2 };

class AlertViewManager {
  public:
    using Closure = std::function<void(ButtonType)>;

    static AlertViewManager* getInstance();

    // Shows a dialog; `closure` (if not empty) is called once with the pressed button. Buttons
    // beyond `count` are not shown (callers pass "" for them).
    void showAlertView(const std::string& title, const std::string& message, const Closure& closure,
                       ButtonCount count, const std::string& b1, const std::string& b2,
                       const std::string& b3);

    // Calls "showAlert" with title, message, b2 (null unless count >= 2), b1, b3 (null unless
    // count >= 3) and the id: the second button's text comes before the first's.
    static void showAlertViewMain(const std::string& title, const std::string& message,
                                  ButtonCount count, const std::string& b1, const std::string& b2,
                                  const std::string& b3, int id);

    // A button of dialog `index` was pressed (main thread): runs and forgets the closure stored
    // under `index`; nothing for -1 or an id without closure.
    void onClickCallback(int buttonType, int index);

    // Installs the handler of the native entry "onClickCallback" (done at creation; again after
    // platform::JavaBridge::reset()).
    static void registerEntries();

    // How many closures wait for a press.
    size_t pendingCount() const { return pending_.size(); }
    // Tests only: the id the next closure gets (to reach the wrap-around).
    void setNextIdForTesting(int id) { nextId_ = id; }

  private:
    AlertViewManager();

    int nextId_ = 0;
    std::map<int, Closure> pending_;
};
