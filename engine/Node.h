// Node: the element of the scene graph. A node has a name, a tag, a z-order among its siblings,
// a transform (position of its anchor point in the parent, anchor point as a fraction of its
// content size, scale, rotation in degrees clockwise), visibility, opacity and a tint colour
// that may cascade to its children, its own actions, per-frame step and timers, and touch and
// key listeners. Subclasses draw (Sprite, Label, widgets) by overriding draw().
//
// Ownership: nodes are reference-counted through std::shared_ptr (NodePtr). A parent holds
// its children; a child knows its parent by a plain pointer that the parent clears when it
// lets the child go. The scheduler, the action runner and the event dispatcher hold a strong
// reference while they call into a node, so a node may remove itself (or any other node) from
// the tree inside its own step, action, timer or listener.
//
// Lifecycle: a node is "running" while it is in the tree of the running scene: onEnter() is
// called when it joins that tree, onExit() when it leaves. Steps and actions advance only
// while the node is running and not paused; timers are cancelled when the node leaves the tree.
// Everything here is main-thread only.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

class Node;
class Action;
class Renderer;
class Widget;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;

// The current point of a touch in world (design) coordinates, with where it began and where
// it was at the previous event.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 start;
    Vec2 previous;
};

// A single-touch listener. began() answers whether the listener takes the touch; only a
// listener that took it gets moved/ended/cancelled. A swallowing listener that takes a touch
// hides it from every listener behind it.
struct TouchListener {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
    // The mouse wheel at `location` (world design units) moved by `notches` (positive: away
    // from the user); answers whether it was taken (nothing behind hears it then).
    std::function<bool(Vec2 location, float notches)> wheel;
    bool swallow = false;
    bool enabled = true;
};
using TouchListenerPtr = std::shared_ptr<TouchListener>;

// Key codes of the listener: the back key is Escape on the desktop and the back button on
// Android; other keys carry their SDL key code.
enum class KeyCode : int { Back = 0x1b };
// Key listeners are called in order: the overlay scene's first, then the running scene's in
// tree order. A swallowing enabled listener ends the walk (a modal dialog keeps the back key
// from the game).
struct KeyListener {
    std::function<void(int keyCode)> pressed;
    std::function<void(int keyCode)> released;
    bool swallow = false;
    bool enabled = true;
};
using KeyListenerPtr = std::shared_ptr<KeyListener>;

class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static NodePtr create() { return std::make_shared<Node>(); }

    // The class name shown by the automation interface's `tree` (e.g. "Sprite", "Text").
    virtual const char* typeName() const { return "Node"; }
    // The node as a widget (or null): for code that asks every frame, where a dynamic_cast
    // through the widget classes costs more than the work it guards.
    virtual Widget* asWidget() { return nullptr; }

    // --- identity
    const std::string& name() const { return name_; }
    void setName(const std::string& name) {
        name_ = name;
        nameHash_ = hashName(name.data(), name.size());
        ++nameRevision_;
    }
    // Changes at every setName(): a reference that found this node by its name knows by it
    // that the name is still the one it looked for.
    uint32_t nameRevision() const { return nameRevision_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // --- hierarchy
    // Adds `child` (which must have no parent) with a z-order; equal z keeps the order of
    // arrival. A child added to a running node enters at once.
    void addChild(const NodePtr& child);
    void addChild(const NodePtr& child, int z);
    void addChild(const NodePtr& child, int z, const std::string& name);
    void addChild(const NodePtr& child, int z, int tag);
    // Removes a direct child (exits it first when running); stops its actions and cancels its
    // timers when `cleanup`. Safe while the child's own callbacks run.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);

    Node* parent() const { return parent_; }
    // Children in drawing order (z, then order of arrival).
    const std::vector<NodePtr>& children() const;
    // The same children in no stated order, without sorting them: for work whose result does
    // not depend on the order (setting every child's z, say), so that the sort waits for the
    // next reader that needs the order. The list is the node's; do not add or remove children
    // while walking it.
    const std::vector<NodePtr>& childrenInAnyOrder() const { return children_; }
    size_t childCount() const { return children_.size(); }
    // The first direct child with this name / tag, or null.
    Node* child(const std::string& name) const;
    // The same for a name given as text (no string is made for the look-up).
    Node* child(const char* name) const;
    Node* childByTag(int tag) const;
    // The first node of the subtree below this one (depth-first, this node excluded) with
    // this name, or null.
    Node* find(const std::string& name) const;
    // Follows a path of direct-child names separated by '/' ("popup/decide"); null if a step
    // is missing. An empty path is this node.
    Node* findPath(const std::string& path) const;
    // Typed lookups: null when missing or of another type.
    template <class T>
    T* childAs(const std::string& name) const {
        return dynamic_cast<T*>(child(name));
    }
    template <class T>
    T* findPathAs(const std::string& path) const {
        return dynamic_cast<T*>(findPath(path));
    }

    int z() const { return z_; }
    void setZ(int z);

    // --- geometry (design units, degrees clockwise)
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float x() const { return position_.x; }
    float y() const { return position_.y; }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    // The size, settled first when the node put its measuring off (see setSizePending()).
    Size contentSize() const {
        if (sizePending_) const_cast<Node*>(this)->settleSize();
        return size_;
    }
    virtual void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float rotation() const { return rotation_; }
    void setRotation(float degrees);

    // Transform from this node's space (origin at its bottom-left corner) to its parent's.
    Affine localTransform() const;
    // Transform from this node's space to world (scene) space.
    Affine worldTransform() const;
    Vec2 toWorld(Vec2 local) const;
    Vec2 toLocal(Vec2 world) const;
    // The node's content rectangle in its parent's coordinates.
    Rect boundingBox() const;
    // The node's content rectangle in world coordinates.
    Rect worldBoundingBox() const;

    // --- look
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    // This node and every ancestor are visible.
    bool visibleInTree() const;
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }
    bool cascadeOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool cascadeColor() const { return cascadeColor_; }
    void setCascadeColor(bool on) { cascadeColor_ = on; }
    // The opacity and colour the node is drawn with, after cascading from its ancestors.
    uint8_t displayedOpacity() const;
    Color3 displayedColor() const;

    // --- actions
    // Starts `action` on this node and returns it (null for a null action). It advances while
    // the node is running and unpaused, and is dropped when done.
    Action* runAction(const ActionPtr& action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* actionByTag(int tag) const;
    void stopAllActions();
    size_t runningActionCount() const { return actions_.size(); }
    // Called by the scheduler once per frame; not for other callers.
    void stepActions(float dt);

    // --- per-frame step and timers
    // Calls step(dt) every frame while the node is running and unpaused, in the order in which
    // nodes asked (stable).
    void scheduleStep();
    bool hasStep() const { return stepScheduled_; }
    virtual void step(float dt);
    // Runs `fn` once after `delay` seconds of unpaused running; cancelled if the node leaves
    // the tree first. Returns an id for cancelTimer().
    TimerId scheduleOnce(std::function<void()> fn, float delay);
    // Runs `fn(elapsed)` every `interval` seconds (0: every frame), `repeats` more times after
    // the first (Scheduler::kForever: forever), the first run after `delay`.
    TimerId scheduleEvery(std::function<void(float)> fn, float interval,
                          uint32_t repeats = Scheduler::kForever, float delay = 0);
    void cancelTimer(TimerId id);
    void cancelAllTimers();

    // Pausing stops the node's own steps, timers and actions (not its children's).
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // --- events
    void addTouchListener(const TouchListenerPtr& listener);
    const std::vector<TouchListenerPtr>& touchListeners() const { return touchListeners_; }
    void addKeyListener(const KeyListenerPtr& listener);
    const std::vector<KeyListenerPtr>& keyListeners() const { return keyListeners_; }

    // --- lifecycle
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // --- drawing
    // Draws this node's own content with its world transform and displayed colour/opacity.
    virtual void draw(Renderer& renderer, const Affine& world, Color4 color);
    // Draws the subtree: children with z < 0, this node, the rest. Skips hidden subtrees.
    virtual void visit(Renderer& renderer, const Affine& parentWorld, uint8_t parentOpacity,
                       Color3 parentColor);

    // The text a text node shows (for the automation interface's `tree`); false otherwise.
    virtual bool textForTree(std::string& /*out*/) const { return false; }
    // The picture a picture node shows now, for `tree`: its sprite-frame name, or the picture
    // file as the program named it when the picture is a whole file; false when it shows none.
    virtual bool pictureForTree(std::string& /*out*/) const { return false; }

  protected:
    // Called when the transform changed (children or subclasses that cache geometry).
    virtual void transformChanged() {}
    // A node whose size comes out of work it can put off (a label's text layout, which a
    // headless frame mostly never reads) marks its size pending instead of measuring at every
    // change; the first read of the size, the transform or the bounds then calls settleSize(),
    // which measures and calls sizeSettled() (before it sets the size).
    void setSizePending() { sizePending_ = true; }
    void sizeSettled() { sizePending_ = false; }
    bool isSizePending() const { return sizePending_; }
    virtual void settleSize() { sizePending_ = false; }
    void sortChildren() const;

  private:
    void enterTree();
    void exitTree();
    friend class Scene;

    std::string name_;
    // Lookups by name compare this first: the park asks for dozens of children by name a frame.
    static uint32_t hashName(const char* s, size_t n) {
        uint32_t h = 2166136261u;  // FNV-1a
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
        return h;
    }
    uint32_t nameHash_ = hashName("", 0);
    uint32_t nameRevision_ = 0;
    Node* childNamed(const char* name, size_t len) const;
    int tag_ = -1;
    int z_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    bool sizePending_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;

    std::vector<ActionPtr> actions_;
    // stepActions() walks plain pointers: actions stopped during the walk are kept here until
    // it ends, so none is destroyed under it.
    std::vector<ActionPtr> retiredActions_;
    int steppingActions_ = 0;
    bool stepScheduled_ = false;
    bool paused_ = false;
    bool running_ = false;
    std::vector<TimerId> timers_;
    std::vector<TouchListenerPtr> touchListeners_;
    std::vector<KeyListenerPtr> keyListeners_;
};

// A scene: the root of a tree that the stage runs. Its content size is the design size.
class Scene : public Node {
  public:
    Scene();
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
    const char* typeName() const override { return "Scene"; }
    // Called by the stage when the scene starts or stops running.
    void enter() { enterTree(); }
    void exit() { exitTree(); }
};
using ScenePtr = std::shared_ptr<Scene>;

// A child looked up by name once and then remembered while it stays its parent's: for code
// that asks for the same children every frame. The remembered node is checked (still alive,
// still a child of the parent asked with, still so named) at every get(); otherwise it is
// looked up again, so a child removed or replaced is never handed out. `name` must outlive the
// reference (a literal). Main thread only.
class ChildRef {
  public:
    ChildRef() = default;
    explicit ChildRef(const char* name) : name_(name) {}
    // The child of `parent` named as given, null when there is none (or no parent or name).
    Node* get(const Node* parent) {
        if (!parent || !name_) return nullptr;
        // Not renamed since it was found by this name: the same name.
        if (raw_ && !node_.expired() && raw_->parent() == parent &&
            raw_->nameRevision() == nameRevision_)
            return raw_;
        return find(parent);
    }

  private:
    // Looks the child up by name and remembers it (out of line: the check above is inlined).
    [[gnu::noinline]] Node* find(const Node* parent);

    const char* name_ = nullptr;
    std::weak_ptr<Node> node_;
    Node* raw_ = nullptr;
    uint32_t nameRevision_ = 0;  // raw_'s when it was found
};

}  // namespace engine
