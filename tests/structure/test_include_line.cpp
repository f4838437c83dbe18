// The include line of the source tree: the real tree keeps it, and the checker finds each kind
// of break in a small tree written for the purpose.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "structure/IncludeLine.h"

namespace fs = std::filesystem;

namespace {

// The build has to define this macro as a string; the paths below are appended to it with a
// leading slash.
const std::string kRoot = VORN_TEST_SOURCE_DIR;
// app/CMakeLists.txt writes it into the build tree.
const std::vector<std::string> kGenerated = {"VornVersion.h"};

std::vector<std::string> classesOrder() {
    return structure::readClassesOrder(kRoot + "/Classes/CMakeLists.txt");
}

// The expected list is spelled out here, so adding, removing or moving a folder in the CMake
// comment means changing this test too.
TEST(IncludeLine, ClassesCMakeListsStatesEveryFolderOnce) {
    std::vector<std::string> order = classesOrder();
    ASSERT_FALSE(order.empty()) << "no folder list in the top comment of Classes/CMakeLists.txt";
    // The order written in the comment, lowest first.
    const std::vector<std::string> expected = {"Common", "System", "Rules",    "Config", "Bridges",
                                               "Park",   "Guests", "Tutorial", "Menu",   "Startup"};
    EXPECT_EQ(order, expected);
    std::vector<std::string> present;
    for (const auto& e : fs::directory_iterator(kRoot + "/Classes"))
        if (e.is_directory()) present.push_back(e.path().filename().string());
    // A count of exactly 1 fails both for a folder on disk that the comment omits and for one it
    // lists twice.
    for (const std::string& folder : present)
        EXPECT_EQ(std::count(order.begin(), order.end(), folder), 1) << folder;
}

// Every include of the repository keeps the line; each one against it is named.
TEST(IncludeLine, TheTreeKeepsTheLine) {
    // ADD_FAILURE does not stop the test, so one run reports every break. With an empty order,
    // each include between two Classes files would be reported as unlisted.
    for (const structure::Violation& v : structure::checkTree(kRoot, classesOrder(), kGenerated))
        ADD_FAILURE() << structure::describe(v);
}

// A small tree in a fresh directory, removed after the test.
class SmallTree : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorn-line-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and the terminator
        // must be added because the string's range leaves it out.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        ASSERT_NE(made, nullptr);
        // The returned pointer refers to buf, which dies with this function; the string keeps a
        // copy.
        root_ = made;
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown runs even when SetUp failed, and root_ is then still empty. The error_code
        // keeps a failed removal from throwing.
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::path p = fs::path(root_) / relative;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // check() or readClassesOrder() opens the file.
        std::ofstream(p) << text;
    }
    std::vector<structure::Violation> check() {
        // The order is fixed here and not read from the tree, so a test needs no CMakeLists.txt. A
        // folder outside these three, such as Extra, counts as unlisted.
        return structure::checkTree(root_, {"Common", "Park", "Menu"}, kGenerated);
    }
    std::string root_;
};

// Covers the accepted forms: a lower part, the same part or folder, an earlier folder, an
// angle-bracket include and a generated name.
TEST_F(SmallTree, AcceptsIncludesDownTheLine) {
    write("engine/Log.h", "#pragma once\n");
    write("engine/ui/Text.h", "#include \"engine/Log.h\"\n");
    write("platform/Bridge.h", "#include \"engine/Log.h\"\n#include <string>\n");
    write("Classes/Common/Big.h", "#include \"engine/ui/Text.h\"\n");
    write("Classes/Park/House.h", "#include \"Common/Big.h\"\n#include \"platform/Bridge.h\"\n");
    write("Classes/Park/House.cpp", "#include \"Park/House.h\"\n");
    // The blanks before and after the # check that the include pattern tolerates indentation.
    write("Classes/Menu/Popup.cpp", "  #  include \"Park/House.h\"\n");
    // The first name is found through Classes/, the second nowhere in the tree; it passes only
    // because kGenerated lists it.
    write("app/main.cpp", "#include \"Menu/Popup.h\"\n#include \"VornVersion.h\"\n");
    write("Classes/Menu/Popup.h", "#pragma once\n");
    EXPECT_TRUE(check().empty());
}

TEST_F(SmallTree, NamesFileLineAndFoldersOfEachBreak) {
    write("engine/Log.h", "#pragma once\n");
    write("platform/Bridge.h", "#pragma once\n");
    write("Classes/Common/Big.h", "#pragma once\n");
    write("Classes/Menu/Popup.h", "#pragma once\n");
    write("Classes/Park/House.h", "#pragma once\n");
    write("app/Program.h", "#pragma once\n");
    // tools is not among the walked parts, yet the file must exist: otherwise the include in
    // Big.cpp would count as unresolved, with an empty target instead of "tools".
    write("tools/Gen.h", "#pragma once\n");
    write("engine/Stage.cpp", "#include \"engine/Log.h\"\n#include \"platform/Bridge.h\"\n");
    write("platform/Bridge.cpp", "#include \"Park/House.h\"\n");
    write("Classes/Park/GameManager.cpp",
          "#include \"Park/House.h\"\n"
          "#include <vector>\n"
          "#include \"Menu/Popup.h\"\n"
          "#include \"House.h\"\n");
    // House.h lies in Park, not beside List.cpp, so the name resolves neither from the root, nor
    // from Classes/, nor next to the including file.
    write("Classes/Menu/List.cpp", "#include \"House.h\"\n#include \"app/Program.h\"\n");
    write("Classes/Common/Big.cpp", "#include \"tools/Gen.h\"\n");
    write("Classes/Extra/Thing.cpp", "#include \"Common/Big.h\"\n");

    struct Expected {
        std::string file;
        int line;
        std::string from, to;
    };
    // The rows must stand in the sorted order of checkTree(): by path, where the capital in
    // Classes sorts before engine and platform, then by line.
    const std::vector<Expected> expected = {
        {"Classes/Common/Big.cpp", 1, "Common", "tools"},     // outside the four parts
        {"Classes/Extra/Thing.cpp", 1, "Extra", "Common"},    // a folder not in the order
        {"Classes/Menu/List.cpp", 1, "Menu", ""},             // a bare name of another folder
        {"Classes/Menu/List.cpp", 2, "Menu", "app"},          // Classes includes app
        {"Classes/Park/GameManager.cpp", 3, "Park", "Menu"},  // a later folder
        {"Classes/Park/GameManager.cpp", 4, "Park", ""},      // a bare name of its own folder
        {"engine/Stage.cpp", 2, "engine", "platform"},        // engine includes platform
        {"platform/Bridge.cpp", 1, "platform", "Park"},       // platform includes Classes
    };
    std::vector<structure::Violation> found = check();
    // This has to be fatal, because the loop indexes found by the positions of expected.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(structure::describe(found[i]));
        EXPECT_EQ(found[i].file, expected[i].file);
        EXPECT_EQ(found[i].line, expected[i].line);
        EXPECT_EQ(found[i].from, expected[i].from);
        EXPECT_EQ(found[i].to, expected[i].to);
        // Only the presence of a reason is checked, so its wording can change without touching
        // this test.
        EXPECT_FALSE(found[i].why.empty());
    }
}

// The bare # before Common is skipped because no row has been read yet, while the one after Park
// ends the list. The Menu row has the right shape, so only that stop keeps it out.
TEST_F(SmallTree, ReadsTheOrderFromTheTopComment) {
    write("Classes/CMakeLists.txt",
          "# The game's classes. The order, lowest first:\n"
          "#\n"
          "#   Common    big numbers\n"
          "#   Park      the park\n"
          "#\n"
          "#   Menu      not part of the list: it ended at the blank comment line\n"
          "add_library(x)\n");
    // The parentheses around the expected vector keep the macro from splitting its arguments at
    // the comma inside the braces.
    EXPECT_EQ(structure::readClassesOrder(root_ + "/Classes/CMakeLists.txt"),
              (std::vector<std::string>{"Common", "Park"}));
    EXPECT_TRUE(structure::readClassesOrder(root_ + "/missing.txt").empty());
}

}  // namespace
