/*
 * Routes input to listeners by flattening the node trees of the scene and the overlay into a list
 * and walking it. A Began touch walks the list front-most first and records in claims_ the
 * listeners that accept it. Later phases go to those claims without a new walk, until Ended or
 * Cancelled empties them. Wheel events use the same walk but leave claims_ alone, while keys use a
 * list of their own, built parent first.
 */
#include "engine/Events.h"

#include <algorithm>

#include "engine/Stage.h"

namespace engine {

namespace {

// Collects touch listeners of the visible subtree in drawing order (back to front).
void collect(Node* n, std::vector<std::pair<NodePtr, TouchListenerPtr>>& out) {
    // Returning here drops the whole subtree, so a visible child of a hidden node is not collected
    // either.
    if (!n->isVisible()) return;
    const auto& kids = n->children();
    // Children with negative z are drawn behind their parent, so they go in before the parent's
    // own listeners. This relies on the children being sorted by z: with z of -1, 0 and 2 the
    // order is child -1, the node, child 0, child 2, and a reverse walk meets child 2 first.
    size_t i = 0;
    for (; i < kids.size() && kids[i]->z() < 0; ++i) collect(kids[i].get(), out);
    for (const auto& l : n->touchListeners()) out.emplace_back(n->shared_from_this(), l);
    for (; i < kids.size(); ++i) collect(kids[i].get(), out);
}

// Unlike collect(), this does not test visibility, so hidden nodes take part in key handling. The
// list is walked forwards, hence a parent hears a key before its children.
void collectKeys(Node* n, std::vector<std::pair<NodePtr, KeyListenerPtr>>& out) {
    for (const auto& l : n->keyListeners()) out.emplace_back(n->shared_from_this(), l);
    for (const auto& c : n->children()) collectKeys(c.get(), out);
}

}  // namespace

Events& Events::instance() {
    static Events events;
    return events;
}

void Events::reset() {
    claims_.clear();
    down_ = false;
}

void Events::touch(TouchPhase phase, Vec2 location) {
    Stage& stage = Stage::instance();
    if (phase == TouchPhase::Began) {
        // The nested call takes the Cancelled path below, which clears down_ before any callback
        // runs, so it does not come back here.
        if (down_) {
            // A second "down" without an "up": finish the old touch first.
            touch(TouchPhase::Cancelled, current_.location);
        }
        down_ = true;
        current_ = Touch{0, location, location, location};
        std::vector<std::pair<NodePtr, TouchListenerPtr>> all;
        // The scene goes in first and the overlay last, so the reverse walk asks the overlay's
        // listeners before the scene's.
        if (Scene* s = stage.scene()) collect(s, all);
        if (Scene* o = stage.overlay()) collect(o, all);
        claims_.clear();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            NodePtr node = it->first;
            TouchListenerPtr l = it->second;
            if (!l->enabled || !l->began) continue;
            // An earlier listener's began may have removed this node from the tree.
            if (!node->isRunning()) continue;
            if (l->began(current_)) {
                claims_.push_back(Claim{node, l});
                if (l->swallow) break;
            }
        }
        return;
    }
    if (!down_) return;
    current_.previous = current_.location;
    current_.location = location;
    // The loop runs over a copy because a callback may start a new touch or call reset(), either
    // of which changes claims_ while it is being walked.
    std::vector<Claim> claims = claims_;
    // The state is cleared before the callbacks run, so touching() already answers false inside
    // ended and cancelled.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        claims_.clear();
        down_ = false;
    }
    for (const Claim& c : claims) {
        if (!c.node->isRunning()) {
            // Its node left the tree during the touch: one `cancelled`, then nothing more.
            if (c.listener->cancelled) c.listener->cancelled(current_);
            // Dropping the claim keeps later moves from sending a second cancelled. On Ended or
            // Cancelled claims_ is already empty here and the erase finds nothing.
            claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                         [&c](const Claim& k) { return k.listener == c.listener; }),
                          claims_.end());
            continue;
        }
        switch (phase) {
            case TouchPhase::Moved:
                if (c.listener->moved) c.listener->moved(current_);
                break;
            case TouchPhase::Ended:
                if (c.listener->ended) c.listener->ended(current_);
                break;
            case TouchPhase::Cancelled:
                if (c.listener->cancelled) c.listener->cancelled(current_);
                break;
            default:
                break;
        }
    }
}

bool Events::wheel(Vec2 location, float notches) {
    Stage& stage = Stage::instance();
    std::vector<std::pair<NodePtr, TouchListenerPtr>> all;
    if (Scene* s = stage.scene()) collect(s, all);
    if (Scene* o = stage.overlay()) collect(o, all);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const TouchListenerPtr& l = it->second;
        // A wheel callback that declines may still have removed nodes from the tree, so
        // isRunning() is tested at each step, not once at collection.
        if (!l->enabled || !l->wheel || !it->first->isRunning()) continue;
        if (l->wheel(location, notches)) return true;
    }
    return false;
}

void Events::key(int keyCode, bool pressed) {
    Stage& stage = Stage::instance();
    std::vector<std::pair<NodePtr, KeyListenerPtr>> all;
    // The overlay (modal native dialogs) sees keys first.
    if (Scene* o = stage.overlay()) collectKeys(o, all);
    // Appended after the overlay because this list is walked forwards, the opposite of the touch
    // list.
    if (Scene* s = stage.scene()) collectKeys(s, all);
    for (auto& e : all) {
        if (!e.second->enabled) continue;
        if (pressed && e.second->pressed) e.second->pressed(keyCode);
        if (!pressed && e.second->released) e.second->released(keyCode);
        // Swallowing does not depend on a handler having run: an enabled swallowing listener with
        // only a pressed handler also stops the release from going further.
        if (e.second->swallow) break;
    }
}

}  // namespace engine
