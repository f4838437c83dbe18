// ListView: a vertical list that scrolls by dragging. Its items are children of an inner
// container, stacked from the top in the order they were appended, `itemMargin` design units
// apart, each at the left edge. The inner container is as wide as the list and as tall as the
// items need (at least the list's height, and at least a height set with
// setInnerContainerSize); the list shows the window of it that its own rectangle covers, and
// with clipping on (the default) nothing outside that window is drawn or can be touched.
//
// Scrolling: a touch inside the list, on an item or between items, drags the inner container
// vertically with the finger, clamped so that the first item's top never comes below the
// list's top and the last item's bottom never rises above the list's bottom. There is no
// inertia: the list stops when the finger does.
//
// The 5-unit rule: a touch that moves more than kScrollThreshold (5) design units from where it
// began, in any direction, is a scroll. From that move on the list scrolls, and the widget item
// that took the touch hears Cancelled (and nothing more of that touch), so a drag never
// activates a button in the list. A touch that stays within 5 units is a tap: the item hears
// it as usual and the list does not move.
//
// Ownership and lifecycle: the list owns its inner container, which owns the items. Main thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class ListView : public Widget {
  public:
    static constexpr float kScrollThreshold = 5;

    ListView();
    static std::shared_ptr<ListView> create() { return std::make_shared<ListView>(); }
    const char* typeName() const override { return "ListView"; }

    // Appends `item` (which must have no parent) below the last one and lays the list out.
    void pushBackItem(const NodePtr& item);
    // Removes every item (the scroll position returns to the top).
    void removeAllItems();
    // Removes one item (the list closes the gap).
    void removeItem(Node* item);
    size_t itemCount() const { return items_.size(); }
    Node* item(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    const std::vector<NodePtr>& items() const { return items_; }

    // Space between consecutive items, design units.
    void setItemMargin(float margin);
    float itemMargin() const { return margin_; }
    void setClipping(bool on) { clipping_ = on; }
    bool isClipping() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    Node* innerContainer() const { return inner_.get(); }
    // The least size of the inner container (its width is always the list's).
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const { return inner_->contentSize(); }

    // How far the list is scrolled down from the top, design units: 0 shows the first item at
    // the top, maxScroll() shows the end of the list.
    float scrollOffset() const { return offset_; }
    float maxScroll() const;
    void setScrollOffset(float offset);
    void scrollToTop() { setScrollOffset(0); }
    void scrollToBottom() { setScrollOffset(maxScroll()); }
    // Whether the current touch has become a scroll.
    bool isScrolling() const { return scrolling_; }

    // Places the items again (after an item changed its size).
    void refreshLayout();

    void visit(Renderer& renderer, const Affine& parentWorld, uint8_t parentOpacity,
               Color3 parentColor) override;

  protected:
    void sizeChanged() override { refreshLayout(); }
    bool acceptsTouch() const override { return !claimedByChild_; }
    void onTouchPhase(TouchPhase phase, const Touch& touch) override;

  private:
    friend class Widget;
    // A widget inside the list took, moved or ended a touch (see Widget); childTouchMoved
    // answers whether the touch is now a scroll.
    void childTouchBegan(const Touch& t);
    bool childTouchMoved(const Touch& t);
    void childTouchEnded(const Touch& t);
    void dragBegan(const Touch& t);
    bool dragMoved(const Touch& t);
    void dragEnded();

    NodePtr inner_;
    std::vector<NodePtr> items_;
    float margin_ = 0;
    bool clipping_ = true;
    Size minInner_;
    float offset_ = 0;
    bool dragging_ = false;
    bool scrolling_ = false;
    bool claimedByChild_ = false;
    Vec2 dragStart_;
    float dragStartOffset_ = 0;
};
using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace engine
