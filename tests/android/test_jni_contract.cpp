// The JNI contract checked from the Java side: the app's activity, compiled by javac against
// stand-ins for the Android and SDL classes and listed by `javap -s -p` at build time, declares
// every static method the native side calls and every native entry it registers, with the
// signatures of platform/JniContract.h; so does the activity class of the JVM tests. And the
// check itself names each kind of mismatch.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "JavapContract.h"
#include "platform/JniContract.h"

using vorn_test::contractProblems;
using vorn_test::JavaClassListing;
using vorn_test::parseJavap;

namespace {

// A file that cannot be opened gives an empty string, not an error, which is why the callers
// assert that the text is not empty before using it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// Turns the JNI form into the form javap and the manifest use: "org/vorn/app/VornActivity" becomes
// "org.vorn.app.VornActivity". The argument is a copy, so the caller's string stays as it was.
std::string dotted(std::string jniName) {
    for (char& c : jniName) {
        if (c == '/') c = '.';
    }
    return jniName;
}

TEST(JniContract, TheAppsActivityDeclaresEveryMethodAndEntryOfTheTable) {
    std::string text = readFile(VORN_TEST_ACTIVITY_LISTING);
    // Stops the test here, since an empty listing would otherwise be reported as every method of
    // the table missing and hide the real cause.
    ASSERT_FALSE(text.empty()) << "no javap listing at " << VORN_TEST_ACTIVITY_LISTING;
    JavaClassListing listing = parseJavap(text);
    // The class the native side binds to is the app's activity.
    EXPECT_EQ(listing.className, dotted(VORN_TEST_BOUND_CLASS));
    std::vector<std::string> problems = contractProblems(listing);
    EXPECT_TRUE(problems.empty()) << "the app's activity breaks the JNI contract:"
                                  << joined(problems);
}

TEST(JniContract, TheManifestLaunchesTheActivityTheNativeSideBindsTo) {
    std::string manifest = readFile(VORN_TEST_MANIFEST);
    ASSERT_FALSE(manifest.empty()) << VORN_TEST_MANIFEST;
    // Both quotes are part of the search text, so a longer class name that merely starts with this
    // one does not match.
    std::string name = "android:name=\"" + dotted(VORN_TEST_BOUND_CLASS) + "\"";
    size_t at = manifest.find(name);
    ASSERT_NE(at, std::string::npos) << "the manifest names no " << dotted(VORN_TEST_BOUND_CLASS);
    // Walks back from the attribute to the nearest '<', the start of the element that carries it.
    // The 9 is the length of "<activity", so the same name on another kind of element fails.
    size_t tag = manifest.rfind('<', at);
    EXPECT_EQ(manifest.compare(tag, 9, "<activity"), 0)
        << dotted(VORN_TEST_BOUND_CLASS) << " is not declared as an activity";
    EXPECT_NE(manifest.find("android.intent.action.MAIN"), std::string::npos);
    EXPECT_NE(manifest.find("android:screenOrientation=\"portrait\""), std::string::npos);
}

#ifdef VORN_TEST_JVM_LISTING
TEST(JniContract, TheActivityOfTheJvmTestsDeclaresTheSameContract) {
    std::string text = readFile(VORN_TEST_JVM_LISTING);
    ASSERT_FALSE(text.empty()) << "no javap listing at " << VORN_TEST_JVM_LISTING;
    // Only the methods are compared here; the class name of this listing is used in messages but
    // not checked.
    std::vector<std::string> problems = contractProblems(parseJavap(text));
    EXPECT_TRUE(problems.empty()) << "the JNI tests' activity breaks the contract:"
                                  << joined(problems);
}
#endif

// ---- the check itself, on listings in javap's format

const platform::JavaMethod kStatics[] = {{"showMovie", "(I)V"}, {"loadMovieCheck", "()Z"}};
const platform::JavaMethod kNatives[] = {{"onMovieClosed", "()V"}, {"onClickCallback", "(II)V"}};

// A listing as javap prints it, with the given method lines (declaration and descriptor).
std::string listingWith(const std::string& methods) {
    // The field and the constructor come first in every listing, so each test also shows that the
    // parser leaves them and their descriptors out.
    return "Compiled from \"VornActivity.java\"\n"
           "public class org.vorn.app.VornActivity extends org.libsdl.app.SDLActivity {\n"
           "  private static final java.lang.String TAG;\n"
           "    descriptor: Ljava/lang/String;\n"
           "  public org.vorn.app.VornActivity();\n"
           "    descriptor: ()V\n\n" +
           methods + "}\n";
}

// The declaration must end in a semicolon with the descriptor on the very next line, because
// parseJavap drops a declaration followed by anything else.
std::string method(const std::string& declaration, const std::string& descriptor) {
    return "  " + declaration + ";\n    descriptor: " + descriptor + "\n\n";
}

// Satisfies both small tables above. The order matters: the parsing test compares the methods by
// index.
const std::string kGood = method("public static void showMovie(int)", "(I)V") +
                          method("public static boolean loadMovieCheck()", "()Z") +
                          method("public static native void onMovieClosed()", "()V") +
                          method("public static native void onClickCallback(int, int)", "(II)V");

// The two counts are the lengths of kStatics and kNatives and must change with them.
std::vector<std::string> problemsOf(const std::string& methods) {
    return contractProblems(parseJavap(listingWith(methods)), kStatics, 2, kNatives, 2);
}

TEST(JniContract, JavapListingsAreReadWithNamesDescriptorsAndModifiers) {
    JavaClassListing l = parseJavap(listingWith(
        kGood +
        method("private static void lambda$showMovie$0(int, java.lang.Runnable)",
               "(ILjava/lang/Runnable;)V") +
        method("protected java.lang.String[] getLibraries()", "()[Ljava/lang/String;")));
    EXPECT_EQ(l.className, "org.vorn.app.VornActivity");
    // Four methods of kGood plus the two added here. A different count stops the test before the
    // loop below indexes past the end.
    ASSERT_EQ(l.methods.size(), 6u);  // no field, no constructor
    struct Want {
        const char* name;
        const char* descriptor;
        bool isStatic, isNative;
    } want[] = {
        {"showMovie", "(I)V", true, false},
        {"loadMovieCheck", "()Z", true, false},
        {"onMovieClosed", "()V", true, true},
        {"onClickCallback", "(II)V", true, true},
        {"lambda$showMovie$0", "(ILjava/lang/Runnable;)V", true, false},
        {"getLibraries", "()[Ljava/lang/String;", false, false},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(l.methods[i].name, want[i].name) << i;
        EXPECT_EQ(l.methods[i].descriptor, want[i].descriptor) << i;
        EXPECT_EQ(l.methods[i].isStatic, want[i].isStatic) << i;
        EXPECT_EQ(l.methods[i].isNative, want[i].isNative) << i;
    }
}

TEST(JniContract, EachMismatchIsNamedWithItsMethod) {
    EXPECT_TRUE(problemsOf(kGood).empty()) << joined(problemsOf(kGood));
    // Changes the first occurrence of `from` in a fresh copy of kGood, so the cases do not affect
    // each other. The text must occur in kGood: otherwise find gives npos and replace throws.
    // Cases that change a signature replace the declaration and its descriptor together, as both
    // lines differ in a real listing.
    auto replaced = [](const std::string& from, const std::string& to) {
        std::string s = kGood;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::string cls = "org.vorn.app.VornActivity";
    struct Case {
        const char* fault;
        std::string methods;
        // The full text of the first problem expected. "showMovei" leaves no method called
        // showMovie, so the message says it is not declared; showMovie(J)V keeps the name, so the
        // message quotes what was found.
        std::string problem;
    } cases[] = {
        {"a misspelt name", replaced("showMovie(int)", "showMovei(int)"),
         "static method showMovie(I)V is not declared by " + cls},
        {"a misspelt signature",
         replaced("showMovie(int);\n    descriptor: (I)V",
                  "showMovie(long);\n    descriptor: (J)V"),
         "static method showMovie(I)V is declared by " + cls + " only as static showMovie(J)V"},
        {"an instance method",
         replaced("public static boolean loadMovieCheck", "public boolean loadMovieCheck"),
         "static method loadMovieCheck()Z is declared by " + cls + " only as instance loadMovieCheck()Z"},
        {"a native entry left out",
         replaced("public static native void onMovieClosed()",
                  "public static void onMovieClosed()"),
         "native entry onMovieClosed()V is declared by " + cls +
             " only as static onMovieClosed()V"},
        {"a native entry with other parameters",
         replaced("onClickCallback(int, int);\n    descriptor: (II)V",
                  "onClickCallback(int);\n    descriptor: (I)V"),
         "native entry onClickCallback(II)V is declared by " + cls +
             " only as static native onClickCallback(I)V"},
        {"a native method nobody registers",
         kGood + method("public static native void onShareCallback(int)", "(I)V"),
         "native method onShareCallback(I)V of " + cls + " is registered by no native entry"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = problemsOf(c.methods);
        // The native entry with other parameters is also a native method nobody registers.
        ASSERT_FALSE(got.empty()) << c.fault;
        // Only the first problem is compared. It is the one about the table's row, because
        // contractProblems checks static methods, then native entries, and looks for unregistered
        // native methods last.
        EXPECT_EQ(got[0], c.problem) << c.fault << joined(got);
    }
    // What JNI accepts as well: an instance native entry, and overloads beside the contract's.
    std::string fine = replaced("public static native void onMovieClosed()",
                                "public native void onMovieClosed()") +
                       method("public static void showMovie(long)", "(J)V");
    // The extra showMovie(J)V passes because the table's showMovie(I)V is still found, and the
    // search for unregistered methods looks at native ones only.
    EXPECT_TRUE(problemsOf(fine).empty()) << joined(problemsOf(fine));
}

}  // namespace
