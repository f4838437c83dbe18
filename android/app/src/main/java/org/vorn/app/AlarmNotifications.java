package org.vorn.app;

import android.Manifest;
import android.app.Activity;
import android.app.AlarmManager;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.Context;
import android.content.Intent;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import android.os.Build;
import android.os.SystemClock;
import android.util.Log;
import java.util.Arrays;

/**
 * Local notifications on the platform's alarm and notification services: an inexact alarm
 * (no exact-alarm permission is needed; the phone may deliver it a little late to save power)
 * wakes {@link NotificationReceiver}, which posts the notification. An alarm does not survive
 * a restart of the phone.
 *
 * <p>A reminder is for a player who is away: coming back to the front cancels every reminder
 * still scheduled or shown. The ids scheduled are kept in the app's preferences, so a reminder
 * scheduled by an earlier process is cancelled too.
 *
 * <p>Since Android 13 posting needs the player's permission. It is asked once, at the first
 * time the activity is in front, which is before the game can schedule its first reminder (it
 * does so when the app goes to the background). A refusal stands (the platform itself stops
 * asking after two): reminders are then not scheduled, quietly; the game's own switch keeps
 * working and the game says nothing about it. A permission given later in the system settings
 * counts from the next reminder on.
 */
public final class AlarmNotifications implements Notifications {
    private static final String TAG = "Vorn";
    private static final String PREFS = "notifications";
    private static final String ASKED = "asked";
    private static final String SCHEDULED = "scheduled";
    private static final int PERMISSION_REQUEST = 0x564e;

    @Override
    public void schedule(Activity activity, int id, String text, int delaySeconds) {
        if (needsPermission(activity)) {
            Log.i(TAG, "no permission to post notifications: reminder " + id + " not scheduled");
            return;
        }
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        if (alarms == null) return;
        long due = SystemClock.elapsedRealtime() + Math.max(0, delaySeconds) * 1000L;
        alarms.setAndAllowWhileIdle(AlarmManager.ELAPSED_REALTIME_WAKEUP, due,
                                    alarm(activity, id, text));
        remember(activity, id, true);
    }

    @Override
    public void cancel(Activity activity, int id) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        if (alarms != null) alarms.cancel(alarm(activity, id, ""));
        NotificationManager shown =
                (NotificationManager) activity.getSystemService(Context.NOTIFICATION_SERVICE);
        if (shown != null) shown.cancel(id);
        remember(activity, id, false);
    }

    @Override
    public void onResume(Activity activity) {
        // The player is back: what the reminders were for has happened.
        for (int id : scheduled(activity)) cancel(activity, id);
        SharedPreferences p = prefs(activity);
        if (p.getBoolean(ASKED, false) || !needsPermission(activity)) return;
        p.edit().putBoolean(ASKED, true).apply();
        activity.requestPermissions(new String[] {Manifest.permission.POST_NOTIFICATIONS},
                                    PERMISSION_REQUEST);
    }

    /** The alarm of notification {@code id}: one per id, so a new one replaces the old. */
    private static PendingIntent alarm(Context context, int id, String text) {
        Intent intent = new Intent(context, NotificationReceiver.class)
                                .putExtra(NotificationReceiver.EXTRA_ID, id)
                                .putExtra(NotificationReceiver.EXTRA_TEXT, text);
        return PendingIntent.getBroadcast(
                context, id, intent, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
    }

    private static boolean needsPermission(Context context) {
        return Build.VERSION.SDK_INT >= 33
                && context.checkSelfPermission(Manifest.permission.POST_NOTIFICATIONS)
                           != PackageManager.PERMISSION_GRANTED;
    }

    /** The ids scheduled and not cancelled since, kept as "1,7". */
    private static int[] scheduled(Context context) {
        String list = prefs(context).getString(SCHEDULED, "");
        if (list == null || list.isEmpty()) return new int[0];
        String[] parts = list.split(",");
        int[] ids = new int[parts.length];
        int n = 0;
        for (String part : parts) {
            try {
                ids[n++] = Integer.parseInt(part);
            } catch (NumberFormatException e) {
                n--;  // a damaged entry is skipped
            }
        }
        return Arrays.copyOf(ids, n);
    }

    private static void remember(Context context, int id, boolean isScheduled) {
        StringBuilder list = new StringBuilder();
        for (int other : scheduled(context)) {
            if (other == id) continue;
            if (list.length() > 0) list.append(',');
            list.append(other);
        }
        if (isScheduled) {
            if (list.length() > 0) list.append(',');
            list.append(id);
        }
        prefs(context).edit().putString(SCHEDULED, list.toString()).apply();
    }

    private static SharedPreferences prefs(Context context) {
        return context.getSharedPreferences(PREFS, Context.MODE_PRIVATE);
    }
}
