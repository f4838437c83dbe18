// Widget: the base of the UI widgets (Button, Text, Image, ListView, Panel, WebView), and a
// plain touch area itself. A widget is a node that can take touches: when touch-enabled, a
// touch that begins inside its world bounding box (and inside every clipping list around it)
// is taken, and the widget's touch handler hears began, moved, ended and cancelled. The touch
// listener sits on the node (Node::addTouchListener), so the dispatcher's rules hold: the
// front-most node is asked first, a swallowing widget hides the touch from what lies behind,
// hidden widgets (or widgets under a hidden ancestor) are skipped, and a widget that declines
// `began` hears nothing more of that touch.
//
// Phases the handler hears for one touch: Began; then Moved for every move; then Ended when
// the touch is lifted inside the widget, or Cancelled when it is lifted outside, when the
// dispatcher cancels it, or when a scrolling list around the widget turns the touch into a
// scroll (ListView: a move of more than 5 design units). After Cancelled the handler hears
// nothing more of that touch. A touch that stops a gliding list around the widget is a scroll
// from its start: the handler hears nothing of it at all.
//
// The mouse wheel over a touch-enabled widget inside a list scrolls that list; over any other
// swallowing widget it goes no further (a popup's dimming panel keeps it from the lists
// behind).
//
// Looks: the grey look (setGrey) draws the widget's own picture or text desaturated and
// darkened; it does not change whether the widget takes touches. Size: a widget either takes
// the natural size of its content (auto size: the picture's or the text's size) or keeps the
// size it was given; setContentSize gives it a fixed size and turns auto size off.
//
// Ownership and lifecycle: widgets are nodes (shared pointers, see Node.h). The handler is
// held by the widget; the dispatcher holds the widget while it calls it, so a handler may
// remove its own widget (or replace the handler). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Events.h"
#include "engine/Node.h"

namespace engine {

class ListView;

// How a picture name is looked up: a PNG file through the search paths, or a sprite frame of
// the frame cache.
enum class TexType { File, Frame };

class Widget : public Node {
  public:
    using TouchHandler = std::function<void(Widget* sender, TouchPhase phase)>;

    Widget();
    ~Widget() override;
    static std::shared_ptr<Widget> create() { return std::make_shared<Widget>(); }
    const char* typeName() const override { return "Widget"; }
    Widget* asWidget() final { return this; }

    // --- touches
    // A widget that is not touch-enabled takes no touch (touches reach what lies behind it).
    // A plain widget starts disabled; Button and ListView start enabled.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Whether a touch this widget takes is hidden from the listeners behind it (default true).
    void setSwallowTouches(bool on);
    bool swallowTouches() const;
    // The handler for the phases of touches this widget takes; replaces the previous one (an
    // empty function removes it).
    void setTouchHandler(TouchHandler handler) { handler_ = std::move(handler); }
    // Where the current or last touch began, is now (last move) and ended, in world design
    // units.
    Vec2 touchBeganPosition() const { return began_; }
    Vec2 touchMovedPosition() const { return moved_; }
    Vec2 touchEndedPosition() const { return ended_; }
    // Whether `world` lies inside this widget's world bounding box and inside every clipping
    // widget above it (a list's visible window).
    virtual bool hitTest(Vec2 world) const;
    // Whether the children are drawn (and can be touched) only inside this widget's rectangle.
    virtual bool clipsChildren() const { return false; }

    // --- looks and size
    void setGrey(bool grey);
    bool isGrey() const { return grey_; }
    // On: the widget takes the natural size of its content at once and whenever it changes.
    // Off: it keeps its size; it returns to the size last given with setContentSize, if any.
    void setAutoSize(bool on);
    bool isAutoSize() const { return autoSize_; }
    // A fixed size: turns auto size off.
    void setContentSize(Size s) override;

  protected:
    // The size the content would like (picture, text); the plain widget has none of its own.
    virtual Size naturalSize() const { return contentSize(); }
    // Called after the size changed (subclasses size their picture or label to it).
    virtual void sizeChanged() {}
    virtual void greyChanged() {}
    // Called when auto size is switched, before the size is adapted.
    virtual void autoSizeChanged(bool /*on*/) {}
    // Takes the natural size when auto-sized (subclasses call it when their content changes).
    void adaptSize();
    // Sets the size without touching the auto-size setting.
    void applySize(Size s);
    // Hooks for subclasses: whether to take a touch at `began` (after the hit test), and the
    // phases before the handler hears them.
    virtual bool acceptsTouch() const { return true; }
    virtual void onTouchPhase(TouchPhase /*phase*/, const Touch& /*touch*/) {}

    // Called by ListView on the widget it turned a touch into a scroll for.
    friend class ListView;
    void cancelTouch(const Touch& touch);

  private:
    bool began(const Touch& t);
    bool wheeled(Vec2 location, float notches);
    void moved(const Touch& t);
    void ended(const Touch& t, bool cancelledByDispatcher);
    void notify(TouchPhase phase, const Touch& t);

    TouchListenerPtr listener_;
    TouchHandler handler_;
    bool touchEnabled_ = false;
    bool grey_ = false;
    bool autoSize_ = false;
    bool hasFixedSize_ = false;
    Size fixedSize_;
    bool tracking_ = false;
    bool cancelled_ = false;
    std::weak_ptr<Node> scrollParent_;
    Vec2 began_, moved_, ended_;
};
using WidgetPtr = std::shared_ptr<Widget>;

}  // namespace engine
