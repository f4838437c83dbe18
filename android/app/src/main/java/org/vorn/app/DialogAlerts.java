package org.vorn.app;

import android.app.Activity;
import android.app.AlertDialog;

/**
 * Alerts as the platform's dialogs: b1 is the positive button, b2 the negative one, b3 the
 * neutral one. The back key and touches outside do not close them, so every dialog ends with
 * a press that the game hears. The activity shows them only while it is not finishing, and
 * shows again those its end took away unanswered.
 */
public final class DialogAlerts implements Alerts {
    @Override
    public void show(Activity activity, String title, String message, String b1, String b2,
                     String b3, Listener listener) {
        AlertDialog.Builder b = new AlertDialog.Builder(activity);
        if (title != null && !title.isEmpty()) b.setTitle(title);
        b.setMessage(message);
        b.setCancelable(false);
        b.setPositiveButton(b1 != null ? b1 : "OK", (dialog, which) -> listener.pressed(0));
        if (b2 != null) b.setNegativeButton(b2, (dialog, which) -> listener.pressed(1));
        if (b3 != null) b.setNeutralButton(b3, (dialog, which) -> listener.pressed(2));
        b.show();
    }
}
