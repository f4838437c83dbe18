// AdUtils: the advertising bridge to the app's Java side, and the keeper of the player's gold
// smile balance.
//
// The bridge calls static methods of the activity class through platform::JavaBridge: "initAd"
// once per successful configuration load, "loadMovieCheck" whenever a popup or the game
// manager asks whether a rewarded video is ready (false when the Java side has no answer),
// "showMovie" for a rewarded video on the network drawn from the configured weights, and
// "showInterstitial" for an interstitial on a network other than 0.
//
// Rewarded videos: the game records the reward first (GameManager::movieRequest), then
// showMovie() asks the Java side and pauses the park. The Java side answers through the
// activity's native entries, posted to the main thread: "onMovieCallback" (watched to the end)
// tells the park's handler that the video was watched (the game manager pays the reward and
// resumes the park: GameManager::movie); "onMovieClosed" (closed before its end) tells it that
// the video was closed (the park only resumes). registerEntries() installs both entries.
//
// The park's handler (ParkHandler): the bridge lies below the park and never calls it by name;
// the game manager installs its handler while it exists (setParkHandler in its constructor,
// clearParkHandler in its destructor). Without one, the answers and the pause reach nothing.
//
// One reward per request: a request is pending from showMovie() until its first answer,
// finished or closed. An answer with nothing pending (a network reporting twice or late, a
// video the game did not ask for) is logged and ignored: it pays nothing, opens nothing,
// pauses and resumes nothing. A second request while one is pending stays one request. The
// pending request lives in this process only (an answer after a restart is ignored).
//
// Interstitials: every trip to the background after the tutorial is one opportunity; the
// counter of this process advances at each, and every "interstitialcount"-th passes (never with
// a count of 0 or below). The network index of a passing opportunity is 0, which reaches no Java
// method: the desktop and the app show no interstitial, and only the log tells.
//
// The balance is never below 0: it is loaded from the store (key "gold_smile", SaveKeys) and
// written back after every change, clamped at 0. It lives in the running park
// (rules::Park::goldSmiles, where the shop's purchases spend it) once the game manager has
// attached its park (attachPark); before that (the splash scene) the bridge keeps the stored
// balance itself.
//
// Ownership and lifecycle: one instance, created by the first initAd() (or the first balance
// query or attachPark(), should one come earlier) and never freed; it holds the attached park
// by a plain pointer. Main thread only.
#pragma once

#include <functional>

namespace rules {
struct Park;
}

class AdUtils {
  public:
    // What the park does for the bridge. Each member may be empty (then nothing happens).
    struct ParkHandler {
        // showMovie() requested a video: the park pauses at its next frame.
        std::function<void()> pause;
        // Whether the park lets an interstitial pass now (the tutorial is done).
        std::function<bool()> interstitialsAllowed;
        // The pending video was watched to its end / closed before its end.
        std::function<void()> videoWatched;
        std::function<void()> videoClosed;
    };
    // Installs the park's handler (replacing any other) / removes it.
    static void setParkHandler(ParkHandler handler);
    static void clearParkHandler();

    // The instance, or null before the first initAd() / balance query.
    static AdUtils* getInstance();

    // Creates the instance if there is none (loading the balance), then tells the Java side.
    static void initAd();
    // Calls "initAd" ()V on the Java side.
    static void initPlatform();

    // The gold smile balance (>= 0).
    static int getItemNum();
    // Adds `n` (negative to spend), clamps the result to [0, INT_MAX] and stores it.
    static void addItemNum(int n);
    // The park whose gold smiles are the balance from now on (its balance loaded from the
    // store), or null: the bridge keeps the balance again. The park must outlive the attachment
    // (the game manager attaches its own at construction and at every start-up, and detaches it
    // when destroyed).
    static void attachPark(rules::Park* park);
    // Detaches `park` if it is the one attached (a game manager going away leaves another's
    // attachment alone); the bridge keeps the stored balance again.
    static void detachPark(const rules::Park* park);

    // Whether a rewarded video is ready ("loadMovieCheck" ()Z); false when the call is skipped.
    static bool loadMovieCheck();

    // Requests a rewarded video: nothing at all in review (false); otherwise the request is
    // pending, "showMovie" (I)V is called with the index drawn from the movie weights
    // (chartboost 0, ad 1) and the park pauses at its next frame (true).
    static bool showMovie();
    // "showMovie" (I)V with the network `index` (the bare call: no request is made pending).
    static void showMovie(int index);
    // Whether a requested video has not been answered yet.
    static bool isMoviePending();
    // An interstitial opportunity: the counter advances; every "interstitialcount"-th one, or a
    // forced one, passes while the tutorial is done and shows the interstitial of network 0.
    static void showInterstitial(bool force);
    // Logs "showInterstitial %d"; calls "showInterstitial" (I)V only for a non-zero `index`.
    static void showInterstitial(int index);
    // Opportunities counted in this process.
    static unsigned getInterstitialCounter();

    // Installs the handlers of "onMovieCallback" (the reward) and "onMovieClosed" (resume
    // without one). Done by the application's start and by the game manager's construction;
    // again after platform::JavaBridge::reset().
    static void registerEntries();

    // Reloads the balance from the store and drops a pending video request (tests that start
    // over with another store).
    static void reloadForTesting();

  private:
    AdUtils();
    static AdUtils* ensure();

    // The balance: the attached park's, else this one.
    int& balance();

    int goldSmile_ = 0;
    rules::Park* park_ = nullptr;
};
