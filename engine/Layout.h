// Layout: the loader of the game's layout files (".csb" names, JSON content), whose format is
// docs/layout-format.md. A layout describes one node tree (types node, sprite, text, button,
// image, listview, panel, widget with their properties) and optionally one timeline; load()
// builds the tree and returns its root, and attaches the timeline (see Timeline.h) to that
// root.
//
// Failures: a file that cannot be found or read, text that is not one JSON document (bytes after
// it included, numbers out of range such as 1e999, nesting deeper than 200), another `version`,
// no `root`, a node of unknown `type`, or a field of the wrong type or out of its range: the
// loader logs one line with the tag "Layout", the file and the reason, and returns null; the
// caller checks. Softer problems are logged (tag "Layout") and the rest of the layout is used: a
// picture that cannot be found (the node stays, without a picture), a field the loader does not
// know (ignored), a timeline track whose target is not in the tree or cannot show its property
// (skipped).
//
// Ownership and lifecycle: the caller owns the returned root. The loader keeps, for each root it
// made and as long as that root lives, the file it came from and its timeline; nothing else.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Timeline.h"

namespace engine {

class Layout {
  public:
    // Loads `file` (found through the search paths, e.g. "Menu.csb") and returns the root of
    // its tree; null (logged) when the file is missing or invalid.
    static NodePtr load(const std::string& file);
    // The same for a document given as text; `name` stands for the file in messages.
    static NodePtr loadFromString(const std::string& json, const std::string& name);

    // The timeline the loader attached to `root`, or null when its layout has none (or `root`
    // did not come from the loader).
    static TimelinePtr timeline(const Node* root);
    // The file `root` was loaded from ("" when it did not come from the loader).
    static std::string fileOf(const Node* root);

    // The deepest nesting of arrays and objects a document may have.
    static constexpr int kMaxDepth = 200;
};

}  // namespace engine
