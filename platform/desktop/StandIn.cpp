/*
 * Turns the Java method calls the game makes into state held by one StandIn, and answers through
 * the native entries a Java side would call. Calls enter by JavaBridge::callVoid and callBool at
 * the end, pass beginCall, and are matched by name and signature in StandIn::call. A handler
 * alters the state and calls changed() so the overlay follows; a later press, script command or
 * countdown ends the dialog, video or share sheet and goes out through report(). step() must run
 * every frame for countdowns, delays, toasts and due notifications to advance. install() ties it
 * all to the stage and the automation interface.
 */
#include "platform/desktop/StandIn.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <thread>

#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/Stage.h"
#include "platform/desktop/Overlay.h"
#include "platform/desktop/RankingTable.h"

namespace platform {
namespace desktop {
namespace {

const char* kTag = "JavaSide";
// Game time is summed from the frames' steps; like the engine's actions, a span is over when
// the sum reaches it within 1e-6 s, so 300 steps of 1/60 s make 5 s.
const double kTolerance = 1e-6;

// Builds the log text of a call; the comma goes before every argument but the first, so a call
// without arguments reads "name()".
std::string describeCall(const std::string& method, const JavaArgs& args) {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].describe();
    }
    return out + ")";
}

// Narrows to 32 bits, which suits ids, delays and indexes. Ranking values must not go through
// here: sendRanking takes them as int64_t.
int32_t intArg(const JavaArgs& a, size_t i) {
    return static_cast<int32_t>(a[i].number());
}

}  // namespace

StandIn& StandIn::instance() {
    static StandIn* s = new StandIn;  // never freed: the overlay and posted work refer to it
    return *s;
}

// Returns whether the method exists, while the method's own answer goes into `result`. The two are
// separate: a video that is not ready gives true with `result` false.
bool StandIn::call(const std::string& method, const std::string& sig, const JavaArgs& a,
                   bool& result) {
    // Cleared first, so void methods and unknown ones leave a defined answer; only the video check
    // sets it afterwards.
    result = false;
    // JavaBridge checked that the arguments fit the signature; here the signature must be the
    // activity's, as a JNI lookup would demand.
    // The methods of the contract table, with the signatures the app's activity declares.
    auto is = [&](const JavaMethod& m) { return method == m.name && sig == m.signature; };
    bool known = true;
    if (is(jni::kShowAlert)) {
        showAlert(a);
    } else if (is(jni::kInitAd) || is(jni::kShowInterstitial)) {
        // Nothing to show: the advertising networks are not on the desktop.
    } else if (is(jni::kLoadMovieCheck)) {
        result = videoReady();
        return true;  // asked every frame: not logged
    } else if (is(jni::kShowMovie)) {
        showMovie(intArg(a, 0));
    } else if (is(jni::kShare)) {
        openShare(a);
    } else if (is(jni::kPresentRanking)) {
        rankingShowing_ = true;
        changed();
    } else if (is(jni::kSendRanking) || is(jni::kSendSmileRanking)) {
        // Both ranking methods share this path, because the board's name arrives as the first
        // argument.
        sendRanking(a[0].text(), a[1].number());
    } else if (is(jni::kShowLocalNotification)) {
        scheduleNotification(a[0].text(), intArg(a, 1), intArg(a, 2));
    } else if (is(jni::kCancelLocalNotification)) {
        // erase() returns how many entries it removed, so cancelling an id that is not waiting
        // causes no rebuild.
        if (notifications_.erase(intArg(a, 0))) changed();
    } else if (is(jni::kCreateBanner)) {
        banner_ = intArg(a, 0);
        changed();
    } else {
        known = false;
    }
    if (!known) {
        VLOGW(kTag, "no static method %s%s: call skipped", method.c_str(), sig.c_str());
        return false;
    }
    // Logged after the handler has run, so a warning from inside the handler stands above the line
    // of the call that caused it.
    VLOGI(kTag, "%s", describeCall(method, a).c_str());
    return true;
}

void StandIn::showAlert(const JavaArgs& a) {
    // The activity's order: title, message, b2, b1, b3, id; null for an absent button.
    Alert alert;
    alert.title = a[0].text();
    alert.message = a[1].text();
    // Reorders the arguments so that the index equals the ButtonType. With a[2] "No", a[3] "Yes"
    // and a[4] null, the loop yields {0, "Yes"} and {1, "No"}; an absent button leaves a gap in
    // the types, never a renumbering.
    const JavaArg* buttons[3] = {&a[3], &a[2], &a[4]};
    for (int type = 0; type < 3; ++type) {
        if (buttons[type]->kind() == JavaArg::Kind::String) {
            alert.buttons.push_back(AlertButton{type, buttons[type]->text()});
        }
    }
    alert.id = intArg(a, 5);
    if (alert.buttons.empty()) {
        // A dialog nobody could leave: shown with an "OK" that reports the first button.
        VLOGW(kTag, "alert \"%s\" without buttons: showing OK", alert.title.c_str());
        alert.buttons.push_back(AlertButton{0, "OK"});
    }
    // The back of the vector is the topmost dialog, the one pressAlert() works on.
    alerts_.push_back(std::move(alert));
    changed();
}

void StandIn::showMovie(int network) {
    videoNetwork_ = network;
    // The playing test is needed beside videoReady(), which stays true during a video when the
    // readiness is Always. A refused request gets its own closed report and leaves the running
    // video's countdown alone.
    if (videoShowing_ || !videoReady()) {
        VLOGW(kTag, "showMovie(%d): %s: closed at once", network,
              videoShowing_ ? "a video is playing" : "no video is ready");
        report(JavaBridge::kMovieClosed, {});
        return;
    }
    videoShowing_ = true;
    // Starts at 5 s; step() takes the frame times off it.
    videoRemaining_ = kVideoSeconds;
    changed();
}

// Common end of a video, whatever the reason; `entry` decides whether the game hears of a finished
// or a closed one. Callers check videoShowing_ first, so each video is reported once.
void StandIn::endVideo(const char* entry) {
    videoShowing_ = false;
    videoRemaining_ = 0;
    // The After delay starts over from the video's end: with a delay of 10 s, the next video is
    // ready 10 s after this one went away. In the other modes the value has no effect.
    readyIn_ = readyAfter_;
    changed();
    report(entry, {});
}

std::string StandIn::finishVideo() {
    if (!videoShowing_) return "no video is showing";
    endVideo(JavaBridge::kMovieCallback);
    return "";
}

std::string StandIn::closeVideo() {
    if (!videoShowing_) return "no video is showing";
    endVideo(JavaBridge::kMovieClosed);
    return "";
}

void StandIn::openShare(const JavaArgs& a) {
    if (shareOpen_) {
        VLOGW(kTag, "share: a sheet is open: cancelling it first");
        // Cancelling before share_ is overwritten queues the old request's answer ahead of
        // anything the new sheet reports, so each request gets exactly one answer.
        shareCancel();
    }
    share_ = ShareSheet{intArg(a, 0), a[1].text(), a[2].text(), a[3].text(), intArg(a, 4)};
    shareOpen_ = true;
    changed();
}

std::string StandIn::shareDone() {
    if (!shareOpen_) return "no share sheet is showing";
    // Only the flag is cleared. share() gives null from here on, so the rebuild drops the sheet,
    // while share_ keeps its bonus for the report below.
    shareOpen_ = false;
    changed();
    report(JavaBridge::kShareCallback, {share_.bonus});
    return "";
}

std::string StandIn::shareCancel() {
    if (!shareOpen_) return "no share sheet is showing";
    shareOpen_ = false;
    changed();
    report(JavaBridge::kShareCallback, {1});  // BonusType 1: no reward
    return "";
}

// Unlike the video and the share sheet, closing the list reports nothing to the game.
std::string StandIn::closeRanking() {
    if (!rankingShowing_) return "no ranking is showing";
    rankingShowing_ = false;
    changed();
    return "";
}

// Only the newest dialog can be pressed; those below wait until it is gone. A type that dialog
// does not show changes nothing and returns the reason.
std::string StandIn::pressAlert(int type) {
    if (alerts_.empty()) return "no native alert is waiting";
    Alert& top = alerts_.back();
    for (const AlertButton& b : top.buttons) {
        if (b.type != type) continue;
        // Copied before pop_back(), which destroys the alert that `top` and `b` refer to; neither
        // may be used after it.
        int id = top.id;
        alerts_.pop_back();
        changed();
        report(JavaBridge::kClickCallback, {type, id});
        return "";
    }
    return "the topmost alert has no button " + std::to_string(type);
}

void StandIn::sendRanking(const std::string& board, int64_t value) {
    RankingTable::report(board, value);
    // The overlay shows the values only in the open list, so a closed one needs no rebuild.
    if (rankingShowing_) changed();
}

std::map<std::string, int64_t> StandIn::rankingBest() const {
    return RankingTable::best();
}

void StandIn::scheduleNotification(const std::string& text, int delaySeconds, int id) {
    // A new notification under an id replaces the one waiting there, as on the device.
    notifications_[id] = Notification{id, text, engine::Device::instance().now() + delaySeconds};
    changed();
}

std::vector<std::string> StandIn::toasts() const {
    std::vector<std::string> out;
    for (const Toast& t : toasts_) out.push_back(t.text);
    return out;
}

void StandIn::setReadiness(Readiness mode, float seconds) {
    readiness_ = mode;
    // Negative and NaN delays fail the comparison and become 0, which means ready at once.
    readyAfter_ = seconds > 0 ? seconds : 0;
    // Setting the mode always restarts the wait, even if a delay was already running.
    readyIn_ = readyAfter_;
    changed();
}

bool StandIn::setReadiness(const std::string& text) {
    if (text == "always") {
        setReadiness(Readiness::Always);
        return true;
    }
    if (text == "never") {
        setReadiness(Readiness::Never);
        return true;
    }
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "5s" stops at the "s" and is refused. Writing the test as
    // !(seconds >= 0) also refuses NaN, and the upper bound refuses infinity.
    if (text.empty() || !end || *end != '\0' || !(seconds >= 0) || seconds > 1e9) return false;
    setReadiness(Readiness::After, static_cast<float>(seconds));
    return true;
}

// In After mode a playing video counts as not ready, and afterwards the delay that endVideo() set
// must first run down to 0.
bool StandIn::videoReady() const {
    switch (readiness_) {
        case Readiness::Always:
            return true;
        case Readiness::Never:
            return false;
        case Readiness::After:
            return !videoShowing_ && readyIn_ <= 0;
    }
    return false;
}

void StandIn::step(float dt) {
    // A negative step would lengthen the countdowns and make toasts younger.
    if (dt < 0) dt = 0;
    bool changedNow = false;
    if (readiness_ == Readiness::After && !videoShowing_ && readyIn_ > 0) {
        readyIn_ -= dt;
        // Snaps a tiny remainder from summing fractions to exactly 0, so that the readiness does
        // not come one frame late.
        if (readyIn_ < kTolerance) readyIn_ = 0;
    }
    // With autoFinish_ off the countdown stops at 0 and the video stays on show until
    // finishVideo() or closeVideo() is called.
    if (videoShowing_ && videoRemaining_ > 0) {
        videoRemaining_ -= dt;
        if (videoRemaining_ < kTolerance) videoRemaining_ = 0;
        // The countdown is no change of what is shown: the overlay updates its text itself.
        if (videoRemaining_ == 0 && autoFinish_) {
            endVideo(JavaBridge::kMovieCallback);
            // endVideo() has already told the listener. Toasts and notifications get their turn in
            // the next frame; a due notification stays in the map until then.
            return;
        }
    }
    // erase() returns the next element, so the iterator moves on by itself only when nothing was
    // removed.
    for (auto it = toasts_.begin(); it != toasts_.end();) {
        it->age += dt;
        if (it->age + kTolerance >= kToastSeconds) {
            it = toasts_.erase(it);
            changedNow = true;
        } else {
            ++it;
        }
    }
    // Notifications follow the device clock, not the summed dt. They come after the ageing loop,
    // so a new toast starts at age 0 and does not lose this frame's time.
    double now = engine::Device::instance().now();
    for (auto it = notifications_.begin(); it != notifications_.end();) {
        if (it->second.due <= now) {
            VLOGI(kTag, "notification %d due: %s", it->first, it->second.text.c_str());
            toasts_.push_back(Toast{it->second.text, 0});
            it = notifications_.erase(it);
            changedNow = true;
        } else {
            ++it;
        }
    }
    // One call covers every toast added or removed in this step, so the overlay rebuilds at most
    // once for them.
    if (changedNow) changed();
}

// The listener runs at once, inside this call, so all fields must have their new values first.
// Before a listener is set this does nothing, which lets calls arrive before install().
void StandIn::changed() {
    if (onChange_) onChange_();
}

void StandIn::report(const char* entry, EntryArgs args) {
    // The Java side answers on threads of its own; joining keeps the order of events fixed:
    // the answer is in the main-thread queue when the call that caused it returns.
    try {
        // `args` is captured by reference, which holds only because join() comes before this
        // function returns. If the thread cannot be started the lambda has not run, so the
        // fallback below still finds `args` whole.
        std::thread t([entry, &args] { JavaBridge::deliver(entry, args); });
        t.join();
    } catch (const std::exception& e) {
        VLOGW(kTag, "%s: no thread (%s): posting from the main thread", entry, e.what());
        JavaBridge::deliver(entry, std::move(args));
    }
}

// Drops open dialogs, videos and sheets without reporting to the game. The change listener and the
// best values in the ranking table stay; the single changed() at the end clears the overlay.
void StandIn::reset() {
    alerts_.clear();
    videoShowing_ = false;
    videoRemaining_ = 0;
    videoNetwork_ = 0;
    shareOpen_ = false;
    share_ = ShareSheet();
    rankingShowing_ = false;
    banner_ = -1;
    notifications_.clear();
    toasts_.clear();
    readiness_ = Readiness::Always;
    readyAfter_ = 0;
    readyIn_ = 0;
    autoFinish_ = true;
    changed();
}

namespace {

// Lists the dialogs bottom to top, with the button texts but not their types. A dialog showing
// only b2 lists one text at index 0, yet it is pressed with type 1.
picojson::value alertsJson(const std::vector<Alert>& alerts) {
    picojson::array out;
    for (const Alert& a : alerts) {
        picojson::object o;
        o["title"] = picojson::value(a.title);
        o["message"] = picojson::value(a.message);
        picojson::array buttons;
        for (const AlertButton& b : a.buttons) buttons.push_back(picojson::value(b.text));
        o["buttons"] = picojson::value(buttons);
        out.push_back(picojson::value(o));
    }
    return picojson::value(out);
}

// Joins the words with single spaces, so {"ready", "on"} can be compared as "ready on".
std::string joinArgs(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

}  // namespace

void StandIn::install() {
    engine::Automation& automation = engine::Automation::instance();
    autoFinish_ = !automation.scripted();
    // An unset or empty variable keeps the present readiness. "never" selects Never, and "2.5"
    // selects After with 2.5 s.
    if (const char* env = std::getenv("VORN_VIDEO_READY"); env && *env) {
        if (!setReadiness(std::string(env))) {
            VLOGW(kTag, "VORN_VIDEO_READY=%s: not always, never or seconds: ready always", env);
        }
    }
    engine::Stage& stage = engine::Stage::instance();
    JavaBridge::setFrameSource([] { return engine::Stage::instance().frameCount(); });
    stage.setOverlay(Overlay::create(*this));

    const void* owner = this;
    automation.addState(
        "alerts",
        [this](picojson::value& out) {
            out = alertsJson(alerts_);
            return true;
        },
        owner);
    // This key and "callbacks" read JavaBridge's records, not the StandIn's state, so reset() does
    // not clear them.
    automation.addState(
        "calls",
        [](picojson::value& out) {
            picojson::array list;
            for (const CallRecord& c : JavaBridge::takeCalls()) list.push_back(toJson(c));
            out = picojson::value(list);
            return true;
        },
        owner);
    automation.addState(
        "callbacks",
        [](picojson::value& out) {
            picojson::array list;
            for (const EntryRecord& e : JavaBridge::takeEntries()) list.push_back(toJson(e));
            out = picojson::value(list);
            return true;
        },
        owner);
    automation.addState(
        "javaSide",
        [this](picojson::value& out) {
            picojson::object o;
            picojson::object video;
            video["showing"] = picojson::value(videoShowing_);
            video["remaining"] = picojson::value(static_cast<double>(videoRemaining_));
            video["ready"] = picojson::value(videoReady());
            o["video"] = picojson::value(video);
            if (shareOpen_) {
                picojson::object s;
                // The cast picks the integer constructor of picojson::value; a plain int would be
                // ambiguous between int64_t and double.
                s["type"] = picojson::value(static_cast<int64_t>(share_.type));
                s["text"] = picojson::value(share_.text);
                s["link"] = picojson::value(share_.link);
                s["image"] = picojson::value(share_.image);
                s["bonus"] = picojson::value(static_cast<int64_t>(share_.bonus));
                o["share"] = picojson::value(s);
            } else {
                // A default picojson::value is null, so the key is present even without a sheet;
                // "banner" below works the same way.
                o["share"] = picojson::value();
            }
            o["ranking"] = picojson::value(rankingShowing_);
            picojson::object best;
            for (const auto& b : rankingBest()) best[b.first] = picojson::value(b.second);
            o["rankingBest"] = picojson::value(best);
            o["banner"] =
                banner_ >= 0 ? picojson::value(static_cast<int64_t>(banner_)) : picojson::value();
            picojson::array notes;
            for (const auto& n : notifications_) {
                picojson::object no;
                no["id"] = picojson::value(static_cast<int64_t>(n.second.id));
                no["text"] = picojson::value(n.second.text);
                no["due"] = picojson::value(n.second.due);
                notes.push_back(picojson::value(no));
            }
            o["notifications"] = picojson::value(notes);
            picojson::array toastList;
            for (const Toast& t : toasts_) toastList.push_back(picojson::value(t.text));
            o["toasts"] = picojson::value(toastList);
            out = picojson::value(o);
            return true;
        },
        owner);

    automation.addCommand(
        "video",
        [this](const std::vector<std::string>& args, std::string&) -> std::string {
            std::string a = joinArgs(args);
            if (a == "ready on" || a == "ready off") {
                setReadiness(a == "ready on" ? Readiness::Always : Readiness::Never);
                return "";
            }
            // Handled by word count because the seconds vary; the text is checked by
            // setReadiness(), which changes nothing when it refuses.
            if (args.size() == 3 && args[0] == "ready" && args[1] == "after") {
                if (!setReadiness(args[2])) return "video ready after: bad seconds " + args[2];
                return "";
            }
            if (a == "auto on" || a == "auto off") {
                setAutoFinish(a == "auto on");
                return "";
            }
            if (a == "finish") return finishVideo();
            if (a == "close") return closeVideo();
            return "usage: video ready on|off|after S, video auto on|off, video finish, video "
                   "close";
        },
        owner);
    automation.addCommand(
        "share",
        [this](const std::vector<std::string>& args, std::string&) -> std::string {
            std::string a = joinArgs(args);
            if (a == "done") return shareDone();
            if (a == "cancel") return shareCancel();
            return "usage: share done|cancel";
        },
        owner);
    automation.addCommand(
        "alert",
        [this](const std::vector<std::string>& args, std::string&) -> std::string {
            // Exactly one character from '0' to '2' is accepted, so subtracting '0' gives the
            // ButtonType directly: "2" presses b3.
            if (args.size() != 1 || args[0].size() != 1 || args[0][0] < '0' || args[0][0] > '2') {
                return "usage: alert 0|1|2";
            }
            return pressAlert(args[0][0] - '0');
        },
        owner);
    automation.addCommand(
        "wait alert",
        [this](const std::vector<std::string>& args, std::string&) -> std::string {
            // At most a 32-bit count of frames of 1/60 s, as the headless program runs them.
            double seconds = 0;
            if (args.size() != 1 || !engine::parseReal(args[0], 0, INT32_MAX / 60.0, seconds))
                return "usage: wait alert S (seconds from 0 to " + std::to_string(INT32_MAX / 60) +
                       ")";
            engine::Automation& au = engine::Automation::instance();
            // Rounds to the nearest frame: 1.5 s gives 90.5, cut to 90 frames. The largest S
            // accepted gives INT32_MAX, which still fits where long has 32 bits.
            long frames = static_cast<long>(seconds * 60 + 0.5);
            // The command runs the frames itself, so the game goes on while the script waits. The
            // test comes before each frame: a dialog already waiting returns at once, and S = 0
            // only looks. The loop also stops once the stage has ended, since no further frame
            // could bring a dialog.
            for (long i = 0; alerts_.empty() && i < frames; ++i) {
                au.runFrame();
                if (engine::Stage::instance().ended()) break;
            }
            if (alerts_.empty()) return "no native alert after " + args[0] + " s";
            return "";
        },
        owner);
    VLOGI(kTag, "desktop Java side installed (video readiness %s)",
          readiness_ == Readiness::Always  ? "always"
          : readiness_ == Readiness::Never ? "never"
                                           : "after a delay");
}

}  // namespace desktop

// The desktop build's Java side.
void JavaBridge::callVoid(const std::string& method, const std::string& signature,
                          const JavaArgs& args) {
    // 'V' and 'Z' are the JNI codes for void and boolean results. When beginCall() refuses the
    // call, the StandIn never sees it.
    if (!beginCall(method, signature, args, 'V')) return;
    bool unused = false;
    desktop::StandIn::instance().call(method, signature, args, unused);
}

bool JavaBridge::callBool(const std::string& method, const std::string& signature,
                          const JavaArgs& args) {
    // A refused call answers false, the same as a method the StandIn does not know.
    if (!beginCall(method, signature, args, 'Z')) return false;
    bool result = false;
    desktop::StandIn::instance().call(method, signature, args, result);
    return result;
}

}  // namespace platform
