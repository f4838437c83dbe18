package org.vorn.app;

import android.app.Activity;

/** Interstitial adverts, shown when the app goes to the background. */
public interface InterstitialAds {
    /** Sets the networks up; called after each configuration the game loads. UI thread. */
    void init(Activity activity);

    /** Shows an interstitial of network {@code network}, when one is loaded. UI thread. */
    void show(Activity activity, int network);

    /** No network: nothing is shown. */
    InterstitialAds NONE = new InterstitialAds() {
        @Override
        public void init(Activity activity) {}

        @Override
        public void show(Activity activity, int network) {}
    };
}
