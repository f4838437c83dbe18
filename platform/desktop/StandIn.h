// StandIn: the desktop's Java side. It answers the activity's static methods that the game's
// bridges call through JavaBridge (same names and signatures as the app's activity) and
// reports back through the same native entries, from threads of its own like the app's Java
// side does, so every answer reaches the game through the main-thread queue:
//   - "showAlert": a modal dialog (title, message, one to three buttons, b1 first); a press
//     reports "onClickCallback" (ButtonType 0 for b1, 1 for b2, 2 for b3, and the dialog's id).
//     The back key does not dismiss it. Dialogs stack, the newest on top.
//   - "showMovie": a rewarded-video stand-in counting down kVideoSeconds of game time with a
//     close button; its end reports "onMovieCallback", closing it early "onMovieClosed". When
//     scripted (headless), it ends only by finishVideo()/closeVideo(). A video asked for while
//     none is ready, or while one plays, is answered at once with "onMovieClosed": the Java
//     side answers every request once, so the park never waits for a video that never came.
//   - "loadMovieCheck": from the readiness setting: always (default), never, or ready N s of
//     game time after start and after each video.
//   - "share": a share sheet (text, link, picture) with Share and Cancel; Share reports
//     "onShareCallback" with the bonus type it was given, Cancel with 1. A new request while a
//     sheet is open cancels the open one first.
//   - "presentRanking": a list of the best values reported by "sendRanking"/"sendSmileRanking",
//     which the stand-in keeps in its own table of the store's database (RankingTable).
//   - "showLocalNotification"/"cancelLocalNotification": recorded (id, text, due time on the
//     device clock) and logged; one that falls due while the program runs shows as a toast.
//   - "createBanner": a native banner strip in the bottom 100 units. "initAd",
//     "showInterstitial": logged.
// Every call is logged as "method(args)". Unknown methods or signatures are logged and
// skipped, as the real bridge skips methods the activity lacks.
//
// What is shown is this class's state; the Overlay draws it (and is told of every change) and
// feeds the presses of its buttons back here. The automation interface drives the same state
// through install()'s script commands and `state` keys, or through the functions below.
//
// Ownership and lifecycle: one process-wide object, `StandIn::instance()`, created on first use
// and never freed. install() (by the program at start-up) puts the overlay on the stage and
// registers with the automation interface. Main thread only, except that reports are made on
// short-lived threads of its own (joined before the call returns).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace platform {
namespace desktop {

struct AlertButton {
    int type = 0;  // the ButtonType reported: 0 for b1, 1 for b2, 2 for b3
    std::string text;
};

struct Alert {
    int id = -1;  // reported back with the press
    std::string title;
    std::string message;
    std::vector<AlertButton> buttons;  // the ones shown, in the order b1, b2, b3
};

struct ShareSheet {
    int type = 0;
    std::string text;
    std::string link;
    std::string image;  // full path of the picture
    int bonus = 0;
};

struct Notification {
    int id = 0;
    std::string text;
    double due = 0;  // device clock, seconds since 1970
};

class StandIn {
  public:
    static StandIn& instance();

    static constexpr float kVideoSeconds = 5;
    static constexpr float kToastSeconds = 3;

    // --- the Java side (JavaBridge::callVoid/callBool of the desktop build land here)
    // False when no such method with that signature exists (the call is then skipped).
    bool call(const std::string& method, const std::string& signature, const JavaArgs& args,
              bool& result);

    // Game time: counts the video down and the readiness delay, delivers due notifications
    // and ages toasts. Called every frame by the overlay with the frame's seconds.
    void step(float dt);

    // --- what the overlay shows
    const std::vector<Alert>& alerts() const { return alerts_; }  // bottom to top
    bool videoShowing() const { return videoShowing_; }
    float videoRemaining() const { return static_cast<float>(videoRemaining_); }  // s, >= 0
    int videoNetwork() const { return videoNetwork_; }
    const ShareSheet* share() const { return shareOpen_ ? &share_ : nullptr; }
    bool rankingShowing() const { return rankingShowing_; }
    // The best value per board ("money", "smile"), from the store's table.
    std::map<std::string, int64_t> rankingBest() const;
    int banner() const { return banner_; }  // network index, -1 while none was asked for
    const std::map<int, Notification>& notifications() const { return notifications_; }
    // The texts of the toasts on screen, oldest first.
    std::vector<std::string> toasts() const;

    // Told after every change of what is shown (the overlay rebuilds). One listener.
    void setChangeListener(std::function<void()> fn) { onChange_ = std::move(fn); }

    // --- presses (overlay buttons and the automation interface). Each returns "" or, when
    // there is nothing to press, the reason (a script error).
    // Presses the button reporting ButtonType `type` of the topmost alert.
    std::string pressAlert(int type);
    std::string finishVideo();
    std::string closeVideo();
    std::string shareDone();
    std::string shareCancel();
    std::string closeRanking();

    // --- settings
    enum class Readiness { Always, Never, After };
    // After: ready `seconds` of game time from now and after each video's end.
    void setReadiness(Readiness mode, float seconds = 0);
    Readiness readiness() const { return readiness_; }
    // The After delay in seconds.
    float readyAfter() const { return static_cast<float>(readyAfter_); }
    bool videoReady() const;
    // Reads "always", "never" or a number of seconds; false (and nothing changed) otherwise.
    bool setReadiness(const std::string& text);

    // Whether the video ends by itself after its countdown: not when a script drives the
    // program (default: the automation interface's scripted flag at install()).
    void setAutoFinish(bool on) { autoFinish_ = on; }
    bool autoFinish() const { return autoFinish_; }

    // Puts the overlay on the stage, registers the script commands "video" (also "video auto
    // on|off", the setting above, which a recording of a window sets), "share", "alert",
    // "wait alert" and the state keys "alerts", "calls", "callbacks", "javaSide", and takes the
    // frame numbers of the record from the stage. The readiness setting starts from the
    // environment variable VORN_VIDEO_READY (see setReadiness(text)) when set.
    void install();

    // Everything back to the start (between tests): no dialogs, no video, readiness always.
    void reset();

  private:
    StandIn() = default;
    void changed();
    void report(const char* entry, EntryArgs args);
    void endVideo(const char* entry);
    void showAlert(const JavaArgs& a);
    void showMovie(int network);
    void openShare(const JavaArgs& a);
    void sendRanking(const std::string& board, int64_t value);
    void scheduleNotification(const std::string& text, int delaySeconds, int id);

    std::vector<Alert> alerts_;
    bool videoShowing_ = false;
    double videoRemaining_ = 0;  // game time, seconds
    int videoNetwork_ = 0;
    bool shareOpen_ = false;
    ShareSheet share_;
    bool rankingShowing_ = false;
    int banner_ = -1;
    std::map<int, Notification> notifications_;
    struct Toast {
        std::string text;
        double age;
    };
    std::vector<Toast> toasts_;
    Readiness readiness_ = Readiness::Always;
    double readyAfter_ = 0;  // the After delay
    double readyIn_ = 0;     // seconds left until ready (After)
    bool autoFinish_ = true;
    std::function<void()> onChange_;
};

}  // namespace desktop
}  // namespace platform
