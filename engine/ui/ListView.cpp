#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

ListView::ListView() : inner_(Node::create()) {
    setTouchEnabled(true);
    inner_->setName("inner");
    addChild(inner_);
    // Registered now, run from the moment the list enters a running tree.
    scheduleStep();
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
    stopGlide();
    place(std::clamp(offset, 0.0f, maxScroll()));
}

void ListView::place(float offset) {
    offset_ = offset;
    // The inner container's top lies at the list's top when the offset is 0.
    inner_->setPosition(0, contentSize().height - inner_->contentSize().height + offset_);
}

void ListView::stopGlide() {
    gliding_ = false;
    velocity_ = 0;
}

void ListView::scrollByWheel(float notches) {
    if (dragging_ || !std::isfinite(notches)) return;
    stopGlide();
    place(std::clamp(offset_ - notches * kWheelStep, 0.0f, maxScroll()));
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
    // A glide goes on from where it is (its spring brings it back within the new ends).
    place(gliding_ ? offset : std::clamp(offset, 0.0f, maxScroll()));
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

bool ListView::dragBegan(const Touch& t) {
    // Items that do not swallow touches may take the same touch one after another; the first
    // one has begun the drag already.
    if (dragging_ && t.location == dragStart_) return caught_;
    // A touch on a gliding list stops it where it is, and is a scroll from its start.
    caught_ = gliding_;
    stopGlide();
    dragging_ = true;
    scrolling_ = caught_;
    dragStart_ = t.location;
    dragStartOffset_ = offset_;
    lastStepOffset_ = offset_;
    return caught_;
}

bool ListView::dragMoved(const Touch& t) {
    if (!dragging_) return false;
    if (!scrolling_ && t.location.distance(dragStart_) > kScrollThreshold) scrolling_ = true;
    if (scrolling_) {
        // The finger's travel in the list's own units (the list may be scaled).
        const float dy = toLocal(t.location).y - toLocal(dragStart_).y;
        place(std::clamp(dragStartOffset_ + dy, 0.0f, maxScroll()));
    }
    return scrolling_;
}

void ListView::dragEnded() {
    if (!dragging_) return;
    dragging_ = false;
    scrolling_ = false;
    caught_ = false;
    // Movement since the last step counts towards the release speed.
    if (offset_ != lastStepOffset_ && lastDt_ > 0) {
        velocity_ = 0.5f * velocity_ + 0.5f * (offset_ - lastStepOffset_) / lastDt_;
        lastStepOffset_ = offset_;
    }
    const bool outside = offset_ < 0 || offset_ > maxScroll();
    if (outside || std::fabs(velocity_) > kFlickSpeed) {
        gliding_ = true;
    } else {
        velocity_ = 0;
    }
}

void ListView::step(float dt) {
    if (!(dt > 0)) return;
    lastDt_ = dt;
    if (dragging_) {
        // The finger's speed, smoothed over the last frames: a finger that rests before it
        // lifts leaves no speed behind.
        velocity_ = 0.5f * velocity_ + 0.5f * (offset_ - lastStepOffset_) / dt;
        lastStepOffset_ = offset_;
        return;
    }
    if (!gliding_) return;
    // Small steps keep the spring stable at any frame time.
    constexpr float kMaxStep = 1.0f / 120;
    int steps = static_cast<int>(std::ceil(dt / kMaxStep));
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps && gliding_; ++i) glide(h);
    lastStepOffset_ = offset_;
}

void ListView::glide(float h) {
    const float top = 0;
    const float end = maxScroll();
    float offset = offset_;
    if (offset >= top && offset <= end) {
        velocity_ *= std::exp(-h / kGlideTime);
        offset += velocity_ * h;
        if (offset >= top && offset <= end && std::fabs(velocity_) < kRestSpeed) {
            place(offset);
            stopGlide();
            return;
        }
    } else {
        // Past an end: a damped spring pulls the list back onto it.
        const float bound = offset < top ? top : end;
        const float x = offset - bound;
        const float a =
            -kSpringOmega * kSpringOmega * x - 2 * kSpringDamping * kSpringOmega * velocity_;
        velocity_ += a * h;
        offset += velocity_ * h;
        const float nx = offset - bound;
        const bool crossed = (x > 0 && nx <= 0) || (x < 0 && nx >= 0);
        if (crossed || (std::fabs(nx) < 0.5f && std::fabs(velocity_) < kRestSpeed)) {
            place(bound);
            stopGlide();
            return;
        }
    }
    // Never farther past an end than kMaxOvershoot: there the glide has spent its speed.
    if (offset < top - kMaxOvershoot) {
        offset = top - kMaxOvershoot;
        velocity_ = 0;
    } else if (offset > end + kMaxOvershoot) {
        offset = end + kMaxOvershoot;
        velocity_ = 0;
    }
    place(offset);
}

bool ListView::childTouchBegan(const Touch& t) {
    claimedByChild_ = true;
    return dragBegan(t);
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
