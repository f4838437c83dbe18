package org.vorn.app;

import android.app.Activity;
import android.graphics.Insets;
import android.os.Build;
import android.view.View;
import android.view.WindowInsets;

/**
 * Keeps the game clear of the system bars. From Android 15 on, an app that targets API 35 or
 * more is drawn edge to edge: its window reaches under the status bar, the navigation bar and
 * the display cutout whatever its theme says. The activity's content view (which holds SDL's
 * surface and any banner view, see docs/android.md) is therefore padded by the insets of the
 * visible system bars and the cutout, so the game area and the banner lie inside what the
 * player can see and touch. Bars SDL hides in its immersive mode leave no inset, and bars
 * swiped in over it for a moment do not move the game. On older versions the fullscreen theme
 * already keeps the window off the bars and nothing is done.
 *
 * <p>UI thread, from the activity's onCreate, after its content view is set.
 */
final class SystemBars {
    private SystemBars() {}

    static void keepContentClear(Activity activity) {
        if (Build.VERSION.SDK_INT < 35) return;
        View content = activity.findViewById(android.R.id.content);
        if (content == null) return;
        content.setOnApplyWindowInsetsListener((view, insets) -> {
            Insets clear = insets.getInsets(
                    WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            view.setPadding(clear.left, clear.top, clear.right, clear.bottom);
            return WindowInsets.CONSUMED;
        });
        content.requestApplyInsets();
    }
}
