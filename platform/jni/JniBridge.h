// JniBridge: the real Java side of JavaBridge, through JNI. The library vorn_platform_jni is
// loaded by the app's activity class (System.loadLibrary), whose JNI_OnLoad binds it to the
// activity class named by the build setting VORN_ACTIVITY_CLASS: it keeps a global reference
// to that class (found with the loader of the loading thread, since FindClass on a native
// thread would only see the system class loader) and registers the native entries on it with
// RegisterNatives, so the class name is not baked into exported symbol names.
//
// Each call gets a JNIEnv for the calling thread (attaching it when needed; a thread attached
// here is detached when it ends), looks the static method up by name and signature, makes the
// Java strings (released after the call; absent buttons are null) and calls it. A missing
// class or method, or any Java exception, is logged, cleared and the call skipped (a boolean
// query answers false). The native entries only hand their arguments to
// JavaBridge::deliver(), which posts to the main-thread queue.
//
// Ownership and lifecycle: one binding per process, from attach() (JNI_OnLoad) to the end of
// the process or the next attach(); the class reference is a JNI global reference owned here.
// Threads: attach() on a thread attached to the VM (the loading thread); calls on the main
// thread (any thread works); the native entries on any Java thread.
#pragma once

#include <jni.h>

namespace platform {
namespace jni {

// Binds the bridge to `vm` and the activity class `activityClass` (JNI form,
// "org/vorn/app/VornActivity"), replacing an earlier binding. The class is looked up now with
// the calling thread's class loader and the native entries it declares are registered (each
// on its own: an entry the class lacks is logged and the others still work). False (logged)
// when the class cannot be found; calls are then skipped until a later attach succeeds.
bool attach(JavaVM* vm, const char* activityClass);

// The activity class of the build setting.
const char* activityClassName();

}  // namespace jni
}  // namespace platform

// Called by the VM when the app loads the library: attach(vm, activityClassName()). Answers
// the JNI version the bridge needs (1.6).
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
