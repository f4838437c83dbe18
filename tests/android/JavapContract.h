// JavapContract: reads what `javap -s -p` lists for a compiled class and checks it against the
// JNI contract table (platform/JniContract.h): every static method the native side calls must
// be declared static, not native, with exactly the table's descriptor; every native entry the
// native side registers must be declared native with its descriptor; and every native method
// the class declares must be one the native side registers (another would throw
// UnsatisfiedLinkError when Java calls it).
//
// Ownership and lifecycle: plain values and functions. Any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/JniContract.h"

namespace vorn_test {

struct JavaMember {
    std::string name;
    std::string descriptor;  // JNI form, "(ILjava/lang/String;)V"
    bool isStatic = false;
    bool isNative = false;
};

struct JavaClassListing {
    std::string className;  // with dots, "org.vorn.app.VornActivity"; "" when none was found
    std::vector<JavaMember> methods;  // constructors and fields left out
};

// Parses the output of `javap -s -p <class>` (JDK 11 or newer).
JavaClassListing parseJavap(const std::string& text);

// The ways `listing` breaks the contract, one sentence each naming the method; empty when it
// keeps it.
std::vector<std::string> contractProblems(const JavaClassListing& listing,
                                          const platform::JavaMethod* staticMethods,
                                          size_t staticCount,
                                          const platform::JavaMethod* nativeEntries,
                                          size_t nativeCount);

// The same against the table itself.
std::vector<std::string> contractProblems(const JavaClassListing& listing);

}  // namespace vorn_test
