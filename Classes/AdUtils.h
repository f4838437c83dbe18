// AdUtils: the advertising bridge to the app's Java side, and the keeper of the player's gold
// smile balance.
//
// The bridge calls static methods of the activity class through platform::JavaBridge: "initAd"
// once per successful configuration load, "loadMovieCheck" whenever a popup or the game
// manager asks whether a rewarded video is ready (false when the Java side has no answer).
//
// The balance is never below 0: it is loaded from the store (key "gold_smile", SaveKeys) when
// the singleton is created and written back after every change, clamped at 0.
//
// Ownership and lifecycle: one instance, created by the first initAd() (or the first balance
// query, should one come earlier) and never freed. Main thread only.
#pragma once

class AdUtils {
  public:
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

    // Whether a rewarded video is ready ("loadMovieCheck" ()Z); false when the call is skipped.
    static bool loadMovieCheck();

    // Reloads the balance from the store (tests that switch stores).
    static void reloadForTesting();

  private:
    AdUtils();
    static AdUtils* ensure();

    int goldSmile_ = 0;
};
