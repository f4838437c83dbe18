/*
 * Finds nodes by textual path and prints the node tree as text. A path is first parsed into steps;
 * resolving collects matches for the first step from the whole tree, then descends child by child
 * for the rest, backing up when a branch fails. Both the search and the listing visit a parent
 * before its children and siblings in order, so the k-th listed node of a name below the root is
 * the one that "name[k]" selects. Hidden nodes are listed and matched like visible ones.
 */
#include "app/NodePaths.h"

#include <picojson.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "engine/Numbers.h"

namespace vorn {

using engine::Node;

bool parsePath(const std::string& path, std::vector<PathStep>& steps, std::string& error) {
    steps.clear();
    std::stringstream ss(path);
    std::string part;
    // getline yields no empty last part, so "a/" parses like "a", while "/a" and "a//b" fail on
    // the empty name.
    while (std::getline(ss, part, '/')) {
        PathStep st;
        size_t open = part.find('[');
        if (open != std::string::npos) {
            size_t close = part.find(']', open);
            // The first "]" must be the last character, which rejects both "a[1]b" and "a[1][2]".
            if (close == std::string::npos || close != part.size() - 1) {
                error = "bad index in '" + part + "'";
                return false;
            }
            std::string num = part.substr(open + 1, close - open - 1);
            // An index is a 32-bit int: a longer one would wrap around to another node.
            int64_t k = 0;
            if (!engine::parseInteger(num, INT32_MIN, INT32_MAX, k)) {
                error = "bad index in '" + part + "' (a whole number within 32 bits)";
                return false;
            }
            st.indexed = true;
            st.index = static_cast<int>(k);
            part = part.substr(0, open);
        }
        // Checked after the index is cut off, so a bare "[2]" is an empty name too; "*[2]" is the
        // way to write it.
        if (part.empty()) {
            error = "empty name in path '" + path + "'";
            return false;
        }
        st.name = part;
        steps.push_back(st);
    }
    if (steps.empty()) {
        error = "empty path";
        return false;
    }
    return true;
}

namespace {

bool matches(const Node* n, const PathStep& st) {
    return st.name == "*" || n->name() == st.name;
}

void collectAll(Node* n, const PathStep& st, std::vector<Node*>& out) {
    for (const auto& c : n->children()) {
        // A matching node is still searched inside, so nested nodes of the same name each count as
        // a match.
        if (matches(c.get(), st)) out.push_back(c.get());
        collectAll(c.get(), st, out);
    }
}

// Narrows the candidates to the k-th one when the step has an index.
std::vector<Node*> pick(std::vector<Node*> all, const PathStep& st) {
    if (!st.indexed) return all;
    // With 3 candidates, -1 becomes 2 and picks the last, while -4 becomes -1 and picks nothing.
    int k = st.index < 0 ? static_cast<int>(all.size()) + st.index : st.index;
    if (k < 0 || k >= static_cast<int>(all.size())) return {};
    return {all[static_cast<size_t>(k)]};
}

Node* follow(Node* from, const std::vector<PathStep>& steps, size_t i) {
    if (i == steps.size()) return from;
    std::vector<Node*> candidates;
    for (const auto& c : from->children()) {
        if (matches(c.get(), steps[i])) candidates.push_back(c.get());
    }
    // The index is applied before the rest of the path is tried: "item[1]/close" looks only in the
    // second item, even if just the first has a "close". Here it counts matching children of one
    // parent; in the first step it counts across the whole tree.
    for (Node* c : pick(candidates, steps[i])) {
        if (Node* hit = follow(c, steps, i + 1)) return hit;
    }
    return nullptr;
}

}  // namespace

Node* resolvePath(Node* root, const std::vector<PathStep>& steps) {
    if (!root || steps.empty()) return nullptr;
    std::vector<Node*> first;
    collectAll(root, steps[0], first);
    for (Node* c : pick(first, steps[0])) {
        if (Node* hit = follow(c, steps, 1)) return hit;
    }
    return nullptr;
}

std::string treeText(Node* root) {
    std::string out;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(Node*, int)> walk = [&](Node* n, int depth) {
        engine::Rect bb = n->worldBoundingBox();
        char geo[160];
        std::snprintf(geo, sizeof geo, "x=%ld y=%ld w=%ld h=%ld", std::lround(bb.minX()),
                      std::lround(bb.minY()), std::lround(bb.size.width),
                      std::lround(bb.size.height));
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += n->name().empty() ? "-" : n->name();
        out += ' ';
        out += n->typeName();
        out += n->visibleInTree() ? " visible " : " hidden ";
        out += geo;
        std::string picture;
        // Serializing as JSON adds the quotes and escapes line breaks, which keeps each node on
        // one line.
        if (n->pictureForTree(picture)) out += " frame=" + picojson::value(picture).serialize();
        // What the node is drawn with: opacity and tint after cascading from the ancestors.
        engine::Color3 c = n->displayedColor();
        char look[48];
        std::snprintf(look, sizeof look, " opacity=%u color=#%02x%02x%02x",
                      unsigned(n->displayedOpacity()), unsigned(c.r), unsigned(c.g), unsigned(c.b));
        out += look;
        std::string text;
        if (n->textForTree(text)) out += " text=" + picojson::value(text).serialize();
        out += '\n';
        for (const auto& c : n->children()) walk(c.get(), depth + 1);
    };
    if (root) walk(root, 0);
    return out;
}

}  // namespace vorn
