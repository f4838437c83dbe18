// NodePaths: the automation interface's view of the node tree: name paths ("menu/*/close[1]")
// resolved against the running scene, and the `tree` listing.
//
// A path is names separated by "/", each optionally followed by "[k]" (the k-th match from 0;
// [-1] the last). The first name may match any node below the root, each further name a child
// of the node before; "*" matches any one child. Every combination is tried depth-first and
// the first full match wins. Stateless functions; main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace vorn {

struct PathStep {
    std::string name;  // "*" matches any child
    bool indexed = false;
    int index = 0;
};

// Parses a path; false (with a reason) when a step is empty or an index does not parse.
bool parsePath(const std::string& path, std::vector<PathStep>& steps, std::string& error);
// The first node matching the path below `root`, or null.
engine::Node* resolvePath(engine::Node* root, const std::vector<PathStep>& steps);

// One line a node: two spaces per depth, name (or "-"), type, visible/hidden (with the
// ancestors), world bounding box "x=… y=… w=… h=…", frame="…" for a node showing a picture
// (its sprite-frame name or picture file), opacity=0..255 and color=#rrggbb as drawn (after
// cascading), and text="…" last for text nodes. New keys only ever join before text=.
std::string treeText(engine::Node* root);

}  // namespace vorn
