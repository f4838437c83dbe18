#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

void Scheduler::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

size_t Scheduler::pendingPosts() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Scheduler::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
}

void Scheduler::addStep(const std::shared_ptr<Node>& node) {
    for (const Step& s : steps_) {
        if (s.raw == node.get()) return;
    }
    steps_.push_back(Step{node, node.get(), nextOrder_++});
}

void Scheduler::removeStep(Node* node) {
    // Marked, not erased: tick() may be walking the list.
    for (Step& s : steps_) {
        if (s.raw == node) {
            s.raw = nullptr;
            s.node.reset();
            stepsMarked_ = true;
        }
    }
}

TimerId Scheduler::addTimer(const std::shared_ptr<Node>& node, std::function<void(float)> fn,
                            float interval, uint32_t repeats, float delay) {
    TimerId id = nextTimer_++;
    timers_.push_back(
        Timer{id, node, node.get(), std::move(fn), interval, repeats, 0, delay, true, false});
    return id;
}

void Scheduler::cancelTimer(TimerId id) {
    for (Timer& t : timers_) {
        if (t.id == id) {
            t.cancelled = true;
            timersMarked_ = true;
        }
    }
}

void Scheduler::cancelTimersOf(Node* node) {
    for (Timer& t : timers_) {
        if (t.raw == node) {
            t.cancelled = true;
            timersMarked_ = true;
        }
    }
}

void Scheduler::addActionNode(const std::shared_ptr<Node>& node) {
    for (const ActionNode& a : actionNodes_) {
        if (a.raw == node.get() && !a.node.expired()) return;
    }
    actionNodes_.push_back(ActionNode{node, node.get()});
}

void Scheduler::tick(float dt) {
    // Steps, in the order the nodes asked for them. Entries added during the walk run from
    // the next frame on.
    // Each list is swept only when its walk met an entry to drop or one was marked (the sweep
    // touches every node again); an entry that becomes droppable behind the walk is swept a
    // frame later, and the walks skip such entries in the meantime.
    ticking_ = true;
    bool sweep = stepsMarked_;
    size_t n = steps_.size();
    for (size_t i = 0; i < n; ++i) {
        Node* node = steps_[i].raw;
        if (!node || steps_[i].node.expired()) {
            sweep = true;
            continue;
        }
        if (!node->isRunning() || node->isPaused() || !node->hasStep()) continue;
        node->step(dt);
    }
    if (sweep) {
        stepsMarked_ = false;
        steps_.erase(
            std::remove_if(steps_.begin(), steps_.end(),
                           [](const Step& s) { return s.raw == nullptr || s.node.expired(); }),
            steps_.end());
    }

    // Timers.
    sweep = timersMarked_;
    n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (timers_[i].cancelled || timers_[i].node.expired()) {
            timers_[i].cancelled = true;
            sweep = true;
            continue;
        }
        const Node* node = timers_[i].raw;
        if (!node->isRunning() || node->isPaused()) continue;
        Timer& t = timers_[i];
        t.elapsed += dt;
        float due = t.first ? t.firstDelay : t.interval;
        if (t.elapsed + 1e-6f < due) continue;
        float elapsed = t.elapsed;
        t.elapsed = 0;
        t.first = false;
        bool last = t.remaining == 0;
        if (!last && t.remaining != kForever) --t.remaining;
        if (last) {
            t.cancelled = true;
            sweep = true;
        }
        // The callback may add timers (reallocating the vector): copy what it needs first.
        std::function<void(float)> fn = t.fn;
        fn(elapsed);
    }
    if (sweep || timersMarked_) {
        timersMarked_ = false;
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                     [](const Timer& t) { return t.cancelled; }),
                      timers_.end());
    }

    // Actions.
    const auto droppable = [](const ActionNode& a) {
        return a.node.expired() || !a.raw->isRunning() || a.raw->runningActionCount() == 0;
    };
    sweep = false;
    n = actionNodes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (actionNodes_[i].node.expired()) {
            sweep = true;
            continue;
        }
        Node* node = actionNodes_[i].raw;
        if (!node->isRunning()) {
            sweep = true;
            continue;
        }
        if (!node->isPaused()) {
            node->stepActions(dt);
            // Expired now if its last action removed it (the list may have grown: by index).
            if (actionNodes_[i].node.expired() || !node->isRunning()) {
                sweep = true;
                continue;
            }
        }
        if (node->runningActionCount() == 0) sweep = true;
    }
    ticking_ = false;
    if (sweep)
        actionNodes_.erase(std::remove_if(actionNodes_.begin(), actionNodes_.end(), droppable),
                           actionNodes_.end());
    // Nodes removed during the walk are freed now; freeing one may release others.
    while (!held_.empty()) {
        std::vector<std::shared_ptr<Node>> freed;
        freed.swap(held_);
    }
}

void Scheduler::holdUntilTickEnds(std::shared_ptr<Node> node) {
    if (node) held_.push_back(std::move(node));
}

void Scheduler::reset() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    steps_.clear();
    timers_.clear();
    actionNodes_.clear();
    stepsMarked_ = timersMarked_ = false;
    ticking_ = false;
    held_.clear();
}

}  // namespace engine
