// main() of the JNI bridge tests: starts one JVM for the whole process (a process can create
// only one) with the tests' Java classes on its class path and JNI checking on, binds the
// bridge to it as the app's library load would (JNI_OnLoad), then runs the tests on this, the
// main, thread.
#include <gtest/gtest.h>

#include <string>

#include "common/StartTestJvm.h"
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

    if (!startTestJvm({std::string("-Djava.class.path=") + VORN_TEST_JAVA_CLASSES}, &g_vm, &g_env))
        return 1;
    JNI_OnLoad(g_vm, nullptr);
    return RUN_ALL_TESTS();
}
