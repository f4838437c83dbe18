/*
 * Walks the source parts of a tree, resolves quoted includes to files and records those that point
 * upward in a fixed order. readClassesOrder() parses the folder order, and the caller hands it to
 * checkTree(). There both ends of an include become a Place, and their positions in the part list,
 * then in the folder list, decide the outcome. describe() turns a recorded break into one line of
 * text.
 */
#include "structure/IncludeLine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace structure {

namespace {

// The parts below and above the game, lowest first.
const std::vector<std::string> kParts = {"engine", "platform", "Classes", "app"};

// The position doubles as the rank that checkTree() compares; -1 means unlisted, so callers test
// for it before trusting a comparison.
int indexOf(const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The first component of a path relative to the root, and for Classes the folder below it.
struct Place {
    std::string part;    // engine, platform, Classes, app
    std::string folder;  // the Classes folder ("Park"), or "" outside Classes
};

// The folder is set only when something follows it: "Classes/Park/House.h" gives Classes and Park,
// while "Classes/House.h" leaves the folder empty, so a file name is never taken for a folder.
Place placeOf(const std::string& relative) {
    Place p;
    fs::path path(relative);
    auto it = path.begin();
    if (it == path.end()) return p;
    p.part = it->string();
    ++it;
    if (p.part == "Classes" && it != path.end() && std::next(it) != path.end())
        p.folder = it->string();
    return p;
}

std::string label(const Place& p) {
    return p.part == "Classes" && !p.folder.empty() ? p.folder : p.part;
}

bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp";
}

// The error_code overload answers false instead of throwing when the path cannot be examined; a
// directory is false too.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::vector<std::string> readClassesOrder(const std::string& cmakeLists) {
    std::vector<std::string> order;
    std::ifstream in(cmakeLists);
    std::string line;
    bool inList = false;
    // A row needs a capitalised word of letters, at least two blanks and then some text. Prose
    // such as "# The order" has a single blank after its first word and does not match.
    static const std::regex kRow(R"(^#\s+([A-Z][A-Za-z]*)\s{2,}\S.*$)");
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '#') break;  // the top comment ends
        if (!inList) {
            inList = line.find("lowest first") != std::string::npos;
            continue;
        }
        std::smatch m;
        if (std::regex_match(line, m, kRow)) {
            // Other lines between the heading and the first row are skipped, because the list can
            // end only once it holds a row.
            order.push_back(m[1]);
        } else if (!order.empty()) {
            break;  // the list ends at its first other line
        }
    }
    return order;
}

std::vector<Violation> checkTree(const std::string& rootName,
                                 const std::vector<std::string>& classesOrder,
                                 const std::vector<std::string>& generated) {
    std::vector<Violation> out;
    const fs::path root(rootName);
    std::vector<fs::path> files;
    for (const std::string& part : kParts) {
        std::error_code ec;
        // A missing part is skipped, so a tree may hold just some of the four.
        if (!fs::is_directory(root / part, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root / part, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && isSource(it->path())) files.push_back(it->path());
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());

    // The raw string needs its own delimiter because the pattern itself contains a parenthesis
    // followed by a quote. Angle-bracket includes do not match.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, root).generic_string();
        const Place here = placeOf(relative);
        std::ifstream in(file);
        std::string text;
        int lineNo = 0;
        while (std::getline(in, text)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(text, m, kInclude)) continue;
            const std::string name = m[1];
            Violation v;
            v.file = relative;
            v.line = lineNo;
            v.include = name;
            v.from = label(here);

            // By path from the root (engine/, platform/, app/, Classes/) or from Classes/.
            std::string target;
            // The root is tried before Classes, so it wins if both hold the name. Normalising
            // comes before the ranking: "engine/../app/Program.h" counts as app, not engine.
            if (isFile(root / name)) {
                target = fs::path(name).lexically_normal().generic_string();
            } else if (isFile(root / "Classes" / name)) {
                target = (fs::path("Classes") / name).lexically_normal().generic_string();
            }
            if (target.empty()) {
                // Generated names are consulted only after both lookups fail; one that does exist
                // in the tree is ranked like any other file.
                if (indexOf(generated, name) >= 0) continue;
                v.why = isFile(file.parent_path() / name)
                            ? "a bare name: include it by its folder path"
                            : "resolves to no file of the tree by folder path";
                out.push_back(v);
                continue;
            }
            const Place there = placeOf(target);
            v.to = label(there);
            const int fromPart = indexOf(kParts, here.part);
            const int toPart = indexOf(kParts, there.part);
            if (toPart < 0) {
                v.why = "includes a file outside engine, platform, Classes and app";
                out.push_back(v);
                continue;
            }
            // Ranks follow kParts: engine (0) including platform (1) is a break, the reverse is
            // not, and equal ranks pass. Each include yields at most one violation, since every
            // break ends its turn.
            if (toPart > fromPart) {
                v.why = here.part + " includes " + there.part + ", which stands above it";
                out.push_back(v);
                continue;
            }
            if (here.part != "Classes" || there.part != "Classes") continue;
            const int fromFolder = indexOf(classesOrder, here.folder);
            const int toFolder = indexOf(classesOrder, there.folder);
            // A file directly in Classes has an empty folder and lands here as well, unless the
            // order lists an empty name.
            if (fromFolder < 0 || toFolder < 0) {
                v.why =
                    "a folder of Classes that the order in Classes/CMakeLists.txt does not list";
                out.push_back(v);
            } else if (toFolder > fromFolder) {
                v.why = here.folder + " includes " + there.folder + ", a later folder";
                out.push_back(v);
            }
        }
    }
    return out;
}

// An unresolved include prints "?" as its target, for example: Classes/Park/GameManager.cpp:4:
// "House.h" (Park -> ?): followed by the reason.
std::string describe(const Violation& v) {
    std::ostringstream s;
    s << v.file << ":" << v.line << ": \"" << v.include << "\" (" << v.from << " -> "
      << (v.to.empty() ? "?" : v.to) << "): " << v.why;
    return s.str();
}

}  // namespace structure
