/*
 * Turns a javap listing into plain records and compares them with tables of expected methods. The
 * parser walks the text line by line and holds a method declaration back until the descriptor line
 * right after it supplies the JNI signature. The check then runs both ways: from the tables to the
 * class, for methods that are missing or declared differently, and from the class to the tables,
 * for native methods without an entry. Text that yields no methods is no error while parsing; it
 * shows up later as one problem per table row.
 */
#include "JavapContract.h"

#include <sstream>

namespace vorn_test {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// How a member with the same name is declared, for a message: "static showMovie(J)V",
// "instance native onMovieClosed()V".
std::string describe(const JavaMember& m) {
    std::string out = m.isStatic ? "static " : "instance ";
    if (m.isNative) out += "native ";
    return out + m.name + m.descriptor;
}

std::string declaredAs(const JavaClassListing& listing, const std::string& name) {
    std::string out;
    for (const JavaMember& m : listing.methods) {
        if (m.name != name) continue;
        if (!out.empty()) out += ", ";
        out += describe(m);
    }
    return out;
}

}  // namespace

JavaClassListing parseJavap(const std::string& text) {
    JavaClassListing listing;
    std::istringstream in(text);
    std::string line;
    JavaMember pending;
    bool havePending = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = trim(line);
        if (listing.className.empty() && !t.empty() && t.back() == '{') {
            // "public class a.b.C extends x.Y implements z.W {"
            std::vector<std::string> w = words(t);
            // Stopping one word early keeps w[i + 1] in range when the keyword ends the line.
            for (size_t i = 0; i + 1 < w.size(); ++i) {
                if (w[i] == "class" || w[i] == "interface") {
                    listing.className = w[i + 1];
                    break;
                }
            }
            continue;
        }
        // The descriptor belongs to the declaration on the line just before. The prefix is 11
        // characters long, so "descriptor: (I)V" leaves "(I)V" after trimming. With nothing
        // pending, as after a field or a constructor, the line is dropped.
        if (t.rfind("descriptor:", 0) == 0) {
            if (havePending) {
                pending.descriptor = trim(t.substr(11));
                listing.methods.push_back(pending);
                havePending = false;
            }
            continue;
        }
        // Any other line ends the wait for a descriptor, so a declaration cannot pick up the one
        // of a later member.
        havePending = false;
        size_t paren = t.find('(');
        if (t.empty() || t.back() != ';' || paren == std::string::npos) continue;  // a field
        std::vector<std::string> w = words(t.substr(0, paren));
        if (w.empty()) continue;
        std::string name = w.back();
        // A constructor is named by its class, with the package.
        if (name.find('.') != std::string::npos) continue;
        pending = JavaMember();
        pending.name = name;
        // The last word is the name and is left out: "public static native void onMovieClosed"
        // sets both flags.
        for (size_t i = 0; i + 1 < w.size(); ++i) {
            if (w[i] == "static") pending.isStatic = true;
            if (w[i] == "native") pending.isNative = true;
        }
        havePending = true;
    }
    return listing;
}

std::vector<std::string> contractProblems(const JavaClassListing& listing,
                                          const platform::JavaMethod* staticMethods,
                                          size_t staticCount,
                                          const platform::JavaMethod* nativeEntries,
                                          size_t nativeCount) {
    std::vector<std::string> problems;
    const std::string cls = listing.className.empty() ? "the class" : listing.className;
    auto check = [&](const platform::JavaMethod& want, bool native) {
        for (const JavaMember& m : listing.methods) {
            if (m.name != want.name || m.descriptor != want.signature) continue;
            // A native entry may be static or instance, but a called method must be static and not
            // native. A match that fails here does not end the search.
            if (native ? m.isNative : (m.isStatic && !m.isNative)) return;
        }
        std::string what =
            std::string(native ? "native entry " : "static method ") + want.name + want.signature;
        std::string found = declaredAs(listing, want.name);
        if (found.empty()) {
            problems.push_back(what + " is not declared by " + cls);
        } else {
            problems.push_back(what + " is declared by " + cls + " only as " + found);
        }
    };
    for (size_t i = 0; i < staticCount; ++i) check(staticMethods[i], false);
    for (size_t i = 0; i < nativeCount; ++i) check(nativeEntries[i], true);
    // The reverse direction. With onClickCallback(II)V in the table and a native
    // onClickCallback(I)V in the class, the loop above reports the entry and this one the method:
    // two problems for one difference.
    for (const JavaMember& m : listing.methods) {
        if (!m.isNative) continue;
        bool registered = false;
        for (size_t i = 0; i < nativeCount; ++i) {
            if (m.name == nativeEntries[i].name && m.descriptor == nativeEntries[i].signature)
                registered = true;
        }
        if (!registered) {
            problems.push_back("native method " + m.name + m.descriptor + " of " + cls +
                               " is registered by no native entry");
        }
    }
    return problems;
}

std::vector<std::string> contractProblems(const JavaClassListing& listing) {
    return contractProblems(listing, platform::jni::kStaticMethods,
                            platform::jni::kStaticMethodCount, platform::jni::kNativeEntries,
                            platform::jni::kNativeEntryCount);
}

}  // namespace vorn_test
