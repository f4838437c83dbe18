// The JVM of the JNI bridge tests, started by jvm_main.cpp before any test runs; the env is
// the main thread's.
#pragma once

#include <jni.h>

JavaVM* testVm();
JNIEnv* testEnv();
