package org.vorn.app;

import android.app.Activity;

/** Sharing to social networks. */
public interface Sharing {
    /** The answer for one {@link #share}: once, on any thread. */
    interface Listener {
        /** Whether it was shared (the game rewards a share, not a cancelled one). */
        void finished(boolean shared);
    }

    /**
     * Shares {@code text} and the link {@code url} with the picture {@code picture}: a full
     * path, or the name of one of the package's assets ("" for none). {@code type} chooses the
     * network (the game uses 0 and 1). A request while one is open answers the open one first.
     * UI thread.
     */
    void share(Activity activity, int type, String text, String url, String picture,
               Listener listener);

    /** The activity came back to the front (a sheet opened by the share may answer then). */
    void onResume(Activity activity);
}
