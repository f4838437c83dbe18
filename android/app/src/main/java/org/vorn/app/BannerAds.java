package org.vorn.app;

import android.app.Activity;

/** The native banner over the bottom of the screen (the game keeps that strip free for it). */
public interface BannerAds {
    /** Sets the networks up; called after each configuration the game loads. UI thread. */
    void init(Activity activity);

    /** Shows the banner of network {@code network}. UI thread. */
    void show(Activity activity, int network);

    /** No network: the strip stays empty. */
    BannerAds NONE = new BannerAds() {
        @Override
        public void init(Activity activity) {}

        @Override
        public void show(Activity activity, int network) {}
    };
}
