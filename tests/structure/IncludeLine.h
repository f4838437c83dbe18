// The include line: which part of the source tree may include which. Below the game the parts
// form engine <- platform <- Classes <- app (a part includes only itself and those before it);
// inside Classes the folders form the line written in the top comment of Classes/CMakeLists.txt.
// Every quoted include names its file by path from the source root ("engine/Log.h") or, for the
// game's own files, from Classes/ ("Park/House.h"), never by a bare name found next to the
// including file.
//
// checkTree() reads a tree from disk and answers every include that breaks the line; it keeps no
// state, so a test runs it on the real tree and on small trees it writes itself.
#pragma once

#include <string>
#include <vector>

namespace structure {

struct Violation {
    std::string file;     // the including file, relative to the root ("Classes/Park/House.cpp")
    int line = 0;         // 1-based
    std::string include;  // the quoted name as written
    std::string from;     // the including file's part or folder ("Park", "engine")
    std::string to;       // the included file's part or folder, or "" when it resolves nowhere
    std::string why;      // one sentence
};

// The folder order of Classes, lowest first, as the top comment of `cmakeLists` writes it:
// the lines "#   <Folder>  <what it holds>" after the line that says "lowest first". Empty
// (and the caller fails) when the file cannot be read or has no such list.
std::vector<std::string> readClassesOrder(const std::string& cmakeLists);

// Every include of the .h/.cpp files of root/Classes, root/engine, root/platform and root/app
// that breaks the line, in file and line order. `generated` lists names the build writes
// (they resolve nowhere in the tree and are accepted as they are).
std::vector<Violation> checkTree(const std::string& root,
                                 const std::vector<std::string>& classesOrder,
                                 const std::vector<std::string>& generated);

// "Classes/Park/GameManager.cpp:16: "Guests/Human.h": Park includes Guests, a later folder"
std::string describe(const Violation& v);

}  // namespace structure
