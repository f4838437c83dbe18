/*
 * Carries calls between the C++ program and the static Java methods of one activity class, over
 * JNI. JNI_OnLoad runs attach(), which stores the VM, looks the class up, registers the native
 * entries on it and keeps a global reference. Outgoing calls pass from callVoid or callBool
 * through beginCall() to invoke(), which gets a JNIEnv for the current thread, finds the method,
 * converts the arguments and clears whatever Java throws. Incoming calls land in the native
 * entries, which pass their numbers to JavaBridge::deliver(). The VM, class and class name are
 * shared by all threads, so attach() has to come before the first call.
 */
#include "platform/jni/JniBridge.h"

#include <pthread.h>

#include <atomic>
#include <set>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "platform/JavaBridge.h"

#ifndef VORN_ACTIVITY_CLASS
// Written with slashes, the form FindClass takes; a build may define its own class before this
// point.
#define VORN_ACTIVITY_CLASS "org/vorn/app/VornActivity"
#endif

namespace platform {
namespace jni {
namespace {

const char* kTag = "JNI";

// The binding. Written by attach() (once per process in the app), read by every call.
std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<jclass> g_class{nullptr};  // a global reference
// The string is allocated once and never freed, so it outlives static destruction. invoke() reads
// it only while g_class is null.
std::string& boundClassName() {
    static std::string* name = new std::string(VORN_ACTIVITY_CLASS);
    return *name;
}

// Threads that this bridge attached are detached by this key's destructor when they end. The
// key's value is the VM the thread was attached to.
pthread_key_t g_detachKey;
pthread_once_t g_detachOnce = PTHREAD_ONCE_INIT;
// pthread runs this at thread exit only where the key's value is non-null, so threads that Java
// itself attached are left alone.
void detachThread(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}
void makeDetachKey() {
    pthread_key_create(&g_detachKey, detachThread);
}

// AttachCurrentThread takes JNIEnv** in Android's jni.h and void** in the JDK's; this
// converts to whichever the header asks for.
struct EnvOut {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

// Returns the env of a thread the VM already knows, or attaches the thread first. Null means no VM
// is stored yet or attaching failed. A thread attached here stays attached until it ends, so later
// calls from it take the short GetEnv path.
JNIEnv* envForThisThread() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        VLOGE(kTag, "no JNIEnv for this thread (GetEnv %d)", static_cast<int>(got));
        return nullptr;
    }
    JavaVMAttachArgs args;
    args.version = JNI_VERSION_1_6;
    args.name = const_cast<char*>("vorn-native");
    args.group = nullptr;
    if (vm->AttachCurrentThread(EnvOut{&env}, &args) != JNI_OK || !env) {
        VLOGE(kTag, "could not attach this thread to the VM");
        return nullptr;
    }
    // Set only after a successful attach. Without it the thread would end while still attached,
    // which Android's runtime answers with an abort.
    pthread_once(&g_detachOnce, makeDetachKey);
    pthread_setspecific(g_detachKey, vm);
    return env;
}

// Clears a pending exception, logging its text with `context`. True if there was one.
bool clearException(JNIEnv* env, const std::string& context) {
    if (!env->ExceptionCheck()) return false;
    jthrowable ex = env->ExceptionOccurred();
    // Has to precede the toString call below: most JNI functions may not be used while an
    // exception is pending. The local reference in ex keeps the object reachable.
    env->ExceptionClear();
    std::string text = "?";
    if (ex) {
        jclass cls = env->GetObjectClass(ex);
        jmethodID toString =
            cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
        jstring s = toString ? static_cast<jstring>(env->CallObjectMethod(ex, toString)) : nullptr;
        // toString can throw as well; that second exception is dropped and the log shows "?".
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s) {
            const char* chars = env->GetStringUTFChars(s, nullptr);
            if (chars) {
                text = chars;
                env->ReleaseStringUTFChars(s, chars);
            }
        }
        // Released by hand because this function also runs outside invoke()'s local frame, for
        // instance from attach().
        if (s) env->DeleteLocalRef(s);
        if (cls) env->DeleteLocalRef(cls);
        env->DeleteLocalRef(ex);
    }
    VLOGW(kTag, "%s: Java exception %s cleared", context.c_str(), text.c_str());
    return true;
}

// UTF-8 to UTF-16 (what NewString takes). NewStringUTF wants modified UTF-8, which differs
// for NUL and for characters outside the BMP (emoji); malformed bytes become U+FFFD.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give at
    // most two, and a malformed byte gives one.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    // False past the end of the string, so a sequence cut short is never read beyond it and falls
    // through to the one-byte U+FFFD case.
    auto cont = [&](size_t k) {
        return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            // For example C2 A9 gives (2 << 6) | 0x29 = U+00A9. Lead bytes C0 and C1 are left out
            // since they could only spell ASCII in overlong form.
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            // Rejects overlong forms and lone surrogates: ED A0 80 decodes to D800 and becomes one
            // U+FFFD for all three bytes, as len stays 3.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                 (s[i + 3] & 0x3F);
            len = 4;
            // F4 90 80 80 decodes to 0x110000, just past the last code point, and is replaced too.
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
        // D83D and lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// A method found missing is logged once per thread; the game asks some of them every frame.
void logMissingOnce(const std::string& what) {
    thread_local std::set<std::string> logged;
    if (logged.insert(what).second) VLOGW(kTag, "%s not found: calls are skipped", what.c_str());
}

// The common path of callVoid/callBool. Returns false when the call was skipped; `result`
// receives a Z result.
bool invoke(const std::string& method, const std::string& signature, const JavaArgs& args,
            bool wantsBool, bool& result) {
    // Set first, so that every skipped or failed call reads as false.
    result = false;
    JNIEnv* env = envForThisThread();
    if (!env) {
        logMissingOnce("the Java VM");
        return false;
    }
    // An exception left over from earlier code on this thread would make the JNI calls below
    // illegal.
    if (env->ExceptionCheck()) clearException(env, "before " + method);
    // Every local reference made here (strings, a class found late, exceptions) is released
    // with the frame: the main thread never returns to Java to release them otherwise.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != 0) {
        clearException(env, method);
        return false;
    }
    bool called = false;
    // Runs once; break serves as the jump to PopLocalFrame, which each path after the push must
    // reach.
    do {
        jclass cls = g_class.load();
        if (!cls) {
            // Fallback while attach() has bound no class. The class found is not stored, so the
            // search repeats on each call. On a thread attached from native code, FindClass uses
            // the system class loader, which may not know the app's classes.
            cls = env->FindClass(boundClassName().c_str());
            if (!cls) {
                env->ExceptionClear();
                logMissingOnce("class " + boundClassName());
                break;
            }
        }
        // Name and signature must both match; a method with the same name but other parameters
        // counts as missing.
        jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
        if (!id) {
            env->ExceptionClear();
            logMissingOnce("static method " + method + signature);
            break;
        }
        // jvalue is a union that the call reads according to the signature, so each argument's
        // kind must fit the parameter at its position.
        std::vector<jvalue> values(args.size());
        bool ok = true;
        for (size_t i = 0; i < args.size() && ok; ++i) {
            const JavaArg& a = args[i];
            switch (a.kind()) {
                case JavaArg::Kind::Int:
                    values[i].i = static_cast<jint>(a.number());
                    break;
                case JavaArg::Kind::Long:
                    values[i].j = static_cast<jlong>(a.number());
                    break;
                case JavaArg::Kind::Null:
                    values[i].l = nullptr;
                    break;
                case JavaArg::Kind::String: {
                    std::u16string u = toUtf16(a.text());
                    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()),
                                               static_cast<jsize>(u.size()));
                    // A null string leaves an exception pending, so the loop stops and Java is not
                    // called.
                    if (!s) ok = false;
                    values[i].l = s;
                    break;
                }
            }
        }
        if (!ok) {
            clearException(env, method + ": making a string");
            break;
        }
        if (wantsBool) {
            jboolean r = env->CallStaticBooleanMethodA(cls, id, values.data());
            // After an exception the returned value means nothing, so result can be true only if
            // the call completed.
            called = !clearException(env, method + signature);
            result = called && r == JNI_TRUE;
        } else {
            env->CallStaticVoidMethodA(cls, id, values.data());
            called = !clearException(env, method + signature);
        }
    } while (false);
    env->PopLocalFrame(nullptr);
    return called;
}

// The native entries. They only hand over to the main-thread queue; nothing may throw into
// the VM.
template <class F>
void guarded(const char* entry, F&& f) noexcept {
    // Because the function is noexcept, anything not caught here would end the process.
    try {
        f();
    } catch (const std::exception& e) {
        VLOGE(kTag, "%s: %s", entry, e.what());
    } catch (...) {
        VLOGE(kTag, "%s: unknown exception", entry);
    }
}

void JNICALL nativeMovieCallback(JNIEnv*, jobject) {
    guarded(JavaBridge::kMovieCallback,
            [] { JavaBridge::deliver(JavaBridge::kMovieCallback, {}); });
}
void JNICALL nativeMovieClosed(JNIEnv*, jobject) {
    guarded(JavaBridge::kMovieClosed, [] { JavaBridge::deliver(JavaBridge::kMovieClosed, {}); });
}
void JNICALL nativeShareCallback(JNIEnv*, jobject, jint bonusType) {
    guarded(JavaBridge::kShareCallback, [bonusType] {
        JavaBridge::deliver(JavaBridge::kShareCallback, {static_cast<int32_t>(bonusType)});
    });
}
// Both parameters are jint, so the signature check below cannot notice them being swapped; the
// order has to follow the Java declaration.
void JNICALL nativeClickCallback(JNIEnv*, jobject, jint buttonType, jint index) {
    guarded(JavaBridge::kClickCallback, [buttonType, index] {
        JavaBridge::deliver(JavaBridge::kClickCallback,
                            {static_cast<int32_t>(buttonType), static_cast<int32_t>(index)});
    });
}

// The JNI signature of a native entry's C++ function, built from its parameter types, so that a
// function whose parameters differ from the contract table's signature does not compile.
template <class T>
struct JniCode;
// The general template has no body, so an entry using a type without a specialization fails to
// compile.
template <>
struct JniCode<void> {
    static constexpr char value = 'V';
};
template <>
struct JniCode<jint> {
    static constexpr char value = 'I';
};
template <>
struct JniCode<jlong> {
    static constexpr char value = 'J';
};
template <>
struct JniCode<jboolean> {
    static constexpr char value = 'Z';
};
template <class F>
struct EntrySignature;
// Drops the JNIEnv* and jobject that Java does not declare: a void function with two further jint
// parameters yields "(II)V".
template <class R, class... A>
struct EntrySignature<R(JNIEnv*, jobject, A...)> {
    static constexpr char value[] = {'(', JniCode<A>::value..., ')', JniCode<R>::value, '\0'};
};
// Usable in static_assert, unlike strcmp. The final comparison includes the terminator, so a text
// that is only a prefix of the other does not match.
constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
static_assert(sameText(EntrySignature<decltype(nativeMovieCallback)>::value,
                       jni::kOnMovieCallback.signature));
static_assert(sameText(EntrySignature<decltype(nativeMovieClosed)>::value,
                       jni::kOnMovieClosed.signature));
static_assert(sameText(EntrySignature<decltype(nativeShareCallback)>::value,
                       jni::kOnShareCallback.signature));
static_assert(sameText(EntrySignature<decltype(nativeClickCallback)>::value,
                       jni::kOnClickCallback.signature));

// The function of each native entry of the contract table.
struct EntryFunction {
    // Refers to the contract table's own entry, so the name and signature registered are the ones
    // asserted above.
    const JavaMethod& entry;
    void* function;
};
const EntryFunction kEntryFunctions[] = {
    {jni::kOnMovieCallback, reinterpret_cast<void*>(nativeMovieCallback)},
    {jni::kOnMovieClosed, reinterpret_cast<void*>(nativeMovieClosed)},
    {jni::kOnShareCallback, reinterpret_cast<void*>(nativeShareCallback)},
    {jni::kOnClickCallback, reinterpret_cast<void*>(nativeClickCallback)},
};
static_assert(sizeof(kEntryFunctions) / sizeof(kEntryFunctions[0]) == jni::kNativeEntryCount,
              "every native entry of the contract table needs its function here");

void registerEntries(JNIEnv* env, jclass cls, const std::string& className) {
    // One at a time: RegisterNatives fails as a whole when any one is not declared.
    for (const EntryFunction& f : kEntryFunctions) {
        const JNINativeMethod m = {const_cast<char*>(f.entry.name),
                                   const_cast<char*>(f.entry.signature), f.function};
        // A failure leaves an exception pending, which must be cleared before the next entry is
        // tried; the others still get registered.
        if (env->RegisterNatives(cls, &m, 1) != JNI_OK) {
            clearException(env, "registering " + className + "." + m.name + m.signature);
        }
    }
}

}  // namespace

const char* activityClassName() {
    return VORN_ACTIVITY_CLASS;
}

// Can be called again to bind another class. False means no class is bound; the VM stays stored if
// an env or class could not be had, so invoke() can still try its own lookup.
bool attach(JavaVM* vm, const char* activityClass) {
    VCHECK(vm && activityClass, return false);
    // Stored first because envForThisThread() reads it.
    g_vm.store(vm);
    JNIEnv* env = envForThisThread();
    if (!env) return false;
    clearException(env, "attach");
    jclass old = g_class.exchange(nullptr);
    if (old) env->DeleteGlobalRef(old);
    boundClassName() = activityClass;
    // Within JNI_OnLoad, FindClass uses the loader of the class that loaded this library, so app
    // classes are found here that a native thread might miss later.
    jclass local = env->FindClass(activityClass);
    if (!local) {
        env->ExceptionClear();
        VLOGE(kTag, "activity class %s not found: Java calls are skipped", activityClass);
        return false;
    }
    registerEntries(env, local, activityClass);
    // The local reference is valid only on this thread and until control returns to Java; other
    // threads need a global one.
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        clearException(env, "attach");
        return false;
    }
    // Published last, once the entries have been registered.
    g_class.store(global);
    VLOGI(kTag, "bound to %s", activityClass);
    return true;
}

}  // namespace jni

void JavaBridge::callVoid(const std::string& method, const std::string& signature,
                          const JavaArgs& args) {
    if (!beginCall(method, signature, args, 'V')) return;
    bool unused = false;
    jni::invoke(method, signature, args, false, unused);
}

bool JavaBridge::callBool(const std::string& method, const std::string& signature,
                          const JavaArgs& args) {
    // False is also the answer for a call that was skipped or threw, so callers cannot tell these
    // from a Java false.
    if (!beginCall(method, signature, args, 'Z')) return false;
    bool result = false;
    jni::invoke(method, signature, args, true, result);
    return result;
}

}  // namespace platform

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // The result is ignored: with the activity class absent the library still loads, and calls
    // into Java are logged and skipped.
    platform::jni::attach(vm, platform::jni::activityClassName());
    return JNI_VERSION_1_6;
}
