// The app's native library and its Java side together in a JVM, as far as a build machine
// without Android goes: the Android branch's host build of libvorn.so (built by the test
// android.branch) is loaded by the app's own activity class, compiled against the stubs and run
// with the stand-ins of tests/android/jvm/fakes, under -Xcheck:jni. The game then runs its real
// SDL_main (dummy video and audio drivers, the staged assets, an empty data folder and no file
// host), so its first native alert, the download failure, goes through the JNI bridge into the
// activity's showAlert, and the answers come back through onClickCallback into the game.
//
// The JVM is started once for the process (a process can make only one); its JNI log (which
// natives were registered) is written to a file this test reads. The tests run in the order
// written: the game's run comes first, the Java side's services alone after it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/StartTestJvm.h"

namespace {

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
const char* kHarness = "org/vorn/app/AppHarness";

std::string jniLogPath() {
    return std::string(VORN_TEST_WORK_DIR) + "/jni.log";
}

// The text of a pending Java exception (cleared), or "" when there is none.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return "";
    jthrowable ex = env->ExceptionOccurred();
    env->ExceptionClear();
    jclass cls = env->GetObjectClass(ex);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
    std::string text = "?";
    if (s) {
        const char* chars = env->GetStringUTFChars(s, nullptr);
        text = chars;
        env->ReleaseStringUTFChars(s, chars);
    }
    return text;
}

jclass harness() {
    jclass c = g_env->FindClass(kHarness);
    EXPECT_NE(c, nullptr) << takeException(g_env);
    return c;
}

// Calls a static void method of the harness; "" or the Java exception's text.
template <class... A>
std::string callVoid(const char* name, const char* signature, A... args) {
    jclass c = harness();
    if (!c) return "no harness";
    jmethodID m = g_env->GetStaticMethodID(c, name, signature);
    if (!m) return "no method " + std::string(name) + ": " + takeException(g_env);
    g_env->CallStaticVoidMethod(c, m, args...);
    g_env->DeleteLocalRef(c);
    return takeException(g_env);
}

template <class... A>
bool callBool(const char* name, const char* signature, A... args) {
    jclass c = harness();
    jmethodID m = g_env->GetStaticMethodID(c, name, signature);
    EXPECT_NE(m, nullptr) << name;
    jboolean r = g_env->CallStaticBooleanMethod(c, m, args...);
    EXPECT_EQ(takeException(g_env), "") << name;
    g_env->DeleteLocalRef(c);
    return r == JNI_TRUE;
}

std::string javaText(jstring s) {
    if (!s) return "";
    const char* chars = g_env->GetStringUTFChars(s, nullptr);
    std::string text = chars;
    g_env->ReleaseStringUTFChars(s, chars);
    return text;
}

// What the stand-ins and the recording alerts wrote since the last take, one per entry.
std::vector<std::string> take() {
    jclass c = harness();
    jmethodID m = g_env->GetStaticMethodID(c, "take", "()[B");
    auto bytes = static_cast<jbyteArray>(g_env->CallStaticObjectMethod(c, m));
    EXPECT_EQ(takeException(g_env), "");
    std::string text(static_cast<size_t>(g_env->GetArrayLength(bytes)), '\0');
    g_env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                              reinterpret_cast<jbyte*>(&text[0]));
    g_env->DeleteLocalRef(bytes);
    g_env->DeleteLocalRef(c);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The records of one kind ("alert ", "alarm ", ...), in order.
std::vector<std::string> only(const std::vector<std::string>& lines,
                              std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        for (const char* p : prefixes) {
            if (l.rfind(p, 0) == 0) {
                out.push_back(l);
                break;
            }
        }
    }
    return out;
}

bool await(const std::string& text, long millis = 60000) {
    jstring s = g_env->NewStringUTF(text.c_str());
    bool got = callBool("await", "(Ljava/lang/String;J)Z", s, jlong(millis));
    g_env->DeleteLocalRef(s);
    return got;
}

// The download alert as the activity hands it to its Alerts service (b1 first).
const char* kDownloadAlert =
    "alert \"\" \"データのダウンロードに失敗しました\\n電波を確認してみてください\" "
    "b1=\"再試行\" b2=\"キャンセル\" b3=null";

TEST(AppInJvm, TheLibraryBindsAndTheGameTalksToTheAppsJavaSideWhichKeepsAnAlertForTheNextActivity) {
    // The app starts: its activity loads libSDL2.so and libvorn.so, whose JNI_OnLoad binds the
    // bridge to org.vorn.app.VornActivity and registers the four native entries.
    ASSERT_EQ(callVoid("createActivity", "()V"), "");
    {
        std::ifstream log(jniLogPath());
        std::stringstream text;
        text << log.rdbuf();
        for (const char* entry :
             {"onMovieCallback", "onMovieClosed", "onShareCallback", "onClickCallback"}) {
            EXPECT_NE(text.str().find(std::string("[Registering JNI native method "
                                                  "org.vorn.app.VornActivity.") +
                                      entry + "]"),
                      std::string::npos)
                << entry << " was not registered on the activity class";
        }
    }
    void* library = dlopen(VORN_TEST_LIBVORN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the activity did not load " << VORN_TEST_LIBVORN;
    using Main = int (*)(int, char**);
    auto sdlMain = reinterpret_cast<Main>(dlsym(library, "SDL_main"));
    ASSERT_NE(sdlMain, nullptr);

    // The activity goes away while the game's thread goes on; the game's first alert then
    // finds no activity.
    ASSERT_EQ(callVoid("destroyActivity", "()V"), "");
    take();
    std::packaged_task<int()> game([sdlMain] {
        char name[] = "vorn";
        char* argv[] = {name, nullptr};
        return sdlMain(1, argv);
    });
    std::future<int> ended = game.get_future();
    // Detached: a failed step leaves the game waiting for an answer, and the tests after this
    // one still run.
    std::thread(std::move(game)).detach();

    ASSERT_TRUE(await("no activity: alert 0 waits for the next one"))
        << "the game's download alert never reached the Java side";
    std::vector<std::string> before = take();
    EXPECT_EQ(only(before, {"alert "}), std::vector<std::string>{})
        << "an alert was shown with no activity";
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the game did not wait for the alert's answer";

    // A new activity comes to the front: the alert is shown now, exactly once, with the
    // game's texts in the order the Java side names them (b1 first).
    ASSERT_EQ(callVoid("createActivity", "()V"), "");
    ASSERT_TRUE(await("alert "));
    EXPECT_EQ(only(take(), {"alert "}), std::vector<std::string>{kDownloadAlert});

    // That activity ends too before the player answers: its dialog went with it, so the next
    // activity shows the alert again.
    ASSERT_EQ(callVoid("destroyActivity", "()V"), "");
    ASSERT_EQ(callVoid("createActivity", "()V"), "");
    ASSERT_TRUE(await("alert "));
    EXPECT_EQ(only(take(), {"alert "}), std::vector<std::string>{kDownloadAlert});

    // "再試行" (b1): the game hears the press through onClickCallback and tries again, so the
    // alert comes once more, shown at once.
    ASSERT_EQ(callVoid("press", "(II)V", jint(1), jint(0)), "");
    ASSERT_TRUE(await("alert ")) << "the press of 再試行 did not reach the game";
    EXPECT_EQ(only(take(), {"alert "}), std::vector<std::string>{kDownloadAlert});

    // "キャンセル" (b2) ends the game: SDL_main returns.
    ASSERT_EQ(callVoid("press", "(II)V", jint(2), jint(1)), "");
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the press of キャンセル did not end the game";
    EXPECT_EQ(ended.get(), 0);
    EXPECT_EQ(only(take(), {"alert "}), std::vector<std::string>{});

    // The entries the run did not reach are bound as well (their posts wait in the queue of a
    // game that has ended).
    jclass c = harness();
    jmethodID m = g_env->GetStaticMethodID(c, "callOtherEntries", "()Ljava/lang/String;");
    auto problem = static_cast<jstring>(g_env->CallStaticObjectMethod(c, m));
    ASSERT_EQ(takeException(g_env), "");
    EXPECT_EQ(javaText(problem), "");
}

const char* kReminder = "お金が貯まったよ! 売上を回収しよう!";

void schedule(int id, const char* text, int delay) {
    jstring s = g_env->NewStringUTF(text);
    EXPECT_EQ(callVoid("schedule", "(ILjava/lang/String;I)V", jint(id), s, jint(delay)), "");
    g_env->DeleteLocalRef(s);
}

std::vector<std::string> serviceCalls() {
    return only(take(), {"alarm ", "notification ", "permission "});
}

TEST(AppInJvm, ComingBackToTheFrontCancelsThePendingReminderAlsoOneOfAnEarlierProcess) {
    ASSERT_EQ(callVoid("freshInstall", "(Z)V", jboolean(true)), "");
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(), std::vector<std::string>{}) << "nothing scheduled, nothing to do";

    schedule(1, kReminder, 28800);
    EXPECT_EQ(serviceCalls(), std::vector<std::string>{"alarm set 1 \"" + std::string(kReminder) +
                                                       "\" in 28800 s"});
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(),
              (std::vector<std::string>{"alarm cancel 1", "notification cancel 1"}));
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(), std::vector<std::string>{}) << "cancelled once is enough";

    // The process ends in the background; the next one's first resume cancels the reminder.
    schedule(1, kReminder, 3600);
    ASSERT_EQ(callVoid("newProcess", "()V"), "");
    take();
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(),
              (std::vector<std::string>{"alarm cancel 1", "notification cancel 1"}));

    // A reminder the game cancelled itself is not cancelled again.
    schedule(1, kReminder, 3600);
    ASSERT_EQ(callVoid("cancel", "(I)V", jint(1)), "");
    take();
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(), std::vector<std::string>{});
}

TEST(AppInJvm, TheNotificationPermissionIsAskedOnceBeforeTheFirstReminderAndARefusalIsQuiet) {
    // Android 13 or later (the JVM plays 36), a fresh install, nothing allowed yet: the first
    // time the activity is in front the permission is asked, before the game has scheduled
    // anything (it does so when the app goes to the background).
    ASSERT_EQ(callVoid("freshInstall", "(Z)V", jboolean(false)), "");
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(),
              std::vector<std::string>{"permission asked android.permission.POST_NOTIFICATIONS"});

    // Refused: the game's switch still schedules and cancels; nothing is scheduled, nothing
    // fails, and the permission is not asked again.
    schedule(1, kReminder, 28800);
    ASSERT_EQ(callVoid("cancel", "(I)V", jint(1)), "");
    schedule(1, kReminder, 28800);
    ASSERT_EQ(callVoid("resume", "()V"), "");
    ASSERT_EQ(callVoid("newProcess", "()V"), "");
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(),
              (std::vector<std::string>{"alarm cancel 1", "notification cancel 1"}));

    // Allowed later in the system settings: the next reminder is scheduled.
    ASSERT_EQ(callVoid("allowNotifications", "(Z)V", jboolean(true)), "");
    schedule(1, kReminder, 60);
    EXPECT_EQ(serviceCalls(),
              std::vector<std::string>{"alarm set 1 \"" + std::string(kReminder) + "\" in 60 s"});

    // Allowed from the start (or before Android 13): never asked.
    ASSERT_EQ(callVoid("freshInstall", "(Z)V", jboolean(true)), "");
    ASSERT_EQ(callVoid("resume", "()V"), "");
    EXPECT_EQ(serviceCalls(), std::vector<std::string>{});
}

TEST(AppInJvm, AnEdgeToEdgeWindowKeepsTheGameAndBannerClearOfTheSystemBarsAndTheCutout) {
    take();
    // Status bar 63 px, navigation bar 126 px, a cutout 80 px deep at the top and 20 px on the
    // left, an open keyboard (not a bar: the game has no text field, it is ignored).
    EXPECT_TRUE(
        callBool("applyInsets", "(IIIII)Z", jint(63), jint(126), jint(80), jint(20), jint(500)));
    EXPECT_EQ(only(take(), {"insets ", "padding "}),
              (std::vector<std::string>{"insets requested", "padding 20 80 0 126"}));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    // A fresh data folder (SDL_GetPrefPath): no store, no cached configuration.
    std::filesystem::path work(VORN_TEST_WORK_DIR);
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "data");
    setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    if (!startTestJvm({std::string("-Djava.class.path=") + VORN_TEST_CLASS_PATH,
                       std::string("-Djava.library.path=") + VORN_TEST_LIBRARY_PATH,
                       "-Xlog:jni+resolve=debug:file=" + jniLogPath()},
                      &g_vm, &g_env))
        return 1;
    int status = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    // Not destroyed: DestroyJavaVM waits for every Java thread, and the game's library keeps
    // process-wide state that is not meant to be torn down (the app's process just ends).
    std::_Exit(status);
}
