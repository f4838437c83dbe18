package org.vorn.app;

import android.app.Activity;

/** Native alert dialogs. */
public interface Alerts {
    /** The answer for one {@link #show}: once, on any thread. */
    interface Listener {
        /** The pressed button: 0 = b1, 1 = b2, 2 = b3. */
        void pressed(int buttonType);
    }

    /**
     * Shows a dialog with {@code title} ("" for none), {@code message} and the buttons whose
     * text is not null, b1 first. Only a button closes it. UI thread.
     */
    void show(Activity activity, String title, String message, String b1, String b2, String b3,
              Listener listener);
}
