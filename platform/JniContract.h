// JniContract: the one table of what the native side and the app's activity class agree on.
// Every static method of the activity that the game calls, with its JNI signature, and every
// native entry the native side registers on the activity, with the Java signature it must be
// declared with. The game's bridges name the methods through these constants only; the JNI
// bridge registers the entries from kNativeEntries; the desktop stand-in answers the same
// names; and a build check compiles the app's Java sources and compares what `javap -s` lists
// with this table, so a misspelt name or signature fails on the build machine, not on a phone.
//
// Adding a method: add its constant and put it in kStaticMethods (or kNativeEntries), declare
// it in android/app/src/main/java/org/vorn/app/VornActivity.java, and call it through the
// constant. A Java method that the table does not list is a contract failure as well.
//
// Ownership and lifecycle: compile-time constants. Any thread.
#pragma once

#include <cstddef>

namespace platform {

// One method of the activity class: its Java name and its JNI signature.
struct JavaMethod {
    const char* name;
    const char* signature;
};

namespace jni {

// ---- static methods of the activity, called from the native side (main thread)

// Adverts: videos, interstitials, readiness, set-up, the native banner.
inline constexpr JavaMethod kShowMovie{"showMovie", "(I)V"};                // video network index
inline constexpr JavaMethod kShowInterstitial{"showInterstitial", "(I)V"};  // network index
inline constexpr JavaMethod kLoadMovieCheck{"loadMovieCheck", "()Z"};       // a video is ready
inline constexpr JavaMethod kInitAd{"initAd", "()V"};
inline constexpr JavaMethod kCreateBanner{"createBanner", "(I)V"};  // banner network index
// Sharing: type, text, link, full path of the picture, bonus type.
inline constexpr JavaMethod kShare{"share",
                                   "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"};
// Rankings: the board ("money", "smile") and the value.
inline constexpr JavaMethod kPresentRanking{"presentRanking", "()V"};
inline constexpr JavaMethod kSendRanking{"sendRanking", "(Ljava/lang/String;J)V"};
inline constexpr JavaMethod kSendSmileRanking{"sendSmileRanking", "(Ljava/lang/String;J)V"};
// Local notifications: text, delay in seconds, id; and the id to cancel.
inline constexpr JavaMethod kShowLocalNotification{"showLocalNotification",
                                                   "(Ljava/lang/String;II)V"};
inline constexpr JavaMethod kCancelLocalNotification{"cancelLocalNotification", "(I)V"};
// Native alerts: title, message, b2 (null unless 2+ buttons), b1, b3 (null unless 3), id.
// The second button's text comes before the first's.
inline constexpr JavaMethod kShowAlert{
    "showAlert",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
    "String;I)V"};

inline constexpr JavaMethod kStaticMethods[] = {
    kShowMovie,
    kShowInterstitial,
    kLoadMovieCheck,
    kInitAd,
    kCreateBanner,
    kShare,
    kPresentRanking,
    kSendRanking,
    kSendSmileRanking,
    kShowLocalNotification,
    kCancelLocalNotification,
    kShowAlert,
};

// ---- native entries of the activity, called from Java on any thread

inline constexpr JavaMethod kOnMovieCallback{"onMovieCallback", "()V"};    // watched to the end
inline constexpr JavaMethod kOnMovieClosed{"onMovieClosed", "()V"};        // closed before its end
inline constexpr JavaMethod kOnShareCallback{"onShareCallback", "(I)V"};   // bonus type
inline constexpr JavaMethod kOnClickCallback{"onClickCallback", "(II)V"};  // button type, id

inline constexpr JavaMethod kNativeEntries[] = {
    kOnMovieCallback,
    kOnMovieClosed,
    kOnShareCallback,
    kOnClickCallback,
};

inline constexpr size_t kStaticMethodCount = sizeof(kStaticMethods) / sizeof(kStaticMethods[0]);
inline constexpr size_t kNativeEntryCount = sizeof(kNativeEntries) / sizeof(kNativeEntries[0]);

}  // namespace jni
}  // namespace platform
