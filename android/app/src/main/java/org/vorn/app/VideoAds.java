package org.vorn.app;

import android.app.Activity;

/** Rewarded videos. */
public interface VideoAds {
    /** Answers for one {@link #show}: exactly one of them, once, on any thread. */
    interface Listener {
        /** The video was watched to the end: the game gives its reward. */
        void watched();

        /** The video was closed before its end or could not be shown: no reward. */
        void closed();
    }

    /** Sets the networks up; called after each configuration the game loads. UI thread. */
    void init(Activity activity);

    /**
     * Whether a video can be shown now. Asked every frame on the game's thread: answers at
     * once, without blocking, from state the network keeps up to date.
     */
    boolean isReady();

    /** Shows a video of network {@code network} (0 "chartboost", 1 "ad"). UI thread. */
    void show(Activity activity, int network, Listener listener);

    /** No network: no video is ever ready, and a request is answered as closed at once. */
    VideoAds NONE = new VideoAds() {
        @Override
        public void init(Activity activity) {}

        @Override
        public boolean isReady() {
            return false;
        }

        @Override
        public void show(Activity activity, int network, Listener listener) {
            listener.closed();
        }
    };
}
