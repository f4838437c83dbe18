// main() of the JNI bridge tests: starts one JVM for the whole process (a process can create
// only one) with the tests' Java classes on its class path and JNI checking on, binds the
// bridge to it as the app's library load would (JNI_OnLoad), then runs the tests on this, the
// main, thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/jni/JniBridge.h"
#include "platform/jni/TestJvm.h"

namespace {
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
}  // namespace

JavaVM* testVm() {
    return g_vm;
}
JNIEnv* testEnv() {
    return g_env;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no VM.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    std::string classPath = std::string("-Djava.class.path=") + VORN_TEST_JAVA_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // Leaves SIGINT/SIGTERM/SIGQUIT to the test runner.
        {const_cast<char*>("-Xrs"), nullptr},
    };
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_6;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "could not start the Java VM\n");
        return 1;
    }
    g_env = static_cast<JNIEnv*>(env);
    JNI_OnLoad(g_vm, nullptr);
    // The VM is not destroyed: DestroyJavaVM waits for every non-daemon Java thread, and the
    // process ends right after the tests anyway.
    return RUN_ALL_TESTS();
}
