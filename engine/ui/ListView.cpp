#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

ListView::ListView() : inner_(Node::create()) {
    setTouchEnabled(true);
    inner_->setName("inner");
    addChild(inner_);
}

void ListView::pushBackItem(const NodePtr& item) {
    VCHECK(item, return );
    VCHECK(item->parent() == nullptr, return );
    items_.push_back(item);
    inner_->addChild(item);
    refreshLayout();
}

void ListView::removeAllItems() {
    for (const NodePtr& item : items_) {
        if (item->parent() == inner_.get()) inner_->removeChild(item.get());
    }
    items_.clear();
    refreshLayout();
    setScrollOffset(0);
}

void ListView::removeItem(Node* item) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [item](const NodePtr& p) { return p.get() == item; });
    if (it == items_.end()) return;
    NodePtr keep = *it;
    items_.erase(it);
    if (keep->parent() == inner_.get()) inner_->removeChild(keep.get());
    refreshLayout();
}

void ListView::setItemMargin(float margin) {
    margin_ = std::max(0.0f, margin);
    refreshLayout();
}

void ListView::setInnerContainerSize(Size s) {
    minInner_ = s;
    refreshLayout();
}

float ListView::maxScroll() const {
    return std::max(0.0f, inner_->contentSize().height - contentSize().height);
}

void ListView::setScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxScroll());
    // The inner container's top lies at the list's top when the offset is 0.
    inner_->setPosition(0, contentSize().height - inner_->contentSize().height + offset_);
}

void ListView::refreshLayout() {
    // Items that someone else took out of the list are no longer items.
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [this](const NodePtr& p) { return p->parent() != inner_.get(); }),
                 items_.end());
    const float offset = offset_;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        total += items_[i]->boundingBox().size.height;
        if (i + 1 < items_.size()) total += margin_;
    }
    const Size list = contentSize();
    const float height = std::max({list.height, minInner_.height, total});
    inner_->setAnchor(Vec2(0, 0));
    inner_->setContentSize(Size(list.width, height));
    float top = height;
    for (const NodePtr& item : items_) {
        const Rect box = item->boundingBox();
        item->setPosition(item->position() + Vec2(-box.minX(), top - box.maxY()));
        top -= box.size.height + margin_;
    }
    setScrollOffset(offset);
}

void ListView::visit(Renderer& renderer, const Affine& parentWorld, uint8_t parentOpacity,
                     Color3 parentColor) {
    if (!isVisible()) return;
    if (!clipping_) {
        Widget::visit(renderer, parentWorld, parentOpacity, parentColor);
        return;
    }
    const Affine world = parentWorld * localTransform();
    const Size s = contentSize();
    renderer.pushClip(transformRect(world, Rect(0, 0, s.width, s.height)));
    Widget::visit(renderer, parentWorld, parentOpacity, parentColor);
    renderer.popClip();
}

void ListView::dragBegan(const Touch& t) {
    dragging_ = true;
    scrolling_ = false;
    dragStart_ = t.location;
    dragStartOffset_ = scrollOffset();
}

bool ListView::dragMoved(const Touch& t) {
    if (!dragging_) return false;
    if (!scrolling_ && t.location.distance(dragStart_) > kScrollThreshold) scrolling_ = true;
    if (scrolling_) {
        // The finger's travel in the list's own units (the list may be scaled).
        const float dy = toLocal(t.location).y - toLocal(dragStart_).y;
        setScrollOffset(dragStartOffset_ + dy);
    }
    return scrolling_;
}

void ListView::dragEnded() {
    dragging_ = false;
    scrolling_ = false;
}

void ListView::childTouchBegan(const Touch& t) {
    claimedByChild_ = true;
    dragBegan(t);
}

bool ListView::childTouchMoved(const Touch& t) {
    return dragMoved(t);
}

void ListView::childTouchEnded(const Touch&) {
    claimedByChild_ = false;
    dragEnded();
}

void ListView::onTouchPhase(TouchPhase phase, const Touch& touch) {
    switch (phase) {
        case TouchPhase::Began:
            dragBegan(touch);
            break;
        case TouchPhase::Moved:
            dragMoved(touch);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            dragEnded();
            break;
    }
}

}  // namespace engine
