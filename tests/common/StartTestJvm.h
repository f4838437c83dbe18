// Starting the one JVM a JNI test process can have. The tests' main() calls it once, before
// any test runs, with the options its tests need; JNI checking is always on and the VM leaves
// SIGINT/SIGTERM/SIGQUIT to the test runner. The VM is never destroyed (DestroyJavaVM waits for
// every non-daemon Java thread, and the process ends right after the tests).
#pragma once

#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

// Starts the VM with `options` (plus -Xcheck:jni and -Xrs) and sets *vm and *env (the calling
// thread's). False, with a line on stderr, when the VM cannot start.
inline bool startTestJvm(const std::vector<std::string>& options, JavaVM** vm, JNIEnv** env) {
    std::vector<JavaVMOption> vmOptions;
    for (const std::string& o : options)
        vmOptions.push_back({const_cast<char*>(o.c_str()), nullptr});
    vmOptions.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});
    vmOptions.push_back({const_cast<char*>("-Xrs"), nullptr});
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    void* e = nullptr;
    if (JNI_CreateJavaVM(vm, &e, &args) != JNI_OK) {
        std::fprintf(stderr, "could not start the Java VM\n");
        return false;
    }
    *env = static_cast<JNIEnv*>(e);
    return true;
}
