// ListView: a vertical list that scrolls by dragging, by flicking and by the mouse wheel. Its
// items are children of an inner container, stacked from the top in the order they were
// appended, `itemMargin` design units apart, each at the left edge. The inner container is as
// wide as the list and as tall as the items need (at least the list's height, and at least a
// height set with setInnerContainerSize); the list shows the window of it that its own
// rectangle covers, and with clipping on (the default) nothing outside that window is drawn or
// can be touched.
//
// Dragging: a touch inside the list, on an item or between items, drags the inner container
// vertically with the finger, clamped so that the first item's top never comes below the
// list's top and the last item's bottom never rises above the list's bottom.
//
// Flicking: the list follows the finger's speed of the last frames before release and glides
// on, slowing down (its speed falls by a factor e every kGlideTime seconds) until it creeps
// slower than kRestSpeed. A glide that reaches an end does not stop dead: it runs on past the
// end by at most kMaxOvershoot units and is pulled back onto the end by a damped spring, so the
// list always comes to rest within its ends. A touch on a gliding list stops it where it is;
// that touch is a scroll from its start and no item hears of it. Gliding is driven by the
// list's per-frame step and its frame time, so it takes the same frames at any speed the
// machine runs at.
//
// The mouse wheel (desktop): each notch scrolls kWheelStep units at once, clamped at the ends,
// and stops a glide.
//
// The 5-unit rule: a touch that moves more than kScrollThreshold (5) design units from where it
// began, in any direction, is a scroll. From that move on the list scrolls, and the widget item
// that took the touch hears Cancelled (and nothing more of that touch), so a drag never
// activates a button in the list. A touch that stays within 5 units is a tap: the item hears
// it as usual and the list does not move.
//
// Ownership and lifecycle: the list owns its inner container, which owns the items. Its
// per-frame step runs while it is in a running tree. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class ListView : public Widget {
  public:
    static constexpr float kScrollThreshold = 5;
    // Glide: the speed falls by a factor e every kGlideTime seconds; below kRestSpeed (units a
    // second) the list stops. A release slower than kFlickSpeed does not glide at all.
    static constexpr float kGlideTime = 0.35f;
    static constexpr float kRestSpeed = 12;
    static constexpr float kFlickSpeed = 60;
    // How far a glide may run past an end, design units, and the spring that brings it back
    // (angular frequency in 1/s, damping ratio).
    static constexpr float kMaxOvershoot = 80;
    static constexpr float kSpringOmega = 14;
    static constexpr float kSpringDamping = 0.8f;
    // Design units one wheel notch scrolls.
    static constexpr float kWheelStep = 60;

    ListView();
    static std::shared_ptr<ListView> create() { return std::make_shared<ListView>(); }
    const char* typeName() const override { return "ListView"; }

    // Appends `item` (which must have no parent) below the last one and lays the list out.
    void pushBackItem(const NodePtr& item);
    // Removes every item (the scroll position returns to the top, a glide stops).
    void removeAllItems();
    size_t itemCount() const { return items_.size(); }
    Node* item(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    const std::vector<NodePtr>& items() const { return items_; }

    // Space between consecutive items, design units.
    void setItemMargin(float margin);
    float itemMargin() const { return margin_; }
    void setClipping(bool on) { clipping_ = on; }
    bool isClipping() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    // The least size of the inner container (its width is always the list's).
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const { return inner_->contentSize(); }

    // How far the list is scrolled down from the top, design units: 0 shows the first item at
    // the top, maxScroll() shows the end of the list. While a glide runs past an end the offset
    // lies outside 0..maxScroll() by at most kMaxOvershoot; at rest it never does.
    float scrollOffset() const { return offset_; }
    float maxScroll() const;
    // Scrolls to `offset` (clamped to the ends) at once; a glide stops.
    void setScrollOffset(float offset);
    void scrollToTop() { setScrollOffset(0); }
    void scrollToBottom() { setScrollOffset(maxScroll()); }
    // Whether the current touch has become a scroll.
    bool isScrolling() const { return scrolling_; }
    // Whether the list moves on its own (a glide or the pull back onto an end).
    bool isGliding() const { return gliding_; }
    // One wheel movement of `notches` (positive: away from the user, towards the top of the
    // list; fractions from touchpads are fine).
    void scrollByWheel(float notches);

    // Places the items again (after an item changed its size).
    void refreshLayout();

    void step(float dt) override;
    void visit(Renderer& renderer, const Affine& parentWorld, uint8_t parentOpacity,
               Color3 parentColor) override;

  protected:
    void sizeChanged() override { refreshLayout(); }
    bool acceptsTouch() const override { return !claimedByChild_; }
    void onTouchPhase(TouchPhase phase, const Touch& touch) override;

  private:
    friend class Widget;
    // A widget inside the list took, moved or ended a touch (see Widget). childTouchBegan
    // answers whether the touch caught a gliding list (the item then hears nothing of it);
    // childTouchMoved whether the touch is now a scroll.
    bool childTouchBegan(const Touch& t);
    bool childTouchMoved(const Touch& t);
    void childTouchEnded(const Touch& t);
    bool dragBegan(const Touch& t);
    bool dragMoved(const Touch& t);
    void dragEnded();
    // Puts the inner container at `offset` without clamping.
    void place(float offset);
    void stopGlide();
    // One glide step of `h` seconds.
    void glide(float h);

    NodePtr inner_;
    std::vector<NodePtr> items_;
    float margin_ = 0;
    bool clipping_ = true;
    Size minInner_;
    float offset_ = 0;
    bool dragging_ = false;
    bool scrolling_ = false;
    bool caught_ = false;  // the current touch stopped a glide
    bool claimedByChild_ = false;
    Vec2 dragStart_;
    float dragStartOffset_ = 0;
    bool gliding_ = false;
    float velocity_ = 0;        // units a second: while dragging the finger's, then the glide's
    float lastStepOffset_ = 0;  // the offset at the last step, for the finger's speed
    float lastDt_ = 0;          // the last step's frame time, seconds
};
using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace engine
