/*
 * Turns the dispatcher's callbacks into touch phases for one handler, and switches between natural
 * and fixed size. began() decides whether a touch is taken; moved() and ended() act only while
 * tracking_ is set, and cancelled_ silences the handler for the rest of the touch. scrollParent_
 * keeps the nearest list around the widget, which sees each move first and may claim it as a
 * scroll.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/ListView.h"

namespace engine {

Widget::Widget() : listener_(std::make_shared<TouchListener>()) {
    // The listener lives on this node and the dispatcher holds the node while it calls the
    // listener, so `this` is alive in every call.
    listener_->began = [this](const Touch& t) { return began(t); };
    listener_->moved = [this](const Touch& t) { moved(t); };
    listener_->ended = [this](const Touch& t) { ended(t, false); };
    listener_->cancelled = [this](const Touch& t) { ended(t, true); };
    listener_->wheel = [this](Vec2 location, float notches) { return wheeled(location, notches); };
    listener_->swallow = true;
    listener_->enabled = touchEnabled_;
    addTouchListener(listener_);
}

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    listener_->enabled = on;
}

void Widget::setSwallowTouches(bool on) {
    listener_->swallow = on;
}

bool Widget::swallowTouches() const {
    return listener_->swallow;
}

bool Widget::hitTest(Vec2 world) const {
    if (!worldBoundingBox().contains(world)) return false;
    // A widget scrolled out of a list's window still has a bounding box there, so every clipping
    // ancestor must contain the point too.
    for (const Node* p = parent(); p; p = p->parent()) {
        const auto* w = dynamic_cast<const Widget*>(p);
        if (w && w->clipsChildren() && !w->worldBoundingBox().contains(world)) return false;
    }
    return true;
}

void Widget::setGrey(bool grey) {
    if (grey == grey_) return;
    grey_ = grey;
    greyChanged();
}

void Widget::setAutoSize(bool on) {
    autoSize_ = on;
    autoSizeChanged(on);
    if (on) {
        adaptSize();
    } else {
        // Applied even when the size stays the same, so that sizeChanged() runs and a subclass can
        // switch its content to the fixed layout.
        applySize(hasFixedSize_ ? fixedSize_ : contentSize());
    }
}

void Widget::setContentSize(Size s) {
    fixedSize_ = s;
    hasFixedSize_ = true;
    autoSize_ = false;
    applySize(s);
}

void Widget::applySize(Size s) {
    // The base version is called by name: the override would record a fixed size and turn auto
    // size off.
    Node::setContentSize(s);
    sizeChanged();
}

void Widget::adaptSize() {
    if (autoSize_) applySize(naturalSize());
}

void Widget::notify(TouchPhase phase, const Touch& t) {
    onTouchPhase(phase, t);
    // A copy: the handler may replace itself.
    TouchHandler handler = handler_;
    if (handler) handler(this, phase);
}

bool Widget::began(const Touch& t) {
    if (!touchEnabled_ || !visibleInTree() || !acceptsTouch() || !hitTest(t.location)) return false;
    tracking_ = true;
    cancelled_ = false;
    began_ = moved_ = ended_ = t.location;
    scrollParent_.reset();
    std::shared_ptr<ListView> list;
    // A list handles its own touches, so it looks for no outer list to share them with.
    if (!dynamic_cast<ListView*>(this)) {
        for (Node* p = parent(); p; p = p->parent()) {
            if (auto* l = dynamic_cast<ListView*>(p)) {
                list = std::static_pointer_cast<ListView>(l->shared_from_this());
                break;
            }
        }
    }
    scrollParent_ = list;
    if (list && list->childTouchBegan(t)) {
        // The touch stopped a gliding list: it is a scroll from its start, and this widget
        // hears nothing of it.
        cancelled_ = true;
        // Taken all the same, with tracking_ set, so later moves and the lift still reach the
        // list.
        return true;
    }
    notify(TouchPhase::Began, t);
    return true;
}

bool Widget::wheeled(Vec2 location, float notches) {
    if (!touchEnabled_ || !visibleInTree() || !hitTest(location)) return false;
    // The list itself, or the list around an item, scrolls.
    for (Node* n = this; n; n = n->parent()) {
        if (auto* list = dynamic_cast<ListView*>(n)) {
            list->scrollByWheel(notches);
            return true;
        }
    }
    // Anything else that swallows touches keeps the wheel from what lies behind it.
    return listener_->swallow;
}

void Widget::moved(const Touch& t) {
    if (!tracking_) return;
    moved_ = t.location;
    // Held weakly: if the list is destroyed during the touch, lock() gives null and the touch goes
    // on as a plain one.
    auto list = std::static_pointer_cast<ListView>(scrollParent_.lock());
    // Asked before the cancelled_ test, because the list needs the moves after it has claimed the
    // touch. cancelTouch() ignores repeats, so the handler hears Cancelled once.
    if (list && list->childTouchMoved(t)) {
        cancelTouch(t);
        return;
    }
    if (cancelled_) return;
    notify(TouchPhase::Moved, t);
}

void Widget::ended(const Touch& t, bool cancelledByDispatcher) {
    if (!tracking_) return;
    tracking_ = false;
    ended_ = t.location;
    auto list = std::static_pointer_cast<ListView>(scrollParent_.lock());
    scrollParent_.reset();
    // The list hears the end of a cancelled touch too, since it followed the scroll.
    if (list) list->childTouchEnded(t);
    if (cancelled_) return;
    cancelled_ = true;
    const bool inside =
        !cancelledByDispatcher && isRunning() && visibleInTree() && hitTest(t.location);
    notify(inside ? TouchPhase::Ended : TouchPhase::Cancelled, t);
}

void Widget::cancelTouch(const Touch& t) {
    if (!tracking_ || cancelled_) return;
    cancelled_ = true;
    notify(TouchPhase::Cancelled, t);
}

}  // namespace engine
