package org.vorn.app;

import android.os.Bundle;
import android.util.Log;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import org.libsdl.app.SDLActivity;

/**
 * The app's activity: SDL's Java glue runs the game (libvorn.so, whose SDL_main is the game's
 * main thread), and this class is the game's Java side. The native side calls its static
 * methods by name and JNI signature (the table in platform/JniContract.h, checked against this
 * class by a build test) and hears the answers through its native entries, which libvorn.so
 * registers when it is loaded.
 *
 * <p>Each service stands behind a small interface ({@link Services}): videos, interstitials and
 * banners behind {@link VideoAds}, {@link InterstitialAds} and {@link BannerAds}; sharing,
 * rankings, local notifications and native alerts behind {@link Sharing}, {@link Rankings},
 * {@link Notifications} and {@link Alerts}. The defaults need no network.
 *
 * <p>Threads: the static methods are called on the game's thread; they hand UI work to the UI
 * thread and never block. The native entries may be called on any thread: they only post to
 * the game's queue. Each request is answered at most once.
 */
public class VornActivity extends SDLActivity {
    private static final String TAG = "Vorn";

    /** The running activity, or null before its creation and after its end. */
    private static volatile VornActivity current;
    /** The services, created with the first activity and kept for the process. */
    private static volatile Services services;

    /**
     * Alerts the game asked for that no activity could show yet, oldest first, and alerts shown
     * and not yet answered. The game waits for each press (the download alert's second button
     * quits), so none is dropped or answered on its behalf: an alert asked for with no activity
     * is shown by the next one that comes to the front, and one whose activity ended unanswered
     * is shown again. Guarded by the class.
     */
    private static final List<PendingAlert> waitingAlerts = new ArrayList<>();
    private static final List<PendingAlert> shownAlerts = new ArrayList<>();

    // ---- native entries (registered by libvorn.so)

    /** A rewarded video was watched to the end. */
    public static native void onMovieCallback();

    /** A video was closed before its end, or could not be shown: the game resumes, no reward. */
    public static native void onMovieClosed();

    /** A share finished: the bonus type the share asked for, or 1 for no reward. */
    public static native void onShareCallback(int bonusType);

    /** An alert's button was pressed: 0 = b1, 1 = b2, 2 = b3; the id the alert was shown with. */
    public static native void onClickCallback(int buttonType, int index);

    // ---- the activity

    @Override
    protected String[] getLibraries() {
        // SDL's own library, then the game's (its SDL_main is looked up in the last one).
        return new String[] {"SDL2", "vorn"};
    }

    /** The services of this app; override (or edit {@link Services#defaults}) to plug networks in. */
    protected Services createServices() {
        return Services.defaults();
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        synchronized (VornActivity.class) {
            if (services == null) services = createServices();
        }
        current = this;
        super.onCreate(savedInstanceState);
        SystemBars.keepContentClear(this);
    }

    @Override
    protected void onResume() {
        super.onResume();
        Services s = services;
        s.sharing.onResume(this);
        s.notifications.onResume(this);
        showWaitingAlerts();
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        // Its dialogs go with it: those not answered wait for the next activity.
        synchronized (VornActivity.class) {
            for (PendingAlert alert : shownAlerts) {
                if (alert.activity == this && !alert.answered.get()) waitingAlerts.add(alert);
            }
            shownAlerts.removeIf(alert -> alert.activity == this);
        }
        super.onDestroy();
        // The game has ended (SDL's glue finishes the activity when SDL_main returns). The native
        // side keeps process-wide state, so the next start begins in a new process.
        if (isFinishing()) System.exit(0);
    }

    // ---- static methods, called by the native side on the game's thread

    /** Shows a rewarded video of network {@code index} (0 "chartboost", 1 "ad"). */
    public static void showMovie(int index) {
        final AtomicBoolean answered = new AtomicBoolean();
        final VideoAds.Listener listener = new VideoAds.Listener() {
            @Override
            public void watched() {
                if (answered.compareAndSet(false, true)) onMovieCallback();
            }

            @Override
            public void closed() {
                if (answered.compareAndSet(false, true)) onMovieClosed();
            }
        };
        // The game pauses until it hears an answer: when the video cannot even be asked for, it
        // hears "closed" at once.
        onUiThread(a -> services.videos.show(a, index, listener), listener::closed);
    }

    /** Shows an interstitial of network {@code index}. */
    public static void showInterstitial(int index) {
        onUiThread(a -> services.interstitials.show(a, index), null);
    }

    /** Whether a rewarded video is ready. Asked every frame: answers at once. */
    public static boolean loadMovieCheck() {
        Services s = services;
        return s != null && s.videos.isReady();
    }

    /** Sets the advertising networks up (after each configuration the game loads). */
    public static void initAd() {
        onUiThread(a -> {
            services.videos.init(a);
            services.interstitials.init(a);
            services.banners.init(a);
        }, null);
    }

    /** Shows the native banner of network {@code index} over the bottom of the screen. */
    public static void createBanner(int index) {
        onUiThread(a -> services.banners.show(a, index), null);
    }

    /**
     * Shares {@code text} and {@code url} with the picture {@code picture} (a full path, or the
     * name of one of the package's assets) on network {@code type}; answers {@code bonus} when
     * it was shared, 1 (no reward) otherwise.
     */
    public static void share(int type, String text, String url, String picture, int bonus) {
        final AtomicBoolean answered = new AtomicBoolean();
        final Sharing.Listener listener = shared -> {
            if (answered.compareAndSet(false, true)) onShareCallback(shared ? bonus : 1);
        };
        onUiThread(a -> services.sharing.share(a, type, text, url, picture, listener),
                   () -> listener.finished(false));
    }

    /** Opens the ranking screen. */
    public static void presentRanking() {
        onUiThread(a -> services.rankings.present(a), null);
    }

    /** Reports {@code value} to the board {@code key} ("money"). */
    public static void sendRanking(String key, long value) {
        onUiThread(a -> services.rankings.submit(a, key, value), null);
    }

    /** Reports {@code value} to the board {@code key} ("smile"). */
    public static void sendSmileRanking(String key, long value) {
        onUiThread(a -> services.rankings.submit(a, key, value), null);
    }

    /** Schedules notification {@code id} with {@code text} in {@code delaySeconds}; replaces one of that id. */
    public static void showLocalNotification(String text, int delaySeconds, int id) {
        onUiThread(a -> services.notifications.schedule(a, id, text, delaySeconds), null);
    }

    /** Cancels notification {@code id}, scheduled or shown. */
    public static void cancelLocalNotification(int id) {
        onUiThread(a -> services.notifications.cancel(a, id), null);
    }

    /**
     * Shows a native alert. Note the order: the second button's text comes before the first's;
     * a null text is a button that is not there. The press is answered with {@code id}.
     */
    public static void showAlert(String title, String message, String b2, String b1, String b3,
                                 int id) {
        PendingAlert alert = new PendingAlert(title, message, b1, b2, b3, id);
        synchronized (VornActivity.class) {
            waitingAlerts.add(alert);
        }
        VornActivity a = current;
        if (a == null) {
            Log.i(TAG, "no activity: alert " + id + " waits for the next one");
            return;
        }
        a.runOnUiThread(a::showWaitingAlerts);
    }

    // ---- helpers

    /** One alert of the game, from its request to its one answer. */
    private static final class PendingAlert {
        final String title, message, b1, b2, b3;
        final int id;
        final AtomicBoolean answered = new AtomicBoolean();
        /** The activity showing it, or null while it waits. Guarded by the class. */
        VornActivity activity;

        PendingAlert(String title, String message, String b1, String b2, String b3, int id) {
            this.title = title;
            this.message = message;
            this.b1 = b1;
            this.b2 = b2;
            this.b3 = b3;
            this.id = id;
        }

        void pressed(int buttonType) {
            if (!answered.compareAndSet(false, true)) return;
            synchronized (VornActivity.class) {
                shownAlerts.remove(this);
            }
            onClickCallback(buttonType, id);
        }
    }

    /** Shows the alerts that wait, oldest first, unless this activity is ending. UI thread. */
    private void showWaitingAlerts() {
        List<PendingAlert> now;
        synchronized (VornActivity.class) {
            if (current != this || isFinishing() || waitingAlerts.isEmpty()) return;
            now = new ArrayList<>(waitingAlerts);
            waitingAlerts.clear();
            for (PendingAlert alert : now) alert.activity = this;
            shownAlerts.addAll(now);
        }
        for (PendingAlert alert : now) {
            try {
                services.alerts.show(this, alert.title, alert.message, alert.b1, alert.b2, alert.b3,
                                     alert::pressed);
            } catch (RuntimeException e) {
                // Kept unanswered: the next activity to come to the front tries again.
                Log.e(TAG, "alert " + alert.id + " could not be shown", e);
                synchronized (VornActivity.class) {
                    shownAlerts.remove(alert);
                    alert.activity = null;
                    waitingAlerts.add(alert);
                }
            }
        }
    }

    private interface UiWork {
        void run(VornActivity activity);
    }

    /**
     * Runs {@code work} on the UI thread with the running activity. When there is no activity,
     * or the work throws (a network's fault must not end the game), {@code failed} runs instead
     * (when not null), so that a request the game waits for is still answered.
     */
    private static void onUiThread(final UiWork work, final Runnable failed) {
        final VornActivity a = current;
        if (a == null || services == null) {
            Log.w(TAG, "no activity: a call of the game is dropped");
            if (failed != null) failed.run();
            return;
        }
        a.runOnUiThread(() -> {
            try {
                work.run(a);
            } catch (RuntimeException e) {
                Log.e(TAG, "a service failed", e);
                if (failed != null) failed.run();
            }
        });
    }
}
