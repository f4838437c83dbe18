/*
 * Keeps a tree of nodes and carries enter, exit, action steps and drawing through it. Joining a
 * running parent passes running_ down the subtree and registers steps and actions with the
 * scheduler; leaving walks the children first and then undoes it. Changes to z or to the child
 * list only mark the order dirty, and the next ordered read or visit sorts. Callbacks may change
 * the tree or the action list while either is being walked, so the walks use snapshots, recheck
 * ownership and delay the freeing of removed nodes and stopped actions.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
uint64_t g_arrival = 0;
constexpr float kPi = 3.14159265358979323846f;

// Multiplies two values that stand for fractions of 255, rounding to nearest: 255 leaves the other
// unchanged, and 128 with 128 gives (16384 + 127) / 255 = 64. The product is computed as int, so
// it cannot overflow a byte before the division.
uint8_t mul8(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child may outlive its parent through another NodePtr, so its plain back pointer is cleared
    // before it can dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

// --- hierarchy

void Node::addChild(const NodePtr& child) {
    // Keeps the z the child already has. A null child goes on with 0 and is turned away by the
    // check in the overload below.
    addChild(child, child ? child->z_ : 0);
}

void Node::addChild(const NodePtr& child, int z) {
    VCHECK(child, return );
    VCHECK(child.get() != this, return );
    // A child sits in one list at most, because parent_ can name only one owner; it has to be
    // removed from its old parent first.
    VCHECK(child->parent_ == nullptr, return );
    child->parent_ = this;
    child->z_ = z;
    // A fresh number at each add puts a child that is removed and added again after its siblings
    // of equal z.
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that onEnter() already finds the child linked to its parent and listed among
    // its siblings.
    if (running_) child->enterTree();
}

void Node::addChild(const NodePtr& child, int z, const std::string& name) {
    // The name is set before the add, so that onEnter() can already see it.
    if (child) child->setName(name);
    addChild(child, z);
}

void Node::addChild(const NodePtr& child, int z, int tag) {
    if (child) child->setTag(tag);
    addChild(child, z);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const NodePtr& c) { return c.get() == child; });
    // While removeAllChildren() runs, children still name this parent but the list is already
    // empty, so a removal asked for from their onExit() ends here.
    if (it == children_.end()) return;
    NodePtr keep = *it;  // the child may be freed by the erase otherwise
    // Read before exitTree(), which clears running_; the hold at the end depends on the earlier
    // value.
    const bool wasRunning = keep->running_;
    if (keep->running_) keep->exitTree();
    // Cleanup reaches only the removed child's own actions. Its descendants keep theirs, which go
    // on if the subtree enters a running tree again.
    if (cleanup) {
        keep->stopAllActions();
        keep->cancelAllTimers();
    }
    keep->parent_ = nullptr;
    // Searched again because onExit() may have added or removed siblings, which makes the first
    // iterator invalid.
    children_.erase(std::find(children_.begin(), children_.end(), keep));
    // The scheduler may be inside this child (or below it) right now.
    if (wasRunning && Scheduler::instance().ticking())
        Scheduler::instance().holdUntilTickEnds(std::move(keep));
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<NodePtr> old;
    // The list is emptied first, so callbacks that change the children cannot disturb the loop;
    // `old` keeps each child alive until the end.
    old.swap(children_);
    Scheduler& scheduler = Scheduler::instance();
    for (auto& c : old) {
        const bool wasRunning = c->running_;
        if (c->running_) c->exitTree();
        if (cleanup) {
            c->stopAllActions();
            c->cancelAllTimers();
        }
        c->parent_ = nullptr;
        if (wasRunning && scheduler.ticking()) scheduler.holdUntilTickEnds(c);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = child(name)) removeChild(c, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanup);
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    auto before = [](const NodePtr& a, const NodePtr& b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    };
    // Between two sorts the children are nearly in order (a guest's z follows its walk, a new
    // child comes last): an insertion sort moves only the few that changed place, without the
    // buffer a merge sort allocates. A list far from its order goes to the merge sort.
    const size_t n = children_.size();
    size_t moves = 0;
    // Work is capped at about 4 * n shifts. The cap is tested between insertions, when `moving` is
    // back in its slot, so the merge sort never meets an emptied pointer.
    for (size_t i = 1; i < n && moves <= 4 * n; ++i) {
        if (!before(children_[i], children_[i - 1])) continue;
        NodePtr moving = std::move(children_[i]);
        size_t j = i;
        for (; j > 0 && before(moving, children_[j - 1]); --j, ++moves)
            children_[j] = std::move(children_[j - 1]);
        children_[j] = std::move(moving);
    }
    if (moves > 4 * n) std::stable_sort(children_.begin(), children_.end(), before);
    childrenDirty_ = false;
}

const std::vector<NodePtr>& Node::children() const {
    sortChildren();
    return children_;
}

Node* Node::child(const std::string& name) const {
    return childNamed(name.data(), name.size());
}

Node* Node::child(const char* name) const {
    return name ? childNamed(name, std::strlen(name)) : nullptr;
}

Node* Node::childNamed(const char* name, size_t len) const {
    const uint32_t hash = hashName(name, len);
    // Walks in drawing order, so of several children with the same name the one drawn first is
    // returned.
    for (const auto& c : children()) {
        if (c->nameHash_ == hash && c->name_.size() == len &&
            std::memcmp(c->name_.data(), name, len) == 0)
            return c.get();
    }
    return nullptr;
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children()) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::find(const std::string& name) const {
    for (const auto& c : children()) {
        if (c->name_ == name) return c.get();
        // A child's whole subtree is searched before its next sibling, so a deep match under an
        // earlier child wins over a direct child that comes later.
        if (Node* n = c->find(name)) return n;
    }
    return nullptr;
}

Node* Node::findPath(const std::string& path) const {
    const Node* cur = this;
    size_t pos = 0;
    while (cur && pos < path.size()) {
        size_t slash = path.find('/', pos);
        std::string part =
            path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // Empty parts are skipped, so "/popup//decide" leads to the same node as "popup/decide". A
        // missing step makes `cur` null, which ends the loop and is the result.
        if (!part.empty()) cur = cur->child(part);
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return const_cast<Node*>(cur);
}

void Node::setZ(int z) {
    if (z_ == z) return;
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// --- geometry

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformChanged();
}

void Node::setAnchor(Vec2 a) {
    anchor_ = a;
    transformChanged();
}

// Does not clear sizePending_. A node settling its size calls sizeSettled() first, or a
// transformChanged() that reads contentSize() would start settling again.
void Node::setContentSize(Size s) {
    size_ = s;
    transformChanged();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

Affine Node::localTransform() const {
    // Translate to the position, rotate clockwise, scale, then move the anchor to the origin.
    float rad = rotation_ * kPi / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    const Size size = contentSize();
    float ax = anchor_.x * size.width, ay = anchor_.y * size.height;
    // Chosen so that the anchor point lands on position_. Unrotated at scale 2, a 100 x 40 node
    // anchored at (0.5, 0.5) and placed at (200, 100) has ax = 50 and ay = 20, so its corner goes
    // to (100, 60).
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::worldTransform() const {
    Affine m = localTransform();
    // Each ancestor is applied on the left, from the nearest up to the root. Nothing is cached, so
    // the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Vec2 Node::toWorld(Vec2 local) const {
    return worldTransform().apply(local);
}

Vec2 Node::toLocal(Vec2 world) const {
    return worldTransform().inverse().apply(world);
}

Rect Node::boundingBox() const {
    const Size size = contentSize();
    return transformRect(localTransform(), Rect(0, 0, size.width, size.height));
}

Rect Node::worldBoundingBox() const {
    const Size size = contentSize();
    return transformRect(worldTransform(), Rect(0, 0, size.width, size.height));
}

// --- look

bool Node::visibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

uint8_t Node::displayedOpacity() const {
    uint8_t o = opacity_;
    // Stops at the first ancestor that does not cascade, and so also ignores those above it, as
    // visit() does by passing on 255 there.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = mul8(o, p->opacity_);
    return o;
}

Color3 Node::displayedColor() const {
    Color3 c = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        c = Color3(mul8(c.r, p->color_.r), mul8(c.g, p->color_.g), mul8(c.b, p->color_.b));
    }
    return c;
}

Node* ChildRef::find(const Node* parent) {
    raw_ = parent->child(name_);
    // Held weakly, so the reference does not keep a removed child alive. A miss clears both
    // pointers, and the next get() looks again.
    node_ = raw_ ? raw_->shared_from_this() : NodePtr();
    nameRevision_ = raw_ ? raw_->nameRevision() : 0;
    return raw_;
}

// --- actions

Action* Node::runAction(const ActionPtr& action) {
    VCHECK(action, return nullptr);
    action->start(this);
    actions_.push_back(action);
    // A node outside the running tree only stores the action; enterTree() registers it later.
    if (running_) Scheduler::instance().addActionNode(shared_from_this());
    return action.get();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const ActionPtr& a) { return a.get() == action; });
    if (it == actions_.end()) return;
    ActionPtr keep = std::move(*it);
    // Erased before stop(), so that code reached from stop() no longer finds the action in the
    // list.
    actions_.erase(it);
    keep->stop();
    if (steppingActions_ > 0) retiredActions_.push_back(std::move(keep));
}

void Node::stopActionByTag(int tag) {
    if (Action* a = actionByTag(tag)) stopAction(a);
}

void Node::stopAllActionsByTag(int tag) {
    while (Action* a = actionByTag(tag)) stopAction(a);
}

Action* Node::actionByTag(int tag) const {
    for (const auto& a : actions_) {
        if (a->tag() == tag) return a.get();
    }
    return nullptr;
}

void Node::stopAllActions() {
    std::vector<ActionPtr> old;
    // Actions started from within a stop() go into the emptied list and are not stopped by this
    // call.
    old.swap(actions_);
    for (auto& a : old) a->stop();
    if (steppingActions_ > 0) {
        for (auto& a : old) retiredActions_.push_back(std::move(a));
    }
}

namespace {
// One action of a walk over a node's actions: stepped while it is still the node's, stopped
// when done.
inline void stepActionOf(Node* node, Action* a, float dt) {
    if (a->target() != node) return;
    // The target is checked again because the step's own callbacks may already have stopped the
    // action.
    if (a->stepAndCheck(dt) && a->target() == node) node->stopAction(a);
}
}  // namespace

void Node::stepActions(float dt) {
    const size_t n = actions_.size();
    if (n == 0 || !running_ || paused_) return;
    // Callbacks may stop actions, run new ones or remove this node: the walk steps the actions
    // the node had when it began, each while it is still this node's. It holds plain pointers
    // (no reference counting, which on a park's hundreds of actions a frame costs more than
    // the steps): an action stopped meanwhile waits in retiredActions_ until the walk ends,
    // and the scheduler holds this node for the walk.
    ++steppingActions_;
    if (n <= 2) {
        // Most nodes run one or two actions.
        Action* first = actions_[0].get();
        // Both pointers are read before the first step, which may erase from or grow actions_.
        Action* second = n == 2 ? actions_[1].get() : nullptr;
        stepActionOf(this, first, dt);
        if (second && running_ && !paused_) stepActionOf(this, second, dt);
    } else {
        std::vector<Action*> snapshot(n);
        for (size_t i = 0; i < n; ++i) snapshot[i] = actions_[i].get();
        for (size_t i = 0; i < n && running_ && !paused_; ++i) stepActionOf(this, snapshot[i], dt);
    }
    // A count instead of a flag: if walks nest, only the outermost one releases the retired
    // actions.
    if (--steppingActions_ == 0 && !retiredActions_.empty()) retiredActions_.clear();
}

// --- steps and timers

void Node::scheduleStep() {
    if (stepScheduled_) return;
    // The flag outlives exitTree(), so a node that enters again gets its step back without asking.
    stepScheduled_ = true;
    if (running_) Scheduler::instance().addStep(shared_from_this());
}

void Node::step(float) {}

TimerId Node::scheduleOnce(std::function<void()> fn, float delay) {
    auto wrapped = [fn = std::move(fn)](float) { fn(); };
    return scheduleEvery(wrapped, 0, 0, delay);
}

TimerId Node::scheduleEvery(std::function<void(float)> fn, float interval, uint32_t repeats,
                            float delay) {
    // Gives null instead of throwing when no NodePtr owns the node yet, as in its constructor.
    std::shared_ptr<Node> self = weak_from_this().lock();
    VCHECK(self, return 0);  // timers need a node owned by a NodePtr
    TimerId id = Scheduler::instance().addTimer(self, std::move(fn), interval, repeats, delay);
    timers_.push_back(id);
    return id;
}

void Node::cancelTimer(TimerId id) {
    Scheduler::instance().cancelTimer(id);
    timers_.erase(std::remove(timers_.begin(), timers_.end(), id), timers_.end());
}

void Node::cancelAllTimers() {
    if (timers_.empty()) return;
    timers_.clear();
    Scheduler::instance().cancelTimersOf(this);
}

// --- events

void Node::addTouchListener(const TouchListenerPtr& listener) {
    VCHECK(listener, return );
    touchListeners_.push_back(listener);
}

void Node::addKeyListener(const KeyListenerPtr& listener) {
    VCHECK(listener, return );
    keyListeners_.push_back(listener);
}

// --- lifecycle

void Node::onEnter() {}
void Node::onExit() {}

void Node::enterTree() {
    if (running_) return;
    // Set before onEnter(), so children added there enter at once; the walk below then finds them
    // running and returns early.
    running_ = true;
    std::shared_ptr<Node> self = weak_from_this().lock();
    if (self) {
        if (stepScheduled_) Scheduler::instance().addStep(self);
        if (!actions_.empty()) Scheduler::instance().addActionNode(self);
    }
    onEnter();
    // Children may be added or removed by onEnter of their siblings: walk a snapshot.
    std::vector<NodePtr> snapshot = children_;
    for (auto& c : snapshot) {
        // An earlier sibling's onEnter() may have moved this child elsewhere or taken this node
        // out of the tree.
        if (c->parent_ == this && running_) c->enterTree();
    }
}

void Node::exitTree() {
    if (!running_) return;
    std::vector<NodePtr> snapshot = children_;
    for (auto& c : snapshot) {
        if (c->parent_ == this) c->exitTree();
    }
    // Cleared after the children have left and before onExit(), which therefore sees isRunning()
    // as false. Actions stay listed, but stepActions() skips them from here on.
    running_ = false;
    if (stepScheduled_) Scheduler::instance().removeStep(this);
    cancelAllTimers();
    onExit();
}

// --- drawing

void Node::draw(Renderer&, const Affine&, Color4) {}

void Node::visit(Renderer& renderer, const Affine& parentWorld, uint8_t parentOpacity,
                 Color3 parentColor) {
    if (!visible_) return;
    Affine world = parentWorld * localTransform();
    uint8_t op = mul8(opacity_, parentOpacity);
    Color3 col(mul8(color_.r, parentColor.r), mul8(color_.g, parentColor.g),
               mul8(color_.b, parentColor.b));
    // Without cascading the children start afresh from 255 and white, while this node itself is
    // still drawn with its parents' share.
    uint8_t passOpacity = cascadeOpacity_ ? op : 255;
    Color3 passColor = cascadeColor_ ? col : Color3::white();
    sortChildren();
    size_t i = 0;
    // The list is sorted by z, so `i` stops at the first child with z of 0 or more, and the second
    // loop goes on from there after this node's own drawing.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) {
        children_[i]->visit(renderer, world, passOpacity, passColor);
    }
    draw(renderer, world, Color4(col.r, col.g, col.b, op));
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, passOpacity, passColor);
}

// --- scene

Scene::Scene() {
    // Read once, at construction, so the renderer's design size has to be set before a scene is
    // made. A subclass's override of setContentSize() is not reached from here.
    setContentSize(Renderer::instance().designSize());
}

}  // namespace engine
