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

/**
 * Local notifications on the platform's alarm and notification services: an inexact alarm
 * (no exact-alarm permission is needed; the phone may deliver it a little late to save power)
 * wakes {@link NotificationReceiver}, which posts the notification. An alarm does not survive
 * a restart of the phone.
 *
 * <p>Since Android 13 posting needs the player's permission. It is asked once, the first time
 * the app comes back to the front after the game scheduled a reminder without it; a refusal
 * stands (the platform itself stops asking after two).
 */
public final class AlarmNotifications implements Notifications {
    private static final String PREFS = "notifications";
    private static final String WANTS_PERMISSION = "wantsPermission";
    private static final String ASKED = "asked";
    private static final int PERMISSION_REQUEST = 0x564e;

    @Override
    public void schedule(Activity activity, int id, String text, int delaySeconds) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        if (alarms == null) return;
        long due = SystemClock.elapsedRealtime() + Math.max(0, delaySeconds) * 1000L;
        alarms.setAndAllowWhileIdle(AlarmManager.ELAPSED_REALTIME_WAKEUP, due,
                                    alarm(activity, id, text));
        if (needsPermission(activity)) prefs(activity).edit().putBoolean(WANTS_PERMISSION, true).apply();
    }

    @Override
    public void cancel(Activity activity, int id) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        if (alarms != null) alarms.cancel(alarm(activity, id, ""));
        NotificationManager shown =
                (NotificationManager) activity.getSystemService(Context.NOTIFICATION_SERVICE);
        if (shown != null) shown.cancel(id);
    }

    @Override
    public void onResume(Activity activity) {
        SharedPreferences p = prefs(activity);
        if (!p.getBoolean(WANTS_PERMISSION, false) || p.getBoolean(ASKED, false)) return;
        if (!needsPermission(activity)) return;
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

    private static SharedPreferences prefs(Context context) {
        return context.getSharedPreferences(PREFS, Context.MODE_PRIVATE);
    }
}
