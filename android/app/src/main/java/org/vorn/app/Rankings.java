package org.vorn.app;

import android.app.Activity;

/** Online rankings, one board per key ("money", "smile"). */
public interface Rankings {
    /** Opens the ranking screen. UI thread. */
    void present(Activity activity);

    /** Reports a value to a board. UI thread. */
    void submit(Activity activity, String board, long value);
}
