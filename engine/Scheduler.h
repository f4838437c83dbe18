// Scheduler: what runs between and during frames.
//   - the main-thread queue: functions posted from any thread, run on the main thread at the
//     start of the next frame, before that frame's steps, in the order they were posted;
//   - the per-frame steps of nodes (Node::scheduleStep), run in a stable order: the order in
//     which the nodes asked for them;
//   - one-shot and repeating timers owned by a node (Node::scheduleOnce/scheduleEvery),
//     cancelled when the node leaves the tree.
// The queue's mutex is the only lock of the frame loop.
//
// Ownership and lifecycle: one process-wide context, `Scheduler::instance()`, created on first
// use and never freed. It holds nodes weakly and calls them through plain pointers: a running
// node is owned by its parent, and a node removed from its parent while the scheduler walks
// its lists is held by the scheduler until the walk ends (holdUntilTickEnds), so a node may
// remove itself (or be removed) inside its own step, timer or action and no node the walk
// reaches is freed under it. Counting a reference to every node the walk reaches would cost
// more than most of their steps.
// Thread: post() and pendingPosts() from any thread; everything else on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Node;

using TimerId = uint64_t;

class Scheduler {
  public:
    static Scheduler& instance();

    // Queue `fn` to run on the main thread at the start of the next frame. Thread: any.
    void post(std::function<void()> fn);
    // How many posted functions wait. Thread: any.
    size_t pendingPosts() const;
    // Runs every function posted so far (functions they post wait for the next call).
    // Called by the stage at the start of each frame; tests may call it directly.
    void runPosted();

    // Advances one frame of `dt` seconds: steps, then timers, then actions of every running,
    // unpaused node. Called by the stage after runPosted().
    void tick(float dt);

    // Registry used by Node; not for other callers.
    void addStep(const std::shared_ptr<Node>& node);
    void removeStep(Node* node);
    TimerId addTimer(const std::shared_ptr<Node>& node, std::function<void(float)> fn,
                     float interval, uint32_t repeats, float delay);
    void cancelTimer(TimerId id);
    void cancelTimersOf(Node* node);
    void addActionNode(const std::shared_ptr<Node>& node);
    // Whether tick() is walking its lists.
    bool ticking() const { return ticking_; }
    // Keeps `node` (a node just removed from its parent) alive until the current tick ends.
    void holdUntilTickEnds(std::shared_ptr<Node> node);

    // Drops every step, timer and queued function (between tests).
    void reset();

    static constexpr uint32_t kForever = 0xffffffffu;

  private:
    Scheduler() = default;
    struct Step {
        std::weak_ptr<Node> node;
        Node* raw;
        uint64_t order;
    };
    struct Timer {
        TimerId id;
        std::weak_ptr<Node> node;
        Node* raw;
        std::function<void(float)> fn;
        float interval;
        uint32_t remaining;  // further runs after the next one; kForever repeats forever
        float elapsed;
        float firstDelay;
        bool first;
        bool cancelled;
    };
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<Step> steps_;
    std::vector<Timer> timers_;
    // Nodes with running actions; `raw` tells an entry's node without locking it (it is only
    // used while `node` has not expired: nodes die on the main thread only).
    struct ActionNode {
        std::weak_ptr<Node> node;
        Node* raw;
    };
    std::vector<ActionNode> actionNodes_;
    // A step or timer was marked for removal outside the walk that would have seen it.
    bool stepsMarked_ = false;
    bool timersMarked_ = false;
    uint64_t nextOrder_ = 1;
    TimerId nextTimer_ = 1;
    bool ticking_ = false;
    std::vector<std::shared_ptr<Node>> held_;
};

}  // namespace engine
