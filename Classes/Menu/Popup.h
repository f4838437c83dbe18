// Popup: the base of the game's dialogs. A popup is a layer that holds one layout file (its
// root renamed "popup") and fills the layout's common nodes when they exist: the texts
// "title", "description" and "subdescription", the picture "icon", the decide button
// "decide" (with its label "decide/text") and the close button "close". A layout with a
// picture frame ("frame" with its inner box "inner") shows the picture fitted to that box,
// whatever the picture's size: scaled, keeping its proportions, to fit inside it, and further
// until it spans at least 85 % of the box's width and height (a picture of another shape then
// reaches a little into the frame), centred on it.
//
// Use: create the popup (Popup::create(), or create<Derived>() for a derived class), fill it
// with one of SettingCommon / Setting / SettingF (a derived class calls one from its own
// set-up), then hand it to GameManager::setPopup, which puts it on top of the menu's popup
// container "popupmenu". Popups stack in the order they are opened; there is no queue.
//
// Lifecycle and ownership: the popup container holds the popup; the popup holds its layout
// root. A popup closes by removing itself from its parent — through the close button, its own
// decide handler, or the end of an action — and is freed by the reference counting once
// nothing holds it. That is safe inside its own button handler: the event dispatcher holds the
// touched button while it calls, and close() keeps the popup alive until it returns. The back
// key closes the topmost popup unless its tag is 255 (GameManager, through backKey()). Leaving the
// tree ends the per-frame step. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/Events.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

class Popup : public engine::Node {
  public:
    // A button handler: the touched widget and the phase of the touch. The game's handlers act
    // on TouchPhase::Ended.
    using TouchHandler = engine::Widget::TouchHandler;

    // The tag of a popup the back key must not close.
    static constexpr int kBackKeyProof = 255;

    Popup();
    ~Popup() override;

    // A new popup of type T (Popup or a derived class) after init(); null when init() fails.
    template <class T = Popup, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto p = std::make_shared<T>(std::forward<Args>(args)...);
        if (!p->init()) return nullptr;
        return p;
    }

    const char* typeName() const override { return "Popup"; }

    // Set-up at creation: nothing in the base class; true on success.
    virtual bool init() { return true; }
    // The per-frame step (nothing in the base class). `dt` in seconds.
    void step(float dt) override;

    // Loads `file` (a ".csb" layout found through the search paths), names its root "popup",
    // takes the root's content size, adds it and starts the per-frame step; then fills the
    // common nodes: a non-empty title / description is shown by "title" / "description" (their
    // auto size switched off first), "subdescription" gets auto size off, "decide" gets
    // `onDecide` as its touch handler and a non-empty `decideLabel` on "decide/text" (outlined
    // (0, 32, 0, 255), width 2), "close" gets the close handler. Missing nodes are skipped.
    // False (logged with the file) when the layout cannot be loaded or the popup was already
    // filled; nothing is added then.
    bool SettingCommon(const std::string& file, const std::string& title,
                       const std::string& description, const std::string& decideLabel,
                       TouchHandler onDecide);
    // SettingCommon, then a non-empty `picture` (a PNG file name) on "icon"; then one step of
    // frame time 0.
    bool Setting(const std::string& file, const std::string& title, const std::string& description,
                 const std::string& picture, const std::string& decideLabel, TouchHandler onDecide);
    // SettingCommon, then the sprite frame `pictureFrame` (from the frame cache) on "icon";
    // then one step of frame time 0. The layout must have "icon" (logged when it has not).
    bool SettingF(const std::string& file, const std::string& title, const std::string& description,
                  const std::string& pictureFrame, const std::string& decideLabel,
                  TouchHandler onDecide);

    // Hides "popup/decide".
    void ButtonOff();

    // The close handler of "close": on TouchPhase::Ended, sound "sound/pat.mp3" (gain 0.5) and
    // close(); other phases are ignored.
    void onClose(engine::Widget* sender, engine::TouchPhase phase);
    // Removes the popup from its parent (nothing when it has none). The popup stays alive
    // until this returns, so callers inside its own handlers may call it last.
    void close();
    // The back key reached this popup (the topmost one, not tagged 255; GameManager): the base
    // class closes it. A popup that paused the park closes through its own closing path, which
    // resumes it.
    virtual void backKey();

    // The layout root "popup" (null before a filling operation succeeded).
    engine::Node* root() const { return root_.get(); }
    // The layout file the popup was filled from ("" before).
    const std::string& layoutFile() const { return layoutFile_; }

  private:
    // Fits "icon" to "frame/inner" when the layout has both.
    void fitPicture();

    engine::NodePtr root_;
    std::string layoutFile_;
};
using PopupPtr = std::shared_ptr<Popup>;
