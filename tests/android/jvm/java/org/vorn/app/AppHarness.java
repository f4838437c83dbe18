package org.vorn.app;

import android.app.Activity;
import android.content.Context;
import android.graphics.Insets;
import android.view.View;
import android.view.WindowInsets;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.vorn.fake.Recorder;

/**
 * What the native test (test_app_in_jvm.cpp) drives the app's Java side with: activities made,
 * resumed and destroyed on the UI thread as the platform would, the alerts the app shows
 * (recorded, and pressed on request), the notification service on its own, and the insets of
 * an edge-to-edge window. Everything the stand-ins were asked is read with {@link #take}.
 */
public final class AppHarness {
    private static final List<TestVornActivity> activities = new ArrayList<>();
    private static final List<Alerts.Listener> alertListeners = new ArrayList<>();
    private static AlarmNotifications notifications = new AlarmNotifications();
    private static final Activity plain = new Activity();

    private AppHarness() {}

    /** The alerts of the app: each shown alert recorded as one line; its answer kept. */
    static final Alerts RECORDING_ALERTS = (activity, title, message, b1, b2, b3, listener) -> {
        synchronized (alertListeners) {
            alertListeners.add(listener);
        }
        Recorder.add("alert " + quote(title) + " " + quote(message) + " b1=" + quote(b1) + " b2="
                     + quote(b2) + " b3=" + quote(b3));
    };

    /** The activity subclass the tests start: the app's, with the recording alerts. */
    static final class TestVornActivity extends VornActivity {
        @Override
        protected Services createServices() {
            Services s = Services.defaults();
            s.alerts = RECORDING_ALERTS;
            return s;
        }
    }

    // ---- the activity's lifecycle

    /** Creates an activity and brings it to the front (onCreate loads the libraries). */
    public static void createActivity() throws Exception {
        Activity.onUi(() -> {
            TestVornActivity a = new TestVornActivity();
            a.onCreate(null);
            a.onResume();
            activities.add(a);
        });
    }

    /** Destroys the newest activity without finishing the app, as the platform may. */
    public static void destroyActivity() throws Exception {
        Activity.onUi(() -> {
            TestVornActivity a = activities.remove(activities.size() - 1);
            a.onDestroy();
        });
    }

    /** Presses button {@code buttonType} of the {@code n}th alert shown, on the UI thread. */
    public static void press(int n, int buttonType) throws Exception {
        final Alerts.Listener l;
        synchronized (alertListeners) {
            l = alertListeners.get(n);
        }
        Activity.onUi(() -> l.pressed(buttonType));
    }

    /** Calls the native entries the game's run does not reach; "" or what went wrong. */
    public static String callOtherEntries() {
        try {
            VornActivity.onMovieCallback();
            VornActivity.onMovieClosed();
            VornActivity.onShareCallback(1);
            return "";
        } catch (Throwable t) {
            return t.toString();
        }
    }

    // ---- the notification service alone

    public static void freshInstall(boolean allowed) {
        Context.clearPreferences();
        Recorder.notificationsAllowed = allowed;
        notifications = new AlarmNotifications();
    }

    /** A new process: the service is made again; the preferences stay. */
    public static void newProcess() {
        notifications = new AlarmNotifications();
    }

    public static void allowNotifications(boolean allowed) {
        Recorder.notificationsAllowed = allowed;
    }

    public static void schedule(int id, String text, int delaySeconds) {
        notifications.schedule(plain, id, text, delaySeconds);
    }

    public static void cancel(int id) {
        notifications.cancel(plain, id);
    }

    public static void resume() {
        notifications.onResume(plain);
    }

    // ---- edge to edge

    /**
     * Sets an activity's content up as the app does and gives it these insets (pixels); true
     * when the listener consumed them.
     */
    public static boolean applyInsets(int statusTop, int navigationBottom, int cutoutTop,
                                      int cutoutLeft, int imeBottom) {
        Activity a = new Activity();
        SystemBars.keepContentClear(a);
        View content = a.findViewById(android.R.id.content);
        if (content.insetsListener == null) return false;
        WindowInsets insets = new WindowInsets()
                .with(WindowInsets.Type.statusBars(), Insets.of(0, statusTop, 0, 0))
                .with(WindowInsets.Type.navigationBars(), Insets.of(0, 0, 0, navigationBottom))
                .with(WindowInsets.Type.displayCutout(), Insets.of(cutoutLeft, cutoutTop, 0, 0))
                .with(WindowInsets.Type.ime(), Insets.of(0, 0, 0, imeBottom));
        return content.insetsListener.onApplyWindowInsets(content, insets) == WindowInsets.CONSUMED;
    }

    // ---- records

    /** Everything recorded since the last take, one a line, as UTF-8. */
    public static byte[] take() {
        return String.join("\n", Recorder.take()).getBytes(StandardCharsets.UTF_8);
    }

    /** Waits up to {@code millis} for a record containing {@code text}. */
    public static boolean await(String text, long millis) throws InterruptedException {
        return Recorder.await(text, millis);
    }

    private static String quote(String s) {
        return s == null ? "null" : "\"" + s.replace("\n", "\\n") + "\"";
    }
}
