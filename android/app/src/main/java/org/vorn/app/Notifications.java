package org.vorn.app;

import android.app.Activity;

/** Local notifications: reminders the phone shows while the app is away. */
public interface Notifications {
    /** Shows {@code text} in {@code delaySeconds} as notification {@code id}, replacing one of that id. UI thread. */
    void schedule(Activity activity, int id, String text, int delaySeconds);

    /** Cancels notification {@code id}, scheduled or shown. UI thread. */
    void cancel(Activity activity, int id);

    /** The activity came back to the front. UI thread. */
    void onResume(Activity activity);
}
